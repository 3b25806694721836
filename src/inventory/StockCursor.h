#pragma once

#include <QString>
#include <QVariantList>
#include <memory>
#include <string_view>

class Database;
struct sqlite3_stmt;

// A forward-only cursor over a stock listing that hands out each column as the UTF-8 bytes the
// database holds, without making a QString of every cell: the stock list reads a million rows
// this way. Values are bound as parameters, as everywhere.
class StockCursor {
 public:
  ~StockCursor();
  StockCursor(const StockCursor&) = delete;
  StockCursor& operator=(const StockCursor&) = delete;

  // The prepared statement; nullptr when it cannot be prepared or its values cannot be bound.
  static std::unique_ptr<StockCursor> open(Database& db, const QString& sql, const QVariantList& params);

  // Moves to the next row; false at the end (or on an engine error).
  bool next();
  int columnCount() const { return columns_; }
  // The current row's value of a column (1-based) as UTF-8; empty for NULL.
  std::string_view utf8(int position) const;

 private:
  StockCursor() = default;

  sqlite3_stmt* stmt_ = nullptr;
  int columns_ = 0;
};
