/*
 * Wraps one SQLite connection for the rest of the program. Database opens the file, runs statement
 * texts and keeps the last error message behind its own mutex. RecordSet prepares one query, can
 * count its rows, then steps through them and reads columns by 1-based position or by name.
 * Statement is a prepared statement that is bound again on each run, with a copy-once path for
 * text values. Transaction begins on construction and rolls back in its destructor unless commit
 * succeeded. Each failing call stores its message in the Database, so lastError reports the most
 * recent failure.
 */
#include "core/Database.h"

#include <sqlite3.h>

#include <QMutexLocker>
#include <QStringEncoder>
#include <algorithm>

#include "core/EngineError.h"

namespace {

// The most UTF-8 bytes an error message keeps when passed through engineErrorText or limitUtf8.
constexpr int kMaxErrorBytes = 199;

// Holds the connection's own lock for a scope. A failing call and the reading of its message
// happen under it, so a worker using the connection at the same moment cannot replace the
// message in between. The lock is recursive: the engine's own calls take it again.
class ConnectionLock {
 public:
  // A null connection gives a null mutex, and SQLite treats entering or leaving a null mutex as
  // doing nothing, so the lock is harmless on a closed Database.
  explicit ConnectionLock(sqlite3* db) : mutex_(db ? sqlite3_db_mutex(db) : nullptr) { sqlite3_mutex_enter(mutex_); }
  ~ConnectionLock() { sqlite3_mutex_leave(mutex_); }
  ConnectionLock(const ConnectionLock&) = delete;
  ConnectionLock& operator=(const ConnectionLock&) = delete;

 private:
  sqlite3_mutex* mutex_;
};

}  // namespace

Database::~Database() {
  close();
}

// Any earlier connection is closed first, so a failed open leaves the Database closed, with path_
// still set to the new path. FULLMUTEX serialises calls made on the connection from several
// threads. Without createIfMissing a missing file fails.
bool Database::open(const QString& path, bool createIfMissing) {
  close();
  clearError();
  path_ = path;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
  if (createIfMissing) flags |= SQLITE_OPEN_CREATE;
  sqlite3* handle = nullptr;
  // On failure SQLite may still hand back a handle carrying the message, so it is read and then
  // closed; closing a null handle does nothing.
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    setError(engineErrorText(rc, handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString(), kMaxErrorBytes));
    sqlite3_close_v2(handle);
    return false;
  }
  // The stored timeout is applied here, so a setBusyTimeout made before open still takes effect.
  sqlite3_busy_timeout(handle, busyTimeoutMs_);
  // With extended codes off, sqlite3_errcode returns primary result codes only, and those are what
  // engineErrorText receives.
  sqlite3_extended_result_codes(handle, 0);
  // SQLite opens lazily: read the schema now so that a file that is not a database fails
  // here, before anything is written to it.
  char* err = nullptr;
  if (const int check = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
      check != SQLITE_OK) {
    // The exec's own message is preferred over the connection's, and it is freed once copied.
    setError(engineErrorText(check, err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(handle)),
                             kMaxErrorBytes));
    sqlite3_free(err);
    sqlite3_close_v2(handle);
    return false;
  }
  // db_ is set only after the check passes, so a non-null db_ always means a file that read as a
  // database.
  db_ = handle;
  return true;
}

// Stored as well as applied, so a later open uses the same value.
void Database::setBusyTimeout(int milliseconds) {
  busyTimeoutMs_ = milliseconds;
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

// sqlite3_close_v2 keeps the connection alive until statements still prepared on it are finalised,
// so a RecordSet or Statement that outlives close can still be finalised.
void Database::close() {
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

// The error functions are const and may run on several threads: errorMutex_ guards ownError_ on
// its own, apart from the connection's lock.
void Database::setError(const QString& message) const {
  const QMutexLocker lock(&errorMutex_);
  ownError_ = message;
}

// Every message, including ones this class writes itself, is cut to kMaxErrorBytes UTF-8 bytes.
QString Database::lastError() const {
  const QMutexLocker lock(&errorMutex_);
  return limitUtf8(ownError_.toUtf8(), kMaxErrorBytes);
}

void Database::clearError() const {
  const QMutexLocker lock(&errorMutex_);
  ownError_.clear();
}

// Reads the code and message from the connection; callers hold a ConnectionLock so both belong to
// the same failure. Without a connection the stored error becomes empty.
void Database::setEngineError() const {
  setError(db_ ? engineErrorText(sqlite3_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)), kMaxErrorBytes)
               : QString());
}

