#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "admin/SettingsWindow.h"
#include "app/Login.h"
#include "app/LoginWindow.h"
#include "app/PictureBox.h"
#include "app/PictureButton.h"
#include "backups/BackupActions.h"
#include "backups/BackupProgressWindow.h"
#include "backups/RestoreWindow.h"
#include "contacts/ContactsWindow.h"
#include "core/AppContext.h"
#include "core/Permission.h"
#include "core/UnixTime.h"
#include "documents/DocumentWindow.h"
#include "documents/PrintWindow.h"
#include "inventory/StockAlertWindow.h"
#include "inventory/StockPage.h"
#include "registers/RegisterWindow.h"
#include "reports/LogWindow.h"
#include "reports/PeriodSalesWindow.h"
#include "reports/TurnoverWindow.h"
#include "vouchers/VoucherWindow.h"

namespace {

constexpr int kLeftPaneWidth = 200;
constexpr int kHintSize = 40;

// The window's inner area: the dark of the left pane under the pane, the light of the home page
// under the tabs, so the strip above the status bar continues both.
class CentreArea : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, 0, kLeftPaneWidth, height()), QColor(0x17, 0x3f, 0x37));
    p.fillRect(QRect(kLeftPaneWidth, 0, width() - kLeftPaneWidth, height()), QColor(0xe4, 0xee, 0xea));
  }
};

const QString kHintToolTip = QStringLiteral("详情请在日记里查看");
// How long the main window waits at most for the login window to be drawn before drawing itself.
constexpr int kHeldPaintingLimitMs = 500;

}  // namespace

MainWindow::MainWindow(AppContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("MainWindow"));
  // The whole window is drawn at 248 of 255.
  setWindowOpacity(248.0 / 255.0);
  setGeometry(50, 50, 1024, 768);
  setWindowTitle(Login::startCaption());
  setWindowIcon(QIcon(QStringLiteral(":/icons/logo.svg")));

  auto* centre = new CentreArea(this);
  setCentralWidget(centre);
  buildLeftPane(centre);
  buildTabs(centre);
  buildMenus();
  buildStatusBar();

  ctx_.showStockWarningHint = [this](const QString& hint) { showStockWarningHint(hint); };
  // Every whole-table clear of the session backs the store up first (备份/自动/清空前-...).
  ctx_.makeClearSnapshot = [this] { return Backups::makeClearSnapshot(ctx_, Backups::progressRunner(nullptr)); };
  // The print view, for the registers and for the document window after a submission.
  ctx_.openRegisterPrintView = [this](const QString& kind, const QStringList& row, QWidget* parent) {
    PrintWindow::openForRegisterRow(ctx_, kind, row, parent ? parent : this);
  };
  ctx_.openDocumentPrintView = [this](const QString& mode, QWidget* documentWindow) {
    PrintWindow::openForDocument(ctx_, mode, documentWindow);
  };
  connect(&clockWorker_, &QFutureWatcher<QString>::finished, this, [this] {
    if (!clockWorker_.isCanceled()) setStatusText(1, clockWorker_.result());
  });
}

MainWindow::~MainWindow() {
  clockWorker_.waitForFinished();
  ctx_.showStockWarningHint = nullptr;
  ctx_.makeClearSnapshot = nullptr;
  ctx_.openRegisterPrintView = nullptr;
  ctx_.openDocumentPrintView = nullptr;
}

