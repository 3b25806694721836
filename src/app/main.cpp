#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include "app/Startup.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "ui/MessageBoxInteraction.h"
#include "ui/Translations.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("qinghe"));
  // The program ends when the main window closes or start-up gives up, not when the last
  // window happens to close (the first-use and login windows stand alone for a while).
  QApplication::setQuitOnLastWindowClosed(false);
  // The toolkit's own texts (dialog buttons, file dialogs, right-click menus) in Chinese.
  if (!installChineseTranslations(app)) qWarning("Qt 的中文翻译文件没有找到：对话框的按钮将显示英文");

  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                         QStringLiteral("程序目录：data.db、配置.ini 和 预警列表 所在的文件夹"),
                                         QStringLiteral("DIR"));
  parser.addOption(dataDirOption);
  parser.process(app);
  const QString dataDir =
      parser.isSet(dataDirOption) ? parser.value(dataDirOption) : QCoreApplication::applicationDirPath();
  QDir().mkpath(dataDir);

  SystemClock clock;
  MessageBoxInteraction interaction;
  // The context owns the store; it is closed when the context goes, after every window.
  AppContext ctx(QDir(dataDir).absolutePath(), clock, interaction);

  Startup startup(ctx);
  QObject::connect(&startup, &Startup::programEnded, &app, &QCoreApplication::exit, Qt::QueuedConnection);
  startup.start();
  if (startup.hasEnded()) return startup.exitCode();
  return app.exec();
}