namespace {

// A null QVariant is checked before its type, so a null int binds NULL rather than 0. Integer
// kinds, Bool included, bind as 64-bit integers (true binds 1); byte arrays bind as blobs; any
// other type binds as its toString text. SQLITE_TRANSIENT makes SQLite copy the local bytes before
// they go away.
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
  if (v.isNull()) return sqlite3_bind_null(stmt, index);
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
      return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      return sqlite3_bind_blob(stmt, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    default: {
      const QByteArray u = v.toString().toUtf8();
      return sqlite3_bind_text(stmt, index, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    }
  }
}

// Only QString variants take the copy-once text path; other types go through bindValue.
bool isText(const QVariant& v) {
  return !v.isNull() && v.typeId() == QMetaType::QString;
}

// Writes the UTF-8 of the texts one after another into `texts` and binds each where it lies.
// The room is made first, so the buffer does not move once a text is bound.
bool bindTexts(sqlite3_stmt* stmt, const QString* const* texts, int count, std::string& buffer) {
  QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  // requiredSpace gives a worst-case byte count per text, so one resize holds them all and the
  // bound pointers, passed as SQLITE_STATIC, stay valid until the buffer is next resized or freed.
  qsizetype room = 0;
  for (int i = 0; i < count; ++i)
    if (texts[i]) room += utf8.requiredSpace(texts[i]->size());
  buffer.resize(size_t(room));
  char* out = buffer.data();
  for (int i = 0; i < count; ++i) {
    // A null entry leaves that parameter as it was, either bound by bindValue already or unbound.
    if (!texts[i]) continue;
    char* end = utf8.appendToBuffer(out, *texts[i]);
    if (sqlite3_bind_text(stmt, i + 1, out, static_cast<int>(end - out), SQLITE_STATIC) != SQLITE_OK) return false;
    out = end;
  }
  return true;
}

}  // namespace

// Parameters bind positionally from 1; the first failure stops the loop, leaving the earlier
// bindings in place.
bool bindValues(sqlite3_stmt* stmt, const QVariantList& params) {
  for (int i = 0; i < params.size(); ++i)
    if (bindValue(stmt, i + 1, params[i]) != SQLITE_OK) return false;
  return true;
}

bool bindValues(sqlite3_stmt* stmt, const QVariantList& params, std::string& texts) {
  // Longer lists fall back to per-value copying; the fixed array keeps the pointers off the heap.
  constexpr int kMost = 64;
  if (params.size() > kMost) return bindValues(stmt, params);
  const QString* textOf[kMost] = {};
  for (int i = 0; i < params.size(); ++i) {
    const QVariant& v = params[i];
    if (isText(v)) {
      // The pointer refers to the QString inside the QVariant; it is only read during this call,
      // because bindTexts copies the UTF-8 into `texts`, which must then outlive the bindings.
      textOf[i] = static_cast<const QString*>(v.constData());
    } else if (bindValue(stmt, i + 1, v) != SQLITE_OK) {
      return false;
    }
  }
  return bindTexts(stmt, textOf, int(params.size()), texts);
}

