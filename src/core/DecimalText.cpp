#include "core/DecimalText.h"

#include <limits>

namespace {

constexpr WideInt pow10(int n) {
  WideInt v = 1;
  for (int i = 0; i < n; ++i) v *= 10;
  return v;
}

constexpr WideInt kOne = pow10(DecimalAmount::kScale);
// Amounts of this size or more are refused: a billion of them still fits the sum.
constexpr WideInt kLargestAmount = pow10(17 + DecimalAmount::kScale);
constexpr WideInt kInt128Max = (WideInt(std::numeric_limits<quint64>::max()) << 63) | WideInt(0x7FFFFFFFFFFFFFFF);

// The length of the blank at the start of s (0 when none): the characters QChar::isSpace takes,
// written in UTF-8.
size_t blankLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto b = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  const unsigned c0 = b(0);
  if (c0 == ' ' || (c0 >= 0x09 && c0 <= 0x0D)) return 1;
  if (c0 == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;  // U+0085, U+00A0
  if (c0 == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;    // U+1680
  if (c0 == 0xE2 && b(1) == 0x80) {
    const unsigned c2 = b(2);
    if (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF) return 3;  // U+2000-200A, 2028, 2029, 202F
  }
  if (c0 == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (c0 == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  return 0;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<DecimalAmount> DecimalAmount::ofUtf8(std::string_view s) {
  size_t i = 0;
  while (size_t n = blankLength(s.substr(i))) i += n;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  // The digits of the number without its point, leading zeros left out, and where the point
  // stands: value = digits x 10^(exponent).
  std::string digits;
  int exponent = 0;
  bool anyDigit = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (isDigit(c)) {
      anyDigit = true;
      if (point) --exponent;
      if (digits.empty() && c == '0') continue;
      // Digits far beyond what can be kept only decide the rounding; a long run is cut short
      // (the first dropped digit still rounds).
      if (digits.size() < 64) {
        digits.push_back(c);
      } else {
        ++exponent;  // the digit is dropped: an integer digit still counts its place
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  // An exponent counts only when complete: 'e', an optional sign, at least one digit.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    bool expNegative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
    if (j < s.size() && isDigit(s[j])) {
      long long e = 0;
      for (; j < s.size() && isDigit(s[j]); ++j) e = qMin<long long>(e * 10 + (s[j] - '0'), 100000);
      exponent += int(expNegative ? -e : e);
    }
  }
  if (digits.empty()) return DecimalAmount();

  // units = digits x 10^(exponent + kScale), rounded half away from zero where digits drop off.
  const int shift = exponent + kScale;
  const int count = int(digits.size());
  // The size check: the number has (count + exponent) integer digits.
  if (count + exponent > 17) return std::nullopt;
  WideInt units = 0;
  const int kept = shift >= 0 ? count : count + shift;
  for (int k = 0; k < kept; ++k) units = units * 10 + (digits[size_t(k)] - '0');
  if (shift > 0) units *= pow10(shift);
  if (kept < count && kept >= 0 && digits[size_t(kept)] >= '5') ++units;
  if (units >= kLargestAmount) return std::nullopt;
  return DecimalAmount(negative ? -units : units);
}

std::optional<DecimalAmount> DecimalAmount::ofText(QStringView text) {
  const QByteArray utf8 = text.toUtf8();
  return ofUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

DecimalAmount DecimalAmount::ofInteger(qint64 value) {
  return DecimalAmount(WideInt(value) * kOne);
}

DecimalAmount& DecimalAmount::operator+=(const DecimalAmount& other) {
  // A sum beyond the range stays at its end rather than wrapping to the other sign.
  if (__builtin_add_overflow(units_, other.units_, &units_)) units_ = other.units_ > 0 ? kInt128Max : -kInt128Max;
  return *this;
}

DecimalAmount DecimalAmount::operator-() const {
  return DecimalAmount(-units_);
}

qint64 DecimalAmount::integerPart() const {
  const WideInt whole = units_ / kOne;  // truncates toward zero
  if (whole > std::numeric_limits<qint64>::max()) return std::numeric_limits<qint64>::max();
  if (whole < std::numeric_limits<qint64>::min()) return std::numeric_limits<qint64>::min();
  return qint64(whole);
}

QString DecimalAmount::text() const {
  WideInt v = units_ < 0 ? -units_ : units_;
  // All digits, least significant first, at least kScale + 1 of them.
  char buffer[64];
  int n = 0;
  while (v > 0 || n <= kScale) {
    buffer[n++] = char('0' + int(v % 10));
    v /= 10;
  }
  int lowest = 0;  // trailing fraction zeros are dropped
  while (lowest < kScale && buffer[lowest] == '0') ++lowest;
  QString out;
  out.reserve(n + 2);
  if (units_ < 0) out += QLatin1Char('-');
  for (int k = n - 1; k >= kScale; --k) out += QLatin1Char(buffer[k]);
  if (lowest < kScale) {
    out += QLatin1Char('.');
    for (int k = kScale - 1; k >= lowest; --k) out += QLatin1Char(buffer[k]);
  }
  return out;
}
