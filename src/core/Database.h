#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// The one connection to data.db that the whole program shares. Opened in the serialized
// threading mode, so workers may read through their own RecordSet on it.
class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens the file; with createIfMissing a missing file is created. A connection already held
  // is closed first. A file that is not a SQLite database fails here (with a last error),
  // and is left unchanged.
  bool open(const QString& path, bool createIfMissing = true);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  QString path() const { return path_; }

  // Runs a statement that returns no rows, with its values bound as parameters (?1, ?2, ...).
  bool execute(const QString& sql, const QVariantList& params = {});

  // The message for the last failed call, at most 199 bytes; "" when none. A failure of the
  // engine reads as a Chinese sentence with the engine's own text in brackets (engineErrorText),
  // so every message box that shows it is Chinese.
  QString lastError() const;

  // How long a statement waits for another program's lock before it fails as locked (5 s
  // unless changed).
  void setBusyTimeout(int milliseconds);

  // Transactions: begin runs "BEGIN IMMEDIATE TRANSACTION" so that a writer takes the write
  // lock at once instead of failing half-way; commit and rollback as named.
  bool begin();
  bool commit();
  bool rollback();
  // True while a transaction is open (SQLite may already have rolled back after an error).
  bool inTransaction() const;

  // DROP TABLE and DELETE FROM for a table name; the name is written as a quoted identifier.
  bool dropTable(const QString& table);
  bool deleteAllRows(const QString& table);

  bool tableExists(const QString& table) const;
  QStringList tableNames() const;
  int changes() const;

  sqlite3* handle() const { return db_; }

 private:
  friend class RecordSet;
  friend class Statement;
  friend class Transaction;
  void setError(const QString& message) const;
  void setEngineError() const;
  void clearError() const;

  sqlite3* db_ = nullptr;
  QString path_;
  int busyTimeoutMs_ = 5000;
  // The message of the last failed call, kept at the moment of failure so that later
  // successful calls (from a worker, say) cannot replace it before it is shown.
  mutable QMutex errorMutex_;
  mutable QString ownError_;
};

// A table name taken from data (an account's permission table) in double quotes, inner
// double quotes doubled.
QString quoteIdentifier(const QString& name);

// The values that are bound into a statement: QString (text), integers, double, bool, or a
// null QVariant for NULL.
bool bindValues(sqlite3_stmt* stmt, const QVariantList& params);
// The same, with the texts handed to the engine without a copy: their UTF-8 is written into
// `texts`, which must stay unchanged while the statement can still use the values (until it is
// bound again or finalised). Saves two allocations a text when one statement runs many times.
bool bindValues(sqlite3_stmt* stmt, const QVariantList& params, std::string& texts);

// A query cursor on the Database: prepare, count, then step and read, close.
class RecordSet {
 public:
  RecordSet() = default;
  ~RecordSet();
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;

  // Compiles the query and binds its values; false on a syntax or schema error (the
  // Database's last error says why).
  bool prepare(const QString& sql, Database& db, const QVariantList& params = {});
  // Runs the query once to the end counting the rows, then resets it so that the next step
  // returns the first row. False only on an engine error.
  bool count();
  int rowCount() const { return rowCount_; }
  // Moves to the next row; true if there is one.
  bool step();
  bool hasRow() const { return hasRow_; }
  // True when the last step (or count) stopped on an engine failure instead of at the end of the
  // rows: the rows read so far are not all there are. The Database's last error says why.
  bool failed() const { return failed_; }
  // The message of that failure, kept at the moment it happened ("" when none).
  const QString& error() const { return error_; }
  int columnCount() const;
  QString columnName(int position) const;  // 1-based
  // The current row's value as text: "" for NULL, for no current row, or for a name that no
  // column has. Positions are 1-based.
  QString text(const QString& column) const;
  QString text(int position) const;
  qint64 integer(const QString& column) const;
  qint64 integer(int position) const;
  void close();
  bool isPrepared() const { return stmt_ != nullptr; }

 private:
  int indexOf(const QString& column) const;

  Database* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  QStringList names_;
  int rowCount_ = 0;
  bool hasRow_ = false;
  bool failed_ = false;
  QString error_;
};

// A prepared statement for the long loops: an import's insert run once per line, or a listing
// of a million rows read cell by cell as the UTF-8 bytes the store holds, without a QString per
// cell. Values are bound as parameters, as everywhere. Usable from a worker thread: the engine's
// message of a failure is taken under the connection's lock, so another thread cannot replace it.
class Statement {
 public:
  enum class Result { Row, Done, Error };

  Statement() = default;
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Compiles the statement and binds the values; false (with the Database's last error set)
  // on a syntax or schema error.
  bool prepare(Database& db, const QString& sql, const QVariantList& params = {});
  bool isPrepared() const { return stmt_ != nullptr; }
  // The engine's message of the last failure of this statement.
  const QString& error() const { return error_; }

  // Runs the statement again from the start with new values and takes its first step; the
  // statement is reset afterwards, so no value is used later.
  Result run(const QVariantList& values);
  // The same with texts bound as they are (no copy; an empty text is stored as "", not NULL).
  Result runTexts(std::initializer_list<const QString*> texts);

  // Cursor use: moves to the next row; false at the end or on an error (then error() says).
  bool next();
  int columnCount() const;
  // The current row's value of a column (1-based) as the UTF-8 bytes the store holds; empty for
  // NULL. Valid until the next step.
  std::string_view utf8(int position) const;
  // The same for the first `count` columns at once (out[0] is column 1), read under one lock of
  // the connection instead of two a value: a long listing reads millions of values.
  void rowUtf8(std::string_view* out, int count) const;

 private:
  Result finishStep(int rc);
  void takeEngineError();

  Database* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  QString error_;
  std::string texts_;  // the UTF-8 of the texts bound by the last run, which points into it
};

// A change of several rows: begun on construction, rolled back on destruction unless
// committed. After a failed statement SQLite may already have rolled back by itself; the
// destructor then does nothing.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool active() const { return active_; }
  bool commit();
  void rollback();

 private:
  Database& db_;
  bool active_ = false;
};