// The error is cleared first, so lastError is empty after a success.
bool Database::execute(const QString& sql, const QVariantList& params) {
  clearError();
  if (!db_) {
    setError(QStringLiteral("数据库未打开"));
    return false;
  }
  const ConnectionLock lock(db_);
  // Kept for the whole loop because `tail` points into these bytes.
  const QByteArray text = sql.toUtf8();
  const char* tail = text.constData();
  const char* end = text.constData() + text.size();
  // Runs every statement of the text in turn (the parameters bind to the first one).
  bool first = true;
  while (tail && tail < end) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &stmt, &tail) != SQLITE_OK) {
      setEngineError();
      return false;
    }
    if (!stmt) break;  // only blanks or a comment left
    if (first && !params.isEmpty() && !bindValues(stmt, params)) {
      setEngineError();
      sqlite3_finalize(stmt);
      return false;
    }
    first = false;
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
      // The message is read before finalize, which also reports on the statement and could change
      // the connection's error state.
      const QString message = engineErrorText(rc, QString::fromUtf8(sqlite3_errmsg(db_)), kMaxErrorBytes);
      sqlite3_finalize(stmt);
      setError(message);
      return false;
    }
    sqlite3_finalize(stmt);
  }
  return true;
}

// IMMEDIATE takes the write lock at once, so a database busy past the timeout fails here rather
// than at the first write.
bool Database::begin() {
  return execute(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"));
}
bool Database::commit() {
  return execute(QStringLiteral("COMMIT TRANSACTION"));
}
bool Database::rollback() {
  return execute(QStringLiteral("ROLLBACK TRANSACTION"));
}
// Autocommit off means a transaction is open; SQLite turns it back on when an error rolls a
// transaction back by itself, which Transaction::commit relies on.
bool Database::inTransaction() const {
  return db_ && sqlite3_get_autocommit(db_) == 0;
}

// Doubles inner quotes and wraps the name: a"b gives "a""b".
QString quoteIdentifier(const QString& name) {
  QString inner = name;
  inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool Database::dropTable(const QString& table) {
  return execute(QStringLiteral("DROP TABLE ") + quoteIdentifier(table));
}

bool Database::deleteAllRows(const QString& table) {
  return execute(QStringLiteral("DELETE FROM ") + quoteIdentifier(table));
}

// Leaves the stored error untouched; a failure to prepare reads as "no such table".
bool Database::tableExists(const QString& table) const {
  if (!db_) return false;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1", -1, &stmt, nullptr) !=
      SQLITE_OK)
    return false;
  const QByteArray u = table.toUtf8();
  sqlite3_bind_text(stmt, 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
  const bool found = sqlite3_step(stmt) == SQLITE_ROW;
  sqlite3_finalize(stmt);
  return found;
}

// Names come back in sqlite_master rowid order.
QStringList Database::tableNames() const {
  QStringList names;
  if (!db_) return names;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(
          db_, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid", -1,
          &stmt, nullptr) != SQLITE_OK)
    return names;
  while (sqlite3_step(stmt) == SQLITE_ROW)
    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_finalize(stmt);
  return names;
}

// Rows changed by the most recent INSERT, UPDATE or DELETE on this connection, 0 when closed.
int Database::changes() const {
  return db_ ? sqlite3_changes(db_) : 0;
}

// ---------------------------------------------------------------------------------------------

RecordSet::~RecordSet() {
  close();
}

// db_ is recorded before the open check, and only the first statement of `sql` is prepared. Column
// names are captured once here for indexOf and columnName.
bool RecordSet::prepare(const QString& sql, Database& db, const QVariantList& params) {
  close();
  db.clearError();
  db_ = &db;
  if (!db.db_) {
    db.setError(QStringLiteral("数据库未打开"));
    return false;
  }
  const ConnectionLock lock(db.db_);
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(db.db_, text.constData(), static_cast<int>(text.size()), &stmt_, nullptr) != SQLITE_OK ||
      !stmt_) {
    db.setEngineError();
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return false;
  }
  if (!bindValues(stmt_, params)) {
    db.setEngineError();
    close();
    return false;
  }
  const int n = sqlite3_column_count(stmt_);
  names_.reserve(n);
  for (int i = 0; i < n; ++i) names_ << QString::fromUtf8(sqlite3_column_name(stmt_, i));
  return true;
}

