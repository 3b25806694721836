#include "backups/Backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Schema.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Backups {

namespace {

const QString kDataFile = QStringLiteral("data.db");
const QString kSettingsFile = QStringLiteral("配置.ini");
const QString kWarningFile = QStringLiteral("预警列表");
// What a read of an index in its own order reports when an entry does not come after the one before.
const QString kOutOfOrder = QStringLiteral("out of order");

// Names of finished backup folders: a kind, the stamp, and a number when two fell into the same
// second.
const QRegularExpression& backupName() {
  static const QRegularExpression re(QStringLiteral("^(数据备份|清空前|每日|恢复前)-(\\d{8}-\\d{6})(-\\d+)?$"));
  return re;
}

QString kindOf(const QString& prefix) {
  return prefix == QStringLiteral("数据备份") ? QStringLiteral("手动") : prefix;
}

// Writes what the system holds of a file or folder to the disk.
bool syncPath(const QString& path) {
#ifdef Q_OS_WIN
  QFile file(path);
  if (QFileInfo(path).isDir()) return true;  // folders cannot be flushed there; the rename is durable
  if (!file.open(QIODevice::ReadWrite)) return false;
  return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) != 0;
#else
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
#endif
}

QString engineText(sqlite3* db) {
  return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// How a connection of a copy is used.
enum class Use {
  Write,  // the copy being written
  Read,   // read only
  // Read only and by one thread alone, through a memory map: the engine then takes no lock on
  // every call, which costs a quarter of a check that reads each entry of a large index, and the
  // checks, which read every page, spend less time in the system than reading page by page
  // through the engine's own cache.
  ReadOneThread,
};

// A connection of its own to a backup's data.db; closed when it goes.
class CopyConnection {
 public:
  CopyConnection(const QString& path, Use use) {
    const int flags = use == Use::Write
                          ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX)
                          : (SQLITE_OPEN_READONLY | (use == Use::Read ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX));
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
      error_ = engineText(db_);
      sqlite3_close_v2(db_);
      db_ = nullptr;
      return;
    }
    if (use == Use::ReadOneThread) exec("PRAGMA mmap_size=1073741824");
  }
  ~CopyConnection() { close(); }
  CopyConnection(const CopyConnection&) = delete;
  CopyConnection& operator=(const CopyConnection&) = delete;

  sqlite3* handle() const { return db_; }
  const QString& error() const { return error_; }
  void close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  // The first column of every row of a query, its parameters ?1, ?2 ... bound to the texts;
  // false with error() on a failure.
  bool column(const char* sql, QStringList* values, const QStringList& parameters = {}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      error_ = engineText(db_);
      return false;
    }
    for (int i = 0; i < parameters.size(); ++i)
      sqlite3_bind_text(stmt, i + 1, parameters[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
      *values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    if (rc != SQLITE_DONE) error_ = engineText(db_);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
  }
  bool exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error_ = engineText(db_);
    return false;
  }
  bool exec(const QByteArray& sql) { return exec(sql.constData()); }
  // The first row of a check pragma: "ok", or the first problem it found.
  QString check(const QByteArray& sql) {
    QStringList rows;
    if (!column(sql.constData(), &rows)) return error_;
    return rows.isEmpty() ? QStringLiteral("?") : rows.first();
  }
  qint64 count(const QString& table) {
    QStringList rows;
    const QByteArray sql = (QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(table)).toUtf8();
    if (!column(sql.constData(), &rows) || rows.isEmpty()) return -1;
    return rows.first().toLongLong();
  }

 private:
  sqlite3* db_ = nullptr;
  QString error_;
};

bool copyFileSynced(const QString& from, const QString& to) {
  return QFile::copy(from, to) && syncPath(to);
}

// What the entries of an index add up to, in any order: their number and two sums over a hash of
// each entry (the values of the index's columns and the rowid), the second of the hash mixed
// once more. Entries of a table and its index that differ anywhere leave different sums but for
// a chance of about one in 2^64.
struct EntrySums {
  qint64 count = 0;
  quint64 first = 0;
  quint64 second = 0;
  bool operator==(const EntrySums&) const = default;
};

// The engine's three built-in ways of comparing texts.
enum class Collation { Binary, NoCase, RightTrim };

