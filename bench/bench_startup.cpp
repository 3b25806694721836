// Start-up on a store of a million items: from the moment the process is started to the login
// window shown and painted, compared with a bare Qt program that shows one window of the login
// window's size painting one line of the login window's Chinese words in the default font
// (startup_bare_window; a login window cannot be shown without loading the fonts for its text),
// each side three times in turn, best against best. The same window painting nothing is timed
// too and given as a second ratio.
// Also the time from Enter in the password box to the main window painted as logged in, and
// how much of it the password check alone takes.
//
// Both sides run as child processes. Each child prints the steady clock's nanoseconds (shared by
// all processes of the machine) when its window has been painted, so the time is taken by the
// child itself and not by the parent's reading of pipes. The program's child starts the program
// as its main does: the Chinese translations, the context on the data folder, Startup. Only the
// message boxes are left out: a message the program wants to show fails the run instead.

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "GeneratedStore.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "core/PasswordHash.h"
#include "ui/Translations.h"

namespace {

using benchstore::QuietInteraction;

constexpr qint64 kItems = 1000000;
const QString kName = QStringLiteral("startup");
constexpr char kProgramMode[] = "--program-child";

qint64 steadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Watches the program's painting: the login window's first paint, then Enter in its password
// box, then the main window's first paint after the login went through.
class StartupWatch final : public QObject {
 public:
  StartupWatch(AppContext& ctx, QuietInteraction& interaction) : ctx_(ctx), interaction_(interaction) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (stage_ == Stage::LoginWindow && window->objectName() == QStringLiteral("LoginWindow")) {
      stage_ = Stage::LoginPainting;
      // The painting and the hand-over to the screen finish in the event being handled; the
      // time is taken when the loop next turns.
      QTimer::singleShot(0, this, &StartupWatch::loginPainted);
    } else if (stage_ == Stage::MainWindow && window->objectName() == QStringLiteral("MainWindow")) {
      stage_ = Stage::MainPainting;
      QTimer::singleShot(0, this, &StartupWatch::mainPainted);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  enum class Stage { LoginWindow, LoginPainting, MainWindow, MainPainting };

  void loginPainted() {
    std::printf("painted %lld\n", static_cast<long long>(steadyNanoseconds()));
    std::fflush(stdout);
    QWidget* login = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("LoginWindow") && w->isVisible()) login = w;
    auto* password = login ? login->findChild<QLineEdit*>(QStringLiteral("编辑框密码")) : nullptr;
    if (!password) return end("no password box in the login window");
    password->setText(QStringLiteral("admin"));
    stage_ = Stage::MainWindow;
    enterPressed_ = steadyNanoseconds();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(password, &enter);
    if (ctx_.user().account != QStringLiteral("admin")) return end("the login did not go through");
  }

  void mainPainted() {
    std::printf("login %.6f\n", double(steadyNanoseconds() - enterPressed_) / 1e9);
    // What the check of the password alone takes of that: the stored hash is made to cost time.
    RecordSet account;
    if (!account.prepare(QStringLiteral("select 密码 from 账号 where 账号='admin'"), ctx_.db()) || !account.step()) {
      return end("no administrator in the store");
    }
    const QString stored = account.text(1);
    account.close();
    const qint64 checkStarted = steadyNanoseconds();
    if (!verifyPassword(QStringLiteral("admin"), stored)) return end("the password check failed");
    std::printf("check %.6f\n", double(steadyNanoseconds() - checkStarted) / 1e9);
    std::fflush(stdout);
    end(nullptr);
  }

  void end(const char* failure) {
    if (!interaction_.messages.isEmpty()) failure = "the program showed a message";
    if (failure) std::fprintf(stderr, "startup: %s\n", failure);
    QCoreApplication::exit(failure ? 1 : 0);
  }

