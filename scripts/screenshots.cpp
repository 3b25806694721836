// Writes the pictures of the main windows for the documentation. It sets up a demo shop in a
// fresh folder, starts the program the usual way, types the demo password into the login window
// like a user, and grabs the windows:
//   qinghe_screenshots OUTPUT_DIR [DEMO_DATA_DIR]
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/FirstUse.h"
#include "core/Interaction.h"
#include "inventory/StockPage.h"
#include "inventory/StockWarning.h"

namespace {

// Nobody sits at the screen: messages are printed, questions are answered No.
class UnattendedInteraction final : public Interaction {
 public:
  void showMessage(const Message& m) override { std::fprintf(stderr, "message: %s\n", qPrintable(m.text)); }
  bool askYesNo(const Message& q, DefaultButton) override {
    std::fprintf(stderr, "question (answered No): %s\n", qPrintable(q.text));
    return false;
  }
  std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
  QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<quint32> chooseColour(quint32) override { return std::nullopt; }
};

const char* const kDemoPassword = "demo";

bool fillDemoShop(AppContext& ctx) {
  const FirstUseResult setUp = runFirstUse(ctx, QStringLiteral("admin"), QString::fromLatin1(kDemoPassword));
  if (setUp.next != FirstUseResult::Next::Done) {
    std::fprintf(stderr, "first use failed: %s\n", qPrintable(setUp.message.text));
    return false;
  }
  const QStringList items[] = {
      {"得力中性笔0.5mm", "DLZXB", "0.5mm", "S01", "支", "240", "1.2", "2.5", ""},
      {"晨光A4笔记本", "CGA4BJB", "A4", "80页", "本", "56", "4.5", "8", ""},
      {"白色复印纸A4", "BSFYZ", "A4", "70g", "包", "18", "19", "26", "店面"},
      {"五号电池", "WHDC", "AA", "碱性", "节", "300", "0.8", "1.5", ""},
      {"订书机", "DSJ", "中号", "12#", "个", "12", "9", "15", ""},
      {"透明胶带", "TMJD", "48mm", "100m", "卷", "64", "2.2", "4", ""},
      {"文件夹", "WJJ", "A4", "双夹", "个", "35", "3.6", "6.5", ""},
      {"计算器", "JSQ", "12位", "桌面", "台", "8", "22", "35", "促销"},
  };
  for (const QStringList& item : items) {
    QVariantList values;
    for (const QString& v : item) values << v;
    if (!ctx.db().execute(QStringLiteral("insert into 库存(物品名称,简称,规格,型号,单位,数量,成本价,销售价,备注) "
                                         "values(?1,?2,?3,?4,?5,?6,?7,?8,?9)"),
                          values))
      return false;
  }
  ctx.db().close();
  return true;
}

bool save(QWidget* window, const QString& dir, const QString& name) {
  QApplication::processEvents();
  const QString path = QDir(dir).filePath(name);
  if (!window->grab().toImage().save(path, "PNG", 9)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

void settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const QStringList args = QApplication::arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: qinghe_screenshots OUTPUT_DIR [DEMO_DATA_DIR]\n");
    return 2;
  }
  const QString outDir = args[1];
  QDir().mkpath(outDir);
  QTemporaryDir temp;
  const QString dataDir = args.size() > 2 ? args[2] : temp.path();
  QDir(dataDir).removeRecursively();
  QDir().mkpath(dataDir);

  SettableClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0), Qt::UTC));
  UnattendedInteraction interaction;
  AppContext ctx(QDir(dataDir).absolutePath(), clock, interaction);
  if (!fillDemoShop(ctx)) return 1;

  Startup startup(ctx);
  startup.start();
  MainWindow* w = startup.mainWindow();
  if (!w) return 1;
  w->setWindowState(Qt::WindowNoState);
  w->setGeometry(50, 50, 1024, 768);
  settle(300);
  LoginWindow* login = w->loginWindow();
  if (!login) {
    std::fprintf(stderr, "the login window did not open\n");
    return 1;
  }
  bool ok = save(login, outDir, QStringLiteral("login.png"));

  login->findChild<QLineEdit*>(QStringLiteral("编辑框密码"))->setText(QString::fromLatin1(kDemoPassword));
  login->findChild<QPushButton*>(QStringLiteral("超级按钮登录"))->click();
  settle(200);
  if (w->loginWindow() && w->loginWindow()->isVisible()) {
    std::fprintf(stderr, "the demo login failed\n");
    return 1;
  }
  w->tick();
  settle(200);
  ok = save(w, outDir, QStringLiteral("main-window-1024x768.png")) && ok;

  w->setGeometry(w->screen()->availableGeometry());
  settle(300);
  ok = save(w, outDir, QStringLiteral("main-window-maximised.png")) && ok;

  w->setGeometry(50, 50, 1024, 768);
  auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("选择夹1"));
  tabs->setCurrentIndex(1);
  w->stockPage()->runQuery();
  settle(500);
  ok = save(w, outDir, QStringLiteral("stock-page.png")) && ok;

  // The home page with a stock warning, raised the way a submitted document raises it.
  tabs->setCurrentIndex(0);
  const QList<StockWarningRow> watched{{QStringLiteral("计算器"), QStringLiteral("10")}};
  if (!writeStockWarningList(ctx.warningListPath(), watched) || !StockWarningCheck(ctx, QStringLiteral("计算器"))) {
    std::fprintf(stderr, "the stock warning did not show\n");
    ok = false;
  }
  settle(200);
  ok = save(w, outDir, QStringLiteral("main-window-stock-warning.png")) && ok;

  w->close();
  return ok ? 0 : 1;
}
