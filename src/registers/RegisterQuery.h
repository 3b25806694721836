#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

#include "registers/RegisterKind.h"

class Database;
class RecordSet;

// What a register search lists: the rows of the kind's table whose chosen column contains the
// typed text (literally; an empty text lists every row that has the column), optionally only
// those stamped strictly between two moments.
struct RegisterSearch {
  int searchItem = 0;  // index into RegisterKindInfo::searchItems
  QString text;
  bool useDates = false;
  qint64 from = 0;  // UnixTime; rows stamped at or before it are left out
  qint64 to = 0;    // UnixTime; rows stamped at or after it are left out
};

// A search as statements: the rows in the table's stored order, and their count. The column
// names come from the kind's table only; the typed text and the dates are bound values.
struct RegisterStatement {
  QString rowsSql;
  QString countSql;
  QVariantList params;
};

// Nothing for a search item that the kind does not offer.
std::optional<RegisterStatement> registerSearchStatement(const RegisterKindInfo& info, const RegisterSearch& search);

// The number of rows the search lists; nothing when the statement fails.
std::optional<qint64> countRegisterRows(Database& db, const RegisterStatement& statement);

// The rows of one page: `size` rows from row `offset` (0-based) on, prepared; nullptr when the
// statement fails.
std::unique_ptr<RecordSet> openRegisterPage(Database& db, const RegisterStatement& statement, qint64 offset,
                                            qint64 size);
// Every row of the search, prepared; nullptr when the statement fails.
std::unique_ptr<RecordSet> openRegisterRows(Database& db, const RegisterStatement& statement);

// The texts of grid columns 1 .. last for the current row of a register query, as the register
// shows them: 日期 as the stamp display text, everything else as stored.
QStringList registerRowTexts(const RegisterKindInfo& info, const RecordSet& records);
