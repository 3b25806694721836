#include "app/FirstUseWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/AppContext.h"
#include "core/FirstUse.h"
#include "core/Interaction.h"

FirstUseWindow::FirstUseWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("FirstUseWindow"));
  setWindowTitle(QStringLiteral("初次使用，请先开账"));
  setFixedSize(340, 181);
  setModal(true);

  auto* captions = new QLabel(QStringLiteral("管理员名称：\n\n\n\n管理员密码："), this);
  captions->setObjectName(QStringLiteral("透明标签1"));
  captions->setGeometry(24, 32, 80, 80);
  captions->setAttribute(Qt::WA_TranslucentBackground);
  captions->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  account_ = new QLineEdit(QStringLiteral("admin"), this);
  account_->setObjectName(QStringLiteral("编辑框账号"));
  account_->setGeometry(96, 27, 216, 24);

  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("编辑框密码"));
  password_->setGeometry(96, 73, 216, 24);
  password_->setEchoMode(QLineEdit::Password);

  openButton_ = new QPushButton(QIcon(QStringLiteral(":/icons/account-set.svg")), QStringLiteral("开账"), this);
  openButton_->setObjectName(QStringLiteral("超级按钮开账"));
  openButton_->setGeometry(145, 111, 80, 30);
  openButton_->setDefault(true);
  connect(openButton_, &QPushButton::clicked, this, &FirstUseWindow::openAccountSet);
}

void FirstUseWindow::openAccountSet() {
  const FirstUseResult result = runFirstUse(ctx_, account_->text(), password_->text());
  switch (result.next) {
    case FirstUseResult::Next::Done:
      succeeded_ = true;
      ctx_.interaction().showMessage(result.message);
      accept();
      break;
    case FirstUseResult::Next::Wait:
      ctx_.interaction().showMessage(result.message);
      break;
    case FirstUseResult::Next::EndProgram:
      endProgram_ = true;
      ctx_.interaction().showMessage(result.message);
      reject();
      break;
  }
}
