/*
 * Checks the number and text conversions. numberOfText and integerOfText read a leading number
 * from typed text and give 0 when none is found. textOfNumber prints a double in short form, and
 * roundToOneDecimal rounds to tenths. fenOfText and textOfFen convert between amount text and
 * whole fen, that is, hundredths. Several rows are checked in both directions so that printing and
 * reading agree. Results are also checked never to be negative zero.
 */
#include <QTest>

#include <cmath>
#include <limits>

#include "core/NumberText.h"

class TestNumberText : public QObject {
  Q_OBJECT

 private slots:
  void numberOf_data();
  void numberOf();
  void integerOf_data();
  void integerOf();
  void textOf_data();
  void textOf();
  void roundTrip();
  void roundOneDecimal_data();
  void roundOneDecimal();
  void fenOf_data();
  void fenOf();
  void textOfFenCases_data();
  void textOfFenCases();
};

void TestNumberText::numberOf_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("expected");
  QTest::newRow("empty") << QString() << 0.0;
  QTest::newRow("whole") << QStringLiteral("6") << 6.0;
  QTest::newRow("decimal") << QStringLiteral("6.5") << 6.5;
  QTest::newRow("negative") << QStringLiteral("-12.5") << -12.5;
  QTest::newRow("plus sign") << QStringLiteral("+3") << 3.0;
  QTest::newRow("leading blanks") << QStringLiteral("  \t 7.25") << 7.25;
  // The ideographic space U+3000 is skipped like an ASCII blank.
  QTest::newRow("ideographic space") << QStringLiteral("\u30008") << 8.0;
  // Reading stops at the first character that cannot continue the number, so trailing units are
  // ignored.
  QTest::newRow("unit after number") << QStringLiteral("12.5元") << 12.5;
  QTest::newRow("second point stops") << QStringLiteral("1.2.3") << 1.2;
  QTest::newRow("trailing point") << QStringLiteral("1.") << 1.0;
  QTest::newRow("leading point") << QStringLiteral(".5") << 0.5;
  QTest::newRow("negative leading point") << QStringLiteral("-.5") << -0.5;
  QTest::newRow("sign alone") << QStringLiteral("-") << 0.0;
  QTest::newRow("point alone") << QStringLiteral(".") << 0.0;
  QTest::newRow("sign and point") << QStringLiteral("-.") << 0.0;
  QTest::newRow("no number") << QStringLiteral("abc") << 0.0;
  // Only leading blanks are skipped. Any other text before the digits yields 0.
  QTest::newRow("text before number") << QStringLiteral("元12") << 0.0;
  // The sign must be followed directly by a digit or a point.
  QTest::newRow("blank between sign and digits") << QStringLiteral("- 5") << 0.0;
  QTest::newRow("double sign") << QStringLiteral("--5") << 0.0;
  QTest::newRow("exponent") << QStringLiteral("1e5") << 100000.0;
  // Exponent form is read because textOfNumber writes very small and very large values that way.
  QTest::newRow("exponent form of textOfNumber") << QStringLiteral("1.5e-05") << 1.5e-05;
  QTest::newRow("exponent with plus") << QStringLiteral("2.5E+3x") << 2500.0;
  // An e without digits after it ends the number before the e, giving 2.
  QTest::newRow("incomplete exponent") << QStringLiteral("2e") << 2.0;
  QTest::newRow("incomplete signed exponent") << QStringLiteral("2e-x") << 2.0;
  QTest::newRow("negative zero") << QStringLiteral("-0") << 0.0;
  QTest::newRow("leading zeros") << QStringLiteral("007.50") << 7.5;
  QTest::newRow("comma stops") << QStringLiteral("1,234") << 1.0;
  // Only ASCII digits count; full-width digits give 0.
  QTest::newRow("full-width digits are no number") << QStringLiteral("１２") << 0.0;
  // A value beyond the double range gives 0 rather than infinity.
  QTest::newRow("beyond double range") << QStringLiteral("1e999") << 0.0;
  QTest::newRow("many digits") << QStringLiteral("123456789012345678901234567890") << 1.2345678901234568e29;
  QTest::newRow("inf is no number") << QStringLiteral("inf") << 0.0;
  QTest::newRow("hex is no number") << QStringLiteral("0x10") << 0.0;
}

void TestNumberText::numberOf() {
  QFETCH(QString, text);
  QFETCH(double, expected);
  const double got = numberOfText(text);
  QCOMPARE(got, expected);
  QVERIFY(!std::signbit(got) || got != 0.0);  // never -0
}

