/*
 * Holds one prepared SQLite statement: open prepares and binds it, next steps it, and utf8 hands
 * out views into the engine's row buffer, valid only until the next step or the cursor's
 * destruction.
 */
#include "StockCursor.h"

#include <sqlite3.h>

#include "core/Database.h"

StockCursor::~StockCursor() {
  sqlite3_finalize(stmt_);
}

std::unique_ptr<StockCursor> StockCursor::open(Database& db, const QString& sql, const QVariantList& params) {
  if (!db.isOpen()) return nullptr;
  std::unique_ptr<StockCursor> cursor(new StockCursor);
  const QByteArray text = sql.toUtf8();
  // On failure the cursor is dropped, and its destructor finalizes whatever was prepared.
  if (sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &cursor->stmt_, nullptr) != SQLITE_OK ||
      !cursor->stmt_ || !bindValues(cursor->stmt_, params)) {
    return nullptr;
  }
  cursor->columns_ = sqlite3_column_count(cursor->stmt_);
  return cursor;
}

bool StockCursor::next() {
  return sqlite3_step(stmt_) == SQLITE_ROW;
}

std::string_view StockCursor::utf8(int position) const {
  if (position < 1 || position > columns_) return {};
  const int column = position - 1;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  return {text, size_t(sqlite3_column_bytes(stmt_, column))};
}
