// Computes the per-item sales of a period over 5,000,000 stock movements of 10,000 items the way
// 产品区间销售状态报表 does when 计算 is pressed (a worker groups, the grid is filled), compared
// with the sqlite3 shell's GROUP BY over the same rows. Also measures the longest time the
// window's event loop went without turning meanwhile.

#include <QApplication>
#include <QTimer>

#include "GeneratedStore.h"
#include "ReportRows.h"
#include "WindowTiming.h"
#include "core/UnixTime.h"
#include "reports/PeriodSalesWindow.h"
#include "ui/GridControl.h"

namespace {

constexpr qint64 kMovements = 5000000;
constexpr qint64 kItems = 10000;
const QString kName = QStringLiteral("period_sales_5m");

}  // namespace

int main(int argc, char** argv) {
  bench::offscreenByDefault();
  QApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{}, "period_sales_5m")) return 1;
  AppContext& ctx = store.ctx();
  QString error;
  if (!benchrows::addMovements(ctx.db(), kMovements, kItems, &error)) {
    std::fprintf(stderr, "period_sales_5m: no movements: %s\n", qPrintable(error));
    return 1;
  }
  const QDateTime from = UnixTime::toDateTime(benchrows::kFirstStamp).addDays(-1);
  const QDateTime to = from.addYears(3);
  const QStringList shellArguments{
      ctx.databasePath(),
      QStringLiteral("select 物品名称, min(简称), min(规格), min(型号), min(单位), sum(数量) from 出入库记录 "
                     "where 日期 > %1 and 日期 < %2 group by 物品名称")
          .arg(UnixTime::fromDateTime(from))
          .arg(UnixTime::fromDateTime(to))};
  // Both sides then read a file that is in the page cache.
  const double shellSeconds = timeShellWarm(shellArguments);
  if (shellSeconds <= 0) return fail("period_sales_5m: the sqlite3 shell failed");

  PeriodSalesWindow window(ctx);
  window.show();
  QApplication::processEvents();
  QPushButton* compute = bench::setReportPeriod(window, from, to);
  auto* grid = window.findChild<GridControl*>(QStringLiteral("高级表格"));
  if (!compute || !grid) return fail("period_sales_5m: no controls");

  double longestPause = 0;
  bench::Stopwatch sinceTick;
  QTimer ticker;
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longestPause = qMax(longestPause, sinceTick.seconds());
    sinceTick.restart();
  });
  ticker.start();
  sinceTick.restart();
  const double seconds = bench::timeComputation(window, compute, &PeriodSalesWindow::computed, 1800000);
  if (seconds < 0) return fail("period_sales_5m: the computation did not end");
  ticker.stop();

  if (grid->rowCount() != kItems + 1 || store.interaction.messages != QStringList{QStringLiteral("计算完毕")})
    return fail("period_sales_5m: the grid does not list every item");
  bench::report(kName, QStringLiteral("vs_sqlite3"), seconds / shellSeconds, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("compute_s"), seconds, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("longest_pause_ms"), longestPause * 1000, QStringLiteral("ms"), 1);
  std::fprintf(stderr, "period_sales_5m: window %.3f s, sqlite3 shell %.3f s\n", seconds, shellSeconds);
  return 0;
}
