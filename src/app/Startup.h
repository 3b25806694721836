#pragma once

#include <QObject>
#include <memory>

class AppContext;
class InstanceLock;
class MainWindow;

// The way from the start of the program to the main window: the main window is created, the
// store is opened (or set up by first use when there is none yet), the rest of the main window
// is prepared and it is shown, and its first showing opens the login window. Everything after
// start() runs in the event loop.
class Startup : public QObject {
  Q_OBJECT

 public:
  explicit Startup(AppContext& ctx, QObject* parent = nullptr);
  ~Startup() override;

  void start();

  MainWindow* mainWindow() const { return window_.get(); }
  // The program has ended (also before the event loop runs: the store could not be opened).
  bool hasEnded() const { return ended_; }
  int exitCode() const { return exitCode_; }

 signals:
  void programEnded(int exitCode);

 private:
  void storeReady();
  void end(int exitCode);

  AppContext& ctx_;
  // Held from the start to the end of the program: one program per data directory.
  std::unique_ptr<InstanceLock> instanceLock_;
  std::unique_ptr<MainWindow> window_;
  bool ended_ = false;
  int exitCode_ = 0;
};
