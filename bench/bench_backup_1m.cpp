// 备份数据 of a store with a million items and a million stock movements, compared with the
// sqlite3 shell's .backup of the same file. The program's backup is timed whole, as the menu item
// runs it: the online copy on a worker under the progress window, the check of the copy, the
// settings files, the syncs, the rename and the log row. The shell is timed from its start to
// its end, `sqlite3 SRC ".backup DST"`; the two take turns, five times each.

#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "GeneratedStore.h"
#include "backups/Backup.h"
#include "backups/BackupActions.h"
#include "backups/BackupProgressWindow.h"

namespace {

constexpr qint64 kItems = 1000000;
constexpr qint64 kMovements = 1000000;
const QString kName = QStringLiteral("backup_1m");

// Processor seconds (user and system) of this process, or of its finished children.
double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool addMovements(Database& db) {
  Transaction tx(db);
  Statement insert;
  if (!insert.prepare(db, QStringLiteral("insert into 出入库记录(物品名称,简称,规格,型号,单位,单价,数量,日期) "
                                         "values(?1,?2,?3,?4,?5,?6,?7,?8)")))
    return false;
  for (qint64 n = 0; n < kMovements; ++n) {
    const QVariantList row{generatedItemName(n % kItems), QStringLiteral("WP"), QStringLiteral("规格"),
                           QStringLiteral("型号"),        QStringLiteral("个"), QStringLiteral("12.5"),
                           static_cast<int>(n % 20) - 10, 1700000000 + n};
    if (insert.run(row) == Statement::Result::Error) return false;
  }
  return tx.commit();
}

// Seconds a check of the finished copy takes on its own, with its processor seconds; the check
// returns "ok" or the problem.
struct CheckTime {
  double seconds = -1;
  double cpu = -1;
};

CheckTime timeCheck(const std::function<QString()>& check) {
  const double cpuBefore = cpuSeconds(RUSAGE_SELF);
  bench::Stopwatch stopwatch;
  if (check() != QStringLiteral("ok")) return {};
  return {stopwatch.seconds(), cpuSeconds(RUSAGE_SELF) - cpuBefore};
}

// The first row of a check pragma run on its own connection to the file, with the memory map.
QString pragmaCheck(const QString& path, const QString& pragma) {
  Database check;
  if (!check.open(path, false) || !check.execute(QStringLiteral("PRAGMA mmap_size=1073741824"))) return {};
  RecordSet rs;
  if (!rs.prepare(pragma, check) || !rs.step()) return {};
  return rs.text(1);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{kItems, 0, 0, 0}, "backup_1m")) return 1;
  AppContext& ctx = store.ctx();
  if (!addMovements(ctx.db())) return fail("backup_1m: the movements were not written");
  syncFile(ctx.databasePath());
  const double megabytes = QFileInfo(ctx.databasePath()).size() / (1024.0 * 1024.0);

  const QString parent = store.path(QStringLiteral("备份"));
  const QString shellCopy = store.path(QStringLiteral("shell.db"));
  const QStringList shellArguments{ctx.databasePath(), ".backup '" + shellCopy + "'"};
  // Both sides then read a file that is in the system's page cache.
  if (timeShell(shellArguments) < 0) return fail("backup_1m: the sqlite3 shell failed");

  double programCpu = 0;
  double shellCpu = 0;
  QString lastCopy;
  const auto programOnce = [&]() -> double {
    QDir(parent).removeRecursively();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    bench::Stopwatch stopwatch;
    const Outcome made = Backups::makeBackup(ctx, parent, Backups::progressRunner(nullptr));
    const double seconds = stopwatch.seconds();
    programCpu += cpuSeconds(RUSAGE_SELF) - cpuBefore;
    const QStringList folders = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (!made.ok || folders.size() != 1) {
      std::fprintf(stderr, "backup_1m: %s\n", qPrintable(made.message.text));
      return -1;
    }
    lastCopy = QDir(QDir(parent).filePath(folders.first())).filePath(QStringLiteral("data.db"));
    return seconds;
  };
  const auto shellOnce = [&]() -> double {
    QFile::remove(shellCopy);
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    const double seconds = timeShell(shellArguments);
    shellCpu += cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    return seconds;
  };
  constexpr int kRuns = 5;
  const bench::Comparison comparison =
      bench::compareAlternately(kName, programOnce, QStringLiteral("sqlite3 shell"), shellOnce, kRuns);
  if (!comparison.ok) return fail("backup_1m: the program's backup or the sqlite3 shell failed");
  if (QFileInfo(lastCopy).size() != QFileInfo(shellCopy).size()) return fail("backup_1m: the copies differ in size");

  // The parts of the check, each once more on its own on the last copy: the program's check, the
  // engine's full check it stands for, and the engine's quick check.
  const CheckTime ours = timeCheck([&] { return Backups::checkStoreFile(lastCopy); });
  const CheckTime full = timeCheck([&] { return pragmaCheck(lastCopy, QStringLiteral("PRAGMA integrity_check")); });
  const CheckTime quick = timeCheck([&] { return pragmaCheck(lastCopy, QStringLiteral("PRAGMA quick_check")); });
  if (ours.seconds < 0 || full.seconds < 0 || quick.seconds < 0) return fail("backup_1m: the copy is not intact");

  bench::report(kName, QStringLiteral("store_mb"), megabytes, QStringLiteral("MB"), 1);
  bench::report(kName, QStringLiteral("sqlite3_backup_s"), comparison.baseline.best(), QStringLiteral("s"));
  bench::report(kName, QStringLiteral("program_backup_s"), comparison.program.best(), QStringLiteral("s"));
  bench::report(kName, QStringLiteral("vs_sqlite3"), comparison.ratio, QStringLiteral("x"), 2);
  // Processor time per run, user and system, all threads; a busy machine disturbs it less than
  // the clock.
  bench::report(kName, QStringLiteral("sqlite3_backup_cpu_s"), shellCpu / kRuns, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("program_backup_cpu_s"), programCpu / kRuns, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("cpu_vs_sqlite3"), programCpu / shellCpu, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("copy_check_s"), ours.seconds, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("copy_check_cpu_s"), ours.cpu, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("integrity_check_s"), full.seconds, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("integrity_check_cpu_s"), full.cpu, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("quick_check_s"), quick.seconds, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("quick_check_cpu_s"), quick.cpu, QStringLiteral("s"));
  return 0;
}
