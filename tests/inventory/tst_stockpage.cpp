/*
 * Tests the stock page widget by driving its real child controls, which are found by object name,
 * against a test store that is built fresh for each test slot. The helpers near the top set the
 * query controls and click 查询, then wait for the fill to end. Other helpers type into grid cells
 * in place, open popups and modal windows, and read the 库存 table straight from the database so
 * results can be checked apart from the grid. Each scripted answer (yes, no, file, colour) must be
 * queued on t.ui() before the click that asks for it, because the page takes that answer during
 * the click. Messages and questions the page shows are recorded on t.ui() and compared afterwards.
 */
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "GridTexts.h"
#include "GuiTest.h"
#include "StockFixture.h"
#include "TestContext.h"
#include "core/Csv.h"
#include "core/GbkText.h"
#include "core/ItemAbbreviation.h"
#include "inventory/ItemEditWindow.h"
#include "inventory/StockPage.h"
#include "ui/ColourPicker.h"
#include "ui/FileDialogStart.h"
#include "ui/GridControl.h"
#include "ui/WindowsColour.h"

namespace {

// Looks a control up by object name and aborts the whole run with qFatal when none exists, so a
// renamed control fails at once instead of crashing on a null pointer later.
template <typename T>
T* child(QWidget& parent, const QString& name) {
  auto* widget = parent.findChild<T*>(name);
  if (!widget) qFatal("no control %s", qPrintable(name));
  return widget;
}

// Clicks whatever control can be found as a QPushButton under that name; the colour-picker tests
// use it on the picker too.
void click(QWidget& page, const QString& button) {
  QTest::mouseClick(child<QPushButton>(page, button), Qt::LeftButton);
}

// Runs 查询 with the given conditions and waits until the grid is filled.
void query(StockPage& page, int field, int comparison, const QString& keyword = {}, const QString& quantity = {}) {
  // Field indexes follow the combo's items: 0 全部, 1 物品名称, 2 简称, 3 规格, 4 型号, 5 备注; comparison
  // indexes are 0 不选, 1 大于, 2 小于.
  child<QComboBox>(page, QStringLiteral("组合框库存关键"))->setCurrentIndex(field);
  child<QComboBox>(page, QStringLiteral("组合框等号"))->setCurrentIndex(comparison);
  auto* keywordBox = child<QLineEdit>(page, QStringLiteral("编辑框库存关键字"));
  // The page keeps the box texts between queries, so each box is emptied before typing; otherwise
  // an earlier keyword or quantity would be joined to the new one.
  keywordBox->clear();
  typeText(keywordBox, keyword);
  auto* quantityBox = child<QLineEdit>(page, QStringLiteral("编辑框库存数量"));
  quantityBox->clear();
  typeText(quantityBox, quantity);
  click(page, QStringLiteral("超级按钮查询"));
  // The fill can still be running after the click returns (secondQueryDuringAFillDoesNothing sees
  // isQueryRunning true), so this polls until it ends.
  QTRY_VERIFY(!page.isQueryRunning());
}

// Builds the one-element list that a notice without title or icon is recorded as, which is the
// shape of most refusals compared below.
QList<Message> plain(const QString& text) {
  return {Message{text, {}, MessageIcon::None}};
}

// Selects a data cell of the grid as the user's click would.
void selectRow(GridControl& grid, int row) {
  // Row 0 is the header row, so data rows start at 1; column 1 puts the cursor on the name cell of
  // that row.
  grid.setCursorCell(row, 1);
}

// Releases the right button over the first data cell of the grid.
void rightRelease(GridControl& grid) {
  QTableView* view = grid.view();
  // viewIndex turns grid coordinates into the view's index; (1, 1) is the name cell of the first
  // data row.
  const QRect cell = view->visualRect(grid.model().viewIndex(1, 1));
  // Only a release is sent, with no press before it, because the page's popup reacts to the right
  // button's release.
  QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, cell.center());
}

// Runs `inside` on the modal window that the action opens, then closes that window.
template <typename Action, typename Inside>
void withModal(Action&& action, Inside&& inside) {
  // The zero-delay timer is armed before the action, because the action blocks inside the modal
  // window's own event loop and the timer only fires once that loop runs.
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // When no modal window is up as the timer fires, seen stays false and the check after the
    // action fails.
    if (modal) {
      seen = true;
      inside(modal);
      // Closing the window ends its event loop, which lets action() return.
      modal->close();
    }
  });
  action();
  QVERIFY(seen);
}

