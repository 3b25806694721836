// Imports a CSV file of 100,000 items into an empty stock the way 导入库存 does (the file read
// whole, cut into fields, every row inserted in one transaction) and compares it with the sqlite3
// shell's .import of the same rows into an empty copy of 库存 in the same file, each side three
// times in turn, best against best.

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

  // Each run starts from an empty table; emptying it is not timed.
  const auto countRows = [&](const QString& table) -> qint64 {
    RecordSet count;
    if (!count.prepare(QStringLiteral("select count(*) from ") + table, ctx.db()) || !count.step()) return -1;
    return count.integer(1);
  };
  bool imported = true;
  const auto programOnce = [&]() -> double {
    if (!ctx.db().execute(QStringLiteral("delete from 库存"))) return -1;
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
    if (!result.ok || result.rows != kRows || countRows(QStringLiteral("库存")) != kRows) {
      imported = false;
      return -1;
    }
    return seconds;
  };
  const QByteArray shellCommands =
      QStringLiteral(".mode csv\n.import --skip 1 '%1' 库存副本\n").arg(theirsPath).toUtf8();
  const auto shellOnce = [&]() -> double {
    if (!ctx.db().execute(QStringLiteral("delete from 库存副本"))) return -1;
    const double seconds = timeShell({ctx.databasePath()}, shellCommands);
    if (seconds >= 0 && countRows(QStringLiteral("库存副本")) != kRows) {
      imported = false;
      return -1;
    }
    return seconds;
  };
  const bench::Comparison comparison =
      bench::compareAlternately(kName, programOnce, QStringLiteral("sqlite3 shell"), shellOnce);
  if (!imported) return fail("stock_import_100k: the rows did not arrive");
  if (!comparison.ok) return fail("stock_import_100k: the program or the sqlite3 shell failed");

  bench::report(kName, QStringLiteral("vs_sqlite3"), comparison.ratio, QStringLiteral("x"), 2);
  return 0;
}