// How an index orders one of its key columns.
struct KeyOrder {
  bool descending = false;
  Collation collation = Collation::Binary;
};

// One value of an entry, kept to be compared with the same column of the next entry.
struct Value {
  int type = SQLITE_NULL;
  qint64 integer = 0;
  double real = 0;
  std::string bytes;
};

// Reads a value into one kept before, whose room for bytes is used again.
void readValue(sqlite3_stmt* stmt, int column, Value* value) {
  value->type = sqlite3_column_type(stmt, column);
  if (value->type == SQLITE_INTEGER) value->integer = sqlite3_column_int64(stmt, column);
  if (value->type == SQLITE_FLOAT) value->real = sqlite3_column_double(stmt, column);
  if (value->type == SQLITE_TEXT || value->type == SQLITE_BLOB) {
    const char* bytes = value->type == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, column))
                                                   : static_cast<const char*>(sqlite3_column_blob(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    value->bytes.assign(bytes ? bytes : "", size);
  }
}

// A value as bytes that tell its type, added to an entry: a real that holds a whole number counts
// as that integer, as the engine compares them.
void appendValue(const Value& value, std::string* entry) {
  const auto appendInteger = [entry](qint64 integer) {
    entry->push_back('i');
    entry->append(reinterpret_cast<const char*>(&integer), sizeof integer);
  };
  switch (value.type) {
    case SQLITE_NULL:
      entry->push_back('n');
      break;
    case SQLITE_INTEGER:
      appendInteger(value.integer);
      break;
    case SQLITE_FLOAT:
      if (value.real >= -9.2e18 && value.real <= 9.2e18 &&
          value.real == static_cast<double>(static_cast<qint64>(value.real))) {
        appendInteger(static_cast<qint64>(value.real));
      } else {
        entry->push_back('f');
        entry->append(reinterpret_cast<const char*>(&value.real), sizeof value.real);
      }
      break;
    default: {
      const auto size = static_cast<qint32>(value.bytes.size());
      entry->push_back(value.type == SQLITE_TEXT ? 't' : 'b');
      entry->append(reinterpret_cast<const char*>(&size), sizeof size);
      entry->append(value.bytes);
    }
  }
}

// Mixes the bits of a hash again, for a second sum that does not move with the first.
quint64 remix(quint64 h) {
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
  return h ^ (h >> 31);
}

int compareText(std::string_view a, std::string_view b, Collation collation) {
  if (collation == Collation::RightTrim) {
    while (a.ends_with(' ')) a.remove_suffix(1);
    while (b.ends_with(' ')) b.remove_suffix(1);
  }
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    uchar x = static_cast<uchar>(a[i]);
    uchar y = static_cast<uchar>(b[i]);
    if (collation == Collation::NoCase) {
      // The engine folds the case of the ASCII letters only.
      if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
      if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The engine's order of two values: empty values, then numbers, then texts, then blobs.
int compareValues(const Value& a, const Value& b, Collation collation) {
  const auto rank = [](int type) {
    return type == SQLITE_NULL ? 0 : (type == SQLITE_TEXT ? 2 : (type == SQLITE_BLOB ? 3 : 1));
  };
  if (rank(a.type) != rank(b.type)) return rank(a.type) < rank(b.type) ? -1 : 1;
  switch (rank(a.type)) {
    case 0:
      return 0;
    case 1: {
      if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
        return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
      // A long double holds every 64-bit integer exactly.
      const long double x = a.type == SQLITE_INTEGER ? static_cast<long double>(a.integer) : a.real;
      const long double y = b.type == SQLITE_INTEGER ? static_cast<long double>(b.integer) : b.real;
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 2:
      return compareText(a.bytes, b.bytes, collation);
    default:
      return compareText(a.bytes, b.bytes, Collation::Binary);
  }
}

// Sums the rows of a query as index entries: the key columns and last the rowid. With an order,
// the rows are the index's entries as the index holds them, and each must come after the one
// before in the index's order. False with the problem in error.
bool sumRows(sqlite3* db, const QByteArray& sql, const QList<KeyOrder>* order, EntrySums* sums, QString* error) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
    *error = engineText(db);
    return false;
  }
  const int columns = sqlite3_column_count(stmt);
  std::string entry;
  std::vector<Value> previous(columns);
  std::vector<Value> current(columns);
  bool first = true;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    entry.clear();
    for (int i = 0; i < columns; ++i) {
      readValue(stmt, i, &current[i]);
      appendValue(current[i], &entry);
    }
    const quint64 hash = qHashBits(entry.data(), entry.size(), 0x9e3779b97f4a7c15ULL);
    ++sums->count;
    sums->first += hash;
    sums->second += remix(hash);
    if (!order) continue;
    if (!first) {
      int compared = 0;
      for (int i = 0; i < columns && compared == 0; ++i) {
        const KeyOrder key = i < order->size() ? order->at(i) : KeyOrder{};
        compared = compareValues(previous[i], current[i], key.collation);
        if (key.descending) compared = -compared;
      }
      if (compared >= 0) {
        *error = kOutOfOrder;
        sqlite3_finalize(stmt);
        return false;
      }
    }
    previous.swap(current);
    first = false;
  }
  if (rc != SQLITE_DONE) *error = engineText(db);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

// Whether the engine reads the query from the index alone, never from its table.
bool readsIndexOnly(CopyConnection& c, const QByteArray& sql) {
  QStringList plan;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(c.handle(), ("EXPLAIN QUERY PLAN " + sql).constData(), -1, &stmt, nullptr) != SQLITE_OK)
    return false;
  while (sqlite3_step(stmt) == SQLITE_ROW)
    plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
  sqlite3_finalize(stmt);
  return plan.size() == 1 && plan.first().contains(QStringLiteral("USING COVERING INDEX"));
}

