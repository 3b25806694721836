/*
 * Qt Test cases for DecimalAmount. They check how ofText reads a text into an optional exact
 * amount and what text() prints for it. They also check that adding, negating and taking the
 * integer part stay exact. Every case parses with ofText first, so an empty optional, shown as
 * "-", means the text held no amount.
 */
#include <QTest>

#include "core/DecimalText.h"

class TestDecimalText : public QObject {
  Q_OBJECT

 private slots:
  void reading_data();
  void reading();
  void sums_data();
  void sums();
  void integerPart_data();
  void integerPart();
};

// What a text reads as: the plain text of its amount, or "-" when it is no amount.
void TestDecimalText::reading_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("expected");
  QTest::newRow("whole") << QStringLiteral("1234567") << QStringLiteral("1234567");
  QTest::newRow("two decimals") << QStringLiteral("250.50") << QStringLiteral("250.5");
  QTest::newRow("many decimals") << QStringLiteral("0.123456789012345") << QStringLiteral("0.123456789012345");
  // Results keep at most 15 decimals, rounded half away from zero. 0.0000000000000015 has a 5 in
  // the sixteenth place and becomes 0.000000000000002, and its negative mirrors this.
  QTest::newRow("sixteenth decimal rounds up")
      << QStringLiteral("0.0000000000000015") << QStringLiteral("0.000000000000002");
  QTest::newRow("sixteenth decimal rounds down")
      << QStringLiteral("0.0000000000000014") << QStringLiteral("0.000000000000001");
  QTest::newRow("negative rounds away from zero")
      << QStringLiteral("-0.0000000000000015") << QStringLiteral("-0.000000000000002");
  QTest::newRow("negative") << QStringLiteral("-20") << QStringLiteral("-20");
  // text() trims trailing zeros, and a zero amount prints as 0 without a sign.
  QTest::newRow("minus zero") << QStringLiteral("-0.00") << QStringLiteral("0");
  QTest::newRow("plus sign") << QStringLiteral("+3.5") << QStringLiteral("3.5");
  // Reading stops at the first character that cannot continue the number, so a unit, a second
  // point or an incomplete exponent is ignored. Only blanks, including ideographic and no-break
  // spaces, may come before the number.
  QTest::newRow("unit after") << QStringLiteral("12.5元") << QStringLiteral("12.5");
  QTest::newRow("leading blanks") << QStringLiteral(" \t8") << QStringLiteral("8");
  QTest::newRow("ideographic space") << QStringLiteral("\u30009.9") << QStringLiteral("9.9");
  QTest::newRow("no-break space") << QStringLiteral("\u00A07") << QStringLiteral("7");
  QTest::newRow("leading point") << QStringLiteral(".5") << QStringLiteral("0.5");
  QTest::newRow("trailing point") << QStringLiteral("1.") << QStringLiteral("1");
  QTest::newRow("second point stops") << QStringLiteral("1.2.3") << QStringLiteral("1.2");
  QTest::newRow("exponent") << QStringLiteral("1.23457e+06") << QStringLiteral("1234570");
  QTest::newRow("negative exponent") << QStringLiteral("1.5e-05") << QStringLiteral("0.000015");
  QTest::newRow("incomplete exponent") << QStringLiteral("2e") << QStringLiteral("2");
  QTest::newRow("exponent without digits") << QStringLiteral("2e+x") << QStringLiteral("2");
  QTest::newRow("leading zeros") << QStringLiteral("000120.0100") << QStringLiteral("120.01");
  // 1. followed by 80 nines rounds at the fifteenth decimal and carries up to 2.
  QTest::newRow("long fraction") << QStringLiteral("1.") + QString(80, QLatin1Char('9')) << QStringLiteral("2");
  // The largest amount has 17 integer digits. 18 digits, written out or reached by an exponent,
  // give no amount.
  QTest::newRow("largest amount") << QStringLiteral("99999999999999999.99") << QStringLiteral("99999999999999999.99");
  QTest::newRow("too large") << QStringLiteral("100000000000000000") << QStringLiteral("-");
  QTest::newRow("too large by exponent") << QStringLiteral("1e17") << QStringLiteral("-");
  QTest::newRow("empty") << QString() << QStringLiteral("-");
  QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("-");
  QTest::newRow("sign only") << QStringLiteral("-") << QStringLiteral("-");
  QTest::newRow("point only") << QStringLiteral(".") << QStringLiteral("-");
  // Any non-blank character before the digits, such as a currency sign, means no amount.
  QTest::newRow("currency first") << QStringLiteral("￥5") << QStringLiteral("-");
}

