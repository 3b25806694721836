/*
 * Turns a RegisterSearch into SQL for the kind's table and runs it. registerSearchStatement builds
 * matching count and row statements with bound values. countRegisterRows reads the total, and
 * openRegisterPage and openRegisterRows prepare rows for the grid and the export. registerRowTexts
 * turns the current row into display texts. Parameters carry explicit numbers (?1, ?2 ...), so a
 * page's limit values are numbered after the search's own.
 */
#include "RegisterQuery.h"

#include "core/Database.h"
#include "core/LikePattern.h"
#include "core/UnixTime.h"

std::optional<RegisterStatement> registerSearchStatement(const RegisterKindInfo& info, const RegisterSearch& search) {
  // searchItem indexes searchColumns, which runs parallel to searchItems. A combo box with no
  // selection (-1) gives nothing.
  if (search.searchItem < 0 || search.searchItem >= info.searchColumns.size()) return std::nullopt;
  RegisterStatement statement;
  // Parameter 1 is the typed text made into a contains pattern. The column name comes from the
  // kind's table, not from typed text.
  statement.params << likeContainsValue(search.text);
  QString where = QStringLiteral(" where ") + likeContainsCondition(info.searchColumns[search.searchItem], 1);
  // Both date bounds are exclusive and are compared with the stored 日期 values as UnixTime numbers.
  if (search.useDates) {
    statement.params << search.from << search.to;
    where += QStringLiteral(" and 日期 > ?2 and 日期 < ?3");
  }
  const QString table = quoteIdentifier(info.table);
  statement.rowsSql = QStringLiteral("select * from ") + table + where;
  // Count and rows share one where clause and one parameter list, so the page count fits the rows
  // that are later paged.
  statement.countSql = QStringLiteral("select count(*) from ") + table + where;
  return statement;
}

std::optional<qint64> countRegisterRows(Database& db, const RegisterStatement& statement) {
  RecordSet records;
  if (!records.prepare(statement.countSql, db, statement.params) || !records.step()) return std::nullopt;
  // Result columns are numbered from 1 here, as in registerRowTexts.
  const qint64 rows = records.integer(1);
  records.close();
  return rows;
}

std::unique_ptr<RecordSet> openRegisterPage(Database& db, const RegisterStatement& statement, qint64 offset,
                                            qint64 size) {
  QVariantList params = statement.params;
  // The offset and size are bound after the search's values. With dates there are three, so the
  // limit reads ?4,?5; without dates it reads ?2,?3.
  const qsizetype first = params.size() + 1;
  // A negative offset is held to 0.
  params << qMax<qint64>(offset, 0) << size;
  const QString sql = statement.rowsSql + QStringLiteral(" limit ?%1,?%2").arg(first).arg(first + 1);
  auto records = std::make_unique<RecordSet>();
  if (!records->prepare(sql, db, params)) return nullptr;
  return records;
}

std::unique_ptr<RecordSet> openRegisterRows(Database& db, const RegisterStatement& statement) {
  auto records = std::make_unique<RecordSet>();
  if (!records->prepare(statement.rowsSql, db, statement.params)) return nullptr;
  return records;
}

QStringList registerRowTexts(const RegisterKindInfo& info, const RecordSet& records) {
  QStringList cells;
  const int columns = records.columnCount();
  cells.reserve(columns);
  for (int j = 1; j <= columns; ++j) {
    QString text = records.text(j);
    // Result column j is grid column j, so dateColumn also serves as the result index. An empty 日期
    // is left as it is.
    if (j == info.dateColumn && !text.isEmpty()) text = UnixTime::displayText(text.toLongLong());
    cells << text;
  }
  return cells;
}