// Steps the query to its end, then resets it, so the next step starts again at the first row; for
// three rows the loop sees three ROWs, then DONE, and rowCount_ becomes 3. hasRow_ stays false
// until step, so reads before it give empty values.
bool RecordSet::count() {
  rowCount_ = 0;
  hasRow_ = false;
  failed_ = false;
  if (!stmt_) return false;
  sqlite3_reset(stmt_);
  int n = 0;
  for (;;) {
    // Locked a step at a time: a long count must not hold up a worker reading meanwhile.
    const ConnectionLock lock(db_->db_);
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      ++n;
      continue;
    }
    if (rc == SQLITE_DONE) break;
    db_->setEngineError();
    error_ = engineErrorText(rc, QString::fromUtf8(sqlite3_errmsg(db_->db_)));
    sqlite3_reset(stmt_);
    failed_ = true;
    return false;
  }
  sqlite3_reset(stmt_);
  rowCount_ = n;
  return true;
}

// At DONE hasRow_ is false, so text and integer give empty values and 0.
bool RecordSet::step() {
  if (!stmt_) return false;
  const ConnectionLock lock(db_->db_);
  const int rc = sqlite3_step(stmt_);
  hasRow_ = rc == SQLITE_ROW;
  failed_ = rc != SQLITE_ROW && rc != SQLITE_DONE;
  if (failed_) {
    db_->setEngineError();
    error_ = engineErrorText(rc, QString::fromUtf8(sqlite3_errmsg(db_->db_)));
  }
  return hasRow_;
}

int RecordSet::columnCount() const {
  return static_cast<int>(names_.size());
}

// Positions are 1-based; 0 or past the last column gives an empty string.
QString RecordSet::columnName(int position) const {
  return position >= 1 && position <= names_.size() ? names_[position - 1] : QString();
}

// 0-based, -1 when absent, and the first match when two columns share a name; the by-name readers
// add 1, so an unknown name becomes position 0 and reads empty.
int RecordSet::indexOf(const QString& column) const {
  return static_cast<int>(names_.indexOf(column));
}

QString RecordSet::text(int position) const {
  if (!stmt_ || !hasRow_ || position < 1 || position > names_.size()) return {};
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, position - 1));
  if (!p) return {};
  // The length is read after the text pointer, the order SQLite needs for the byte count to match
  // that text; a NULL column gives an empty string.
  return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, position - 1));
}

QString RecordSet::text(const QString& column) const {
  return text(indexOf(column) + 1);
}

// NULL gives 0, and text is converted by SQLite's own rules.
qint64 RecordSet::integer(int position) const {
  if (!stmt_ || !hasRow_ || position < 1 || position > names_.size()) return 0;
  return sqlite3_column_int64(stmt_, position - 1);
}

qint64 RecordSet::integer(const QString& column) const {
  return integer(indexOf(column) + 1);
}

// Clears every field, so the same object can prepare again.
void RecordSet::close() {
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  names_.clear();
  rowCount_ = 0;
  hasRow_ = false;
  failed_ = false;
  error_.clear();
}

// ---------------------------------------------------------------------------------------------

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

// The capped message is stored both here and in the Database.
void Statement::takeEngineError() {
  error_ = engineErrorText(sqlite3_errcode(db_->db_), QString::fromUtf8(sqlite3_errmsg(db_->db_)), kMaxErrorBytes);
  db_->setError(error_);
}

