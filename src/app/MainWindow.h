#pragma once

#include <QFutureWatcher>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class AppContext;
class LogWindow;
class LoginWindow;
class PeriodSalesWindow;
class PictureBox;
class PictureButton;
class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;
class StockAlertWindow;
class StockPage;
class TurnoverWindow;

// The main window: the left pane of picture buttons, the tabs 主页 and 仓库, the menu bar, the
// status bar with its clock, and the ways out (logout and exit). Every other window is opened
// from here, after the permission check of its action.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The rest of the start-up, once the store is open: the clock, the settings, the stock page
  // and the stock warning window.
  void initialise();

  // The text of a part of the status bar (0-3).
  QString statusText(int part) const;
  // The login window while it is open.
  LoginWindow* loginWindow() const;
  StockPage* stockPage() const { return stockPage_; }
  StockAlertWindow* stockAlertWindow() const { return stockAlert_; }
  // The report windows while they are open (nullptr otherwise).
  TurnoverWindow* turnoverWindow() const;
  PeriodSalesWindow* periodSalesWindow() const;
  LogWindow* logWindow() const;

 public slots:
  void openLogin();
  void logOut();
  // 退出系统: asks first, and closes only on Yes.
  void askExit();
  // One clock tick: a worker formats the time, the status bar shows it.
  void tick();

 signals:
  // The program is to end (the main window closed, or the login window was left without a
  // login).
  void programEnded(int exitCode);
  // An opener is about to open its window with the given mode text ("" when the window has
  // none); emitted after the permission check passed.
  void windowOpening(const QString& window, const QString& mode);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLeftPane(QWidget* centre);
  void buildTabs(QWidget* centre);
  void buildHomePage(QWidget* page);
  void buildMenus();
  void buildStatusBar();
  PictureButton* addHomeButton(const QString& name, const QString& icon, const QString& caption, QRgb colour,
                               const QPoint& place);
  // A handler that runs open only when the current account may do the action, and otherwise
  // shows the action's refusal sentence.
  std::function<void()> guarded(const QString& permission, const QString& refusal, std::function<void()> open);

  void applyLogin();
  void endProgram();
  void setStatusText(int part, const QString& text);
  void layOut();
  void placeWarningHint();
  // Lets the main window draw itself again after the first login window has been drawn.
  void releasePainting();
  void showStockWarningHint(const QString& hint);
  // Closes the report windows at once, readers stopped: no stored data stays on screen.
  void closeReportWindows();

  // Openers, one per target window. Each gets its mode text first, as the target expects.
  void showHomePage();
  void showStockPage();
  void openSettingsWindow();
  void openContactsWindow(const QString& book);
  void openTurnoverWindow();
  void showStockAlertWindow();
  void openLogWindow();
  void openDocumentWindow(const QString& mode);
  void openRegisterWindow(const QString& kind);
  void openVoucherWindow(const QString& mode);
  void openPeriodSalesWindow();
  void backUpData();
  void openRestoreWindow();
  // After a restore: the windows on the old data are made anew and the login window opens.
  void afterRestore();

  AppContext& ctx_;
  PictureBox* leftPane_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QWidget* homePage_ = nullptr;
  PictureBox* home_ = nullptr;
  PictureButton* stockButton_ = nullptr;
  PictureButton* purchaseButton_ = nullptr;
  PictureButton* saleButton_ = nullptr;
  PictureButton* customerReturnButton_ = nullptr;
  PictureButton* supplierReturnButton_ = nullptr;
  PictureButton* customerExchangeButton_ = nullptr;
  PictureButton* supplierExchangeButton_ = nullptr;
  PictureBox* hintPicture_ = nullptr;
  QLabel* hintLabel_ = nullptr;
  StockPage* stockPage_ = nullptr;
  StockAlertWindow* stockAlert_ = nullptr;
  QLabel* statusParts_[4] = {};
  QTimer* clock_ = nullptr;
  QFutureWatcher<QString> clockWorker_;
  QPointer<LoginWindow> login_;
  QPointer<TurnoverWindow> turnover_;
  QPointer<PeriodSalesWindow> periodSales_;
  QPointer<LogWindow> log_;
  bool firstShown_ = false;
  // The login window was left without a login: the program ends without an exit row.
  bool endingAtOnce_ = false;
  bool closed_ = false;
};
