/*
 * Exercises the stock warning feature. StockWarningCheck reports whether an item's stock has
 * reached a quantity on the warning list, readStockWarningList and writeStockWarningList keep that
 * list in a file, and StockAlertWindow refreshes, adds, deletes and saves the rows. Each test
 * builds a fresh TestContext and creates the store, and may seed stock with addStockRows or write
 * a list file before the window is built, because the window loads the file when it is
 * constructed. Hints are collected through the context's showStockWarningHint callback. Log rows
 * come back through logRows, and message boxes through t.ui().messages().
 */
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include "GuiTest.h"
#include "StockFixture.h"
#include "TestContext.h"
#include "inventory/StockAlertWindow.h"
#include "inventory/StockWarning.h"
#include "ui/GridControl.h"

namespace {

using Rows = QList<StockWarningRow>;

// Joins columns 0 to 2 of every grid row with '|'. Grid row 0 is the header "序号|物品名称|预警数量", so
// every expected list begins with it.
QStringList gridRows(const GridControl& grid) {
  QStringList rows;
  for (int r = 0; r < grid.rowCount(); ++r) {
    rows << grid.text(r, 0) + QLatin1Char('|') + grid.text(r, 1) + QLatin1Char('|') + grid.text(r, 2);
  }
  return rows;
}

// Looks a button up by its object name. findChild returns null when no child has that name.
QPushButton* button(StockAlertWindow& w, const char* name) {
  return w.findChild<QPushButton*>(QString::fromUtf8(name));
}

QTreeView* itemList(StockAlertWindow& w) {
  return w.findChild<QTreeView*>(QStringLiteral("超级列表框1"));
}

// The refresh finishes later, so QTRY_VERIFY keeps running the event loop until isRefreshing turns
// false. Only then is the item list complete.
void refresh(StockAlertWindow& w) {
  QTest::mouseClick(button(w, "超级按钮刷新"), Qt::LeftButton);
  QTRY_VERIFY(!w.isRefreshing());
}

// Aims at the centre of the name column (column 1) of the given row. refreshAddDeleteSave shows
// that each double click appends that item to the grid with quantity 1.
void doubleClickItem(StockAlertWindow& w, int row) {
  QTreeView* list = itemList(w);
  const QRect cell = list->visualRect(list->model()->index(row, 1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

}  // namespace

// Registers Rows as a meta-type so that QTest::addColumn<Rows> and QFETCH can carry it.
Q_DECLARE_METATYPE(Rows)

class StockWarningTest : public QObject {
  Q_OBJECT

 private slots:
  // The cases show the rule: a row warns when stock <= warning quantity. Missing stock and
  // non-numeric text count as 0, any one matching row is enough, and names must match exactly,
  // case included.
  void check_data() {
    QTest::addColumn<Rows>("list");
    QTest::addColumn<QList<QVariantList>>("stock");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("warns");

    // Builds a nine-column stock row with the name at index 0, the quantity at index 5 and empty
    // strings elsewhere.
    const auto item = [](const QString& name, const QVariant& quantity) {
      return QVariantList{name, "", "", "", "", quantity, "", "", ""};
    };
    QTest::newRow("equal counts as reached")
        << Rows{{"可乐", "5"}} << QList<QVariantList>{item("可乐", 5)} << "可乐" << true;
    QTest::newRow("above the warning") << Rows{{"可乐", "5"}} << QList<QVariantList>{item("可乐", 6)} << "可乐"
                                       << false;
    QTest::newRow("below the warning") << Rows{{"可乐", "5"}} << QList<QVariantList>{item("可乐", 1)} << "可乐" << true;
    // The stock row is missing, so stock is 0 and 0 <= 1 warns. With warning -1 in the next case,
    // 0 <= -1 does not.
    QTest::newRow("item gone from the stock counts 0")
        << Rows{{"可乐", "1"}} << QList<QVariantList>{} << "可乐" << true;
    QTest::newRow("gone item with warning below 0") << Rows{{"可乐", "-1"}} << QList<QVariantList>{} << "可乐" << false;
    QTest::newRow("listed twice, second row warns")
        << Rows{{"可乐", "2"}, {"可乐", "10"}} << QList<QVariantList>{item("可乐", 5)} << "可乐" << true;
    QTest::newRow("listed twice, neither warns")
        << Rows{{"可乐", "2"}, {"可乐", "4"}} << QList<QVariantList>{item("可乐", 5)} << "可乐" << false;
    QTest::newRow("a word counts 0, stock 0")
        << Rows{{"可乐", "很多"}} << QList<QVariantList>{item("可乐", 0)} << "可乐" << true;
    QTest::newRow("a word counts 0, stock 1")
        << Rows{{"可乐", "很多"}} << QList<QVariantList>{item("可乐", 1)} << "可乐" << false;
    // The word makes the warning 0, and stock -3 <= 0 warns.
    QTest::newRow("a word counts 0, stock -3")
        << Rows{{"可乐", "很多"}} << QList<QVariantList>{item("可乐", -3)} << "可乐" << true;
    // "3.9" counts as its leading integer 3, and stock 4 <= 3 is false.
    QTest::newRow("leading integer of the warning")
        << Rows{{"可乐", "3.9"}} << QList<QVariantList>{item("可乐", 4)} << "可乐" << false;
    QTest::newRow("stock stored as a word counts 0")
        << Rows{{"可乐", "0"}} << QList<QVariantList>{item("可乐", "abc")} << "可乐" << true;
    QTest::newRow("item not on the list")
        << Rows{{"红茶", "100"}} << QList<QVariantList>{item("可乐", 0)} << "可乐" << false;
    QTest::newRow("names compare exactly")
        << Rows{{"cola", "100"}} << QList<QVariantList>{item("COLA", 0)} << "COLA" << false;
    QTest::newRow("other items do not matter")
        << Rows{{"红茶", "100"}, {"可乐", "3"}} << QList<QVariantList>{item("红茶", 0), item("可乐", 3)} << "可乐"
        << true;
  }
  // The window must exist while the check runs. withoutAListOrHintNothingBreaks shows that without
  // a window the check is always false.
  void check() {
    QFETCH(Rows, list);
    QFETCH(QList<QVariantList>, stock);
    QFETCH(QString, item);
    QFETCH(bool, warns);
    TestContext t;
    t.createStore();
    addStockRows(t, stock);
    QVERIFY(writeStockWarningList(t.ctx().warningListPath(), list));
    const StockAlertWindow window(t.ctx());
    // Confirms the window loaded exactly the rows written to the file, in order.
    QCOMPARE(window.rows(), list);
    QStringList hints;
    // The callback is installed after the window is built. It records each hint instead of showing
    // it.
    t.ctx().showStockWarningHint = [&hints](const QString& hint) { hints << hint; };

    QCOMPARE(StockWarningCheck(t.ctx(), item), warns);
    const QString sentence = QStringLiteral("注意：物品[") + item + QStringLiteral("]当前数量已达预警值，请尽快补货。");
    // One hint per warning check, and none when the check is false.
    QCOMPARE(hints, warns ? QStringList{sentence} : QStringList{});
    // The log row repeats the hint under the "提示|" prefix.
    QCOMPARE(logRows(t), warns ? QStringList{QStringLiteral("提示|") + sentence} : QStringList{});
    // A warning is never a message box.
    QVERIFY(t.ui().messages().isEmpty());
  }

  void withoutAListOrHintNothingBreaks() {
    TestContext t;
    t.createStore();
    QVERIFY(!StockWarningCheck(t.ctx(), QStringLiteral("可乐")));
    QVERIFY(writeStockWarningList(t.ctx().warningListPath(), {{QStringLiteral("可乐"), QStringLiteral("1")}}));
    // Without a warning window there is nothing to check, whatever the file holds.
    QVERIFY(!StockWarningCheck(t.ctx(), QStringLiteral("可乐")));
    QCOMPARE(logRows(t), QStringList());
    {
      const StockAlertWindow window(t.ctx());
      // No main window to show the hint: the log still gets the row.
      QVERIFY(StockWarningCheck(t.ctx(), QStringLiteral("可乐")));
      QCOMPARE(logRows(t), QStringList({"提示|注意：物品[可乐]当前数量已达预警值，请尽快补货。"}));
    }
    // Once the window is gone, the check does nothing again.
    QVERIFY(!StockWarningCheck(t.ctx(), QStringLiteral("可乐")));
    // Still one row, so the check after the window was destroyed logged nothing.
    QCOMPARE(logRows(t).size(), 1);
  }

  void unsavedEditsCountAtOnce() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());  // 可乐 10, 红茶 5
    QVERIFY(writeStockWarningList(t.ctx().warningListPath(), {{QStringLiteral("可乐"), QStringLiteral("20")}}));
    StockAlertWindow w(t.ctx());
    QStringList hints;
    t.ctx().showStockWarningHint = [&hints](const QString& hint) { hints << hint; };

    // A new row, not saved, warns for 红茶 (stock 5, warning 5).
    QVERIFY(!StockWarningCheck(t.ctx(), QStringLiteral("红茶")));
    w.addItem(QStringLiteral("红茶"));
    // Grid row 0 is the header and row 1 is the saved 可乐 row, so the new 红茶 row is row 2. Column 2
    // holds the quantity, which makes stock 5 <= 5.
    w.grid()->setText(2, 2, QStringLiteral("5"));
    QVERIFY(StockWarningCheck(t.ctx(), QStringLiteral("红茶")));
    // A typed quantity below the stock stops the saved row's warning for 可乐.
    QVERIFY(StockWarningCheck(t.ctx(), QStringLiteral("可乐")));
    w.grid()->setText(1, 2, QStringLiteral("9"));
    // Stock 10 against the typed 9: 10 <= 9 is false, even though the file still says 20.
    QVERIFY(!StockWarningCheck(t.ctx(), QStringLiteral("可乐")));
    // A deleted row warns no more.
    w.grid()->setCursorCell(2, 1);
    w.deleteCurrentRow();
    QVERIFY(!StockWarningCheck(t.ctx(), QStringLiteral("红茶")));
    // Only the two checks that returned true produced a hint.
    QCOMPARE(hints, QStringList({"注意：物品[红茶]当前数量已达预警值，请尽快补货。",
                                 "注意：物品[可乐]当前数量已达预警值，请尽快补货。"}));
    // The file still holds the saved list only.
    QCOMPARE(readStockWarningList(t.ctx().warningListPath()),
             std::optional<Rows>(Rows{{QStringLiteral("可乐"), QStringLiteral("20")}}));
  }

  // Both list rows name 可乐, and the stock table is dropped, so each row's lookup fails. Each
  // failure is logged and the check moves on to the next row, which gives two identical error
  // rows, no hint and false.
  void failedLookUpIsLoggedAndTheCheckGoesOn() {
    TestContext t;
    t.createStore();
    QVERIFY(writeStockWarningList(t.ctx().warningListPath(),
                                  {{QStringLiteral("可乐"), QStringLiteral("1")}, {QStringLiteral("可乐"), "9"}}));
    QVERIFY(t.db().execute(QStringLiteral("drop table 库存")));
    const StockAlertWindow window(t.ctx());
    QStringList hints;
    t.ctx().showStockWarningHint = [&hints](const QString& hint) { hints << hint; };
    QVERIFY(!StockWarningCheck(t.ctx(), QStringLiteral("可乐")));
    QVERIFY(hints.isEmpty());
    const QString failed = QStringLiteral("错误|预警物品[可乐]失败，原因：数据库操作失败（no such table: 库存）");
    QCOMPARE(logRows(t), QStringList({failed, failed}));
  }

  // Round-trips fields with commas, quotes, CRLF and bare LF inside them, formula-like text, empty
  // fields, and spaces kept at both ends. It also includes a name that equals the header line, so
  // that row must not be mistaken for a header.
  void listFileRoundTrips() {
    TestContext t;
    const QString path = t.path(QStringLiteral("预警列表"));
    const Rows rows{{"可乐", "5"},
                    {"逗号,在内", "1"},
                    {"引号\"在内\"", "2"},
                    {"换行\r\n在内", "3"},
                    {"换行\n只有LF", "4"},
                    {"=SUM(A1)", "-5"},
                    {"", ""},
                    {"  前后空格  ", " 7 "},
                    {"序号,物品名称,预警数量", "x"}};
    QVERIFY(writeStockWarningList(path, rows));
    QCOMPARE(readStockWarningList(path), std::optional<Rows>(rows));
    QVERIFY(writeStockWarningList(path, {}));
    // An empty list reads back as an empty Rows, not as std::nullopt.
    QCOMPARE(readStockWarningList(path), std::optional<Rows>(Rows{}));
  }

  // A file without the header line, a line with only two fields, and an empty file each read as
  // std::nullopt. So does a missing file, checked in the test below.
  void unreadableListFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a list") << QByteArray("some other file\r\n");
    QTest::newRow("short line") << QByteArray("序号,物品名称,预警数量\r\n1,可乐\r\n");
    QTest::newRow("empty") << QByteArray();
  }
  void unreadableListFiles() {
    QFETCH(QByteArray, bytes);
    TestContext t;
    const QString path = t.path(QStringLiteral("预警列表"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY(!readStockWarningList(path).has_value());
    QVERIFY(!readStockWarningList(t.path(QStringLiteral("没有的文件"))).has_value());
  }

  // Pins down the window's fixed layout: it is hidden, has an empty title and an editable grid
  // with only the header row, and starts with an empty item list.
  void windowControls() {
    TestContext t;
    t.createStore();
    StockAlertWindow w(t.ctx());
    QVERIFY(w.isWindow());
    QVERIFY(!w.isVisible());
    QCOMPARE(w.size(), QSize(545, 600));
    QCOMPARE(w.windowTitle(), QString());
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("透明标签1"))->text(), QStringLiteral("请选择物品："));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("透明标签1"))->geometry(), QRect(10, 8, 80, 24));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("透明标签2"))->text(), QStringLiteral("预警物品："));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("透明标签2"))->geometry(), QRect(227, 46, 80, 24));
    QCOMPARE(button(w, "超级按钮刷新")->geometry(), QRect(222, 7, 80, 30));
    QCOMPARE(button(w, "超级按钮保存")->geometry(), QRect(318, 7, 80, 30));
    QTreeView* list = itemList(w);
    QCOMPARE(list->geometry(), QRect(8, 37, 208, 531));
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("物品名称"));
    QCOMPARE(list->columnWidth(0), 50);
    QCOMPARE(list->columnWidth(1), 150);
    QCOMPARE(list->model()->rowCount(), 0);
    GridControl* grid = w.grid();
    QCOMPARE(grid->objectName(), QStringLiteral("高级表格"));
    QCOMPARE(grid->geometry(), QRect(220, 72, 314, 495));
    QCOMPARE(gridRows(*grid), QStringList({"序号|物品名称|预警数量"}));
    QCOMPARE(QList<int>({grid->columnWidth(0), grid->columnWidth(1), grid->columnWidth(2)}),
             QList<int>({50, 120, 100}));
    QVERIFY(grid->isEditable());
    QVERIFY(t.ui().messages().isEmpty());
  }

  void refreshAddDeleteSave() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    StockAlertWindow w(t.ctx());
    w.show();
    refresh(w);
    QTreeView* list = itemList(w);
    // sampleStock yields five items. The serial column is 1-based, so index 3 shows "4".
    QCOMPARE(list->model()->rowCount(), 5);
    QCOMPARE(list->model()->index(3, 0).data().toString(), QStringLiteral("4"));
    QCOMPARE(list->model()->index(3, 1).data().toString(), QStringLiteral("Abc饼干"));

    // Rows 1, 0, 1 append 红茶, 可乐, 红茶. The same item may appear twice, each time with quantity 1.
    doubleClickItem(w, 1);
    doubleClickItem(w, 0);
    doubleClickItem(w, 1);
    QCOMPARE(gridRows(*w.grid()), QStringList({"序号|物品名称|预警数量", "1|红茶|1", "2|可乐|1", "3|红茶|1"}));

    // The quantity is typed into the grid.
    QTableView* view = w.grid()->view();
    // Grid row 2 is 可乐 and column 2 is its quantity.
    const QRect cell = view->visualRect(w.grid()->model().viewIndex(2, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // The double click opens a QLineEdit inside the viewport. selectAll lets "20" replace the 1
    // instead of being added to it.
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    typeText(editor, QStringLiteral("20"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Polls, because the edited text reaches the grid only after the event loop runs.
    QTRY_COMPARE(w.grid()->text(2, 2), QStringLiteral("20"));

    // 删除选中 on the first row renumbers the rest.
    auto* menu = w.findChild<QMenu*>(QStringLiteral("菜单"));
    QCOMPARE(menu->title(), QStringLiteral("菜单"));
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("删除选中"));
    // Makes row 1, the first 红茶, current. Releasing the right button over it opens 菜单.
    w.grid()->setCursorCell(1, 1);
    const QRect first = view->visualRect(w.grid()->model().viewIndex(1, 1));
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, first.center());
    QTRY_VERIFY(menu->isVisible());
    menu->actions().first()->trigger();
    menu->close();
    // The first 红茶 is gone, and the remaining rows are renumbered 1 and 2.
    QCOMPARE(gridRows(*w.grid()), QStringList({"序号|物品名称|预警数量", "1|可乐|20", "2|红茶|1"}));

    QTest::mouseClick(button(w, "超级按钮保存"), Qt::LeftButton);
    // A successful save shows one message, 保存完毕, with no title or icon.
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("保存完毕"), {}, MessageIcon::None}}));
    QCOMPARE(readStockWarningList(t.ctx().warningListPath()), std::optional<Rows>(Rows{{"可乐", "20"}, {"红茶", "1"}}));

    // The next start shows the saved list.
    StockAlertWindow next(t.ctx());
    // A new window reads the saved file, so it shows the two saved rows.
    QCOMPARE(gridRows(*next.grid()), QStringList({"序号|物品名称|预警数量", "1|可乐|20", "2|红茶|1"}));
  }

  void deleteWithoutCurrentRowDoesNothing() {
    TestContext t;
    t.createStore();
    QVERIFY(writeStockWarningList(t.ctx().warningListPath(), {{QStringLiteral("可乐"), QStringLiteral("3")}}));
    StockAlertWindow w(t.ctx());
    // (-1, -1) leaves no current row, so 删除选中 deletes nothing.
    w.grid()->setCursorCell(-1, -1);
    w.findChild<QMenu*>(QStringLiteral("菜单"))->actions().first()->trigger();
    QCOMPARE(gridRows(*w.grid()), QStringList({"序号|物品名称|预警数量", "1|可乐|3"}));
  }

  void unsavedRowsAreLostAtTheNextStart() {
    TestContext t;
    t.createStore();
    addStockRows(t, sampleStock());
    {
      StockAlertWindow w(t.ctx());
      w.addItem(QStringLiteral("可乐"));
      // addItem appends with quantity "1".
      QCOMPARE(w.rows(), Rows({{"可乐", "1"}}));
    }
    StockAlertWindow next(t.ctx());
    // The window was destroyed without saving and no file was written, so the next window starts
    // empty and shows no message.
    QCOMPARE(next.rows(), Rows());
    QVERIFY(t.ui().messages().isEmpty());
  }

  void refreshFailureSaysSo() {
    TestContext t;
    t.createStore();
    StockAlertWindow w(t.ctx());
    // The table is dropped after the window is built, so only the refresh fails, and it shows
    // "打开记录集失败".
    QVERIFY(t.db().execute(QStringLiteral("drop table 库存")));
    QTest::mouseClick(button(w, "超级按钮刷新"), Qt::LeftButton);
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("打开记录集失败"), {}, MessageIcon::None}}));
  }

  void refreshStartsOver() {
    TestContext t;
    t.createStore();
    QList<QVariantList> rows;
    for (int i = 0; i < 5000; ++i) rows.append({QStringLiteral("物品%1").arg(i), "", "", "", "", i, "", "", ""});
    // Inserts the 5000 rows inside one transaction.
    QVERIFY(t.db().execute(QStringLiteral("begin")));
    addStockRows(t, rows);
    QVERIFY(t.db().execute(QStringLiteral("commit")));
    StockAlertWindow w(t.ctx());
    QSignalSpy finished(&w, &StockAlertWindow::refreshFinished);
    QTest::mouseClick(button(w, "超级按钮刷新"), Qt::LeftButton);
    // The second click comes while the first refresh runs. A single refreshFinished and 5000 rows,
    // not 10000, show that the refresh starts over rather than appending.
    QTest::mouseClick(button(w, "超级按钮刷新"), Qt::LeftButton);
    QTRY_VERIFY(!w.isRefreshing());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(itemList(w)->model()->rowCount(), 5000);
  }

  // 刷新 while another program holds the store: the item list stays empty and says why.
  void refreshUnderALockSaysSo() {
    TestContext t;
    t.createStore();
    QVERIFY(t.db().execute(QStringLiteral("insert into 库存(物品名称) values('可乐')")));
    StockAlertWindow w(t.ctx());
    const auto other = t.otherProgram();
    // The other connection holds an exclusive lock. The 20 ms busy timeout makes the read fail
    // soon instead of waiting.
    QVERIFY(other->ctx->db().execute(QStringLiteral("begin exclusive")));
    t.db().setBusyTimeout(20);
    QTest::mouseClick(button(w, "超级按钮刷新"), Qt::LeftButton);
    QTRY_VERIFY(!w.isRefreshing());
    // The warning reports how many rows were listed before the failure (0 here), and it carries
    // the title 刷新失败.
    QCOMPARE(
        t.ui().messages(),
        QList<Message>({{QStringLiteral("读取数据时出错，列表不完整（只列出了0行）：数据库正被其他程序使用（已锁定），"
                                        "请稍后再试（database is locked）"),
                         QStringLiteral("刷新失败"), MessageIcon::Warning}}));
  }

  void failedSaveIsNotReportedAsDone() {
    TestContext t;
    t.createStore();
    // A folder with the list file's name makes the write fail.
    QVERIFY(QDir(t.dir()).mkdir(QStringLiteral("预警列表")));  // a folder where the file belongs
    StockAlertWindow w(t.ctx());
    w.addItem(QStringLiteral("可乐"));
    QTest::mouseClick(button(w, "超级按钮保存"), Qt::LeftButton);
    // The failure gives a warning that names the cause, and 保存完毕 is never shown.
    QCOMPARE(
        t.ui().messages(),
        QList<Message>({{QStringLiteral("保存失败，预警列表未能写入文件\n保存文件失败：预警列表（同名的文件夹已存在）"),
                         {},
                         MessageIcon::Warning}}));
  }

  void closingOnlyHides() {
    TestContext t;
    t.createStore();
    StockAlertWindow w(t.ctx());
    w.show();
    w.addItem(QStringLiteral("可乐"));
    // close only hides the window. The same object keeps its unsaved row, which shows up again
    // after show.
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    w.show();
    QCOMPARE(w.rows(), Rows({{"可乐", "1"}}));
  }
};

// QTEST_MAIN creates the application and runs every private slot. Including the .moc file is
// needed because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(StockWarningTest)
#include "tst_stockwarning.moc"