// Whether an index holds plain columns of a table with rowids in an order this can follow, is
// neither unique nor partial, and its table has no column that hides the rowid; its key columns
// and their order.
bool plainIndex(CopyConnection& c, const QString& index, const QString& table, QStringList* columns,
                QList<KeyOrder>* order) {
  QStringList keys;
  QStringList descending;
  QStringList collations;
  QStringList other;
  const bool read =
      c.column("SELECT name FROM pragma_index_xinfo(?1) WHERE key=1 AND cid>=0 ORDER BY seqno", columns, {index}) &&
      c.column("SELECT seqno FROM pragma_index_xinfo(?1) WHERE key=1", &keys, {index}) &&
      c.column("SELECT desc FROM pragma_index_xinfo(?1) WHERE key=1 ORDER BY seqno", &descending, {index}) &&
      c.column("SELECT upper(coll) FROM pragma_index_xinfo(?1) WHERE key=1 ORDER BY seqno", &collations, {index}) &&
      c.column(
          "SELECT (SELECT \"unique\" OR partial FROM pragma_index_list(?2) WHERE name=?1)"
          " OR (SELECT wr FROM pragma_table_list(?2) WHERE schema='main')"
          " OR EXISTS(SELECT 1 FROM pragma_table_info(?2) WHERE lower(name)='rowid')"
          " OR (SELECT encoding FROM pragma_encoding)<>'UTF-8'",
          &other, {index, table});
  if (!read || columns->isEmpty() || columns->size() != keys.size() || descending.size() != keys.size() ||
      collations.size() != keys.size() || other != QStringList{QStringLiteral("0")})
    return false;
  const QStringList known{QStringLiteral("BINARY"), QStringLiteral("NOCASE"), QStringLiteral("RTRIM")};
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const qsizetype collation = known.indexOf(collations[i]);
    if (collation < 0) return false;
    *order << KeyOrder{descending[i] == QStringLiteral("1"), static_cast<Collation>(collation)};
  }
  return true;
}

