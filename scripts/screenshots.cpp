// Writes the pictures of the main windows for the documentation. It sets up a demo shop in a
// fresh folder, starts the program the usual way, types the demo password into the login window
// like a user, and grabs the windows:
//   qinghe_screenshots OUTPUT_DIR [DEMO_DATA_DIR]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "admin/SettingsWindow.h"
#include "app/FirstUseWindow.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "contacts/ContactsWindow.h"
#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/FirstUse.h"
#include "core/Interaction.h"
#include "documents/DocumentMode.h"
#include "documents/DocumentWindow.h"
#include "documents/PrintWindow.h"
#include "inventory/ItemEditWindow.h"
#include "inventory/StockPage.h"
#include "inventory/StockWarning.h"
#include "registers/RegisterWindow.h"
#include "reports/LogWindow.h"
#include "reports/TurnoverWindow.h"
#include "ui/GridControl.h"
#include "vouchers/VoucherWindow.h"

namespace {

// Nobody sits at the screen: messages are printed, questions are answered No.
class UnattendedInteraction final : public Interaction {
 public:
  // Messages go to stderr, so whatever a window reports shows up in the run's log.
  void showMessage(const Message& m) override { std::fprintf(stderr, "message: %s\n", qPrintable(m.text)); }
  // Every question is answered No, which is how the print question after 提交 gets declined.
  bool askYesNo(const Message& q, DefaultButton) override {
    std::fprintf(stderr, "question (answered No): %s\n", qPrintable(q.text));
    return false;
  }
  // Every text, file or colour prompt comes back cancelled.
  std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
  QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<quint32> chooseColour(quint32) override { return std::nullopt; }
};

// Used for both first use and login, so the two must match.
const char* const kDemoPassword = "demo";

// Runs the program's first-use setup with admin and the demo password given twice, then writes the
// demo rows straight into the tables. The connection is closed before main starts the program.
bool fillDemoShop(AppContext& ctx) {
  const FirstUseResult setUp =
      runFirstUse(ctx, QStringLiteral("admin"), QString::fromLatin1(kDemoPassword), QString::fromLatin1(kDemoPassword));
  if (setUp.next != FirstUseResult::Next::Done) {
    std::fprintf(stderr, "first use failed: %s\n", qPrintable(setUp.message.text));
    return false;
  }
  // Nine fields per item, in the column order of the insert below. 计算器 holds 8, and main watches
  // it with the figure 10.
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
  for (const char* category : {"批发客户", "学校", "零售客户"}) {
    if (!ctx.db().execute(QStringLiteral("insert into 客户分类(父名称) values(?1)"), {QString::fromUtf8(category)}))
      return false;
  }
  // Fields are category, name, phone, address, discount and remark; the operator is fixed to admin
  // in the SQL.
  const QStringList customers[] = {
      {"批发客户", "城东文具店", "13800001111", "城东路18号", "9", "每月结账"},
      {"学校", "实验小学", "0571-88886666", "学院路2号", "9.5", "开学季大量采购"},
      {"零售客户", "王老师", "13900002222", "", "10", ""},
      {"批发客户", "新华书店", "0571-87654321", "解放路100号", "9", ""},
      {"未分类", "李先生", "13700003333", "", "10", "常买电池"},
  };
  for (const QStringList& c : customers) {
    if (!ctx.db().execute(QStringLiteral("insert into 客户(类型,用户名,电话,地址,折扣,备注,操作员) "
                                         "values(?1,?2,?3,?4,?5,?6,'admin')"),
                          {c[0], c[1], c[2], c[3], c[4], c[5]}))
      return false;
  }
  ctx.db().close();
  return true;
}

// Pending events are processed first so the grab shows the latest state. The path goes to stdout,
// and a failed write returns false without stopping the run.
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

// Runs a local event loop for ms milliseconds so timers, layouts and queued work can run, which a
// plain sleep would not allow.
void settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Called before fillDemoShop, while the store is still empty; the form is only pictured, never
// submitted.
bool saveFirstUse(AppContext& ctx, const QString& outDir) {
  FirstUseWindow window(ctx);
  window.findChild<QLineEdit*>(QStringLiteral("编辑框账号"))->setText(QStringLiteral("张店长"));
  window.findChild<QLineEdit*>(QStringLiteral("编辑框密码"))->setText(QStringLiteral("secret"));
  window.findChild<QLineEdit*>(QStringLiteral("编辑框确认密码"))->setText(QStringLiteral("secret"));
  window.show();
  settle(200);
  const bool ok = save(&window, outDir, QStringLiteral("first-use.png"));
  window.close();
  return ok;
}

// An insert form filled with sample values and pictured only, so nothing is stored.
bool saveItemEdit(AppContext& ctx, QWidget* parent, const QString& outDir) {
  ItemEditWindow window(ctx, ItemEditWindow::Mode::Insert, {}, parent);
  const std::pair<const char*, const char*> boxes[] = {{"编辑框名称", "可口可乐500ml"},
                                                       {"编辑框规格", "500ml"},
                                                       {"编辑框型号", "瓶装"},
                                                       {"编辑框单位", "瓶"},
                                                       {"编辑框数量", "48"},
                                                       {"编辑框成本价", "2.3"},
                                                       {"编辑框销售价", "3.5"}};
  for (const auto& [name, text] : boxes)
    window.findChild<QLineEdit*>(QString::fromUtf8(name))->setText(QString::fromUtf8(text));
  window.show();
  settle(200);
  const bool ok = save(&window, outDir, QStringLiteral("item-edit.png"));
  window.close();
  return ok;
}

// Selects the first top-level node of 树型框1 and waits 500 ms before grabbing the window.
bool saveContacts(AppContext& ctx, QWidget* parent, const QString& outDir) {
  ContactsWindow window(ctx, QStringLiteral("客户"), parent);
  window.show();
  settle(200);
  auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("树型框1"));
  tree->setCurrentItem(tree->topLevelItem(0));
  settle(500);
  const bool ok = save(&window, outDir, QStringLiteral("contacts.png"));
  window.close();
  return ok;
}

