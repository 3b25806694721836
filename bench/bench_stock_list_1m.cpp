// Lists a stock of a million items the way the 仓库 page does ("全部" and "不选", 查询 pressed,
// the grid filled while the event loop runs) and compares the whole listing with the sqlite3
// shell reading the same rows from the same file, each side three times in turn, best against
// best. The first screen is the best of the page's runs; the memory is the first run's.

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>

#include "GeneratedStore.h"
#include "WindowTiming.h"
#include "inventory/StockPage.h"
#include "ui/GridControl.h"

namespace {

constexpr qint64 kItems = 1000000;
const QString kName = QStringLiteral("stock_list_1m");

}  // namespace

int main(int argc, char** argv) {
  bench::offscreenByDefault();
  QApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{kItems, 0, 0, 0}, "stock_list_1m")) return 1;
  AppContext& ctx = store.ctx();

  const QStringList shellArguments{ctx.databasePath(), QStringLiteral("select * from 库存")};
  timeShell(shellArguments);  // both sides then read a file that is in the page cache

  // One listing on a fresh page: its first screen and, on the first run, the memory it added.
  double firstScreen = -1;
  double addedMegabytes = 0;
  bool listed = true;
  bool firstRun = true;
  const auto listOnce = [&]() -> double {
    StockPage page(ctx);
    page.resize(806, 626);
    page.show();
    QApplication::processEvents();
    GridControl& grid = *page.grid();
    auto* query = page.findChild<QPushButton*>(QStringLiteral("超级按钮查询"));

    const double before = bench::residentMegabytes();
    double screen = -1;
    bench::Stopwatch stopwatch;
    bench::noteFirstRows(grid, &page, stopwatch, &screen);
    QEventLoop loop;
    QObject::connect(&page, &StockPage::queryFinished, &loop, &QEventLoop::quit);
    query->click();
    loop.exec();
    const double whole = stopwatch.seconds();
    QApplication::processEvents();
    if (firstRun) addedMegabytes = bench::residentMegabytes() - before;
    firstRun = false;

    if (!bench::listsGeneratedStock(grid, kItems) || !store.interaction.messages.isEmpty()) {
      listed = false;
      return -1;
    }
    if (firstScreen < 0 || screen < firstScreen) firstScreen = screen;
    return whole;
  };
  const bench::Comparison comparison = bench::compareAlternately(kName, listOnce, QStringLiteral("sqlite3 shell"),
                                                                 [&] { return timeShell(shellArguments); });
  if (!listed) return fail("stock_list_1m: the grid does not list the stock");
  if (!comparison.ok) return fail("stock_list_1m: the sqlite3 shell failed");

  bench::report(kName, QStringLiteral("first_screen_s"), firstScreen, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("whole_vs_sqlite3"), comparison.ratio, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("added_mb"), addedMegabytes, QStringLiteral("MB"), 1);
  return 0;
}
