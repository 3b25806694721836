#pragma once

// What the store benchmarks share: a quiet Interaction that counts what the program wanted
// to show, a store opened as the program opens it, and a timed run of the sqlite3 shell.

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "StoreGenerator.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/Schema.h"

namespace benchstore {

// Answers every question with No, chooses fileToOpen in every open dialog (none when it is
// empty) and records the messages; a benchmark fails when the program showed something it did
// not expect.
class QuietInteraction final : public Interaction {
 public:
  void showMessage(const Message& message) override { messages << message.text; }
  bool askYesNo(const Message&, DefaultButton) override { return false; }
  std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
  QString openFileName(const QString&, const QString&, const QString&) override { return fileToOpen; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<quint32> chooseColour(quint32) override { return std::nullopt; }

  QStringList messages;
  QString fileToOpen;
};

// Opens DIR/data.db with its indexes, as start-up does, and logs in as the administrator.
inline bool openStore(AppContext& ctx) {
  if (!ctx.db().open(ctx.databasePath(), false) || !Schema::createIndexes(ctx.db())) return false;
  ctx.user().account = QStringLiteral("admin");
  ctx.user().level = CurrentUser::kAdministrator;
  return true;
}

// Runs the sqlite3 shell with the arguments and the commands on its standard input, output
// thrown away; the seconds it took, or -1 when it failed.
inline double timeShell(const QStringList& arguments, const QByteArray& commands = {}) {
  QProcess shell;
  shell.setStandardOutputFile(QProcess::nullDevice());
  bench::Stopwatch clock;
  shell.start(QStringLiteral("sqlite3"), arguments);
  if (!shell.waitForStarted()) return -1;
  shell.write(commands);
  shell.closeWriteChannel();
  if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
    std::fprintf(stderr, "sqlite3: %s\n", shell.readAllStandardError().constData());
    return -1;
  }
  const double seconds = clock.seconds();
  const QByteArray errors = shell.readAllStandardError();
  if (!errors.isEmpty()) std::fprintf(stderr, "sqlite3: %s\n", errors.constData());
  return seconds;
}

// The shell's time for work whose file the page cache already holds: one run brings it in,
// the next is timed.
inline double timeShellWarm(const QStringList& arguments, const QByteArray& commands = {}) {
  timeShell(arguments, commands);
  return timeShell(arguments, commands);
}

// The number of rows of a table; -1 when it cannot be read.
inline qint64 countRows(Database& db, const QString& table) {
  RecordSet count;
  if (!count.prepare(QStringLiteral("select count(*) from ") + table, db) || !count.step()) return -1;
  return count.integer(1);
}

// Writes what the page cache holds of a file to the disk.
inline bool syncFile(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Writes the bytes to a new file.
inline bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline int fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  return 1;
}

// A generated store in a temporary folder, opened as the program opens it, with the
// administrator logged in.
class GeneratedStore {
 public:
  // Says on stderr why, when the store cannot be made.
  bool create(const StoreSize& size, const char* benchmark) {
    QString error;
    if (!dir_.isValid() || !generateStore(dir_.path(), size, &error)) {
      std::fprintf(stderr, "%s: no store: %s\n", benchmark, qPrintable(error));
      return false;
    }
    ctx_ = std::make_unique<AppContext>(dir_.path(), clock_, interaction);
    if (!openStore(*ctx_)) {
      std::fprintf(stderr, "%s: the store does not open\n", benchmark);
      return false;
    }
    return true;
  }
  AppContext& ctx() { return *ctx_; }
  QString path(const QString& name) const { return dir_.filePath(name); }

  QuietInteraction interaction;

 private:
  QTemporaryDir dir_;
  SystemClock clock_;
  std::unique_ptr<AppContext> ctx_;
};

}  // namespace benchstore