// Any earlier statement is finalised first. The parameters given here stay bound for next(); run
// and runTexts bind their own values.
bool Statement::prepare(Database& db, const QString& sql, const QVariantList& params) {
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  error_.clear();
  db_ = &db;
  if (!db.db_) {
    error_ = QStringLiteral("数据库未打开");
    db.setError(error_);
    return false;
  }
  const QByteArray text = sql.toUtf8();
  const ConnectionLock lock(db.db_);
  const bool ok =
      sqlite3_prepare_v2(db.db_, text.constData(), static_cast<int>(text.size()), &stmt_, nullptr) == SQLITE_OK &&
      stmt_ && bindValues(stmt_, params);
  if (!ok) {
    takeEngineError();
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  return ok;
}

Statement::Result Statement::finishStep(int rc) {
  if (rc == SQLITE_ROW) return Result::Row;
  if (rc == SQLITE_DONE) return Result::Done;
  takeEngineError();
  return Result::Error;
}

// Bindings from an earlier run are cleared before binding, then one step runs and the statement is
// reset, so a Row result reports only that a row came back, and its values cannot be read
// afterwards.
Statement::Result Statement::run(const QVariantList& values) {
  if (!stmt_) return Result::Error;
  const ConnectionLock lock(db_->db_);
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  const Result result = bindValues(stmt_, values, texts_) ? finishStep(sqlite3_step(stmt_)) : finishStep(SQLITE_MISUSE);
  sqlite3_reset(stmt_);
  return result;
}

// Each pointer binds the next parameter from 1; more than 64 gives Error before anything is bound.
Statement::Result Statement::runTexts(std::initializer_list<const QString*> texts) {
  if (!stmt_) return Result::Error;
  const ConnectionLock lock(db_->db_);
  sqlite3_reset(stmt_);
  constexpr int kMost = 64;
  if (texts.size() > size_t(kMost)) return finishStep(SQLITE_RANGE);
  const QString* textOf[kMost] = {};
  std::copy(texts.begin(), texts.end(), textOf);
  const int rc = bindTexts(stmt_, textOf, int(texts.size()), texts_) ? SQLITE_OK : SQLITE_RANGE;
  const Result result = finishStep(rc == SQLITE_OK ? sqlite3_step(stmt_) : rc);
  // The texts are bound without a copy: the reset makes sure nothing points at them later.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  return result;
}

// Steps without a reset, reading result rows one after another using the bindings from prepare.
bool Statement::next() {
  if (!stmt_) return false;
  const ConnectionLock lock(db_->db_);
  const Result result = finishStep(sqlite3_step(stmt_));
  return result == Result::Row;
}

int Statement::columnCount() const {
  return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

// The view points into SQLite's memory and holds only until the next step, reset or finalize.
std::string_view Statement::utf8(int position) const {
  if (!stmt_ || position < 1 || position > sqlite3_column_count(stmt_)) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, position - 1));
  if (!text) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(stmt_, position - 1))};
}

// `out` must hold `count` views; positions past the last column are left empty.
void Statement::rowUtf8(std::string_view* out, int count) const {
  if (!stmt_) {
    std::fill(out, out + count, std::string_view());
    return;
  }
  // The values are read through the row's own value objects, which the engine leaves
  // unguarded: the connection's lock is held around them, so no worker can step meanwhile.
  const ConnectionLock lock(db_->db_);
  const int columns = sqlite3_column_count(stmt_);
  for (int i = 0; i < count; ++i) {
    out[i] = {};
    if (i >= columns) continue;
    sqlite3_value* value = sqlite3_column_value(stmt_, i);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (text) out[i] = {text, static_cast<size_t>(sqlite3_value_bytes(value))};
  }
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) {
  // When begin fails the transaction is inactive: commit returns false and the destructor does
  // nothing.
  active_ = db_.begin();
}

// Rolls back unless commit succeeded.
Transaction::~Transaction() {
  rollback();
}

bool Transaction::commit() {
  if (!active_) return false;
  if (!db_.inTransaction()) {
    // SQLite already rolled back after a failed statement: nothing to commit.
    active_ = false;
    return false;
  }
  if (!db_.commit()) return false;  // still active: the destructor rolls back
  active_ = false;
  return true;
}

void Transaction::rollback() {
  if (!active_) return;
  active_ = false;
  // Skipped when SQLite has already rolled back by itself.
  if (db_.inTransaction()) {
    // Keep the error that made the caller give up for its message box.
    const QString keep = db_.lastError();
    db_.rollback();
    if (!keep.isEmpty()) db_.setError(keep);
  }
}
