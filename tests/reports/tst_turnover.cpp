/*
 * Checks the turnover report. Fixture rows are written straight into a fresh store through insert,
 * a TurnoverWindow is opened on that store, its 计算 button is pressed, and the tests then read the
 * resulting labels, chart data and bar values. initTestCase builds one shared window over
 * fixtureDocuments that most tests only read, so none of them may change its period or data.
 * aboveAMillion, emptyPeriod and toggleChartAndDetails open their own OpenWindow instead, and
 * unreadableTable calls computeTurnover on a bare store without any window.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ReportsTestHelpers.h"
#include "reports/Turnover.h"
#include "reports/TurnoverWindow.h"
#include "ui/BarChart.h"

using namespace reports_test;

namespace {

// One row to write into a document table. table picks both the target table and its amount column,
// and amount is kept as text so that rows whose amount is not a number can be stored.
struct Document {
  QString table;
  QString kind;    // 类型; "" for 采购 and 销售
  QVariant state;  // 是否结款; a null QVariant stores NULL
  QString amount;
  qint64 date;
};

void insert(TestContext& t, const Document& d) {
  static const QHash<QString, QString> amountColumn{{QStringLiteral("采购"), QStringLiteral("实付")},
                                                    {QStringLiteral("销售"), QStringLiteral("实收")},
                                                    {QStringLiteral("退货"), QStringLiteral("实退")},
                                                    {QStringLiteral("换货"), QStringLiteral("实收付")},
                                                    {QStringLiteral("开单"), QStringLiteral("金额")}};
  // A table missing from amountColumn yields an empty column name here.
  const QString column = amountColumn.value(d.table);
  bool ok = false;
  // Voucher rows get no 是否结款 column, so state is ignored for them.
  if (d.table == QStringLiteral("开单")) {
    ok = t.db().execute(QStringLiteral("insert into 开单(类型,%1,日期) values(?1,?2,?3)").arg(column),
                        {d.kind, d.amount, d.date});
  } else if (d.kind.isEmpty()) {
    // Rows of 采购 and 销售 carry no 类型; arg(d.table, column) fills %1 and %2 in a single pass.
    ok = t.db().execute(QStringLiteral("insert into %1(是否结款,%2,日期) values(?1,?2,?3)").arg(d.table, column),
                        {d.state, d.amount, d.date});
  } else {
    ok =
        t.db().execute(QStringLiteral("insert into %1(类型,是否结款,%2,日期) values(?1,?2,?3,?4)").arg(d.table, column),
                       {d.kind, d.state, d.amount, d.date});
  }
  // Inside this helper a failed QVERIFY2 marks the test failed but returns from insert only, so
  // the caller goes on inserting the remaining rows.
  QVERIFY2(ok, qPrintable(t.db().lastError()));
}

const QString kCredit = QStringLiteral("赊账");
const QString kSettled = QStringLiteral("已结款");
// Contains both 赊账 and 已结款 while being equal to neither, which separates the checks by equality
// (sales) from the checks by containment (returns and exchanges).
const QString kBoth = QStringLiteral("赊账已结款");

// Every kind, sign and settlement state; rows on the bounds and outside the period are not
// counted; two amounts are no numbers.
QList<Document> fixtureDocuments() {
  const QString purchase = QStringLiteral("采购");
  const QString sale = QStringLiteral("销售");
  const QString returns = QStringLiteral("退货");
  const QString exchanges = QStringLiteral("换货");
  const QString vouchers = QStringLiteral("开单");
  const QString supplierReturn = QStringLiteral("供应商退货");
  const QString customerReturn = QStringLiteral("客户退货");
  const QString supplierExchange = QStringLiteral("供应商换货");
  // Rows dated exactly on from or to are expected to be left out, so both period bounds are
  // exclusive; the 7000 and 8000 sales below never reach the sales total.
  const qint64 from = stamp(periodStart());
  const qint64 to = stamp(periodEnd());
  return {
      {purchase, {}, kCredit, QStringLiteral("100"), inPeriod(1)},
      {purchase, {}, kSettled, QStringLiteral("250.5"), inPeriod(2)},
      {purchase, {}, QStringLiteral("部分"), QStringLiteral("10"), inPeriod(3)},  // total only
      {purchase, {}, QVariant(), QStringLiteral("999"), inPeriod(3)},             // NULL state: left out
      {purchase, {}, kSettled, QStringLiteral("abc"), inPeriod(4)},               // no number
      {sale, {}, kSettled, QStringLiteral("1234567"), inPeriod(1)},
      {sale, {}, kCredit, QStringLiteral("0.123456789"), inPeriod(2)},
      {sale, {}, kSettled, QStringLiteral("-20"), inPeriod(3)},
      {sale, {}, kBoth, QStringLiteral("5"), inPeriod(4)},  // equal to neither
      {sale, {}, kSettled, QStringLiteral("7000"), from},   // on the bounds
      {sale, {}, kSettled, QStringLiteral("8000"), to},
      {sale, {}, kSettled, QStringLiteral("9000"), from - 86400},  // before the period
      {returns, supplierReturn, kCredit, QStringLiteral("30"), inPeriod(1)},
      {returns, supplierReturn, kSettled, QStringLiteral("12.25"), inPeriod(2)},
      {returns, customerReturn, kBoth, QStringLiteral("5"), inPeriod(1)},  // contains both
      {returns, customerReturn, QStringLiteral("已结款(现金)"), QStringLiteral("7"), inPeriod(2)},
      {exchanges, supplierExchange, kSettled, QStringLiteral("-8.5"), inPeriod(5)},
      {vouchers, QStringLiteral("付款单"), {}, QStringLiteral("300"), inPeriod(1)},
      {vouchers, QStringLiteral("付款单"), {}, QStringLiteral("0.01"), inPeriod(2)},
      {vouchers, QStringLiteral("收款单"), {}, QStringLiteral("500"), inPeriod(3)},
      {vouchers, QStringLiteral("收款单"), {}, QString(), inPeriod(4)},         // no number
      {vouchers, QStringLiteral("收款单"), {}, QStringLiteral("600"), to + 1},  // after the period
  };
}

// A missing label yields "<missing>" instead of a null dereference, so the comparison fails with a
// readable value.
QString labelText(QWidget& w, const QString& name) {
  auto* label = child<QLabel>(w, name);
  return label ? label->text() : QStringLiteral("<missing>");
}

// A store filled with the given documents, plus a shown TurnoverWindow on it. window is declared
// after t, so it is destroyed first, while its context still exists.
struct OpenWindow {
  TestContext t;
  std::unique_ptr<TurnoverWindow> window;

  explicit OpenWindow(const QList<Document>& documents) {
    t.createStore();
    for (const Document& d : documents) insert(t, d);
    window = std::make_unique<TurnoverWindow>(t.ctx());
    window->show();
  }
  TurnoverWindow& w() { return *window; }

  // Chooses the period and presses 计算; true once the sums are on screen.
  bool compute(const QDate& from = periodStart().date(), const QDate& to = periodEnd().date()) {
    choosePeriod(w(), from, to);
    // The spy is created before the click so that an emission during the click is caught; count()
    // covers that case, and otherwise wait() allows up to 10 seconds.
    QSignalSpy done(&w(), &TurnoverWindow::computed);
    QTest::mouseClick(child<QPushButton>(w(), QStringLiteral("超级按钮计算")), Qt::LeftButton);
    return done.count() > 0 || done.wait(10000);
  }
};

// These helpers return an empty list or -1 when the chart is missing, so the comparisons fail
// instead of dereferencing null.
BarChart* barChart(TurnoverWindow& w) {
  return child<BarChart>(w, QStringLiteral("柱状图控件1"));
}

QStringList barCaptions(TurnoverWindow& w) {
  return barChart(w) ? barChart(w)->captions() : QStringList();
}

qint64 valueAxisMaximum(TurnoverWindow& w) {
  return barChart(w) ? barChart(w)->maximum() : -1;
}

QList<qint64> barValues(TurnoverWindow& w) {
  return barChart(w) ? barChart(w)->values() : QList<qint64>();
}

// The bar order the window is expected to use, which is also the order of chart().values.
const QStringList kBarCaptions{QStringLiteral("销售"),     QStringLiteral("采购"),       QStringLiteral("供应商退货"),
                               QStringLiteral("客户退货"), QStringLiteral("供应商换货"), QStringLiteral("客户换货"),
                               QStringLiteral("单独收款"), QStringLiteral("单独付款")};

}  // namespace

class TestTurnover : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void sums_data();
  void sums();
  void grandTotalAndNote();
  void datesStandInsideTheBrackets();
  void toStandsBetweenTheDateBoxes();
  void chartBars();
  void aboveAMillion();
  void emptyPeriod();
  void toggleChartAndDetails();
  void unreadableTable();

 private:
  // Built once in initTestCase, read by the sums and chart tests, and destroyed in
  // cleanupTestCase.
  std::unique_ptr<OpenWindow> fixture_;
};

void TestTurnover::initTestCase() {
  fixture_ = std::make_unique<OpenWindow>(fixtureDocuments());
  // If this fails, initTestCase fails and Qt runs none of the test functions.
  QVERIFY(fixture_->compute());
}

void TestTurnover::cleanupTestCase() {
  fixture_.reset();
}

// The twenty sums of the fixture, each in its label.
void TestTurnover::sums_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("expected");
  // The row name is the label's object name; both come from UTF-8 literals, hence fromUtf8.
  const auto row = [](const char* label, const char* expected) {
    QTest::newRow(label) << QString::fromUtf8(label) << QString::fromUtf8(expected);
  };
  // Purchases: the total and the settled part are paid out; the unpaid part is still owed.
  row("透明标签总采", "-360.5元");
  row("透明标签采未", "100元");
  row("透明标签采已", "-250.5元");
  // Sales: 是否结款 must equal 赊账 or 已结款; "赊账已结款" counts in the total only.
  row("透明标签总出", "1234552.123456789元");
  row("透明标签出未", "0.123456789元");
  row("透明标签出已", "1234547元");
  // Returns and exchanges: 是否结款 containing 赊账 or 已结款.
  row("透明标签总供应退", "42.25元");
  row("透明标签供应退未", "30元");
  row("透明标签供应退已", "12.25元");
  row("透明标签总供应换", "-8.5元");
  row("透明标签供应换未", "0元");
  row("透明标签供应换已", "-8.5元");
  // Total 5 + 7 = 12. The "赊账已结款" 5 counts as both unpaid and settled, so settled is 5 + 7 = 12,
  // and the two parts together exceed the total.
  row("透明标签总客户退", "12元");
  row("透明标签客户退未", "5元");
  row("透明标签客户退已", "12元");
  row("透明标签总客户换", "0元");
  row("透明标签客户换未", "0元");
  row("透明标签客户换已", "0元");
  // Payments 300 + 0.01 are negated. Receipts take only 500, because the empty amount counts as 0
  // and the 600 lies after the period.
  row("透明标签付款", "-300.01元");
  row("透明标签收款", "500元");
  // The dates show without leading zeros on month or day.
  row("透明标签时1", "2024/3/1");
  row("透明标签时2", "2024/3/10");
}

void TestTurnover::sums() {
  QFETCH(QString, label);
  QFETCH(QString, expected);
  QCOMPARE(labelText(fixture_->w(), label), expected);
}

void TestTurnover::grandTotalAndNote() {
  // -360.5 + 1234552.123456789 + 42.25 - 8.5 + 12 + 0 - 300.01 + 500
  QCOMPARE(labelText(fixture_->w(), QStringLiteral("透明标签总")), QStringLiteral("￥：1234437.363456789元"));
  // The two non-numbers are the purchase "abc" and the empty receipt amount.
  QCOMPARE(labelText(fixture_->w(), QStringLiteral("透明标签非数字")),
           QStringLiteral("其中2条单据的金额不是数字，按0计算"));
  // Computing must not pop up any message, not even about the non-numeric amounts.
  QVERIFY(fixture_->t.ui().messages().isEmpty());
}

// The sentence keeps its words, and no stroke of it is drawn where the dates are drawn.
void TestTurnover::datesStandInsideTheBrackets() {
  TurnoverWindow& w = fixture_->w();
  auto* sentence = w.findChild<QLabel*>(QStringLiteral("透明标签18"));
  QVERIFY(sentence);
  QCOMPARE(sentence->text(), QStringLiteral("计算出【            】至【            】的总营业额为："));
  const QList<int> ink = inkColumns(*sentence);
  // Guards against an empty ink list, which would let the loop below pass without checking
  // anything.
  QVERIFY(ink.size() > 100);  // the sentence itself is drawn
  for (const char* name : {"透明标签时1", "透明标签时2"}) {
    auto* date = w.findChild<QLabel*>(QString::fromUtf8(name));
    QVERIFY(date);
    const int width = date->fontMetrics().horizontalAdvance(date->text());
    // Assumes the date text is centred in its label. Example: a label at x = 200, 100 wide, with
    // text 60 wide, draws the text from 220 to 280.
    const int left = date->x() + (date->width() - width) / 2;
    for (int x : ink)
      QVERIFY2(x < left || x >= left + width,
               qPrintable(QStringLiteral("%1 (drawn at %2..%3) lies over the sentence at %4")
                              .arg(date->text())
                              .arg(left)
                              .arg(left + width)
                              .arg(x)));
  }
}

void TestTurnover::toStandsBetweenTheDateBoxes() {
  checkToBetweenDateBoxes(fixture_->w());
}

void TestTurnover::chartBars() {
  TurnoverWindow& w = fixture_->w();
  QCOMPARE(barCaptions(w), kBarCaptions);
  // The whole parts of the totals; negatives draw no bar.
  const QList<qint64> signedValues{1234552, -360, 42, 12, -8, 0, 500, -300};
  QCOMPARE(w.chart().captions, kBarCaptions);
  QCOMPARE(w.chart().values, signedValues);
  QCOMPARE(w.chart().maximum, qint64(1234552));
  // The drawn bars clamp each negative value to 0, while the axis maximum is the largest signed
  // value.
  QCOMPARE(barValues(w), (QList<qint64>{1234552, 0, 42, 12, 0, 0, 500, 0}));
  QCOMPARE(valueAxisMaximum(w), qint64(1234552));
}

// Two settled sales summing to 1234567. The total must be shown as plain digits, and the
// non-number note must stay empty.
void TestTurnover::aboveAMillion() {
  OpenWindow open({{QStringLiteral("销售"), {}, kSettled, QStringLiteral("1000000"), inPeriod(1)},
                   {QStringLiteral("销售"), {}, kSettled, QStringLiteral("234567"), inPeriod(2)}});
  QVERIFY(open.compute());
  QCOMPARE(labelText(open.w(), QStringLiteral("透明标签总出")), QStringLiteral("1234567元"));
  QCOMPARE(labelText(open.w(), QStringLiteral("透明标签出已")), QStringLiteral("1234567元"));
  QCOMPARE(labelText(open.w(), QStringLiteral("透明标签总")), QStringLiteral("￥：1234567元"));
  QCOMPARE(labelText(open.w(), QStringLiteral("透明标签非数字")), QString());
  QCOMPARE(barValues(open.w()).value(0), qint64(1234567));
}

void TestTurnover::emptyPeriod() {
  OpenWindow open(fixtureDocuments());
  // A one-day period two days after the start, in which every sum comes out zero.
  const QDate day = periodStart().date().addDays(2);
  QVERIFY(open.compute(day, day));
  // Negated sums (total purchases, settled purchases, payments) show "-0元", while the others show
  // "0元".
  QCOMPARE(labelText(open.w(), QStringLiteral("透明标签总采")), QStringLiteral("-0元"));
  QCOMPARE(labelText(open.w(), QStringLiteral("透明标签采已")), QStringLiteral("-0元"));
  QCOMPARE(labelText(open.w(), QStringLiteral("透明标签采未")), QStringLiteral("0元"));
  QCOMPARE(labelText(open.w(), QStringLiteral("透明标签总出")), QStringLiteral("0元"));
  QCOMPARE(labelText(open.w(), QStringLiteral("透明标签付款")), QStringLiteral("-0元"));
  QCOMPARE(labelText(open.w(), QStringLiteral("透明标签收款")), QStringLiteral("0元"));
  QCOMPARE(labelText(open.w(), QStringLiteral("透明标签总")), QStringLiteral("￥：0元"));
  QCOMPARE(barValues(open.w()), QList<qint64>(8, 0));
  QCOMPARE(open.w().chart().maximum, qint64(0));
}

void TestTurnover::toggleChartAndDetails() {
  // An empty document list is enough, since only the toggle is tested and nothing is computed.
  OpenWindow open({});
  auto* toggle = child<QLabel>(open.w(), QStringLiteral("透明标签控制"));
  auto* chartBox = child<QWidget>(open.w(), QStringLiteral("图片框柱状"));
  QVERIFY(toggle && chartBox);
  // The chart covers the details at first.
  QCOMPARE(chartBox->pos(), QPoint(3, 77));
  QVERIFY(chartBox->isVisible());
  QCOMPARE(toggle->text(), QStringLiteral("显示详情"));
  // Each click on the label flips the chart's visibility and switches the label between its two
  // captions.
  QTest::mouseClick(toggle, Qt::LeftButton);
  QVERIFY(!chartBox->isVisible());
  QCOMPARE(toggle->text(), QStringLiteral("显示柱状图"));
  QTest::mouseClick(toggle, Qt::LeftButton);
  QVERIFY(chartBox->isVisible());
  QCOMPARE(toggle->text(), QStringLiteral("显示详情"));
}

// A table that cannot be read adds nothing; the other lines are still summed.
void TestTurnover::unreadableTable() {
  TestContext t;
  t.createStore();
  insert(t, {QStringLiteral("销售"), {}, kSettled, QStringLiteral("12"), inPeriod(1)});
  // Dropping 采购 makes the purchase query fail. result.error must report this while the other lines
  // are still computed.
  QVERIFY(t.db().execute(QStringLiteral("drop table 采购")));
  const TurnoverResult result = computeTurnover(t.db(), stamp(periodStart()), stamp(periodEnd()));
  QVERIFY(!result.error.isEmpty());
  // lines[0] is left at 0, and lines[1] holds the single sale of 12, which alone makes up the
  // grand total.
  QCOMPARE(result.lines[0].total.text(), QStringLiteral("0"));
  QCOMPARE(result.lines[1].total.text(), QStringLiteral("12"));
  QCOMPARE(TurnoverText::grandTotalText(TurnoverText::grandTotal(result)), QStringLiteral("￥：12元"));
}

QTEST_MAIN(TestTurnover)
#include "tst_turnover.moc"
