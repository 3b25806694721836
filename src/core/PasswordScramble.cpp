/*
 * Reads and writes the old reversible password form: the password's GB18030 bytes, each XORed with
 * a one-byte build mask and written as two upper-case hex digits, then a nine-character check
 * suffix cut from the MD5 hex digest of the key's GB18030 bytes. unscramblePassword undoes
 * scramblePassword when the text ends with the key's suffix, and isLegacyScrambled uses the same
 * suffix to recognise stored values in this form.
 */
#include "core/PasswordScramble.h"

#include <QByteArray>
#include <QCryptographicHash>

#include "core/GbkText.h"

namespace {

// The build values are checked here so that a wrong cache setting stops the build instead of
// producing data that no other installation can read.
constexpr bool isNineDigits(const char* text) {
  for (int i = 0; i < 9; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // The tenth character must be the terminator, so a longer digit string fails as well.
  return text[9] == '\0';
}
static_assert(isNineDigits(QINGHE_SCRAMBLE_KEY), "QINGHE_SCRAMBLE_KEY must be nine ASCII digits");
static_assert(QINGHE_SCRAMBLE_MASK >= 0 && QINGHE_SCRAMBLE_MASK <= 0xFF, "QINGHE_SCRAMBLE_MASK must be one byte");

constexpr int kSuffixLength = 9;

int hexDigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  return 0;
}

}  // namespace

QString scrambleKey() {
  return QStringLiteral(QINGHE_SCRAMBLE_KEY);
}

quint8 scrambleMask() {
  return static_cast<quint8>(QINGHE_SCRAMBLE_MASK);
}

QString scrambleCheckSuffix(const QString& key) {
  const QByteArray digest = QCryptographicHash::hash(toGbk(key), QCryptographicHash::Md5).toHex();
  // Takes characters 3 to 11 of the 32-character lower-case hex digest and upper-cases them.
  return QString::fromLatin1(digest.mid(2, kSuffixLength)).toUpper();
}

QString scramblePassword(const QString& password, const QString& key) {
  const QByteArray bytes = toGbk(password);
  const quint8 mask = scrambleMask();
  QString out;
  out.reserve(bytes.size() * 2 + kSuffixLength);
  for (const char b : bytes) {
    const auto value = static_cast<quint8>(static_cast<quint8>(b) ^ mask);
    // A value below 16 gets a leading zero, for example 10 gives "0A".
    out += QString::number(value, 16).rightJustified(2, u'0').toUpper();
  }
  out += scrambleCheckSuffix(key);
  return out;
}

std::optional<QString> unscramblePassword(const QString& scrambled, const QString& key) {
  const QString suffix = scrambleCheckSuffix(key);
  // A text shorter than the suffix is compared whole, so it can never match.
  if (scrambled.right(kSuffixLength) != suffix) return std::nullopt;

  const QString body = scrambled.left(qMax(0, scrambled.size() - kSuffixLength));
  const quint8 mask = scrambleMask();
  QByteArray bytes;
  bytes.reserve(body.size() / 2 + 1);
  // An odd-length body leaves a final single digit, which becomes a byte on its own; a non-hex
  // character reads as 0.
  for (qsizetype i = 0; i < body.size(); i += 2) {
    int value = hexDigitValue(body.at(i));
    if (i + 1 < body.size()) value = value * 16 + hexDigitValue(body.at(i + 1));
    bytes.append(static_cast<char>(static_cast<quint8>(value % 256) ^ mask));
  }
  return fromGbk(bytes);
}
