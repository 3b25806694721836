#include "app/LoginWindow.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include "app/Login.h"
#include "app/PictureBox.h"
#include "app/PictureButton.h"
#include "core/AppContext.h"
#include "ui/UserGuide.h"

namespace {

// What the password box shows while it stands for the remembered login: a mask of fixed
// length that says nothing about the password.
const QString kRememberedMask(8, QChar(u'•'));

}  // namespace

LoginWindow::LoginWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("LoginWindow"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(465, 364);
  setWindowTitle(QString());

  background_ = new PictureBox(QStringLiteral(":/icons/login-background.svg"), PictureBox::Fit::Stretch, this);
  background_->setObjectName(QStringLiteral("图片框1"));
  background_->setGeometry(0, 0, 465, 364);

  banner_ = new PictureBox(QStringLiteral(":/icons/login-banner.svg"), PictureBox::Fit::Stretch, this);
  banner_->setObjectName(QStringLiteral("图片框2"));
  banner_->setGeometry(0, -1, 463, 143);

  for (PictureBox* picture : {background_, banner_}) {
    picture->installEventFilter(this);
    connect(picture, &PictureBox::leftButtonPressed, this, &LoginWindow::startMove);
  }

  auto* accountCaption = new QLabel(QStringLiteral("账号"), this);
  accountCaption->setGeometry(103, 179, 52, 25);
  accountCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* passwordCaption = new QLabel(QStringLiteral("密码"), this);
  passwordCaption->setGeometry(103, 222, 52, 25);
  passwordCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (QLabel* caption : {accountCaption, passwordCaption}) {
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Regular weight, here and on 登陆: the window is then drawn with the one font the program
    // has loaded already, and comes up without opening the bold font files first.
    caption->setStyleSheet(QStringLiteral("color:#1f3b33; font-size:14px;"));
  }

  const Login::FormDefaults defaults = Login::formDefaults(ctx_);

  account_ = new QLineEdit(defaults.account, this);
  account_->setObjectName(QStringLiteral("编辑框账号"));
  account_->setGeometry(163, 179, 189, 25);

  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("编辑框密码"));
  password_->setGeometry(163, 222, 189, 25);
  password_->setEchoMode(QLineEdit::Password);
  password_->installEventFilter(this);
  connect(password_, &QLineEdit::returnPressed, this, &LoginWindow::logIn);
  // Anything that changes the box (typing, pasting, cutting) means a password is being typed.
  connect(password_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!usingToken_) return;
    dropRememberedLogin();
    // Text put in by other means than a key (an input method, pasting) keeps only what came in.
    QString typed = text;
    typed.remove(kRememberedMask);
    if (typed.count(QChar(u'•')) == typed.size()) typed.clear();
    password_->setText(typed);
  });

  remember_ = new QCheckBox(QStringLiteral("记住密码"), this);
  remember_->setObjectName(QStringLiteral("选择框1"));
  remember_->setGeometry(207, 264, 84, 16);
  remember_->setChecked(defaults.remember);

  if (defaults.tokenStored) {
    usingToken_ = true;
    password_->setText(kRememberedMask);
  }

  loginButton_ = new QPushButton(QStringLiteral("登陆"), this);
  loginButton_->setObjectName(QStringLiteral("超级按钮登录"));
  loginButton_->setGeometry(179, 292, 129, 32);
  connect(loginButton_, &QPushButton::clicked, this, &LoginWindow::logIn);

  quitButton_ = new QPushButton(QStringLiteral("退出"), this);
  quitButton_->setObjectName(QStringLiteral("超级按钮2"));
  quitButton_->setGeometry(383, 335, 75, 20);
  connect(quitButton_, &QPushButton::clicked, this, &QDialog::reject);

  // Enter is handled by the password box alone; no button takes it as the default.
  for (QPushButton* button : {loginButton_, quitButton_}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  // The help button opens the user guide.
  supportButton_ = new PictureButton(QStringLiteral(":/icons/help.svg"), QStringLiteral("使用说明"),
                                     PictureButton::Look::Icon, this);
  supportButton_->setObjectName(QStringLiteral("图形按钮1"));
  supportButton_->setGeometry(5, 334, 21, 21);
  supportButton_->setToolTip(QStringLiteral("使用说明"));
  connect(supportButton_, &PictureButton::clicked, this, [this] { openUserGuide(ctx_.interaction()); });

  supportLine_ = new QLabel(Login::supportLine(), this);
  supportLine_->setObjectName(QStringLiteral("透明标签2"));
  supportLine_->setGeometry(31, 335, 128, 24);
  supportLine_->setAttribute(Qt::WA_TranslucentBackground);
  supportLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  setStyleSheet(QStringLiteral(
      "QLineEdit { border:1px solid #9dbfb3; border-radius:4px; padding:0 6px; background:#ffffff;"
      " selection-background-color:#2e7d5b; font-size:14px; }"
      "QLineEdit:focus { border:1px solid #2e7d5b; }"
      "QCheckBox { color:#2f4f45; font-size:12px; }"
      "QPushButton#超级按钮登录 { color:white; font-size:16px; border:none; border-radius:6px;"
      " background:qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #3fa37a, stop:1 #2b7a58); }"
      "QPushButton#超级按钮登录:hover { background:qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #4cb98b,"
      " stop:1 #2f8862); }"
      "QPushButton#超级按钮登录:pressed { background:#24684b; }"
      "QPushButton#超级按钮2 { color:#2f4f45; font-size:12px; border:1px solid #9dbfb3; border-radius:4px;"
      " background:rgba(255,255,255,170); }"
      "QPushButton#超级按钮2:hover { background:#ffffff; }"
      "QLabel#透明标签2 { color:#5b7a70; font-size:10px; }"));
}

void LoginWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  password_->setFocus(Qt::OtherFocusReason);
}

void LoginWindow::logIn() {
  Login::Attempt attempt;
  attempt.account = account_->text();
  attempt.password = usingToken_ ? QString() : password_->text();
  attempt.useRememberedLogin = usingToken_;
  attempt.remember = remember_->isChecked();
  const Outcome outcome = Login::logIn(ctx_, attempt);
  if (!outcome.ok) {
    ctx_.interaction().show(outcome);
    return;
  }
  emit loggedIn();
  accept();
}

void LoginWindow::dropRememberedLogin() {
  usingToken_ = false;
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == password_ && event->type() == QEvent::KeyPress && usingToken_) {
    // The first key that edits the box replaces the mask: the user types a password afresh.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool edits = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                       (!key->text().isEmpty() && key->text().at(0).isPrint());
    if (edits) {
      dropRememberedLogin();
      password_->clear();
      if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
    }
    return false;
  }
  if (watched == background_ || watched == banner_) {
    if (event->type() == QEvent::MouseMove && dragging_) {
      move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
  }
  return QDialog::eventFilter(watched, event);
}

void LoginWindow::startMove(const QPoint& globalPos) {
  // The window system moves the window as if its caption bar had been pressed; where it cannot,
  // the window follows the mouse by hand until the button is released.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  dragging_ = true;
  dragOffset_ = globalPos - frameGeometry().topLeft();
}
