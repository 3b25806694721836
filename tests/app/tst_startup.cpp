/*
 * Tests the start-up paths of Startup against a temporary data directory: first use when data.db
 * is missing or empty, abandoning first use, a file that is not a database, a second program on
 * the same folder, an existing store going to the login, and the settings read from 配置.ini. Each
 * test builds a TestContext, makes a Startup on its context and calls start(). It then checks the
 * visible windows, the messages and questions recorded by the scripted UI, the programEnded
 * signal, hasEnded(), the exit code and rows in the store.
 */
#include <QFile>
#include <QSignalSpy>

#include "AppDriver.h"
#include "TestContext.h"
#include "app/FirstUseWindow.h"
#include "app/Startup.h"
#include "core/FirstUse.h"
#include "inventory/StockPage.h"
#include "ui/ColourPicker.h"
#include "ui/GridControl.h"
#include "ui/WindowsColour.h"

namespace {

// Writes bytes to path. An empty array leaves a zero-length file. A failed QVERIFY or QCOMPARE
// here returns only from this helper, and the test records the failure.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  // No data.db, or the empty file an abandoned first use leaves: first use, then the login,
  // then the main window with the welcome caption.
  void firstStart_data() {
    // Whether a zero-length data.db is written before start, which must lead to first use just as
    // a missing file does.
    QTest::addColumn<bool>("emptyFileLeft");
    // clang-format off
    QTest::newRow("no data.db") << false;
    QTest::newRow("empty data.db") << true;
    // clang-format on
  }
  void firstStart() {
    QFETCH(bool, emptyFileLeft);
    TestContext t;
    if (emptyFileLeft) writeFile(t.path(QStringLiteral("data.db")), {});
    Startup s(t.ctx());
    // The spy is attached before start() so that an emission during start() is counted.
    QSignalSpy ended(&s, &Startup::programEnded);
    s.start();

    // QTRY_VERIFY runs the event loop until the condition holds or times out, so the window may
    // appear after start() returns.
    QTRY_VERIFY(firstUseWindow(s) && firstUseWindow(s)->isVisible());
    QVERIFY(!s.mainWindow()->isVisible());
    QVERIFY(!s.mainWindow()->loginWindow());
    // The answer is queued before setUpAccountSet because that step asks the question checked
    // below.
    t.ui().answerNo();  // the user guide is not wanted now
    setUpAccountSet(firstUseWindow(s), QStringLiteral("老板"), QStringLiteral("开店大吉"));
    // The single question joins the success text and the guide offer with two CRLF pairs. Success
    // is reported only through this question, so the plain message list stays empty.
    const QList<Message> setUp{
        {firstUseSuccessText() + QStringLiteral("\r\n\r\n现在打开使用说明吗？"), QString(), MessageIcon::Information}};
    QCOMPARE(t.ui().questions(), setUp);
    QVERIFY(t.ui().messages().isEmpty());

    MainWindow& w = *s.mainWindow();
    QTRY_VERIFY(w.isVisible());
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QCOMPARE(w.windowTitle(), QStringLiteral("欢迎使用青禾销售系统sqlite版"));
    QCOMPARE(w.statusText(3), QStringLiteral("请先登录账号"));
    // The login window's controls are read only after this wait.
    waitForLogin(w);
    // The login window offers the administrator just created: typing the password is enough.
    QCOMPARE(control<QLineEdit>(w.loginWindow(), QStringLiteral("编辑框账号"))->text(), QStringLiteral("老板"));
    logInThrough(w.loginWindow(), QStringLiteral("老板"), QStringLiteral("开店大吉"));

    QCOMPARE(w.windowTitle(), QStringLiteral("欢迎使用青禾销售系统sqlite版   当前用户[老板]   级别[管理员]"));
    QCOMPARE(w.statusText(3), QStringLiteral("登录成功，欢迎用户[老板]，级别[管理员]"));
    // group_concat joins 事件:内容 pairs with '|': the first-use row, then the login row.
    QCOMPARE(t.scalar(QStringLiteral("select group_concat(事件 || ':' || 内容, '|') from 日记")),
             QStringLiteral("事件:") + firstUseSuccessText() + QStringLiteral("|系统:老板登录了系统.，级别[管理员]"));
    QVERIFY(t.ui().messages().isEmpty());
    // A completed first start never emits programEnded.
    QCOMPARE(ended.count(), 0);
    QVERIFY(!s.hasEnded());
  }

  // Closing the first-use window without setting up ends the program; nothing else is shown.
  void abandonedFirstUseEndsTheProgram() {
    TestContext t;
    Startup s(t.ctx());
    QSignalSpy ended(&s, &Startup::programEnded);
    s.start();
    QTRY_VERIFY(firstUseWindow(s) && firstUseWindow(s)->isVisible());
    firstUseWindow(s)->close();
    // These are checked right after close() without waiting, so programEnded is emitted during
    // close(), and exactly once.
    QCOMPARE(ended.count(), 1);
    QVERIFY(s.hasEnded());
    // Abandoning first use ends with 0; a store error or a second program ends with 1.
    QCOMPARE(s.exitCode(), 0);
    QVERIFY(!s.mainWindow()->isVisible());
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // A data.db that is no database: "连接数据库失败" and the end, before any window.
  void storeThatCannotBeOpened() {
    TestContext t;
    const QByteArray garbage("这不是数据库。This is not a database file, just some text that fills the header.");
    writeFile(t.path(QStringLiteral("data.db")), garbage);
    Startup s(t.ctx());
    QSignalSpy ended(&s, &Startup::programEnded);
    s.start();
    const QList<Message> expected{
        {QStringLiteral("连接数据库失败\n文件不是数据库（file is not a database）"), QString(), MessageIcon::None}};
    QCOMPARE(t.ui().messages(), expected);
    QVERIFY(s.hasEnded());
    QCOMPARE(s.exitCode(), 1);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!s.mainWindow()->isVisible());
    QVERIFY(!firstUseWindow(s));
    // The file is read back byte for byte, so start neither overwrites nor recreates a store it
    // cannot open.
    QFile f(t.path(QStringLiteral("data.db")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), garbage);
  }

