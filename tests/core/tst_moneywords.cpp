/*
 * Checks moneyWords, which writes an amount in Chinese money words in a capital form and a
 * simplified form. Each row gives both forms. The amount is rounded to whole cents and its sign is
 * dropped. Anything from 10000000000000 on, or beyond it after rounding, is written as 溢出. A sweep
 * then checks that the two forms differ only in the twelve digit and unit characters.
 */
#include <QTest>

#include <limits>

#include "core/MoneyWords.h"

class TestMoneyWords : public QObject {
  Q_OBJECT

 private slots:
  void words_data();
  void words();
  void formsDifferOnlyInCharacters();
};

void TestMoneyWords::words_data() {
  QTest::addColumn<double>("amount");
  QTest::addColumn<QString>("capital");
  QTest::addColumn<QString>("simplified");

  auto row = [](const char* name, double amount, const char16_t* capital, const char16_t* simplified) {
    QTest::newRow(name) << amount << QString::fromUtf16(capital) << QString::fromUtf16(simplified);
  };
  // The worked examples of the money-words rule.
  row("105", 105, u"壹佰零伍元整", u"一百零五元整");
  row("10.05", 10.05, u"壹拾元零伍分", u"一十元零五分");
  row("0.5", 0.5, u"伍角整", u"五角整");
  row("100000", 100000, u"壹拾万元整", u"一十万元整");
  row("1200000", 1200000, u"壹佰贰拾万元整", u"一百二十万元整");
  // Further cases of the rules.
  row("0.05", 0.05, u"伍分", u"五分");
  row("1.5", 1.5, u"壹元伍角整", u"一元五角整");
  row("1.25", 1.25, u"壹元贰角伍分", u"一元二角五分");
  row("3.2", 3.2, u"叁元贰角整", u"三元二角整");
  row("100000000", 100000000, u"壹亿元整", u"一亿元整");
  row("1000001", 1000001, u"壹佰万零壹元整", u"一百万零一元整");
  row("10000", 10000, u"壹万元整", u"一万元整");
  row("100010", 100010, u"壹拾万零壹拾元整", u"一十万零一十元整");
  row("1.05", 1.05, u"壹元零伍分", u"一元零五分");
  // The units digit is zero, yet 元 is still written, and the zero shows once as 零 before 伍角.
  row("10.5: zero run across 元", 10.5, u"壹拾元零伍角整", u"一十元零五角整");
  row("0.15", 0.15, u"壹角伍分", u"一角五分");
  row("5", 5, u"伍元整", u"五元整");
  row("10", 10, u"壹拾元整", u"一十元整");
  row("1001", 1001, u"壹仟零壹元整", u"一千零一元整");
  row("200000.5", 200000.5, u"贰拾万元零伍角整", u"二十万元零五角整");
  row("100010000", 100010000, u"壹亿零壹万元整", u"一亿零一万元整");
  row("100000010", 100000010, u"壹亿零壹拾元整", u"一亿零一十元整");
  row("123456789.12", 123456789.12, u"壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分",
      u"一亿二千三百四十五万六千七百八十九元一角二分");
  row("1010101010.1", 1010101010.1, u"壹拾亿零壹仟零壹拾万零壹仟零壹拾元零壹角整",
      u"一十亿零一千零一十万零一千零一十元零一角整");
  row("1200000000", 1200000000, u"壹拾贰亿元整", u"一十二亿元整");
  row("50000000000", 50000000000, u"伍佰亿元整", u"五百亿元整");
  // With only the 万 digit set above 亿, the 亿 unit is still written after it.
  row("1000000000000: 万亿 digit alone keeps 亿", 1000000000000, u"壹万亿元整", u"一万亿元整");
  row("1000100000000", 1000100000000, u"壹万零壹亿元整", u"一万零一亿元整");
  row("1100000000000", 1100000000000, u"壹万壹仟亿元整", u"一万一千亿元整");
  row("largest", 9999999999999.99, u"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分",
      u"九万九千九百九十九亿九千九百九十九万九千九百九十九元九角九分");
  // Cents rounding: integer part of |x| * 100 + 1e-12, plus 1 for a fraction of 0.5 or more.
  row("0.005 rounds up to one 分", 0.005, u"壹分", u"一分");
  row("0.004 rounds to zero", 0.004, u"零", u"零");
  // 2.675 has no exact binary form and is stored slightly below it. The expected 捌分 shows that the
  // cents rule still rounds it up.
  row("2.675 (binary below) rounds up", 2.675, u"贰元陆角捌分", u"二元六角八分");
  row("zero", 0, u"零", u"零");
  row("negative zero", -0.0, u"零", u"零");
  row("sign is ignored", -105, u"壹佰零伍元整", u"一百零五元整");
  row("overflow", 10000000000000, u"溢出", u"溢出");
  // 9999999999999.996 rounds to 1000000000000000 cents, one cent past the largest amount. It
  // therefore overflows even though the unrounded amount fits.
  row("overflow by rounding", 9999999999999.996, u"溢出", u"溢出");
  row("huge", 1e300, u"溢出", u"溢出");
  row("infinity", std::numeric_limits<double>::infinity(), u"溢出", u"溢出");
}

void TestMoneyWords::words() {
  QFETCH(double, amount);
  QFETCH(QString, capital);
  QFETCH(QString, simplified);
  QCOMPARE(moneyWords(amount, MoneyWordsForm::Capital), capital);
  QCOMPARE(moneyWords(amount, MoneyWordsForm::Simplified), simplified);
}

void TestMoneyWords::formsDifferOnlyInCharacters() {
  const QString from = QStringLiteral("壹贰叁肆伍陆柒捌玖拾佰仟");
  const QString to = QStringLiteral("一二三四五六七八九十百千");
  // Amounts step by 997 cents: 2007 of them, from 0.00 up to 19999.82, reaching the 万 position.
  for (qint64 cents = 0; cents < 2000000; cents += 997) {
    const double amount = double(cents) / 100.0;
    QString capital = moneyWords(amount, MoneyWordsForm::Capital);
    for (qsizetype i = 0; i < from.size(); ++i) {
      // Only the twelve digits and units differ between the forms. Shared characters such as 零, 万,
      // 元, 角, 分 and 整 must already match.
      capital.replace(from.at(i), to.at(i));
    }
    QCOMPARE(capital, moneyWords(amount, MoneyWordsForm::Simplified));
  }
}

QTEST_APPLESS_MAIN(TestMoneyWords)
#include "tst_moneywords.moc"