void TestDecimalText::reading() {
  QFETCH(QString, text);
  QFETCH(QString, expected);
  const std::optional<DecimalAmount> amount = DecimalAmount::ofText(text);
  QCOMPARE(amount ? amount->text() : QStringLiteral("-"), expected);
}

// Sums stay exact where a float sum would not: the amounts are added in order.
void TestDecimalText::sums_data() {
  QTest::addColumn<QStringList>("amounts");
  QTest::addColumn<QString>("expected");
  // Ten additions of 0.1 give exactly 1, with no binary rounding left over.
  QTest::newRow("tenths") << QStringList(10, QStringLiteral("0.1")) << QStringLiteral("1");
  QTest::newRow("above a million") << QStringList{QStringLiteral("1234000"), QStringLiteral("567")}
                                   << QStringLiteral("1234567");
  // A 13-digit integer plus a 1 in the fifteenth decimal keeps all 28 significant digits.
  QTest::newRow("large and tiny") << QStringList{QStringLiteral("9999999999999"), QStringLiteral("0.000000000000001")}
                                  << QStringLiteral("9999999999999.000000000000001");
  QTest::newRow("signs cancel") << QStringList{QStringLiteral("250.5"), QStringLiteral("-250.5")}
                                << QStringLiteral("0");
  QTest::newRow("negative result") << QStringList{QStringLiteral("1.25"), QStringLiteral("-3.5")}
                                   << QStringLiteral("-2.25");
  QTest::newRow("many decimals") << QStringList{QStringLiteral("0.123456789"), QStringLiteral("0.876543211")}
                                 << QStringLiteral("1");
}

void TestDecimalText::sums() {
  QFETCH(QStringList, amounts);
  QFETCH(QString, expected);
  // A default DecimalAmount starts at zero, so the loop adds each amount in order onto 0.
  DecimalAmount sum;
  for (const QString& a : amounts) {
    const std::optional<DecimalAmount> amount = DecimalAmount::ofText(a);
    QVERIFY2(amount, qPrintable(a));
    sum += *amount;
  }
  QCOMPARE(sum.text(), expected);
  // Negating the sum flips its sign text: 0 stays 0, a leading minus is removed, otherwise one is
  // added. For example, -2.25 becomes 2.25.
  QCOMPARE((-sum).text(), expected == QStringLiteral("0")         ? expected
                          : expected.startsWith(QLatin1Char('-')) ? expected.mid(1)
                                                                  : QStringLiteral("-") + expected);
}

void TestDecimalText::integerPart_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<qint64>("expected");
  QTest::newRow("positive") << QStringLiteral("1234567.89") << qint64(1234567);
  QTest::newRow("negative truncates toward zero") << QStringLiteral("-360.5") << qint64(-360);
  QTest::newRow("below one") << QStringLiteral("0.99") << qint64(0);
  // integerPart() truncates toward zero, so -0.99 gives 0 and -360.5 gives -360.
  QTest::newRow("below minus one") << QStringLiteral("-0.99") << qint64(0);
}

void TestDecimalText::integerPart() {
  QFETCH(QString, text);
  QFETCH(qint64, expected);
  // value() relies on each row's text being a valid amount, which every row here is.
  QCOMPARE(DecimalAmount::ofText(text).value().integerPart(), expected);
}

// QTEST_APPLESS_MAIN runs the cases without creating any application object.
QTEST_APPLESS_MAIN(TestDecimalText)
#include "tst_decimaltext.moc"
