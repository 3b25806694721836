/*
 * Carries out a register's export and clear actions for the register window. The right checks
 * decide whether either action may start. clearRegister deletes a whole table, but only after the
 * automatic snapshot has been made. exportRegisterRows streams a search's rows into a CSV file
 * through a QSaveFile, so the target file is replaced only by the final commit. Both actions take
 * every table name, header and right from the kind's RegisterKindInfo row.
 */
#include "RegisterActions.h"

#include <QSaveFile>

#include "core/AppContext.h"
#include "core/Csv.h"
#include "core/Database.h"
#include "core/GbkText.h"
#include "core/Permission.h"

// An empty export right, as the voucher register has, lets every account export; otherwise
// CheckPermission decides.
bool mayExportRegister(AppContext& ctx, const RegisterKindInfo& info) {
  return info.exportRight.isEmpty() || CheckPermission(ctx, info.exportRight);
}

bool mayClearRegister(AppContext& ctx, const RegisterKindInfo& info) {
  // A register without a clear right of its own can be cleared only by an administrator account.
  if (info.clearRight.isEmpty()) return ctx.user().isAdministrator();
  return CheckPermission(ctx, info.clearRight);
}

Message clearRegisterQuestion(const RegisterKindInfo& info) {
  return Message{QStringLiteral("是否清空【") + info.kind + QStringLiteral("】表全部内容？"), QString(),
                 MessageIcon::Question};
}

Outcome clearRegister(AppContext& ctx, const RegisterKindInfo& info) {
  // The snapshot comes first. When it fails, the outcome carries its failure text and the table is
  // not touched.
  const ClearSnapshot snapshot = ctx.snapshotBeforeClear();
  if (!snapshot.made) return Outcome{false, snapshot.failure};
  const QString& account = ctx.user().account;
  // The log row names the account. Both texts name info.table, so a voucher register failure
  // reports 开单 rather than 收付.
  if (!ctx.db().deleteAllRows(info.table)) {
    ctx.log().write(LogClass::Error,
                    account + QStringLiteral("尝试清空【") + info.table + QStringLiteral("】报表失败"));
    return Outcome::failure(QStringLiteral("清空【") + info.table + QStringLiteral("】报表失败"));
  }
  // The event row ends with the snapshot's own log suffix.
  ctx.log().write(LogClass::Event,
                  account + QStringLiteral("清空了【") + info.table + QStringLiteral("】报表") + snapshot.logSuffix);
  return Outcome::success(QStringLiteral("已成功清空【") + info.table + QStringLiteral("】报表，请刷新"));
}

namespace {

// The number of rows held in memory before each write and progress report.
constexpr qint64 kRowsPerChunk = 2048;

}  // namespace

std::optional<qint64> exportRegisterRows(Database& db, const RegisterKindInfo& info,
                                         const std::optional<RegisterStatement>& search, qint64 expectedRows,
                                         const QString& path,
                                         const std::function<void(qint64 done, qint64 total)>& progress) {
  std::unique_ptr<RecordSet> records;
  if (search) {
    records = openRegisterRows(db, *search);
    if (!records) return std::nullopt;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return std::nullopt;
  // Each piece is converted as a whole, and a short write counts as failure. Returning early
  // leaves the QSaveFile uncommitted, so the old file is kept.
  const auto write = [&file](const QString& text) {
    const QByteArray bytes = toGbk(text);
    return file.write(bytes) == bytes.size();
  };

  // headers.mid(1) drops 序号 (grid column 0), to match registerRowTexts, which gives grid columns 1
  // .. last.
  QString chunk = csvLine(info.headers.mid(1));
  qint64 rows = 0;
  if (records) {
    while (records->step()) {
      chunk += csvLine(registerRowTexts(info, *records));
      // Every 2048 rows the chunk is written and cleared. For example, 5000 rows are written at
      // 2048 and 4096, and the last 904 after the loop. The total reported is never below the rows
      // done, even if the count taken at search time was lower.
      if (++rows % kRowsPerChunk == 0) {
        if (!write(chunk)) return std::nullopt;
        chunk.clear();
        if (progress) progress(rows, qMax(expectedRows, rows));
      }
    }
    records->close();
  }
  // The last chunk is written before the commit; without a search, that chunk is the header row
  // alone. A final progress call reports done equal to total.
  if (!write(chunk) || !file.commit()) return std::nullopt;
  if (progress) progress(rows, rows);
  return rows;
}
