/*
 * Drives the sales program's main window through Qt Test and checks what a user would see. The
 * test slots build their own TestContext and store, construct a MainWindow on its context, usually
 * show it and log in through the driver helpers, then trigger a control found by object name. They
 * check titles, status texts, rows written to 日记, the messages and questions the context's UI
 * records, and the windowOpening and programEnded signals. Several slots reuse
 * guardedActions_data, so one list of actions covers the staff, administrator and dropped-table
 * cases.
 */
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include "AppDriver.h"
#include "TestContext.h"
#include "app/PictureBox.h"
#include "app/PictureButton.h"
#include "contacts/ContactsWindow.h"
#include "core/Schema.h"
#include "core/UnixTime.h"
#include "inventory/StockAlertWindow.h"
#include "inventory/StockPage.h"
#include "inventory/StockWarning.h"
#include "registers/RegisterWindow.h"
#include "ui/GridControl.h"

namespace {

// Expected title once admin is logged in, spaces included; the login test and the re-login in
// logOut compare against this same text.
const QString kWelcomeAdmin = QStringLiteral("欢迎使用青禾销售系统sqlite版   当前用户[admin]   级别[管理员]");

// Snapshot of the top-level widgets that are visible right now, in QApplication's order; comparing
// two snapshots shows whether an action opened a new window.
QList<QWidget*> visibleWindows() {
  QList<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) out << w;
  return out;
}

// One 日记 row as the tests read it; the zero default stamp and empty strings are what a missing row
// compares as.
struct LogRow {
  QString eventClass;
  QString sentence;
  qint64 stamp = 0;
};

// Reads the newest 日记 row by rowid; if the statement can't be prepared or the table has no rows it
// returns an empty LogRow, so later comparisons fail on empty text rather than crashing.
LogRow lastLogRow(TestContext& t) {
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select 时间,事件,内容 from 日记 order by rowid desc limit 1"), t.db()) || !rs.step())
    return {};
  return {rs.text(2), rs.text(3), rs.integer(1)};
}

// The windows in the order of their first drawing.
class FirstPaints final : public QObject {
 public:
  // Object names of top-level windows, each listed once, in the order their first paint event
  // arrived.
  QStringList windows;

  // Watches every object's events once installed on the application; a paint on any widget is
  // credited to that widget's top-level window, so a child painting first still counts for its
  // window.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
      const QString window = static_cast<QWidget*>(watched)->window()->objectName();
      if (!windows.contains(window)) windows << window;
    }
    // Passing the event on to the base filter lets the paint happen, so watching does not change
    // what is drawn.
    return QObject::eventFilter(watched, event);
  }
};

// Finds a widget anywhere under the main window by object name; a missing name gives null, which
// callers check with QVERIFY2 before use.
QWidget* child(MainWindow& w, const QString& name) {
  return w.findChild<QWidget*>(name);
}

}  // namespace

