#include "StockImport.h"

#include <QElapsedTimer>

#include "core/AppContext.h"
#include "core/Csv.h"
#include "core/Database.h"
#include "core/GbkText.h"
#include "core/ItemAbbreviation.h"
#include "core/OperationLog.h"

namespace {

constexpr int kImportFields = 8;
constexpr qint64 kYieldEveryMs = 50;

const QString kFailedTitle = QStringLiteral("导入库存失败");
const QString kFailed = QStringLiteral("导入失败");

// The insert of one 库存 row, compiled once and run for every line of the file.
constexpr const char* kInsertSql =
    "insert into 库存(物品名称,简称,规格,型号,单位,数量,成本价,销售价,备注) values(?1,?2,?3,?4,?5,?6,?7,?8,?9)";

QString csvFailureText(const CsvParseResult& parsed) {
  const QString line = QString::number(parsed.badLine);
  if (parsed.error == CsvError::UnclosedQuote) {
    return QStringLiteral("第") + line + QStringLiteral("行的引号没有闭合，请检查\r\n没有导入任何数据");
  }
  return QStringLiteral("第") + line + QStringLiteral("行的字段少于8个，请检查\r\n没有导入任何数据");
}

StockImportResult failedInsert(const QString& error) {
  return {false, 0, {Message{error, kFailedTitle, MessageIcon::None}, Message{kFailed, {}, MessageIcon::None}}};
}

}  // namespace

QByteArray stockTemplateBytes() {
  return toGbk(QStringLiteral("物品名称,规格,型号,单位,数量,成本价,销售价（可空）,备注\r\n"));
}

QString importQuestion() {
  return QStringLiteral("导入库存数据时，需提前清空库存，否则将不能导入！");
}

QString importQuestionTitle() {
  return QStringLiteral("导入前将清空库存");
}

Outcome checkStockEmptyForImport(AppContext& ctx) {
  RecordSet rows;
  // One row is enough to know that the stock is not empty.
  if (!rows.prepare(QStringLiteral("select * from 库存 limit 1"), ctx.db())) {
    return Outcome::failure(ctx.db().lastError(), MessageIcon::None, QStringLiteral("查询库存数据失败"));
  }
  if (rows.step()) {
    return Outcome::failure(
        QStringLiteral("当前库存已有数据，防止数据出现重复错乱，不支持导入\r\n请先清空库存数据再导入"));
  }
  return Outcome::success();
}

StockImportResult importStockCsv(AppContext& ctx, const QByteArray& bytes, const std::function<void()>& yield) {
  const CsvParseResult parsed = parseCsvBytes(bytes, kImportFields);
  if (!parsed.ok) return {false, 0, {Message{csvFailureText(parsed), {}, MessageIcon::Warning}}};
  // The first record is the header line, whatever it holds.
  if (parsed.records.size() - 1 <= 0) {
    return {false, 0, {Message{QStringLiteral("数据为空，请检查\r\n可能原因：格式错误"), {}, MessageIcon::None}}};
  }

  Database& db = ctx.db();
  Transaction transaction(db);
  if (!transaction.active()) return failedInsert(db.lastError());
  Statement insert;
  if (!insert.prepare(db, QString::fromUtf8(kInsertSql))) return failedInsert(insert.error());

  QElapsedTimer sinceYield;
  sinceYield.start();
  QVariantList values;
  for (qsizetype i = 1; i < parsed.records.size(); ++i) {
    const QStringList& f = parsed.records[i].fields;
    values = {f[0], ItemAbbreviation(f[0]), f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
    if (insert.run(values) != Statement::Result::Done) return failedInsert(insert.error());  // rolls back
    if (yield && sinceYield.elapsed() >= kYieldEveryMs) {
      yield();
      sinceYield.restart();
    }
  }
  if (!transaction.commit()) return failedInsert(db.lastError());

  ctx.log().write(LogClass::Notice, ctx.user().account + QStringLiteral("导入库存成功"));
  const int rows = int(parsed.records.size() - 1);
  return {true, rows, {Message{QStringLiteral("导入完毕"), {}, MessageIcon::Information}}};
}
