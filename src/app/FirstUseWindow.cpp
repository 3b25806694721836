/*
 * Builds the fixed-size first-use dialog, which takes the administrator's name and the password
 * typed twice and hands all three to runFirstUse when 开账 is pressed. The three boxes share one
 * left edge, width and height, and their tops come from kBoxTops. One PlacedCaptionsWidget draws
 * every caption, each placed by the top of its box. openAccountSet turns the result's next step
 * into the dialog's outcome: Done accepts, Wait keeps the dialog open, and EndProgram rejects.
 */
#include "app/FirstUseWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/AppContext.h"
#include "core/FirstUse.h"
#include "core/Interaction.h"
#include "ui/PlacedCaptionsWidget.h"
#include "ui/UserGuide.h"

namespace {

constexpr int kBoxLeft = 96;
constexpr int kBoxWidth = 216;
constexpr int kBoxHeight = 24;
// The tops of the three boxes: name, password, password again.
constexpr int kBoxTops[] = {27, 73, 119};
// The captions' label, right of the window's edge and ending just before the boxes.
const QRect kCaptionsPlace(14, 27, 80, 116);

}  // namespace

FirstUseWindow::FirstUseWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("FirstUseWindow"));
  setWindowTitle(QStringLiteral("初次使用，请先开账"));
  setFixedSize(340, 227);
  setModal(true);

  // Each caption is drawn level with its box, whatever the font's line height.
  const QStringList captionTexts{QStringLiteral("管理员名称："), QStringLiteral("管理员密码："),
                                 QStringLiteral("确认密码：")};
  QList<PlacedCaptionsWidget::Caption> captions;
  for (int i = 0; i < captionTexts.size(); ++i) {
    // Caption rectangles are relative to the captions' widget, so each box top is shifted by
    // kCaptionsPlace.top(): the name caption lands at 27 - 27 = 0, the password at 46 and the
    // confirmation at 92; the width of 80 - 2 = 78 ends the captions short of the boxes.
    captions.append(
        {captionTexts[i], QRect(0, kBoxTops[i] - kCaptionsPlace.top(), kCaptionsPlace.width() - 2, kBoxHeight)});
  }
  auto* captionLabel = new PlacedCaptionsWidget(captionTexts.join(QStringLiteral("\n\n\n\n")), captions, this);
  captionLabel->setObjectName(QStringLiteral("透明标签1"));
  captionLabel->setGeometry(kCaptionsPlace);

  // The name box starts filled with "admin", so only the passwords must be typed.
  account_ = new QLineEdit(QStringLiteral("admin"), this);
  account_->setObjectName(QStringLiteral("编辑框账号"));
  account_->setGeometry(kBoxLeft, kBoxTops[0], kBoxWidth, kBoxHeight);

  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("编辑框密码"));
  password_->setGeometry(kBoxLeft, kBoxTops[1], kBoxWidth, kBoxHeight);
  password_->setEchoMode(QLineEdit::Password);

  confirmation_ = new QLineEdit(this);
  confirmation_->setObjectName(QStringLiteral("编辑框确认密码"));
  confirmation_->setGeometry(kBoxLeft, kBoxTops[2], kBoxWidth, kBoxHeight);
  confirmation_->setEchoMode(QLineEdit::Password);

  openButton_ = new QPushButton(QIcon(QStringLiteral(":/icons/account-set.svg")), QStringLiteral("开账"), this);
  openButton_->setObjectName(QStringLiteral("超级按钮开账"));
  openButton_->setGeometry(145, 157, 80, 30);
  // Default button: Enter in any of the boxes presses 开账.
  openButton_->setDefault(true);
  connect(openButton_, &QPushButton::clicked, this, &FirstUseWindow::openAccountSet);
}

void FirstUseWindow::openAccountSet() {
  const FirstUseResult result = runFirstUse(ctx_, account_->text(), password_->text(), confirmation_->text());
  switch (result.next) {
    case FirstUseResult::Next::Done: {
      succeeded_ = true;
      // The success message offers the user guide at once.
      Message offer = result.message;
      // The question is appended to the success text, so one yes/no box carries both; the guide
      // opens before accept() closes the dialog.
      offer.text += QStringLiteral("\r\n\r\n现在打开使用说明吗？");
      if (ctx_.interaction().askYesNo(offer)) openUserGuide(ctx_.interaction());
      accept();
      break;
    }
    // The dialog stays open so the input can be corrected and sent again; both flags stay false.
    case FirstUseResult::Next::Wait:
      ctx_.interaction().showMessage(result.message);
      break;
    case FirstUseResult::Next::EndProgram:
      // Set before reject(), so whoever checks mustEndProgram() after exec() returns already sees
      // it.
      endProgram_ = true;
      ctx_.interaction().showMessage(result.message);
      reject();
      break;
  }
}
