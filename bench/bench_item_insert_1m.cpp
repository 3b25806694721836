// Inserts new items into a stock of a million items the way 插入 of the item window does (the
// duplicate-name check, the insert and its log row) and reports the median time of one insert.

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "GeneratedStore.h"
#include "inventory/StockItems.h"

namespace {

constexpr qint64 kItems = 1000000;
constexpr int kInserts = 200;
const QString kName = QStringLiteral("item_insert_1m");

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{kItems, 0, 0, 0}, "item_insert_1m")) return 1;
  AppContext& ctx = store.ctx();

  // A name that is there already is refused, however deep in the stock it lies.
  const Outcome duplicate = insertStockItem(ctx, StockItem{generatedItemName(kItems / 2), "", "", "", "1", "", "", ""});
  if (duplicate.ok || duplicate.message.text != QStringLiteral("该名称已存在")) {
    return fail("item_insert_1m: a duplicate name was not refused");
  }

  // The generated store is written without syncing; put it on the disk first, so that the first
  // insert's sync does not pay for writing the whole file.
  if (!syncFile(ctx.databasePath())) return fail("item_insert_1m: cannot sync the store");

  std::vector<double> times;
  for (int i = 0; i < kInserts; ++i) {
    const StockItem item{QStringLiteral("新到货品%1").arg(i),
                         QStringLiteral("500ml"),
                         QStringLiteral("瓶装"),
                         QStringLiteral("瓶"),
                         QStringLiteral("24"),
                         QStringLiteral("2.5"),
                         QStringLiteral("3.5"),
                         QStringLiteral("新品")};
    bench::Stopwatch stopwatch;
    const Outcome outcome = insertStockItem(ctx, item);
    times.push_back(stopwatch.seconds() * 1000.0);
    if (!outcome.ok) return fail("item_insert_1m: an insert failed");
  }
  if (!store.interaction.messages.isEmpty()) return fail("item_insert_1m: the program reported a problem");

  double sum = 0;
  for (double t : times) sum += t;
  std::sort(times.begin(), times.end());
  // The figure is the median: a commit waits for the disk, which other programs share, and a few
  // slow syncs would otherwise hide what the insert itself costs. The mean and the slowest are
  // printed beside it.
  bench::report(kName, QStringLiteral("ms"), times[times.size() / 2], QStringLiteral("ms"), 2);
  std::fprintf(stderr, "item_insert_1m: mean %.2f ms, slowest %.2f ms over %d inserts\n", sum / kInserts, times.back(),
               kInserts);
  return 0;
}