// The indexes' half of the check: every index holds exactly one entry for each row of its table,
// in its own order. PRAGMA integrity_check looks each row up in each of its indexes, a seek per
// row and index that costs four times the rest of the check on a large stock list; here the table
// and the index are each read once in their own order, the counts and sums of their entries
// compared and the order of the index's entries followed. Indexes that are not plain columns of a
// table with rowids, and any this cannot read from the index alone, are left to the engine's own
// check of their table.
QString checkIndexes(const QString& path) {
  CopyConnection c(path, Use::ReadOneThread);
  if (!c.handle()) return c.error();
  QStringList indexes;
  QStringList tables;
  if (!c.column("SELECT name FROM sqlite_schema WHERE type='index' ORDER BY name", &indexes) ||
      !c.column("SELECT tbl_name FROM sqlite_schema WHERE type='index' ORDER BY name", &tables) ||
      indexes.size() != tables.size())
    return c.error();
  QStringList leftToEngine;
  for (qsizetype i = 0; i < indexes.size(); ++i) {
    const QString& index = indexes[i];
    const QString& table = tables[i];
    if (leftToEngine.contains(table)) continue;
    QStringList keyColumns;
    QList<KeyOrder> order;
    QString columns;
    const bool plain = plainIndex(c, index, table, &keyColumns, &order);
    for (const QString& name : keyColumns) columns += quoteIdentifier(name) + QLatin1Char(',');
    const QString select = QStringLiteral("SELECT ") + columns + QStringLiteral("rowid FROM ") + quoteIdentifier(table);
    const QByteArray fromIndex = (select + QStringLiteral(" INDEXED BY ") + quoteIdentifier(index)).toUtf8();
    const QByteArray fromTable = (select + QStringLiteral(" NOT INDEXED")).toUtf8();
    if (!plain || !readsIndexOnly(c, fromIndex)) {
      leftToEngine << table;
      continue;
    }
    // The table is read on a connection and thread of its own while the index is read here.
    EntrySums rows;
    QString tableError;
    bool tableRead = false;
    std::thread tableSide([&rows, &tableError, &tableRead, &path, &fromTable] {
      CopyConnection t(path, Use::ReadOneThread);
      if (!t.handle()) {
        tableError = t.error();
        return;
      }
      tableRead = sumRows(t.handle(), fromTable, nullptr, &rows, &tableError);
    });
    EntrySums entries;
    QString error;
    const bool indexRead = sumRows(c.handle(), fromIndex, &order, &entries, &error);
    tableSide.join();
    if (!tableRead) return tableError;
    if (!indexRead) return error == kOutOfOrder ? QStringLiteral("索引%1的条目顺序错乱").arg(index) : error;
    if (rows.count != entries.count) return QStringLiteral("索引%1的条目数与表的行数不同").arg(index);
    if (!(rows == entries)) return QStringLiteral("索引%1与表中的数据不一致").arg(index);
  }
  for (const QString& table : leftToEngine) {
    const QString result = c.check(("PRAGMA integrity_check(" + quoteIdentifier(table) + ")").toUtf8());
    if (result != QStringLiteral("ok")) return result;
  }
  return QStringLiteral("ok");
}

}  // namespace

QString defaultFolder(const AppContext& ctx) {
  return QDir(ctx.dataDir()).filePath(QStringLiteral("备份"));
}

QString automaticFolder(const AppContext& ctx) {
  return QDir(defaultFolder(ctx)).filePath(QStringLiteral("自动"));
}

