// Imports a CSV file of 100,000 items into an empty stock the way 导入库存 does (the file read
// whole, cut into fields, every row inserted in one transaction) and compares it with the sqlite3
// shell's .import of the same rows into an empty copy of 库存 in the same file.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include "GeneratedStore.h"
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
  const QString oursPath = store.path(QStringLiteral("stock.csv"));
  const QString theirsPath = store.path(QStringLiteral("shell.csv"));
  if (!writeBytes(oursPath, toGbk(ours)) || !writeBytes(theirsPath, theirs.toUtf8())) {
    return fail("stock_import_100k: cannot write the CSV files");
  }
  if (!ctx.db().execute(QStringLiteral("create table 库存副本 as select * from 库存 where 0")) ||
      !ctx.db().execute(QStringLiteral("create index 库存副本_物品名称 on 库存副本(物品名称)"))) {
    return fail("stock_import_100k: cannot make the copy of 库存");
  }

  const double shellSeconds = timeShell(
      {ctx.databasePath()}, QStringLiteral(".mode csv\n.import --skip 1 '%1' 库存副本\n").arg(theirsPath).toUtf8());
  if (shellSeconds <= 0) return fail("stock_import_100k: the sqlite3 shell failed");

  bench::Stopwatch stopwatch;
  QFile file(oursPath);
  if (!file.open(QIODevice::ReadOnly)) return fail("stock_import_100k: cannot read the CSV file");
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

  RecordSet counts;
  if (!result.ok || result.rows != kRows ||
      !counts.prepare(QStringLiteral("select (select count(*) from 库存), (select count(*) from 库存副本)"),
                      ctx.db()) ||
      !counts.step() || counts.integer(1) != kRows || counts.integer(2) != kRows) {
    return fail("stock_import_100k: the rows did not arrive");
  }
  bench::report(kName, QStringLiteral("vs_sqlite3"), seconds / shellSeconds, QStringLiteral("x"), 2);
  std::fprintf(stderr, "stock_import_100k: program %.3f s, sqlite3 shell %.3f s\n", seconds, shellSeconds);
  return 0;
}
