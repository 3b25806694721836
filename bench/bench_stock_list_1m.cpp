// Lists a stock of a million items the way the 仓库 page does ("全部" and "不选", 查询 pressed,
// the grid filled while the event loop runs) and compares the whole listing with the sqlite3
// shell reading the same rows from the same file.

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTableView>

#include "GeneratedStore.h"
#include "inventory/StockPage.h"
#include "ui/GridControl.h"

namespace {

constexpr qint64 kItems = 1000000;
const QString kName = QStringLiteral("stock_list_1m");

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{kItems, 0, 0, 0}, "stock_list_1m")) return 1;
  AppContext& ctx = store.ctx();

  const QStringList shellArguments{ctx.databasePath(), QStringLiteral("select * from 库存")};
  timeShell(shellArguments);  // both sides then read a file that is in the page cache
  const double shellSeconds = timeShell(shellArguments);
  if (shellSeconds <= 0) return fail("stock_list_1m: the sqlite3 shell failed");

  StockPage page(ctx);
  page.resize(806, 626);
  page.show();
  QApplication::processEvents();
  GridControl& grid = *page.grid();
  auto* query = page.findChild<QPushButton*>(QStringLiteral("超级按钮查询"));

  const double before = bench::residentMegabytes();
  double firstScreen = -1;
  bench::Stopwatch stopwatch;
  // The first screen is up when the first rows have reached the grid and it has painted them.
  QObject::connect(&grid.model(), &QAbstractItemModel::rowsInserted, &page, [&] {
    if (firstScreen >= 0) return;
    grid.view()->viewport()->repaint();
    firstScreen = stopwatch.seconds();
  });
  QEventLoop loop;
  QObject::connect(&page, &StockPage::queryFinished, &loop, &QEventLoop::quit);
  query->click();
  loop.exec();
  const double whole = stopwatch.seconds();
  QApplication::processEvents();
  const double after = bench::residentMegabytes();

  if (grid.rowCount() != kItems + 1 || grid.text(int(kItems), 1) != generatedItemName(kItems - 1) ||
      !store.interaction.messages.isEmpty()) {
    return fail("stock_list_1m: the grid does not list the stock");
  }
  bench::report(kName, QStringLiteral("first_screen_s"), firstScreen, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("whole_vs_sqlite3"), whole / shellSeconds, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("added_mb"), after - before, QStringLiteral("MB"), 1);
  std::fprintf(stderr, "stock_list_1m: whole %.3f s, sqlite3 shell %.3f s\n", whole, shellSeconds);
  return 0;
}
