/*
 * Times the program's CSV import against the sqlite3 shell's .import of the same rows into a copy
 * table in the same database file, one run of each in turn. Each run first empties its own table
 * outside the timed seconds, then checks that exactly `rows` rows arrived. The `imported` flag
 * lets a wrong row count be reported apart from a plain failure of either side.
 */
#include "ImportComparison.h"

#include "GeneratedStore.h"

namespace benchstore {

bool makeEmptyCopy(Database& db, const ImportComparison& comparison, const QString& columns, const QString& indexed) {
  // "where 0" matches no row, so the new table gets the selected columns and none of the rows.
  return db.execute(QStringLiteral("create table %1 as select %2 from %3 where 0")
                        .arg(comparison.copy, columns, comparison.table)) &&
         db.execute(QStringLiteral("create index %1_%2 on %1(%2)").arg(comparison.copy, indexed));
}

int compareImportWithShell(AppContext& ctx, const ImportComparison& comparison,
                           const std::function<double()>& importOnce) {
  Database& db = ctx.db();
  bool imported = true;
  const auto programOnce = [&]() -> double {
    // The delete comes before importOnce starts its clock, so emptying the table is not part of
    // the time.
    if (!db.execute(QStringLiteral("delete from ") + comparison.table)) return -1;
    const double seconds = importOnce();
    if (seconds < 0 || countRows(db, comparison.table) != comparison.rows) {
      imported = false;
      return -1;
    }
    return seconds;
  };
  const QByteArray shellCommands =
      QStringLiteral(".mode csv\n.import --skip 1 '%1' %2\n").arg(comparison.shellFile, comparison.copy).toUtf8();
  const auto shellOnce = [&]() -> double {
    if (!db.execute(QStringLiteral("delete from ") + comparison.copy)) return -1;
    const double seconds = timeShell({ctx.databasePath()}, shellCommands);
    // A failed shell run keeps its -1; only a run that succeeded has its rows counted, through the
    // program's own open connection.
    if (seconds >= 0 && countRows(db, comparison.copy) != comparison.rows) {
      imported = false;
      return -1;
    }
    return seconds;
  };
  const bench::Comparison result =
      bench::compareAlternately(comparison.name, programOnce, QStringLiteral("sqlite3 shell"), shellOnce);
  // This is checked first because a wrong row count also leaves result.ok false.
  if (!imported) return fail(qPrintable(comparison.name + QStringLiteral(": the rows did not arrive")));
  if (!result.ok)
    return fail(qPrintable(comparison.name + QStringLiteral(": the program or the sqlite3 shell failed")));
  bench::report(comparison.name, QStringLiteral("vs_sqlite3"), result.ratio, QStringLiteral("x"), 2);
  return 0;
}

}  // namespace benchstore