void TestNumberText::integerOf_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<qint64>("expected");
  QTest::newRow("empty") << QString() << qint64(0);
  QTest::newRow("whole") << QStringLiteral("42") << qint64(42);
  QTest::newRow("fraction cut") << QStringLiteral("2.9") << qint64(2);
  QTest::newRow("negative fraction cut") << QStringLiteral("-3.7") << qint64(-3);
  QTest::newRow("blanks and plus") << QStringLiteral("  +8个") << qint64(8);
  QTest::newRow("leading point") << QStringLiteral(".5") << qint64(0);
  // Integers take no fraction and no exponent, so 1e5 stops at the e and gives 1.
  QTest::newRow("exponent not read") << QStringLiteral("1e5") << qint64(1);
  QTest::newRow("no number") << QStringLiteral("abc") << qint64(0);
  QTest::newRow("sign alone") << QStringLiteral("-") << qint64(0);
  QTest::newRow("minus zero") << QStringLiteral("-0") << qint64(0);
  QTest::newRow("largest") << QStringLiteral("9223372036854775807") << std::numeric_limits<qint64>::max();
  // Out-of-range values clamp to the qint64 limits instead of wrapping.
  QTest::newRow("clamped high") << QStringLiteral("99999999999999999999") << std::numeric_limits<qint64>::max();
  QTest::newRow("smallest") << QStringLiteral("-9223372036854775808") << std::numeric_limits<qint64>::min();
  QTest::newRow("clamped low") << QStringLiteral("-99999999999999999999") << std::numeric_limits<qint64>::min();
}

void TestNumberText::integerOf() {
  QFETCH(QString, text);
  QFETCH(qint64, expected);
  QCOMPARE(integerOfText(text), expected);
}

void TestNumberText::textOf_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("expected");
  QTest::newRow("whole") << 6.0 << QStringLiteral("6");
  QTest::newRow("half") << 6.5 << QStringLiteral("6.5");
  QTest::newRow("eighth") << 0.125 << QStringLiteral("0.125");
  QTest::newRow("negative") << -12.5 << QStringLiteral("-12.5");
  QTest::newRow("zero") << 0.0 << QStringLiteral("0");
  QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
  QTest::newRow("float noise removed") << 0.1 + 0.2 << QStringLiteral("0.3");
  QTest::newRow("product noise removed") << 3 * 1.1 << QStringLiteral("3.3");
  // Output keeps at most 13 significant digits, so 123456789012.25 becomes 123456789012.3.
  QTest::newRow("13 significant digits") << 123456789012.25 << QStringLiteral("123456789012.3");
  QTest::newRow("largest plain whole") << 9999999999999.0 << QStringLiteral("9999999999999");
  // From 1e13 up, and below 1e-4, the exponent form with a signed two-digit exponent is used, as
  // in 1e+13 and 1.5e-05.
  QTest::newRow("large in exponent form") << 1e13 << QStringLiteral("1e+13");
  QTest::newRow("large with digits") << 12345678901234.0 << QStringLiteral("1.234567890123e+13");
  QTest::newRow("small plain") << 0.0001 << QStringLiteral("0.0001");
  QTest::newRow("small in exponent form") << 0.000015 << QStringLiteral("1.5e-05");
  QTest::newRow("negative small") << -0.25 << QStringLiteral("-0.25");
  // Values that are not finite print as 0.
  QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QStringLiteral("0");
  QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("0");
}

void TestNumberText::textOf() {
  QFETCH(double, value);
  QFETCH(QString, expected);
  QCOMPARE(textOfNumber(value), expected);
}

void TestNumberText::roundTrip() {
  for (const double v : {6.0, 6.5, -12.5, 0.125, 1e13, 1.5e-05, -2.75e20, 123456.789}) {
    // Each value has at most 13 significant digits, so its short text reads back to the same
    // double.
    QCOMPARE(numberOfText(textOfNumber(v)), v);
  }
}

void TestNumberText::roundOneDecimal_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<double>("expected");
  QTest::newRow("3.75") << 3.75 << 3.8;
  QTest::newRow("-3.75") << -3.75 << -3.8;
  QTest::newRow("2.25") << 2.25 << 2.3;
  QTest::newRow("0.05") << 0.05 << 0.1;
  // 1.15 is stored slightly below 1.15, yet the expected 1.2 shows the half-way case rounding away
  // from zero.
  QTest::newRow("1.15 (binary just below)") << 1.15 << 1.2;
  QTest::newRow("2.24") << 2.24 << 2.2;
  QTest::newRow("-2.24") << -2.24 << -2.2;
  QTest::newRow("whole") << 7.0 << 7.0;
  QTest::newRow("zero") << 0.0 << 0.0;
  // -0.04 rounds to 0, and the check below requires +0, not -0.
  QTest::newRow("small negative to zero") << -0.04 << 0.0;
  QTest::newRow("0.95") << 0.95 << 1.0;
  QTest::newRow("large") << 123456789.45 << 123456789.5;
}

