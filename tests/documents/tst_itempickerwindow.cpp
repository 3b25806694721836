/*
 * Tests the item-picker window against a store that TestContext creates. Each slot adds three
 * stock items and opens a picker for a price mode and a target. It then waits for the picker's
 * query to finish and works the search controls or double-clicks grid rows. Finally it checks the
 * listed rows, the columns shown and the picked signal. Every slot builds its own context and
 * picker, so no state passes between slots.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "GridTexts.h"
#include "GuiTest.h"
#include "TestContext.h"
#include "documents/ItemPickerWindow.h"
#include "ui/GridControl.h"

namespace {

// Finds a descendant control by object name. A missing control stops the whole run through qFatal
// instead of returning null, so callers can use the pointer directly.
template <typename T>
T* child(QWidget& parent, const QString& name) {
  auto* widget = parent.findChild<T*>(name);
  if (!widget) qFatal("no control %s", qPrintable(name));
  return widget;
}

// 物品名称, 规格, 数量, 成本价, 销售价, 备注 of a few items.
void addItems(TestContext& t) {
  // Each list binds to ?1..?6 in order: name, spec, quantity, cost price, sale price and remark.
  // 简称 is always empty, 型号 is always 'X1' and 单位 is always '瓶'. The grid lists the items in this
  // order, so grid row 1 is 可乐 and grid row 3 is 绿茶.
  const QList<QVariantList> rows{
      {"可乐", "500ml", 10, "2.5", "3.5", "夏季"},
      {"红茶", "100g", 0, "1", "1.25", ""},
      {"绿茶", "1L", 3, "4", "6", "新到"},
  };
  for (const QVariantList& r : rows) {
    // QVERIFY2 inside a helper records the failure with the database's last error, but it returns
    // only from this helper, not from the calling test.
    QVERIFY2(t.db().execute(QStringLiteral("insert into 库存(物品名称,简称,规格,型号,单位,数量,成本价,销售价,备注) "
                                           "values(?1,'',?2,'X1','瓶',?3,?4,?5,?6)"),
                            r),
             qPrintable(t.db().lastError()));
  }
}

void doubleClick(GridControl& grid, int row) {
  // Row 0 of the grid is the header row, so row 1 is the first item. The click lands on column 1,
  // the name cell, after viewIndex maps the grid row and column to the view.
  const QRect cell = grid.view()->visualRect(grid.model().viewIndex(row, 1));
  QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
}

}  // namespace

class ItemPickerWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Opening lists the whole stock, numbered from 1, names in blue and quantities on orange.
  void openingListsTheWholeStock() {
    TestContext t;
    t.createStore();
    addItems(t);
    ItemPickerWindow picker(t.ctx(), QStringLiteral("销售"), QStringLiteral("通用"));
    // The stock query runs while the window stays live, so the grid is read only once
    // isQueryRunning turns false.
    QTRY_VERIFY(!picker.isQueryRunning());
    GridControl& grid = *picker.grid();
    QCOMPARE(picker.size(), QSize(800, 600));
    // One header row plus the three inserted items.
    QCOMPARE(grid.rowCount(), 4);
    QStringList headers;
    for (int c = 0; c < grid.columnCount(); ++c) headers << grid.text(0, c);
    QCOMPARE(headers, (QStringList{"序号", "物品名称", "物品简称", "物品规格", "物品型号", "单位", "当前数量", "成本价",
                                   "销售价", "备注"}));
    QStringList first;
    for (int c = 0; c < grid.columnCount(); ++c) first << grid.text(1, c);
    // Column 0 numbers the items from 1, and 简称 comes back empty as it was inserted.
    QCOMPARE(first, (QStringList{"1", "可乐", "", "500ml", "X1", "瓶", "10", "2.5", "3.5", "夏季"}));
    QCOMPARE(grid.text(3, 0), QStringLiteral("3"));
    QCOMPARE(grid.model().textColourAt(2, 1), QColor(0, 0, 255));
    QCOMPARE(grid.model().backgroundAt(2, 6), QColor(255, 128, 0));
    // Column 7 is 成本价. It is 80 wide for the default account here, while a staff login hides it
    // with width 0.
    QCOMPARE(grid.columnWidth(7), 80);
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // The field index picks the column to search, and a row is listed when that column contains the
  // text. For example, "10" in field 3 matches only 红茶's spec "100g". Field 0 lists every row
  // whatever the text, and "%" matches literally, so it lists nothing.
  void aFieldSearchListsTheRowsContainingTheText_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("规格 10") << 3 << "10" << QStringList{"红茶"};
    QTest::newRow("物品名称 茶") << 1 << "茶" << QStringList{"红茶", "绿茶"};
    QTest::newRow("备注 empty: every row with a remark") << 5 << "" << QStringList{"可乐", "红茶", "绿茶"};
    QTest::newRow("全部 ignores the text") << 0 << "无" << QStringList{"可乐", "红茶", "绿茶"};
    QTest::newRow("% is a character") << 1 << "%" << QStringList{};
  }
  void aFieldSearchListsTheRowsContainingTheText() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    TestContext t;
    t.createStore();
    addItems(t);
    ItemPickerWindow picker(t.ctx(), QStringLiteral("销售"), QStringLiteral("通用"));
    QTRY_VERIFY(!picker.isQueryRunning());
    // Index 0 of the combo box searches no single field.
    child<QComboBox>(picker, "组合框库存关键")->setCurrentIndex(field);
    typeText(child<QLineEdit>(picker, "编辑框库存关键字"), text);
    QTest::mouseClick(child<QPushButton>(picker, "超级按钮查询"), Qt::LeftButton);
    QTRY_VERIFY(!picker.isQueryRunning());
    // Column 1 of the grid holds the item names.
    QCOMPARE(gridColumn(*picker.grid(), 1), listed);
  }

  // The price of the price mode, whether the cost column is in sight or not, and the grid of the
  // target; the picker closes after a pick.
  void aPickHandsOverTheLineForItsTarget_data() {
    // For 绿茶 (cost 4, sale price 6), the 采购 mode hands over the cost price and 销售 hands over the
    // sale price. An exchange target maps to Back or Given only under its own mode: 客户换货-原 under
    // 采购 still gives Single.
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("priceMode");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("price");
    QTest::newRow("staff buying") << false << "采购"
                                  << "通用" << int(LineGridRole::Single) << "4";
    QTest::newRow("selling") << true << "销售"
                             << "通用" << int(LineGridRole::Single) << "6";
    QTest::newRow("customer exchange back") << true << "销售"
                                            << "客户换货-原" << int(LineGridRole::Back) << "6";
    QTest::newRow("supplier exchange given") << true << "采购"
                                             << "供应商换货-换" << int(LineGridRole::Given) << "4";
    QTest::newRow("other mode's target") << true << "采购"
                                         << "客户换货-原" << int(LineGridRole::Single) << "4";
  }
  void aPickHandsOverTheLineForItsTarget() {
    QFETCH(bool, administrator);
    QFETCH(QString, priceMode);
    QFETCH(QString, target);
    QFETCH(int, role);
    QFETCH(QString, price);
    TestContext t;
    t.createStore();
    if (!administrator) t.loginAsStaff(QStringLiteral("clerk"));
    addItems(t);
    ItemPickerWindow picker(t.ctx(), priceMode, target);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QTRY_VERIFY(!picker.isQueryRunning());
    // Staff do not see the cost price column, which is shown as zero width.
    QCOMPARE(picker.grid()->columnWidth(7), administrator ? 80 : 0);
    QSignalSpy picked(&picker, &ItemPickerWindow::picked);
    // Grid row 3 is the third item, 绿茶.
    doubleClick(*picker.grid(), 3);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked[0][0].value<LineGridRole>(), LineGridRole(role));
    // The payload is name, spec, model, unit, a quantity of always "1", and the price chosen by
    // the mode.
    QCOMPARE(picked[0][1].toStringList(), (QStringList{"绿茶", "1L", "X1", "瓶", "1", price}));
    QVERIFY(!picker.isVisible());
  }

  // With a price mode the picker does not know, a double-click emits nothing and the window stays
  // open.
  void anUnknownPriceModePicksNothing() {
    TestContext t;
    t.createStore();
    addItems(t);
    ItemPickerWindow picker(t.ctx(), QStringLiteral("零售"), QStringLiteral("通用"));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QTRY_VERIFY(!picker.isQueryRunning());
    QSignalSpy picked(&picker, &ItemPickerWindow::picked);
    doubleClick(*picker.grid(), 1);
    QCOMPARE(picked.size(), 0);
    QVERIFY(picker.isVisible());
  }

  // Dropping the table makes the next query fail. The failure is reported once, and the earlier
  // rows stay in the grid.
  void aStockThatCannotBeReadIsToldAndTheListStays() {
    TestContext t;
    t.createStore();
    addItems(t);
    ItemPickerWindow picker(t.ctx(), QStringLiteral("销售"), QStringLiteral("通用"));
    QTRY_VERIFY(!picker.isQueryRunning());
    QVERIFY(t.db().execute(QStringLiteral("drop table 库存")));
    QTest::mouseClick(child<QPushButton>(picker, "超级按钮查询"), Qt::LeftButton);
    // The message is checked right after the click with no wait, so the failure is reported before
    // the click returns.
    QCOMPARE(t.ui().messageTexts(), QStringList{"打开记录集失败"});
    QCOMPARE(gridColumn(*picker.grid(), 1), (QStringList{"可乐", "红茶", "绿茶"}));
  }
};

QTEST_MAIN(ItemPickerWindowTest)
#include "tst_itempickerwindow.moc"
