/*
 * Tests the reversible legacy scramble. scrambleKey must be nine ASCII digits, and
 * scrambleCheckSuffix must be nine upper-case hex digits taken from the key's MD5.
 * scramblePassword must give the hex of each GBK byte XORed with the mask, followed by that
 * suffix. unscramblePassword must undo it, or return nothing when the suffix does not end the text
 * exactly. Tests that hold worked bytes skip unless scrambleMask is the default 0x5A.
 */
#include <QCryptographicHash>
#include <QTest>

#include "core/GbkText.h"
#include "core/PasswordScramble.h"

namespace {
// Fixed key, so expected texts do not depend on the key of the build.
const QString kKey = QStringLiteral("520131400");
// The expected texts below are worked out for the default mask.
constexpr quint8 kDefaultMask = 0x5A;
}  // namespace

class TestPasswordScramble : public QObject {
  Q_OBJECT

 private slots:
  void buildValues() {
    const QString key = scrambleKey();
    QCOMPARE(key.size(), 9);
    // QChar::isDigit also accepts non-ASCII digits, so the code point must also be below 0x80.
    for (const QChar c : key) QVERIFY2(c.isDigit() && c.unicode() < 0x80, qPrintable(key));
  }

  void checkSuffix_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("build key") << kKey;
    QTest::newRow("other key") << QStringLiteral("123456789");
  }
  void checkSuffix() {
    QFETCH(QString, key);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(key.toLatin1(), QCryptographicHash::Md5).toHex());
    const QString suffix = scrambleCheckSuffix(key);
    // The MD5 hex is 32 lower-case digits; mid(2, 9) takes digits 2 to 10, which are then
    // upper-cased.
    QCOMPARE(suffix, digest.mid(2, 9).toUpper());
    QCOMPARE(suffix.size(), 9);
    for (const QChar c : suffix) QVERIFY(QStringLiteral("0123456789ABCDEF").contains(c));
  }

  void knownScramble() {
    if (scrambleMask() != kDefaultMask) QSKIP("built with another scramble mask");
    // "a" is 0x61; 0x61 XOR 0x5A = 0x3B. "1" is 0x31 -> 0x6B. 0x5A XOR 0x5A = 0 -> "00".
    const QString suffix = scrambleCheckSuffix(kKey);
    // Three bytes give six body digits, "3B6B00", before the nine-digit suffix.
    QCOMPARE(scramblePassword(QStringLiteral("a1Z"), kKey), QStringLiteral("3B6B00") + suffix);
  }

  void roundTrip_data() {
    QTest::addColumn<QString>("password");
    QTest::newRow("ascii") << QStringLiteral("abc123!@#");
    QTest::newRow("chinese") << QStringLiteral("密码一二三");
    QTest::newRow("mixed") << QStringLiteral("老王admin8");
    // Every byte equals the mask and XORs to zero, so the body is "000000"; it must still read
    // back as "ZZZ".
    QTest::newRow("byte equal to mask") << QStringLiteral("ZZZ");
    QTest::newRow("empty") << QString();
    QTest::newRow("space") << QStringLiteral(" ");
  }
  void roundTrip() {
    QFETCH(QString, password);
    const QString scrambled = scramblePassword(password, kKey);
    const int n = int(toGbk(password).size());
    // Each GBK byte is two hex digits, plus nine for the suffix; "abc123!@#" is 9 bytes, giving
    // 27.
    QCOMPARE(scrambled.size(), 2 * n + 9);
    QVERIFY(scrambled.endsWith(scrambleCheckSuffix(kKey)));
    for (const QChar c : scrambled) QVERIFY(QStringLiteral("0123456789ABCDEF").contains(c));
    // The plain password never appears in the scrambled text; the empty password is skipped
    // because every text contains it.
    if (!password.isEmpty()) QVERIFY(!scrambled.contains(password));
    const std::optional<QString> back = unscramblePassword(scrambled, kKey);
    QVERIFY(back.has_value());
    QCOMPARE(*back, password);
  }

  // One Chinese character is two GBK bytes: four body digits plus the nine-digit suffix gives 13.
  void chineseTakesTwoBytes() { QCOMPARE(scramblePassword(QStringLiteral("王"), kKey).size(), 2 * 2 + 9); }

  void emptyPasswordIsSuffixAlone() {
    const QString scrambled = scramblePassword(QString(), kKey);
    QCOMPARE(scrambled, scrambleCheckSuffix(kKey));
    const std::optional<QString> back = unscramblePassword(scrambled, kKey);
    QVERIFY(back.has_value());
    QVERIFY(back->isEmpty());
  }

  void noMatch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    const QString good = scramblePassword(QStringLiteral("secret"), kKey);
    QString lastChanged = good;
    // The last character becomes a different digit, so the suffix no longer matches.
    lastChanged[lastChanged.size() - 1] = good.endsWith(u'0') ? u'1' : u'0';
    QTest::newRow("last character changed") << lastChanged << kKey;
    QTest::newRow("wrong key") << good << QStringLiteral("123456789");
    // The suffix is compared case-sensitively, though the body is read in either case.
    QTest::newRow("suffix in lower case") << good.left(good.size() - 9) + good.right(9).toLower() << kKey;
    // Eight characters cannot hold the nine-digit suffix.
    QTest::newRow("shorter than nine") << good.right(8) << kKey;
    QTest::newRow("empty text") << QString() << kKey;
    QTest::newRow("suffix missing") << good.left(good.size() - 9) << kKey;
    // The suffix must end the text; anything after it means no match.
    QTest::newRow("text after suffix") << good + QStringLiteral("00") << kKey;
  }
  void noMatch() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QVERIFY(!unscramblePassword(text, key).has_value());
  }

  void lowerCaseBodyReadsTheSame() {
    const QString password = QStringLiteral("Ab9中文");
    const QString scrambled = scramblePassword(password, kKey);
    const QString body = scrambled.left(scrambled.size() - 9);
    // Without letters in the body, the lower-case copy would be identical and the test would prove
    // nothing.
    QVERIFY(body != body.toLower());  // the body holds letters, so the case change is real
    const std::optional<QString> back = unscramblePassword(body.toLower() + scrambled.right(9), kKey);
    QVERIFY(back.has_value());
    QCOMPARE(*back, password);
  }

  void unusualBodies_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("bytes");
    // A single character left at the end is one hexadecimal digit: "3" -> 0x03 ^ 0x5A = 0x59 "Y".
    QTest::newRow("odd leftover digit") << QStringLiteral("3B3") << QByteArray("aY");
    // "b" is the single digit 0x0B; 0x0B XOR 0x5A = 0x51.
    QTest::newRow("leftover letter digit") << QStringLiteral("b") << QByteArray("\x51");
    // A non-hexadecimal character counts as 0: "G1" -> 0x01 ^ 0x5A = 0x5B "[".
    QTest::newRow("non-hex characters") << QStringLiteral("G1") << QByteArray("[");
  }
  void unusualBodies() {
    if (scrambleMask() != kDefaultMask) QSKIP("built with another scramble mask");
    QFETCH(QString, body);
    QFETCH(QByteArray, bytes);
    const std::optional<QString> back = unscramblePassword(body + scrambleCheckSuffix(kKey), kKey);
    QVERIFY(back.has_value());
    // The expected bytes go through fromGbk, so the decoded bytes are read as GBK.
    QCOMPARE(*back, fromGbk(bytes));
  }
};

QTEST_GUILESS_MAIN(TestPasswordScramble)
#include "tst_passwordscramble.moc"
