#pragma once

#include <QString>
#include <functional>

#include "core/AppContext.h"

namespace benchstore {

// A CSV import of the program compared with the sqlite3 shell's .import of the same rows into an
// empty copy of the program's table in the same file, each side three times in turn, best
// against best. Every run of either side starts from its table emptied (not timed) and must leave
// exactly `rows` rows in it.
struct ImportComparison {
  QString name;       // the benchmark's name, which starts its lines
  QString table;      // the program's table
  QString copy;       // the shell's copy of it
  QString shellFile;  // the rows for the shell: UTF-8, a header line first
  qint64 rows = 0;
};

// Makes the shell's copy of the table: the columns (a list, or "*" for all of them), none of
// the rows, and an index on `indexed` named COPY_INDEXED, as the program's table has one.
bool makeEmptyCopy(Database& db, const ImportComparison& comparison, const QString& columns, const QString& indexed);

// Runs the comparison. importOnce imports the program's file into the emptied table and returns
// the seconds it took, or -1 when the program failed (it says why on stderr). Prints the line
// "NAME vs_sqlite3 RATIO x" and returns the benchmark's exit code.
int compareImportWithShell(AppContext& ctx, const ImportComparison& comparison,
                           const std::function<double()>& importOnce);

}  // namespace benchstore
