#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

#include "core/Interaction.h"

class AppContext;
class Database;

// Backups of the shop's books: a folder holding data.db, 配置.ini and 预警列表 as they were at one
// moment. The store is copied with SQLite's online backup while the program runs, into a folder
// with a temporary name that is renamed only once the copy has passed the engine's integrity
// check, so a backup that failed or was cut off never looks complete.
namespace Backups {

// The folder a backup is proposed in: 备份 in the data directory.
QString defaultFolder(const AppContext& ctx);
// The automatic snapshots: 备份/自动 in the data directory.
QString automaticFolder(const AppContext& ctx);

// "YYYYMMDD-HHMMSS" of a clock reading, as backup folder names carry it.
QString stamp(const QDateTime& time);
// A folder name prefix + "-" + stamp that does not exist in parent yet ("-2", "-3" ... appended
// when two backups fall into the same second).
QString freeName(const QString& parent, const QString& prefix, const QDateTime& time);
// A backup folder as the user reads it: relative to the data directory with "/" when it lies in
// it ("备份/自动/清空前-20261214-101500"), the full path otherwise.
QString shownPath(const AppContext& ctx, const QString& folder);

// How the copy is going, called on the copying thread: pages copied and pages in all.
using ProgressFn = std::function<void(qint64 done, qint64 total)>;

struct CopyControl {
  ProgressFn progress;
  // Set from another thread to stop the copy; the temporary folder is then removed.
  const std::atomic<bool>* stop = nullptr;
  // Pages copied per step; between steps the connection is free for the program's own work.
  int pagesPerStep = 2048;
};

struct CopyResult {
  bool ok = false;
  bool stopped = false;  // ended by the stop flag
  QString folder;        // the finished folder (ok only)
  QString error;         // why it failed, in Chinese, with the engine's text in brackets
};

// Copies the open store of db and the files 配置.ini and 预警列表 of dataDir (those that exist)
// into parent/name. Safe to run on a worker thread: it uses only the connection (serialized) and
// the file system. Writes by the program on the same connection while the copy runs are carried
// into the copy by the engine, so the copy is the store as it stands when the copy ends.
CopyResult copyStore(Database& db, const QString& dataDir, const QString& parent, const QString& name,
                     const CopyControl& control = {});

// The engine's whole check of a store file that nothing writes to: "ok", or the first problem
// found, in the engine's words. It finds what PRAGMA integrity_check finds, in two halves at the
// same time on two read-only connections: PRAGMA quick_check (every page of every table and
// index, the free pages, pages used twice or never, the cells, the values against their
// columns) and every index's entries against its table's rows.
QString checkStoreFile(const QString& path);

// The name of the temporary folder a copy into parent/name is written in until it is complete.
QString temporaryName(const QString& name);

// One backup found on disk, with what its copy of the store holds.
struct BackupEntry {
  QString folder;  // full path
  QString name;    // folder name
  QString kind;    // "手动", "清空前", "每日" or "恢复前"
  QDateTime time;  // read from the name
  qint64 bytes = 0;
  // Rows in the copy; -1 when the copy cannot be read.
  qint64 items = -1;
  qint64 documents = -1;
  qint64 contacts = -1;
};

// The backups in 备份 and 备份/自动 of the data directory, and in the extra folders (each either a
// backup folder itself or a folder holding backups), newest first. Folders that are not complete
// backups (temporary folders of an unfinished copy, anything else) are passed over.
QList<BackupEntry> findBackups(const AppContext& ctx, const QStringList& extraFolders = {});
// The entry of one backup folder; nothing when it is not one.
std::optional<BackupEntry> readEntry(const QString& folder);

// Whether the folder holds a store of this program that can replace the current data: a
// data.db that the engine opens and finds intact, holding the fifteen tables with their columns
// and an administrator account. The message says why not.
Outcome checkBackup(const QString& folder);

// Keeps the newest `keep` folders of the automatic folder whose names start with prefix + "-"
// and removes the older ones, with any temporary folder that an unfinished copy left there.
void pruneSnapshots(const QString& automaticFolder, const QString& prefix, int keep);

}  // namespace Backups
