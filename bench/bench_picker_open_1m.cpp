// Opens the item picker of a document line on a stock of a million items (it lists the whole
// stock as it opens) and compares the whole listing with the sqlite3 shell reading the same rows
// from the same file.

#include <QAbstractItemModel>
#include <QApplication>
#include <QEventLoop>
#include <QTableView>

#include "GeneratedStore.h"
#include "documents/ItemPickerWindow.h"
#include "ui/GridControl.h"

namespace {

constexpr qint64 kItems = 1000000;
const QString kName = QStringLiteral("picker_open_1m");

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{kItems, 0, 0, 0}, "picker_open_1m")) return 1;
  AppContext& ctx = store.ctx();

  const QStringList shellArguments{ctx.databasePath(), QStringLiteral("select * from 库存")};
  timeShell(shellArguments);  // both sides then read a file that is in the page cache
  const double shellSeconds = timeShell(shellArguments);
  if (shellSeconds <= 0) return fail("picker_open_1m: the sqlite3 shell failed");

  const double before = bench::residentMegabytes();
  double firstScreen = -1;
  bench::Stopwatch stopwatch;
  ItemPickerWindow picker(ctx, QStringLiteral("销售"), QStringLiteral("通用"));
  GridControl& grid = *picker.grid();
  // The first screen is up when the first rows have reached the grid and it has painted them.
  QObject::connect(&grid.model(), &QAbstractItemModel::rowsInserted, &picker, [&] {
    if (firstScreen >= 0) return;
    grid.view()->viewport()->repaint();
    firstScreen = stopwatch.seconds();
  });
  picker.show();
  QEventLoop loop;
  QObject::connect(&picker, &ItemPickerWindow::queryFinished, &loop, &QEventLoop::quit);
  if (picker.isQueryRunning()) loop.exec();
  const double whole = stopwatch.seconds();
  QApplication::processEvents();
  const double after = bench::residentMegabytes();

  if (grid.rowCount() != kItems + 1 || grid.text(int(kItems), 1) != generatedItemName(kItems - 1) ||
      !store.interaction.messages.isEmpty()) {
    return fail("picker_open_1m: the picker does not list the stock");
  }
  bench::report(kName, QStringLiteral("first_screen_s"), firstScreen, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("whole_vs_sqlite3"), whole / shellSeconds, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("added_mb"), after - before, QStringLiteral("MB"), 1);
  std::fprintf(stderr, "picker_open_1m: whole %.3f s, sqlite3 shell %.3f s\n", whole, shellSeconds);
  return 0;
}