QString stamp(const QDateTime& time) {
  return time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString freeName(const QString& parent, const QString& prefix, const QDateTime& time) {
  const QString base = prefix + QLatin1Char('-') + stamp(time);
  const QDir dir(parent);
  QString name = base;
  for (int n = 2; dir.exists(name) || dir.exists(temporaryName(name)); ++n)
    name = base + QLatin1Char('-') + QString::number(n);
  return name;
}

QString shownPath(const AppContext& ctx, const QString& folder) {
  const QString data = QDir(ctx.dataDir()).absolutePath();
  const QString path = QDir(folder).absolutePath();
  if (path.startsWith(data + QLatin1Char('/'))) return path.mid(data.size() + 1);
  return QDir::toNativeSeparators(path);
}

QString checkStoreFile(const QString& path) {
  QString pages;
  std::thread structure([&pages, &path] {
    CopyConnection c(path, Use::ReadOneThread);
    if (!c.handle()) {
      pages = c.error();
      return;
    }
    pages = c.check("PRAGMA quick_check");
  });
  const QString indexes = checkIndexes(path);
  structure.join();
  return pages != QStringLiteral("ok") ? pages : indexes;
}

QString temporaryName(const QString& name) {
  return QLatin1Char('.') + name + QStringLiteral(".未完成");
}

CopyResult copyStore(Database& db, const QString& dataDir, const QString& parent, const QString& name,
                     const CopyControl& control) {
  CopyResult result;
  const auto failed = [&result](const QString& text) {
    result.error = text;
    return result;
  };
  if (!db.isOpen()) return failed(QStringLiteral("数据库没有打开"));
  QDir parentDir(parent);
  if (!parentDir.mkpath(QStringLiteral("."))) return failed(QStringLiteral("无法创建文件夹：") + parent);
  if (parentDir.exists(name)) return failed(QStringLiteral("备份文件夹已存在：") + parentDir.filePath(name));

  const QString temporary = parentDir.filePath(temporaryName(name));
  QDir(temporary).removeRecursively();
  if (!parentDir.mkdir(temporaryName(name))) return failed(QStringLiteral("无法创建文件夹：") + temporary);
  // Whatever goes wrong from here, the unfinished folder goes with it.
  struct Cleanup {
    QString path;
    bool keep = false;
    ~Cleanup() {
      if (!keep) QDir(path).removeRecursively();
    }
  } cleanup{temporary};

  const QString copyPath = QDir(temporary).filePath(kDataFile);
  {
    CopyConnection copy(copyPath, Use::Write);
    if (!copy.handle()) return failed(QStringLiteral("无法创建备份文件（") + copy.error() + QStringLiteral("）"));
    // The copy is synced once at the end; until it is renamed nothing relies on it.
    copy.exec("PRAGMA journal_mode=OFF");
    copy.exec("PRAGMA synchronous=OFF");
    sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", db.handle(), "main");
    if (!backup) return failed(QStringLiteral("复制数据出错（") + engineText(copy.handle()) + QStringLiteral("）"));
    int rc;
    for (;;) {
      rc = sqlite3_backup_step(backup, control.pagesPerStep);
      if (control.progress) {
        const qint64 total = sqlite3_backup_pagecount(backup);
        control.progress(total - sqlite3_backup_remaining(backup), total);
      }
      if (control.stop && control.stop->load()) {
        sqlite3_backup_finish(backup);
        result.stopped = true;
        return failed(QStringLiteral("备份已取消"));
      }
      if (rc == SQLITE_OK) continue;
      if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        // Another connection holds the store for a moment; the copy goes on after it.
        QThread::msleep(20);
        continue;
      }
      break;
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
      return failed(QStringLiteral("复制数据出错（") + QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral("）"));
  }

  // While the copy is checked, it goes to the disk and the two files are copied beside it.
  bool synced = false;
  QString notCopied;
  std::thread files([&synced, &notCopied, &copyPath, &dataDir, &temporary] {
    synced = syncPath(copyPath);
    for (const QString& file : {kSettingsFile, kWarningFile}) {
      const QString from = QDir(dataDir).filePath(file);
      if (QFile::exists(from) && !copyFileSynced(from, QDir(temporary).filePath(file))) {
        notCopied = from;
        break;
      }
    }
  });
  const QString integrity = checkStoreFile(copyPath);
  files.join();
  if (integrity != QStringLiteral("ok"))
    return failed(QStringLiteral("备份副本检查未通过（") + integrity + QStringLiteral("）"));
  if (!synced) return failed(QStringLiteral("无法写入备份文件：") + copyPath);
  if (!notCopied.isEmpty()) return failed(QStringLiteral("无法复制文件：") + notCopied);
  syncPath(temporary);
  if (!parentDir.rename(temporaryName(name), name))
    return failed(QStringLiteral("无法完成备份文件夹：") + parentDir.filePath(name));
  cleanup.keep = true;
  syncPath(parent);
  result.ok = true;
  result.folder = parentDir.filePath(name);
  return result;
}

std::optional<BackupEntry> readEntry(const QString& folder) {
  const QFileInfo info(folder);
  const QRegularExpressionMatch match = backupName().match(info.fileName());
  if (!info.isDir() || !match.hasMatch()) return std::nullopt;
  const QDir dir(folder);
  if (!dir.exists(kDataFile)) return std::nullopt;
  BackupEntry entry;
  entry.folder = info.absoluteFilePath();
  entry.name = info.fileName();
  entry.kind = kindOf(match.captured(1));
  entry.time = QDateTime::fromString(match.captured(2), QStringLiteral("yyyyMMdd-HHmmss"));
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden)) entry.bytes += file.size();

  CopyConnection copy(dir.filePath(kDataFile), Use::Read);
  if (!copy.handle()) return entry;
  const auto sum = [&copy](std::initializer_list<const char*> tables) {
    qint64 total = 0;
    for (const char* table : tables) {
      const qint64 n = copy.count(QString::fromUtf8(table));
      if (n < 0) return qint64(-1);
      total += n;
    }
    return total;
  };
  entry.items = sum({"库存"});
  entry.documents = sum({"采购", "销售", "退货", "换货", "开单"});
  entry.contacts = sum({"客户", "供应商"});
  return entry;
}

