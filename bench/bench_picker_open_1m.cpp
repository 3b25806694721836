// Opens the item picker of a document line on a stock of a million items (it lists the whole
// stock as it opens) and compares the whole listing with the sqlite3 shell reading the same rows
// from the same file.

#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>

#include "GeneratedStore.h"
#include "WindowTiming.h"
#include "documents/ItemPickerWindow.h"
#include "ui/GridControl.h"

namespace {

constexpr qint64 kItems = 1000000;
const QString kName = QStringLiteral("picker_open_1m");

// Processor seconds (user and system) used so far by this process or by its ended children.
double processorSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  bench::offscreenByDefault();
  QApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{kItems, 0, 0, 0}, "picker_open_1m")) return 1;
  AppContext& ctx = store.ctx();

  const QStringList shellArguments{ctx.databasePath(), QStringLiteral("select * from 库存")};
  timeShell(shellArguments);  // both sides then read a file that is in the page cache
  // On a shared machine the wall-clock figures depend on the load; the processor time each side
  // used is reported as well.
  const double shellProcessorBefore = processorSeconds(RUSAGE_CHILDREN);
  const double shellSeconds = timeShell(shellArguments);
  if (shellSeconds <= 0) return fail("picker_open_1m: the sqlite3 shell failed");
  const double shellProcessor = processorSeconds(RUSAGE_CHILDREN) - shellProcessorBefore;

  const double before = bench::residentMegabytes();
  double firstScreen = -1;
  const double processorBefore = processorSeconds(RUSAGE_SELF);
  bench::Stopwatch stopwatch;
  ItemPickerWindow picker(ctx, QStringLiteral("销售"), QStringLiteral("通用"));
  GridControl& grid = *picker.grid();
  bench::noteFirstRows(grid, &picker, stopwatch, &firstScreen);
  picker.show();
  QEventLoop loop;
  QObject::connect(&picker, &ItemPickerWindow::queryFinished, &loop, &QEventLoop::quit);
  if (picker.isQueryRunning()) loop.exec();
  const double whole = stopwatch.seconds();
  const double processor = processorSeconds(RUSAGE_SELF) - processorBefore;
  QApplication::processEvents();
  const double after = bench::residentMegabytes();

  if (!bench::listsGeneratedStock(grid, kItems) || !store.interaction.messages.isEmpty()) {
    return fail("picker_open_1m: the picker does not list the stock");
  }
  bench::report(kName, QStringLiteral("first_screen_s"), firstScreen, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("whole_vs_sqlite3"), whole / shellSeconds, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("whole_cpu_vs_sqlite3_cpu"), processor / shellProcessor, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("added_mb"), after - before, QStringLiteral("MB"), 1);
  std::fprintf(stderr, "picker_open_1m: whole %.3f s (%.3f s processor), sqlite3 shell %.3f s (%.3f s processor)\n",
               whole, processor, shellSeconds, shellProcessor);
  return 0;
}
