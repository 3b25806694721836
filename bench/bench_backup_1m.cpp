// 备份数据 of a store with a million items and a million stock movements, compared with the
// sqlite3 shell's .backup of the same file. The program's backup is timed whole: the online copy,
// the integrity check of the copy, the settings files, the syncs and the rename.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "GeneratedStore.h"
#include "backups/Backup.h"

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{kItems, 0, 0, 0}, "backup_1m")) return 1;
  AppContext& ctx = store.ctx();
  if (!addMovements(ctx.db())) return fail("backup_1m: the movements were not written");
  syncFile(ctx.databasePath());
  const double megabytes = QFileInfo(ctx.databasePath()).size() / (1024.0 * 1024.0);

  const QString shellCopy = store.path(QStringLiteral("shell.db"));
  const QByteArray command = ".backup '" + shellCopy.toUtf8() + "'\n";
  const QStringList arguments{ctx.databasePath()};
  timeShell(arguments, command);  // both sides then read a file that is in the page cache
  QFile::remove(shellCopy);
  const double shellCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
  const double shellSeconds = timeShell(arguments, command);
  const double shellCpu = cpuSeconds(RUSAGE_CHILDREN) - shellCpuBefore;
  if (shellSeconds <= 0) return fail("backup_1m: the sqlite3 shell failed");
  QFile::remove(shellCopy);

  const QString parent = store.path(QStringLiteral("备份"));
  const double programCpuBefore = cpuSeconds(RUSAGE_SELF);
  bench::Stopwatch stopwatch;
  const Backups::CopyResult copy =
      Backups::copyStore(ctx.db(), ctx.dataDir(), parent, QStringLiteral("数据备份-20261214-101500"));
  const double programSeconds = stopwatch.seconds();
  const double programCpu = cpuSeconds(RUSAGE_SELF) - programCpuBefore;
  if (!copy.ok) return fail(qPrintable(QStringLiteral("backup_1m: ") + copy.error));

  // The part of it that the integrity check of the copy takes, measured once more on its own.
  Database check;
  if (!check.open(QDir(copy.folder).filePath(QStringLiteral("data.db")), false)) return fail("backup_1m: no copy");
  if (!check.execute(QStringLiteral("PRAGMA mmap_size=1073741824"))) return fail("backup_1m: no memory map");
  const double checkCpuBefore = cpuSeconds(RUSAGE_SELF);
  stopwatch.restart();
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("PRAGMA integrity_check"), check) || !rs.step() || rs.text(1) != QStringLiteral("ok"))
    return fail("backup_1m: the copy is not intact");
  const double checkSeconds = stopwatch.seconds();
  const double checkCpu = cpuSeconds(RUSAGE_SELF) - checkCpuBefore;
  rs.close();
  check.close();

  bench::report(kName, QStringLiteral("store_mb"), megabytes, QStringLiteral("MB"), 1);
  bench::report(kName, QStringLiteral("sqlite3_backup_s"), shellSeconds, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("program_backup_s"), programSeconds, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("integrity_check_s"), checkSeconds, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("vs_sqlite3"), programSeconds / shellSeconds, QStringLiteral("x"), 2);
  // Processor time, which a busy machine disturbs less than the clock; the copy alone is the whole
  // backup without the integrity check of the copy.
  bench::report(kName, QStringLiteral("sqlite3_backup_cpu_s"), shellCpu, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("program_backup_cpu_s"), programCpu, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("integrity_check_cpu_s"), checkCpu, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("cpu_vs_sqlite3"), programCpu / shellCpu, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("copy_cpu_vs_sqlite3"), (programCpu - checkCpu) / shellCpu, QStringLiteral("x"),
                2);
  return 0;
}
