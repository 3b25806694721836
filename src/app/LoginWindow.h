#pragma once

#include <QDialog>
#include <QPoint>

class AppContext;
class PictureBox;
class PictureButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: borderless, moved by dragging its pictures. It closes itself after a
// successful login (accepted); any other way out (its 退出 button, Esc, or closing it through
// the window system) is a rejection, which ends the program.
class LoginWindow : public QDialog {
  Q_OBJECT

 public:
  explicit LoginWindow(AppContext& ctx, QWidget* parent = nullptr);

  // True while the password box stands for the remembered login rather than a typed password.
  bool usesRememberedLogin() const { return usingToken_; }

 signals:
  // A login succeeded and the current user is set; emitted before the window closes, so the
  // main window shows the new account while the login finishes.
  void loggedIn();

 public slots:
  void logIn();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startMove(const QPoint& globalPos);
  void dropRememberedLogin();

  AppContext& ctx_;
  PictureBox* background_ = nullptr;
  PictureBox* banner_ = nullptr;
  QLineEdit* account_ = nullptr;
  QLineEdit* password_ = nullptr;
  QCheckBox* remember_ = nullptr;
  QPushButton* loginButton_ = nullptr;
  QPushButton* quitButton_ = nullptr;
  PictureButton* supportButton_ = nullptr;
  QLabel* supportLine_ = nullptr;
  bool usingToken_ = false;
  // Moving the window by hand, where the window system cannot do it for us.
  bool dragging_ = false;
  QPoint dragOffset_;
};
