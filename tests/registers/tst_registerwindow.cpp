/*
 * Drives RegisterWindow through its buttons, boxes, grid and pop-up menu against a freshly created
 * store, checking how the window opens and how it pages, searches, colours, exports, clears and
 * follows the look settings. Most tests build a TestContext, create the store, fill tables with
 * the registerfixture helpers and then open a window of one kind; numberTexts alone calls the text
 * readers directly. Pages load asynchronously, so helpers that press a loading button spy on
 * pageLoaded and wait for exactly one emission before the grid is read. Messages, questions and
 * the file and colour dialogs go through t.ui(), which records what the window shows and hands
 * back answers queued before the click.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "GridTexts.h"
#include "GuiTest.h"
#include "RegisterFixture.h"
#include "TestContext.h"
#include "core/Csv.h"
#include "core/GbkText.h"
#include "registers/RegisterActions.h"
#include "registers/RegisterPaging.h"
#include "registers/RegisterWindow.h"
#include "ui/ColourPicker.h"
#include "ui/FileDialogStart.h"
#include "ui/GridControl.h"
#include "ui/WindowsColour.h"

using namespace registerfixture;

namespace {

// Looks a control up by object name among all descendants. A missing name ends the whole run
// through qFatal, not only the current test, so a renamed control fails at its first lookup.
template <typename T>
T* child(QWidget& parent, const QString& name) {
  auto* widget = parent.findChild<T*>(name);
  if (!widget) qFatal("no control %s", qPrintable(name));
  return widget;
}

// A real left click at the button's centre, so the window gets a genuine press and release rather
// than a direct call of its handler.
void click(QWidget& window, const QString& button) {
  QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

// Clicks a button that loads a page and waits until the page is in the grid.
void clickAndLoad(RegisterWindow& w, const QString& button) {
  // The spy is made before the click, so a page that is loaded and signalled within the click
  // itself is still counted. QTRY_COMPARE then runs the event loop until exactly one load has
  // arrived or its timeout passes; a second load would fail it.
  QSignalSpy loaded(&w, &RegisterWindow::pageLoaded);
  click(w, button);
  QTRY_COMPARE(loaded.count(), 1);
}

// Selecting everything first makes the new text replace the old. An empty text needs the Delete
// key, because typing nothing would leave the selection in place. Keys reach the box one by one,
// so a box that checks while text is typed, such as the jump box, reacts to each character.
void replaceText(QLineEdit* box, const QString& text) {
  box->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(box, Qt::Key_Delete);
  } else {
    typeText(box, text);
  }
}

// Types the search text and runs the search to its first page.
void search(RegisterWindow& w, const QString& text = {}, int item = 0) {
  // The item is chosen by its index in the kind's list, as opening_data gives it. It is set before
  // the text is typed, and the search runs with both.
  child<QComboBox>(w, QStringLiteral("组合框1"))->setCurrentIndex(item);
  replaceText(child<QLineEdit>(w, QStringLiteral("编辑框搜索")), text);
  clickAndLoad(w, QStringLiteral("超级按钮搜索"));
}

void setPageSize(RegisterWindow& w, const QString& size) {
  // Return commits the typed size. pageSizeRefused shows that the check and its message happen at
  // this point, not while the text is typed.
  auto* box = child<QLineEdit>(w, QStringLiteral("编辑框页数"));
  replaceText(box, size);
  QTest::keyClick(box, Qt::Key_Return);
}

// The status bar holds eight texts, with labels at even indices and values at odd ones: 1 rows, 3
// pages, 5 current page and 7 state. This is why the tests read statusText(1), (3), (5) and (7).
QStringList status(const RegisterWindow& w) {
  QStringList parts;
  for (int i = 0; i < 8; ++i) parts << w.statusText(i);
  return parts;
}

// Builds the whole expected bar from its four values, for example statusOf("1200", "3", "1",
// "加载完毕") after the first search in paging.
QStringList statusOf(const QString& rows, const QString& pages, const QString& page, const QString& state) {
  return {QStringLiteral("总条数："),   rows, QStringLiteral("总页数："), pages,
          QStringLiteral("当前页数："), page, QStringLiteral("状态："),   state};
}

// One message with no caption and no icon, the form most of the window's notices take.
// pageSizeRefused and clearWithoutBackup spell theirs out because their icon or caption differs.
QList<Message> plain(const QString& text) {
  return {Message{text, {}, MessageIcon::None}};
}

// Releases the right button over a data row of the grid, with that row as the cursor row.
void rightReleaseOn(GridControl& grid, int row) {
  // The cursor is set first, at column 1, because the pop-up needs a cursor row (see
  // noMenuWithoutCursorRow). viewIndex gives the view's index for that model cell, and the release
  // happens at the centre of its rectangle.
  grid.setCursorCell(row, 1);
  QTableView* view = grid.view();
  const QRect cell = view->visualRect(grid.model().viewIndex(row, 1));
  QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, cell.center());
}

}  // namespace

// Each private slot is one test. A slot ending in _data feeds rows to the slot of the same name,
// which reads each row's values with QFETCH.
class TestRegisterWindow : public QObject {
  Q_OBJECT

 private slots:
  // The window as it opens: caption, search items, page size, header and widths of its kind.
  void opening_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("headers");
    // The four document kinds share these five search items. The voucher kind 收付 has only four, so
    // its item 2 searches 操作员 rather than 内容, as searchColumns confirms.
    const QStringList documents{"订单号", "姓名", "内容", "操作员", "备注"};
    // clang-format off
    QTest::newRow("采购") << "采购" << documents
        << QStringList{"序号", "订单号", "供应商", "详情", "总金额(元)", "实付(元)", "是否结款", "备注", "日期", "操作员"};
    QTest::newRow("销售") << "销售" << documents
        << QStringList{"序号", "订单号", "客户", "详情", "总金额(元)", "实收(元)", "是否结款", "备注", "日期", "操作员"};
    QTest::newRow("换货") << "换货" << documents
        << QStringList{"序号", "订单号", "类型", "换货人", "详情", "差价(元)", "实收付(元)", "是否结款", "备注", "日期", "操作员"};
    QTest::newRow("退货") << "退货" << documents
        << QStringList{"序号", "订单号", "类型", "退货人", "详情", "总金额(元)", "实退(元)", "是否结款", "备注", "日期", "操作员"};
    QTest::newRow("收付") << "收付" << QStringList{"订单号", "姓名", "操作员", "备注"}
        << QStringList{"序号", "订单号", "类型", "对象", "金额", "备注", "日期", "操作员"};
    // clang-format on
  }
  void opening() {
    QFETCH(QString, kind);
    QFETCH(QStringList, items);
    QFETCH(QStringList, headers);
    TestContext t;
    t.createStore();
    RegisterWindow w(t.ctx(), kind);
    QCOMPARE(w.windowTitle(), kind + QStringLiteral("详细报表"));
    auto* box = child<QComboBox>(w, QStringLiteral("组合框1"));
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(box->currentIndex(), 0);
    GridControl& grid = *w.grid();
    // A fresh window holds only row 0, the header row. Its texts are compared against the kind's
    // headers, including 序号 at column 0, and its column count matches their number.
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.columnCount(), int(headers.size()));
    QStringList header;
    for (int c = 0; c < grid.columnCount(); ++c) header << grid.text(0, c);
    QCOMPARE(header, headers);
    // Header text is white, while the header's fill comes from colourFromWindows. Lines are
    // horizontal only, and the grid cannot be edited.
    QCOMPARE(grid.textColour(0, 3), QColor(255, 255, 255));
    QCOMPARE(grid.headerColour(), colourFromWindows(4079166));
    QCOMPARE(grid.lineStyle(), GridLines::Horizontal);
    QCOMPARE(grid.isEditable(), false);
    // The date panel 图片框1 starts hidden within the window and only shows once 选择框日期 is checked
    // (see dateBounds).
    QVERIFY(!child<QWidget>(w, QStringLiteral("图片框1"))->isVisibleTo(&w));
    QCOMPARE(child<QLineEdit>(w, QStringLiteral("编辑框跳转"))->text(), QStringLiteral("1"));
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // The stored page size fills the box; a missing, 0 or unreadable one gives 300, which is stored.
  void storedPageSize_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("missing") << QString() << "300";
    QTest::newRow("0") << "0"
                       << "300";
    QTest::newRow("negative") << "-20"
                              << "300";
    QTest::newRow("text") << "abc"
                          << "300";
    QTest::newRow("450") << "450"
                         << "450";
  }
  void storedPageSize() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    TestContext t;
    t.createStore();
    // A null row value means the key is never written at all, which is the "missing" case. Every
    // other row writes its text before the window opens.
    if (!stored.isNull()) t.ctx().settings().write(QStringLiteral("报表页数"), QStringLiteral("报表页数"), stored);
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    QCOMPARE(child<QLineEdit>(w, QStringLiteral("编辑框页数"))->text(), shown);
    QCOMPARE(w.paging().pageSize(), shown.toLongLong());
    // The window writes the size it shows back to the settings. A missing, 0, negative or
    // unreadable value is therefore replaced by 300 as soon as a window opens.
    QCOMPARE(t.ctx().settings().read(QStringLiteral("报表页数"), QStringLiteral("报表页数")), shown);
  }

  // Widths come from the kind's section; 0 or missing gives 50 for the number column and 150 for
  // the others. Dragging a column stores the widths of every column.
  void columnWidths() {
    TestContext t;
    t.createStore();
    Settings& settings = t.ctx().settings();
    // For 退货, column 0 is stored as 0 and column 2 as 80. The value under 销售列表宽 must not reach the
    // 退货 window, so column 3 keeps its default.
    settings.write(QStringLiteral("退货列表宽"), QStringLiteral("0"), QStringLiteral("0"));
    settings.write(QStringLiteral("退货列表宽"), QStringLiteral("2"), QStringLiteral("80"));
    settings.write(QStringLiteral("销售列表宽"), QStringLiteral("3"), QStringLiteral("99"));
    RegisterWindow w(t.ctx(), QStringLiteral("退货"));
    GridControl& grid = *w.grid();
    QList<int> widths;
    for (int c = 0; c < grid.columnCount(); ++c) widths << grid.columnWidth(c);
    // There are 11 widths for 退货's 11 columns: column 0's stored 0 becomes 50, column 2 keeps 80,
    // and each remaining column has nothing stored and gets 150.
    QCOMPARE(widths, (QList<int>{50, 150, 80, 150, 150, 150, 150, 150, 150, 150, 150}));

    // Resizing section 4 through the header acts as the drag. After it the kind's section holds
    // every column's width, including the defaults 50 for column 0 and 150 for column 10, while
    // 销售列表宽 gains nothing.
    grid.view()->horizontalHeader()->resizeSection(4, 222);
    QCOMPARE(settings.read(QStringLiteral("退货列表宽"), QStringLiteral("4")), QStringLiteral("222"));
    QCOMPARE(settings.read(QStringLiteral("退货列表宽"), QStringLiteral("0")), QStringLiteral("50"));
    QCOMPARE(settings.read(QStringLiteral("退货列表宽"), QStringLiteral("10")), QStringLiteral("150"));
    QCOMPARE(settings.read(QStringLiteral("销售列表宽"), QStringLiteral("4")), QString());
  }

  // 1200 rows at 500 a page: three pages, rows numbered on across pages, a message at either end,
  // and a jump box held to 1 .. 3.
  void paging() {
    TestContext t;
    t.createStore();
    // With 1200 sales at 500 a page, ceil(1200 / 500) = 3 pages. The first two pages are full and
    // the last holds 1200 − 2 × 500 = 200 rows, and each page sits under the header row, hence 501
    // grid rows here.
    addSales(t, 1200);
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    setPageSize(w, QStringLiteral("500"));
    search(w);
    GridControl& grid = *w.grid();
    QCOMPARE(status(w), statusOf("1200", "3", "1", "加载完毕"));
    QCOMPARE(grid.rowCount(), 501);
    // Column 0 numbers rows across the whole search, not per page: page 1 starts at 1, page 2 at
    // 501 and page 3 at 1001.
    QCOMPARE(grid.text(1, 0), QStringLiteral("1"));
    QCOMPARE(grid.text(500, 1), QStringLiteral("XS0500"));

    // This spy expects no load. On page 1 the 上 button only shows its message, and processEvents
    // gives any queued load the chance to arrive before the count is checked.
    QSignalSpy loaded(&w, &RegisterWindow::pageLoaded);
    click(w, QStringLiteral("超级按钮上"));
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("当前已是首页了")));
    QCoreApplication::processEvents();
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(status(w), statusOf("1200", "3", "1", "加载完毕"));

    clickAndLoad(w, QStringLiteral("超级按钮下"));
    QCOMPARE(grid.text(1, 0), QStringLiteral("501"));
    QCOMPARE(grid.text(1, 1), QStringLiteral("XS0501"));
    clickAndLoad(w, QStringLiteral("超级按钮下"));
    QCOMPARE(status(w), statusOf("1200", "3", "3", "加载完毕"));
    QCOMPARE(grid.rowCount(), 201);
    QCOMPARE(grid.text(1, 0), QStringLiteral("1001"));
    QCOMPARE(grid.text(200, 0), QStringLiteral("1200"));
    QCOMPARE(grid.text(200, 1), QStringLiteral("XS1200"));

    // The message log is emptied so the next check sees only the last-page notice. After that
    // notice the current page stays at 3.
    t.ui().clear();
    click(w, QStringLiteral("超级按钮下"));
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("当前已是尾页了")));
    QCOMPARE(w.paging().currentPage(), 3);

    clickAndLoad(w, QStringLiteral("超级按钮首"));
    QCOMPARE(grid.text(1, 0), QStringLiteral("1"));
    QCOMPARE(w.statusText(5), QStringLiteral("1"));
    clickAndLoad(w, QStringLiteral("超级按钮尾"));
    QCOMPARE(grid.text(1, 0), QStringLiteral("1001"));
    clickAndLoad(w, QStringLiteral("超级按钮上"));
    QCOMPARE(grid.text(1, 0), QStringLiteral("501"));
    QCOMPARE(w.statusText(5), QStringLiteral("2"));

    // The jump box corrects itself while it is typed: 9 is above the 3 pages and becomes 3, while
    // 0 and -2 become 1. A jump can therefore only land on an existing page.
    auto* jumpBox = child<QLineEdit>(w, QStringLiteral("编辑框跳转"));
    replaceText(jumpBox, QStringLiteral("9"));
    QCOMPARE(jumpBox->text(), QStringLiteral("3"));
    replaceText(jumpBox, QStringLiteral("0"));
    QCOMPARE(jumpBox->text(), QStringLiteral("1"));
    replaceText(jumpBox, QStringLiteral("-2"));
    QCOMPARE(jumpBox->text(), QStringLiteral("1"));
    clickAndLoad(w, QStringLiteral("超级按钮跳"));
    QCOMPARE(grid.text(1, 0), QStringLiteral("1"));
    replaceText(jumpBox, QStringLiteral("3"));
    clickAndLoad(w, QStringLiteral("超级按钮跳"));
    QCOMPARE(grid.text(1, 0), QStringLiteral("1001"));
    QCOMPARE(status(w), statusOf("1200", "3", "3", "加载完毕"));
    // The jumps add no messages. The only entry is the last-page notice, which has stayed in the
    // log since the clear above.
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("当前已是尾页了")));
  }

  // The number of pages a search fills.
  void pageCount_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<int>("lastPageRows");
    // Pages are ceil(rows / size), and the last page holds rows − (pages − 1) × size. For example,
    // 301 at 300 gives 2 pages with 1 row on the last, and 1000 at 500 gives 2 full pages.
    QTest::newRow("1200 at 500") << 1200 << "500"
                                 << "3" << 200;
    QTest::newRow("1000 at 500") << 1000 << "500"
                                 << "2" << 500;
    QTest::newRow("1 at 300") << 1 << "300"
                              << "1" << 1;
    QTest::newRow("301 at 300") << 301 << "300"
                                << "2" << 1;
    QTest::newRow("7 at 1") << 7 << "1"
                            << "7" << 1;
  }
  void pageCount() {
    QFETCH(int, rows);
    QFETCH(QString, size);
    QFETCH(QString, pages);
    QFETCH(int, lastPageRows);
    TestContext t;
    t.createStore();
    addSales(t, rows);
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    setPageSize(w, size);
    search(w);
    QCOMPARE(w.statusText(1), QString::number(rows));
    QCOMPARE(w.statusText(3), pages);
    // After the jump to the last page, its final grid row carries the total row count as its
    // number. This shows the numbering runs on across pages to the end.
    clickAndLoad(w, QStringLiteral("超级按钮尾"));
    QCOMPARE(w.grid()->rowCount(), lastPageRows + 1);
    QCOMPARE(w.grid()->text(lastPageRows, 0), QString::number(rows));
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // A page size that is not a whole number above 0 is refused when the box is left; the old size
  // stays in the box, in use and in the settings.
  void pageSizeRefused_data() {
    // Each of these texts fails the page-size check. numberTexts runs the same kinds of text
    // through pageSizeOfText, which refuses them there too.
    QTest::addColumn<QString>("typed");
    QTest::newRow("0") << "0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("fraction") << "2.5";
    QTest::newRow("text") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("blank inside") << "1 0";
  }
  void pageSizeRefused() {
    QFETCH(QString, typed);
    TestContext t;
    t.createStore();
    addSales(t, 30);
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    // A size of 20 is set first, so there is a known old size for the refusal to fall back to.
    setPageSize(w, QStringLiteral("20"));
    setPageSize(w, typed);
    QCOMPARE(t.ui().messages(),
             (QList<Message>{
                 {QStringLiteral("每页显示数量必须是大于0的整数，已恢复为原来的数量"), {}, MessageIcon::Information}}));
    QCOMPARE(child<QLineEdit>(w, QStringLiteral("编辑框页数"))->text(), QStringLiteral("20"));
    QCOMPARE(t.ctx().settings().read(QStringLiteral("报表页数"), QStringLiteral("报表页数")), QStringLiteral("20"));
    // The search still uses 20: 30 rows give 2 pages, and page 1 shows 20 rows plus the header, so
    // the grid has 21 rows.
    search(w);
    QCOMPARE(w.statusText(3), QStringLiteral("2"));
    QCOMPARE(w.grid()->rowCount(), 21);
  }

  // A new page size applies from the next page loaded; the page count follows at the next search.
  void pageSizeChangedBetweenSearches() {
    TestContext t;
    t.createStore();
    addSales(t, 30);
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    setPageSize(w, QStringLiteral("20"));
    search(w);
    // The new size is stored at once, but the open search keeps the page count it was made with.
    setPageSize(w, QStringLiteral("10"));
    QCOMPARE(t.ctx().settings().read(QStringLiteral("报表页数"), QStringLiteral("报表页数")), QStringLiteral("10"));
    // Page 2 at the new size starts at offset (2 − 1) × 10 = 10. It therefore begins with row
    // number 11 and holds 10 rows, while the status still shows the 2 pages counted at 20.
    clickAndLoad(w, QStringLiteral("超级按钮下"));
    QCOMPARE(w.grid()->rowCount(), 11);
    QCOMPARE(w.grid()->text(1, 0), QStringLiteral("11"));
    QCOMPARE(w.statusText(3), QStringLiteral("2"));
    // A fresh search counts again: 30 rows at 10 a page make 3 pages.
    search(w);
    QCOMPARE(w.statusText(3), QStringLiteral("3"));
  }

  // A search that finds nothing leaves the header row alone and says so; the next search runs.
  void nothingFound() {
    TestContext t;
    t.createStore();
    addSales(t, 3);
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    search(w);
    QCOMPARE(w.grid()->rowCount(), 4);
    // All counts are zero and the state is 没有记录. The grid falls back to its header row alone, with
    // its titles kept.
    search(w, QStringLiteral("无此单"));
    QCOMPARE(status(w), statusOf("0", "0", "0", "没有记录"));
    QCOMPARE(w.grid()->rowCount(), 1);
    QCOMPARE(w.grid()->text(0, 1), QStringLiteral("订单号"));
    QVERIFY(!w.isReading());
    // With zero pages, 下 reports the last page instead of loading anything.
    click(w, QStringLiteral("超级按钮下"));
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("当前已是尾页了")));
    // An empty search text after the failed search lists every row again.
    search(w);
    QCOMPARE(status(w), statusOf("3", "1", "1", "加载完毕"));
    QCOMPARE(gridColumn(*w.grid(), 1), (QStringList{"XS0001", "XS0002", "XS0003"}));
  }

  // Each search item searches its own column, a contained text, matched literally.
  void searchColumns_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("orders");
    // clang-format off
    QTest::newRow("销售 订单号") << "销售" << 0 << "XS-2" << QStringList{"XS-2"};
    QTest::newRow("销售 姓名 is 客户") << "销售" << 1 << "张" << QStringList{"XS-1", "XS-3"};
    QTest::newRow("销售 内容 is 详情") << "销售" << 2 << "可乐" << QStringList{"XS-2"};
    QTest::newRow("销售 操作员") << "销售" << 3 << "admin" << QStringList{"XS-1", "XS-2", "XS-3"};
    QTest::newRow("销售 备注") << "销售" << 4 << "50%" << QStringList{"XS-3"};
    // Both signs are matched literally. "%" finds only the remark that contains it. "_" finds
    // nothing, although as a single-character wildcard it would match every order number here.
    QTest::newRow("销售 % literal") << "销售" << 4 << "%" << QStringList{"XS-3"};
    QTest::newRow("销售 _ literal") << "销售" << 0 << "_" << QStringList{};
    QTest::newRow("换货 姓名 is 换货人") << "换货" << 1 << "李" << QStringList{"KFHH-1"};
    QTest::newRow("收付 姓名 is 对象") << "收付" << 1 << "王" << QStringList{"SK-1"};
    QTest::newRow("收付 item 2 is 操作员") << "收付" << 2 << "admin" << QStringList{"SK-1", "FK-1"};
    // clang-format on
  }
  void searchColumns() {
    QFETCH(QString, kind);
    QFETCH(int, item);
    QFETCH(QString, text);
    QFETCH(QStringList, orders);
    TestContext t;
    t.createStore();
    const qint64 s = baseStamp();
    // XS-1's remark "500" contains "50" but not "50%", so the 备注 search for "50%" would wrongly
    // include XS-1 if % were treated as a wildcard.
    addSale(t, QStringLiteral("XS-1"), QStringLiteral("张三"), QStringLiteral("已结款"), s, QStringLiteral("500"));
    addSale(t, QStringLiteral("XS-2"), QStringLiteral("李四"), QStringLiteral("已结款"), s, {},
            QStringLiteral("可乐&&&瓶&1&3&3&\r\n"));
    addSale(t, QStringLiteral("XS-3"), QStringLiteral("老张"), QStringLiteral("已结款"), s, QStringLiteral("打50%折"));
    // 李四 appears in a sale, an exchange and a voucher. An item 1 search therefore shows the kind's
    // own table only: 李 finds KFHH-1 in 换货, and in 收付 王 finds SK-1 alone.
    addExchange(t, QStringLiteral("KFHH-1"), QStringLiteral("李四"), s);
    addExchange(t, QStringLiteral("KFHH-2"), QStringLiteral("赵六"), s);
    addVoucher(t, QStringLiteral("SK-1"), QStringLiteral("收款单"), QStringLiteral("王五"), QStringLiteral("10"), s);
    addVoucher(t, QStringLiteral("FK-1"), QStringLiteral("付款单"), QStringLiteral("李四"), QStringLiteral("20"), s);
    RegisterWindow w(t.ctx(), kind);
    search(w, text, item);
    QCOMPARE(gridColumn(*w.grid(), 1), orders);
    QCOMPARE(w.statusText(1), QString::number(orders.size()));
  }

  // With the date box checked only rows stamped strictly between the two moments are listed; an
  // empty search text lists every such row.
  void dateBounds() {
    TestContext t;
    t.createStore();
    // The bounds are one day apart. There are five stamps: exactly at each bound, one second
    // inside each bound, and one day past the end.
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime to(QDate(2024, 3, 2), QTime(0, 0));
    const qint64 a = UnixTime::fromDateTime(from);
    const qint64 b = UnixTime::fromDateTime(to);
    addSale(t, QStringLiteral("at start"), {}, {}, a);
    addSale(t, QStringLiteral("after start"), {}, {}, a + 1);
    addSale(t, QStringLiteral("before end"), {}, {}, b - 1);
    addSale(t, QStringLiteral("at end"), {}, {}, b);
    addSale(t, QStringLiteral("later"), {}, {}, b + 86400);
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    w.show();
    auto* useDates = child<QCheckBox>(w, QStringLiteral("选择框日期"));
    // The click lands 5 pixels from the left edge, on the check box's indicator. The window is
    // shown first so that isVisible on the panel reflects what is on screen.
    QTest::mouseClick(useDates, Qt::LeftButton, {}, QPoint(5, useDates->height() / 2));
    QVERIFY(useDates->isChecked());
    QVERIFY(child<QWidget>(w, QStringLiteral("图片框1"))->isVisible());
    child<QDateTimeEdit>(w, QStringLiteral("日期框1"))->setDateTime(from);
    child<QDateTimeEdit>(w, QStringLiteral("日期框2"))->setDateTime(to);
    search(w);
    // Both bounds are exclusive: the rows stamped exactly at the start and exactly at the end are
    // left out.
    QCOMPARE(gridColumn(*w.grid(), 1), (QStringList{"after start", "before end"}));
    // Column 8 gives the date down to the seconds when they are not zero. Stamp a + 1 reads
    // 0时0分1秒, and b − 1 reads 23时59分59秒.
    QCOMPARE(gridColumn(*w.grid(), 8), (QStringList{"2024年3月1日0时0分1秒", "2024年3月1日23时59分59秒"}));

    // Unchecking hides the panel, and the next search lists all 5 rows. The midnight stamp then
    // shows only its date, so zero time parts at the end are dropped.
    QTest::mouseClick(useDates, Qt::LeftButton, {}, QPoint(5, useDates->height() / 2));
    QVERIFY(!child<QWidget>(w, QStringLiteral("图片框1"))->isVisible());
    search(w);
    QCOMPARE(w.statusText(1), QStringLiteral("5"));
    // The same dropping gives 9时20分 in exportAllPages and 9时 in exportProgress.
    QCOMPARE(w.grid()->text(1, 8), QStringLiteral("2024年3月1日"));
  }

  // Rows on credit show blue text, on pink when the register colour switch is on; the paid column
  // gets its own background. Without the switch only the text colours are set.
  void colours_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<int>("paidColumn");
    QTest::newRow("销售, switch on") << "销售" << true << 5;
    QTest::newRow("销售, switch off") << "销售" << false << 5;
    QTest::newRow("退货, switch on") << "退货" << true << 6;
    QTest::newRow("换货, switch on") << "换货" << true << 6;
  }
  void colours() {
    QFETCH(QString, kind);
    QFETCH(bool, switchOn);
    QFETCH(int, paidColumn);
    TestContext t;
    t.createStore();
    // registerColours is the switch that adds the backgrounds. The text colours checked below are
    // set either way.
    t.ctx().registerColours = switchOn;
    const QString table = registerKindInfo(kind)->table;
    // Two rows go into the kind's table: first 赊账, then 已结款. The search lists them in that order,
    // so grid row 1 is the row on credit.
    for (const QString& status : {QStringLiteral("赊账"), QStringLiteral("已结款")}) {
      // Every column holds its own name, but for 是否结款; the statement does not name the columns.
      QStringList values;
      RecordSet columns;
      QVERIFY(columns.prepare(QStringLiteral("select * from ") + table, t.db()));
      for (int j = 1; j <= columns.columnCount(); ++j) {
        values << (columns.columnName(j) == QStringLiteral("是否结款") ? status : columns.columnName(j));
      }
      columns.close();
      // The second-to-last value, the 日期 column in each kind's layout as the headers show, is
      // replaced with a real stamp so that a date text can be formed.
      values.replace(values.size() - 2, QString::number(baseStamp()));
      QVariantList params;
      QStringList marks;
      for (const QString& v : values) {
        params << v;
        // The placeholders are numbered by position, ?1 to ?n, matching the parameters in the
        // order they are appended.
        marks << QStringLiteral("?%1").arg(params.size());
      }
      QVERIFY(t.db().execute(QStringLiteral("insert into %1 values(%2)").arg(table, marks.join(',')), params));
    }
    RegisterWindow w(t.ctx(), kind);
    search(w);
    GridControl& grid = *w.grid();
    QCOMPARE(grid.rowCount(), 3);
    // statusColumn is the kind's 是否结款 column in the grid, which holds 赊账 in the first row.
    QCOMPARE(grid.text(1, w.kind().statusColumn), QStringLiteral("赊账"));
    const QColor blue(0, 0, 255);
    const QColor black(0, 0, 0);
    for (int c = 1; c < grid.columnCount(); ++c) {
      QCOMPARE(grid.textColour(1, c), blue);
      QCOMPARE(grid.textColour(2, c), black);
    }
    for (int c = 1; c < grid.columnCount(); ++c) {
      for (int r = 1; r <= 2; ++r) {
        // With the switch off, no background is set, so the colour is invalid. With it on,
        // paidColumn is coloured 216,216,0 in both rows, the credit row is pink elsewhere, and the
        // paid row is white. paidColumn is 实收 (5) for 销售, and 实退 or 实收付 (6) for the other two
        // kinds, which are shifted right by their 类型 column.
        const QColor expected = !switchOn         ? QColor()
                                : c == paidColumn ? QColor(216, 216, 0)
                                : r == 1          ? QColor(255, 168, 255)
                                                  : QColor(255, 255, 255);
        QCOMPARE(grid.background(r, c), expected);
      }
    }
  }

  // The voucher register has no status colouring: black text, and its amount in red when the
  // switch is on.
  void voucherColours_data() {
    QTest::addColumn<bool>("switchOn");
    QTest::newRow("switch on") << true;
    QTest::newRow("switch off") << false;
  }
  void voucherColours() {
    QFETCH(bool, switchOn);
    TestContext t;
    t.createStore();
    t.ctx().registerColours = switchOn;
    // The amount field holds 赊账. This shows that a credit word in a voucher row neither turns its
    // text blue nor adds a background.
    addVoucher(t, QStringLiteral("SK-1"), QStringLiteral("收款单"), QStringLiteral("甲"), QStringLiteral("赊账"),
               baseStamp());
    RegisterWindow w(t.ctx(), QStringLiteral("收付"));
    search(w);
    GridControl& grid = *w.grid();
    QCOMPARE(grid.textColour(1, 1), QColor(0, 0, 0));
    // Column 4 is 金额, red only when the switch is on. Column 1 stays black, and no cell gets a
    // background.
    QCOMPARE(grid.textColour(1, 4), switchOn ? QColor(255, 0, 0) : QColor(0, 0, 0));
    QVERIFY(!grid.background(1, 1).isValid());
    QVERIFY(!grid.background(1, 4).isValid());
  }

  // A search while the last one is still reading is refused in the status bar.
  void searchWhileReading() {
    TestContext t;
    t.createStore();
    addSales(t, 5);
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    QSignalSpy loaded(&w, &RegisterWindow::pageLoaded);
    // The first click starts a read that is still running when the click returns, so the second
    // click arrives mid-read. It is refused in status text 7 instead of starting another load, and
    // exactly one pageLoaded follows.
    click(w, QStringLiteral("超级按钮搜索"));
    QVERIFY(w.isReading());
    click(w, QStringLiteral("超级按钮搜索"));
    QCOMPARE(w.statusText(7), QStringLiteral("当前线程正在读取，请稍候再加载"));
    QTRY_COMPARE(loaded.count(), 1);
    QVERIFY(!w.isReading());
    QCOMPARE(w.statusText(7), QStringLiteral("加载完毕"));
    QCOMPARE(w.grid()->rowCount(), 6);
  }

  // 导出 writes every row of the search, not only the page on screen, as the grid export does.
  void exportAllPages() {
    TestContext t;
    t.createStore();
    addSales(t, 1200);
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    setPageSize(w, QStringLiteral("500"));
    search(w);
    // The chosen name has no extension, and the file appears at that path plus ".csv".
    // exportProgress chooses a name that already ends in .csv and reads it unchanged.
    const QString path = t.path(QStringLiteral("导出"));
    t.ui().answerFile(path);
    click(w, QStringLiteral("超级按钮导出"));
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("导出完毕，共导出1200行")));
    // The file dialog opens at dialogStartPath for the kind's default name 销售报表.csv.
    QCOMPARE(t.ui().dialogDirectories(), QStringList{dialogStartPath(QStringLiteral("销售报表.csv"))});
    QFile file(path + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is written in GBK, so fromGbk is needed before its text is compared.
    const QString text = fromGbk(file.readAll());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 1202);  // the header, 1200 rows and the empty text after the last line end
    QCOMPARE(lines[0] + QStringLiteral("\r\n"),
             csvLine({"订单号", "客户", "详情", "总金额(元)", "实收(元)", "是否结款", "备注", "日期", "操作员"}));
    // lines[1200] is XS1200, stamped baseStamp() + 1200 seconds, which is 9:20:00 and shown
    // without its zero seconds. Its 详情 and 备注 fields are empty.
    QCOMPARE(lines[1200] + QStringLiteral("\r\n"),
             csvLine({"XS1200", "客户1200", "", "10", "8", "已结款", "", "2024年3月5日9时20分", "admin"}));
    QCOMPARE(lines[1201], QString());
  }

  // An export of more than 100,000 rows shows its progress; one of 100,000 does not.
  void exportProgress_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("events");
    // The threshold is strict: exactly 100,000 rows record no progress events, while 100,001 show
    // the dialog at 0 and hide it at the full count.
    QTest::newRow("100000") << 100000 << QStringList{};
    QTest::newRow("100001") << 100001
                            << QStringList{"show:导出为CSV文件|正在导出：已处理 0 行，共 100001 行",
                                           "hide:导出为CSV文件|正在导出：已处理 100001 行，共 100001 行"};
  }
  void exportProgress() {
    QFETCH(int, rows);
    QFETCH(QStringList, events);
    TestContext t;
    t.createStore();
    // The recursive query makes rows SK1 .. SKn in a single statement, all with the same party,
    // amount and stamp.
    QVERIFY(
        t.db().execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?1) "
                                      "insert into 开单 select 'SK' || i, '收款单', '甲', '1', '', ?2, 'admin' from n"),
                       {rows, baseStamp()}));
    RegisterWindow w(t.ctx(), QStringLiteral("收付"));
    search(w);
    // The grid shows only the default 300 rows plus its header, yet the export below writes every
    // row.
    QCOMPARE(w.grid()->rowCount(), 301);
    const QString path = t.path(QStringLiteral("收据.csv"));
    t.ui().answerFile(path);
    ProgressWatcher progress;
    click(w, QStringLiteral("超级按钮导出"));
    QCOMPARE(progress.events(), events);
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("导出完毕，共导出%1行").arg(rows)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // There is one line end for the header and one for each row.
    QCOMPARE(bytes.count("\r\n"), rows + 1);
    QVERIFY(bytes.endsWith(
        toGbk(csvLine({QStringLiteral("SK%1").arg(rows), "收款单", "甲", "1", "", "2024年3月5日9时", "admin"}))));
  }

  // The rights of export: each document register its own, the voucher register none.
  void exportRights_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<bool>("allowed");
    // A right granted for another kind's export does not count.
    QTest::newRow("销售 without") << "销售" << QStringList{"导出采购报表"} << false;
    QTest::newRow("销售 with") << "销售" << QStringList{"导出销售报表"} << true;
    QTest::newRow("换货 without") << "换货" << QStringList{} << false;
    QTest::newRow("退货 with") << "退货" << QStringList{"导出退货报表"} << true;
    QTest::newRow("采购 with") << "采购" << QStringList{"导出采购报表"} << true;
    QTest::newRow("收付 needs none") << "收付" << QStringList{} << true;
  }
  void exportRights() {
    QFETCH(QString, kind);
    QFETCH(QStringList, granted);
    QFETCH(bool, allowed);
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("clerk"), granted);
    RegisterWindow w(t.ctx(), kind);
    const QString path = t.path(QStringLiteral("x.csv"));
    // The file answer is queued only when export is allowed. unusedAnswers being 0 then confirms
    // the dialog was asked exactly in the allowed cases, and an empty store exports 0 rows.
    if (allowed) t.ui().answerFile(path);
    click(w, QStringLiteral("超级按钮导出"));
    QCOMPARE(t.ui().messages(), plain(allowed ? QStringLiteral("导出完毕，共导出0行")
                                              : QStringLiteral("你没权限操作，请联系管理员获得更高权限")));
    QCOMPARE(QFile::exists(path), allowed);
    QCOMPARE(t.ui().unusedAnswers(), 0);
  }

  // A cancelled dialog writes nothing and says nothing; a file that cannot be written says so.
  void exportCancelledOrFailing() {
    TestContext t;
    t.createStore();
    addSales(t, 2);
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    search(w);
    // An empty answer cancels the export: no file is written and no message is shown.
    t.ui().answerFile(QString());
    click(w, QStringLiteral("超级按钮导出"));
    QCOMPARE(t.ui().messages(), QList<Message>());
    // A path inside a folder that does not exist makes the write fail, which is reported as 导出失败.
    t.ui().answerFile(t.path(QStringLiteral("没有的文件夹/x.csv")));
    click(w, QStringLiteral("超级按钮导出"));
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("导出失败")));
  }

  // Clearing asks first (否 by default), takes the backup, deletes and logs; the rights decide
  // who may, and the voucher register is for level 管理员 only.
  void clear_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("staffRights");  // empty: the administrator
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cleared");
    // An empty rights list means no staff login, so the actions run as admin.
    const QStringList admin;
    // clang-format off
    QTest::newRow("admin yes") << "销售" << admin << true << true << "已成功清空【销售】报表，请刷新" << true;
    QTest::newRow("admin no") << "销售" << admin << true << false << "" << false;
    QTest::newRow("staff without") << "销售" << QStringList{"清空采购报表"} << false << false
        << "你没权限操作，请联系管理员获得更高权限" << false;
    QTest::newRow("staff with") << "换货" << QStringList{"清空换货报表"} << true << true
        << "已成功清空【换货】报表，请刷新" << true;
    QTest::newRow("收付 staff") << "收付" << QStringList{"清空销售报表"} << false << false
        << "你没权限操作，请联系管理员获得更高权限" << false;
    // For 收付, the message and the log name the table 开单, while the question names the kind.
    QTest::newRow("收付 admin") << "收付" << admin << true << true << "已成功清空【开单】报表，请刷新" << true;
    // clang-format on
  }
  void clear() {
    QFETCH(QString, kind);
    QFETCH(QStringList, staffRights);
    QFETCH(bool, asked);
    QFETCH(bool, answerYes);
    QFETCH(QString, message);
    QFETCH(bool, cleared);
    TestContext t;
    t.createStore();
    const QString table = registerKindInfo(kind)->table;
    // Each of 销售, 换货 and 开单 gets one row, so clearing one table can be told apart from the others
    // being kept.
    addSale(t, QStringLiteral("XS-1"), {}, {}, baseStamp());
    addExchange(t, QStringLiteral("KFHH-1"), {}, baseStamp());
    addVoucher(t, QStringLiteral("SK-1"), QStringLiteral("收款单"), {}, QStringLiteral("1"), baseStamp());
    if (!staffRights.isEmpty()) t.loginAsStaff(QStringLiteral("clerk"), staffRights);
    int snapshots = 0;
    // The hook counts backups and reports success with a text that the log entry appends after the
    // table name.
    t.ctx().makeClearSnapshot = [&snapshots] {
      ++snapshots;
      return ClearSnapshot{true, QStringLiteral("，备份为 a.db"), {}};
    };
    RegisterWindow w(t.ctx(), kind);
    // The answer is queued before the click, because the question is asked during it.
    if (asked) answerYes ? t.ui().answerYes() : t.ui().answerNo();
    click(w, QStringLiteral("超级按钮清空"));
    if (asked) {
      QCOMPARE(
          t.ui().questions(),
          (QList<Message>{
              {QStringLiteral("是否清空【") + kind + QStringLiteral("】表全部内容？"), {}, MessageIcon::Question}}));
      // The question's default button is 否 (No), so simply accepting the question keeps the table.
      QCOMPARE(t.ui().questionDefaults(), QList<Interaction::DefaultButton>{Interaction::DefaultButton::No});
    } else {
      QCOMPARE(t.ui().questions(), QList<Message>());
    }
    QCOMPARE(t.ui().messages(), message.isEmpty() ? QList<Message>() : plain(message));
    QCOMPARE(t.rowCount(table), cleared ? 0 : 1);
    QCOMPARE(snapshots, cleared ? 1 : 0);
    // The 销售 row survives unless 销售 is the kind being cleared.
    QCOMPARE(t.rowCount(QStringLiteral("销售")), kind == QStringLiteral("销售") && cleared ? 0 : 1);
    const QString account = staffRights.isEmpty() ? QStringLiteral("admin") : QStringLiteral("clerk");
    // A cleared table logs 事件 with the account, the table and the backup text. Any case that is
    // not cleared leaves the log empty.
    QCOMPARE(t.scalar(QStringLiteral("select 事件 || '|' || 内容 from 日记")),
             cleared ? QStringLiteral("事件|") + account + QStringLiteral("清空了【") + table +
                           QStringLiteral("】报表，备份为 a.db")
                     : QString());
  }

  // Without a backup nothing is deleted: the backup's failure is shown.
  void clearWithoutBackup() {
    TestContext t;
    t.createStore();
    addSale(t, QStringLiteral("XS-1"), {}, {}, baseStamp());
    const Message failure{QStringLiteral("备份失败，未清空"), QStringLiteral("清空"), MessageIcon::Warning};
    // The failed backup carries its own message, which is shown as it is, with its caption and
    // warning icon.
    t.ctx().makeClearSnapshot = [failure] { return ClearSnapshot{false, {}, failure}; };
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    t.ui().answerYes();
    click(w, QStringLiteral("超级按钮清空"));
    QCOMPARE(t.ui().messages(), QList<Message>{failure});
    QCOMPARE(t.rowCount(QStringLiteral("销售")), 1);
    // Nothing is deleted and nothing is logged when the backup fails.
    QCOMPARE(t.rowCount(QStringLiteral("日记")), 0);
  }

  // A delete that fails says so and logs the failure; the table stays.
  void clearFails() {
    TestContext t;
    t.createStore();
    addSale(t, QStringLiteral("XS-1"), {}, {}, baseStamp());
    // The trigger aborts every delete on 销售. The clear therefore fails after the question has been
    // answered yes.
    QVERIFY(t.db().execute(
        QStringLiteral("create trigger keep before delete on 销售 begin select raise(abort, 'kept'); end")));
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    t.ui().answerYes();
    click(w, QStringLiteral("超级按钮清空"));
    QCOMPARE(t.ui().messages(), plain(QStringLiteral("清空【销售】报表失败")));
    QCOMPARE(t.rowCount(QStringLiteral("销售")), 1);
    // The failure is logged under 错误 with the account and table, and the rows stay.
    QCOMPARE(t.scalar(QStringLiteral("select 事件 || '|' || 内容 from 日记")),
             QStringLiteral("错误|admin尝试清空【销售】报表失败"));
  }

  // The pop-up item opens the print view on the cursor row with the kind and the row's texts; a
  // settlement made there shows at the next search.
  void printViewOfCursorRow() {
    TestContext t;
    t.createStore();
    addSale(t, QStringLiteral("XS-1"), QStringLiteral("甲"), QStringLiteral("已结款"), baseStamp());
    addSale(t, QStringLiteral("XS-2"), QStringLiteral("乙"), QStringLiteral("赊账"), baseStamp() + 60,
            QStringLiteral("备"));
    QString kind;
    QStringList row;
    QWidget* parent = nullptr;
    // The hook records the kind, row texts and parent, then settles the order in the database the
    // way the print view stores it.
    t.ctx().openRegisterPrintView = [&](const QString& k, const QStringList& r, QWidget* p) {
      kind = k;
      row = r;
      parent = p;
      // Settlement as the print view stores it.
      QVERIFY(
          t.db().execute(QStringLiteral("update 销售 set 是否结款='已结款', 操作员='clerk' where 订单号=?1"), {r[1]}));
    };
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    w.show();
    // The window must be on screen for the right-button release to open the menu and for the
    // menu's visibility to be checked.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    search(w);
    QCOMPARE(w.grid()->textColour(2, 1), QColor(0, 0, 255));
    auto* menu = child<QMenu>(w, QStringLiteral("菜单"));
    rightReleaseOn(*w.grid(), 2);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("查看\\结账\\打印"));
    menu->actions().first()->trigger();
    menu->hide();
    QCOMPARE(kind, QStringLiteral("销售"));
    // The row handed over is the grid row as shown: 序号 "2" first, then the texts. XS-2's stamp, 60
    // seconds after 9:00, reads 9时1分.
    QCOMPARE(row, (QStringList{"2", "XS-2", "乙", "", "10", "8", "赊账", "备", "2024年3月5日9时1分", "admin"}));
    QCOMPARE(parent, &w);
    // The grid keeps the old texts until the next search reloads the settled row, which then shows
    // 已结款, the new operator and black text.
    QCOMPARE(w.grid()->text(2, 6), QStringLiteral("赊账"));
    search(w);
    QCOMPARE(w.grid()->text(2, 6), QStringLiteral("已结款"));
    QCOMPARE(w.grid()->text(2, 9), QStringLiteral("clerk"));
    QCOMPARE(w.grid()->textColour(2, 1), QColor(0, 0, 0));
  }

  // Without a cursor row the pop-up menu does not open.
  void noMenuWithoutCursorRow() {
    TestContext t;
    t.createStore();
    RegisterWindow w(t.ctx(), QStringLiteral("销售"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    search(w);
    QTableView* view = w.grid()->view();
    // The store is empty, so the grid holds only its header row and there is no cursor row. A
    // release at (5, 5) of the viewport must not open the menu.
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    QVERIFY(!child<QMenu>(w, QStringLiteral("菜单"))->isVisible());
  }

  // The header colour picker colours the fixed cells and stores the colour; the settings window's
  // line style reaches an open register at once.
  void looks() {
    TestContext t;
    t.createStore();
    // A 线条 value of 0 in the 报表 section gives a grid without lines.
    t.ctx().settings().write(QStringLiteral("线条"), QStringLiteral("报表"), QStringLiteral("0"));
    RegisterWindow w(t.ctx(), QStringLiteral("收付"));
    QCOMPARE(w.grid()->lineStyle(), GridLines::None);
    // The answered colour 0x0000FF comes out as QColor(255, 0, 0) in the header, and it is stored
    // as the decimal text 255 under 颜色 in the 报表 section.
    t.ui().answerColour(0x0000FF);
    QTest::mouseClick(child<ColourPicker>(w, QStringLiteral("颜色选择器")), Qt::LeftButton);
    QCOMPARE(w.grid()->headerColour(), QColor(255, 0, 0));
    QCOMPARE(t.ctx().settings().read(QStringLiteral("颜色"), QStringLiteral("报表")), QStringLiteral("255"));
    // The stock-lines event leaves the register alone. A register-lines event with value 3
    // switches the open window to full lines at once.
    emit t.ctx().events().lineStyleChanged(AppEvents::kStockLines, 2);
    QCOMPARE(w.grid()->lineStyle(), GridLines::None);
    emit t.ctx().events().lineStyleChanged(AppEvents::kRegisterLines, 3);
    QCOMPARE(w.grid()->lineStyle(), GridLines::Full);
  }

  // The grid follows the window's size, keeping the room for the status bar below it.
  void resizing() {
    TestContext t;
    t.createStore();
    RegisterWindow w(t.ctx(), QStringLiteral("采购"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // At the default 1016 × 600 the grid is 1006 × 474, which is 10 narrower and 126 shorter than
    // the window. The same margins at 800 × 500 give 790 × 374.
    QCOMPARE(w.size(), QSize(1016, 600));
    QCOMPARE(w.grid()->size(), QSize(1006, 474));
    w.resize(800, 500);
    QTRY_COMPARE(w.grid()->size(), QSize(790, 374));
    auto* bar = child<QWidget>(w, QStringLiteral("状态条1"));
    // The status bar ends at row 499, the last pixel row of the 500-high window, and starts no
    // higher than the grid's bottom edge.
    QCOMPARE(bar->geometry().bottom(), 499);
    QVERIFY(bar->geometry().top() >= w.grid()->geometry().bottom());
  }

  // The page size and jump box texts the window reads.
  void numberTexts_data() {
    QTest::addColumn<QString>("text");
    // For pageSize, 0 stands for a refused text. For jumpPage, the column holds the number read.
    QTest::addColumn<qint64>("pageSize");  // 0: refused
    QTest::addColumn<qint64>("jumpPage");
    QTest::newRow("300") << "300" << qint64(300) << qint64(300);
    QTest::newRow("1") << "1" << qint64(1) << qint64(1);
    QTest::newRow("0") << "0" << qint64(0) << qint64(0);
    QTest::newRow("-4") << "-4" << qint64(0) << qint64(-4);
    // pageSizeOfText accepts only plain positive digits: "+4", "2.5", "12abc", empty and the
    // 13-digit text are all refused. jumpPageOfText reads a leading signed integer and stops at
    // the first other character, giving -4, 4, 2, 12 and 0 for these, and reading the 13-digit
    // text in full.
    QTest::newRow("+4") << "+4" << qint64(0) << qint64(4);
    QTest::newRow("2.5") << "2.5" << qint64(0) << qint64(2);
    QTest::newRow("12abc") << "12abc" << qint64(0) << qint64(12);
    QTest::newRow("empty") << "" << qint64(0) << qint64(0);
    QTest::newRow("too long") << "1234567890123" << qint64(0) << qint64(1234567890123);
  }
  void numberTexts() {
    QFETCH(QString, text);
    QFETCH(qint64, pageSize);
    QFETCH(qint64, jumpPage);
    // value_or(0) turns a refused page-size text into 0, so one column covers both accepted and
    // refused texts.
    QCOMPARE(pageSizeOfText(text).value_or(0), pageSize);
    QCOMPARE(jumpPageOfText(text), jumpPage);
  }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot. The moc
// include supplies the meta-object for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestRegisterWindow)
#include "tst_registerwindow.moc"
