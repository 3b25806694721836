#include "backups/Backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>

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

// A connection of its own to a backup's data.db, read only; closed when it goes.
class CopyConnection {
 public:
  CopyConnection(const QString& path, bool readOnly) {
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
      error_ = engineText(db_);
      sqlite3_close_v2(db_);
      db_ = nullptr;
    }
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

  // The first column of every row of a query, as texts; false with error() on a failure.
  bool column(const char* sql, QStringList* values) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      error_ = engineText(db_);
      return false;
    }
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
  // The engine's check of the whole file: "ok", or the first problem it found. The file is read
  // through a memory map: the check looks every row up in its indexes, and reading page by page
  // through the engine's own cache spends more time in the system than in the check.
  QString integrity() {
    exec("PRAGMA mmap_size=1073741824");
    QStringList rows;
    if (!column("PRAGMA integrity_check", &rows)) return error_;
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
    CopyConnection copy(copyPath, false);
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
    const QString integrity = copy.integrity();
    if (integrity != QStringLiteral("ok"))
      return failed(QStringLiteral("备份副本检查未通过（") + integrity + QStringLiteral("）"));
  }
  if (!syncPath(copyPath)) return failed(QStringLiteral("无法写入备份文件：") + copyPath);

  for (const QString& file : {kSettingsFile, kWarningFile}) {
    const QString from = QDir(dataDir).filePath(file);
    if (!QFile::exists(from)) continue;
    if (!copyFileSynced(from, QDir(temporary).filePath(file))) return failed(QStringLiteral("无法复制文件：") + from);
  }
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

  CopyConnection copy(dir.filePath(kDataFile), true);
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

  CopyConnection copy(path, true);
  const QString notOurs = QStringLiteral("所选备份不是本程序的数据，不能恢复");
  QStringList tables;
  if (!copy.handle() || !copy.column("SELECT count(*) FROM sqlite_master", &tables))
    return refused(notOurs + QStringLiteral("（") + copy.error() + QStringLiteral("）。"));
  const QString integrity = copy.integrity();
  if (integrity != QStringLiteral("ok"))
    return refused(QStringLiteral("所选备份已损坏，不能恢复（") + integrity + QStringLiteral("）。"));

  // The tables and columns a store of this program has, as the schema creates them.
  CopyConnection model(QStringLiteral(":memory:"), false);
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
