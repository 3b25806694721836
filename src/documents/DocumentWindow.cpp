/*
 * Drives the entry form of a trade document in one of its modes. The constructor builds every
 * control once, shows either the general grid or the back and given pair that the mode names, and
 * fills the order number from the day's next sequence. An edit in a grid is queued until the
 * grid's editor has closed, then routed by column to the name lookup, the quantity check or a
 * plain recompute. recomputeTotals writes total_, whose change recalculates actual_ through the
 * discount. submit tidies the grids, builds a draft and hands it to submitDocument, while
 * submitting_ blocks a second press and any close.
 */
#include "documents/DocumentWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "contacts/ContactsWindow.h"
#include "core/AppContext.h"
#include "core/DocumentKind.h"
#include "core/NumberText.h"
#include "core/Permission.h"
#include "core/UnixTime.h"
#include "documents/DocumentLines.h"
#include "documents/ItemPickerWindow.h"
#include "ui/GridControl.h"

namespace {

// Column 0 holds the line number and row 0 the headers, so lines start at row 1. The draft's eight
// fields are the columns Name through Remark.
enum Column { Number = 0, Name, Size, Model, Unit, Quantity, Price, LineTotal, Remark, ColumnCount };

// Applied to every line cell each time cursorMoved appends a row.
constexpr int kLineFontHeight = 20;
const QString kSubmitCaption = QStringLiteral("提交");

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name, const QString& text, const QRect& place) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setGeometry(place);
  return edit;
}

// Joins the current stamp with the number that NextDailySequence gives for this kind. It runs only
// from the constructor, so the number shown does not change while the window is open.
QString orderNumberAtOpening(AppContext& ctx, DocumentKind kind) {
  return composeOrderNumber(kind, UnixTime::currentStamp(ctx.clock()),
                            NextDailySequence(ctx.settings(), ctx.clock(), kind, ctx.db()));
}

}  // namespace