  // A second program on the same data directory says so and ends before it opens anything.
  void secondProgramOnTheFolderEnds() {
    TestContext t;
    // The store is made, then its connection is closed so that the first Startup can open it.
    t.createStore();
    t.db().close();
    Startup first(t.ctx());
    first.start();
    QVERIFY(!first.hasEnded());
    ScriptedInteraction ui;
    SettableClock clock;
    // The second context has its own clock and scripted UI, so its messages stay apart from
    // t.ui().
    AppContext second(t.dir(), clock, ui);
    Startup again(second);
    again.start();
    // The refusal happens within start() itself, with no waiting.
    QVERIFY(again.hasEnded());
    QCOMPARE(again.exitCode(), 1);
    QCOMPARE(ui.messages(), QList<Message>({{QStringLiteral("程序已经在运行（数据目录：%1）").arg(t.dir()), QString(),
                                             MessageIcon::Warning}}));
    QVERIFY(!second.db().isOpen());
  }

  // An existing store goes straight to the login.
  void existingStoreGoesToLogin() {
    TestContext t;
    t.createStore(QStringLiteral("pw"));
    t.db().close();
    // Startup begins with an empty CurrentUser, so the login window is needed.
    t.ctx().user() = CurrentUser{};
    Startup s(t.ctx());
    s.start();
    QVERIFY(!firstUseWindow(s));
    MainWindow& w = *s.mainWindow();
    QTRY_VERIFY(w.isVisible());
    waitForLogin(w);
    // createStore's account is admin; its password was given as "pw" above.
    logInThrough(w.loginWindow(), QStringLiteral("admin"), QStringLiteral("pw"));
    QCOMPARE(w.windowTitle(), QStringLiteral("欢迎使用青禾销售系统sqlite版   当前用户[admin]   级别[管理员]"));
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // What start-up reads from 配置.ini, with its defaults.
  void settingsAtStart_data() {
    // The ini column is a flat list of section, key, value triples.
    QTest::addColumn<QStringList>("ini");  // section, key, value, ...
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<bool>("registerColours");
    QTest::addColumn<bool>("logColours");
    QTest::addColumn<uint>("headerColour");
    QTest::addColumn<int>("lineStyle");

    // clang-format off
    QTest::newRow("no settings file") << QStringList{} << AppContext::defaultCompanyLine() << "" << "" << true << true << 4079166u << 1;
    // "假" turns registerColours off, while "真" keeps logColours on; the 库存 colour 255 and line
    // style 3 come through unchanged.
    QTest::newRow("everything set") << QStringList{"打印信息", "公司名",       "城南五金店",   "打印信息",     "地址", "城南路8号", "打印信息",
                                                   // clang-format on
                                                   "联系方式", "0571-1234567", "报表显示底色", "报表显示底色", "假",
                                                   "显示颜色", "显示颜色", "真", "颜色", "库存", "255", "线条", "库存",
                                                   "3"}
                                    << "城南五金店"
                                    << "城南路8号"
                                    << "0571-1234567" << false << true << 255u << 3;
    // clang-format off
    QTest::newRow("switch off by any other word, colour 0, no lines") << QStringList{"显示颜色", "显示颜色", "否", "颜色", "库存", "0", "线条", "库存", "0"} << AppContext::defaultCompanyLine() << "" << "" << true << false << 4079166u << 0;
    // clang-format on
  }
  void settingsAtStart() {
    QFETCH(QStringList, ini);
    QFETCH(QString, company);
    QFETCH(QString, address);
    QFETCH(QString, contact);
    QFETCH(bool, registerColours);
    QFETCH(bool, logColours);
    QFETCH(uint, headerColour);
    QFETCH(int, lineStyle);
    TestContext t;
    t.createStore();
    t.db().close();
    // i + 2 < size consumes whole triples only. An empty list writes nothing, which gives the "no
    // settings file" row.
    for (int i = 0; i + 2 < ini.size(); i += 3) QVERIFY(t.ctx().settings().write(ini[i], ini[i + 1], ini[i + 2]));
    Startup s(t.ctx());
    s.start();
    // The settings are checked only once the main window is visible.
    QTRY_VERIFY(s.mainWindow()->isVisible());
    QCOMPARE(t.ctx().printHeader().company, company);
    QCOMPARE(t.ctx().printHeader().address, address);
    QCOMPARE(t.ctx().printHeader().contact, contact);
    QCOMPARE(t.ctx().registerColours, registerColours);
    QCOMPARE(t.ctx().logColours, logColours);
    GridControl* grid = s.mainWindow()->stockPage()->grid();
    // windowsFromColour turns the grid's colour back into the number form written to the ini, so
    // the comparison uses the row's numbers.
    QCOMPARE(windowsFromColour(grid->headerColour()), headerColour);
    QCOMPARE(control<ColourPicker>(s.mainWindow(), QStringLiteral("颜色选择器库存"))->colour(), headerColour);
    QCOMPARE(int(grid->lineStyle()), lineStyle);
    // In every row the text of row 0 is white in each column, whatever the settings.
    for (int c = 0; c < grid->columnCount(); ++c) QCOMPARE(grid->textColour(0, c), QColor(255, 255, 255));
  }
};

// QTEST_MAIN creates the application object the windows need.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