void MainWindow::buildLeftPane(QWidget* centre) {
  leftPane_ = new PictureBox(QStringLiteral(":/icons/left-pane.svg"), PictureBox::Fit::Stretch, centre);
  leftPane_->setObjectName(QStringLiteral("图片框底"));
  leftPane_->setGeometry(0, 0, kLeftPaneWidth, 696);

  auto* logo = new PictureBox(QStringLiteral(":/icons/logo.svg"), PictureBox::Fit::Contain, leftPane_);
  logo->setObjectName(QStringLiteral("图片框图标"));
  logo->setGeometry(52, 19, 96, 96);

  auto* contact = new QLabel(Login::supportLine(), leftPane_);
  contact->setGeometry(9, 112, 188, 32);
  contact->setAlignment(Qt::AlignCenter);
  contact->setAttribute(Qt::WA_TranslucentBackground);
  contact->setStyleSheet(QStringLiteral("color:#cfe3dc; font-size:12px;"));
  auto* rule = new QFrame(leftPane_);
  rule->setGeometry(20, 148, 160, 1);
  rule->setStyleSheet(QStringLiteral("background:rgba(255,255,255,46);"));

  struct PaneButton {
    const char* name;
    const char* icon;
    const char* caption;
    QPoint place;
    void (MainWindow::*open)();
  };
  const PaneButton buttons[] = {
      {"图形按钮主界面", "pane-home", "主界面", {12, 159}, &MainWindow::showHomePage},
      {"图形按钮设置", "pane-settings", "系统设置", {14, 236}, &MainWindow::openSettingsWindow},
      {"图形按钮客户通讯录", "pane-customers", "客户通讯录", {14, 315}, nullptr},
      {"图形按钮供应商通讯录", "pane-suppliers", "供应商通讯录", {15, 392}, nullptr},
      {"图形按钮营业额", "pane-turnover", "营业额", {14, 468}, nullptr},
      {"图形按钮库存预警", "pane-alert", "库存预警", {14, 548}, &MainWindow::showStockAlertWindow},
      {"图形按钮日记", "pane-log", "日记", {14, 627}, &MainWindow::openLogWindow},
  };
  for (const PaneButton& b : buttons) {
    auto* button = new PictureButton(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(b.icon)),
                                     QString::fromUtf8(b.caption), PictureButton::Look::Pane, leftPane_);
    button->setObjectName(QString::fromUtf8(b.name));
    button->setGeometry(QRect(b.place, QSize(168, 64)));
    if (b.open) connect(button, &PictureButton::clicked, this, b.open);
  }
  auto* customers = leftPane_->findChild<PictureButton*>(QStringLiteral("图形按钮客户通讯录"));
  connect(customers, &PictureButton::clicked, this, [this] { openContactsWindow(QStringLiteral("客户")); });
  auto* suppliers = leftPane_->findChild<PictureButton*>(QStringLiteral("图形按钮供应商通讯录"));
  connect(suppliers, &PictureButton::clicked, this, [this] { openContactsWindow(QStringLiteral("供应商")); });
  connect(
      leftPane_->findChild<PictureButton*>(QStringLiteral("图形按钮营业额")), &PictureButton::clicked, this,
      guarded(QStringLiteral("计算营业额"), QStringLiteral("你没有权限查看销售额"), [this] { openTurnoverWindow(); }));
}

void MainWindow::buildTabs(QWidget* centre) {
  tabs_ = new QTabWidget(centre);
  tabs_->setObjectName(QStringLiteral("选择夹1"));
  tabs_->setGeometry(kLeftPaneWidth, 0, 808, 648);
  homePage_ = new QWidget;
  homePage_->installEventFilter(this);  // the warning hint keeps to the page's visible area
  tabs_->addTab(homePage_, QStringLiteral("主页"));
  buildHomePage(homePage_);
}

PictureButton* MainWindow::addHomeButton(const QString& name, const QString& icon, const QString& caption, QRgb colour,
                                         const QPoint& place) {
  auto* button =
      new PictureButton(QStringLiteral(":/icons/%1.svg").arg(icon), caption, PictureButton::Look::Tile, home_);
  button->setObjectName(name);
  button->setColour(QColor::fromRgb(colour));
  button->setGeometry(QRect(place, QSize(130, 130)));
  return button;
}