// buildControls must run first: it creates every widget, and connectGrid inside it already reads
// mode_. Only the grids that the mode names are laid out and focused, because grid() returns
// nullptr for the others. first() requires mode_.grids to hold at least one grid.
DocumentWindow::DocumentWindow(AppContext& ctx, const DocumentModeFacts& mode, QWidget* parent)
    : QDialog(parent), ctx_(ctx), mode_(mode) {
  setObjectName(QStringLiteral("DocumentWindow"));
  buildControls();

  submitted_ = false;
  resize(800, 700);
  setWindowTitle(mode_.mode);
  if (mode_.exchange) {
    back_->show();
    given_->show();
    marker_->show();
  } else {
    // A single-grid mode stretches the general grid over the area that the back and given pair
    // would share.
    single_->setGeometry(6, 6, 772, 416);
    single_->show();
  }
  title_->setText(mode_.title);
  partyLabel_->setText(mode_.partyLabel);
  orderNumber_->setText(orderNumberAtOpening(ctx_, mode_.kind));
  discountPanel_->show();
  // The credit right is read once here. creditClicked uses this stored value and does not check
  // the permission again.
  creditAllowed_ = CheckPermission(ctx_, mode_.creditPermission);
  actual_->setEnabled(ctx_.user().isAdministrator());
  for (const LineGridFacts& facts : mode_.grids) layOutGrid(grid(facts.role), facts);
  grid(mode_.grids.first().role)->setFocus();
  issuer_->setText(ctx_.user().account);
}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::buildControls() {
  title_ = makeLabel(this, QStringLiteral("透明标签标题"), QStringLiteral("采 购 入 库 单"), {211, 0, 344, 88});
  title_->setAlignment(Qt::AlignCenter);
  title_->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: bold; color: #1d3b5a;"));
  partyLabel_ = makeLabel(this, QStringLiteral("透明标签客户"), QStringLiteral("供应商："), {9, 89, 72, 24});
  party_ = makeEdit(this, QStringLiteral("编辑框客户"), {}, {83, 84, 177, 27});
  // The filter only watches for the box losing focus, which leads to the party check in partyLeft.
  party_->installEventFilter(this);
  find_ = new QPushButton(QStringLiteral(">"), this);
  find_->setObjectName(QStringLiteral("查找"));
  find_->setGeometry(264, 85, 22, 25);
  // Pressing > leaves the focus in the party box, so the box's own check does not run as well.
  find_->setFocusPolicy(Qt::NoFocus);
  makeLabel(this, QStringLiteral("透明标签3"), QStringLiteral("No:"), {549, 88, 32, 24});
  orderNumber_ = makeEdit(this, QStringLiteral("编辑框订单号"), {}, {579, 87, 208, 27});
  orderNumber_->setReadOnly(true);

  body_ = new QFrame(this);
  body_->setObjectName(QStringLiteral("外形框1"));
  body_->setGeometry(6, 120, 784, 504);
  body_->setFrameShape(QFrame::StyledPanel);

  single_ = new GridControl(body_);
  single_->setObjectName(QStringLiteral("高级表格通用"));
  single_->setGeometry(6, 6, 772, 416);
  back_ = new GridControl(body_);
  back_->setObjectName(QStringLiteral("高级表格原"));
  back_->setGeometry(5, 5, 772, 197);
  marker_ = makeLabel(body_, QStringLiteral("透明标签标识"),
                      QStringLiteral("↑以上为：退回物品列表        ↓以下为：已换物品列表"), {18, 200, 744, 32});
  marker_->setAlignment(Qt::AlignCenter);
  given_ = new GridControl(body_);
  given_->setObjectName(QStringLiteral("高级表格换"));
  given_->setGeometry(5, 229, 772, 197);
  // All four grid widgets start hidden; the constructor shows only those of the mode.
  for (QWidget* w : {static_cast<QWidget*>(single_), static_cast<QWidget*>(back_), static_cast<QWidget*>(marker_),
                     static_cast<QWidget*>(given_)})
    w->hide();

  makeLabel(body_, QStringLiteral("透明标签5"), QStringLiteral("备注："), {10, 432, 40, 24});
  remark_ = makeEdit(body_, QStringLiteral("编辑框备注"), {}, {50, 429, 724, 27});
  makeLabel(body_, QStringLiteral("透明标签1"), QStringLiteral("合计金额(大写)："), {9, 464, 104, 32});
  words_ = makeLabel(body_, QStringLiteral("透明标签金额大写"), {}, {116, 459, 278, 40});
  words_->setStyleSheet(QStringLiteral("color: #b3261e;"));
  makeLabel(body_, QStringLiteral("透明标签4"), QStringLiteral("合计金额："), {418, 464, 80, 32});
  // Only recomputeTotals writes this box. Its textChanged signal drives totalChanged, which
  // rewrites actual_.
  total_ = makeEdit(body_, QStringLiteral("编辑框总金额"), QStringLiteral("0.00"), {480, 458, 130, 40});
  total_->setReadOnly(true);

  discountPanel_ = new QFrame(body_);
  discountPanel_->setObjectName(QStringLiteral("图片框优惠"));
  discountPanel_->setGeometry(636, 459, 145, 40);
  discountPanel_->hide();
  makeLabel(discountPanel_, QStringLiteral("透明标签2"), QStringLiteral("折扣："), {7, 15, 48, 16});
  // 10 is both the starting discount and the value that discountChanged restores when it refuses a
  // discount.
  discount_ = makeEdit(discountPanel_, QStringLiteral("编辑框折扣"), QStringLiteral("10"), {49, 10, 67, 24});
  // Digits with at most one decimal point; the box may be empty.
  discount_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), discount_));

  // This hidden box receives the detail text of every submission, whether stored or refused.
  holder_ = new QPlainTextEdit(body_);
  holder_->setObjectName(QStringLiteral("编辑框临时"));
  holder_->setGeometry(779, 24, 240, 128);
  holder_->hide();

  makeLabel(this, QStringLiteral("透明标签制单人2"), QStringLiteral("制单人："), {8, 632, 56, 32});
  issuer_ = makeLabel(this, QStringLiteral("透明标签制单人"), {}, {63, 632, 121, 32});
  paid_ = new QRadioButton(QStringLiteral("现结款"), this);
  paid_->setObjectName(QStringLiteral("单选框结款"));
  paid_->setGeometry(181, 630, 112, 32);
  credit_ = new QRadioButton(QStringLiteral("赊账"), this);
  credit_->setObjectName(QStringLiteral("单选框赊账"));
  credit_->setGeometry(301, 630, 94, 32);
  makeLabel(this, QStringLiteral("透明标签实收付"), QStringLiteral("实付："), {412, 635, 48, 24});
  actual_ = makeEdit(this, QStringLiteral("编辑框实金额"), QStringLiteral("0.00"), {457, 626, 208, 40});
  actual_->setReadOnly(true);
  submit_ = new QPushButton(kSubmitCaption, this);
  submit_->setObjectName(QStringLiteral("超级按钮提交"));
  submit_->setGeometry(690, 629, 95, 33);

  // One context menu serves all grids; the rightButtonReleased handler records in menuGrid_ which
  // grid opened it.
  menu_ = new QMenu(QStringLiteral("菜单"), this);
  menu_->setObjectName(QStringLiteral("菜单"));
  QAction* remove = menu_->addAction(QStringLiteral("删除选中"));

  connect(remove, &QAction::triggered, this, &DocumentWindow::deleteSelected);
  connect(total_, &QLineEdit::textChanged, this, &DocumentWindow::totalChanged);
  connect(discount_, &QLineEdit::textChanged, this, &DocumentWindow::discountChanged);
  connect(credit_, &QRadioButton::clicked, this, &DocumentWindow::creditClicked);
  connect(find_, &QPushButton::clicked, this, &DocumentWindow::pickParty);
  connect(submit_, &QPushButton::clicked, this, &DocumentWindow::submit);
  for (const LineGridFacts& facts : mode_.grids) connectGrid(grid(facts.role), facts);
}