// Types a text into a cell of the stock grid in place and presses Enter; waits until the page
// has stored the edit or refused it.
void editCell(StockPage& page, int row, int column, const QString& text) {
  QTableView* view = page.grid()->view();
  const QRect cell = view->visualRect(page.grid()->model().viewIndex(row, column));
  // The first click makes the cell current; the double click then opens the in-place editor on it.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  // QPointer because committing the edit can delete the editor; it is the only QLineEdit expected
  // under the viewport.
  QPointer<QLineEdit> editor = view->viewport()->findChild<QLineEdit*>();
  QVERIFY(editor);
  // The spy is made before Enter is pressed so that it catches the cellStored signal, which is
  // sent whether the edit is stored or refused.
  QSignalSpy stored(&page, &StockPage::cellStored);
  editor->selectAll();
  // Selecting all and deleting clears the old cell text, so the typed text replaces it instead of
  // being added to it.
  QTest::keyClick(editor, Qt::Key_Delete);
  typeText(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  // Exactly one signal is awaited; a second emission for the same edit would fail here too.
  QTRY_COMPARE(stored.size(), 1);
}

// Every column of every 库存 row, joined by "|", in stored order; 数量 with its storage type.
QStringList storedRows(TestContext& t) {
  QStringList rows;
  RecordSet rs;
  // typeof(数量) is added as the last column so tests can see whether the quantity came back as
  // integer, e.g. "可乐|KL|500ml|瓶装|瓶|10|2.5|3.5|夏季|integer"; a failed prepare returns {"?"} so
  // comparisons fail instead of calling first() on an empty list.
  if (!rs.prepare(QStringLiteral("select *, typeof(数量) from 库存 order by rowid"), t.db())) return {"?"};
  while (rs.step()) {
    QStringList cells;
    // Reads columns 1 through columnCount of each row, in the order 库存 declares them, followed by
    // the type column.
    for (int c = 1; c <= rs.columnCount(); ++c) cells << rs.text(c);
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

}  // namespace

// Each private slot is one test function; a slot ending in _data supplies the rows that its
// partner with the same stem fetches with QFETCH.
class StockPageTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks every control's fixed geometry and text on a new page that has not queried yet, so the
  // grid holds only its header row and is not editable before applyLogin.
  void controlsStandAtTheirPlaces() {
    TestContext t;
    t.createStore();
    StockPage page(t.ctx());
    const struct {
      const char* name;
      QRect place;
      const char* text;
    } buttons[] = {
        {"超级按钮插入", {8, 8, 80, 30}, "插入"},           {"超级按钮导入库存", {96, 8, 80, 30}, "导入库存"},
        {"超级按钮导出模版", {183, 8, 80, 30}, "导出模版"}, {"超级按钮导出库存", {270, 8, 80, 30}, "导出库存"},
        {"超级按钮清空库存", {357, 8, 80, 30}, "清空库存"}, {"超级按钮查询", {676, 40, 80, 30}, "查询"}};
    for (const auto& b : buttons) {
      // The names and texts in the tables are UTF-8 char literals, hence fromUtf8.
      auto* button = child<QPushButton>(page, QString::fromUtf8(b.name));
      QCOMPARE(button->geometry(), b.place);
      QCOMPARE(button->text(), QString::fromUtf8(b.text));
    }
    const struct {
      const char* name;
      QRect place;
      const char* text;
    } labels[] = {{"透明标签1", {461, 11, 79, 24}, "设置表格颜色："},
                  {"透明标签2", {8, 47, 80, 24}, "查询条件："},
                  {"透明标签3", {411, 45, 32, 24}, "数量"}};
    for (const auto& l : labels) {
      auto* label = child<QLabel>(page, QString::fromUtf8(l.name));
      QCOMPARE(label->geometry(), l.place);
      QCOMPARE(label->text(), QString::fromUtf8(l.text));
    }
    QCOMPARE(child<ColourPicker>(page, QStringLiteral("颜色选择器库存"))->geometry(), QRect(551, 11, 80, 24));
    auto* field = child<QComboBox>(page, QStringLiteral("组合框库存关键"));
    QCOMPARE(field->geometry(), QRect(72, 46, 105, 20));
    QStringList items;
    for (int i = 0; i < field->count(); ++i) items << field->itemText(i);
    QCOMPARE(items, QStringList({"全部", "物品名称", "简称", "规格", "型号", "备注"}));
    QCOMPARE(field->currentIndex(), 0);
    auto* comparison = child<QComboBox>(page, QStringLiteral("组合框等号"));
    QCOMPARE(comparison->geometry(), QRect(442, 44, 105, 20));
    items.clear();
    for (int i = 0; i < comparison->count(); ++i) items << comparison->itemText(i);
    QCOMPARE(items, QStringList({"不选", "大于", "小于"}));
    QCOMPARE(comparison->currentIndex(), 0);
    auto* keyword = child<QLineEdit>(page, QStringLiteral("编辑框库存关键字"));
    QCOMPARE(keyword->geometry(), QRect(179, 44, 227, 27));
    QVERIFY(keyword->text().isEmpty());
    auto* quantity = child<QLineEdit>(page, QStringLiteral("编辑框库存数量"));
    QCOMPARE(quantity->geometry(), QRect(552, 41, 112, 27));
    QVERIFY(quantity->text().isEmpty());
    QCOMPARE(child<QLabel>(page, QStringLiteral("图片框标题"))->size(), QSize(500, 112));

    auto* grid = child<GridControl>(page, QStringLiteral("高级表格库存"));
    QCOMPARE(grid->geometry(), QRect(0, 80, 786, 535));
    // A row count of 1 means the header row alone: nothing is listed until 查询.
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->columnCount(), 10);
    QStringList headers;
    QList<int> widths;
    for (int c = 0; c < 10; ++c) {
      headers << grid->text(0, c);
      widths << grid->columnWidth(c);
      // Header cells of all ten columns are drawn in white.
      QCOMPARE(grid->textColour(0, c), QColor(255, 255, 255));
    }
    QCOMPARE(headers, QStringList({"序号", "物品名称", "物品简称", "物品规格", "物品型号", "单位", "当前数量", "成本价",
                                   "销售价", "备注"}));
    QCOMPARE(widths, QList<int>({70, 150, 150, 150, 150, 80, 100, 100, 80, 150}));
    // Editing stays off until applyLogin decides it from the current login.
    QVERIFY(!grid->isEditable());
  }

  void looksComeFromTheSettings_data() {
    // "-" keeps the key out of the settings entirely, which differs from the empty-string row.
    QTest::addColumn<QString>("colour");  // [颜色] 库存; "-" leaves it out
    QTest::addColumn<QString>("lines");   // [线条] 库存; "-" leaves it out
    QTest::addColumn<quint32>("expectedColour");
    QTest::addColumn<int>("expectedLines");
    // With no settings the header takes the page's default colour value and line style 1.
    QTest::newRow("no settings") << "-"
                                 << "-" << 4079166u << 1;
    QTest::newRow("stored colour and no lines") << "255"
                                                << "0" << 255u << 0;
    // A stored colour of 0 is read as unset and gives the default, while the line style in the
    // same settings is still taken.
    QTest::newRow("black reads as unset, full grid") << "0"
                                                     << "3" << 4079166u << 3;
    // Empty strings behave like missing keys for both colour and lines.
    QTest::newRow("empty values") << ""
                                  << "" << 4079166u << 1;
    QTest::newRow("vertical lines") << "16711680"
                                    << "2" << 16711680u << 2;
  }
  void looksComeFromTheSettings() {
    QFETCH(QString, colour);
    QFETCH(QString, lines);
    QFETCH(quint32, expectedColour);
    QFETCH(int, expectedLines);
    TestContext t;
    t.createStore();
    if (colour != QLatin1String("-")) t.ctx().settings().write(QStringLiteral("颜色"), QStringLiteral("库存"), colour);
    if (lines != QLatin1String("-")) t.ctx().settings().write(QStringLiteral("线条"), QStringLiteral("库存"), lines);
    StockPage page(t.ctx());
    auto* grid = page.grid();
    // The settings and the picker hold the integer form of the colour; the grid holds the QColor
    // that colourFromWindows makes of it.
    QCOMPARE(grid->headerColour(), colourFromWindows(expectedColour));
    QCOMPARE(child<ColourPicker>(page, QStringLiteral("颜色选择器库存"))->colour(), expectedColour);
    // The stored line number is compared as the int value of the grid's line style; 0 is
    // GridLines::None and 3 is GridLines::Full, as the next test shows.
    QCOMPARE(int(grid->lineStyle()), expectedLines);
  }

  void lineStyleChosenElsewhereAppliesAtOnce() {
    TestContext t;
    t.createStore();
    StockPage page(t.ctx());
    // Only line-style events tagged for the stock grid apply to this page.
    emit t.ctx().events().lineStyleChanged(AppEvents::kStockLines, 0);
    QCOMPARE(page.grid()->lineStyle(), GridLines::None);
    // An event for the log grid's lines is ignored by this page, so the style stays None.
    emit t.ctx().events().lineStyleChanged(AppEvents::kLogLines, 3);
    QCOMPARE(page.grid()->lineStyle(), GridLines::None);
    emit t.ctx().events().lineStyleChanged(AppEvents::kStockLines, 3);
    QCOMPARE(page.grid()->lineStyle(), GridLines::Full);
  }

  void pickedHeaderColourIsStored_data() {
    QTest::addColumn<quint32>("picked");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<quint32>("nextStart");
    // A pick is stored as a decimal string: 0x00FF00 becomes "65280".
    QTest::newRow("green") << 0x00FF00u << "65280" << 0x00FF00u;
    // Black is stored as "0" as picked, yet a later page reads it as unset and starts from the
    // default.
    QTest::newRow("black comes back as the default") << 0u << "0" << 4079166u;
  }
  void pickedHeaderColourIsStored() {
    QFETCH(quint32, picked);
    QFETCH(QString, stored);
    QFETCH(quint32, nextStart);
    TestContext t;
    t.createStore();
    {
      StockPage page(t.ctx());
      // The colour answer is queued before the click because the picker asks for it while handling
      // the click.
      t.ui().answerColour(picked);
      click(page, QStringLiteral("颜色选择器库存"));
      QCOMPARE(page.grid()->headerColour(), colourFromWindows(picked));
      QCOMPARE(t.ctx().settings().read(QStringLiteral("颜色"), QStringLiteral("库存")), stored);

      // A cancelled pick leaves both the grid's header colour and the stored setting as they were.
      t.ui().answerColourCancel();
      click(page, QStringLiteral("颜色选择器库存"));
      QCOMPARE(page.grid()->headerColour(), colourFromWindows(picked));
      QCOMPARE(t.ctx().settings().read(QStringLiteral("颜色"), QStringLiteral("库存")), stored);
    }
    // A second page, built after the first is gone, reads the stored setting afresh.
    StockPage again(t.ctx());
    QCOMPARE(again.grid()->headerColour(), colourFromWindows(nextStart));
    QVERIFY(t.ui().messages().isEmpty());
  }

  void queryListsTheChosenRows_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("comparison");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QStringList>("names");
    // sampleStock lists these five items in this order with quantities 10, 5, 0, 7 and -2, as
    // cellsShowPricesWithTheirUnit shows.
    const QStringList all{"可乐", "红茶", "黄茶", "Abc饼干", "矿泉水"};
    // With 全部 the keyword plays no part: only the quantity condition filters.
    QTest::newRow("全部 不选 ignores the keyword") << 0 << 0 << "茶"
                                                   << "" << all;
    // 大于 5 keeps quantities 10 and 7, which are 可乐 and Abc饼干.
    QTest::newRow("全部 大于 5 ignores the keyword") << 0 << 1 << "茶"
                                                     << "5" << QStringList{"可乐", "Abc饼干"};
    // 小于 0.5 keeps 0 and -2, which are 黄茶 and 矿泉水.
    QTest::newRow("全部 小于 0.5") << 0 << 2 << ""
                                   << "0.5" << QStringList{"黄茶", "矿泉水"};
    // 大于 -2 keeps every row but the one at -2.
    QTest::newRow("signed quantity") << 0 << 1 << ""
                                     << "-2" << QStringList{"可乐", "红茶", "黄茶", "Abc饼干"};
    // 小于 +7.5 keeps 5, 0, 7 and -2, dropping only 可乐 at 10.
    QTest::newRow("quantity with a plus and a fraction") << 0 << 2 << ""
                                                         << "+7.5" << QStringList{"红茶", "黄茶", "Abc饼干", "矿泉水"};
    QTest::newRow("名称 substring") << 1 << 0 << "茶"
                                    << "" << QStringList{"红茶", "黄茶"};
    // ASCII letters match in any case, so "aBC" finds Abc饼干.
    QTest::newRow("名称 ASCII letters in any case") << 1 << 0 << "aBC"
                                                    << "" << QStringList{"Abc饼干"};
    // Abc饼干 has no abbreviation (an empty cell in the grid), so an empty 简称 keyword skips it
    // rather than matching it.
    QTest::newRow("简称 empty keyword skips NULL") << 2 << 0 << ""
                                                   << "" << QStringList{"可乐", "红茶", "黄茶", "矿泉水"};
    QTest::newRow("简称 with quantity") << 2 << 1 << "HC"
                                        << "1" << QStringList{"红茶"};
    QTest::newRow("规格") << 3 << 0 << "ml"
                          << "" << QStringList{"可乐", "红茶", "矿泉水"};
    QTest::newRow("型号") << 4 << 0 << "装"
                          << "" << all;
    // % and _ in the keyword are matched as text: "%" finds only 100%全麦, and "夏_" finds 夏_季 but
    // not 夏季.
    QTest::newRow("备注 % is only a percent sign") << 5 << 0 << "%"
                                                   << "" << QStringList{"Abc饼干"};
    QTest::newRow("备注 _ is only an underscore") << 5 << 0 << "夏_"
                                                  << "" << QStringList{"矿泉水"};
    // A backslash finds nothing because no note holds one.
    QTest::newRow("备注 the escape character is only text") << 5 << 0 << "\\"
                                                            << "" << QStringList{};
    // A quote inside the keyword is matched as text, so this finds no item.
    QTest::newRow("a quote is only text") << 1 << 0 << "' or '1'='1"
                                          << "" << QStringList{};
  }
  void queryListsTheChosenRows() {
    QFETCH(int, field);
    QFETCH(int, comparison);
    QFETCH(QString, keyword);
    QFETCH(QString, quantity);
    QFETCH(QStringList, names);
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    query(page, field, comparison, keyword, quantity);
    // gridColumn gives the data rows' texts of one column, without the header.
    QCOMPARE(gridColumn(*page.grid(), 1), names);
    // A successful query shows no message.
    QVERIFY(t.ui().messages().isEmpty());
  }

  // A quantity is refused unless it is an optionally signed number with nothing before or after
  // it; the check applies only when a comparison other than 不选 is chosen.
  void badQuantityIsRefused_data() {
    QTest::addColumn<int>("comparison");
    QTest::addColumn<QString>("quantity");
    QTest::newRow("大于 empty") << 1 << "";
    QTest::newRow("小于 a word") << 2 << "abc";
    QTest::newRow("number then text") << 1 << "5a";
    QTest::newRow("blank before") << 1 << " 5";
    QTest::newRow("sign only") << 2 << "-";
    QTest::newRow("statement text") << 1 << "0 or 1=1";
  }
  void badQuantityIsRefused() {
    QFETCH(int, comparison);
    QFETCH(QString, quantity);
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    // A narrow query is run first so the test can tell that the refused query left its result on
    // screen.
    query(page, 1, 0, QStringLiteral("茶"));
    query(page, 0, comparison, {}, quantity);
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("打开记录集失败")));
    // The grid keeps what it showed, and the next query runs.
    QCOMPARE(gridColumn(*page.grid(), 1), QStringList({"红茶", "黄茶"}));
    query(page, 0, 0);
    // 6 rows means the header plus all five items.
    QCOMPARE(page.grid()->rowCount(), 6);
  }

  void cellsShowPricesWithTheirUnit() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    query(page, 0, 0);
    const GridControl& grid = *page.grid();
    QCOMPARE(grid.rowCount(), 6);
    // Column 0 numbers the listed rows from 1.
    QCOMPARE(gridColumn(grid, 0), QStringList({"1", "2", "3", "4", "5"}));
    // Prices get the 元 unit appended; an empty price stays empty, not a lone 元.
    QCOMPARE(gridColumn(grid, 7), QStringList({"2.5元", "1.8元", "", "3元", "20元"}));
    QCOMPARE(gridColumn(grid, 8), QStringList({"3.5元", "", "40元", "5元", "30元"}));
    QCOMPARE(gridColumn(grid, 9), QStringList({"夏季", "", "新到", "100%全麦", "夏_季"}));
    QCOMPARE(gridColumn(grid, 6), QStringList({"10", "5", "0", "7", "-2"}));
    QCOMPARE(gridColumn(grid, 2), QStringList({"KL", "HC", "HC", "", "KQS"}));
    const GridModel& model = grid.model();
    for (int r = 1; r <= 5; ++r) {
      // In every data row the name is blue and the two price columns have their own background
      // colours.
      QCOMPARE(model.textColourAt(r, 1), QColor(0, 0, 255));
      QCOMPARE(model.backgroundAt(r, 7), QColor(192, 96, 0));
      QCOMPARE(model.backgroundAt(r, 8), QColor(255, 168, 255));
    }
    // Filling the grid leaves the header cells white.
    for (int c = 0; c < 10; ++c) QCOMPARE(grid.textColour(0, c), QColor(255, 255, 255));
  }

  void longTextsAreListedWhole() {
    TestContext t;
    t.createStore();
    // 40 copies of a six-character phrase plus "end" make a 243-character note, and the price has
    // 130 digits; both must come back whole.
    const QString note = QStringLiteral("很长的备注，").repeated(40) + QStringLiteral("end");
    const QString price = QStringLiteral("1").repeated(130);
    addStockRows(t, {{"长", "C", "", "", "", 1, price, "", note}});
    StockPage page(t.ctx());
    query(page, 0, 0);
    QCOMPARE(page.grid()->text(1, 9), note);
    QCOMPARE(page.grid()->text(1, 7), price + QStringLiteral("元"));
    // The row has no sale price, so that cell stays empty.
    QCOMPARE(page.grid()->text(1, 8), QString());
  }

  void staffSeeTheCostColumnHidden() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    t.loginAsStaff(QStringLiteral("小王"));
    StockPage page(t.ctx());
    // For staff the cost column is hidden by a zero width, both before the first query and after
    // it.
    QCOMPARE(page.grid()->columnWidth(7), 0);
    query(page, 0, 0);
    QCOMPARE(page.grid()->columnWidth(7), 0);
    // The hidden column is still filled, so the cost data is only out of sight.
    QCOMPARE(gridColumn(*page.grid(), 7), QStringList({"2.5元", "1.8元", "", "3元", "20元"}));
    QCOMPARE(page.grid()->columnWidth(8), 80);
  }

  // Administrators may edit and see cost at width 100; staff may edit only with 修改库存 and never see
  // cost.
  void loginDecidesEditingAndCostWidth_data() {
    QTest::addColumn<bool>("staff");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<int>("costWidth");
    QTest::newRow("administrator") << false << QStringList{} << true << 100;
    QTest::newRow("staff with 修改库存") << true << QStringList{"修改库存"} << true << 0;
    QTest::newRow("staff without it") << true << QStringList{"插入库存"} << false << 0;
  }
  void loginDecidesEditingAndCostWidth() {
    QFETCH(bool, staff);
    QFETCH(QStringList, granted);
    QFETCH(bool, editable);
    QFETCH(int, costWidth);
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    query(page, 0, 0);
    // The login changes after the query, so applyLogin is what resets the page for it.
    if (staff) t.loginAsStaff(QStringLiteral("小王"), granted);
    page.applyLogin();
    QCOMPARE(page.grid()->isEditable(), editable);
    QCOMPARE(page.grid()->columnWidth(7), costWidth);
    // applyLogin also empties the grid down to its header, which is why the edit tests call it
    // before querying.
    QCOMPARE(page.grid()->rowCount(), 1);
    QCOMPARE(page.grid()->text(0, 7), QStringLiteral("成本价"));
    QVERIFY(t.ui().messages().isEmpty());
  }

  void inPlaceEditsAreStored_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");     // what the grid shows afterwards
    QTest::addColumn<QString>("stored");   // the row of 库存 afterwards ("" when it is gone)
    QTest::addColumn<QString>("message");  // the refusal ("" when the edit is stored)
    QTest::addColumn<QString>("log");      // the log row ("" when none)
    // The first sample row as stored with nothing changed, which is what each refused edit must
    // leave behind.
    const QString cola = QStringLiteral("可乐|KL|500ml|瓶装|瓶|10|2.5|3.5|夏季|integer");
    QTest::newRow("规格") << 1 << 3 << "1L"
                          << "1L"
                          << "可乐|KL|1L|瓶装|瓶|10|2.5|3.5|夏季|integer"
                          << ""
                          << "事件|admin修改了物品【可乐】的规格：由[500ml]改为[1L]";
    QTest::newRow("备注 emptied") << 1 << 9 << ""
                                  << ""
                                  << "可乐|KL|500ml|瓶装|瓶|10|2.5|3.5||integer"
                                  << ""
                                  << "事件|admin修改了物品【可乐】的备注：由[夏季]改为[]";
    QTest::newRow("数量") << 1 << 6 << "-12"
                          << "-12"
                          << "可乐|KL|500ml|瓶装|瓶|-12|2.5|3.5|夏季|integer"
                          << ""
                          << "事件|admin修改了物品【可乐】的数量：由[10]改为[-12]";
    // The grid adds 元 for display and the store keeps the number as typed, "2.80" included.
    QTest::newRow("成本价 without 元") << 1 << 7 << "2.80"
                                       << "2.80元"
                                       << "可乐|KL|500ml|瓶装|瓶|10|2.80|3.5|夏季|integer"
                                       << ""
                                       << "事件|admin修改了物品【可乐】的成本价：由[2.5]改为[2.80]";
    // A typed 元 is removed before storing, so "4元" is kept as 4.
    QTest::newRow("销售价 with 元") << 1 << 8 << "4元"
                                    << "4元"
                                    << "可乐|KL|500ml|瓶装|瓶|10|2.5|4|夏季|integer"
                                    << ""
                                    << "事件|admin修改了物品【可乐】的销售价：由[3.5]改为[4]";
    // Renaming recomputes the abbreviation from the new name: 百事可乐 gets BSKL.
    QTest::newRow("rename") << 1 << 1 << "百事可乐"
                            << "百事可乐"
                            << "百事可乐|BSKL|500ml|瓶装|瓶|10|2.5|3.5|夏季|integer"
                            << ""
                            << "事件|admin把物品【可乐】改名为【百事可乐】";
    // Renaming to an existing item's name is refused, and the cell goes back to 可乐.
    QTest::newRow("rename onto another item") << 1 << 1 << "红茶"
                                              << "可乐" << cola << "该名称已存在"
                                              << "";
    // Emptying the quantity is refused because the quantity is required.
    QTest::newRow("empty quantity") << 1 << 6 << ""
                                    << "10" << cola << "请填写物品数量（整数，例如 10）"
                                    << "";
    QTest::newRow("price that is a word") << 1 << 8 << "贵"
                                          << "3.5元" << cola << "销售价必须是数字（例如 12.5），「贵」不是数字"
                                          << "";
  }
  void inPlaceEditsAreStored() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    QFETCH(QString, log);
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    // applyLogin comes before the query because it clears the grid; for the default login, the
    // administrator, it makes cells editable.
    page.applyLogin();
    query(page, 0, 0);
    // The page is shown so that visualRect and the mouse events hit real, laid-out cells.
    page.show();
    editCell(page, row, column, typed);
    QCOMPARE(page.grid()->text(row, column), cell);
    // The first stored row is the one edited, since edits happen in row 1.
    QCOMPARE(storedRows(t).first(), stored);
    QCOMPARE(t.ui().messages(),
             message.isEmpty() ? QList<Message>()
                               : QList<Message>({{message, QStringLiteral("修改库存失败"), MessageIcon::Warning}}));
    QCOMPARE(logRows(t), log.isEmpty() ? QStringList() : QStringList{log});
    // After a rename the abbreviation cell follows the shown name; after a refused rename both
    // keep their old values.
    if (column == 1) QCOMPARE(page.grid()->text(row, 2), ItemAbbreviation(cell));
    // No transaction may stay open, whether the edit was stored or refused.
    QVERIFY(!t.db().inTransaction());
    // The export writes what is stored.
    t.ui().answerFile(t.path(QStringLiteral("库存.csv")));
    click(page, QStringLiteral("超级按钮导出库存"));
    QFile file(t.path(QStringLiteral("库存.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(fromGbk(file.readAll()).contains(csvQuoteCell(cell)));
  }

  void numberAndAbbreviationColumnsCannotBeEdited() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    page.applyLogin();
    query(page, 0, 0);
    page.show();
    QTableView* view = page.grid()->view();
    // Double-clicking the number and abbreviation columns must not open a visible editor; an
    // editor may be left over but hidden.
    for (const int column : {0, 2}) {
      const QRect cell = view->visualRect(page.grid()->model().viewIndex(1, column));
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
      QVERIFY(!view->viewport()->findChild<QLineEdit*>() || !view->viewport()->findChild<QLineEdit*>()->isVisible());
    }
    QVERIFY(page.grid()->isColumnReadOnly(2));
    for (const int column : {1, 3, 4, 5, 6, 7, 8, 9}) QVERIFY(!page.grid()->isColumnReadOnly(column));
    // The quantity column takes whole numbers only.
    QCOMPARE(page.grid()->columnKind(6), CellKind::WholeNumber);
  }

  // Each case breaks the store after the grid is filled: the row is deleted, writes to 库存 are
  // locked, or the staff login's 修改库存 right is revoked in the database.
  void failedEditPutsTheOldTextBack_data() {
    QTest::addColumn<QString>("failure");  // "gone", "locked" or "right"
    QTest::addColumn<QString>("message");
    QTest::newRow("item deleted meanwhile") << "gone"
                                            << "库存中已没有物品【可乐】，请刷新";
    QTest::newRow("engine failure") << "locked"
                                    << "数据不符合数据库的约束（库存已锁定）";
    QTest::newRow("right taken away meanwhile") << "right"
                                                << "你没有权限修改库存";
  }
  void failedEditPutsTheOldTextBack() {
    QFETCH(QString, failure);
    QFETCH(QString, message);
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    // The staff login holds 修改库存 when applyLogin runs, so the grid is editable; the right is
    // removed afterwards.
    if (failure == QLatin1String("right")) {
      t.loginAsStaff(QStringLiteral("小王"), {QStringLiteral("修改库存")});
    }
    page.applyLogin();
    query(page, 0, 0);
    page.show();
    if (failure == QLatin1String("gone"))
      QVERIFY(t.db().execute(QStringLiteral("delete from 库存 where 物品名称='可乐'")));
    // lockStock is given "update" so that updates of 库存 fail while the rest of the store works.
    if (failure == QLatin1String("locked")) lockStock(t, QStringLiteral("update"));
    if (failure == QLatin1String("right")) {
      // Setting 权限 to '0' in the staff login's permission table revokes the right after the page
      // has read it, so the refusal shows that the right is checked again when the edit is stored.
      QVERIFY(t.db().execute(QStringLiteral("update \"小王权限表\" set 权限='0' where 权限名称='修改库存'")));
    }
    editCell(page, 1, 3, QStringLiteral("1L"));
    // On any failure the cell shows its old text again.
    QCOMPARE(page.grid()->text(1, 3), QStringLiteral("500ml"));
    QCOMPARE(t.ui().messages(), QList<Message>({{message, QStringLiteral("修改库存失败"), MessageIcon::Warning}}));
    QCOMPARE(logRows(t), QStringList());
    QVERIFY(!t.db().inTransaction());
  }

  // Export, clear, import: the stock comes back as it was, for cells that a CSV file or a
  // spreadsheet could change on the way.
  void exportClearImportGivesTheStockBack_data() {
    QTest::addColumn<QList<QVariantList>>("rows");
    // The abbreviation is computed from the name so each row matches what the page would store on
    // import.
    const auto item = [](const QString& name, const QString& size, const QString& model, const QString& unit,
                         qint64 quantity, const QString& cost, const QString& price, const QString& note) {
      return QVariantList{name, ItemAbbreviation(name), size, model, unit, quantity, cost, price, note};
    };
    QTest::newRow("plain") << QList<QVariantList>{item("可乐", "500ml", "瓶装", "瓶", 10, "2.5", "3.5", "夏季"),
                                                  item("红茶", "250ml", "盒装", "盒", 0, "", "", "")};
    // Names, sizes and notes hold commas and quotes, which CSV quoting must carry through.
    QTest::newRow("commas and quotes") << QList<QVariantList>{
        item("可乐,大瓶", "1,5L", "\"新\"款", "瓶", 2, "5", "6", "甲,乙,\"丙\""),
        item("5\"寸盘", "a\"b", ",", "个", 3, "1", "2", "\"")};
    // CRLF and bare LF inside cells must come back unchanged, including a cell that is only a line
    // break.
    QTest::newRow("line breaks") << QList<QVariantList>{
        item("礼盒", "大\r\n号", "A", "盒", 1, "10", "20", "第一行\r\n第二行\n第三行"),
        item("纸巾", "", "", "包", 4, "1", "2", "\r\n")};
    // Leading zeros must not be lost to number parsing.
    QTest::newRow("leading zeros") << QList<QVariantList>{item("零件", "007", "0012", "个", 7, "0.50", "01.5", "000")};
    // Cells starting with =, +, -, @, an apostrophe or a tab must come back unchanged, along with
    // a negative quantity.
    QTest::newRow("formula-like cells") << QList<QVariantList>{
        item("=SUM(A1:A9)", "-5", "+86", "@单位", -3, "-1.5", "+2", "'=公式"),
        item("'撇号", "'", "''-1", "\t制表", 1, "", "", "=HYPERLINK(\"x\")")};
  }
  void exportClearImportGivesTheStockBack() {
    QFETCH(QList<QVariantList>, rows);
    TestContext t;
    t.createStore();
    addStockRows(t, rows);
    // The stored rows, with the quantity type, are taken before export and must match exactly
    // after import.
    const QStringList before = storedRows(t);
    StockPage page(t.ctx());
    page.applyLogin();
    query(page, 0, 0);
    const QString path = t.path(QStringLiteral("库存.csv"));
    t.ui().answerFile(path);
    click(page, QStringLiteral("超级按钮导出库存"));
    // The clear asks for confirmation, so yes is queued first.
    t.ui().answerYes();
    click(page, QStringLiteral("超级按钮清空库存"));
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 0);
    // answerYes returns the recorder so answerFile can follow: the import asks its question first
    // and opens the file dialog after.
    t.ui().answerYes().answerFile(path);
    click(page, QStringLiteral("超级按钮导入库存"));
    // The last message reports how many rows were imported.
    QCOMPARE(t.ui().messages().last(),
             Message({QStringLiteral("导入完毕，共导入%1行库存").arg(rows.size()), {}, MessageIcon::Information}));
    QCOMPARE(storedRows(t), before);
  }

  void secondQueryDuringAFillDoesNothing() {
    TestContext t;
    t.createStore();
    QList<QVariantList> rows;
    // Each row gets its own name and quantity, so the last listed row shows that the order was
    // kept.
    for (int i = 0; i < 3000; ++i) rows.append({QStringLiteral("物品%1").arg(i), "", "", "", "", i, "1", "2", ""});
    // The 3000 inserts run in one transaction so setting up the test stays quick.
    QVERIFY(t.db().execute(QStringLiteral("begin")));
    addStockRows(t, rows);
    QVERIFY(t.db().execute(QStringLiteral("commit")));
    StockPage page(t.ctx());
    QSignalSpy finished(&page, &StockPage::queryFinished);
    click(page, QStringLiteral("超级按钮查询"));
    // The fill is still running after the click returns, which lets the second click arrive during
    // it.
    QVERIFY(page.isQueryRunning());
    click(page, QStringLiteral("超级按钮查询"));
    QTRY_VERIFY(!page.isQueryRunning());
    // The second click while filling starts nothing: one finish, reporting 3000 rows.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), 3000);
    // 3001 rows are the header plus every item, the last being 物品2999.
    QCOMPARE(page.grid()->rowCount(), 3001);
    QCOMPARE(page.grid()->text(3000, 1), QStringLiteral("物品2999"));
  }

  void popupNeedsACurrentRow() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    page.show();
    query(page, 0, 0);
    // The popup is a QMenu child with object name 库存 and two actions.
    auto* menu = child<QMenu>(page, QStringLiteral("库存"));
    QCOMPARE(menu->title(), QStringLiteral("库存"));
    QStringList actions;
    for (QAction* a : menu->actions()) actions << a->text();
    QCOMPARE(actions, QStringList({"修改产品参数", "删除该条库存"}));

    // (-1, -1) removes the current cell, so a right release shows no popup.
    page.grid()->setCursorCell(-1, -1);
    rightRelease(*page.grid());
    QVERIFY(!menu->isVisible());
    selectRow(*page.grid(), 3);
    rightRelease(*page.grid());
    // The popup may appear after the release returns, hence the polling check; it is closed so it
    // does not stay open for later tests.
    QTRY_VERIFY(menu->isVisible());
    menu->close();
  }

  void insertOpensTheItemWindow() {
    TestContext t;
    t.createStore();
    StockPage page(t.ctx());
    page.show();
    QString title;
    bool insertMode = false;
    // The insert button opens the item window modally, so it is inspected from inside its own
    // event loop.
    withModal([&] { click(page, QStringLiteral("超级按钮插入")); },
              [&](QWidget* modal) {
                auto* window = qobject_cast<ItemEditWindow*>(modal);
                QVERIFY(window);
                title = window->windowTitle();
                insertMode = window->mode() == ItemEditWindow::Mode::Insert;
              });
    QCOMPARE(title, QStringLiteral("插入新物品"));
    QVERIFY(insertMode);
    QVERIFY(t.ui().messages().isEmpty());
  }

  void changeOpensTheItemWindowOnTheCurrentRow() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    page.show();
    query(page, 0, 0);
    auto* menu = child<QMenu>(page, QStringLiteral("库存"));

    // Without a current row nothing happens, not even the permission check.
    t.loginAsStaff(QStringLiteral("小王"));
    page.grid()->setCursorCell(-1, -1);
    menu->actions().at(0)->trigger();
    QVERIFY(t.ui().messages().isEmpty());

    selectRow(*page.grid(), 1);
    menu->actions().at(0)->trigger();
    // With a current row the right is checked, and staff without it are refused.
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("你没权限调整库存")));

    t.ui().clear();
    // Raising the level in place makes the same user an administrator for the next trigger.
    t.ctx().user().level = CurrentUser::kAdministrator;
    QStringList boxes;
    withModal([&] { menu->actions().at(0)->trigger(); },
              [&](QWidget* modal) {
                QCOMPARE(modal->windowTitle(), QStringLiteral("更新物品"));
                for (const char* name : {"编辑框名称", "编辑框简称", "编辑框成本价", "编辑框销售价"})
                  boxes << child<QLineEdit>(*modal, QString::fromUtf8(name))->text();
              });
    // The window is filled from the current row, prices without the 元 unit.
    QCOMPARE(boxes, QStringList({"可乐", "KL", "2.5", "3.5"}));
    QVERIFY(t.ui().messages().isEmpty());
  }

  // A staff login holding only 修改库存 and 库存调整 is refused each of these actions, with the exact
  // wording per action.
  void refusals_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("插入") << "超级按钮插入"
                          << "你没权限插入库存";
    QTest::newRow("清空") << "超级按钮清空库存"
                          << "你没有权限清空库存";
    QTest::newRow("导入") << "超级按钮导入库存"
                          << "你没有权限导入库存";
    QTest::newRow("删除") << "删除该条库存"
                          << "你没有权限删除库存";
  }
  void refusals() {
    QFETCH(QString, button);
    QFETCH(QString, refusal);
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    page.show();
    query(page, 0, 0);
    selectRow(*page.grid(), 1);
    t.loginAsStaff(QStringLiteral("小王"), {QStringLiteral("修改库存"), QStringLiteral("库存调整")});
    // Deleting is the popup's second action, not a button.
    if (button == QStringLiteral("删除该条库存")) {
      child<QMenu>(page, QStringLiteral("库存"))->actions().at(1)->trigger();
    } else {
      click(page, button);
    }
    QCOMPARE(t.ui().messages(), plain(refusal));
    // Refusal comes before any question, dialog or change to the store or log.
    QVERIFY(t.ui().questions().isEmpty());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 5);
    QCOMPARE(logRows(t), QStringList());
  }

  void staffWithTheRightPass() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    // With 清空库存 granted, staff can clear; the log row carries the staff login's name.
    t.loginAsStaff(QStringLiteral("小王"), {QStringLiteral("清空库存")});
    t.ui().answerYes();
    click(page, QStringLiteral("超级按钮清空库存"));
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("清空库存成功，请刷新")));
    QCOMPARE(logRows(t), QStringList({"提示|小王清空库存成功"}));
  }

  void deleteAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }
  void deleteAsksFirst() {
    QFETCH(bool, yes);
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    query(page, 0, 0);
    // Row 2 is 红茶, which the question names.
    selectRow(*page.grid(), 2);
    if (yes) {
      t.ui().answerYes();
    } else {
      t.ui().answerNo();
    }
    child<QMenu>(page, QStringLiteral("库存"))->actions().at(1)->trigger();
    QCOMPARE(t.ui().questions(), plain(QStringLiteral("确定删除[红茶]该物品？")));
    if (yes) {
      QCOMPARE(t.ui().messages(), plain(QStringLiteral("删除[红茶]成功，请刷新")));
      QCOMPARE(stockNames(t), QStringList({"可乐", "黄茶", "Abc饼干", "矿泉水"}));
      QCOMPARE(logRows(t), QStringList({"事件|admin删除了物品[红茶]"}));
    } else {
      QVERIFY(t.ui().messages().isEmpty());
      QCOMPARE(t.rowCount(QStringLiteral("库存")), 5);
      QCOMPARE(logRows(t), QStringList());
    }
    // The list is not refreshed by the delete.
    QCOMPARE(page.grid()->rowCount(), 6);
    QCOMPARE(page.grid()->text(2, 1), QStringLiteral("红茶"));
  }

  void deleteFailureSaysSo() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    // Deletes from 库存 fail, so the delete is reported as failed with nothing removed and nothing
    // logged.
    lockStock(t, QStringLiteral("delete"));
    StockPage page(t.ctx());
    query(page, 0, 0);
    selectRow(*page.grid(), 1);
    t.ui().answerYes();
    child<QMenu>(page, QStringLiteral("库存"))->actions().at(1)->trigger();
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("删除[可乐]失败"), {}, MessageIcon::Warning}}));
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 5);
    QCOMPARE(logRows(t), QStringList());
  }

  void clearAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }
  void clearAsksFirst() {
    QFETCH(bool, yes);
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    query(page, 0, 0);
    if (yes) {
      t.ui().answerYes();
    } else {
      t.ui().answerNo();
    }
    click(page, QStringLiteral("超级按钮清空库存"));
    QCOMPARE(t.ui().questions(),
             QList<Message>({{QStringLiteral("确定要清空全部库存吗？此操作不能撤销。"), {}, MessageIcon::Question}}));
    // The clear question has No as its default button.
    QCOMPARE(t.ui().questionDefaults(), QList<Interaction::DefaultButton>({Interaction::DefaultButton::No}));
    if (!yes) {
      QVERIFY(t.ui().messages().isEmpty());
      QCOMPARE(t.rowCount(QStringLiteral("库存")), 5);
      QCOMPARE(logRows(t), QStringList());
      return;
    }
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("清空库存成功，请刷新")));
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 0);
    QCOMPARE(logRows(t), QStringList({"提示|admin清空库存成功"}));
    // The grid keeps its six rows until a new query, which then shows only the header.
    QCOMPARE(page.grid()->rowCount(), 6);
    query(page, 0, 0);
    QCOMPARE(page.grid()->rowCount(), 1);
  }

  // The backup taken before the clear: without it nothing is deleted; with it the log row names it.
  void clearTakesSnapshotFirst_data() {
    QTest::addColumn<bool>("made");
    QTest::newRow("snapshot made") << true;
    QTest::newRow("snapshot failed") << false;
  }
  void clearTakesSnapshotFirst() {
    QFETCH(bool, made);
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    int snapshots = 0;
    t.ctx().makeClearSnapshot = [&] {
      ++snapshots;
      // The snapshot is taken while the rows are still there.
      ClearSnapshot snapshot;
      snapshot.made = made && t.rowCount(QStringLiteral("库存")) == 5;
      // logSuffix is appended to the success log row, and failure is the message shown when no
      // snapshot was made.
      snapshot.logSuffix = QStringLiteral("（清空前已备份：备份1）");
      snapshot.failure = Message{QStringLiteral("备份失败"), QStringLiteral("清空库存"), MessageIcon::Warning};
      return snapshot;
    };
    StockPage page(t.ctx());
    t.ui().answerYes();
    click(page, QStringLiteral("超级按钮清空库存"));
    QCOMPARE(snapshots, 1);
    if (made) {
      QCOMPARE(t.ui().messages(), plain(QStringLiteral("清空库存成功，请刷新")));
      QCOMPARE(t.rowCount(QStringLiteral("库存")), 0);
      QCOMPARE(logRows(t), QStringList({"提示|admin清空库存成功（清空前已备份：备份1）"}));
    } else {
      // Without a snapshot the clear stops: the failure message is shown, nothing is deleted and
      // nothing is logged.
      QCOMPARE(t.ui().messages(),
               QList<Message>({{QStringLiteral("备份失败"), QStringLiteral("清空库存"), MessageIcon::Warning}}));
      QCOMPARE(t.rowCount(QStringLiteral("库存")), 5);
      QCOMPARE(logRows(t), QStringList());
    }
  }

  void clearFailureSaysSo() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    // Deletes from 库存 fail, so the clear reports failure and keeps every row.
    lockStock(t, QStringLiteral("delete"));
    StockPage page(t.ctx());
    t.ui().answerYes();
    click(page, QStringLiteral("超级按钮清空库存"));
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("清空库存失败"), {}, MessageIcon::Warning}}));
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 5);
    QCOMPARE(logRows(t), QStringList());
  }

  void templateIsWritten_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // ".csv" is added when the chosen name lacks it and not added twice when it has it.
    QTest::newRow("name without .csv") << "模版"
                                       << "模版.csv";
    QTest::newRow("name with .csv") << "模版.csv"
                                    << "模版.csv";
  }
  void templateIsWritten() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    TestContext t;
    t.createStore();
    StockPage page(t.ctx());
    QFile old(t.path(written));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old file is longer than the template, so the size check below shows the file was
    // truncated rather than overwritten in part.
    old.write("old contents that are longer than the template, to be replaced entirely ......");
    old.close();
    t.ui().answerFile(t.path(chosen));
    click(page, QStringLiteral("超级按钮导出模版"));
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("导出完毕")));
    // The save dialog starts at the path dialogStartPath gives for 库存模版.csv.
    QCOMPARE(t.ui().dialogDirectories(), QStringList({dialogStartPath(QStringLiteral("库存模版.csv"))}));
    QFile file(t.path(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 57 bytes in GBK: 24 Chinese characters, the full-width parentheses among them, at 2 bytes
    // each make 48, plus 7 commas and CRLF.
    QCOMPARE(bytes.size(), 57);
    QCOMPARE(fromGbk(bytes), QStringLiteral("物品名称,规格,型号,单位,数量,成本价,销售价（可空）,备注\r\n"));
    QVERIFY(!QFile::exists(t.path(written + QStringLiteral(".csv"))));
  }

  void templateCancelAndFailure() {
    TestContext t;
    t.createStore();
    StockPage page(t.ctx());
    // An empty file answer stands for a cancelled dialog and gives 打开对话框失败.
    t.ui().answerFile(QString());
    click(page, QStringLiteral("超级按钮导出模版"));
    // A folder that does not exist gives a failure naming only the file and the reason.
    t.ui().answerFile(t.path(QStringLiteral("没有这个目录/模版.csv")));
    click(page, QStringLiteral("超级按钮导出模版"));
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("打开对话框失败")) +
                                    plain(QStringLiteral("导出失败\n保存文件失败：模版.csv（文件夹不存在）")));
  }

  void exportWritesTheGrid() {
    TestContext t;
    t.createStore();
    addStockRows(t, {{"可乐", "KL", "500ml", "瓶装", "瓶", 10, "2.5", "", "夏季,\"冰\""}});
    t.loginAsStaff(QStringLiteral("小王"));
    StockPage page(t.ctx());
    query(page, 0, 0);
    // The chosen name has no extension, so the file is written as 库存.csv.
    t.ui().answerFile(t.path(QStringLiteral("库存")));
    click(page, QStringLiteral("超级按钮导出库存"));
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("导出完毕，共导出1行")));
    QCOMPARE(t.ui().dialogDirectories(), QStringList({dialogStartPath(QStringLiteral("库存.csv"))}));
    QFile file(t.path(QStringLiteral("库存.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The hidden cost column is written too, prices with their unit.
    QCOMPARE(file.readAll(),
             toGbk(QStringLiteral(
                 "\"物品名称\",\"物品简称\",\"物品规格\",\"物品型号\",\"单位\",\"当前数量\",\"成本价\","
                 "\"销售价\",\"备注\"\r\n"
                 "\"可乐\",\"KL\",\"500ml\",\"瓶装\",\"瓶\",\"10\",\"2.5元\",\"\",\"夏季,\"\"冰\"\"\"\r\n")));
  }

  // While another program holds the store, 查询 lists nothing and says why, and 导入库存 stops at
  // the emptiness check instead of taking the unread stock as empty (no file dialog opens).
  void storeHeldByAnotherProgram() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockPage page(t.ctx());
    const auto other = t.otherProgram();
    // The other connection's exclusive transaction blocks every read of the store.
    QVERIFY(other->ctx->db().execute(QStringLiteral("begin exclusive")));
    // A 20 ms busy timeout makes the blocked reads fail quickly.
    t.db().setBusyTimeout(20);
    const QString locked = QStringLiteral("数据库正被其他程序使用（已锁定），请稍后再试（database is locked）");
    query(page, 0, 0);
    QCOMPARE(page.grid()->rowCount(), 1);
    // The query lists nothing and warns that the list stopped after 0 rows.
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("读取数据时出错，列表不完整（只列出了0行）：") + locked,
                                                 QStringLiteral("查询失败"), MessageIcon::Warning}}));
    t.ui().clear();
    t.ui().answerYes();
    click(page, QStringLiteral("超级按钮导入库存"));
    // The import stops at the check for existing stock with the lock message, and opens no file
    // dialog.
    QCOMPARE(t.ui().messages(), QList<Message>({{locked, QStringLiteral("查询库存数据失败"), MessageIcon::None}}));
    QVERIFY(other->ctx->db().execute(QStringLiteral("rollback")));
    // After the other connection rolls back, every sample row is still there.
    QCOMPARE(t.rowCount(QStringLiteral("库存")), int(sampleStock().size()));
  }

  void importFromThePage() {
    TestContext t;
    t.createStore();
    StockPage page(t.ctx());
    QFile csv(t.path(QStringLiteral("stock.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // The first data line has a ninth field beyond the template's eight, and the second leaves
    // price and note empty; both lines are imported.
    csv.write(
        toGbk(QStringLiteral("物品名称,规格,型号,单位,数量,成本价,销售价（可空）,备注\r\n"
                             "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季,冷饮\r\n"
                             "红茶,250ml,盒装,盒,5,1.8,,\r\n")));
    csv.close();
    t.ui().answerYes().answerFile(csv.fileName());
    // The watcher is made before the click so it records the progress window's show and hide.
    ProgressWatcher progress;
    click(page, QStringLiteral("超级按钮导入库存"));
    QCOMPARE(t.ui().questions(), QList<Message>({{QStringLiteral("导入库存数据时，需提前清空库存，否则将不能导入！"),
                                                  QStringLiteral("导入前将清空库存"), MessageIcon::None}}));
    // The open dialog starts at dialogStartFolder, not at a named file.
    QCOMPARE(t.ui().dialogDirectories(), QStringList({dialogStartFolder()}));
    // The progress window shows before the file is read and closes before the closing message,
    // which counts the rows.
    QCOMPARE(progress.events(),
             QStringList({"show:导入库存|正在导入库存……", "hide:导入库存|正在导入库存：已处理 2 行，共 2 行"}));
    QCOMPARE(t.ui().messages(),
             QList<Message>({{QStringLiteral("导入完毕，共导入2行库存"), {}, MessageIcon::Information}}));
    QCOMPARE(stockNames(t), QStringList({"可乐", "红茶"}));
    QCOMPARE(logRows(t), QStringList({"提示|admin导入库存成功"}));
    // Not listed until 查询.
    QCOMPARE(page.grid()->rowCount(), 1);
  }

  // The checks run in order: the question, then whether stock is empty, then the file dialog; each
  // stop leaves the store and log unchanged.
  void importStopsEarly_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("stockHasRows");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("message");
    QTest::newRow("answered no") << false << false << false << "";
    // One row is enough for the stock to count as not empty, and then no dialog opens.
    QTest::newRow("stock not empty") << true << true << false
                                     << "当前库存已有数据，防止数据出现重复错乱，不支持导入\r\n请先清空库存数据再导入";
    QTest::newRow("dialog cancelled") << true << false << true << "打开对话框失败";
  }
  void importStopsEarly() {
    QFETCH(bool, answer);
    QFETCH(bool, stockHasRows);
    QFETCH(bool, dialog);
    QFETCH(QString, message);
    TestContext t;
    t.createStore();
    if (stockHasRows) addStockRows(t, {sampleStock().first()});
    StockPage page(t.ctx());
    if (answer) {
      t.ui().answerYes();
    } else {
      t.ui().answerNo();
    }
    if (dialog) t.ui().answerFile(QString());
    click(page, QStringLiteral("超级按钮导入库存"));
    QCOMPARE(t.ui().messages(), message.isEmpty() ? QList<Message>() : plain(message));
    QCOMPARE(t.ui().dialogDirectories().size(), dialog ? 1 : 0);
    QCOMPARE(t.rowCount(QStringLiteral("库存")), stockHasRows ? 1 : 0);
    QCOMPARE(logRows(t), QStringList());
  }

  void tabSizeResizesGridAndTitle_data() {
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<QRect>("grid");
    // The expected rects agree with the grid taking the smaller of the tab height less 85 and the
    // page height less 82: 700 gives 615 and 675 gives 593.
    QTest::newRow("page as tall as the tab") << 700 << QRect(0, 80, 1080, 615);
    // The page is shorter than the tab by its tab bar: the grid ends 2 px above the page's
    // bottom, so its horizontal scroll bar stays in sight.
    QTest::newRow("page below a tab bar") << 675 << QRect(0, 80, 1080, 593);
  }
  void tabSizeResizesGridAndTitle() {
    QFETCH(int, pageHeight);
    TestContext t;
    t.createStore();
    StockPage page(t.ctx());
    // The page gets its size and is shown before applyTabSize, so the grid is laid out against a
    // real page height.
    page.resize(1100, pageHeight);
    page.show();
    // The third argument sets the title picture's width, 900 here, while its height stays 112.
    page.applyTabSize(1100, 700, 900);
    QTEST(page.grid()->geometry(), "grid");
    QCOMPARE(child<QLabel>(page, QStringLiteral("图片框标题"))->size(), QSize(900, 112));
    // A later change of the page's own height keeps the grid inside it.
    page.resize(1100, 500);
    // 500 less 82 gives 418, so after the page shrinks the grid still ends inside it.
    QCOMPARE(page.grid()->geometry(), QRect(0, 80, 1080, 418));
  }
};

// QTEST_MAIN builds the QApplication that the widgets need; the moc include is required because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StockPageTest)
#include "tst_stockpage.moc"
