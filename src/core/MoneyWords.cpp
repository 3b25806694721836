#include "core/MoneyWords.h"

#include <QtGlobal>
#include <array>
#include <cmath>

namespace {

constexpr qint64 kMaxCents = 999999999999999;

struct Characters {
  const char16_t* numerals;  // 10 characters
  const char16_t* units;     // 12 characters: unit of integer digit k is units[k - 1]
};

constexpr Characters kSimplified{u"零一二三四五六七八九", u"十百千万十百千亿十百千万"};
constexpr Characters kCapital{u"零壹贰叁肆伍陆柒捌玖", u"拾佰仟万拾佰仟亿拾佰仟万"};

}  // namespace

QString moneyWords(double amount, MoneyWordsForm form) {
  const double scaled = std::fabs(amount) * 100.0 + 0.000000000001;
  if (!(scaled < 1e16)) {  // also NaN and infinity
    return QStringLiteral("溢出");
  }
  auto cents = qint64(scaled);
  if (scaled - double(cents) >= 0.5) {
    ++cents;
  }
  if (cents > kMaxCents) {
    return QStringLiteral("溢出");
  }
  if (cents == 0) {
    return QStringLiteral("零");
  }

  const Characters& ch = form == MoneyWordsForm::Capital ? kCapital : kSimplified;
  const QChar yuan(u'元');
  const QChar jiao(u'角');
  const QChar fen(u'分');
  const QChar ling(u'零');
  const QChar zheng(u'整');

  // All digits from the highest integer digit down to 分: digit(p) for places p = 0..14, where
  // place p holds the value 10^(p - 2) yuan (0 = 分, 1 = 角, 2 = integer digit k = 0, ...).
  std::array<int, 15> digits{};
  auto digit = [&digits](int p) { return digits.at(static_cast<size_t>(p)); };
  qint64 rest = cents;
  int top = -1;  // highest non-zero place
  for (int p = 0; p < int(digits.size()); ++p) {
    digits.at(static_cast<size_t>(p)) = int(rest % 10);
    rest /= 10;
    if (digit(p) != 0) {
      top = p;
    }
  }
  const bool hasInteger = top >= 2;

  // The lowest integer digit k in from..to that is not zero; -1 when all are zero.
  auto lowestNonZero = [&digit](int from, int to) {
    for (int k = from; k <= to; ++k) {
      if (digit(k + 2) != 0) {
        return k;
      }
    }
    return -1;
  };
  // 万 or 亿 after integer digit k when k is the lowest non-zero digit of the 万 group (k = 5..7)
  // or of the 亿 group (k = 9..12, taking in the 万亿 digit) while the group's own 万 (k = 4) or
  // 亿 (k = 8) digit is zero; a null character otherwise.
  auto groupMarkAfter = [&](int k) {
    if (k >= 5 && k <= 7 && digit(4 + 2) == 0 && lowestNonZero(5, 7) == k) {
      return QChar(u'万');
    }
    if (k >= 9 && k <= 12 && digit(8 + 2) == 0 && lowestNonZero(9, 12) == k) {
      return QChar(u'亿');
    }
    return QChar();
  };

  QString words;
  bool seenNonZero = false;
  bool pendingZero = false;  // zeros since the last non-zero digit
  for (int p = top; p >= 0; --p) {
    const int d = digit(p);
    if (p == 1 && hasInteger) {
      words += yuan;  // the integer part has ended; a zero run across it gives 零 after 元
    }
    if (d == 0) {
      if (seenNonZero) {
        pendingZero = true;
      }
      continue;
    }
    if (pendingZero) {
      words += ling;
      pendingZero = false;
    }
    seenNonZero = true;
    words += QChar(ch.numerals[d]);
    if (p >= 2) {
      const int k = p - 2;
      if (k >= 1) {
        words += QChar(ch.units[k - 1]);
      }
      const QChar mark = groupMarkAfter(k);
      if (!mark.isNull()) {
        words += mark;
      }
    } else {
      words += p == 1 ? jiao : fen;
    }
  }
  if (digit(0) == 0) {
    words += zheng;
  }
  return words;
}