// The mode check comes first, so a grid widget that exists but is not part of the mode is still
// reported as nullptr.
GridControl* DocumentWindow::grid(LineGridRole role) const {
  if (!mode_.grid(role)) return nullptr;
  switch (role) {
    case LineGridRole::Single:
      return single_;
    case LineGridRole::Back:
      return back_;
    case LineGridRole::Given:
      return given_;
  }
  return nullptr;
}

// Each grid starts with the header row and one empty line numbered 1. cursorMoved adds further
// lines as the cursor reaches the last one.
void DocumentWindow::layOutGrid(GridControl* grid, const LineGridFacts& facts) {
  grid->setColumnCount(ColumnCount);
  grid->setRowCount(2);
  const QStringList headers{{},
                            facts.nameHeader,
                            facts.sizeHeader,
                            facts.modelHeader,
                            QStringLiteral("单位"),
                            QStringLiteral("数量"),
                            QStringLiteral("单价"),
                            QStringLiteral("总价"),
                            QStringLiteral("备注")};
  const int widths[ColumnCount] = {20, 150, 90, 80, 50, 50, 90, 100, 130};
  for (int c = 0; c < ColumnCount; ++c) {
    grid->setText(0, c, headers[c]);
    grid->setColumnWidth(c, widths[c]);
  }
  grid->setColumnKind(Quantity, CellKind::WholeNumber);
  // The line total follows the quantity and the price; it is not typed.
  grid->setColumnReadOnly(LineTotal, true);
  grid->setText(1, Number, QStringLiteral("1"));
  grid->setEditable(true);
}

// The queued calls hold references into mode_.grids, so the mode facts passed to the constructor
// must outlive the window.
void DocumentWindow::connectGrid(GridControl* grid, const LineGridFacts& facts) {
  // An edit is handled once the grid has finished with its editor: a message box or the picker
  // must not open while the editor is still being closed.
  connect(grid, &GridControl::editFinished, this, [this, &facts](int row, int column, const QString&) {
    QMetaObject::invokeMethod(
        this,
        [this, &facts, row, column] {
          handleEdit(facts, row, column);
          // Emitted even when handleEdit ignored the row, so a waiting caller sees one signal for
          // each finished edit.
          emit editHandled();
        },
        Qt::QueuedConnection);
  });
  connect(grid, &GridControl::cursorMoved, this, [this, grid](int row, int) { cursorMoved(grid, row); });
  connect(grid, &GridControl::rightButtonReleased, this, [this, grid](int, int, const QPoint& globalPos) {
    // Remembered for deleteSelected, which removes the cursor row of this grid.
    menuGrid_ = grid;
    menu_->popup(globalPos);
  });
}

// ---- lines