QList<BackupEntry> findBackups(const AppContext& ctx, const QStringList& extraFolders) {
  QStringList places{defaultFolder(ctx), automaticFolder(ctx)};
  places += extraFolders;
  QStringList seen;
  QList<BackupEntry> found;
  const auto take = [&](const QString& folder) {
    const QString path = QFileInfo(folder).absoluteFilePath();
    if (seen.contains(path)) return;
    seen << path;
    if (auto entry = readEntry(path)) found << *entry;
  };
  for (const QString& place : places) {
    take(place);
    for (const QString& name : QDir(place).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      take(QDir(place).filePath(name));
  }
  std::sort(found.begin(), found.end(), [](const BackupEntry& a, const BackupEntry& b) {
    if (a.time != b.time) return a.time > b.time;
    return a.name > b.name;
  });
  return found;
}

Outcome checkBackup(const QString& folder) {
  const QString title = QStringLiteral("恢复数据");
  const auto refused = [&title](const QString& text) { return Outcome::failure(text, MessageIcon::Warning, title); };
  const QString path = QDir(folder).filePath(kDataFile);
  if (!QFileInfo(path).isFile()) return refused(QStringLiteral("所选备份中没有 data.db，不能恢复。"));

  CopyConnection copy(path, Use::Read);
  const QString notOurs = QStringLiteral("所选备份不是本程序的数据，不能恢复");
  QStringList tables;
  if (!copy.handle() || !copy.column("SELECT count(*) FROM sqlite_master", &tables))
    return refused(notOurs + QStringLiteral("（") + copy.error() + QStringLiteral("）。"));
  const QString integrity = checkStoreFile(path);
  if (integrity != QStringLiteral("ok"))
    return refused(QStringLiteral("所选备份已损坏，不能恢复（") + integrity + QStringLiteral("）。"));

  // The tables and columns a store of this program has, as the schema creates them.
  CopyConnection model(QStringLiteral(":memory:"), Use::Write);
  for (const QString& statement : Schema::statements()) model.exec(statement.toUtf8().constData());
  const auto columnsOf = [](CopyConnection& c, const QString& table) {
    QStringList names;
    const QByteArray sql = (QStringLiteral("SELECT name FROM pragma_table_info(") + QStringLiteral("'") +
                            QString(table).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("')"))
                               .toUtf8();
    c.column(sql.constData(), &names);
    return names;
  };
  for (const QString& table : Schema::tableNames()) {
    const QStringList have = columnsOf(copy, table);
    if (have.isEmpty()) return refused(notOurs + QStringLiteral("（缺少表 ") + table + QStringLiteral("）。"));
    if (have != columnsOf(model, table))
      return refused(notOurs + QStringLiteral("（表 ") + table + QStringLiteral(" 的列不同）。"));
  }
  QStringList administrators;
  copy.column("SELECT count(*) FROM 账号 WHERE 级别='管理员'", &administrators);
  if (administrators.value(0).toLongLong() <= 0)
    return refused(QStringLiteral("所选备份中没有管理员账号，恢复后将无法登录，不能恢复。"));
  return Outcome::success();
}

void pruneSnapshots(const QString& automaticFolder, const QString& prefix, int keep) {
  QDir dir(automaticFolder);
  QStringList names;
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (name.startsWith(QLatin1Char('.')) && name.endsWith(QStringLiteral(".未完成"))) {
      QDir(dir.filePath(name)).removeRecursively();
      continue;
    }
    const QRegularExpressionMatch match = backupName().match(name);
    if (match.hasMatch() && match.captured(1) == prefix) names << name;
  }
  // The stamp in the name orders them; a "-2" of the same second sorts after its first.
  std::sort(names.begin(), names.end());
  for (qsizetype i = 0; i + keep < names.size(); ++i) QDir(dir.filePath(names[i])).removeRecursively();
}

}  // namespace Backups
