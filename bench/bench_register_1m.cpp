// Opens the sales register on a store of a million sales and compares it with the sqlite3 shell
// running the same statements on the same file: the search with an empty text (the count of
// the rows and the first page, shown in the grid) and the last page.

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "GeneratedStore.h"
#include "registers/RegisterWindow.h"
#include "ui/GridControl.h"

namespace {

constexpr qint64 kSales = 1000000;
constexpr int kRuns = 3;
const QString kName = QStringLiteral("register_1m");

// Clicks the button and returns the seconds until the page is loaded and painted.
double timedLoad(RegisterWindow& window, const QString& button) {
  QEventLoop loop;
  const auto connection = QObject::connect(&window, &RegisterWindow::pageLoaded, &loop, &QEventLoop::quit);
  auto* target = window.findChild<QPushButton*>(button);
  bench::Stopwatch stopwatch;
  target->click();
  loop.exec();
  window.grid()->view()->viewport()->repaint();
  const double seconds = stopwatch.seconds();
  QObject::disconnect(connection);
  return seconds;
}

// The best of a few runs of the shell with the statements on its standard input.
double shellBest(const QString& database, const QByteArray& statements) {
  double best = -1;
  for (int i = 0; i < kRuns; ++i) {
    const double seconds = benchstore::timeShell({database}, statements);
    if (seconds <= 0) return -1;
    best = best < 0 ? seconds : std::min(best, seconds);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  bench::offscreenByDefault();
  QApplication app(argc, argv);
  using namespace benchstore;

  StoreSize size;
  size.sales = kSales;
  GeneratedStore store;
  if (!store.create(size, "register_1m")) return 1;
  AppContext& ctx = store.ctx();

  RegisterWindow window(ctx, QStringLiteral("销售"));
  window.show();
  QApplication::processEvents();
  const qint64 pageSize = window.paging().pageSize();

  // The statements the register runs for an empty search text, with the values written in.
  const QByteArray where = "from \"销售\" where 订单号 like '%%' escape '\\'";
  const QByteArray search =
      "select count(*) " + where + ";\nselect * " + where + " limit 0," + QByteArray::number(pageSize) + ";\n";
  const qint64 pages = (kSales + pageSize - 1) / pageSize;
  const QByteArray lastPage = "select * " + where + " limit " + QByteArray::number((pages - 1) * pageSize) + "," +
                              QByteArray::number(pageSize) + ";\n";

  shellBest(ctx.databasePath(), search);  // both sides then read a file that is in the page cache
  const double shellSearch = shellBest(ctx.databasePath(), search);
  const double shellLast = shellBest(ctx.databasePath(), lastPage);
  if (shellSearch <= 0 || shellLast <= 0) return fail("register_1m: the sqlite3 shell failed");

  double searchBest = -1;
  double lastBest = -1;
  for (int i = 0; i < kRuns; ++i) {
    const double s = timedLoad(window, QStringLiteral("超级按钮搜索"));
    const double l = timedLoad(window, QStringLiteral("超级按钮尾"));
    searchBest = searchBest < 0 ? s : std::min(searchBest, s);
    lastBest = lastBest < 0 ? l : std::min(lastBest, l);
  }

  GridControl& grid = *window.grid();
  const qint64 lastRows = kSales - (pages - 1) * pageSize;
  if (window.statusText(1) != QString::number(kSales) || grid.rowCount() != lastRows + 1 ||
      grid.text(int(lastRows), 1) != generatedSaleOrder(kSales - 1) || !store.interaction.messages.isEmpty()) {
    return fail("register_1m: the register does not list the sales");
  }
  bench::report(kName, QStringLiteral("search_vs_sqlite3"), searchBest / shellSearch, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("last_page_vs_sqlite3"), lastBest / shellLast, QStringLiteral("x"), 2);
  std::fprintf(stderr,
               "register_1m: search %.3f s (sqlite3 %.3f s), last page %.3f s (sqlite3 %.3f s), page %lld rows\n",
               searchBest, shellSearch, lastBest, shellLast, static_cast<long long>(pageSize));
  return 0;
}