void MainWindow::buildHomePage(QWidget* page) {
  home_ = new PictureBox(QStringLiteral(":/icons/home-background.svg"), PictureBox::Fit::Cover, page);
  home_->setObjectName(QStringLiteral("图片框主"));
  home_->setGeometry(0, 0, 808, 626);

  purchaseButton_ = addHomeButton(QStringLiteral("图形按钮采购"), QStringLiteral("home-purchase"),
                                  QStringLiteral("采购"), 0x2f8f6a, {216, 20});
  saleButton_ = addHomeButton(QStringLiteral("图形按钮销售"), QStringLiteral("home-sale"), QStringLiteral("销售"),
                              0xe0803a, {536, 28});
  customerReturnButton_ = addHomeButton(QStringLiteral("图形按钮客户退货"), QStringLiteral("home-customer-return"),
                                        QStringLiteral("客户退货"), 0xc95b5b, {120, 184});
  stockButton_ = addHomeButton(QStringLiteral("图形按钮仓库"), QStringLiteral("home-stock"), QStringLiteral("仓库"),
                               0x3a6fb0, {344, 184});
  supplierReturnButton_ = addHomeButton(QStringLiteral("图形按钮供应商退货"), QStringLiteral("home-supplier-return"),
                                        QStringLiteral("供应商退货"), 0x8a62b8, {560, 192});
  customerExchangeButton_ = addHomeButton(QStringLiteral("图形按钮客户换货"), QStringLiteral("home-customer-exchange"),
                                          QStringLiteral("客户换货"), 0x2c9bb0, {216, 376});
  supplierExchangeButton_ =
      addHomeButton(QStringLiteral("图形按钮供应商换货"), QStringLiteral("home-supplier-exchange"),
                    QStringLiteral("供应商换货"), 0xb08a2c, {488, 368});

  connect(stockButton_, &PictureButton::clicked, this, &MainWindow::showStockPage);
  struct DocumentButton {
    PictureButton* button;
    const char* kind;
    const char* refusal;
  };
  const DocumentButton documents[] = {
      {purchaseButton_, "采购", "你没有权限采购"},
      {saleButton_, "销售", "你没有权限销售"},
      {customerReturnButton_, "客户退货", "你没有权限执行客户退货"},
      {supplierReturnButton_, "供应商退货", "你没有权限执行供应商退货"},
      {customerExchangeButton_, "客户换货", "你没有权限执行客户换货"},
      {supplierExchangeButton_, "供应商换货", "你没有权限执行供应商换货"},
  };
  for (const DocumentButton& d : documents) {
    const QString kind = QString::fromUtf8(d.kind);
    connect(d.button, &PictureButton::clicked, this,
            guarded(kind, QString::fromUtf8(d.refusal), [this, kind] { openDocumentWindow(kind); }));
  }

  hintPicture_ = new PictureBox(QStringLiteral(":/icons/warning-hint.svg"), PictureBox::Fit::Contain, home_);
  hintPicture_->setObjectName(QStringLiteral("图片框提示"));
  hintPicture_->setGeometry(1, 584, kHintSize, kHintSize);
  hintPicture_->setToolTip(kHintToolTip);
  hintPicture_->hide();

  hintLabel_ = new QLabel(home_);
  hintLabel_->setObjectName(QStringLiteral("透明标签提示"));
  hintLabel_->setGeometry(48, 599, 744, 24);
  hintLabel_->setToolTip(kHintToolTip);
  hintLabel_->setAttribute(Qt::WA_TranslucentBackground);
  hintLabel_->setStyleSheet(QStringLiteral("color:#b3261e; font-size:14px; font-weight:bold;"));
  hintLabel_->hide();
}

void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();

  QMenu* system = bar->addMenu(QStringLiteral("   系统   "));
  connect(system->addAction(QStringLiteral("注销系统")), &QAction::triggered, this, &MainWindow::logOut);
  system->addSeparator();
  connect(system->addAction(QStringLiteral("退出系统")), &QAction::triggered, this, &MainWindow::askExit);
  system->addSeparator();
  connect(system->addAction(QStringLiteral("备份数据")), &QAction::triggered, this, &MainWindow::backUpData);
  system->addSeparator();
  connect(system->addAction(QStringLiteral("恢复数据")), &QAction::triggered, this, &MainWindow::openRestoreWindow);

  QMenu* registers = bar->addMenu(QStringLiteral("      报表      "));
  const std::pair<const char*, const char*> kinds[] = {
      {"采购报表", "采购"}, {"销售报表", "销售"}, {"换货报表", "换货"}, {"退货报表", "退货"}, {"收据报表", "收付"}};
  for (const auto& [caption, kind] : kinds) {
    if (!registers->isEmpty()) registers->addSeparator();
    const QString k = QString::fromUtf8(kind);
    connect(registers->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
            [this, k] { openRegisterWindow(k); });
  }

  QMenu* vouchers = bar->addMenu(QStringLiteral("   开收据   "));
  connect(vouchers->addAction(QStringLiteral("开收款单")), &QAction::triggered, this,
          guarded(QStringLiteral("开收款单"), QStringLiteral("你没有权限开收款单"),
                  [this] { openVoucherWindow(QStringLiteral("收款")); }));
  vouchers->addSeparator();
  connect(vouchers->addAction(QStringLiteral("开付款单")), &QAction::triggered, this,
          guarded(QStringLiteral("开付款单"), QStringLiteral("你没有权限开付款单"),
                  [this] { openVoucherWindow(QStringLiteral("付款")); }));

  QMenu* sales = bar->addMenu(QStringLiteral("产品销售明细"));
  connect(sales->addAction(QStringLiteral("查看报表")), &QAction::triggered, this,
          guarded(QStringLiteral("产品销售明细"), QStringLiteral("你没有权限查看产品销售明细"),
                  [this] { openPeriodSalesWindow(); }));
}

