/*
 * Shows one register in a modal dialog with a search row, page buttons, a page size box, a colour
 * picker, the grid and an eight-part status bar. A search builds a RegisterStatement and counts
 * its rows, and RegisterPaging turns that count into pages. loadPage then hands a
 * RegisterPageSource to the grid, which reads rows through it and signals fillFinished; pageFilled
 * colours the rows and updates the status. The reading_ flag spans a search until its page has
 * filled, turning away further searches in that time. Export and clear go through RegisterActions,
 * and the looks, page size and column widths are kept in the settings.
 */
#include "registers/RegisterWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/UnixTime.h"
#include "registers/RegisterActions.h"
#include "ui/ColourPicker.h"
#include "ui/FileDialogStart.h"
#include "ui/GridControl.h"
#include "ui/GridExport.h"
#include "ui/PlacedControls.h"
#include "ui/RowProgress.h"
#include "ui/WindowsColour.h"

namespace {

const QString kColourSection = QStringLiteral("颜色");
const QString kColourKey = QStringLiteral("报表");
const QString kLineSection = QStringLiteral("线条");
const QString kPageSizeKey = QStringLiteral("报表页数");
const QString kCsvFilter = QStringLiteral("CSV文件 (*.csv)");
const QString kBusyText = QStringLiteral("当前线程正在读取，请稍候再加载");
const QString kLoadedText = QStringLiteral("加载完毕");
const QString kNothingFoundText = QStringLiteral("没有记录");

// Colours of the rows (Windows colour numbers in the settings; here as the toolkit takes them).
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kCreditText(0, 0, 255);  // blue
// The background of credit rows when ctx.registerColours is on; every other row gets white.
const QColor kCreditBackground(255, 168, 255);
const QColor kPaidBackground(216, 216, 0);
// With register colours on, the vouchers' 金额 column takes this text colour.
const QColor kVoucherAmountText(255, 0, 0);  // red

// Default widths for columns the settings hold no width for; column 0 holds the row number.
constexpr int kNumberColumnWidth = 50;
constexpr int kColumnWidth = 150;
// The grid's top edge, below the two rows of controls; resizeEvent keeps the grid there.
constexpr int kGridTop = 76;
constexpr int kStatusHeight = 22;
// Exports of more rows than this show their progress.
constexpr qint64 kExportProgressRows = 100000;

// The rows of one page for the grid: column 0 holds the row number counted on from the rows of
// the pages before, result column j goes to grid column j (日期 shown as a date), and whether each
// row is on credit is noted for its colours.
class RegisterPageSource final : public GridRowSource {
 public:
  // creditRows is the window's vector, cleared by loadPage and given one entry per row read. It is
  // held by reference, so it must outlive the source.
  RegisterPageSource(const RegisterKindInfo& info, std::unique_ptr<RecordSet> records, qint64 offset,
                     std::vector<bool>& creditRows)
      : info_(info), records_(std::move(records)), number_(offset), creditRows_(creditRows) {}
  // The record set is closed whenever the source is destroyed.
  ~RegisterPageSource() override { records_->close(); }

  bool readRow(GridRowBatch& batch) override {
    // A false return at the end of the result ends the fill.
    if (!records_->step()) return false;
    const QStringList cells = registerRowTexts(info_, *records_);
    // Row numbers continue from the offset, so page 2 at 300 a page starts at 301.
    batch.addCell(QString::number(++number_));
    for (const QString& cell : cells) batch.addCell(cell);
    // statusColumn is a grid column and cells start at grid column 1, hence the -1; 采购's status 6
    // is cells[5]. A row too short for the index gives an empty text and counts as not on credit.
    if (!info_.isVoucherRegister()) creditRows_.push_back(cells.value(info_.statusColumn - 1) == kCreditStatus);
    return true;
  }

