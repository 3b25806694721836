/*
 * Tests the log window against a store filled with generated log rows: paging arithmetic, the page
 * buttons and jump box, the class filter and its colours, the page-size box, looks kept in the
 * settings, clearing the log, and a read held up by a locked store. Each test builds an OpenLog,
 * which creates the store, writes the rows, runs an optional setup step, and only then opens the
 * window and waits for its first read. Because of that order, settings written in the setup step
 * are in place when the window is built. Buttons are reached through the window's named children:
 * press waits for the read that follows, click does not. Results are checked through the status
 * fields, the grid's cells and the messages and questions the test context records.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <memory>

#include "GuiTest.h"
#include "ReportsTestHelpers.h"
#include "core/AppEvents.h"
#include "reports/LogReader.h"
#include "reports/LogWindow.h"
#include "ui/GridControl.h"
#include "ui/WindowsColour.h"

using namespace reports_test;

namespace {

// The class of log row n (1-based) of the fixture: every tenth an error, every seventh a
// notice, every fifth an event, the rest system rows.
QString classOf(int n) {
  // The tests run in this order, so a row that is a multiple of 10 and also of 7 or 5 (70, or
  // every tenth) is an error, and 35 is a notice rather than an event.
  if (n % 10 == 0) return QStringLiteral("错误");
  if (n % 7 == 0) return QStringLiteral("提示");
  if (n % 5 == 0) return QStringLiteral("事件");
  return QStringLiteral("系统");
}

// Replaces the log with `rows` rows: row n has the sentence "第n条" and a stamp n minutes after
// 2024-12-12 18:40:00.
void fillLog(TestContext& t, int rows) {
  // The old rows go first so that the log holds exactly `rows` rows and the status total equals
  // it.
  QVERIFY(t.db().execute(QStringLiteral("delete from 日记")));
  QVERIFY(t.db().begin());
  for (int n = 1; n <= rows; ++n) {
    // Row n is stamped 60*(n-1) seconds after the base, so rows 1 and 2 are one minute apart, as
    // the grid's time column shows in openingReadsTheFirstPage.
    QVERIFY(t.db().execute(QStringLiteral("insert into 日记(时间,事件,内容) values(?1,?2,?3)"),
                           {qint64(1734000000) + 60 * (n - 1), classOf(n), QStringLiteral("第%1条").arg(n)}));
  }
  QVERIFY(t.db().commit());
}

// The window is built from t.ctx(), so t is declared first; members are destroyed in reverse
// order, and the window goes before the context it uses.
struct OpenLog {
  TestContext t;
  std::unique_ptr<LogWindow> window;

  // `before` runs after the rows are written and before the window exists, so a login, setting or
  // snapshot hook it sets is seen when the window is built.
  explicit OpenLog(int rows, const std::function<void(TestContext&)>& before = {}) {
    t.createStore();
    fillLog(t, rows);
    if (before) before(t);
    open();
  }
  void open() {
    window = std::make_unique<LogWindow>(t.ctx());
    window->show();
    QVERIFY(waitForRead());
  }
  LogWindow& w() { return *window; }
  GridControl* grid() { return child<GridControl>(w(), QStringLiteral("高级表格1")); }
  bool waitForRead() {
    // Checking isReading first avoids waiting for a readingFinished that was already emitted,
    // which would only end in the ten-second timeout.
    if (!w().isReading()) return true;
    QSignalSpy done(&w(), &LogWindow::readingFinished);
    // QSignalSpy::wait returns false if no signal comes within 10000 ms, which makes the caller's
    // QVERIFY fail.
    return done.wait(10000);
  }
  // click returns without waiting, so the window may still be reading afterwards; busyRead depends
  // on this.
  void click(const QString& button) { QTest::mouseClick(child<QPushButton>(w(), button), Qt::LeftButton); }
  bool press(const QString& button) {
    click(button);
    return waitForRead();
  }
  // The row numbers of the grid's first and last data rows, and the count.
  QString span() {
    GridControl* g = grid();
    // Grid row 0 is the header, so fewer than 2 rows means no data rows.
    if (g->rowCount() < 2) return QStringLiteral("empty");
    // Column 0 holds the row number and the count leaves out the header; on the third page of 650
    // rows at 300 a page this gives "601-650 (50)".
    return QStringLiteral("%1-%2 (%3)").arg(g->text(1, 0), g->text(g->rowCount() - 1, 0)).arg(g->rowCount() - 1);
  }
  QString status() {
    // Status fields 1, 3, 5 and 7 hold the total, the page count, the current page and the read
    // state; the even fields are their captions, as the checks of fields 0 and 6 show.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(w().statusText(1), w().statusText(3), w().statusText(5), w().statusText(7));
  }
};

}  // namespace

class TestLogWindow : public QObject {
  Q_OBJECT

 private slots:
  void pageArithmetic_data();
  void pageArithmetic();
  void openingReadsTheFirstPage();
  void pageButtons_data();
  void pageButtons();
  void emptyLog();
  void filterByClass();
  void classColours_data();
  void classColours();
  void jumpBoxIsClamped_data();
  void jumpBoxIsClamped();
  void pageSize_data();
  void pageSize();
  void storedLooks();
  void clearLog_data();
  void clearLog();
  void clearLogWithoutBackup();
  void busyRead();
};

// The page count is rows over size rounded up: 650 at 300 is two full pages plus 50 rows, so 3,
// and a million at 300 is 3333.33, so 3334; a size of 0 gives 0 pages.
void TestLogWindow::pageArithmetic_data() {
  QTest::addColumn<qint64>("rows");
  QTest::addColumn<qint64>("size");
  QTest::addColumn<qint64>("pages");
  QTest::newRow("none") << qint64(0) << qint64(300) << qint64(0);
  QTest::newRow("one short page") << qint64(1) << qint64(300) << qint64(1);
  QTest::newRow("exact pages") << qint64(600) << qint64(300) << qint64(2);
  QTest::newRow("a partly filled last page") << qint64(650) << qint64(300) << qint64(3);
  QTest::newRow("a million") << qint64(1000000) << qint64(300) << qint64(3334);
  QTest::newRow("no page size") << qint64(650) << qint64(0) << qint64(0);
}

void TestLogWindow::pageArithmetic() {
  QFETCH(qint64, rows);
  QFETCH(qint64, size);
  QFETCH(qint64, pages);
  QCOMPARE(LogPaging::pageCount(rows, size), pages);
}

void TestLogWindow::openingReadsTheFirstPage() {
  OpenLog log(650);
  QCOMPARE(log.w().windowTitle(), QStringLiteral("运行日记"));
  // 650 rows at the default 300 a page gives 3 pages, with the first one shown.
  QCOMPARE(log.status(), QStringLiteral("650|3|1|读取完毕"));
  QCOMPARE(log.w().statusText(0), QStringLiteral("总条数："));
  QCOMPARE(log.w().statusText(6), QStringLiteral("状态："));
  GridControl* grid = log.grid();
  QCOMPARE(log.span(), QStringLiteral("1-300 (300)"));
  const QStringList headers{QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("事件"),
                            QStringLiteral("内容")};
  for (int c = 0; c < 4; ++c) QCOMPARE(grid->text(0, c), headers[c]);
  QCOMPARE(grid->text(1, 1), QStringLiteral("2024年12月12日18时40分"));
  QCOMPARE(grid->text(2, 1), QStringLiteral("2024年12月12日18时41分"));
  QCOMPARE(grid->text(2, 2), classOf(2));
  QCOMPARE(grid->text(300, 3), QStringLiteral("第300条"));
  // Header row and number column in white.
  QCOMPARE(grid->model().textColourAt(0, 1), QColor(Qt::white));
  QCOMPARE(grid->model().textColourAt(5, 0), QColor(Qt::white));
  QCOMPARE(grid->columnWidth(0), 70);
  QCOMPARE(grid->columnWidth(1), 190);
  QCOMPARE(grid->columnWidth(2), 70);
}

// Page buttons pressed one after the other from the first page of 650 rows at 300 a page.
void TestLogWindow::pageButtons_data() {
  QTest::addColumn<QStringList>("buttons");
  QTest::addColumn<QString>("jump");
  QTest::addColumn<qint64>("page");
  QTest::addColumn<QString>("span");
  QTest::newRow("next") << QStringList{QStringLiteral("超级按钮下")} << QString() << qint64(2)
                        << QStringLiteral("301-600 (300)");
  QTest::newRow("last page holds rows 601 to 650")
      << QStringList{QStringLiteral("超级按钮尾")} << QString() << qint64(3) << QStringLiteral("601-650 (50)");
  QTest::newRow("next at the last page stays")
      << QStringList{QStringLiteral("超级按钮尾"), QStringLiteral("超级按钮下")} << QString() << qint64(3)
      << QStringLiteral("601-650 (50)");
  QTest::newRow("previous at the first page stays")
      << QStringList{QStringLiteral("超级按钮上")} << QString() << qint64(1) << QStringLiteral("1-300 (300)");
  QTest::newRow("last then previous") << QStringList{QStringLiteral("超级按钮尾"), QStringLiteral("超级按钮上")}
                                      << QString() << qint64(2) << QStringLiteral("301-600 (300)");
  QTest::newRow("last then first") << QStringList{QStringLiteral("超级按钮尾"), QStringLiteral("超级按钮首")}
                                   << QString() << qint64(1) << QStringLiteral("1-300 (300)");
  // This row types "2" into the jump box before its button is pressed.
  QTest::newRow("jump") << QStringList{QStringLiteral("超级按钮跳到")} << QStringLiteral("2") << qint64(2)
                        << QStringLiteral("301-600 (300)");
}

void TestLogWindow::pageButtons() {
  QFETCH(QStringList, buttons);
  QFETCH(QString, jump);
  QFETCH(qint64, page);
  QFETCH(QString, span);
  OpenLog log(650);
  // With no jump text, the box is left as the window set it.
  if (!jump.isEmpty()) {
    auto* box = child<QLineEdit>(log.w(), QStringLiteral("编辑框跳到"));
    box->clear();
    typeText(box, jump);
  }
  // Each press waits for its read, so every button acts on the page the previous one left.
  for (const QString& b : buttons) QVERIFY(log.press(b));
  QCOMPARE(log.w().currentPage(), page);
  QCOMPARE(log.w().statusText(5), QString::number(page));
  QCOMPARE(log.span(), span);
  // The last row's sentence must match the span's upper number: "601-650 (50)" becomes "650 (50)"
  // after the dash and "650" before the space, so the cell must read 第650条.
  QCOMPARE(log.grid()->text(log.grid()->rowCount() - 1, 3),
           QStringLiteral("第%1条").arg(log.span().section(QLatin1Char('-'), 1).section(QLatin1Char(' '), 0, 0)));
  // No button, not even one pressed at the edge, may raise a message.
  QVERIFY(log.t.ui().messages().isEmpty());
}

void TestLogWindow::emptyLog() {
  OpenLog log(0);
  // An empty log has 0 pages, yet the current page stays 1.
  QCOMPARE(log.status(), QStringLiteral("0|0|1|读取完毕"));
  QCOMPARE(log.span(), QStringLiteral("empty"));
  // Next and last on an empty log still finish a read and leave the page at 1.
  QVERIFY(log.press(QStringLiteral("超级按钮下")));
  QVERIFY(log.press(QStringLiteral("超级按钮尾")));
  QCOMPARE(log.span(), QStringLiteral("empty"));
  QCOMPARE(log.w().currentPage(), qint64(1));
}

void TestLogWindow::filterByClass() {
  OpenLog log(650);
  auto* filter = child<QComboBox>(log.w(), QStringLiteral("组合框1"));
  QCOMPARE(filter->count(), 5);
  // Changing the choice starts a read by itself, without the query button.
  filter->setCurrentText(QStringLiteral("错误"));
  QVERIFY(log.waitForRead());
  // Rows 10, 20, ..., 650: 65 of them, numbered from 1.
  QCOMPARE(log.status(), QStringLiteral("65|1|1|读取完毕"));
  QCOMPARE(log.span(), QStringLiteral("1-65 (65)"));
  QCOMPARE(log.grid()->text(1, 3), QStringLiteral("第10条"));
  QCOMPARE(log.grid()->text(65, 3), QStringLiteral("第650条"));
  // The page buttons keep the filter.
  QVERIFY(log.press(QStringLiteral("超级按钮尾")));
  QCOMPARE(log.span(), QStringLiteral("1-65 (65)"));
  // Going back to 全部 lifts the filter and returns to the first of 3 pages.
  filter->setCurrentText(QStringLiteral("全部"));
  QVERIFY(log.waitForRead());
  QCOMPARE(log.status(), QStringLiteral("650|3|1|读取完毕"));
}

void TestLogWindow::classColours_data() {
  QTest::addColumn<bool>("switchOn");
  QTest::newRow("colour switch on") << true;
  QTest::newRow("colour switch off") << false;
}

void TestLogWindow::classColours() {
  QFETCH(bool, switchOn);
  // The switch is set in the setup step, before the window opens and colours its rows.
  OpenLog log(20, [switchOn](TestContext& t) { t.ctx().logColours = switchOn; });
  GridControl* grid = log.grid();
  // Rows 10 (错误), 7 (提示), 5 (事件) and 1 (系统).
  const QColor none;
  // Only columns 1 to 3 are checked, because column 0 is the number column and is white whatever
  // the class.
  for (int c = 1; c <= 3; ++c) {
    QCOMPARE(grid->textColour(10, c), switchOn ? QColor(255, 0, 0) : none);
    QCOMPARE(grid->textColour(7, c), switchOn ? QColor(0, 128, 0) : none);
    QCOMPARE(grid->textColour(5, c), switchOn ? QColor(0, 0, 255) : none);
    // System rows get no colour whether the switch is on or off.
    QCOMPARE(grid->textColour(1, c), none);
  }
}

// The box corrects the typed text at once: 9 with 3 pages shows 3, 0 shows 1, and with an empty
// log (0 pages) 5 still shows 1, not 0.
void TestLogWindow::jumpBoxIsClamped_data() {
  QTest::addColumn<int>("rows");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::newRow("beyond the last page") << 650 << QStringLiteral("9") << QStringLiteral("3");
  QTest::newRow("within") << 650 << QStringLiteral("2") << QStringLiteral("2");
  QTest::newRow("zero") << 650 << QStringLiteral("0") << QStringLiteral("1");
  QTest::newRow("empty log") << 0 << QStringLiteral("5") << QStringLiteral("1");
}

void TestLogWindow::jumpBoxIsClamped() {
  QFETCH(int, rows);
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  OpenLog log(rows);
  auto* box = child<QLineEdit>(log.w(), QStringLiteral("编辑框跳到"));
  box->clear();
  typeText(box, typed);
  // The clamp takes effect while typing, before the jump button is pressed.
  QCOMPARE(box->text(), shown);
  QVERIFY(log.press(QStringLiteral("超级按钮跳到")));
  QCOMPARE(log.w().statusText(5), shown);
}

// A size is taken when the box is left and it is a whole number of at least 1; anything else is
// refused, and the old size comes back.
void TestLogWindow::pageSize_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("size");
  QTest::addColumn<bool>("refused");
  QTest::newRow("100") << QStringLiteral("100") << 100 << false;
  QTest::newRow("zero") << QStringLiteral("0") << 300 << true;
  QTest::newRow("empty") << QString() << 300 << true;
  QTest::newRow("negative") << QStringLiteral("-5") << 300 << true;
  QTest::newRow("not whole") << QStringLiteral("2.5") << 300 << true;
  QTest::newRow("letters") << QStringLiteral("abc") << 300 << true;
}

void TestLogWindow::pageSize() {
  QFETCH(QString, typed);
  QFETCH(int, size);
  QFETCH(bool, refused);
  OpenLog log(650);
  // The test starts from the stored default of 300, under section and key 日记页数.
  QCOMPARE(log.t.ctx().settings().read(QStringLiteral("日记页数"), QStringLiteral("日记页数")), QStringLiteral("300"));
  auto* box = child<QLineEdit>(log.w(), QStringLiteral("编辑框显示数量"));
  QCOMPARE(box->text(), QStringLiteral("300"));
  box->setFocus();
  box->selectAll();
  // selectAll then Delete empties the box, so the typed text replaces 300 instead of being added
  // to it.
  QTest::keyClick(box, Qt::Key_Delete);
  typeText(box, typed);
  // Return commits the entry; a refused entry puts 300 back in the box and in the settings and
  // raises exactly one warning.
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(log.w().pageSize(), size);
  QCOMPARE(box->text(), QString::number(size));
  QCOMPARE(log.t.ctx().settings().read(QStringLiteral("日记页数"), QStringLiteral("日记页数")), QString::number(size));
  QList<Message> expected;
  if (refused)
    expected << Message{QStringLiteral("显示数量必须是1到1000000之间的整数"), QString(), MessageIcon::Warning};
  QCOMPARE(log.t.ui().messages(), expected);
  // The query button recounts the pages: at 100 a page, 650 rows give 6.5, so 7 pages, and the
  // first page spans 1-100.
  QVERIFY(log.press(QStringLiteral("超级按钮查询日记")));
  QCOMPARE(log.w().pageCount(), LogPaging::pageCount(650, size));
  QCOMPARE(log.span(), QStringLiteral("1-%1 (%1)").arg(size));
}

// The page size, header colour, line style and column widths come from the settings file, and
// changes are stored there.
void TestLogWindow::storedLooks() {
  OpenLog log(30, [](TestContext& t) {
    Settings& s = t.ctx().settings();
    // 25 a page over 30 rows gives 2 pages.
    s.write(QStringLiteral("日记页数"), QStringLiteral("日记页数"), QStringLiteral("25"));
    // The colour is stored as a number whose low byte is red: 0x0000FF comes back below as
    // QColor(255, 0, 0).
    s.write(QStringLiteral("颜色"), QStringLiteral("日记"), QString::number(0x0000FF));
    s.write(QStringLiteral("线条"), QStringLiteral("日记"), QStringLiteral("3"));
    // Width keys count columns from 1, so key 2 sets grid column 1; column 0 keeps its 70.
    s.write(QStringLiteral("日记表格宽"), QStringLiteral("2"), QStringLiteral("222"));
  });
  GridControl* grid = log.grid();
  QCOMPARE(child<QLineEdit>(log.w(), QStringLiteral("编辑框显示数量"))->text(), QStringLiteral("25"));
  QCOMPARE(log.status(), QStringLiteral("30|2|1|读取完毕"));
  QCOMPARE(grid->headerColour(), QColor(255, 0, 0));
  QCOMPARE(grid->lineStyle(), GridLines::Full);
  QCOMPARE(grid->columnWidth(1), 222);
  QCOMPARE(grid->columnWidth(0), 70);

  // A line style chosen in the settings window applies at once; others' styles do not.
  emit log.t.ctx().events().lineStyleChanged(AppEvents::kLogLines, 0);
  QCOMPARE(grid->lineStyle(), GridLines::None);
  emit log.t.ctx().events().lineStyleChanged(AppEvents::kStockLines, 2);
  QCOMPARE(grid->lineStyle(), GridLines::None);

  // A picked colour.
  log.t.ui().answerColour(0x00FF00);
  QTest::mouseClick(child<QWidget>(log.w(), QStringLiteral("颜色选择器")), Qt::LeftButton);
  QCOMPARE(grid->headerColour(), QColor(0, 255, 0));
  QCOMPARE(log.t.ctx().settings().read(QStringLiteral("颜色"), QStringLiteral("日记")), QString::number(0x00FF00));

  // A column dragged wider: all four widths are stored.
  grid->view()->horizontalHeader()->resizeSection(2, 95);
  QCOMPARE(log.t.ctx().settings().read(QStringLiteral("日记表格宽"), QStringLiteral("3")), QStringLiteral("95"));
  QCOMPARE(log.t.ctx().settings().read(QStringLiteral("日记表格宽"), QStringLiteral("2")), QStringLiteral("222"));
  QCOMPARE(log.t.ctx().settings().read(QStringLiteral("日记表格宽"), QStringLiteral("1")), QStringLiteral("70"));
}

// The administrator is always asked, but staff are asked only if they hold 清空日记. A yes leaves one
// row, the record of the clearing; a no or a missing right leaves all 20.
void TestLogWindow::clearLog_data() {
  QTest::addColumn<bool>("staff");
  QTest::addColumn<bool>("granted");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<int>("rowsLeft");
  QTest::newRow("administrator, yes") << false << false << true << QStringList{QStringLiteral("清空日记成功")} << 1;
  QTest::newRow("administrator, no") << false << false << false << QStringList{} << 20;
  QTest::newRow("staff with the right") << true << true << true << QStringList{QStringLiteral("清空日记成功")} << 1;
  QTest::newRow("staff without the right")
      << true << false << true << QStringList{QStringLiteral("你没有权限清空日记")} << 20;
}

void TestLogWindow::clearLog() {
  QFETCH(bool, staff);
  QFETCH(bool, granted);
  QFETCH(bool, answer);
  QFETCH(QStringList, messages);
  QFETCH(int, rowsLeft);
  OpenLog log(20, [&](TestContext& t) {
    if (staff)
      t.loginAsStaff(QStringLiteral("小王"), granted ? QStringList{QStringLiteral("清空日记")} : QStringList{});
    // The snapshot hook reports success, and its text is appended to the record row.
    t.ctx().makeClearSnapshot = [] { return ClearSnapshot{true, QStringLiteral("，备份为 日记备份.db"), {}}; };
  });
  const bool asked = !staff || granted;
  // The answer is queued before the click, because the question is asked during the click.
  if (asked) answer ? log.t.ui().answerYes() : log.t.ui().answerNo();
  log.click(QStringLiteral("超级按钮格式"));
  QCOMPARE(log.t.ui().messageTexts(), messages);
  // Staff without the right get a message and no question.
  QCOMPARE(log.t.ui().questions().size(), asked ? 1 : 0);
  if (asked) {
    QCOMPARE(log.t.ui().questions().first().text, QStringLiteral("是否清空所有日记"));
    // The question defaults to No, so accepting the default keeps the log.
    QCOMPARE(log.t.ui().questionDefaults().first(), Interaction::DefaultButton::No);
  }
  QCOMPARE(log.t.rowCount(QStringLiteral("日记")), rowsLeft);
  if (rowsLeft == 1) {
    const QString who = staff ? QStringLiteral("小王") : QStringLiteral("admin");
    // The only row left has class 事件, and its content is the name of whoever cleared the log
    // followed by the snapshot text, for example admin清空了日记，备份为 日记备份.db.
    QCOMPARE(log.t.scalar(QStringLiteral("select 事件 from 日记")), QStringLiteral("事件"));
    QCOMPARE(log.t.scalar(QStringLiteral("select 内容 from 日记")),
             who + QStringLiteral("清空了日记，备份为 日记备份.db"));
  }
  // The grid is not read again.
  QCOMPARE(log.span(), QStringLiteral("1-20 (20)"));
}

// When the snapshot fails, its own message is shown and no row is deleted, even after a yes.
void TestLogWindow::clearLogWithoutBackup() {
  OpenLog log(20, [](TestContext& t) {
    t.ctx().makeClearSnapshot = [] {
      return ClearSnapshot{false, {}, Message{QStringLiteral("备份失败，没有清空"), QString(), MessageIcon::Warning}};
    };
  });
  log.t.ui().answerYes();
  log.click(QStringLiteral("超级按钮格式"));
  QCOMPARE(log.t.ui().messages(),
           (QList<Message>{Message{QStringLiteral("备份失败，没有清空"), QString(), MessageIcon::Warning}}));
  QCOMPARE(log.t.rowCount(QStringLiteral("日记")), 20);
}

// While a page is read the window stays open, a second query does nothing and page buttons wait
// for their turn.
void TestLogWindow::busyRead() {
  OpenLog log(650);
  // The exclusive lock keeps the window's background read waiting until release is called.
  StoreLock lock(log.t.db().path());
  QVERIFY(lock.locked());
  // This uses click, not press, because press would wait for a read that cannot finish while the
  // lock is held.
  log.click(QStringLiteral("超级按钮查询日记"));
  QVERIFY(log.w().isReading());
  QCOMPARE(log.w().statusText(7), QStringLiteral("正在读取"));
  // A second query during a read starts nothing, while the two page buttons are kept for later.
  log.click(QStringLiteral("超级按钮查询日记"));
  log.click(QStringLiteral("超级按钮尾"));
  log.click(QStringLiteral("超级按钮上"));
  // close returns false while a read is running, and the window explains why.
  QVERIFY(!log.w().close());
  QCOMPARE(log.t.ui().messageTexts(), QStringList{QStringLiteral("当前后台正在读取日记，先等待读取完毕再关闭")});
  // Releasing the lock lets the waiting read and the kept buttons run.
  lock.release();
  QVERIFY(log.waitForRead());
  // The query, then 尾页 (page 3), then 上页 (page 2), in that order.
  QCOMPARE(log.status(), QStringLiteral("650|3|2|读取完毕"));
  QCOMPARE(log.span(), QStringLiteral("301-600 (300)"));
  QVERIFY(log.w().close());
}

QTEST_MAIN(TestLogWindow)
#include "tst_logwindow.moc"