void DocumentWindow::handleEdit(const LineGridFacts& facts, int row, int column) {
  GridControl* g = grid(facts.role);
  if (row < 1 || row >= g->rowCount()) return;
  // Any handled edit in the general grid sets the exposed picker target to 通用, even when no picker
  // opens.
  if (facts.role == LineGridRole::Single) pickerTarget_ = QStringLiteral("通用");
  if (column == Name) {
    typedName(facts, g, row);
  } else if (column == Quantity) {
    typedQuantity(facts, g, row);
  } else {
    recomputeTotals();
  }
}

// Looks the name up and leaves the choice to the free function ::typedName. Only a fill recomputes
// the totals here; after the picker, takePickedItem recomputes them instead.
void DocumentWindow::typedName(const LineGridFacts& facts, GridControl* grid, int row) {
  const QString name = grid->text(row, Name);
  // A name cell that was emptied is no item to look for.
  if (name.isEmpty()) {
    recomputeTotals();
    return;
  }
  const TypedNameResult result = ::typedName(facts, lookUpItem(ctx_.db(), name));
  switch (result.action) {
    case TypedNameResult::Action::ClearName:
      grid->setText(row, Name, {});
      ctx_.interaction().showMessage(result.message);
      return;
    case TypedNameResult::Action::OpenPicker:
      openPicker(facts);
      return;
    case TypedNameResult::Action::Refuse:
      ctx_.interaction().showMessage(result.message);
      return;
    case TypedNameResult::Action::Fill:
      // Cells go to consecutive columns starting at Name. For example, cells[0] is the name and
      // cells[4] lands in column 5, Quantity.
      for (int i = 0; i < result.cells.size(); ++i) grid->setText(row, Name + i, result.cells[i]);
      recomputeTotals();
      return;
  }
}

// There are three paths. The general grid without a quantity test just recomputes. Any other grid
// without the test only makes sure the item lookup did not fail. With the test, ::typedQuantity
// judges the typed amount against the looked-up item.
void DocumentWindow::typedQuantity(const LineGridFacts& facts, GridControl* grid, int row) {
  if (!facts.quantityTest && facts.role == LineGridRole::Single) {
    recomputeTotals();
    return;
  }
  const ItemLookup lookup = lookUpItem(ctx_.db(), grid->text(row, Name));
  if (!facts.quantityTest) {
    if (lookup.status == LookupStatus::Failed) {
      // A failed lookup clears the typed quantity and skips the recompute.
      grid->setText(row, Quantity, {});
      ctx_.interaction().showMessage(kQuantityQueryFailed);
      return;
    }
    recomputeTotals();
    return;
  }
  const QuantityResult result = ::typedQuantity(lookup, grid->text(row, Quantity));
  switch (result.action) {
    case QuantityResult::Action::Recompute:
      recomputeTotals();
      return;
    case QuantityResult::Action::ClearQuantity:
      grid->setText(row, Quantity, {});
      break;
    // A missing item keeps the typed quantity and only shows the message.
    case QuantityResult::Action::RefuseMissing:
      break;
    case QuantityResult::Action::RefuseAboveStock:
      // The line total is zeroed here directly, since this path runs no recompute.
      grid->setText(row, Quantity, {});
      grid->setText(row, LineTotal, QStringLiteral("0"));
      break;
  }
  // Every action except Recompute ends with the result's message.
  ctx_.interaction().showMessage(result.message);
}

// The price mode and target are stored before the picker opens, so pickerTarget() and
// pickerPriceMode() report them. exec blocks until the picker closes, and a pick arrives through
// takePickedItem before exec returns.
void DocumentWindow::openPicker(const LineGridFacts& facts) {
  pickerPriceMode_ = facts.pickerPriceMode;
  pickerTarget_ = facts.pickerTarget;
  ItemPickerWindow picker(ctx_, pickerPriceMode_, pickerTarget_, this);
  connect(&picker, &ItemPickerWindow::picked, this, &DocumentWindow::takePickedItem);
  picker.exec();
}

// The item goes into the current cursor row of the grid for the role. An unknown grid or the
// header row drops it.
void DocumentWindow::takePickedItem(LineGridRole role, const QStringList& cells) {
  GridControl* g = grid(role);
  if (!g) return;
  const int row = g->cursorRow();
  if (row < 1) return;
  for (int i = 0; i < cells.size(); ++i) g->setText(row, Name + i, cells[i]);
  recomputeTotals();
}