void MainWindow::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("状态条1"));
  bar->setSizeGripEnabled(false);
  // Four parts of fixed widths side by side; the last runs on past the window's edge.
  auto* parts = new QWidget(bar);
  parts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  parts->setMinimumSize(0, 22);
  const int widths[4] = {59, 200, 50, 5000};
  const QString texts[4] = {QStringLiteral("   时间："), QString(), QStringLiteral("提示："), Login::startStatusText()};
  int x = 0;
  for (int i = 0; i < 4; ++i) {
    statusParts_[i] = new QLabel(texts[i], parts);
    statusParts_[i]->setGeometry(x, 0, widths[i], 22);
    statusParts_[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    x += widths[i];
  }
  bar->addWidget(parts, 1);
}

std::function<void()> MainWindow::guarded(const QString& permission, const QString& refusal,
                                          std::function<void()> open) {
  return [this, permission, refusal, open = std::move(open)] {
    if (!CheckPermission(ctx_, permission)) {
      ctx_.interaction().showMessage(refusal);
      return;
    }
    open();
  };
}

void MainWindow::initialise() {
  clock_ = new QTimer(this);
  clock_->setObjectName(QStringLiteral("时钟1"));
  clock_->setInterval(1000);
  connect(clock_, &QTimer::timeout, this, &MainWindow::tick);
  clock_->start();

  ctx_.loadSettings();

  // The stock page sets its grid's header text white, its header colour and line style from
  // the settings, and lays out its columns.
  stockPage_ = new StockPage(ctx_);
  stockPage_->setObjectName(QStringLiteral("仓库"));
  tabs_->addTab(stockPage_, QStringLiteral("仓库"));

  // The stock warning window is ready from the start, hidden until asked for.
  stockAlert_ = new StockAlertWindow(ctx_, this);
  stockAlert_->setObjectName(QStringLiteral("StockAlertWindow"));
  stockAlert_->hide();
  layOut();
}

LoginWindow* MainWindow::loginWindow() const {
  return login_;
}

QString MainWindow::statusText(int part) const {
  return part >= 0 && part < 4 ? statusParts_[part]->text() : QString();
}

void MainWindow::setStatusText(int part, const QString& text) {
  statusParts_[part]->setText(text);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (firstShown_) return;
  firstShown_ = true;
  setWindowState(windowState() | Qt::WindowMaximized);
  // The login window is what the user must act on first, so the main window's pictures and
  // buttons are drawn right after it rather than before it: the login window comes up sooner.
  // A login window that is never drawn does not keep the main window empty for long.
  setUpdatesEnabled(false);
  QTimer::singleShot(kHeldPaintingLimitMs, this, &MainWindow::releasePainting);
  // The login window opens once the main window is on screen.
  QTimer::singleShot(0, this, &MainWindow::openLogin);
}

void MainWindow::releasePainting() {
  if (login_) login_->removeEventFilter(this);
  if (updatesEnabled()) return;
  setUpdatesEnabled(true);
  // Drawn now: an update request asked for while drawing was held is taken as still pending,
  // and a plain update would wait for it for ever.
  repaint();
}

void MainWindow::openLogin() {
  if (login_ || closed_) return;
  login_ = new LoginWindow(ctx_, this);
  login_->setAttribute(Qt::WA_DeleteOnClose);
  login_->setWindowModality(Qt::ApplicationModal);
  connect(login_, &LoginWindow::loggedIn, this, &MainWindow::applyLogin);
  connect(login_, &QDialog::rejected, this, &MainWindow::endProgram);
  connect(login_, &QDialog::finished, this, &MainWindow::releasePainting);
  if (!updatesEnabled()) login_->installEventFilter(this);
  // A window made while the main window waits for it would otherwise wait as well.
  login_->setUpdatesEnabled(true);
  login_->show();
  login_->move(geometry().center() - login_->rect().center());
}

void MainWindow::applyLogin() {
  setStatusText(3, Login::statusText(ctx_.user()));
  Login::writeLoginLog(ctx_);
  setWindowTitle(Login::caption(ctx_.user()));
  if (stockPage_) stockPage_->applyLogin();
  // The first login of a day backs the store up (备份/自动/每日-...), once the login window is gone.
  QTimer::singleShot(0, this, [this] { Backups::makeDailySnapshotIfDue(ctx_, Backups::progressRunner(this)); });
  if (stockAlert_) stockAlert_->applyLogin();
}

