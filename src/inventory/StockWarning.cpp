#include "StockWarning.h"

#include <QFile>
#include "core/SafeWrite.h"

#include "core/AppContext.h"
#include "core/Csv.h"
#include "core/Database.h"
#include "core/NumberText.h"
#include "core/OperationLog.h"

namespace {

// The file is UTF-8 CSV with a byte order mark: the header line, then one line per row with its
// number, name and warning quantity. Cells are quoted with inner quotes doubled and kept exactly
// as they are (no formula guard: the file is ours and must read back unchanged).
const QString kHeader = QStringLiteral("序号,物品名称,预警数量");
constexpr int kFields = 3;

QString quoted(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace

std::optional<QList<StockWarningRow>> readStockWarningList(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  const CsvParseResult parsed = parseCsvBytes(bytes, kFields);
  if (!parsed.ok || parsed.records.isEmpty() || parsed.records.first().fields.join(QLatin1Char(',')) != kHeader) {
    return std::nullopt;
  }
  QList<StockWarningRow> rows;
  for (qsizetype i = 1; i < parsed.records.size(); ++i) {
    const QStringList& f = parsed.records[i].fields;
    rows.append({f[1], f[2]});
  }
  return rows;
}

bool writeStockWarningList(const QString& path, const QList<StockWarningRow>& rows, QString* error) {
  QString text = kHeader + QLatin1String("\r\n");
  for (qsizetype i = 0; i < rows.size(); ++i) {
    text += QString::number(i + 1) + QLatin1Char(',') + quoted(rows[i].name) + QLatin1Char(',') +
            quoted(rows[i].quantity) + QLatin1String("\r\n");
  }
  return writeFileSafely(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8(), error);
}

QString stockWarningHint(const QString& itemName) {
  return QStringLiteral("注意：物品[") + itemName + QStringLiteral("]当前数量已达预警值，请尽快补货。");
}

bool StockWarningCheck(AppContext& ctx, const QString& itemName) {
  // The list lives in the warning window; without one there is nothing to check.
  if (!ctx.stockWarningRows) return false;
  const QList<std::pair<QString, QString>> rows = ctx.stockWarningRows();
  for (const auto& [name, quantity] : rows) {
    if (name != itemName) continue;
    RecordSet stock;
    if (!stock.prepare(QStringLiteral("select * from 库存 where 物品名称=?1"), ctx.db(), {itemName})) {
      ctx.log().write(LogClass::Error,
                      QStringLiteral("预警物品[") + itemName + QStringLiteral("]失败，原因：") + ctx.db().lastError());
      continue;
    }
    // An item that the stock does not hold counts as none left.
    const qint64 current = stock.step() ? stock.integer(QStringLiteral("数量")) : 0;
    stock.close();
    if (integerOfText(quantity) >= current) {
      const QString hint = stockWarningHint(itemName);
      if (ctx.showStockWarningHint) ctx.showStockWarningHint(hint);
      ctx.log().write(LogClass::Notice, hint);
      return true;
    }
  }
  return false;
}