// Moving onto the last line appends one more line, numbered with its row index, so an empty line
// always follows. For example, with rows 0 to 3, moving to row 3 adds row 4 numbered 4. The font
// height is then reapplied to every line, excluding the header.
void DocumentWindow::cursorMoved(GridControl* grid, int row) {
  if (row < 1 || row != grid->rowCount() - 1) return;
  grid->insertRow(grid->rowCount());
  const int last = grid->rowCount() - 1;
  grid->setText(last, Number, QString::number(last));
  grid->setFontHeight(CellRange{1, 1, last, grid->columnCount() - 1}, kLineFontHeight);
}

void DocumentWindow::deleteSelected() {
  GridControl* g = menuGrid_;
  if (!g) return;
  const int row = g->cursorRow();
  if (row < 1 || row >= g->rowCount()) return;
  // Line numbers are stored as cell text, so the rows below the removed one must be renumbered.
  g->removeRow(row);
  // The form always keeps a line to type into.
  if (g->rowCount() < 2) g->setRowCount(2);
  // renumber also writes 1 into a line that setRowCount has just re-added.
  renumber(g);
  recomputeTotals();
}

void DocumentWindow::renumber(GridControl* grid) {
  for (int r = 1; r < grid->rowCount(); ++r) grid->setText(r, Number, QString::number(r));
}

// ---- amounts

void DocumentWindow::recomputeTotals() {
  QList<QStringList> totals;
  for (const LineGridFacts& facts : mode_.grids) {
    GridControl* g = grid(facts.role);
    const int row = g->cursorRow();
    // A line that holds nothing yet gets no total.
    if (row >= 1 &&
        !(g->text(row, Name).isEmpty() && g->text(row, Quantity).isEmpty() && g->text(row, Price).isEmpty())) {
      g->setText(row, LineTotal, lineTotalText(g->text(row, Quantity), g->text(row, Price)));
    }
    QStringList gridTotals;
    for (int r = 1; r < g->rowCount(); ++r) gridTotals << g->text(r, LineTotal);
    totals << gridTotals;
  }
  total_->setText(documentTotalText(mode_, totals));
  // words_ keeps its previous text when amountWordsText gives no value.
  if (const std::optional<QString> words = amountWordsText(actual_->text())) words_->setText(*words);
}

void DocumentWindow::totalChanged() {
  actual_->setText(actualAmountText(total_->text(), discount_->text()));
}

// If the minimum cannot be read, the failure is shown, but minimum.value is still used for the
// check. On refusal, setting the box to 10 fires textChanged again, so this handler runs once more
// with 10.
void DocumentWindow::discountChanged() {
  const MinimumDiscount minimum = minimumDiscount(ctx_);
  if (minimum.failure) ctx_.interaction().showMessage(*minimum.failure);
  if (discountAllowed(numberOfText(discount_->text()), minimum.value)) {
    actual_->setText(actualAmountText(total_->text(), discount_->text()));
    return;
  }
  discount_->setText(QStringLiteral("10"));
  ctx_.interaction().showMessage(kDiscountRefused);
}

void DocumentWindow::creditClicked() {
  // Only a click that leaves 赊账 checked without the credit right is undone; the choice then moves
  // back to 现结款.
  if (!credit_->isChecked() || creditAllowed_) return;
  paid_->setChecked(true);
  credit_->setChecked(false);
  ctx_.interaction().showMessage(kCreditRefused);
}

// ---- the party

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == party_ && event->type() == QEvent::FocusOut) {
    // Focus that leaves with the whole window (a message box or the address book opening over
    // it) is not the user leaving the box.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible() && !askingParty_)
      QMetaObject::invokeMethod(this, &DocumentWindow::partyLeft, Qt::QueuedConnection);
  }
  // The filter only observes and always passes the event on. The check runs queued, after the
  // focus change has finished.
  return QDialog::eventFilter(watched, event);
}

