#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include "app/FirstUseWindow.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/Store.h"
#include "ui/MessageBoxInteraction.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("qinghe"));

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
  AppContext ctx(QDir(dataDir).absolutePath(), clock, interaction);

  if (!QFile::exists(ctx.databasePath())) {
    FirstUseWindow firstUse(ctx);
    if (firstUse.exec() != QDialog::Accepted) return 0;
  } else {
    QString error;
    if (!openExistingStore(ctx, &error)) {
      interaction.showMessage(QStringLiteral("连接数据库失败"));
      return 1;
    }
  }
  ctx.loadSettings();
  return 0;
}