void TestNumberText::roundOneDecimal() {
  QFETCH(double, value);
  QFETCH(double, expected);
  const double got = roundToOneDecimal(value);
  QCOMPARE(got, expected);
  QVERIFY(!(got == 0.0 && std::signbit(got)));
}

void TestNumberText::fenOf_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<qint64>("expected");
  QTest::newRow("empty") << QString() << qint64(0);
  QTest::newRow("whole") << QStringLiteral("12") << qint64(1200);
  QTest::newRow("two decimals") << QStringLiteral("1.23") << qint64(123);
  QTest::newRow("one decimal") << QStringLiteral("1.2") << qint64(120);
  // Rounding to fen goes half away from zero at the third decimal: 1.005 gives 101 and -1.005
  // gives -101.
  QTest::newRow("half up at third decimal") << QStringLiteral("1.005") << qint64(101);
  QTest::newRow("below half") << QStringLiteral("1.0049999") << qint64(100);
  QTest::newRow("negative half away from zero") << QStringLiteral("-1.005") << qint64(-101);
  QTest::newRow("negative") << QStringLiteral("-0.05") << qint64(-5);
  QTest::newRow("unit after amount") << QStringLiteral("12.5元") << qint64(1250);
  QTest::newRow("blanks") << QStringLiteral("  3") << qint64(300);
  QTest::newRow("leading point") << QStringLiteral(".5") << qint64(50);
  QTest::newRow("tiny rounds to zero") << QStringLiteral("0.004") << qint64(0);
  QTest::newRow("tiny negative rounds to zero") << QStringLiteral("-0.004") << qint64(0);
  QTest::newRow("third decimal 5 alone") << QStringLiteral("0.005") << qint64(1);
  QTest::newRow("no number") << QStringLiteral("abc") << qint64(0);
  QTest::newRow("exponent") << QStringLiteral("1.5e3") << qint64(150000);
  // 125e-3 is 0.125, or 12.5 fen, which rounds up to 13.
  QTest::newRow("negative exponent") << QStringLiteral("125e-3") << qint64(13);
  QTest::newRow("very small exponent") << QStringLiteral("9e-9") << qint64(0);
  // 5e-3 is 0.005, half a fen, which rounds up to 1.
  QTest::newRow("rounding digit right at point") << QStringLiteral("5e-3") << qint64(1);
  // The result is exactly the largest qint64, 9223372036854775807, which a double cannot hold. The
  // amount must therefore be converted from its digits without loss.
  QTest::newRow("big exact") << QStringLiteral("92233720368547758.07") << std::numeric_limits<qint64>::max();
  QTest::newRow("clamped") << QStringLiteral("1e30") << std::numeric_limits<qint64>::max();
  QTest::newRow("clamped negative") << QStringLiteral("-1e30") << std::numeric_limits<qint64>::min();
  // Long fractions past the third decimal are accepted and rounded to 12 fen.
  QTest::newRow("many fraction digits") << QStringLiteral("0.1234999999999999999999") << qint64(12);
}

void TestNumberText::fenOf() {
  QFETCH(QString, text);
  QFETCH(qint64, expected);
  QCOMPARE(fenOfText(text), expected);
}

void TestNumberText::textOfFenCases_data() {
  QTest::addColumn<qint64>("fen");
  QTest::addColumn<QString>("expected");
  QTest::newRow("123") << qint64(123) << QStringLiteral("1.23");
  // Trailing zeros of the fraction are dropped: 120 fen prints as 1.2 and 100 as 1.
  QTest::newRow("120") << qint64(120) << QStringLiteral("1.2");
  QTest::newRow("100") << qint64(100) << QStringLiteral("1");
  QTest::newRow("-5") << qint64(-5) << QStringLiteral("-0.05");
  QTest::newRow("0") << qint64(0) << QStringLiteral("0");
  QTest::newRow("7") << qint64(7) << QStringLiteral("0.07");
  QTest::newRow("-250") << qint64(-250) << QStringLiteral("-2.5");
  QTest::newRow("large") << qint64(123456789012345678) << QStringLiteral("1234567890123456.78");
  // The smallest qint64 still prints with its full magnitude, though that magnitude has no
  // positive qint64 counterpart.
  QTest::newRow("min") << std::numeric_limits<qint64>::min() << QStringLiteral("-92233720368547758.08");
}

void TestNumberText::textOfFenCases() {
  QFETCH(qint64, fen);
  QFETCH(QString, expected);
  QCOMPARE(textOfFen(fen), expected);
  if (fen != std::numeric_limits<qint64>::min()) {
    QCOMPARE(fenOfText(expected), fen);
  }
}

QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
