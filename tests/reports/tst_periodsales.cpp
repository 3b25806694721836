/*
 * Tests the period sales window, which sums the quantities of movements inside a date period for
 * each item name. OpenWindow creates the store, inserts the given movements, opens the window and
 * sets both date pickers to the fixture period; compute then presses 计算 and waits for the computed
 * signal. The fixture rows are chosen so that the expected grid shows how the bounds,
 * descriptions, units, non-numeric quantities and names that differ only by a space are handled.
 * StoreLock keeps a computation running, so that closing the window and pressing again can be
 * tried during it.
 */
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ReportsTestHelpers.h"
#include "reports/PeriodSales.h"
#include "reports/PeriodSalesWindow.h"
#include "ui/GridControl.h"

using namespace reports_test;

namespace {

struct Movement {
  QString name;
  QString abbreviation;
  QString size;
  QString model;
  QString unit;
  QVariant quantity;  // an integer, or a text that is no number
  qint64 date;
};

void insert(TestContext& t, const Movement& m) {
  // Every row gets the same unit price of '1'; these tests check only quantities.
  QVERIFY2(t.db().execute(QStringLiteral("insert into 出入库记录(物品名称,简称,规格,型号,单位,单价,数量,日期) "
                                         "values(?1,?2,?3,?4,?5,'1',?6,?7)"),
                          {m.name, m.abbreviation, m.size, m.model, m.unit, m.quantity, m.date}),
           qPrintable(t.db().lastError()));
}

// Three names in the order of their first movement; 苹果 comes with other descriptions and a
// later unit; one quantity is no number; rows on the bounds and outside are left out.
QList<Movement> fixtureMovements() {
  const QString apple = QStringLiteral("苹果");
  const QString pear = QStringLiteral("梨");
  const QString banana = QStringLiteral("香蕉");
  // Within the period 苹果 moves 3 and then -1 under other descriptions and 箱, summing to 2. 梨 keeps
  // only its 5, because both rows on the bounds are left out. 香蕉's text quantity counts as 0, and
  // "苹果 " with its trailing space is a separate name.
  return {
      {pear, QStringLiteral("L"), QStringLiteral("大"), QStringLiteral("B1"), QStringLiteral("斤"), 9,
       stamp(periodStart())},  // on the lower bound
      {apple, QStringLiteral("PG"), QStringLiteral("红"), QStringLiteral("A1"), QStringLiteral("个"), 3, inPeriod(1)},
      {pear, QStringLiteral("L"), QStringLiteral("大"), QStringLiteral("B1"), QStringLiteral("斤"), 5, inPeriod(1)},
      {apple, QStringLiteral("PG2"), QStringLiteral("绿"), QStringLiteral("A2"), QStringLiteral("箱"), -1, inPeriod(2)},
      {banana, QString(), QString(), QString(), QStringLiteral("根"), QStringLiteral("abc"), inPeriod(3)},
      {QStringLiteral("苹果 "), QStringLiteral("PG"), QString(), QString(), QStringLiteral("个"), 4, inPeriod(3)},
      {pear, QStringLiteral("L"), QStringLiteral("大"), QStringLiteral("B1"), QStringLiteral("斤"), 100,
       stamp(periodEnd())},  // on the upper bound
      {apple, QStringLiteral("PG"), QStringLiteral("红"), QStringLiteral("A1"), QStringLiteral("个"), 50,
       stamp(periodEnd()) + 60},  // after the period
  };
}

// Each name keeps the descriptions of its first movement in the period and shows its sum with its
// later unit, as 苹果's 2箱 does.
const QList<QStringList> kExpectedRows{
    {QStringLiteral("1"), QStringLiteral("苹果"), QStringLiteral("PG"), QStringLiteral("红"), QStringLiteral("A1"),
     QStringLiteral("个"), QStringLiteral("2箱")},
    {QStringLiteral("2"), QStringLiteral("梨"), QStringLiteral("L"), QStringLiteral("大"), QStringLiteral("B1"),
     QStringLiteral("斤"), QStringLiteral("5斤")},
    {QStringLiteral("3"), QStringLiteral("香蕉"), QString(), QString(), QString(), QStringLiteral("根"),
     QStringLiteral("0根")},
    {QStringLiteral("4"), QStringLiteral("苹果 "), QStringLiteral("PG"), QString(), QString(), QStringLiteral("个"),
     QStringLiteral("4个")},
};

QList<QStringList> gridRows(GridControl* grid) {
  QList<QStringList> rows;
  // Row 0 is the header and is skipped.
  for (int r = 1; r < grid->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c) cells << grid->text(r, c);
    rows << cells;
  }
  return rows;
}

struct OpenWindow {
  TestContext t;
  std::unique_ptr<PeriodSalesWindow> window;