// Prints the missing object name and returns nullptr when no child matches.
template <typename T>
T* named(QWidget* window, const char* name) {
  auto* widget = window->findChild<T*>(QString::fromUtf8(name));
  if (!widget) std::fprintf(stderr, "no control %s\n", name);
  return widget;
}

// Does nothing beyond that message when the box is missing.
void type(QWidget* window, const char* box, const char* text) {
  if (auto* edit = named<QLineEdit>(window, box)) edit->setText(QString::fromUtf8(text));
}

// Waits until a window's signal has come, at most ten seconds.
template <typename Window, typename Signal>
void waitFor(Window* window, Signal signal) {
  // Returns when the signal comes or after ten seconds alike, and the picture is taken either way.
  QEventLoop loop;
  QObject::connect(window, signal, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
}

// A sale to a customer: the lines as the item picker writes them (name, size, model, unit,
// quantity, price), then 提交 unless only the picture of the filled form is wanted.
bool makeSale(AppContext& ctx, QWidget* parent, const char* customer, const QList<QStringList>& lines, bool credit,
              const char* remark, const QString& pictureDir = {}) {
  const DocumentModeFacts* mode = documentModeFacts(QStringLiteral("销售"));
  DocumentWindow window(ctx, *mode, parent);
  window.show();
  settle(200);
  type(&window, "编辑框客户", customer);
  GridControl* grid = window.grid(LineGridRole::Single);
  // The cursor goes to row i+1, column 1 before each line is taken, so the lines fill rows 1, 2, 3
  // below the header row.
  for (int i = 0; i < lines.size(); ++i) {
    grid->setCursorCell(i + 1, 1);
    window.takePickedItem(LineGridRole::Single, lines[i]);
  }
  named<QRadioButton>(&window, credit ? "单选框赊账" : "单选框结款")->click();
  type(&window, "编辑框备注", remark);
  // The cursor goes back to the first line before the picture.
  grid->setCursorCell(1, 1);
  settle(200);
  bool ok = true;
  if (!pictureDir.isEmpty()) ok = save(&window, pictureDir, QStringLiteral("document-sale.png"));
  window.submit();  // "是否打印单据?" is answered No
  // A sale that was not stored makes the result false, but the window is still closed.
  if (!window.isSubmitted()) {
    std::fprintf(stderr, "the demo sale was not stored\n");
    ok = false;
  }
  window.close();
  return ok;
}

bool saveVoucher(AppContext& ctx, QWidget* parent, const QString& outDir) {
  VoucherWindow window(ctx, QStringLiteral("收款"), parent);
  window.show();
  settle(200);
  // 创建 is clicked before the boxes are typed into; the voucher is pictured only, never stored.
  named<QPushButton>(&window, "超级按钮创建")->click();
  type(&window, "编辑框客户", "城东文具店");
  type(&window, "编辑框金额", "1200");
  type(&window, "编辑框备注", "收回二月货款");
  settle(200);
  const bool ok = save(&window, outDir, QStringLiteral("voucher.png"));
  window.close();
  return ok;
}

bool saveRegisterAndPrintView(AppContext& ctx, QWidget* parent, const QString& outDir) {
  RegisterWindow window(ctx, QStringLiteral("销售"), parent);
  window.show();
  settle(200);
  // The search result arrives through pageLoaded, so the picture waits for it.
  named<QPushButton>(&window, "超级按钮搜索")->click();
  waitFor(&window, &RegisterWindow::pageLoaded);
  settle(200);
  bool ok = save(&window, outDir, QStringLiteral("register-sales.png"));
  GridControl* grid = window.grid();
  QStringList row;
  // Row 1, the first data row, is copied cell by cell into the print view.
  for (int c = 0; c < grid->columnCount(); ++c) row << grid->text(1, c);
  PrintWindow print(ctx, &window);
  print.showRegisterRow(QStringLiteral("销售"), row);
  print.show();
  settle(300);
  // With save on the left of &&, the picture is written even after an earlier failure; main uses
  // the same order throughout.
  ok = save(&print, outDir, QStringLiteral("print-view.png")) && ok;
  print.close();
  window.close();
  return ok;
}

bool saveTurnover(AppContext& ctx, QWidget* parent, const QString& outDir) {
  TurnoverWindow window(ctx, parent);
  window.show();
  // The period set here contains the day on which main's clock places the demo sales.
  named<QDateEdit>(&window, "日期框1")->setDate(QDate(2024, 3, 1));
  named<QDateEdit>(&window, "日期框2")->setDate(QDate(2024, 3, 6));
  named<QPushButton>(&window, "超级按钮计算")->click();
  waitFor(&window, &TurnoverWindow::computed);
  settle(300);
  const bool ok = save(&window, outDir, QStringLiteral("turnover.png"));
  window.close();
  return ok;
}

bool saveLog(AppContext& ctx, QWidget* parent, const QString& outDir) {
  LogWindow window(ctx, parent);
  window.show();
  named<QPushButton>(&window, "超级按钮查询日记")->click();
  waitFor(&window, &LogWindow::readingFinished);
  settle(200);
  const bool ok = save(&window, outDir, QStringLiteral("log.png"));
  window.close();
  return ok;
}

bool saveSettings(AppContext& ctx, QWidget* parent, const QString& outDir) {
  SettingsWindow window(ctx, parent);
  window.show();
  settle(200);
  const bool ok = save(&window, outDir, QStringLiteral("settings.png"));
  window.close();
  return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Closing each pictured window must not end the application.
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
  // The data folder is emptied first, so a DEMO_DATA_DIR given on the command line loses its
  // contents. QTemporaryDir removes its own folder when main returns.
  QDir(dataDir).removeRecursively();
  QDir().mkpath(dataDir);

  // The shop's own time, as the real clock gives it.
  SettableClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0)));
  UnattendedInteraction interaction;
  AppContext ctx(QDir(dataDir).absolutePath(), clock, interaction);
  // A failed picture only marks the run as failed, while a failed demo setup ends it with 1.
  bool ok = saveFirstUse(ctx, outDir);
  if (!fillDemoShop(ctx)) return 1;
  // The warning window reads its list when the main window makes it.
  const QList<StockWarningRow> watched{{QStringLiteral("计算器"), QStringLiteral("10")}};
  if (!writeStockWarningList(ctx.warningListPath(), watched)) return 1;

  Startup startup(ctx);
  startup.start();
  MainWindow* w = startup.mainWindow();
  if (!w) return 1;
  // A fixed 1024x768 geometry gives pictures of the same size on every screen.
  w->setWindowState(Qt::WindowNoState);
  w->setGeometry(50, 50, 1024, 768);
  settle(300);
  LoginWindow* login = w->loginWindow();
  if (!login) {
    std::fprintf(stderr, "the login window did not open\n");
    return 1;
  }
  // The login window is pictured before the password is typed.
  ok = save(login, outDir, QStringLiteral("login.png")) && ok;

  login->findChild<QLineEdit*>(QStringLiteral("编辑框密码"))->setText(QString::fromLatin1(kDemoPassword));
  login->findChild<QPushButton*>(QStringLiteral("超级按钮登录"))->click();
  settle(200);
  // A login window still showing after the click means the demo password was refused.
  if (w->loginWindow() && w->loginWindow()->isVisible()) {
    std::fprintf(stderr, "the demo login failed\n");
    return 1;
  }
  w->tick();
  settle(200);
  ok = save(w, outDir, QStringLiteral("main-window-1024x768.png")) && ok;

  // The "maximised" picture uses the screen's available area, and the size is set back to 1024x768
  // afterwards.
  w->setGeometry(w->screen()->availableGeometry());
  settle(300);
  ok = save(w, outDir, QStringLiteral("main-window-maximised.png")) && ok;

  w->setGeometry(50, 50, 1024, 768);
  auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("选择夹1"));
  // The stock tab is chosen and its query run before the 500 ms wait and the picture.
  tabs->setCurrentIndex(1);
  w->stockPage()->runQuery();
  settle(500);
  ok = save(w, outDir, QStringLiteral("stock-page.png")) && ok;
  ok = saveItemEdit(ctx, w, outDir) && ok;
  ok = saveContacts(ctx, w, outDir) && ok;

  // The home page with a stock warning, raised the way a submitted document raises it.
  tabs->setCurrentIndex(0);
  // A missing warning marks the run as failed, but the home page is still pictured.
  if (!StockWarningCheck(ctx, QStringLiteral("计算器"))) {
    std::fprintf(stderr, "the stock warning did not show\n");
    ok = false;
  }
  settle(200);
  ok = save(w, outDir, QStringLiteral("main-window-stock-warning.png")) && ok;

  // A morning's trade: a cash sale, a sale on credit (its form pictured before 提交), a receipt.
  clock.set(QDateTime(QDate(2024, 3, 5), QTime(10, 15, 0)));
  // The clock is moved forward before each document, so each one gets its own time.
  ok = makeSale(ctx, w, "王老师", {{"五号电池", "AA", "碱性", "节", "8", "1.5"}}, false, "") && ok;
  clock.set(QDateTime(QDate(2024, 3, 5), QTime(11, 40, 0)));
  ok = makeSale(ctx, w, "城东文具店",
                {{"得力中性笔0.5mm", "0.5mm", "S01", "支", "60", "2.5"},
                 {"晨光A4笔记本", "A4", "80页", "本", "20", "8"},
                 {"透明胶带", "48mm", "100m", "卷", "10", "4"}},
                true, "月底结账", outDir) &&
       ok;
  clock.set(QDateTime(QDate(2024, 3, 5), QTime(12, 5, 0)));
  ok = saveVoucher(ctx, w, outDir) && ok;
  // Runs after the sales, so the register lists them and row 1 holds one of them.
  ok = saveRegisterAndPrintView(ctx, w, outDir) && ok;
  ok = saveTurnover(ctx, w, outDir) && ok;
  ok = saveLog(ctx, w, outDir) && ok;
  ok = saveSettings(ctx, w, outDir) && ok;

  w->close();
  // Exits with 1 when any picture or step along the way failed.
  return ok ? 0 : 1;
}
