/*
 * Moves the contacts of one category into another, in the contact book chosen by the mode string.
 * The constructor fills the target list from readCategories; move checks the typed source with
 * checkMoveSource, asks moveCategoryQuestion, and then shows the outcome of moveCategory. The
 * window stays open after a move, so several moves can be made in turn.
 */
#include "contacts/CategoryMoveWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "contacts/ContactEditor.h"
#include "core/AppContext.h"
#include "core/Interaction.h"

CategoryMoveWindow::CategoryMoveWindow(AppContext& ctx, const QString& mode, QWidget* parent)
    : QDialog(parent), ctx_(ctx), book_(ContactBook::fromMode(mode).value_or(ContactBook())) {
  Q_ASSERT(ContactBook::fromMode(mode).has_value());
  setObjectName(QStringLiteral("CategoryMoveWindow"));
  setWindowTitle(QStringLiteral("批量移动类别"));
  setFixedSize(322, 195);
  setModal(true);

  // Every caption gets a transparent background and a 12-pixel font.
  const auto caption = [this](const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(place);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont f = label->font();
    f.setPixelSize(12);
    label->setFont(f);
  };
  caption("透明标签1", QStringLiteral("需要移动类别："), QRect(8, 24, 88, 32));
  caption("透明标签2", QStringLiteral("移动到这类下："), QRect(8, 72, 88, 32));

  source_ = new QLineEdit(this);
  source_->setObjectName(QStringLiteral("编辑框1"));
  source_->setGeometry(96, 24, 198, 30);

  target_ = new QComboBox(this);
  target_->setObjectName(QStringLiteral("组合框查询分类"));
  target_->setGeometry(96, 74, 200, 24);

  moveButton_ = new QPushButton(QStringLiteral("确定移动"), this);
  moveButton_->setObjectName(QStringLiteral("超级按钮查询"));
  moveButton_->setGeometry(143, 120, 101, 28);
  // Not auto-default, so Enter typed in the fields does not press it.
  moveButton_->setAutoDefault(false);
  connect(moveButton_, &QPushButton::clicked, this, &CategoryMoveWindow::move);

  const CategoryList list = readCategories(ctx_.db(), book_);
  // When the categories cannot be read, the error is shown and the target list stays empty.
  if (!list.ok) {
    ctx_.interaction().showMessage(list.error);
  } else {
    target_->addItems(list.names);
    target_->setCurrentIndex(0);
  }
}

void CategoryMoveWindow::move() {
  const QString source = source_->text();
  const QString target = target_->currentText();
  const Outcome check = checkMoveSource(source);
  if (!check.ok) {
    ctx_.interaction().show(check);
    return;
  }
  if (!ctx_.interaction().askYesNo(moveCategoryQuestion(source, target), MessageIcon::Question)) return;
  // The outcome is shown whether or not the move worked, and the window stays open.
  ctx_.interaction().show(moveCategory(ctx_, book_, source, target));
}
