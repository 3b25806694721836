/*
 * Builds a fixed-size modal dialog for writing one receipt or payment voucher at a time, with edit
 * boxes above a grid that shows the printable form. setWriting switches between idle and writing:
 * create numbers a new voucher and enables the boxes, and submit stores it through submitVoucher
 * and goes back to idle on success. Every edit of counterpart, amount or remark rewrites only the
 * body cell of the form, while layOutForm redraws it whole.
 */
#include "vouchers/VoucherWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "contacts/ContactsWindow.h"
#include "core/AppContext.h"
#include "core/UnixTime.h"
#include "documents/PrintForm.h"
#include "documents/PrintWindow.h"
#include "ui/GridControl.h"

namespace {

QLabel* label(const QString& name, const QString& text, const QRect& place, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(place);
  return l;
}

QLineEdit* edit(const QString& name, const QString& text, const QRect& place, QWidget* parent) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setGeometry(place);
  return e;
}

QPushButton* button(const QString& name, const QString& text, const QRect& place, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(place);
  return b;
}

// An unknown mode trips the assertion in debug builds; otherwise the receipt kind is used. The
// reference points into voucherKind's static table, so it outlives the window.
const VoucherKind& kindOf(const QString& mode) {
  const VoucherKind* kind = voucherKind(mode);
  Q_ASSERT(kind);
  return kind ? *kind : *voucherKind(QStringLiteral("收款"));
}

}  // namespace

VoucherWindow::VoucherWindow(AppContext& ctx, const QString& mode, QWidget* parent)
    : QDialog(parent), ctx_(ctx), kind_(kindOf(mode)) {
  setObjectName(QStringLiteral("VoucherWindow"));
  setWindowTitle(QString());
  setFixedSize(800, 714);
  setModal(true);

  title_ = label(QStringLiteral("透明标签标题"), QString(), QRect(0, 10, 800, 44), this);
  title_->setAlignment(Qt::AlignCenter);
  QFont titleFont = title_->font();
  titleFont.setPixelSize(30);
  titleFont.setBold(true);
  title_->setFont(titleFont);

  label(QStringLiteral("透明标签3"), QStringLiteral("No:"), QRect(20, 70, 40, 26), this);
  // The "*" placeholder is replaced by a real number at the end of the constructor.
  number_ = edit(QStringLiteral("编辑框订单号"), QStringLiteral("*"), QRect(62, 70, 200, 26), this);
  // This caption is replaced by the kind's counterpart caption once all controls exist.
  counterpartLabel_ = label(QStringLiteral("透明标签客户"), QStringLiteral("供应商"), QRect(282, 70, 56, 26), this);
  counterpart_ = edit(QStringLiteral("编辑框客户"), QString(), QRect(340, 70, 200, 26), this);
  find_ = button(QStringLiteral("查找"), QStringLiteral(">"), QRect(542, 70, 30, 26), this);
  customers_ = new QRadioButton(QStringLiteral("搜客户"), this);
  customers_->setObjectName(QStringLiteral("单选框客户"));
  customers_->setGeometry(590, 70, 90, 26);
  // Customers are searched by default; the two radio buttons share a parent, so checking one
  // unchecks the other.
  customers_->setChecked(true);
  suppliers_ = new QRadioButton(QStringLiteral("搜供应商"), this);
  suppliers_->setObjectName(QStringLiteral("单选框供应商"));
  suppliers_->setGeometry(680, 70, 100, 26);

  label(QStringLiteral("透明标签2"), QStringLiteral("金额"), QRect(20, 108, 40, 26), this);
  amount_ = edit(QStringLiteral("编辑框金额"), QString(), QRect(62, 108, 200, 26), this);
  label(QStringLiteral("透明标签1"), QStringLiteral("备注"), QRect(282, 108, 56, 26), this);
  remark_ = edit(QStringLiteral("编辑框备注"), QString(), QRect(340, 108, 440, 26), this);

  grid_ = new GridControl(this);
  grid_->setObjectName(QStringLiteral("高级表格1"));
  grid_->setGeometry(6, 148, 787, 412);

  create_ = button(QStringLiteral("超级按钮创建"), QStringLiteral("创建"), QRect(20, 600, 110, 36), this);
  submit_ = button(QStringLiteral("超级按钮提交"), QStringLiteral("提交"), QRect(145, 600, 110, 36), this);
  preview_ = button(QStringLiteral("超级按钮_打印预览"), QStringLiteral("打印预览"), QRect(545, 600, 110, 36), this);
  print_ = button(QStringLiteral("超级按钮_打印"), QStringLiteral("打印"), QRect(670, 600, 110, 36), this);

  connect(create_, &QPushButton::clicked, this, &VoucherWindow::create);
  connect(submit_, &QPushButton::clicked, this, &VoucherWindow::submit);
  connect(preview_, &QPushButton::clicked, grid_, &GridControl::printPreview);
  // The printed file is named after the voucher number, for example SK17340000001.pdf.
  connect(print_, &QPushButton::clicked, this,
          [this] { printFormGrid(ctx_, *grid_, number_->text() + QStringLiteral(".pdf")); });
  connect(find_, &QPushButton::clicked, this, &VoucherWindow::pickCounterpart);
  // Each keystroke in these boxes rewrites the body cell of the form.
  for (QLineEdit* box : {counterpart_, amount_, remark_}) {
    connect(box, &QLineEdit::textChanged, this, &VoucherWindow::rewriteBody);
  }

  // A number is composed even while idle, and layOutForm shows it on the form; create composes a
  // fresh one before writing starts.
  number_->setText(composeVoucherNumber(ctx_, kind_));
  title_->setText(kind_.titleLabel);
  counterpartLabel_->setText(kind_.counterpartLabel);
  layOutForm();
  setWriting(false);
}

