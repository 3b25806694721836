// Opens 运行日记 on a log of 1,000,000 rows and measures how long it takes until the first page
// is in the grid and the status reads 读取完毕 (the count of all rows included).

#include <QApplication>

#include "GeneratedStore.h"
#include "WaitForSignal.h"
#include "reports/LogWindow.h"
#include "ui/GridControl.h"

namespace {

constexpr qint64 kLogRows = 1000000;
const QString kName = QStringLiteral("log_open_1m");

}  // namespace

int main(int argc, char** argv) {
  bench::offscreenByDefault();
  QApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{0, 0, 0, kLogRows}, "log_open_1m")) return 1;
  AppContext& ctx = store.ctx();

  double best = -1;
  for (int run = 0; run < 3; ++run) {
    bench::Stopwatch stopwatch;
    LogWindow window(ctx);
    window.show();
    if (window.isReading() && !bench::waitForSignal(&window, &LogWindow::readingFinished, 60000))
      return fail("log_open_1m: the first page did not come");
    const double seconds = stopwatch.seconds();
    auto* grid = window.findChild<GridControl*>(QStringLiteral("高级表格1"));
    if (!grid || grid->rowCount() != 301 || window.statusText(1) != QString::number(kLogRows) ||
        window.statusText(7) != LogWindow::kRead || !store.interaction.messages.isEmpty()) {
      return fail("log_open_1m: the first page is not shown");
    }
    best = best < 0 ? seconds : qMin(best, seconds);
  }
  bench::report(kName, QStringLiteral("first_page_s"), best, QStringLiteral("s"));
  return 0;
}
