#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

// The leading decimal number of a text, split into its parts (digits as ASCII).
struct NumberScan {
  bool found = false;  // at least one digit
  bool negative = false;
  std::string intDigits;
  std::string fracDigits;
  qint64 exponent = 0;
};

bool isDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads blanks, sign, digits and, when `decimal` is set, one decimal point and an exponent.
NumberScan scanNumber(const QString& text, bool decimal) {
  NumberScan s;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && text.at(i).isSpace()) {
    ++i;
  }
  if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
    s.negative = text.at(i) == QLatin1Char('-');
    ++i;
  }
  while (i < n && isDigit(text.at(i))) {
    s.intDigits.push_back(char(text.at(i).unicode()));
    ++i;
  }
  if (decimal && i < n && text.at(i) == QLatin1Char('.')) {
    ++i;
    while (i < n && isDigit(text.at(i))) {
      s.fracDigits.push_back(char(text.at(i).unicode()));
      ++i;
    }
  }
  s.found = !s.intDigits.empty() || !s.fracDigits.empty();
  if (!s.found) {
    s.negative = false;
    return s;
  }
  if (decimal && i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
    qsizetype j = i + 1;
    bool expNegative = false;
    if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-'))) {
      expNegative = text.at(j) == QLatin1Char('-');
      ++j;
    }
    if (j < n && isDigit(text.at(j))) {
      // Exponents are clamped far beyond any meaningful value; that keeps the arithmetic safe.
      constexpr qint64 kLimit = 1000000;
      qint64 e = 0;
      while (j < n && isDigit(text.at(j))) {
        e = std::min(kLimit, e * 10 + (text.at(j).unicode() - '0'));
        ++j;
      }
      s.exponent = expNegative ? -e : e;
    }
  }
  return s;
}

}  // namespace

double numberOfText(const QString& text) {
  const NumberScan s = scanNumber(text, true);
  if (!s.found) {
    return 0.0;
  }
  std::string ascii = s.intDigits.empty() ? std::string("0") : s.intDigits;
  if (!s.fracDigits.empty()) {
    ascii += '.';
    ascii += s.fracDigits;
  }
  if (s.exponent != 0) {
    ascii += 'e';
    ascii += std::to_string(s.exponent);
  }
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value) || value == 0.0) {
    return 0.0;
  }
  return s.negative ? -value : value;
}

qint64 integerOfText(const QString& text) {
  const NumberScan s = scanNumber(text, false);
  if (!s.found) {
    return 0;
  }
  // Magnitude limit: 2^63 - 1 for positive, 2^63 for negative values.
  const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (s.negative ? 1U : 0U);
  quint64 value = 0;
  for (const char c : s.intDigits) {
    const auto d = quint64(c - '0');
    if (value > (limit - d) / 10) {
      value = limit;
      break;
    }
    value = value * 10 + d;
  }
  if (s.negative) {
    return value == limit ? std::numeric_limits<qint64>::min() : -qint64(value);
  }
  return qint64(value);
}

QString textOfNumber(double value) {
  if (value == 0.0 || !std::isfinite(value)) {
    return QStringLiteral("0");
  }
  // 'g' with 13 significant digits: no trailing zeros, no point for whole values, exponent form
  // below 1e-4 and from 1e13 on. QString::number always uses the C locale.
  return QString::number(value, 'g', 13);
}

double roundToOneDecimal(double value) {
  if (!std::isfinite(value)) {
    return value;
  }
  const double scaled = std::fabs(value) * 10.0 + 0.000000000001;
  double whole = std::floor(scaled);
  if (scaled - whole >= 0.5) {
    whole += 1.0;
  }
  const double rounded = whole / 10.0;
  if (rounded == 0.0) {
    return 0.0;
  }
  return value < 0 ? -rounded : rounded;
}

qint64 fenOfText(const QString& text) {
  const NumberScan s = scanNumber(text, true);
  if (!s.found) {
    return 0;
  }
  const std::string digits = s.intDigits + s.fracDigits;
  const auto size = qint64(digits.size());
  // Position of the decimal point of the fen value within `digits`.
  const qint64 point = qint64(s.intDigits.size()) + s.exponent + 2;
  const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (s.negative ? 1U : 0U);
  quint64 fen = 0;
  bool clamped = false;
  for (qint64 i = 0; i < point; ++i) {
    const auto d = quint64(i < size ? digits[size_t(i)] - '0' : 0);
    if (fen > (limit - d) / 10) {
      fen = limit;
      clamped = true;
      break;
    }
    fen = fen * 10 + d;
  }
  if (!clamped && point >= 0 && point < size && digits[size_t(point)] >= '5' && fen < limit) {
    ++fen;  // half away from zero at the third decimal
  }
  if (fen == 0) {
    return 0;
  }
  if (s.negative) {
    return fen == limit ? std::numeric_limits<qint64>::min() : -qint64(fen);
  }
  return qint64(fen);
}

QString textOfFen(qint64 fen) {
  const bool negative = fen < 0;
  // Magnitude without overflow, also for the smallest qint64.
  const quint64 magnitude = negative ? quint64(0) - quint64(fen) : quint64(fen);
  QString text = QString::number(magnitude / 100);
  const auto cents = int(magnitude % 100);
  if (cents != 0) {
    text += QLatin1Char('.');
    text += QLatin1Char(char('0' + cents / 10));
    if (cents % 10 != 0) {
      text += QLatin1Char(char('0' + cents % 10));
    }
  }
  if (negative) {
    text.prepend(QLatin1Char('-'));
  }
  return text;
}