void DocumentWindow::partyLeft() {
  // The guards are checked again because the queued call can run after the address book opened, a
  // submission started or the window was hidden. An empty box opens the address book. A name
  // missing from the mode's party table is reported and then the address book opens. A failed
  // query is only reported.
  if (askingParty_ || submitting_ || !isVisible()) return;
  if (party_->text().isEmpty()) {
    pickParty();
    return;
  }
  switch (lookUpParty(ctx_.db(), mode_.partyTable, party_->text())) {
    case LookupStatus::Found:
      return;
    case LookupStatus::Failed:
      ctx_.interaction().showMessage(kPartyQueryFailed);
      return;
    case LookupStatus::Missing:
      ctx_.interaction().showMessage(partyMissingText(mode_));
      pickParty();
      return;
  }
}

void DocumentWindow::pickParty() {
  // askingParty_ stays set while ContactsWindow::pick runs, so the focus-out it causes and another
  // press of > are ignored.
  if (askingParty_) return;
  askingParty_ = true;
  ContactsWindow::pick(ctx_, mode_.partyTable, party_, this);
  askingParty_ = false;
}

// ---- submission

DocumentDraft DocumentWindow::draft() const {
  DocumentDraft d;
  d.mode = mode_.mode;
  d.orderNumber = orderNumber_->text();
  d.party = party_->text();
  for (const LineGridFacts& facts : mode_.grids) {
    GridControl* g = grid(facts.role);
    QList<DetailLine> lines;
    for (int r = 1; r < g->rowCount(); ++r) {
      DetailLine line;
      // Column c maps to fields[c - Name], so Name lands in fields[0] and Remark in fields[7].
      for (int c = Name; c <= Remark; ++c) line.fields[size_t(c - Name)] = g->text(r, c);
      lines << line;
    }
    d.grids << lines;
  }
  d.total = total_->text();
  d.actual = actual_->text();
  d.payment = credit_->isChecked() ? Payment::Credit : paid_->isChecked() ? Payment::Paid : Payment::None;
  d.remark = remark_->text();
  d.operatorName = ctx_.user().account;
  d.alreadySubmitted = submitted_;
  return d;
}

void DocumentWindow::tidyLines() {
  for (const LineGridFacts& facts : mode_.grids) {
    GridControl* g = grid(facts.role);
    // Rows are removed from the bottom up, so a removal never shifts a row that is still to be
    // visited.
    for (int r = g->rowCount() - 1; r >= 1; --r)
      if (g->text(r, Name).isEmpty()) g->removeRow(r);
    // The form always keeps a line to type into.
    if (g->rowCount() < 2) {
      g->setRowCount(2);
      g->setText(1, Number, QStringLiteral("1"));
    }
  }
}

void DocumentWindow::showMessages(const QList<Message>& messages) {
  for (const Message& m : messages) ctx_.interaction().showMessage(m);
}

// Tidying comes before the draft, so both the stored document and the grids shown afterwards hold
// only named lines. `pending` lets the event loop run between written lines, and submitting_ stops
// that input from starting a second submission or closing the window.
void DocumentWindow::submit() {
  // While a submission runs the window processes input; a second press changes nothing.
  if (submitting_) return;
  submitting_ = true;
  tidyLines();
  const DocumentDraft document = draft();
  const auto pending = [] { QCoreApplication::processEvents(); };
  const SubmissionResult result = submitDocument(ctx_, document, pending);
  // The detail text is kept even when the document is refused, as far as it was built.
  holder_->setPlainText(result.detailText);
  showMessages(result.messages);
  // On refusal the window stays editable and submitted_ stays false, so the user can correct the
  // document and press again.
  if (!result.stored) {
    submitting_ = false;
    emit submissionEnded(false);
    return;
  }
  submitted_ = true;
  submit_->setText(QStringLiteral("正在提交"));
  checkStockWarnings(ctx_, document, pending);
  submit_->setText(kSubmitCaption);
  // askToPrintAndLog runs first in the condition, so the log row is written even when the context
  // offers no print view. Without a print view, or when the user declines, the plain success
  // message is shown.
  if (askToPrintAndLog(ctx_, document) && ctx_.openDocumentPrintView) {
    ctx_.openDocumentPrintView(mode_.mode, this);
  } else {
    ctx_.interaction().showMessage(kSubmitted);
  }
  // The flag is cleared before the signal, so a receiver sees a window that accepts closing again.
  submitting_ = false;
  emit submissionEnded(true);
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
  // Closing is refused while a submission runs.
  if (submitting_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape and other rejects are ignored while a submission runs, like a close.
void DocumentWindow::reject() {
  if (submitting_) return;
  QDialog::reject();
}