  explicit OpenWindow(const QList<Movement>& movements) {
    t.createStore();
    for (const Movement& m : movements) insert(t, m);
    window = std::make_unique<PeriodSalesWindow>(t.ctx());
    window->show();
    // Only the dates are set; the pickers keep the clock's time of day, so the bounds fall exactly
    // on the stamps of the bound rows.
    choosePeriod(w(), periodStart().date(), periodEnd().date());
  }
  PeriodSalesWindow& w() { return *window; }
  GridControl* grid() { return child<GridControl>(w(), QStringLiteral("高级表格")); }
  void pressCompute() { QTest::mouseClick(child<QPushButton>(w(), QStringLiteral("超级按钮计算")), Qt::LeftButton); }
  bool compute() {
    QSignalSpy done(&w(), &PeriodSalesWindow::computed);
    pressCompute();
    // The count is checked first in case computed is emitted during the click itself, before wait
    // could start listening.
    return done.count() > 0 || done.wait(10000);
  }
};

}  // namespace

class TestPeriodSales : public QObject {
  Q_OBJECT

 private slots:
  void gridWhenOpened();
  void toStandsBetweenTheDateBoxes();
  void groupsByNameInOrderOfFirstMovement();
  void sameGridTwice();
  void closeWhileComputing();
  void unreadableTable();
};

void TestPeriodSales::gridWhenOpened() {
  OpenWindow open({});
  QCOMPARE(open.w().windowTitle(), QStringLiteral("产品区间销售状态报表，数据量大时请耐心等待"));
  GridControl* grid = open.grid();
  QCOMPARE(grid->rowCount(), 1);
  QCOMPARE(grid->columnCount(), 7);
  const QStringList headers{QStringLiteral("序号"),        QStringLiteral("物品名称"), QStringLiteral("简称"),
                            QStringLiteral("规格"),        QStringLiteral("型号"),     QStringLiteral("单位"),
                            QStringLiteral("区间销售数量")};
  for (int c = 0; c < 7; ++c) {
    QCOMPARE(grid->text(0, c), headers[c]);
    QCOMPARE(grid->columnWidth(c), c == 0 ? 70 : 170);
  }
}

void TestPeriodSales::toStandsBetweenTheDateBoxes() {
  OpenWindow open({});
  checkToBetweenDateBoxes(open.w());
}

void TestPeriodSales::groupsByNameInOrderOfFirstMovement() {
  OpenWindow open(fixtureMovements());
  QVERIFY(open.compute());
  QCOMPARE(gridRows(open.grid()), kExpectedRows);
  // The sum cell is drawn on orange.
  QCOMPARE(open.grid()->model().backgroundAt(1, 6), QColor(255, 128, 0));
  QCOMPARE(open.grid()->model().backgroundAt(4, 6), QColor(255, 128, 0));
  QCOMPARE(open.grid()->model().backgroundAt(4, 5), QColor());
  // There is one message, and its second line counts the quantities that are not numbers.
  QCOMPARE(open.t.ui().messageTexts(),
           QStringList{QStringLiteral("计算完毕\r\n其中1条出入库记录的数量不是数字，按0计算")});
  QCOMPARE(open.w().windowTitle(), QStringLiteral("产品区间销售状态报表，数据量大时请耐心等待"));
  QVERIFY(!open.w().isBusy());
}

void TestPeriodSales::sameGridTwice() {
  // mid(1, 3) takes 苹果 3, 梨 5 and 苹果 -1, which gives two names.
  OpenWindow open(fixtureMovements().mid(1, 3));
  QVERIFY(open.compute());
  const QList<QStringList> first = gridRows(open.grid());
  QCOMPARE(first.size(), 2);
  QVERIFY(open.compute());
  // A second computation replaces the grid instead of adding rows to it.
  QCOMPARE(gridRows(open.grid()), first);
  QCOMPARE(open.t.ui().messageTexts(), (QStringList{QStringLiteral("计算完毕"), QStringLiteral("计算完毕")}));
}

// While the movements are read the window keeps itself open, and 计算 does nothing more.
void TestPeriodSales::closeWhileComputing() {
  OpenWindow open(fixtureMovements());
  StoreLock lock(open.t.db().path());
  QVERIFY(lock.locked());
  QSignalSpy done(&open.w(), &PeriodSalesWindow::computed);
  open.pressCompute();
  QVERIFY(open.w().isBusy());
  QCOMPARE(open.w().windowTitle(), QStringLiteral("正在计算中，如果数量过大，耗时较久，请耐心等待"));
  // A second press while busy starts nothing, so done ends with a count of one.
  open.pressCompute();
  QVERIFY(!open.w().close());
  QVERIFY(open.w().isVisible());
  QCOMPARE(open.t.ui().messageTexts(), QStringList{QStringLiteral("当前正在计算，请等待工作完毕再关闭")});
  lock.release();
  QVERIFY(done.wait(10000));
  QCOMPARE(done.count(), 1);
  QCOMPARE(gridRows(open.grid()), kExpectedRows);
  QVERIFY(open.w().close());
}

void TestPeriodSales::unreadableTable() {
  OpenWindow open({});
  // With the movements table gone, the computation still finishes, leaving only the header row and
  // the plain message.
  QVERIFY(open.t.db().execute(QStringLiteral("drop table 出入库记录")));
  QVERIFY(open.compute());
  QCOMPARE(open.grid()->rowCount(), 1);
  QCOMPARE(open.t.ui().messageTexts(), QStringList{QStringLiteral("计算完毕")});
}

QTEST_MAIN(TestPeriodSales)
#include "tst_periodsales.moc"
