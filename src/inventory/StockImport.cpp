#include "StockImport.h"

#include "core/AppContext.h"
#include "core/Csv.h"
#include "core/Database.h"
#include "core/GbkText.h"
#include "core/ItemAbbreviation.h"
#include "core/OperationLog.h"
#include "inventory/StockItems.h"

namespace {

// The template has eight columns; a line with fewer fields cannot be its header.
constexpr int kTemplateFields = 8;

const QString kFailedTitle = QStringLiteral("导入库存失败");
const QString kFailed = QStringLiteral("导入失败");
const QString kNothingImported = QStringLiteral("\r\n没有导入任何数据");

// The columns of the two layouts by their header names, in the order of the 库存 fields they
// fill: 物品名称, 规格, 型号, 单位, 数量, 成本价, 销售价, 备注. The export also has 物品简称, which
// is not read: the abbreviation always follows the name.
const QStringList kTemplateNames{QStringLiteral("物品名称"), QStringLiteral("规格"), QStringLiteral("型号"),
                                 QStringLiteral("单位"),     QStringLiteral("数量"), QStringLiteral("成本价"),
                                 QStringLiteral("销售价"),   QStringLiteral("备注")};
const QStringList kExportNames{QStringLiteral("物品名称"), QStringLiteral("物品规格"), QStringLiteral("物品型号"),
                               QStringLiteral("单位"),     QStringLiteral("当前数量"), QStringLiteral("成本价"),
                               QStringLiteral("销售价"),   QStringLiteral("备注"),     QStringLiteral("物品简称")};
constexpr int kQuantityField = 4;
constexpr int kCostField = 5;
constexpr int kPriceField = 6;

// The insert of one 库存 row, compiled once and run for every line of the file.
constexpr const char* kInsertSql =
    "insert into 库存(物品名称,简称,规格,型号,单位,数量,成本价,销售价,备注) values(?1,?2,?3,?4,?5,?6,?7,?8,?9)";

QString lineText(int line) {
  return QStringLiteral("第") + QString::number(line) + QStringLiteral("行");
}

Message warning(const QString& text) {
  return Message{text + kNothingImported, {}, MessageIcon::Warning};
}

Message csvFailure(const CsvParseResult& parsed) {
  if (parsed.error == CsvError::UnclosedQuote)
    return warning(lineText(parsed.badLine) + QStringLiteral("的引号没有闭合，请检查"));
  const int fields = parsed.records.isEmpty() ? kTemplateFields : int(parsed.records.first().fields.size());
  return warning(lineText(parsed.badLine) + QStringLiteral("的字段少于") + QString::number(fields) +
                 QStringLiteral("个，请检查"));
}

StockImportResult failedInsert(const QString& error) {
  return {false, 0, {Message{error, kFailedTitle, MessageIcon::None}, Message{kFailed, {}, MessageIcon::None}}};
}

StockImportResult refusedWith(const Message& message) {
  return {false, 0, {message}};
}

// How the fields of a data line are read.
struct Layout {
  QList<int> columns;     // the field of the line for each 库存 field, in kTemplateNames order
  bool exported = false;  // the program's own export: the apostrophes before formula-like cells come off
};

std::optional<Layout> layoutOf(const QStringList& header) {
  if (const std::optional<QList<int>> columns = csvColumnsByName(header, kTemplateNames))
    return Layout{*columns, false};
  if (const std::optional<QList<int>> columns = csvColumnsByName(header, kExportNames)) {
    return Layout{columns->first(kTemplateNames.size()), true};
  }
  return std::nullopt;
}

// The eight 库存 fields of a data line.
QStringList fieldsOf(const QStringList& line, const Layout& layout) {
  QStringList fields;
  fields.reserve(layout.columns.size());
  for (const int column : layout.columns) {
    fields << (layout.exported ? csvUnescapeExportedCell(line.at(column)) : line.at(column));
  }
  return fields;
}

}  // namespace

QByteArray stockTemplateBytes() {
  return toGbk(stockTemplateHeader() + QStringLiteral("\r\n"));
}

QString stockTemplateHeader() {
  return QStringLiteral("物品名称,规格,型号,单位,数量,成本价,销售价（可空）,备注");
}

QString importQuestion() {
  return QStringLiteral("导入库存数据时，需提前清空库存，否则将不能导入！");
}

QString importQuestionTitle() {
  return QStringLiteral("导入前将清空库存");
}

