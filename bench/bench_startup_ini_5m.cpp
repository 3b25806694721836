// Start-up with a settings file of 5 MB: the main window is created and prepared (settings,
// stock page, warning window) and the login window reads the remembered login, as at every
// start. The same start with a small settings file gives the time to compare with; the first
// read of the large file, and a read of another key after it, are timed as well.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "core/AppContext.h"
#include "core/GbkText.h"
#include "core/Schema.h"
#include "ui/MessageBoxInteraction.h"

namespace {

const QString kName = QStringLiteral("startup_ini_5m");

// The keys start-up reads, after `fillerBytes` of other sections (column widths of many
// registers, as an old file collects them), so a read has to pass the whole file.
QByteArray settingsFile(qsizetype fillerBytes) {
  QString filler;
  for (int section = 0; filler.size() < fillerBytes; ++section) {
    filler += QStringLiteral("[报表列宽%1]\r\n").arg(section);
    for (int key = 0; key < 20; ++key) filler += QStringLiteral("%1=150\r\n").arg(key);
  }
  const QString keys = QStringLiteral(
      "[打印信息]\r\n公司名=青禾商店\r\n地址=城东路1号\r\n联系方式=12345\r\n"
      "[报表显示底色]\r\n报表显示底色=真\r\n[显示颜色]\r\n显示颜色=真\r\n"
      "[颜色]\r\n库存=255\r\n[线条]\r\n库存=3\r\n"
      "[账号]\r\n账号=admin\r\n[记住密码]\r\n记住密码=假\r\n[密码]\r\n密码=\r\n");
  return toGbk(filler + keys);
}

// Seconds for one start: the main window made and prepared, the login window made.
double startOnce(const QString& dir) {
  SystemClock clock;
  MessageBoxInteraction interaction;
  AppContext ctx(dir, clock, interaction);
  if (!ctx.db().open(ctx.databasePath(), false)) return -1;
  bench::Stopwatch stopwatch;
  {
    MainWindow window(ctx);
    window.initialise();
    LoginWindow login(ctx, &window);
  }
  return stopwatch.seconds();
}

bool makeFolder(const QString& dir, const QByteArray& settings) {
  Database db;
  if (!db.open(QDir(dir).filePath(QStringLiteral("data.db")), true)) return false;
  for (const QString& statement : Schema::statements())
    if (!db.execute(statement)) return false;
  QFile f(QDir(dir).filePath(QStringLiteral("配置.ini")));
  return f.open(QIODevice::WriteOnly) && f.write(settings) == settings.size();
}

}  // namespace

int main(int argc, char** argv) {
  bench::offscreenByDefault();
  QApplication app(argc, argv);
  // A folder of its own for every start and for the single read: a program keeps what it read of
  // a settings file while the file stays the same, and a start is a new program that has read
  // nothing yet.
  constexpr int kStarts = 3;
  std::vector<std::unique_ptr<QTemporaryDir>> small;
  std::vector<std::unique_ptr<QTemporaryDir>> large;
  const QByteArray bigFile = settingsFile(5 * 1024 * 1024);
  for (int i = 0; i <= kStarts; ++i) {
    small.push_back(std::make_unique<QTemporaryDir>());
    large.push_back(std::make_unique<QTemporaryDir>());
    if (!makeFolder(small.back()->path(), settingsFile(0)) || !makeFolder(large.back()->path(), bigFile)) {
      std::fputs("startup_ini_5m: cannot prepare the folders\n", stderr);
      return 1;
    }
  }
  // The files were written in an earlier session, not a moment ago.
  QThread::msleep(200);
  // The better of three starts each: the first start also loads fonts and pictures.
  double smallSeconds = 1e9;
  double largeSeconds = 1e9;
  for (int i = 0; i < kStarts; ++i) {
    smallSeconds = qMin(smallSeconds, startOnce(small[i]->path()));
    largeSeconds = qMin(largeSeconds, startOnce(large[i]->path()));
  }
  if (smallSeconds < 0 || largeSeconds < 0) {
    std::fputs("startup_ini_5m: the store cannot be opened\n", stderr);
    return 1;
  }
  const Settings settings(QDir(large[kStarts]->path()).filePath(QStringLiteral("配置.ini")));
  bench::Stopwatch stopwatch;
  const QString company = settings.read(QStringLiteral("打印信息"), QStringLiteral("公司名"));
  const double readSeconds = stopwatch.seconds();
  bench::Stopwatch again;
  const QString address = settings.read(QStringLiteral("打印信息"), QStringLiteral("地址"));
  const double nextReadSeconds = again.seconds();
  if (company != QStringLiteral("青禾商店") || address != QStringLiteral("城东路1号")) {
    std::fputs("startup_ini_5m: the large file does not read back\n", stderr);
    return 1;
  }
  bench::report(kName, QStringLiteral("file_mb"), double(bigFile.size()) / (1024 * 1024), QStringLiteral("MB"), 1);
  bench::report(kName, QStringLiteral("start_small_ini_s"), smallSeconds, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("start_5m_ini_s"), largeSeconds, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("extra_s"), largeSeconds - smallSeconds, QStringLiteral("s"));
  // The first read of the large file, then a read of another key of the unchanged file.
  bench::report(kName, QStringLiteral("one_read_ms"), readSeconds * 1000, QStringLiteral("ms"), 1);
  bench::report(kName, QStringLiteral("next_read_ms"), nextReadSeconds * 1000, QStringLiteral("ms"), 2);
  return 0;
}