// Qt Test case whose private slots run in order under QTEST_MAIN; a slot named X_data supplies the
// rows for slot X, which reads them with QFETCH.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Builds the window without showing it and checks the static frame: opacity, title, status bar,
  // menus, tabs, side pane, home buttons, hidden hint and clock.
  void frame() {
    TestContext t;
    t.createStore();
    // Clearing the user puts the window in its logged-out state, which is what the title and the
    // 请先登录账号 hint below describe.
    t.ctx().user() = CurrentUser{};
    MainWindow w(t.ctx());
    w.initialise();
    // Opacity is a double, so it is scaled to 0..255 and rounded before comparing; 248 / 255 is
    // about 0.9725.
    QCOMPARE(qRound(w.windowOpacity() * 255), 248);
    QCOMPARE(w.windowTitle(), QStringLiteral("欢迎使用青禾销售系统sqlite版"));
    QCOMPARE(w.statusBar()->objectName(), QStringLiteral("状态条1"));
    const QStringList parts{QStringLiteral("   时间："), QString(), QStringLiteral("提示："),
                            QStringLiteral("请先登录账号")};
    // The status bar has four parts: a time caption, the time itself (empty until the first tick),
    // a hint caption and the hint.
    for (int i = 0; i < 4; ++i) QCOMPARE(w.statusText(i), parts[i]);
    QList<int> widths;
    for (QLabel* part : w.statusBar()->findChildren<QLabel*>()) widths << part->width();
    // Label widths in the order findChildren returns them; the last part is 5000 wide, so it takes
    // whatever length the hint needs.
    QCOMPARE(widths, (QList<int>{59, 200, 50, 5000}));

    QStringList menus;
    for (QAction* top : w.menuBar()->actions()) {
      QStringList items;
      // Separators are written as "-", so the expected strings show where the menu groups split.
      for (QAction* a : top->menu()->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
      menus << top->text() + QStringLiteral(": ") + items.join(QLatin1Char(','));
    }
    // Top menu titles carry leading and trailing spaces, and the comparison is exact, so the
    // padding is part of what is pinned.
    const QStringList expected{
        QStringLiteral("   系统   : 注销系统,-,退出系统,-,备份数据,-,恢复数据"),
        QStringLiteral("      报表      : 采购报表,-,销售报表,-,换货报表,-,退货报表,-,收据报表"),
        QStringLiteral("   开收据   : 开收款单,-,开付款单"),
        QStringLiteral("产品销售明细: 查看报表"),
    };
    QCOMPARE(menus, expected);

    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("选择夹1"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("主页"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("仓库"));
    QCOMPARE(tabs->widget(1), static_cast<QWidget*>(w.stockPage()));
    QVERIFY(w.stockPage()->findChild<GridControl*>(QStringLiteral("高级表格库存")));

    // Exact geometry of each side-pane control relative to 图片框底; the buttons are 168 x 64 and step
    // down the pane at slightly uneven heights and left edges.
    const QList<std::pair<QString, QRect>> pane{
        {QStringLiteral("图片框图标"), {52, 19, 96, 96}},
        {QStringLiteral("图形按钮主界面"), {12, 159, 168, 64}},
        {QStringLiteral("图形按钮设置"), {14, 236, 168, 64}},
        {QStringLiteral("图形按钮客户通讯录"), {14, 315, 168, 64}},
        {QStringLiteral("图形按钮供应商通讯录"), {15, 392, 168, 64}},
        {QStringLiteral("图形按钮营业额"), {14, 468, 168, 64}},
        {QStringLiteral("图形按钮库存预警"), {14, 548, 168, 64}},
        {QStringLiteral("图形按钮日记"), {14, 627, 168, 64}},
    };
    for (const auto& [name, place] : pane) {
      QWidget* c = child(w, name);
      QVERIFY2(c, qPrintable(name));
      // Every pane control must be a direct child of 图片框底, not merely somewhere below it, or the
      // geometries above would be in another frame.
      QCOMPARE(c->parentWidget(), child(w, QStringLiteral("图片框底")));
      QCOMPARE(c->geometry(), place);
    }
    const QStringList homeButtons{QStringLiteral("图形按钮采购"),       QStringLiteral("图形按钮销售"),
                                  QStringLiteral("图形按钮客户退货"),   QStringLiteral("图形按钮仓库"),
                                  QStringLiteral("图形按钮供应商退货"), QStringLiteral("图形按钮客户换货"),
                                  QStringLiteral("图形按钮供应商换货")};
    for (const QString& name : homeButtons) {
      QWidget* c = child(w, name);
      QVERIFY2(c, qPrintable(name));
      QCOMPARE(c->parentWidget(), child(w, QStringLiteral("图片框主")));
      // Only the size is fixed here; the home buttons' positions depend on the window size and are
      // checked in resizePositions.
      QCOMPARE(c->size(), QSize(130, 130));
    }
    for (const QString& name : {QStringLiteral("图片框提示"), QStringLiteral("透明标签提示")}) {
      QWidget* c = child(w, name);
      QVERIFY2(c, qPrintable(name));
      // The warning hint and its label start hidden; stockWarningHint shows them.
      QVERIFY(c->isHidden());
      QCOMPARE(c->toolTip(), QStringLiteral("详情请在日记里查看"));
    }
    auto* clock = w.findChild<QTimer*>(QStringLiteral("时钟1"));
    QVERIFY(clock);
    // The clock ticks every 1000 ms and already runs right after initialise, before any login.
    QCOMPARE(clock->interval(), 1000);
    QVERIFY(clock->isActive());
  }

  // Every picture of the program is one of our SVG files and reads without error.
  void everyPictureLoads() {
    QStringList pictures;
    // Without the Subdirectories flag QDirIterator lists only the top level of the :/icons
    // resource folder.
    for (QDirIterator it(QStringLiteral(":/icons")); it.hasNext();) pictures << it.next();
    // A lower bound, so an empty or misplaced resource folder fails here instead of passing the
    // loop with nothing to load.
    QVERIFY(pictures.size() >= 20);
    for (const QString& picture : pictures) {
      QSvgRenderer renderer;
      QVERIFY2(renderer.load(picture), qPrintable(picture));
    }
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    w.initialise();
    // Each PictureBox in the built window must hold a picture, so a name pointing at no resource
    // shows up by object name.
    for (PictureBox* box : w.findChildren<PictureBox*>()) QVERIFY2(box->hasPicture(), qPrintable(box->objectName()));
  }

  // At start-up the login window is drawn first, and the main window behind it right after.
  void loginWindowIsDrawnFirst() {
    TestContext t;
    t.createStore();
    t.ctx().user() = CurrentUser{};
    FirstPaints paints;
    // Installed on the application before the window is built, so no paint, including the very
    // first one, is missed.
    qApp->installEventFilter(&paints);
    MainWindow w(t.ctx());
    showMainWindow(w);
    // QTRY_VERIFY keeps processing events until the main window has painted or the timeout ends.
    QTRY_VERIFY(paints.windows.contains(QStringLiteral("MainWindow")));
    // The filter is removed before comparing so later paints cannot add to the list; only the
    // order of first paints is checked.
    qApp->removeEventFilter(&paints);
    QCOMPARE(paints.windows, (QStringList{QStringLiteral("LoginWindow"), QStringLiteral("MainWindow")}));
    // The login window must still be up after the main window behind it has painted.
    QVERIFY(w.loginWindow() && w.loginWindow()->isVisible());
  }

  void loginShowsTheAccount() {
    TestContext t;
    t.createStore();
    t.ctx().user() = CurrentUser{};
    // A fixed clock makes the log stamp predictable; the expected stamp is taken from the same
    // clock through UnixTime.
    t.clock().set(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0), Qt::UTC));
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    QCOMPARE(w.windowTitle(), kWelcomeAdmin);
    QCOMPARE(w.statusText(3), QStringLiteral("登录成功，欢迎用户[admin]，级别[管理员]"));
    const LogRow row = lastLogRow(t);
    QCOMPARE(row.eventClass, QStringLiteral("系统"));
    QCOMPARE(row.sentence, QStringLiteral("admin登录了系统.，级别[管理员]"));
    QCOMPARE(row.stamp, UnixTime::currentStamp(t.clock()));
    // A successful login records no message boxes at all.
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // The stock grid can be edited in place exactly when the account may change stock.
  void loginSetsStockEditing_data() {
    // One row per case: the account, the permission names it is granted, and whether the stock
    // grid may then be edited in place.
    QTest::addColumn<QString>("account");
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<bool>("editable");
    // clang-format off
    QTest::newRow("administrator") << "admin" << QStringList{} << true;
    // Only 修改库存 grants in-place editing; a staff account holding another permission such as 采购
    // gets a read-only grid.
    QTest::newRow("staff allowed") << "clerk" << QStringList{QStringLiteral("修改库存")} << true;
    QTest::newRow("staff not allowed") << "clerk" << QStringList{QStringLiteral("采购")} << false;
    // clang-format on
  }
  void loginSetsStockEditing() {
    QFETCH(QString, account);
    QFETCH(QStringList, granted);
    QFETCH(bool, editable);
    TestContext t;
    t.createStore();
    // The admin account comes with the store; other accounts are created as staff with the given
    // permissions.
    if (account != QStringLiteral("admin")) t.loginAsStaff(account, granted);
    MainWindow w(t.ctx());
    // Staff accounts log in with "1", admin with "123", the passwords used throughout these tests.
    showAndLogIn(w, account, account == QStringLiteral("admin") ? QStringLiteral("123") : QStringLiteral("1"));
    QCOMPARE(w.stockPage()->grid()->isEditable(), editable);
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // Rows name the control to trigger, the permission it needs, the refusal sentence, the window
  // class windowOpening reports and the mode passed with it; an empty mode means the window takes
  // none.
  void guardedActions_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("permission");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("mode");
    const QString document = QStringLiteral("DocumentWindow");
    // clang-format off
    QTest::newRow("采购") << "图形按钮采购" << "采购" << "你没有权限采购" << document << "采购";
    QTest::newRow("销售") << "图形按钮销售" << "销售" << "你没有权限销售" << document << "销售";
    QTest::newRow("客户退货") << "图形按钮客户退货" << "客户退货" << "你没有权限执行客户退货" << document << "客户退货";
    QTest::newRow("供应商退货") << "图形按钮供应商退货" << "供应商退货" << "你没有权限执行供应商退货" << document << "供应商退货";
    QTest::newRow("客户换货") << "图形按钮客户换货" << "客户换货" << "你没有权限执行客户换货" << document << "客户换货";
    QTest::newRow("供应商换货") << "图形按钮供应商换货" << "供应商换货" << "你没有权限执行供应商换货" << document << "供应商换货";
    QTest::newRow("营业额") << "图形按钮营业额" << "计算营业额" << "你没有权限查看销售额" << "TurnoverWindow" << "";
    // Menu controls are named as the top menu's text, padding included, then a slash and the item
    // text.
    QTest::newRow("开收款单") << "   开收据   /开收款单" << "开收款单" << "你没有权限开收款单" << "VoucherWindow" << "收款";
    QTest::newRow("开付款单") << "   开收据   /开付款单" << "开付款单" << "你没有权限开付款单" << "VoucherWindow" << "付款";
    QTest::newRow("产品销售明细") << "产品销售明细/查看报表" << "产品销售明细" << "你没有权限查看产品销售明细" << "PeriodSalesWindow" << "";
    // clang-format on
  }

  // A 员工 without the permission gets the refusal sentence (no icon, default title) and no
  // window; with it, the window is opened with its mode and nothing is said.
  void guardedActions() {
    QFETCH(QString, control);
    QFETCH(QString, permission);
    QFETCH(QString, refusal);
    QFETCH(QString, window);
    QFETCH(QString, mode);
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("clerk"), {QStringLiteral("修改库存")});
    MainWindow w(t.ctx());
    // The spy is attached before login, so any window opened during login would also be counted
    // against the zero below.
    QSignalSpy opening(&w, &MainWindow::windowOpening);
    showAndLogIn(w, QStringLiteral("clerk"), QStringLiteral("1"));
    // Snapshot taken after login, so only windows opened by the guarded action would make the
    // later comparison differ.
    const QList<QWidget*> before = visibleWindows();

    activate(w, control);
    // A refusal is a plain message: the sentence, an empty title and no icon.
    const QList<Message> refused{{refusal, QString(), MessageIcon::None}};
    QCOMPARE(t.ui().messages(), refused);
    QCOMPARE(opening.count(), 0);
    // Refused actions open nothing, neither through the signal nor as a visible top-level window.
    QCOMPARE(visibleWindows(), before);

    // Clears the recorded refusal, then grants the permission by writing a row with 权限 '1'
    // directly into the clerk's permission table.
    t.ui().clear();
    // The table name is built from the account name, so it is quoted before being put into the SQL
    // text.
    const QString table = quoteIdentifier(Schema::permissionTableName(QStringLiteral("clerk")));
    QVERIFY(t.db().execute(QStringLiteral("insert into %1(权限名称,权限,折扣率) values(?1,'1','')").arg(table),
                           {permission}));
    // The same window, without a new login, now passes, so the permission is read when the action
    // runs, not kept from the login.
    activate(w, control);
    QCOMPARE(t.ui().messages(), QList<Message>());
    QCOMPARE(opening.count(), 1);
    // windowOpening carries two arguments, the window class name and the mode, compared as one
    // list.
    QCOMPARE(opening.first(), (QVariantList{window, mode}));
  }

  // An administrator is never refused, and no permission table is read for it: a table named
  // after the account that refuses everything changes nothing.
  void administratorPassesEverything_data() { guardedActions_data(); }
  // The data's refusal column is not fetched, since an administrator is never refused.
  void administratorPassesEverything() {
    QFETCH(QString, control);
    QFETCH(QString, permission);
    QFETCH(QString, window);
    QFETCH(QString, mode);
    TestContext t;
    t.createStore();
    // A permission table is created for admin and every action in it is set to '0', denial; the
    // action must still open.
    const QString table = quoteIdentifier(Schema::permissionTableName(QStringLiteral("admin")));
    QVERIFY(t.db().execute(
        QStringLiteral("CREATE TABLE %1 (权限名称 varchar(200), 权限 varchar(200), 折扣率 varchar(20))").arg(table)));
    QVERIFY(t.db().execute(QStringLiteral("insert into %1(权限名称,权限,折扣率) values(?1,'0','')").arg(table),
                           {permission}));
    MainWindow w(t.ctx());
    QSignalSpy opening(&w, &MainWindow::windowOpening);
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    activate(w, control);
    QCOMPARE(t.ui().messages(), QList<Message>());
    QCOMPARE(opening.count(), 1);
    QCOMPARE(opening.first(), (QVariantList{window, mode}));
  }

  // A 员工 whose permission table is gone sees the engine's error under "调取权限失败", then the
  // action's refusal.
  void droppedPermissionTable_data() { guardedActions_data(); }
  // Uses the same rows as guardedActions; only the control and the refusal matter here.
  void droppedPermissionTable() {
    QFETCH(QString, control);
    QFETCH(QString, refusal);
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("clerk"), {QStringLiteral("修改库存")});
    MainWindow w(t.ctx());
    QSignalSpy opening(&w, &MainWindow::windowOpening);
    showAndLogIn(w, QStringLiteral("clerk"), QStringLiteral("1"));
    // The table is dropped after login, so only the read made when the action runs can fail.
    QVERIFY(t.db().dropTable(Schema::permissionTableName(QStringLiteral("clerk"))));
    activate(w, control);
    // Two messages in this order: the engine's error titled 调取权限失败, then the usual refusal; the
    // engine's text names the missing table.
    const QList<Message> expected{{QStringLiteral("数据库操作失败（no such table: clerk权限表）"),
                                   QStringLiteral("调取权限失败"), MessageIcon::None},
                                  {refusal, QString(), MessageIcon::None}};
    QCOMPARE(t.ui().messages(), expected);
    QCOMPARE(opening.count(), 0);
  }

  // The actions without a permission check open their window (with its mode) for anyone; no
  // permission table is read, so a missing one shows nothing.
  void unguardedActions_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("mode");
    // clang-format off
    QTest::newRow("设置") << "图形按钮设置" << "SettingsWindow" << "";
    QTest::newRow("客户通讯录") << "图形按钮客户通讯录" << "ContactsWindow" << "客户";
    QTest::newRow("供应商通讯录") << "图形按钮供应商通讯录" << "ContactsWindow" << "供应商";
    QTest::newRow("库存预警") << "图形按钮库存预警" << "StockAlertWindow" << "";
    QTest::newRow("日记") << "图形按钮日记" << "LogWindow" << "";
    // clang-format on
    const QString registers = QStringLiteral("      报表      /");
    // clang-format off
    QTest::newRow("采购报表") << registers + "采购报表" << "RegisterWindow" << "采购";
    QTest::newRow("销售报表") << registers + "销售报表" << "RegisterWindow" << "销售";
    QTest::newRow("换货报表") << registers + "换货报表" << "RegisterWindow" << "换货";
    QTest::newRow("退货报表") << registers + "退货报表" << "RegisterWindow" << "退货";
    QTest::newRow("收据报表") << registers + "收据报表" << "RegisterWindow" << "收付";
    // clang-format on
  }
  void unguardedActions() {
    QFETCH(QString, control);
    QFETCH(QString, window);
    QFETCH(QString, mode);
    TestContext t;
    t.createStore();
    // The clerk is created without any permissions, so a check on any of these actions would
    // refuse them.
    t.loginAsStaff(QStringLiteral("clerk"));
    MainWindow w(t.ctx());
    QSignalSpy opening(&w, &MainWindow::windowOpening);
    showAndLogIn(w, QStringLiteral("clerk"), QStringLiteral("1"));
    // Dropped after login; if any of these actions read the table, an error message would appear
    // and the empty-message check would fail.
    QVERIFY(t.db().dropTable(Schema::permissionTableName(QStringLiteral("clerk"))));
    activate(w, control);
    QCOMPARE(t.ui().messages(), QList<Message>());
    QCOMPARE(opening.count(), 1);
    QCOMPARE(opening.first(), (QVariantList{window, mode}));
  }

  // The address books open modally, for the book their button names.
  void contactBooks_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("book");
    // clang-format off
    QTest::newRow("customers") << "图形按钮客户通讯录" << "客户";
    QTest::newRow("suppliers") << "图形按钮供应商通讯录" << "供应商";
    // clang-format on
  }
  // Opens each address book as admin and checks it is modal, shows the requested book and goes
  // away once closed.
  void contactBooks() {
    QFETCH(QString, button);
    QFETCH(QString, book);
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    activate(w, button);
    // Found by type under the main window, so the contacts window is created as a descendant of w.
    auto* contacts = w.findChild<ContactsWindow*>();
    QVERIFY(contacts);
    QTRY_VERIFY(contacts->isVisible());
    QCOMPARE(contacts->windowModality(), Qt::ApplicationModal);
    QCOMPARE(contacts->book().mode(), book);
    // Waits for the book to finish reading before closing, so closing does not cut a read short.
    QTRY_VERIFY(!contacts->isReading());
    contacts->close();
    // The window must be destroyed after closing, not just hidden, or findChild would still find
    // it.
    QTRY_VERIFY(!w.findChild<ContactsWindow*>());
  }

  // The report menu opens the register of its kind modally.
  void registers_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("kind");
    // clang-format off
    QTest::newRow("采购报表") << "采购报表" << "采购";
    QTest::newRow("收据报表") << "收据报表" << "收付";
    // clang-format on
  }
  // The title is the kind plus 详细报表, for example 收付详细报表 for the 收据报表 item.
  void registers() {
    QFETCH(QString, item);
    QFETCH(QString, kind);
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    activate(w, QStringLiteral("      报表      /") + item);
    auto* window = w.findChild<RegisterWindow*>();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QCOMPARE(window->kind().kind, kind);
    QCOMPARE(window->windowTitle(), kind + QStringLiteral("详细报表"));
    window->close();
    QTRY_VERIFY(!w.findChild<RegisterWindow*>());
  }

  // The stock warning window is there from the start, hidden; its button shows it beside the
  // main window, and closing the main window closes it.
  void stockAlertWindow() {
    // Unlike the contact and register windows, the warning window exists before its button is
    // pressed and is only shown and hidden.
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    StockAlertWindow* alert = w.stockAlertWindow();
    QVERIFY(alert);
    QVERIFY(!alert->isVisible());
    activate(w, QStringLiteral("图形按钮库存预警"));
    QVERIFY(alert->isVisible());
    QVERIFY(alert->isWindow());
    // A separate top-level window that does not block the main window.
    QCOMPARE(alert->windowModality(), Qt::NonModal);
    // close() returns true when the close was accepted; closing the main window must also hide the
    // warning window.
    QVERIFY(w.close());
    QVERIFY(!alert->isVisible());
  }

  // The 仓库 button switches to the stock tab and the 主界面 button back to the home tab at index 0.
  void pageButtons() {
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("选择夹1"));
    QCOMPARE(tabs->currentIndex(), 0);
    activate(w, QStringLiteral("图形按钮仓库"));
    QCOMPARE(tabs->currentWidget(), static_cast<QWidget*>(w.stockPage()));
    activate(w, QStringLiteral("图形按钮主界面"));
    QCOMPARE(tabs->currentIndex(), 0);
  }

  void logOut() {
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    // Row count taken after login, so exactly one new row, the logout, is expected.
    const int rows = t.rowCount(QStringLiteral("日记"));
    menuItem(w, QStringLiteral("   系统   "), QStringLiteral("注销系统"))->trigger();

    QCOMPARE(t.rowCount(QStringLiteral("日记")), rows + 1);
    const LogRow row = lastLogRow(t);
    QCOMPARE(row.eventClass, QStringLiteral("提示"));
    QCOMPARE(row.sentence, QStringLiteral("admin注销了系统。"));
    // Logging out leaves the guest account 游客 with an empty level.
    QCOMPARE(t.ctx().user().account, QStringLiteral("游客"));
    QCOMPARE(t.ctx().user().level, QString());
    QCOMPARE(w.windowTitle(), QStringLiteral("欢迎使用青禾销售系统sqlite版  当前为游客，请先登录才能使用"));
    QCOMPARE(w.statusText(3), QStringLiteral("当前为游客，请先登录才能使用"));
    // The login window appears later than the trigger returns, hence QTRY_VERIFY, and it is modal
    // for the whole application.
    QTRY_VERIFY(w.loginWindow() && w.loginWindow()->isVisible());
    QCOMPARE(w.loginWindow()->windowModality(), Qt::ApplicationModal);

    // The next login takes over again.
    logInThrough(w.loginWindow(), QStringLiteral("admin"), QStringLiteral("123"));
    QCOMPARE(w.windowTitle(), kWelcomeAdmin);
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // 注销系统 empties every list of stored data before the login window shows: the stock page
  // (cost prices included) and the warning window; the next login brings the saved warning list
  // back.
  void logOutEmptiesStoredLists() {
    TestContext t;
    t.createStore();
    // Three stock items, each with 5 in stock and a cost price of 3.5.
    for (int i = 0; i < 3; ++i)
      QVERIFY(t.db().execute(QStringLiteral("insert into 库存(物品名称,数量,成本价) values(?1,5,'3.5')"),
                             {QStringLiteral("物品%1").arg(i)}));
    // The saved warning list holds one entry, 物品1 with 9.
    QVERIFY(writeStockWarningList(t.ctx().warningListPath(), {{QStringLiteral("物品1"), QStringLiteral("9")}}));
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    GridControl* stock = w.stockPage()->findChild<GridControl*>(QStringLiteral("高级表格库存"));
    // The stock grid only fills after its query button is clicked; QTRY waits for the query to
    // finish.
    QTest::mouseClick(w.stockPage()->findChild<QPushButton*>(QStringLiteral("超级按钮查询")), Qt::LeftButton);
    // 4 rows means the header row plus the three items.
    QTRY_COMPARE(stock->rowCount(), 4);
    StockAlertWindow* alert = w.stockAlertWindow();
    activate(w, QStringLiteral("图形按钮库存预警"));
    QTest::mouseClick(alert->findChild<QPushButton*>(QStringLiteral("超级按钮刷新")), Qt::LeftButton);
    QTRY_VERIFY(!alert->isRefreshing());
    auto* items = alert->findChild<QTreeView*>(QStringLiteral("超级列表框1"));
    // After a refresh the tree lists the three stock items, while the warning grid holds the
    // header plus the one saved entry.
    QCOMPARE(items->model()->rowCount(), 3);
    QCOMPARE(alert->grid()->rowCount(), 2);

    // Starts true, so the test fails unless the loggedOut handler runs and sees the login window
    // still hidden.
    bool loginShownAtSignal = true;
    int stockRowsAtLogin = -1;
    // The handler records whether the login window was already up when loggedOut fired.
    connect(&t.ctx().events(), &AppEvents::loggedOut, this,
            [&] { loginShownAtSignal = w.loginWindow() && w.loginWindow()->isVisible(); });
    menuItem(w, QStringLiteral("   系统   "), QStringLiteral("注销系统"))->trigger();
    QVERIFY(!loginShownAtSignal);
    QTRY_VERIFY(w.loginWindow() && w.loginWindow()->isVisible());
    // Once the login window shows, the stock grid is back to its header row, so no item or cost
    // price is left on screen.
    stockRowsAtLogin = stock->rowCount();
    QCOMPARE(stockRowsAtLogin, 1);  // the header row only
    QCOMPARE(stock->text(0, 1), QStringLiteral("物品名称"));
    QVERIFY(!alert->isVisible());
    QCOMPARE(items->model()->rowCount(), 0);
    QCOMPARE(alert->grid()->rowCount(), 1);

    logInThrough(w.loginWindow(), QStringLiteral("admin"), QStringLiteral("123"));
    // The new login reloads the saved warning list from its file, header plus 物品1.
    QCOMPARE(alert->grid()->rowCount(), 2);
    QCOMPARE(alert->grid()->text(1, 1), QStringLiteral("物品1"));
    // The stock grid stays empty until its query is run again.
    QCOMPARE(stock->rowCount(), 1);
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  void exitQuestion_data() {
    QTest::addColumn<bool>("yes");
    // clang-format off
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
    // clang-format on
  }
  // The answer is queued before the menu item is triggered, so the question box takes it without
  // waiting.
  void exitQuestion() {
    QFETCH(bool, yes);
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    QSignalSpy ended(&w, &MainWindow::programEnded);
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    const int rows = t.rowCount(QStringLiteral("日记"));
    const QString title = w.windowTitle();
    yes ? t.ui().answerYes() : t.ui().answerNo();
    menuItem(w, QStringLiteral("   系统   "), QStringLiteral("退出系统"))->trigger();

    const QList<Message> asked{{QStringLiteral("是否退出系统？"), QString(), MessageIcon::None}};
    QCOMPARE(t.ui().questions(), asked);
    // Answering no leaves the window shown, sends no programEnded and writes no row; yes hides it,
    // ends the program once and writes admin退出了系统.
    QCOMPARE(w.isVisible(), !yes);
    QCOMPARE(ended.count(), yes ? 1 : 0);
    QCOMPARE(t.rowCount(QStringLiteral("日记")), rows + (yes ? 1 : 0));
    // Either way the title and the account stay as they were; exiting does not log the user out.
    QCOMPARE(w.windowTitle(), title);
    QCOMPARE(t.ctx().user().account, QStringLiteral("admin"));
    if (yes) {
      const LogRow row = lastLogRow(t);
      QCOMPARE(row.eventClass, QStringLiteral("系统"));
      QCOMPARE(row.sentence, QStringLiteral("admin退出了系统"));
    }
  }

  // The window's close box takes the exit's path without the question.
  void closeBoxExits() {
    // Closing the window asks no question, yet it ends the program and writes the same exit row as
    // the menu path.
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    QSignalSpy ended(&w, &MainWindow::programEnded);
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    QVERIFY(w.close());
    QCOMPARE(t.ui().questions(), QList<Message>());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(lastLogRow(t).sentence, QStringLiteral("admin退出了系统"));
    auto* clock = w.findChild<QTimer*>(QStringLiteral("时钟1"));
    // Exiting also stops the clock, so no tick runs after the end.
    QVERIFY(!clock->isActive());
  }

  // A log row that cannot be written shows the engine's error under its title; the logout or
  // exit goes on.
  void failedLogRowDoesNotStopLogoutOrExit_data() {
    QTest::addColumn<bool>("exit");
    // clang-format off
    QTest::newRow("logout") << false;
    QTest::newRow("exit") << true;
    // clang-format on
  }
  // Dropping 日记 after login makes the logout or exit row fail to write; the test expects one error
  // message and the rest of the path unchanged.
  void failedLogRowDoesNotStopLogoutOrExit() {
    QFETCH(bool, exit);
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    QSignalSpy ended(&w, &MainWindow::programEnded);
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    QVERIFY(t.db().dropTable(QStringLiteral("日记")));
    if (exit) {
      t.ui().answerYes();
      menuItem(w, QStringLiteral("   系统   "), QStringLiteral("退出系统"))->trigger();
    } else {
      menuItem(w, QStringLiteral("   系统   "), QStringLiteral("注销系统"))->trigger();
    }
    // The error is shown with the title 记录日记失败，不影响数据 and the engine's text naming the missing
    // table.
    const QList<Message> expected{{QStringLiteral("数据库操作失败（no such table: 日记）"),
                                   QStringLiteral("记录日记失败，不影响数据"), MessageIcon::None}};
    QCOMPARE(t.ui().messages(), expected);
    if (exit) {
      QCOMPARE(ended.count(), 1);
      QVERIFY(!w.isVisible());
    } else {
      QCOMPARE(ended.count(), 0);
      QCOMPARE(t.ctx().user().account, QStringLiteral("游客"));
      QCOMPARE(w.windowTitle(), QStringLiteral("欢迎使用青禾销售系统sqlite版  当前为游客，请先登录才能使用"));
      QCOMPARE(w.statusText(3), QStringLiteral("当前为游客，请先登录才能使用"));
      QTRY_VERIFY(w.loginWindow() && w.loginWindow()->isVisible());
    }
  }

  // Leaving the login window without a login ends the program at once, without an exit row.
  void leavingTheLoginWindowEndsTheProgram() {
    // Starts logged out so the login window is up after showMainWindow.
    TestContext t;
    t.createStore();
    t.ctx().user() = CurrentUser{};
    MainWindow w(t.ctx());
    QSignalSpy ended(&w, &MainWindow::programEnded);
    showMainWindow(w);
    const int rows = t.rowCount(QStringLiteral("日记"));
    // Button 超级按钮2 on the login window leaves it without logging in.
    QTest::mouseClick(control<QPushButton>(w.loginWindow(), QStringLiteral("超级按钮2")), Qt::LeftButton);
    QCOMPARE(ended.count(), 1);
    // programEnded carries the exit code, here 0.
    QCOMPARE(ended.first().first().toInt(), 0);
    QVERIFY(!w.isVisible());
    // No row is written, unlike the exit and close-box paths.
    QCOMPARE(t.rowCount(QStringLiteral("日记")), rows);
  }

  // The layout after a change of size, as the main window's table gives it.
  void resizePositions_data() {
    QTest::addColumn<QSize>("size");
    // clang-format off
    QTest::newRow("1024 x 768") << QSize(1024, 768);
    QTest::newRow("1280 x 1024") << QSize(1280, 1024);
    QTest::newRow("1366 x 705") << QSize(1366, 705);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    // clang-format on
  }
  void resizePositions() {
    QFETCH(QSize, size);
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    // Clears any maximised state so the size set next is the one checked; QTRY waits because the
    // window system applies the resize later.
    w.setWindowState(Qt::WindowNoState);
    w.resize(size);
    QTRY_COMPARE(w.size(), size);

    const int W = size.width();
    const int H = size.height();
    QWidget* pane = child(w, QStringLiteral("图片框底"));
    QWidget* tabs = child(w, QStringLiteral("选择夹1"));
    QWidget* home = child(w, QStringLiteral("图片框主"));
    // The side pane is the window height less 78, for example 768 - 78 = 690, and the tabs match
    // it and take the rest of the width.
    QCOMPARE(pane->height(), H - 78);
    QCOMPARE(tabs->height(), pane->height());
    QCOMPARE(tabs->width(), W - pane->width());
    // The grid takes the tab's width less 20 and its height less 85, but never reaches below the
    // 仓库 page, which is shorter than the tab by the tab bar.
    static_cast<QTabWidget*>(tabs)->setCurrentIndex(1);
    // Shows the 仓库 page and lets pending events run so the grid is measured after its layout.
    QCoreApplication::processEvents();
    const QWidget* stockPage = w.stockPage();
    const GridControl* grid = w.stockPage()->grid();
    QCOMPARE(grid->width(), tabs->width() - 20);
    // For 1024 x 768 the tab is 690 high, so the grid is 690 - 85 = 605 high unless the page's own
    // height, less the grid's top and 2 px, is smaller.
    QCOMPARE(grid->height(), qMin(tabs->height() - 85, stockPage->height() - grid->y() - 2));
    QVERIFY(grid->geometry().bottom() < stockPage->height());
    static_cast<QTabWidget*>(tabs)->setCurrentIndex(0);
    QCoreApplication::processEvents();
    QCOMPARE(child(w, QStringLiteral("图片框标题"))->width(), W - pane->width());
    QCOMPARE(home->size(), QSize(W - pane->width(), tabs->height()));

    const int homeW = home->width();
    const int homeH = home->height();
    QWidget* stock = child(w, QStringLiteral("图形按钮仓库"));
    // The 仓库 button: left edge 50 px left of the home page's middle, bottom on the middle line.
    QCOMPARE(stock->x(), homeW / 2 - 50);
    QCOMPARE(stock->y() + stock->height(), homeH / 2);
    const int L = stock->x();
    const int T = stock->y();
    const QList<std::pair<QString, QPoint>> places{
        {QStringLiteral("图形按钮采购"), {L - 160, 0 + 130 / 2}},
        {QStringLiteral("图形按钮销售"), {L + 160, 65}},
        {QStringLiteral("图形按钮客户退货"), {L - 270, T}},
        {QStringLiteral("图形按钮供应商退货"), {L + 270, T}},
        {QStringLiteral("图形按钮客户换货"), {L - 160, T + 210}},
        {QStringLiteral("图形按钮供应商换货"), {L + 160, T + 210}},
    };
    for (const auto& [name, place] : places) QCOMPARE(child(w, name)->pos(), place);

    // The warning hint keeps to the page's visible lower edge.
    QWidget* page = home->parentWidget();
    QWidget* hint = child(w, QStringLiteral("图片框提示"));
    QWidget* label = child(w, QStringLiteral("透明标签提示"));
    // The hint's top is 44 px above the page's bottom edge; QTRY waits for it to be placed after
    // the resize.
    QTRY_COMPARE(hint->y(), page->height() - 44);
    QCOMPARE(hint->x(), home->x());
    // The label starts 42 px right of and 10 px below the hint's corner, is as wide as the home
    // page and 24 high.
    QCOMPARE(label->geometry(), QRect(hint->x() + 42, hint->y() + 10, homeW, 24));
    QVERIFY(hint->geometry().bottom() < page->height());
    QVERIFY(label->geometry().bottom() < page->height());
  }

  void stockWarningHint() {
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    // Once logged in, the context holds a hint callback; calling it sets the label text and shows
    // both the label and its picture.
    QVERIFY(t.ctx().showStockWarningHint);
    t.ctx().showStockWarningHint(QStringLiteral("螺丝钉 库存已到预警数量"));
    auto* label = w.findChild<QLabel*>(QStringLiteral("透明标签提示"));
    QCOMPARE(label->text(), QStringLiteral("螺丝钉 库存已到预警数量"));
    QVERIFY(label->isVisible());
    QVERIFY(child(w, QStringLiteral("图片框提示"))->isVisible());
  }

  // Each tick hands the time to a worker; the status bar shows what it formatted.
  void clockFollowsTheClock() {
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    // The time is shown without zero padding, so 09:07:02 becomes 9:7:2.
    t.clock().set(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2), Qt::UTC));
    w.tick();
    QTRY_COMPARE(w.statusText(1), QStringLiteral("2024-3-5 9:7:2"));
    t.clock().advanceSeconds(1);
    w.tick();
    QTRY_COMPARE(w.statusText(1), QStringLiteral("2024-3-5 9:7:3"));
    // 9:07:03 plus 14 hours is 23:07:03, plus 58 seconds is 23:08:01, shown as 23:8:1.
    t.clock().advanceSeconds(58 + 14 * 3600);
    w.tick();
    QTRY_COMPARE(w.statusText(1), QStringLiteral("2024-3-5 23:8:1"));
  }
};

// QTEST_MAIN supplies main(), which creates the application object these widget tests need before
// running the slots.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
