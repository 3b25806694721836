/*
 * Drives the backup and restore features end to end through the main window and the restore
 * window, with a test context that supplies the store, a controllable clock and a scripted UI
 * whose queued answers and recorded messages stand in for real dialogs. Each test builds its own
 * store, queues dialog answers before the action that asks them, then checks recorded messages,
 * grid cells, log rows and folders on disk. Helpers log in, read the log table, find the visible
 * restore window or a grid row, and click named buttons. Backup names carry the test clock's time,
 * so advancing the clock sets them.
 */
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "../app/AppDriver.h"
#include "GuiTest.h"
#include "TestContext.h"
#include "backups/Backup.h"
#include "backups/RestoreWindow.h"
#include "inventory/StockPage.h"
#include "ui/GridControl.h"

namespace {

// The system menu title is matched with its surrounding spaces, so they must stay.
const QString kSystem = QStringLiteral("   系统   ");

void addItems(TestContext& t, int count) {
  for (int i = 0; i < count; ++i)
    QVERIFY(t.db().execute(QStringLiteral("insert into 库存(物品名称,数量) values(?1,?2)"),
                           {QStringLiteral("物品") + QString::number(i), i}));
}

QStringList logRows(TestContext& t) {
  QStringList rows;
  RecordSet rs;
  // On a failed prepare the list holds a single "?" so later size and last() checks fail visibly
  // instead of comparing an empty list.
  if (!rs.prepare(QStringLiteral("select 事件,内容 from 日记 order by rowid"), t.db())) return {QStringLiteral("?")};
  while (rs.step()) rows << rs.text(1) + QLatin1Char('|') + rs.text(2);
  return rows;
}

// Logs in through the main window and waits for the day's first snapshot that the login takes.
void logInForTheDay(TestContext& t, MainWindow& w, const QString& account, const QString& password) {
  showAndLogIn(w, account, password);
  // Logging in takes a daily snapshot in the automatic folder; the wait polls until a folder
  // matching 每日-* appears there.
  const QString automatic = Backups::automaticFolder(t.ctx());
  QTRY_VERIFY(!QDir(automatic).entryList({QStringLiteral("每日-*")}, QDir::Dirs).isEmpty());
}

RestoreWindow* restoreWindow() {
  // Only a visible restore window counts, so a hidden one left over does not satisfy a check for
  // an open window.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* r = qobject_cast<RestoreWindow*>(w); r && r->isVisible()) return r;
  return nullptr;
}

// The grid row that lists the backup, or -1.
int rowOf(RestoreWindow& window, const QString& shown) {
  GridControl* grid = window.grid();
  // Row 0 is not a backup row: with one backup the grid has two rows and the backup sits in row 1.
  for (int r = 1; r < grid->rowCount(); ++r)
    if (grid->text(r, 1) == shown) return r;
  return -1;
}

void click(QWidget* root, const QString& name) {
  // A null root or a missing button fails the test with the button's name as the message.
  auto* button = root ? root->findChild<QPushButton*>(name) : nullptr;
  QVERIFY2(button, qPrintable(name));
  QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

class BackupWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // Deletes restore windows a failed test left open, so restoreWindow() in the next test cannot
  // find a stale one.
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<RestoreWindow*>(w)) delete w;
  }

  // Both actions copy the whole books: a 员工 account is refused, whatever its rights.
  void staffIsRefused_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("备份数据") << "备份数据"
                              << "你没有权限备份数据";
    QTest::newRow("恢复数据") << "恢复数据"
                              << "你没有权限恢复数据";
  }
  void staffIsRefused() {
    QFETCH(QString, item);
    QFETCH(QString, refusal);
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("clerk"), {QStringLiteral("修改库存")});
    MainWindow w(t.ctx());
    logInForTheDay(t, w, QStringLiteral("clerk"), QStringLiteral("1"));
    t.ui().clear();
    menuItem(w, kSystem, item)->trigger();
    QCOMPARE(t.ui().messages(), (QList<Message>{Message{refusal, {}, MessageIcon::None}}));
    // A refused action must open no restore window and write no 数据备份 folder.
    QVERIFY(!restoreWindow());
    QCOMPARE(QDir(Backups::defaultFolder(t.ctx())).entryList({QStringLiteral("数据备份-*")}, QDir::Dirs),
             QStringList());
  }

  // 备份数据: a folder dialog that starts in 备份, a progress window while the copy runs, the
  // finished backup named in the message and the log. Cancelling the dialog does nothing.
  void backupThroughMenu() {
    TestContext t;
    t.createStore();
    addItems(t, 20);
    MainWindow w(t.ctx());
    logInForTheDay(t, w, QStringLiteral("admin"), QStringLiteral("123"));
    t.ui().clear();
    const int logBefore = logRows(t).size();

    // An empty folder answer acts as a cancelled dialog: nothing is shown, but the dialog must
    // still have started in the default folder.
    t.ui().answerFolder(QString());
    menuItem(w, kSystem, QStringLiteral("备份数据"))->trigger();
    QCOMPARE(t.ui().messages(), QList<Message>());
    QCOMPARE(t.ui().dialogDirectories(), QStringList{Backups::defaultFolder(t.ctx())});

    // Created before the action so it records the progress window's show and hide events.
    ProgressWatcher progress;
    t.clock().advanceSeconds(5);
    t.ui().answerFolder(Backups::defaultFolder(t.ctx()));
    menuItem(w, kSystem, QStringLiteral("备份数据"))->trigger();
    // The shown name is relative to the store folder and stamps the advanced clock time.
    const QString shown = QStringLiteral("备份/数据备份-20240305-090707");
    QCOMPARE(
        t.ui().messages(),
        (QList<Message>{{QStringLiteral("备份完毕：") + shown, QStringLiteral("备份数据"), MessageIcon::Information}}));
    QVERIFY(!progress.events().isEmpty());
    QCOMPARE(progress.events().first(), QStringLiteral("show:备份数据|备份数据……"));
    QVERIFY(progress.events().last().startsWith(QStringLiteral("hide:备份数据|")));
    // The backup folder must hold a copy of data.db, not just exist.
    QVERIFY(QFile::exists(t.path(shown + QStringLiteral("/data.db"))));
    // Only rows added after the count taken before the backup are compared, so the login's own
    // rows are ignored.
    QCOMPARE(logRows(t).mid(logBefore), QStringList{QStringLiteral("事件|admin备份了数据：") + shown});
  }

  // The whole road: 清空库存 takes a snapshot first and names it in its log row; 恢复数据 lists it
  // with the items it holds, puts it back after a question, and the login window follows.
  void clearThenRestoreGivesRowsBack() {
    TestContext t;
    t.createStore();
    addItems(t, 5);
    MainWindow w(t.ctx());
    logInForTheDay(t, w, QStringLiteral("admin"), QStringLiteral("123"));
    t.ui().clear();
    t.clock().advanceSeconds(60);

    QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("图形按钮仓库")), Qt::LeftButton);
    // The Yes answer is queued before the click because clearing asks for confirmation.
    t.ui().answerYes();
    click(w.stockPage(), QStringLiteral("超级按钮清空库存"));
    // The snapshot is named from the clock, 60 seconds after the previous advance.
    const QString snapshot = QStringLiteral("备份/自动/清空前-20240305-090802");
    QCOMPARE(t.ui().messages(),
             (QList<Message>{Message{QStringLiteral("清空库存成功，请刷新"), {}, MessageIcon::None}}));
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 0);
    QCOMPARE(logRows(t).last(),
             QStringLiteral("提示|admin清空库存成功（清空前已备份：") + snapshot + QStringLiteral("）"));

    t.ui().clear();
    t.clock().advanceSeconds(60);
    menuItem(w, kSystem, QStringLiteral("恢复数据"))->trigger();
    RestoreWindow* window = restoreWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("恢复数据"));
    const int row = rowOf(*window, snapshot);
    QVERIFY(row > 0);
    QCOMPARE(window->grid()->text(row, 2), QStringLiteral("清空前"));
    // Column 3 shows the snapshot time parsed from its folder name, 090802 becoming 09:08:02.
    QCOMPARE(window->grid()->text(row, 3), QStringLiteral("2024-03-05 09:08:02"));
    QCOMPARE(window->grid()->text(row, 5), QStringLiteral("5"));
    QCOMPARE(window->grid()->text(row, 6), QStringLiteral("0"));
    // The restore acts on the cursor row, so it must be set before clicking 恢复.
    window->grid()->setCursorCell(row, 1);
    StockPage* oldPage = w.stockPage();
    // QPointer becomes null when the old stock page is deleted, which the check after the restore
    // relies on.
    QPointer<StockPage> oldPageAlive(oldPage);

    t.ui().answerYes();
    click(window, QStringLiteral("超级按钮恢复"));
    QCOMPARE(t.ui().questions(), (QList<Message>{{QStringLiteral("确定要用备份[") + snapshot +
                                                      QStringLiteral("]替换当前数据吗？恢复前会先自动备份当前数据。"),
                                                  QStringLiteral("恢复数据"), MessageIcon::Question}}));
    // The question defaults to No, so a careless Enter does not replace the data.
    QCOMPARE(t.ui().questionDefaults(), QList<Interaction::DefaultButton>{Interaction::DefaultButton::No});
    QCOMPARE(t.ui().messages(), (QList<Message>{{QStringLiteral("恢复完毕，请重新登录。"), QStringLiteral("恢复数据"),
                                                 MessageIcon::Information}}));
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 5);
    QTRY_VERIFY(!restoreWindow());
    QCOMPARE(logRows(t).last(), QStringLiteral("事件|admin恢复了数据：") + snapshot +
                                    QStringLiteral("（恢复前已备份：备份/自动/恢复前-20240305-090902）"));

    // Everyone logs in again; the stock page on the old data is gone.
    QTRY_VERIFY(w.loginWindow() && w.loginWindow()->isVisible());
    // After a restore the session falls back to the guest account until someone logs in again.
    QCOMPARE(t.ctx().user().account, QStringLiteral("游客"));
    QCOMPARE(w.windowTitle(), QStringLiteral("欢迎使用青禾销售系统sqlite版  当前为游客，请先登录才能使用"));
    QVERIFY(!oldPageAlive);
    // The stock page is rebuilt on the restored data and takes tab index 1 again.
    QCOMPARE(w.findChild<QTabWidget*>(QStringLiteral("选择夹1"))->widget(1), static_cast<QWidget*>(w.stockPage()));
    logInThrough(w.loginWindow(), QStringLiteral("admin"), QStringLiteral("123"));
    QTRY_VERIFY(!w.loginWindow());
    QCOMPARE(t.ctx().user().level, QStringLiteral("管理员"));
  }

  // A folder that is not a store of this program is listed as unreadable and refused; the window
  // stays and nothing changes. 其他文件夹 adds the backups of another folder, or says there are none.
  void restoreWindowRefusalsAndOtherFolders() {
    TestContext t;
    t.createStore();
    addItems(t, 3);
    // The folder is named like a backup but its data.db is comma-separated text, not a database.
    const QString foreign = t.path(QStringLiteral("备份/数据备份-20240101-000000"));
    QVERIFY(QDir().mkpath(foreign));
    {
      QFile file(foreign + QStringLiteral("/data.db"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("物品名称,数量\r\n").repeated(400));
    }
    RestoreWindow window(t.ctx());
    window.show();
    // One header row plus the single foreign backup.
    QCOMPARE(window.grid()->rowCount(), 2);
    QCOMPARE(window.grid()->text(1, 1), QStringLiteral("备份/数据备份-20240101-000000"));
    // A backup whose database cannot be opened shows 无法读取 in place of its item count.
    QCOMPARE(window.grid()->text(1, 5), QStringLiteral("无法读取"));

    t.ui().answerYes();
    click(&window, QStringLiteral("超级按钮恢复"));
    QCOMPARE(t.ui().messages(),
             (QList<Message>{{QStringLiteral("所选备份不是本程序的数据，不能恢复（file is not a database）。"),
                              QStringLiteral("恢复数据"), MessageIcon::Warning}}));
    QVERIFY(window.isVisible());
    // The refusal happens before any copy, so the window stays open, nothing is restored and the
    // stock keeps its 3 rows.
    QVERIFY(!window.restored());
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 3);
    // No login happened in this test, so the missing automatic folder proves the refused restore
    // took no pre-restore snapshot.
    QVERIFY(!QDir(Backups::automaticFolder(t.ctx())).exists());

    // Another folder: one holding a backup adds it, an empty one is reported.
    QTemporaryDir elsewhere;
    // Writes a real copy of the store under a chosen name into a folder outside the store.
    QVERIFY(Backups::copyStore(t.db(), t.dir(), elsewhere.path(), QStringLiteral("每日-20240301-080000")).ok);
    QTemporaryDir empty;
    t.ui().clear();
    t.ui().answerFolder(elsewhere.path());
    click(&window, QStringLiteral("超级按钮其他文件夹"));
    QCOMPARE(t.ui().messages(), QList<Message>());
    // The added backup joins the list: header plus two rows.
    QCOMPARE(window.grid()->rowCount(), 3);
    // Newest first: the added backup of March above the unreadable one of January.
    QCOMPARE(window.grid()->text(1, 1),
             QDir::toNativeSeparators(QDir(elsewhere.path()).filePath(QStringLiteral("每日-20240301-080000"))));
    QCOMPARE(window.grid()->text(1, 5), QStringLiteral("3"));
    QCOMPARE(window.grid()->text(2, 1), QStringLiteral("备份/数据备份-20240101-000000"));
    t.ui().answerFolder(empty.path());
    click(&window, QStringLiteral("超级按钮其他文件夹"));
    QCOMPARE(t.ui().messages(), (QList<Message>{{QStringLiteral("所选文件夹中没有找到备份。"),
                                                 QStringLiteral("恢复数据"), MessageIcon::Information}}));
    // A folder without backups adds no rows, and the earlier list stays as it was.
    QCOMPARE(window.grid()->rowCount(), 3);
  }
};

QTEST_MAIN(BackupWindowsTest)
#include "tst_backupwindows.moc"
