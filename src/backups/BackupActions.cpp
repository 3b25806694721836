/*
 * Carries out the backup actions named in BackupActions.h on top of copyStore and the engine's
 * online backup. Each copy gets a free folder name from the context's clock and is handed to the
 * caller's runner as a Work, and the CopyResult that comes back is turned into an Outcome, a
 * ClearSnapshot or a bool. Both snapshot kinds are pruned only after their own copy has succeeded.
 * restoreBackup keeps a fixed order: permission, checkBackup, reading the two side files, a safety
 * copy of the current data, replaceStore, writing back the side files, and finally closing and
 * reopening the store.
 */
#include "backups/BackupActions.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <optional>

#include "core/Store.h"

namespace Backups {

namespace {

// The side files kept next to data.db; the same names are read in the backup folder and written in
// the data directory.
const QString kSettingsFile = QStringLiteral("配置.ini");
const QString kWarningFile = QStringLiteral("预警列表");

// Full-width brackets, so the engine's text reads as an aside after a Chinese sentence.
QString inBrackets(const QString& text) {
  return QStringLiteral("（") + text + QStringLiteral("）");
}

// A file of the program directory as a backup holds it: its bytes, or nothing when the backup
// has none (the program had none then either).
struct FileCopy {
  QString name;
  // Empty when the backup holds no such file, in which case putBack removes the current one.
  std::optional<QByteArray> bytes;
  // False only when the file exists but cannot be opened; restoreBackup then refuses before
  // anything is changed.
  bool readable = true;
};

FileCopy readBackupFile(const QString& folder, const QString& name) {
  FileCopy copy{name, std::nullopt, true};
  QFile file(QDir(folder).filePath(name));
  // A missing file is not an error: bytes stay empty and readable stays true.
  if (!file.exists()) return copy;
  if (!file.open(QIODevice::ReadOnly)) {
    copy.readable = false;
    return copy;
  }
  copy.bytes = file.readAll();
  return copy;
}

// Puts the file back as the backup held it; false when it cannot be written.
bool putBack(const QString& dataDir, const FileCopy& copy) {
  const QString path = QDir(dataDir).filePath(copy.name);
  // With no bytes, the data directory must end up without the file: true when none is there or it
  // was removed.
  if (!copy.bytes) return !QFile::exists(path) || QFile::remove(path);
  // QSaveFile replaces the target only on commit, so a short write or a failed open leaves the old
  // file in place.
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(*copy.bytes) == copy.bytes->size() && file.commit();
}

CopyResult copyInto(AppContext& ctx, const QString& parent, const QString& prefix, const QString& title,
                    const Runner& run) {
  // The name is fixed here, before the runner starts, so the work receives the same parent and
  // name whatever thread runs it.
  const QString name = freeName(parent, prefix, ctx.clock().now());
  Database& db = ctx.db();
  const QString dataDir = ctx.dataDir();
  // The strings are captured by value and db by reference; run hands back the CopyResult, so the
  // work has finished when copyInto returns.
  return run(title, [&db, dataDir, parent, name](const CopyControl& control) {
    return copyStore(db, dataDir, parent, name, control);
  });
}

}  // namespace

// The title is ignored and the default control has no progress and no stop flag, so such a copy
// always runs to its end.
CopyResult runHere(const QString&, const Work& work) {
  return work(CopyControl{});
}

Outcome makeBackup(AppContext& ctx, const QString& parent, const Runner& run) {
  const QString title = QStringLiteral("备份数据");
  const CopyResult copy = copyInto(ctx, parent, QStringLiteral("数据备份"), title, run);
  // Checked before ok because a stopped copy also has ok false; a cancel is reported without a
  // warning icon.
  if (copy.stopped) return Outcome::failure(QStringLiteral("备份已取消，没有留下备份。"), MessageIcon::None, title);
  if (!copy.ok) return Outcome::failure(QStringLiteral("备份失败：") + copy.error, MessageIcon::Warning, title);
  const QString shown = shownPath(ctx, copy.folder);
  ctx.log().write(LogClass::Event, ctx.user().account + QStringLiteral("备份了数据：") + shown);
  return Outcome::success(QStringLiteral("备份完毕：") + shown, MessageIcon::Information, title);
}

ClearSnapshot makeClearSnapshot(AppContext& ctx, const Runner& run) {
  const QString parent = automaticFolder(ctx);
  const CopyResult copy = copyInto(ctx, parent, QStringLiteral("清空前"), QStringLiteral("清空前自动备份"), run);
  ClearSnapshot snapshot;
  // A stop counts as a failure here: made stays false and the message carries copy.error.
  snapshot.made = copy.ok;
  if (!copy.ok) {
    snapshot.failure = Message{QStringLiteral("清空前的自动备份没有完成，没有清空任何数据。") + inBrackets(copy.error),
                               QStringLiteral("自动备份"), MessageIcon::Warning};
    return snapshot;
  }
  // Pruning comes only after a good copy, so a failed snapshot never costs an older one.
  pruneSnapshots(parent, QStringLiteral("清空前"), kKeptBeforeClear);
  snapshot.logSuffix = QStringLiteral("（清空前已备份：") + shownPath(ctx, copy.folder) + QStringLiteral("）");
  return snapshot;
}

bool makeDailySnapshotIfDue(AppContext& ctx, const Runner& run) {
  const QString parent = automaticFolder(ctx);
  // For a clock reading of 14 Dec 2026 the pattern is "每日-20261214-*", which matches any stamp of
  // that day, including names with "-2" appended.
  const QString today =
      QStringLiteral("每日-") + ctx.clock().now().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-*");
  // Any folder of today means no copy is due, so nothing is copied and false is returned.
  if (!QDir(parent).entryList({today}, QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) return false;
  const CopyResult copy = copyInto(ctx, parent, QStringLiteral("每日"), QStringLiteral("每日自动备份"), run);
  if (!copy.ok) {
    // A stop is not logged; either way false tells the caller that no snapshot was made.
    if (!copy.stopped) ctx.log().write(LogClass::Error, QStringLiteral("每日自动备份失败；") + copy.error);
    return false;
  }
  pruneSnapshots(parent, QStringLiteral("每日"), kKeptDaily);
  return true;
}

CopyResult replaceStore(Database& db, const QString& copyPath, const CopyControl& control) {
  CopyResult result;
  sqlite3* source = nullptr;
  // The error text is read from the handle before closing it, since open may return a handle even
  // when it fails.
  if (sqlite3_open_v2(copyPath.toUtf8().constData(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    result.error = QString::fromUtf8(sqlite3_errmsg(source));
    sqlite3_close_v2(source);
    return result;
  }
  // The engine writes the whole store in one transaction of the program's connection: it is
  // committed when the last page is in, and rolled back by finishing early.
  sqlite3_backup* backup = sqlite3_backup_init(db.handle(), "main", source, "main");
  // An init failure is recorded on the destination connection, hence its error message.
  if (!backup) {
    result.error = QString::fromUtf8(sqlite3_errmsg(db.handle()));
    sqlite3_close_v2(source);
    return result;
  }
  int rc;
  // A list still being read on the connection holds the store: wait for it a while, not forever.
  int waits = 0;
  // The count is never reset, so all waits of one restore together last about 500 × 20 ms = 10 s.
  constexpr int kMaxWaits = 500;  // 20 ms each
  for (;;) {
    rc = sqlite3_backup_step(backup, control.pagesPerStep);
    if (control.progress) {
      // Reported after every step, busy ones too: with 10,000 pages and 7,952 remaining after the
      // first 2,048-page step, progress is (2,048, 10,000).
      const qint64 total = sqlite3_backup_pagecount(backup);
      control.progress(total - sqlite3_backup_remaining(backup), total);
    }
    // The flag is honoured only while the copy is unfinished; once a step returns SQLITE_DONE the
    // replacement is kept even if a stop was asked for.
    if ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && control.stop && control.stop->load()) {
      result.stopped = true;
      break;
    }
    if (rc == SQLITE_OK) continue;
    // On the 500th busy or locked step the loop ends with that code, which is then reported as the
    // error.
    if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < kMaxWaits) {
      QThread::msleep(20);
      continue;
    }
    break;
  }
  // Always called to release the backup object; its code decides the result only when the steps
  // reached SQLITE_DONE.
  const int finished = sqlite3_backup_finish(backup);
  sqlite3_close_v2(source);
  if (result.stopped) {
    result.error = QStringLiteral("恢复已取消");
  } else if (rc != SQLITE_DONE || finished != SQLITE_OK) {
    // The step's code wins; sqlite3_errstr gives the engine's general text for the code.
    result.error = QString::fromUtf8(sqlite3_errstr(rc != SQLITE_DONE ? rc : finished));
  } else {
    result.ok = true;
  }
  return result;
}

Outcome restoreBackup(AppContext& ctx, const QString& folder, const Runner& run) {
  const QString title = QStringLiteral("恢复数据");
  // Checked before any file is read or copied.
  if (!ctx.user().isAdministrator()) return Outcome::failure(QStringLiteral("你没有权限恢复数据"));
  const Outcome check = checkBackup(folder);
  if (!check.ok) return check;
  const FileCopy settings = readBackupFile(folder, kSettingsFile);
  const FileCopy warnings = readBackupFile(folder, kWarningFile);
  if (!settings.readable || !warnings.readable)
    return Outcome::failure(QStringLiteral("所选备份中的文件无法读取，不能恢复。"), MessageIcon::Warning, title);

  // The current data first, so that a restore can itself be undone.
  const CopyResult safety =
      copyInto(ctx, automaticFolder(ctx), QStringLiteral("恢复前"), QStringLiteral("恢复前备份当前数据"), run);
  // A failed or stopped safety copy ends the restore before the store is touched.
  if (!safety.ok)
    return Outcome::failure(QStringLiteral("恢复前备份当前数据失败，没有恢复。") + inBrackets(safety.error),
                            MessageIcon::Warning, title);

  Database& db = ctx.db();
  const QString copyPath = QDir(folder).filePath(QStringLiteral("data.db"));
  const CopyResult replaced =
      run(title, [&db, copyPath](const CopyControl& control) { return replaceStore(db, copyPath, control); });
  // A stop also lands here, with the message 恢复已取消 in the brackets.
  if (!replaced.ok)
    return Outcome::failure(QStringLiteral("恢复数据失败，当前数据没有改变。") + inBrackets(replaced.error),
                            MessageIcon::Warning, title);

  // The side files come after the store, so a failure here does not undo the restored store; it
  // only turns the success message into a warning.
  QStringList unwritten;
  for (const FileCopy* file : {&settings, &warnings})
    if (!putBack(ctx.dataDir(), *file)) unwritten << file->name;

  // Opened again as at start-up: old password forms converted, the program's indexes added.
  db.close();
  QString error;
  // At this point the store has already been replaced, which the message says before asking for a
  // restart.
  if (!openExistingStore(ctx, &error))
    return Outcome::failure(QStringLiteral("数据已恢复，但重新打开数据失败，请重新启动程序。") + inBrackets(error),
                            MessageIcon::Critical, title);

  const QString shown = shownPath(ctx, folder);
  // Both folders are named so that the restore can be undone from the 恢复前 snapshot.
  ctx.log().write(LogClass::Event, ctx.user().account + QStringLiteral("恢复了数据：") + shown +
                                       QStringLiteral("（恢复前已备份：") + shownPath(ctx, safety.folder) +
                                       QStringLiteral("）"));
  QString text = QStringLiteral("恢复完毕，请重新登录。");
  if (!unwritten.isEmpty()) text += QStringLiteral("\r\n但以下文件没有写入：") + unwritten.join(QStringLiteral("、"));
  // Success even with unwritten files, but with a warning icon and their names joined by 、.
  return Outcome::success(text, unwritten.isEmpty() ? MessageIcon::Information : MessageIcon::Warning, title);
}

}  // namespace Backups