void MainWindow::endProgram() {
  endingAtOnce_ = true;
  close();
}

void MainWindow::logOut() {
  closeReportWindows();
  Login::logOut(ctx_);
  // Lists of stored data are emptied before the login window shows.
  emit ctx_.events().loggedOut();
  setWindowTitle(Login::guestCaption());
  setStatusText(3, Login::guestStatusText());
  openLogin();
}

void MainWindow::askExit() {
  if (ctx_.interaction().askYesNo(QStringLiteral("是否退出系统？"))) close();
}

void MainWindow::tick() {
  const Clock* clock = &ctx_.clock();
  clockWorker_.setFuture(QtConcurrent::run([clock] { return UnixTime::clockText(clock->now()); }));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  closed_ = true;
  if (stockAlert_) stockAlert_->close();
  closeReportWindows();
  if (!endingAtOnce_) Login::writeExitLog(ctx_);
  if (clock_) clock_->stop();
  clockWorker_.waitForFinished();
  event->accept();
  emit programEnded(0);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  layOut();
}

void MainWindow::layOut() {
  const int w = width();
  const int h = height();
  leftPane_->resize(leftPane_->width(), h - 78);
  tabs_->resize(w - leftPane_->width(), leftPane_->height());
  const int tabWidth = tabs_->width();
  const int tabHeight = tabs_->height();
  const int titleWidth = w - leftPane_->width();
  if (stockPage_) stockPage_->applyTabSize(tabWidth, tabHeight, titleWidth);
  home_->resize(titleWidth, tabHeight);

  const int homeWidth = home_->width();
  const int homeHeight = home_->height();
  stockButton_->move(homeWidth / 2 - 50, homeHeight / 2 - stockButton_->height());
  const int left = stockButton_->x();
  const int top = stockButton_->y();
  purchaseButton_->move(left - 160, home_->y() + purchaseButton_->height() / 2);
  saleButton_->move(left + 160, purchaseButton_->y());
  customerReturnButton_->move(left - 270, top);
  supplierReturnButton_->move(left + 270, top);
  customerExchangeButton_->move(left - 160, top + 210);
  supplierExchangeButton_->move(left + 160, top + 210);
  placeWarningHint();
}

void MainWindow::placeWarningHint() {
  // The home picture is as tall as the whole tab control, so its lower edge lies under the
  // page's bottom by the height of the tab row; the hint is kept above the page's visible
  // bottom, or a warning could not be read.
  const int visibleHeight = qMin(home_->height(), homePage_->height());
  hintPicture_->move(home_->x(), visibleHeight - 44);
  hintLabel_->setGeometry(hintPicture_->x() + 42, hintPicture_->y() + 10, home_->width(), hintLabel_->height());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == homePage_ && event->type() == QEvent::Resize) placeWarningHint();
  // Once the login window has been drawn and handed to the screen, the main window follows.
  // The login window is compared last, only while the drawing is held: a window being taken
  // down still passes events through here, and is no longer a login window by then.
  if (event->type() == QEvent::Paint && !updatesEnabled() && watched == login_)
    QTimer::singleShot(0, this, &MainWindow::releasePainting);
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showStockWarningHint(const QString& hint) {
  hintLabel_->setText(hint);
  hintLabel_->show();
  hintPicture_->show();
}

// ---- openers

void MainWindow::showHomePage() {
  tabs_->setCurrentIndex(0);
}

void MainWindow::showStockPage() {
  tabs_->setCurrentIndex(1);
}

// Each opener announces its window with the mode text it hands over, then opens it. Where the
// window is not part of the program yet, the announcement is all that happens.

