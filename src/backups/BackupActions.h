#pragma once

#include <QString>
#include <functional>

#include "backups/Backup.h"
#include "core/AppContext.h"

// What the program does with backups: 备份数据, 恢复数据 and the automatic snapshots taken before
// a whole-table clear and at the first login of a day. Each runs its long copy through a runner:
// the windows pass one that runs the copy on a worker with a progress window; without one the
// copy runs on the calling thread.
namespace Backups {

using Work = std::function<CopyResult(const CopyControl&)>;
using Runner = std::function<CopyResult(const QString& title, const Work& work)>;

// Runs the work on the calling thread, without progress.
CopyResult runHere(const QString& title, const Work& work);

// How many automatic snapshots of each kind are kept.
constexpr int kKeptBeforeClear = 10;
constexpr int kKeptDaily = 7;

// 备份数据 into a new folder 数据备份-YYYYMMDD-HHMMSS in parent; on success a log row names it.
Outcome makeBackup(AppContext& ctx, const QString& parent, const Runner& run = runHere);

// The snapshot before a whole-table clear, in 备份/自动/清空前-YYYYMMDD-HHMMSS; the oldest beyond
// the last ten are removed.
ClearSnapshot makeClearSnapshot(AppContext& ctx, const Runner& run = runHere);

// The daily snapshot, 备份/自动/每日-YYYYMMDD-HHMMSS, made when none of today exists yet; the oldest
// beyond the last seven are removed. A failure is written to the log and does not stop the login.
// True when a snapshot was made.
bool makeDailySnapshotIfDue(AppContext& ctx, const Runner& run = runHere);

// Replaces the store of db by the store in copyPath, in one write transaction of the engine: a
// failure or a stop leaves the store as it was. Runs on any thread.
CopyResult replaceStore(Database& db, const QString& copyPath, const CopyControl& control = {});

// 恢复数据 from a backup folder: refused with nothing changed unless checkBackup passes; the
// current data is backed up first (备份/自动/恢复前-...), then the store, 配置.ini and 预警列表 are
// replaced, the store is opened again as at start-up and a log row names both backups.
// Administrators only.
Outcome restoreBackup(AppContext& ctx, const QString& folder, const Runner& run = runHere);

}  // namespace Backups
