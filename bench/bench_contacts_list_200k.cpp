// Lists a customer book of 200,000 contacts the way the address book does when "全部用户" is
// chosen in its tree (the worker reads, the window fills the grid block by block) and compares
// the whole listing with the sqlite3 shell reading the same rows from the same file, each side
// three times in turn, best against best. Also measures the longest time the window's event
// loop went without turning while the list came (the least of the runs: other programs on the
// machine only ever lengthen it).

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>

#include "GeneratedStore.h"
#include "WindowTiming.h"
#include "contacts/ContactsWindow.h"
#include "ui/GridControl.h"

namespace {

constexpr qint64 kCustomers = 200000;
const QString kName = QStringLiteral("contacts_list_200k");

}  // namespace

int main(int argc, char** argv) {
  bench::offscreenByDefault();
  QApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{0, kCustomers, 0, 0}, "contacts_list_200k")) return 1;
  AppContext& ctx = store.ctx();
  const QStringList& messages = store.interaction.messages;

  const QStringList shellArguments{ctx.databasePath(),
                                   QStringLiteral("select 类型,用户名,电话,地址,折扣,备注,操作员,编号 from 客户")};
  timeShell(shellArguments);  // both sides then read a file that is in the page cache

  // One listing in a fresh window: its first rows and the event loop's longest pause are the
  // best of the runs.
  double firstRows = -1;
  double longestPause = -1;
  bool listed = true;
  const auto listOnce = [&]() -> double {
    ContactsWindow window(ctx, QStringLiteral("客户"));
    window.show();
    QApplication::processEvents();
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("树型框1"));
    auto* grid = window.findChild<GridControl*>(QStringLiteral("高级表格1"));
    if (!tree || !grid || tree->topLevelItemCount() != 1) {
      listed = false;
      return -1;
    }

    // The event loop's longest pause while the rows come: a timer that wants to run every
    // millisecond notes the largest gap between two of its runs.
    double pause = 0;
    bench::Stopwatch sinceTick;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      pause = qMax(pause, sinceTick.seconds());
      sinceTick.restart();
    });

    double rows = -1;
    bench::Stopwatch stopwatch;
    bench::noteFirstRows(*grid, &window, stopwatch, &rows);
    QEventLoop loop;
    QObject::connect(&window, &ContactsWindow::readingFinished, &loop, &QEventLoop::quit);
    ticker.start();
    sinceTick.restart();
    stopwatch.restart();
    tree->setCurrentItem(tree->topLevelItem(0));  // "全部用户", as a click selects it
    loop.exec();
    const double whole = stopwatch.seconds();
    ticker.stop();

    if (grid->rowCount() != kCustomers + 1 ||
        grid->text(int(kCustomers), 2) != QStringLiteral("客户%1").arg(kCustomers - 1) || !messages.isEmpty()) {
      listed = false;
      return -1;
    }
    if (firstRows < 0 || rows < firstRows) firstRows = rows;
    if (longestPause < 0 || pause < longestPause) longestPause = pause;
    return whole;
  };
  const bench::Comparison comparison = bench::compareAlternately(kName, listOnce, QStringLiteral("sqlite3 shell"),
                                                                 [&] { return timeShell(shellArguments); });
  if (!listed) return fail("contacts_list_200k: the grid does not list the book");
  if (!comparison.ok) return fail("contacts_list_200k: the sqlite3 shell failed");

  bench::report(kName, QStringLiteral("first_rows_s"), firstRows, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("whole_vs_sqlite3"), comparison.ratio, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("longest_pause_ms"), longestPause * 1000, QStringLiteral("ms"), 1);
  return 0;
}
