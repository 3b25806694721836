/*
 * Builds the fixed-size modal form for adding or changing one contact. The opening text decides
 * the book, the caption and whether the fields start from `current`. The category combo is filled
 * from the book's category table before the current contact's values go in, so its category can be
 * selected. 提交 gathers the fields into a ContactDraft, hands it to saveContact and shows the
 * outcome, leaving the window open.
 */
#include "contacts/ContactEditWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "ui/PlacedCaptionsWidget.h"

ContactEditWindow::ContactEditWindow(AppContext& ctx, const QString& opening, const ContactDraft& current,
                                     QWidget* parent)
    : QDialog(parent), ctx_(ctx), opening_(ContactEditOpening::parse(opening).value_or(ContactEditOpening{})) {
  // The assert fires only in debug builds. In a release build a bad opening text falls back to the
  // default opening, a customer Add.
  Q_ASSERT(ContactEditOpening::parse(opening).has_value());
  setObjectName(QStringLiteral("ContactEditWindow"));
  setWindowTitle(opening_.caption());
  setFixedSize(299, 353);
  setModal(true);

  // Each caption stands level with its box.
  auto* captions = new PlacedCaptionsWidget(
      QStringLiteral(
          "所属分类：\r\n\r\n\r\n    姓名：\r\n\r\n\r\n    电话：\r\n\r\n\r\n    地址：\r\n\r\n\r\n\r\n\r\n\r\n\r\n    "
          "备注："),
      {{QStringLiteral("所属分类："), QRect(0, 0, 64, 16)},
       {QStringLiteral("姓名："), QRect(0, 31, 64, 24)},
       {QStringLiteral("电话："), QRect(0, 64, 64, 24)},
       {QStringLiteral("地址："), QRect(0, 100, 64, 24)},
       {QStringLiteral("备注："), QRect(0, 179, 64, 24)}},
      this);
  captions->setObjectName(QStringLiteral("透明标签1"));
  captions->setGeometry(14, 17, 72, 279);

  category_ = new QComboBox(this);
  category_->setObjectName(QStringLiteral("组合框分类"));
  category_->setGeometry(81, 13, 199, 20);

  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("编辑框姓名"));
  name_->setGeometry(81, 48, 197, 24);

  phone_ = new QLineEdit(this);
  phone_->setObjectName(QStringLiteral("编辑框电话"));
  phone_->setGeometry(81, 81, 197, 24);

  address_ = new QPlainTextEdit(this);
  address_->setObjectName(QStringLiteral("编辑框地址"));
  address_->setGeometry(81, 117, 199, 69);
  // With this set, Tab moves focus to the next field instead of typing a tab into the address.
  address_->setTabChangesFocus(true);

  remark_ = new QPlainTextEdit(this);
  remark_->setObjectName(QStringLiteral("编辑框备注"));
  remark_->setGeometry(81, 196, 200, 74);
  remark_->setTabChangesFocus(true);

  // This hidden box carries the 编号 of the contact being changed, and submit copies it into the
  // draft. In Add mode it stays empty.
  id_ = new QLineEdit(this);
  id_->setObjectName(QStringLiteral("编辑框编号"));
  id_->setGeometry(256, 144, 56, 24);
  id_->hide();

  submit_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("提交"), this);
  submit_->setObjectName(QStringLiteral("超级按钮确定"));
  submit_->setGeometry(200, 287, 79, 28);
  // This keeps the button from becoming the default when it has focus, so Enter does not submit.
  submit_->setAutoDefault(false);
  connect(submit_, &QPushButton::clicked, this, &ContactEditWindow::submit);

  // Categories must be loaded before findText below can match the current contact's category.
  loadCategories();
  if (opening_.action == ContactEditAction::Change) {
    const int index = category_->findText(current.category);
    // An unknown category leaves the first category selected, as chosen by loadCategories.
    if (index >= 0) category_->setCurrentIndex(index);
    name_->setText(current.name);
    phone_->setText(current.phone);
    address_->setPlainText(current.address);
    remark_->setPlainText(current.remark);
    id_->setText(current.id);
  }
}

void ContactEditWindow::loadCategories() {
  const CategoryList list = readCategories(ctx_.db(), opening_.book);
  if (!list.ok) {
    // On failure the combo keeps its earlier items, which are none in a new window. submit then
    // sends an empty category, and saveContact refuses it.
    ctx_.interaction().showMessage(list.error);
    return;
  }
  category_->clear();
  category_->addItems(list.names);
  // On an empty list no item can be current, so currentText is empty and 提交 is refused.
  category_->setCurrentIndex(0);
}

void ContactEditWindow::submit() {
  ContactDraft draft;
  draft.category = category_->currentText();
  draft.name = name_->text();
  draft.phone = phone_->text();
  draft.address = address_->toPlainText();
  draft.remark = remark_->toPlainText();
  draft.id = id_->text();
  // The window is not closed whatever the outcome, so several contacts can be added one after
  // another.
  ctx_.interaction().show(saveContact(ctx_, opening_, draft));
}