void MainWindow::openSettingsWindow() {
  emit windowOpening(QStringLiteral("SettingsWindow"), QString());
  // Modal: the main window waits until the settings are closed.
  auto* window = new SettingsWindow(ctx_, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
}

void MainWindow::openContactsWindow(const QString& book) {
  emit windowOpening(QStringLiteral("ContactsWindow"), book);
  // Modal: the main window waits until the book is closed.
  auto* window = new ContactsWindow(ctx_, book, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
}

TurnoverWindow* MainWindow::turnoverWindow() const {
  return turnover_;
}

PeriodSalesWindow* MainWindow::periodSalesWindow() const {
  return periodSales_;
}

LogWindow* MainWindow::logWindow() const {
  return log_;
}

void MainWindow::closeReportWindows() {
  // Deleted rather than closed: a window reading in a worker refuses to close, and its
  // destructor stops the worker first.
  delete turnover_;
  delete periodSales_;
  delete log_;
}

namespace {

// Shows a modeless report window that the main window keeps: the open one is raised, otherwise a
// new one is made.
template <typename Window>
void showReportWindow(QPointer<Window>& window, AppContext& ctx, QWidget* owner) {
  if (!window) {
    window = new Window(ctx, owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

void MainWindow::openTurnoverWindow() {
  emit windowOpening(QStringLiteral("TurnoverWindow"), QString());
  showReportWindow(turnover_, ctx_, this);
}

void MainWindow::showStockAlertWindow() {
  emit windowOpening(QStringLiteral("StockAlertWindow"), QString());
  if (!stockAlert_) return;
  stockAlert_->show();
  stockAlert_->raise();
  stockAlert_->activateWindow();
}

void MainWindow::openLogWindow() {
  emit windowOpening(QStringLiteral("LogWindow"), QString());
  showReportWindow(log_, ctx_, this);
}

void MainWindow::openDocumentWindow(const QString& mode) {
  emit windowOpening(QStringLiteral("DocumentWindow"), mode);
  const DocumentModeFacts* facts = documentModeFacts(mode);
  if (!facts) return;
  // Modal: the main window waits until the document is closed.
  auto* window = new DocumentWindow(ctx_, *facts, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
}

void MainWindow::openRegisterWindow(const QString& kind) {
  emit windowOpening(QStringLiteral("RegisterWindow"), kind);
  // Modal: the main window waits until the register is closed.
  auto* window = new RegisterWindow(ctx_, kind, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
}

void MainWindow::openVoucherWindow(const QString& mode) {
  emit windowOpening(QStringLiteral("VoucherWindow"), mode);
  // Modal: the main window waits until the voucher window is closed.
  auto* window = new VoucherWindow(ctx_, mode, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
}

// 备份数据 and 恢复数据 copy the whole store, password hashes and cost prices included: only an
// administrator may.
void MainWindow::backUpData() {
  if (!ctx_.user().isAdministrator()) {
    ctx_.interaction().showMessage(QStringLiteral("你没有权限备份数据"));
    return;
  }
  const QString proposed = Backups::defaultFolder(ctx_);
  QDir().mkpath(proposed);
  const QString folder = ctx_.interaction().chooseFolder(QStringLiteral("选择备份存放的文件夹"), proposed);
  if (folder.isEmpty()) return;
  ctx_.interaction().show(Backups::makeBackup(ctx_, folder, Backups::progressRunner(this)));
}

void MainWindow::openRestoreWindow() {
  if (!ctx_.user().isAdministrator()) {
    ctx_.interaction().showMessage(QStringLiteral("你没有权限恢复数据"));
    return;
  }
  emit windowOpening(QStringLiteral("RestoreWindow"), QString());
  auto* window = new RestoreWindow(ctx_, this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowModality(Qt::ApplicationModal);
  connect(window, &QDialog::finished, this, [this, window] {
    if (window->restored()) afterRestore();
  });
  window->show();
}

void MainWindow::afterRestore() {
  // The account may not exist in the restored books: everyone logs in again. The lists of the old
  // data go, and the stock page and the warning window are made anew on the restored files.
  ctx_.user().account = CurrentUser::kGuest;
  ctx_.user().level.clear();
  setWindowTitle(Login::guestCaption());
  setStatusText(3, Login::guestStatusText());
  if (stockPage_) {
    const int index = tabs_->indexOf(stockPage_);
    delete stockPage_;
    stockPage_ = new StockPage(ctx_);
    stockPage_->setObjectName(QStringLiteral("仓库"));
    tabs_->insertTab(index, stockPage_, QStringLiteral("仓库"));
  }
  if (stockAlert_) {
    delete stockAlert_;
    stockAlert_ = new StockAlertWindow(ctx_, this);
    stockAlert_->setObjectName(QStringLiteral("StockAlertWindow"));
    stockAlert_->hide();
  }
  layOut();
  openLogin();
}

void MainWindow::openPeriodSalesWindow() {
  emit windowOpening(QStringLiteral("PeriodSalesWindow"), QString());
  showReportWindow(periodSales_, ctx_, this);
}