  AppContext& ctx_;
  QuietInteraction& interaction_;
  Stage stage_ = Stage::LoginWindow;
  qint64 enterPressed_ = 0;
};

int runProgram(int argc, char** argv, const QString& dataDir) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("qinghe"));
  QApplication::setQuitOnLastWindowClosed(false);
  installChineseTranslations(app);
  SystemClock clock;
  QuietInteraction interaction;
  AppContext ctx(QDir(dataDir).absolutePath(), clock, interaction);
  StartupWatch watch(ctx, interaction);
  app.installEventFilter(&watch);
  Startup startup(ctx);
  QObject::connect(&startup, &Startup::programEnded, &app, &QCoreApplication::exit, Qt::QueuedConnection);
  startup.start();
  if (startup.hasEnded()) return 1;
  return app.exec();
}

// What one child run printed: the seconds from its start to its window painted and, for the
// program, from Enter to the main window painted.
struct ChildTimes {
  double painted = -1;
  double login = -1;
  double check = -1;  // the password check alone
};

ChildTimes runChild(const QString& program, const QStringList& arguments) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const qint64 started = steadyNanoseconds();
  child.start(program, arguments);
  ChildTimes times;
  if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    std::fprintf(stderr, "startup: %s did not end well\n", qPrintable(program));
    return times;
  }
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    if (line.startsWith("painted ")) times.painted = double(line.mid(8).toLongLong() - started) / 1e9;
    if (line.startsWith("login ")) times.login = line.mid(6).toDouble();
    if (line.startsWith("check ")) times.check = line.mid(6).toDouble();
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  bench::offscreenByDefault();
  if (argc == 3 && std::strcmp(argv[1], kProgramMode) == 0)
    return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]));

  QCoreApplication app(argc, argv);
  using namespace benchstore;
  QTemporaryDir dir;
  QString error;
  if (!dir.isValid() || !generateStore(dir.path(), StoreSize{kItems, 0, 0, 0}, &error)) {
    return fail(qPrintable(QStringLiteral("startup: no store: ") + error));
  }
  // Both children get a runtime folder of their own, as a desktop session gives every program.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString runtime = QDir(dir.path()).filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  }
  const QString self = QCoreApplication::applicationFilePath();
  const QString bare = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("startup_bare_window"));
  const QStringList programArguments{QString::fromLatin1(kProgramMode), dir.path()};

  // The first start makes the store's indexes; it and one bare start also bring both programs'
  // files into the page cache.
  if (runChild(self, programArguments).painted < 0 || runChild(bare, {}).painted < 0) {
    return fail("startup: a warm-up start failed");
  }

  double login = -1;
  double check = -1;
  const auto programOnce = [&]() -> double {
    const ChildTimes times = runChild(self, programArguments);
    if (times.painted < 0 || times.login < 0 || times.check < 0) return -1;
    if (login < 0 || times.login < login) login = times.login;
    if (check < 0 || times.check < check) check = times.check;
    return times.painted;
  };
  const bench::Comparison comparison = bench::compareAlternately(kName, programOnce, QStringLiteral("bare Qt"),
                                                                 [&] { return runChild(bare, {}).painted; });
  if (!comparison.ok) return fail("startup: the program or the bare Qt program failed");

  // For comparison also the window that paints nothing at all: it never starts the fonts, which
  // no window with words on it can leave out, so this figure carries the fonts' cost too.
  bench::Timings empty;
  for (int i = 0; i < 3; ++i) {
    const double painted = runChild(bare, {QStringLiteral("--empty")}).painted;
    if (painted <= 0) return fail("startup: the empty bare Qt window failed");
    empty.seconds.push_back(painted);
  }
  std::fprintf(stderr, "startup: empty window min/median/max %.3f/%.3f/%.3f s\n", empty.best(), empty.median(),
               empty.worst());

  bench::report(kName, QStringLiteral("login_window_s"), comparison.program.best(), QStringLiteral("s"));
  bench::report(kName, QStringLiteral("vs_bare_qt"), comparison.ratio, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("vs_empty_window"), comparison.program.best() / empty.best(), QStringLiteral("x"),
                2);
  bench::report(kName, QStringLiteral("login_to_main_s"), login, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("password_check_s"), check, QStringLiteral("s"));
  std::fprintf(stderr, "startup: under the %s platform\n", qgetenv("QT_QPA_PLATFORM").constData());
  return 0;
}
