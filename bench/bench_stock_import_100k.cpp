// Imports a CSV file of 100,000 items into an empty stock the way 导入库存 does (the file read
// whole, cut into fields, every row inserted in one transaction) and compares it with the sqlite3
// shell's .import of the same rows into an empty copy of 库存 in the same file, each side three
// times in turn, best against best.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include "GeneratedStore.h"
#include "ImportComparison.h"
#include "core/GbkText.h"
#include "core/ItemAbbreviation.h"
#include "inventory/StockImport.h"

namespace {

constexpr int kRows = 100000;
const QString kName = QStringLiteral("stock_import_100k");

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{0, 0, 0, 0}, "stock_import_100k")) return 1;
  AppContext& ctx = store.ctx();

  // The program's file: the template's header and the rows, in 8-bit Chinese text. The shell's
  // file: the same rows with their abbreviation, so that they fill all columns of the copy.
  QString ours = fromGbk(stockTemplateBytes());
  QString theirs = QStringLiteral("物品名称,简称,规格,型号,单位,数量,成本价,销售价,备注\n");
  for (int n = 0; n < kRows; ++n) {
    const QString line = generatedStockCsvLine(n);
    ours += line + QStringLiteral("\r\n");
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    theirs +=
        line.left(comma) + QLatin1Char(',') + ItemAbbreviation(line.left(comma)) + line.mid(comma) + QLatin1Char('\n');
  }
  const ImportComparison comparison{kName, QStringLiteral("库存"), QStringLiteral("库存副本"),
                                    store.path(QStringLiteral("shell.csv")), kRows};
  const QString oursPath = store.path(QStringLiteral("stock.csv"));
  if (!writeBytes(oursPath, toGbk(ours)) || !writeBytes(comparison.shellFile, theirs.toUtf8())) {
    return fail("stock_import_100k: cannot write the CSV files");
  }
  if (!makeEmptyCopy(ctx.db(), comparison, QStringLiteral("*"), QStringLiteral("物品名称")))
    return fail("stock_import_100k: cannot make the copy of 库存");

  return compareImportWithShell(ctx, comparison, [&]() -> double {
    bench::Stopwatch stopwatch;
    QFile file(oursPath);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = file.readAll();
    file.close();
    // As the stock page does: the windows are repainted a few dozen times a second.
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    const StockImportResult result = importStockCsv(ctx, bytes, [&sinceRepaint](int, int) {
      if (sinceRepaint.elapsed() < 30) return;
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      sinceRepaint.restart();
    });
    const double seconds = stopwatch.seconds();
    return result.ok && result.rows == kRows ? seconds : -1;
  });
}