void VoucherWindow::layOutForm() {
  VoucherFormData data;
  data.payment = kind_.payment;
  data.orderNumber = number_->text();
  data.dateText = UnixTime::clockText(ctx_.clock().now());
  data.counterpart = counterpart_->text();
  data.amount = amount_->text();
  data.remark = remark_->text();
  data.operatorName = ctx_.user().account;
  // Rebuilds the whole form, with the current clock time as its date and the logged-in account as
  // operator.
  showPrintForm(*grid_, voucherForm(data, ctx_.printHeader(), 0), false);
}

// Replaces only cell (3, 0), the body text, leaving number, date and operator as layOutForm last
// drew them.
void VoucherWindow::rewriteBody() {
  VoucherFormData data;
  data.payment = kind_.payment;
  data.counterpart = counterpart_->text();
  data.amount = amount_->text();
  data.remark = remark_->text();
  data.yuanAfterAmount = true;
  grid_->setText(3, 0, voucherBodyText(data));
}

void VoucherWindow::setWriting(bool writing) {
  writing_ = writing;
  // Idle disables the boxes and the search button and shows only 创建; writing does the opposite.
  for (QWidget* w : std::initializer_list<QWidget*>{counterpart_, amount_, remark_, find_}) w->setEnabled(writing);
  submit_->setVisible(writing);
  print_->setVisible(writing);
  preview_->setVisible(writing);
  create_->setVisible(!writing);
}

// Each clear fires textChanged, so the body cell is rewritten once per box.
void VoucherWindow::clearBoxes() {
  remark_->clear();
  amount_->clear();
  counterpart_->clear();
}

void VoucherWindow::create() {
  clearBoxes();
  // Every voucher gets a number of its own, also the second one written in this window.
  number_->setText(composeVoucherNumber(ctx_, kind_));
  setWriting(true);
  // The new number is set before this call, so the redrawn form carries it.
  layOutForm();
  counterpart_->setFocus();
}

void VoucherWindow::submit() {
  const Outcome outcome =
      submitVoucher(ctx_, kind_, VoucherDraft{number_->text(), counterpart_->text(), amount_->text(), remark_->text()});
  // A refused or failed voucher keeps its boxes filled for correction; the outcome message is
  // shown either way.
  if (outcome.ok) {
    clearBoxes();
    setWriting(false);
  }
  ctx_.interaction().show(outcome);
}

void VoucherWindow::pickCounterpart() {
  // counterpart_ is handed to ContactsWindow::pick, with 客户 or 供应商 chosen by the radio buttons.
  ContactsWindow::pick(ctx_, customers_->isChecked() ? QStringLiteral("客户") : QStringLiteral("供应商"), counterpart_,
                       this);
}