QString stockImportDoneText(int rows) {
  return QStringLiteral("导入完毕，共导入") + QString::number(rows) + QStringLiteral("行库存");
}

Outcome checkStockEmptyForImport(AppContext& ctx) {
  RecordSet rows;
  // One row is enough to know that the stock is not empty. A read that fails (the store locked by
  // another program) is a failure, never "empty".
  const bool hasRow = rows.prepare(QStringLiteral("select * from 库存 limit 1"), ctx.db()) && rows.step();
  if (!rows.isPrepared() || rows.failed()) {
    return Outcome::failure(ctx.db().lastError(), MessageIcon::None, QStringLiteral("查询库存数据失败"));
  }
  if (hasRow) {
    return Outcome::failure(
        QStringLiteral("当前库存已有数据，防止数据出现重复错乱，不支持导入\r\n请先清空库存数据再导入"));
  }
  return Outcome::success();
}

StockImportResult importStockCsv(AppContext& ctx, const QByteArray& bytes, const StockImportProgress& progress) {
  const CsvParseResult parsed = parseCsvBytesWithHeader(bytes, kTemplateFields);
  if (!parsed.ok) return refusedWith(csvFailure(parsed));
  const auto empty = [] {
    return refusedWith(Message{QStringLiteral("数据为空，请检查\r\n可能原因：格式错误"), {}, MessageIcon::None});
  };
  if (parsed.records.isEmpty()) return empty();
  const CsvRecord& header = parsed.records.first();
  const std::optional<Layout> layout = layoutOf(header.fields);
  if (!layout) {
    return refusedWith(warning(lineText(header.lineNumber) +
                               QStringLiteral("的表头不是库存导入文件的格式，请检查\r\n"
                                              "表头应为：") +
                               stockTemplateHeader() +
                               QStringLiteral("\r\n（也可以是本程序“导出库存”导出的文件的表头）")));
  }
  // The first record is the header line.
  const int total = int(parsed.records.size() - 1);
  if (total <= 0) return empty();

  Database& db = ctx.db();
  Transaction transaction(db);
  if (!transaction.active()) return failedInsert(db.lastError());
  // The stock must still be empty, checked inside the import's own transaction: it holds the
  // write lock, so no other program can add rows between this check and the import's rows.
  if (const Outcome empty = checkStockEmptyForImport(ctx); !empty.ok) return refusedWith(empty.message);
  Statement insert;
  if (!insert.prepare(db, QString::fromUtf8(kInsertSql))) return failedInsert(insert.error());

  if (progress) progress(0, total);
  QVariantList values;
  for (int i = 1; i <= total; ++i) {
    const CsvRecord& record = parsed.records[i];
    const QStringList f = fieldsOf(record.fields, *layout);
    // A quantity that is not a whole number, or a price that is not a number, would be stored
    // as a text that every later sum reads as 0: the file is refused at that line (the
    // transaction rolls back).
    const std::optional<qint64> quantity = stockQuantityOf(f[kQuantityField]);
    if (!quantity) {
      const QString reason = f[kQuantityField].trimmed().isEmpty() ? QStringLiteral("的数量为空，请填写整数")
                                                                   : QStringLiteral("的数量「") + f[kQuantityField] +
                                                                         QStringLiteral("」不是整数，请检查");
      return refusedWith(warning(lineText(record.lineNumber) + reason));
    }
    // The stock list shows non-empty prices with the unit 元, and the export writes what it shows.
    std::optional<QString> prices[2];
    for (const int price : {kCostField, kPriceField}) {
      prices[price - kCostField] = stockPriceOf(f[price]);
      if (!prices[price - kCostField]) {
        return refusedWith(warning(lineText(record.lineNumber) + QStringLiteral("的") + kTemplateNames[price] +
                                   QStringLiteral("「") + f[price] + QStringLiteral("」不是数字，请检查")));
      }
    }
    values = {f[0], ItemAbbreviation(f[0]), f[1], f[2], f[3], *quantity, *prices[0], *prices[1], f[7]};
    if (insert.run(values) != Statement::Result::Done) return failedInsert(insert.error());  // rolls back
    if (progress) progress(i, total);
  }
  if (!transaction.commit()) return failedInsert(db.lastError());

  ctx.log().write(LogClass::Notice, ctx.user().account + QStringLiteral("导入库存成功"));
  return {true, total, {Message{stockImportDoneText(total), {}, MessageIcon::Information}}};
}