 private:
  const RegisterKindInfo& info_;
  std::unique_ptr<RecordSet> records_;
  qint64 number_;
  std::vector<bool>& creditRows_;
};

// The row of the kind; an unknown kind text (no opener passes one) shows the purchases.
const RegisterKindInfo& kindInfo(const QString& kind) {
  const RegisterKindInfo* info = registerKindInfo(kind);
  Q_ASSERT(info);
  // Q_ASSERT stops a debug build on an unknown kind. A release build falls back to the first kind
  // in menu order.
  return info ? *info : *registerKindInfo(registerKinds().constFirst());
}

}  // namespace

// info_ refers into the static kind table, so it stays valid for the whole life of the window.
RegisterWindow::RegisterWindow(AppContext& ctx, const QString& kind, QWidget* parent)
    : QDialog(parent), ctx_(ctx), info_(kindInfo(kind)) {
  setObjectName(QStringLiteral("RegisterWindow"));
  setWindowTitle(info_.kind + QStringLiteral("详细报表"));
  setModal(true);
  setSizeGripEnabled(true);
  // The controls must exist before applyStartupLooks fills them and layoutGrid sizes the grid.
  buildControls();
  applyStartupLooks();
  layoutGrid();
  resize(1016, 600);
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::buildControls() {
  searchColumn_ = new QComboBox(this);
  searchColumn_->setObjectName(QStringLiteral("组合框1"));
  searchColumn_->setGeometry(8, 10, 90, 26);
  searchColumn_->addItems(info_.searchItems);
  searchColumn_->setCurrentIndex(0);
  searchText_ = new QLineEdit(this);
  searchText_->setObjectName(QStringLiteral("编辑框搜索"));
  searchText_->setGeometry(104, 10, 200, 26);
  searchButton_ = makeButton(this, QStringLiteral("超级按钮搜索"), QStringLiteral("搜索"), {310, 8, 70, 30});

  useDates_ = new QCheckBox(QStringLiteral("日期"), this);
  useDates_->setObjectName(QStringLiteral("选择框日期"));
  useDates_->setGeometry(392, 12, 56, 22);
  datePanel_ = new QWidget(this);
  datePanel_->setObjectName(QStringLiteral("图片框1"));
  datePanel_->setGeometry(450, 8, 380, 30);
  // By the context's clock, the date range runs from today 00:00 to tomorrow 00:00.
  const QDate today = ctx_.clock().now().date();
  const auto makeDate = [this](const QString& name, const QDate& day, int x) {
    auto* box = new QDateTimeEdit(QDateTime(day, QTime(0, 0)), datePanel_);
    box->setObjectName(name);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    box->setCalendarPopup(true);
    box->setGeometry(x, 2, 170, 26);
    return box;
  };
  fromDate_ = makeDate(QStringLiteral("日期框1"), today, 0);
  makeLabel(datePanel_, QStringLiteral("透明标签日期"), QStringLiteral("至"), {178, 2, 24, 26});
  toDate_ = makeDate(QStringLiteral("日期框2"), today.addDays(1), 204);
  // The date boxes show only while 日期 is ticked, through the connection below. search reads them
  // either way, but the statement uses them only when the box is ticked.
  datePanel_->hide();

  auto* first = makeButton(this, QStringLiteral("超级按钮首"), QStringLiteral("首页"), {8, 42, 56, 28});
  auto* previous = makeButton(this, QStringLiteral("超级按钮上"), QStringLiteral("上一页"), {68, 42, 60, 28});
  auto* next = makeButton(this, QStringLiteral("超级按钮下"), QStringLiteral("下一页"), {132, 42, 60, 28});
  auto* last = makeButton(this, QStringLiteral("超级按钮尾"), QStringLiteral("尾页"), {196, 42, 56, 28});
  jumpBox_ = new QLineEdit(QStringLiteral("1"), this);
  jumpBox_->setObjectName(QStringLiteral("编辑框跳转"));
  jumpBox_->setGeometry(262, 43, 50, 26);
  auto* jumpButton = makeButton(this, QStringLiteral("超级按钮跳"), QStringLiteral("跳转"), {316, 42, 56, 28});
  auto* exportButton = makeButton(this, QStringLiteral("超级按钮导出"), QStringLiteral("导出"), {384, 42, 60, 28});
  auto* clearButton = makeButton(this, QStringLiteral("超级按钮清空"), QStringLiteral("清空"), {448, 42, 60, 28});
  makeLabel(this, QStringLiteral("透明标签3"), QStringLiteral("每页显示数量："), {522, 44, 96, 26});
  // applyStartupLooks replaces this 500 at once with the stored size, or with 300.
  pageSizeBox_ = new QLineEdit(QStringLiteral("500"), this);
  pageSizeBox_->setObjectName(QStringLiteral("编辑框页数"));
  pageSizeBox_->setGeometry(618, 43, 60, 26);
  makeLabel(this, QStringLiteral("透明标签1"), QStringLiteral("表格颜色："), {694, 44, 70, 26});
  colourPicker_ = new ColourPicker(ctx_.interaction(), this);
  colourPicker_->setObjectName(QStringLiteral("颜色选择器"));
  colourPicker_->setGeometry(764, 44, 80, 24);

  grid_ = new GridControl(this);
  grid_->setObjectName(QStringLiteral("表格"));
  grid_->setGeometry(5, kGridTop, 772, 480);

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName(QStringLiteral("状态条1"));
  statusBar_->setSizeGripEnabled(false);
  auto* parts = new QWidget(statusBar_);
  parts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  parts->setMinimumSize(0, kStatusHeight);
  // The parts alternate between label and value: 1 holds the total rows, 3 the page count, 5 the
  // current page and 7 the state text.
  const int widths[8] = {70, 100, 70, 100, 70, 100, 50, 500};
  const QString labels[8] = {QStringLiteral("总条数："),   {}, QStringLiteral("总页数："), {},
                             QStringLiteral("当前页数："), {}, QStringLiteral("状态："),   {}};
  int x = 0;
  for (int i = 0; i < 8; ++i) {
    statusParts_[i] = new QLabel(labels[i], parts);
    statusParts_[i]->setGeometry(x, 0, widths[i], kStatusHeight);
    statusParts_[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    x += widths[i];
  }
  statusBar_->addWidget(parts, 1);

  menu_ = new QMenu(QStringLiteral("菜单"), this);
  menu_->setObjectName(QStringLiteral("菜单"));
  QAction* print = menu_->addAction(QStringLiteral("查看\\结账\\打印"));

  connect(searchButton_, &QPushButton::clicked, this, &RegisterWindow::search);
  connect(useDates_, &QCheckBox::toggled, datePanel_, &QWidget::setVisible);
  connect(first, &QPushButton::clicked, this, [this] { move(RegisterPaging::Move::First); });
  connect(previous, &QPushButton::clicked, this, [this] { move(RegisterPaging::Move::Previous); });
  connect(next, &QPushButton::clicked, this, [this] { move(RegisterPaging::Move::Next); });
  connect(last, &QPushButton::clicked, this, [this] { move(RegisterPaging::Move::Last); });
  connect(jumpButton, &QPushButton::clicked, this, &RegisterWindow::jump);
  // The box is clamped as it is typed; jump reads it only when its button is clicked.
  connect(jumpBox_, &QLineEdit::textChanged, this, &RegisterWindow::jumpTextChanged);
  connect(pageSizeBox_, &QLineEdit::editingFinished, this, &RegisterWindow::pageSizeEditingFinished);
  connect(exportButton, &QPushButton::clicked, this, &RegisterWindow::exportRows);
  connect(clearButton, &QPushButton::clicked, this, &RegisterWindow::clearTable);
  connect(colourPicker_, &ColourPicker::colourChanged, this, &RegisterWindow::headerColourPicked);
  connect(grid_, &GridControl::columnResized, this, &RegisterWindow::storeColumnWidths);
  connect(grid_, &GridControl::rightButtonReleased, this,
          [this](int, int, const QPoint& globalPos) { gridRightReleased(globalPos); });
  // A cancelled fill leaves reading_ and the status unchanged.
  connect(grid_, &GridControl::fillFinished, this, [this](int, bool cancelled) { pageFilled(cancelled); });
  connect(print, &QAction::triggered, this, &RegisterWindow::openPrintView);
  // Line style changes announced elsewhere apply only when they carry the register key.
  connect(&ctx_.events(), &AppEvents::lineStyleChanged, this, [this](const QString& key, int style) {
    if (key == AppEvents::kRegisterLines) grid_->setLineStyle(style);
  });
}

void RegisterWindow::applyStartupLooks() {
  const quint32 colour = ctx_.settings().readColour(kColourSection, kColourKey);
  colourPicker_->setColour(colour);
  grid_->setHeaderColour(colourFromWindows(colour));
  grid_->setLineStyle(ctx_.settings().readLineStyle(kLineSection, kColourKey));

  // The stored page size, or 300; it is stored again.
  const qint64 stored = ctx_.settings().readNumber(kPageSizeKey, kPageSizeKey);
  const qint64 size = stored > 0 ? stored : RegisterPaging::kDefaultPageSize;
  pageSizeBox_->setText(QString::number(size));
  applyPageSize(size);
}

void RegisterWindow::layoutGrid() {
  const int columns = info_.columnCount();
  grid_->setColumnCount(columns);
  grid_->setRowCount(1);
  for (int c = 0; c < columns; ++c) {
    grid_->setText(0, c, info_.headers[c]);
    const qint64 stored = ctx_.settings().readNumber(info_.widthsSection, QString::number(c));
    // Stored widths are capped at 10000; a zero or missing width gives the defaults.
    grid_->setColumnWidth(c,
                          stored > 0 ? int(qMin<qint64>(stored, 10000)) : (c == 0 ? kNumberColumnWidth : kColumnWidth));
  }
  // Row 0 is the header row and gets white text over the header colour.
  grid_->setTextColour(CellRange{0, 0, 0, columns - 1}, kWhite);
}

QString RegisterWindow::statusText(int part) const {
  // Parts outside 0 .. 7 read as an empty text.
  return part >= 0 && part < 8 ? statusParts_[part]->text() : QString();
}

void RegisterWindow::setStatus(int part, const QString& text) {
  statusParts_[part]->setText(text);
}

void RegisterWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const QSize size = event->size();
  // The grid takes the width less 10 and the height below the controls less room for the status
  // bar, never below 0.
  grid_->resize(qMax(size.width() - 10, 0), qMax(size.height() - kGridTop - 50, 0));
  statusBar_->setGeometry(0, size.height() - kStatusHeight, size.width(), kStatusHeight);
}

// ---- search and pages

void RegisterWindow::search() {
  // While a page is being filled, a new search is turned away with a status text.
  if (reading_) {
    setStatus(7, kBusyText);
    return;
  }
  reading_ = true;
  RegisterSearch request;
  request.searchItem = searchColumn_->currentIndex();
  request.text = searchText_->text();
  request.useDates = useDates_->isChecked();
  request.from = UnixTime::fromDateTime(fromDate_->dateTime());
  request.to = UnixTime::fromDateTime(toDate_->dateTime());
  // The statement is kept for paging and export. A search item the kind lacks leaves it empty, and
  // that case, like a failed count, counts as 0 rows.
  search_ = registerSearchStatement(info_, request);
  const std::optional<qint64> rows = search_ ? countRegisterRows(ctx_.db(), *search_) : std::nullopt;
  paging_.start(rows.value_or(0));
  if (paging_.hasPages()) {
    // Only the total rows are set here; the page count and current page are set by pageFilled once
    // the fill ends.
    setStatus(1, QString::number(paging_.rows()));
    loadPage();
    return;
  }
  // No rows: the grid keeps only its header row and the wait ends at once.
  for (int part : {1, 3, 5}) setStatus(part, QStringLiteral("0"));
  setStatus(7, kNothingFoundText);
  grid_->setRowCount(1);
  reading_ = false;
  emit pageLoaded();
}

void RegisterWindow::loadPage() {
  // A page still being filled gives way to this one.
  grid_->setRowCount(1);
  // The new source rebuilds this vector, one entry for each grid row from 1 on.
  creditRows_.clear();
  std::unique_ptr<RecordSet> records =
      search_ ? openRegisterPage(ctx_.db(), *search_, paging_.offset(), paging_.pageSize()) : nullptr;
  // If the page statement or the start of the fill fails, the page counts as filled but empty, so
  // reading_ is cleared and the status still updates.
  if (!records || !grid_->startFill(
                      std::make_unique<RegisterPageSource>(info_, std::move(records), paging_.offset(), creditRows_))) {
    pageFilled(false);
  }
}

void RegisterWindow::pageFilled(bool cancelled) {
  // A cancelled fill changes nothing; the status and reading_ wait for a fill that finishes.
  if (cancelled) return;
  colourRows();
  setStatus(3, QString::number(paging_.pageCount()));
  setStatus(5, QString::number(paging_.currentPage()));
  setStatus(7, kLoadedText);
  reading_ = false;
  emit pageLoaded();
}

void RegisterWindow::colourRows() {
  const int rows = grid_->rowCount();
  // Nothing to colour when only the header row is present.
  if (rows < 2) return;
  const int last = grid_->columnCount() - 1;
  const bool colours = ctx_.registerColours;
  // Vouchers have no status column. All their text is black, and with register colours on the 金额
  // column is red.
  if (info_.isVoucherRegister()) {
    grid_->setTextColour(CellRange{1, 1, rows - 1, last}, kBlack);
    if (colours) grid_->setTextColour(CellRange{1, info_.paidColumn, rows - 1, info_.paidColumn}, kVoucherAmountText);
    return;
  }
  for (int r = 1; r < rows; ++r) {
    // Rows beyond those the source recorded count as not on credit.
    const bool credit = size_t(r - 1) < creditRows_.size() && creditRows_[size_t(r - 1)];
    const CellRange row{r, 1, r, last};
    grid_->setTextColour(row, credit ? kCreditText : kBlack);
    if (colours) grid_->setBackground(row, credit ? kCreditBackground : kWhite);
  }
  // The paid column's background is painted last, over the row backgrounds.
  if (colours) grid_->setBackground(CellRange{1, info_.paidColumn, rows - 1, info_.paidColumn}, kPaidBackground);
}

void RegisterWindow::move(RegisterPaging::Move move) {
  // A refusal stops the move. A non-empty refusal text is shown; an empty one is not.
  if (const std::optional<QString> refusal = paging_.move(move)) {
    if (!refusal->isEmpty()) ctx_.interaction().showMessage(*refusal);
    return;
  }
  loadPage();
}

void RegisterWindow::jump() {
  // Without pages nothing happens. Otherwise the page is clamped, so "99" with 4 pages loads page
  // 4 and the box then shows 4.
  if (!paging_.jumpTo(jumpPageOfText(jumpBox_->text()))) return;
  jumpBox_->setText(QString::number(paging_.currentPage()));
  loadPage();
}

void RegisterWindow::jumpTextChanged(const QString& text) {
  // Held to 1 .. the page count as it is typed; a box left empty (or holding only a sign) waits
  // for the digits.
  if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+")) return;
  const qint64 page = jumpPageOfText(text);
  // Without pages the value is only held to at least 1, so "0" and "-3" both become "1". Writing
  // the box fires this slot again, which then finds nothing to change.
  const qint64 held = paging_.hasPages() ? paging_.clampedPage(page) : qMax<qint64>(page, 1);
  if (held != page) jumpBox_->setText(QString::number(held));
}

void RegisterWindow::pageSizeEditingFinished() {
  // The size is judged once the box is left (Enter, or a click elsewhere), so that a text on its
  // way ("2" of "2.5") is never taken: a whole number of rows is used and stored, anything else
  // is refused and the old size comes back.
  if (const std::optional<qint64> size = pageSizeOfText(pageSizeBox_->text())) {
    applyPageSize(*size);
    return;
  }
  // A refused text is replaced with the size in use.
  pageSizeBox_->setText(QString::number(paging_.pageSize()));
  ctx_.interaction().showMessage(kPageSizeRefusedText, MessageIcon::Information);
}

void RegisterWindow::applyPageSize(qint64 size) {
  paging_.setPageSize(size);
  // Each accepted size is stored at once. The page count keeps its old value until the next
  // search.
  ctx_.settings().write(kPageSizeKey, kPageSizeKey, QString::number(size));
}

// ---- looks

void RegisterWindow::headerColourPicked(quint32 colour) {
  grid_->setHeaderColour(colourFromWindows(colour));
  // The colour is stored as the Windows colour number, the form that readColour gives back at
  // start.
  ctx_.settings().write(kColourSection, kColourKey, QString::number(colour));
}

void RegisterWindow::storeColumnWidths() {
  // Any column resize writes every width, keyed by column index under the kind's section.
  for (int c = 0; c < grid_->columnCount(); ++c) {
    ctx_.settings().write(info_.widthsSection, QString::number(c), QString::number(grid_->columnWidth(c)));
  }
}

// ---- the cursor row

void RegisterWindow::gridRightReleased(const QPoint& globalPos) {
  // The menu opens only over a data row, never over header row 0.
  if (grid_->cursorRow() < 1) return;
  menu_->popup(globalPos);
}

void RegisterWindow::openPrintView() {
  const int row = grid_->cursorRow();
  // Needs a data row under the cursor and a print view opener in the context. The opener gets
  // every column text of that row, 序号 included.
  if (row < 1 || !ctx_.openRegisterPrintView) return;
  QStringList texts;
  for (int c = 0; c < grid_->columnCount(); ++c) texts << grid_->text(row, c);
  ctx_.openRegisterPrintView(info_.kind, texts, this);
}

// ---- export and clear

void RegisterWindow::exportRows() {
  Interaction& ui = ctx_.interaction();
  if (!mayExportRegister(ctx_, info_)) {
    ui.showMessage(kRegisterRefusalText);
    return;
  }
  QString path = ui.saveFileName(QStringLiteral("导出为CSV文件"), dialogStartPath(info_.exportFileName()), kCsvFilter);
  if (path.isEmpty()) return;
  // The .csv ending is added when the name lacks it; the check is case-sensitive.
  if (!path.endsWith(QLatin1String(".csv"))) path += QLatin1String(".csv");

  // Without a search, the export expects 0 rows and writes the header alone.
  const qint64 expected = search_ ? paging_.rows() : 0;
  std::optional<RowProgress> progress;
  // Progress is shown only above 100000 expected rows; otherwise the callback does nothing.
  if (expected > kExportProgressRows) {
    progress.emplace(this, QStringLiteral("导出为CSV文件"), QStringLiteral("正在导出"), int(expected));
  }
  const std::optional<qint64> rows =
      exportRegisterRows(ctx_.db(), info_, search_, expected, path, [&progress](qint64 done, qint64 total) {
        if (progress) progress->setProgress(int(done), int(total), done == total);
      });
  // The progress window is closed before the result message appears.
  progress.reset();
  ui.showMessage(rows ? gridExportDoneText(int(*rows)) : QStringLiteral("导出失败"));
}

void RegisterWindow::clearTable() {
  Interaction& ui = ctx_.interaction();
  if (!mayClearRegister(ctx_, info_)) {
    ui.showMessage(kRegisterRefusalText);
    return;
  }
  // The whole table goes at one click: ask first, with 否 as the answer Enter gives.
  if (!ui.askYesNo(clearRegisterQuestion(info_), Interaction::DefaultButton::No)) return;
  // clearRegister makes the snapshot, deletes and logs. The grid is not reloaded here, which is
  // why the success text ends in 请刷新.
  ui.show(clearRegister(ctx_, info_));
}
