/*
 * Combines a table view, its header, an item delegate and a GridModel into one grid widget. It
 * converts between grid rows and view rows through the model's gridRow, viewIndex and
 * viewRowOffset. Merged blocks are kept in merges_ in grid coordinates. applyMerges rebuilds them
 * as view spans after count changes, row inserts and removals, merge changes and model resets.
 * Filling from a GridRowSource runs on a zero-interval single-shot timer: each fillSlice reads
 * rows into one reused batch for about 20 ms, appends them and restarts the timer. This goes on
 * until the source ends or cancelFill drops it.
 */
#include "GridControl.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>

#include "GridPrinter.h"
#include "GridView.h"

namespace {

constexpr int kDefaultRowHeight = 24;
constexpr int kDefaultColumnWidth = 100;
constexpr qint64 kFillSliceMs = 20;  // one slice of a fill, so that the window keeps up

}  // namespace

GridControl::GridControl(QWidget* parent) : QWidget(parent) {
  model_ = new GridModel(this);
  view_ = new GridView(this);
  header_ = new GridHeader(model_, view_);
  view_->setHorizontalHeader(header_);
  view_->setModel(model_);
  delegate_ = new GridDelegate(model_, view_);
  view_->setItemDelegate(delegate_);

  header_->setSectionsClickable(false);
  header_->setSectionsMovable(false);
  header_->setHighlightSections(false);
  header_->setStretchLastSection(false);
  header_->setDefaultSectionSize(kDefaultColumnWidth);
  header_->setMinimumSectionSize(4);
  header_->setRowHeight(26);

  QHeaderView* rows = view_->verticalHeader();
  // The view's own row header is hidden; column 0 of the grid serves as the row-number column.
  rows->hide();
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(kDefaultRowHeight);
  // Fixed mode stops users from dragging row heights; heights change only through setRowHeight and
  // setDefaultRowHeight.
  rows->setSectionResizeMode(QHeaderView::Fixed);

  view_->setShowGrid(false);
  view_->setCornerButtonEnabled(false);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Cells cannot be edited until setEditable(true) is called.
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  setFocusProxy(view_);

  // The notice is a child laid over the grid, not part of the layout; finishFill places it at the
  // foot and raises it.
  fillNotice_ = new QLabel(this);
  fillNotice_->setObjectName(QStringLiteral("表格读取失败提示"));
  fillNotice_->setWordWrap(true);
  fillNotice_->setAutoFillBackground(true);
  fillNotice_->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #a00000; padding: 4px; }"));
  fillNotice_->hide();

  fillTimer_ = new QTimer(this);
  fillTimer_->setSingleShot(true);
  // With interval 0 and single shot, each slice runs once the event loop has handled pending
  // events; fillSlice restarts the timer itself.
  fillTimer_->setInterval(0);
  connect(fillTimer_, &QTimer::timeout, this, &GridControl::fillSlice);

  connect(view_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { emit cellDoubleClicked(model_->gridRow(index), index.column()); });
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex&, const QModelIndex&) {
            view_->viewport()->update();  // the cursor row is tinted
            emit cursorMoved(cursorRow(), cursorColumn());
          });
  connect(header_, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    // setColumnWidth raises settingWidth_, so only widths the user drags are reported, not widths
    // set in code.
    if (!settingWidth_) emit columnResized(column, width);
  });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    // Grid rows below viewRowOffset are drawn by the header (see rowHeight), so the header shows
    // only when that offset is 1. The merges are rebuilt because view row numbers have moved.
    header_->setVisible(model_->viewRowOffset() == 1);
    applyMerges();
  });
  view_->onRightRelease = [this](const QModelIndex& index, const QPoint& globalPos) {
    if (index.isValid()) {
      emit rightButtonReleased(model_->gridRow(index), index.column(), globalPos);
    } else {
      // -1, -1 tells listeners that the release was over empty space, not over a cell.
      emit rightButtonReleased(-1, -1, globalPos);
    }
  };
  header_->onRightRelease = [this](int column, const QPoint& globalPos) {
    // A release on the header reports grid row 0, the header row. It reports -1 when the grid has
    // no rows or the column is negative.
    emit rightButtonReleased(model_->gridRowCount() > 0 && column >= 0 ? 0 : -1, column, globalPos);
  };
  // The delegate passes in the text from before the edit. The new text is read back from the model
  // after the commit, so cellEdited fires only for a real change.
  delegate_->onCommitted = [this](const QModelIndex& index, const QString& oldText) {
    const int row = model_->gridRow(index);
    const QString newText = model_->text(row, index.column());
    emit editFinished(row, index.column(), newText);
    if (newText != oldText) emit cellEdited(row, index.column(), oldText, newText);
  };
}

GridControl::~GridControl() = default;

QTableView* GridControl::view() const {
  return view_;
}

// ---- size

int GridControl::rowCount() const {
  return model_->gridRowCount();
}
int GridControl::columnCount() const {
  return model_->gridColumnCount();
}

void GridControl::setRowCount(int rows) {
  cancelFill();
  model_->setGridRowCount(rows);
  // merges_ keeps blocks that lie past the new size; applyMerges only clips them, so they show
  // again if the grid grows back.
  applyMerges();
}

void GridControl::setColumnCount(int columns) {
  cancelFill();
  model_->setGridColumnCount(columns);
  applyMerges();
}

void GridControl::insertRow(int row) {
  model_->insertGridRows(row, 1);
  applyMerges();
}

void GridControl::removeRow(int row) {
  model_->removeGridRows(row, 1);
  applyMerges();
}

int GridControl::fixedRowCount() const {
  return model_->fixedRowCount();
}
int GridControl::fixedColumnCount() const {
  return model_->fixedColumnCount();
}

void GridControl::setFixedRowCount(int rows) {
  cancelFill();
  model_->setFixedRowCount(rows);
}

void GridControl::setFixedColumnCount(int columns) {
  model_->setFixedColumnCount(columns);
}

void GridControl::setRowNumbers(bool on) {
  model_->setRowNumbers(on);
}

// ---- texts

QString GridControl::text(int row, int column) const {
  return model_->text(row, column);
}

void GridControl::setText(int row, int column, const QString& text) {
  model_->setText(row, column, text);
}

void GridControl::appendRows(const GridRowBatch& batch) {
  model_->appendRows(batch);
}

void GridControl::appendRow(const QStringList& texts) {
  GridRowBatch batch;
  // A single row takes the same path as a batch, with one update of the view.
  batch.addRow(texts);
  model_->appendRows(batch);
}

// ---- looks

QColor GridControl::textColour(int row, int column) const {
  const CellStyle s = model_->cellStyle(row, column);
  // An invalid QColor means the cell has no text colour of its own.
  return s.hasTextColour ? QColor::fromRgb(s.textColour) : QColor();
}

void GridControl::setTextColour(int row, int column, const QColor& colour) {
  setTextColour(CellRange::cell(row, column), colour);
}

void GridControl::setTextColour(const CellRange& range, const QColor& colour) {
  model_->changeStyle(range, [&](CellStyle& s) {
    // An invalid colour clears the cell's own colour, so the column's colour or the default shows
    // again.
    s.hasTextColour = colour.isValid();
    s.textColour = colour.isValid() ? colour.rgb() : 0;
  });
}

QColor GridControl::background(int row, int column) const {
  const CellStyle s = model_->cellStyle(row, column);
  return s.hasBackground ? QColor::fromRgb(s.background) : QColor();
}

void GridControl::setBackground(int row, int column, const QColor& colour) {
  setBackground(CellRange::cell(row, column), colour);
}

void GridControl::setBackground(const CellRange& range, const QColor& colour) {
  model_->changeStyle(range, [&](CellStyle& s) {
    s.hasBackground = colour.isValid();
    s.background = colour.isValid() ? colour.rgb() : 0;
  });
}

Qt::Alignment GridControl::alignment(int row, int column) const {
  return model_->alignmentAt(row, column);
}

void GridControl::setAlignment(const CellRange& range, Qt::Alignment alignment) {
  model_->changeStyle(range, [&](CellStyle& s) { s.alignment = quint16(alignment.toInt()); });
}

int GridControl::fontHeight(int row, int column) const {
  return model_->fontHeightAt(row, column);
}

void GridControl::setFontHeight(const CellRange& range, int pixels) {
  // The height is clamped to the 16-bit field: -5 becomes 0 (the grid's font) and 70000 becomes
  // 65535.
  const auto height = quint16(qBound(0, pixels, 0xFFFF));
  model_->changeStyle(range, [&](CellStyle& s) { s.fontHeight = height; });
}

bool GridControl::wordWrap(int row, int column) const {
  return model_->wordWrapAt(row, column);
}

void GridControl::setWordWrap(const CellRange& range, bool on) {
  model_->changeStyle(range, [&](CellStyle& s) { s.wordWrap = on; });
}

void GridControl::setColumnTextColour(int column, const QColor& colour) {
  model_->setColumnTextColour(column, colour);
}

void GridControl::setColumnBackground(int column, const QColor& colour) {
  model_->setColumnBackground(column, colour);
}

void GridControl::setColumnAlignment(int column, Qt::Alignment alignment) {
  model_->setColumnAlignment(column, alignment);
}

QColor GridControl::headerColour() const {
  return model_->headerColour();
}

void GridControl::setHeaderColour(const QColor& colour) {
  model_->setHeaderColour(colour);
  header_->viewport()->update();
}

void GridControl::setLineStyle(GridLines lines) {
  lines_ = lines;
  delegate_->lines = lines;
  view_->viewport()->update();
}

void GridControl::setLineStyle(int style) {
  setLineStyle(style >= 0 && style <= 3 ? GridLines(style) : GridLines::Horizontal);
}

void GridControl::mergeCells(const CellRange& range) {
  // An empty or inverted range is ignored.
  if (range.rowSpan() < 1 || range.columnSpan() < 1) return;
  // A new block replaces the blocks it overlaps.
  merges_.removeIf([&](const CellRange& m) {
    // Two blocks overlap when they overlap on both axes, edges included: (1,1)-(2,2) and
    // (2,2)-(3,3) share cell (2,2), so the older block is removed.
    return m.left <= range.right && range.left <= m.right && m.top <= range.bottom && range.top <= m.bottom;
  });
  // A one-cell range still removes the blocks it touches but is not stored itself, so merging a
  // single cell undoes the merges around it.
  if (range.rowSpan() > 1 || range.columnSpan() > 1) merges_.append(range);
  applyMerges();
}

void GridControl::clearMerges() {
  merges_.clear();
  applyMerges();
}

void GridControl::applyMerges() {
  // The spans are rebuilt from scratch each time, because view rows shift with the offset and the
  // grid's size.
  view_->clearSpans();
  const int offset = model_->viewRowOffset();
  for (const CellRange& m : std::as_const(merges_)) {
    // Blocks that reach past the grid are clipped; a block whose top or left lies beyond the grid
    // is skipped below.
    const int bottom = qMin(m.bottom, rowCount() - 1);
    const int right = qMin(m.right, columnCount() - 1);
    // The header row of the view has no merged cells.
    if (m.top < offset || m.top > bottom || m.left > right) continue;
    // After clipping, a block may have shrunk to one cell, which needs no span.
    if (bottom > m.top || right > m.left) {
      // Grid row m.top becomes view row m.top - offset: with offset 1, grid rows 3 to 5 become
      // view rows 2 to 4, a span of 3.
      view_->setSpan(m.top - offset, m.left, bottom - m.top + 1, right - m.left + 1);
    }
  }
}

CellKind GridControl::columnKind(int column) const {
  return model_->columnKind(column);
}

void GridControl::setColumnKind(int column, CellKind kind) {
  model_->setColumnKind(column, kind);
}

// ---- geometry

int GridControl::columnWidth(int column) const {
  if (column < 0 || column >= columnCount()) return 0;
  // A hidden section counts as width 0, which matches setColumnWidth.
  return header_->isSectionHidden(column) ? 0 : header_->sectionSize(column);
}

void GridControl::setColumnWidth(int column, int width) {
  if (column < 0 || column >= columnCount()) return;
  // This flag stops the sectionResized handler from reporting the change as a user drag.
  settingWidth_ = true;
  if (width <= 0) {
    // A width of 0 or less hides the column instead of sizing it; its cells stay in the model.
    header_->setSectionHidden(column, true);
  } else {
    header_->setSectionHidden(column, false);
    header_->resizeSection(column, width);
  }
  settingWidth_ = false;
}

int GridControl::rowHeight(int row) const {
  if (row < 0 || row >= rowCount()) return 0;
  // Rows before the view's offset live in the header, which has a single height for all of them.
  if (row < model_->viewRowOffset()) return header_->rowHeight();
  return view_->verticalHeader()->sectionSize(row - model_->viewRowOffset());
}

void GridControl::setRowHeight(int row, int height) {
  if (row < 0 || row >= rowCount()) return;
  // Heights are at least 1 pixel; 0 or less becomes 1.
  height = qMax(height, 1);
  if (row < model_->viewRowOffset()) {
    header_->setRowHeight(height);
    // The header's height has changed, so the view is asked to lay itself out again.
    view_->relayout();
    return;
  }
  view_->verticalHeader()->resizeSection(row - model_->viewRowOffset(), height);
}

int GridControl::defaultRowHeight() const {
  return view_->verticalHeader()->defaultSectionSize();
}

void GridControl::setDefaultRowHeight(int height) {
  view_->verticalHeader()->setDefaultSectionSize(qMax(height, 1));
}

// ---- editing and the cursor

void GridControl::setEditable(bool on) {
  editable_ = on;
  // AnyKeyPressed lets typing in a cell start an edit at once.
  view_->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

bool GridControl::isColumnReadOnly(int column) const {
  return model_->isColumnReadOnly(column);
}

void GridControl::setColumnReadOnly(int column, bool readOnly) {
  model_->setColumnReadOnly(column, readOnly);
}

int GridControl::cursorRow() const {
  const QModelIndex current = view_->currentIndex();
  // The view row is mapped back to a grid row.
  return current.isValid() ? model_->gridRow(current) : -1;
}

int GridControl::cursorColumn() const {
  const QModelIndex current = view_->currentIndex();
  return current.isValid() ? current.column() : -1;
}

void GridControl::setCursorCell(int row, int column) {
  // viewIndex gives an invalid index for a cell the view does not hold; the cursor is then cleared
  // instead of moved.
  const QModelIndex index = model_->viewIndex(row, column);
  if (!index.isValid()) {
    view_->selectionModel()->clearCurrentIndex();
    return;
  }
  // ClearAndSelect makes the new cell the only selected one, which keeps single selection.
  view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// ---- filling

bool GridControl::startFill(std::unique_ptr<GridRowSource> source) {
  // A second fill is refused while one runs; the refused source is destroyed with its unique_ptr
  // when this returns.
  if (source_ || !source) return false;
  source_ = std::move(source);
  filledRows_ = 0;
  fillError_.clear();
  fillNotice_->hide();
  // The first slice runs from the event loop, not here, so the caller returns before any rows
  // arrive.
  fillTimer_->start();
  return true;
}

void GridControl::cancelFill() {
  // A cancel emits fillFinished with cancelled true and shows no failure notice.
  if (source_) finishFill(true);
}

void GridControl::fillSlice() {
  if (!source_) return;
  QElapsedTimer clock;
  clock.start();
  // One batch serves every slice: its room, grown in the first slices, is used again.
  GridRowBatch& batch = fillBatch_;
  batch.clear();
  bool done = false;
  for (int n = 1;; ++n) {
    if (!source_->readRow(batch)) {
      done = true;
      break;
    }
    batch.endRow();
    // The clock is checked only every 256 rows to keep its cost low. A slice therefore reads at
    // least 256 rows unless the source ends sooner, and it stops at the first check after 20 ms.
    if ((n & 255) == 0 && clock.elapsed() >= kFillSliceMs) break;
  }
  // The batch was cleared at the start of the slice, so this adds only this slice's rows.
  filledRows_ += batch.rowCount();
  // The rows are appended on the last slice too, so rows read before the end or a failure are
  // shown.
  model_->appendRows(batch);
  if (done) {
    finishFill(false);
  } else {
    // Restarting the single-shot timer hands control back to the event loop before the next slice.
    fillTimer_->start();
  }
}

QString GridControl::fillFailureText(int rows, const QString& reason) {
  return QStringLiteral("读取数据时出错，列表不完整（只列出了%1行）：%2").arg(rows).arg(reason);
}

void GridControl::finishFill(bool cancelled) {
  fillTimer_->stop();
  // A cancelled fill asks for no reason; otherwise an empty failure() means the source ended
  // normally.
  const QString reason = cancelled ? QString() : source_->failure();
  source_.reset();
  fillBatch_ = GridRowBatch();  // its room is given back
  if (!reason.isEmpty()) {
    fillError_ = reason;
    const QString text = fillFailureText(filledRows_, reason);
    fillNotice_->setText(text);
    // The notice is as tall as its wrapped text at the grid's width, or 28 pixels when the label
    // reports no height for that width.
    const int height = fillNotice_->heightForWidth(width()) > 0 ? fillNotice_->heightForWidth(width()) : 28;
    // It is pinned to the bottom of the grid, over the last visible rows.
    fillNotice_->setGeometry(0, qMax(0, this->height() - height), width(), height);
    fillNotice_->show();
    // raise puts the notice above the view, which was created first and would otherwise draw over
    // it.
    fillNotice_->raise();
    emit fillFailed(filledRows_, text);
  }
  // fillFinished always comes last, after any fillFailed, with the count of rows that did arrive.
  emit fillFinished(filledRows_, cancelled);
}

// ---- output

QString GridControl::csvText() const {
  return model_->csvText();
}

bool GridControl::saveToFile(const QString& path) const {
  return model_->saveToFile(path);
}

bool GridControl::loadFromFile(const QString& path) {
  // Cancelling first stops a running query from appending its rows after the loaded contents.
  cancelFill();
  return model_->loadFromFile(path);
}

int GridControl::printTo(QPrinter& printer) const {
  GridPrintLayout layout;
  // Hidden columns go in with width 0, as columnWidth reports them.
  for (int c = 0; c < columnCount(); ++c) layout.columnWidths.push_back(columnWidth(c));
  // Row heights are asked for row by row through this callback during printing, instead of being
  // copied first.
  layout.rowHeight = [this](int row) { return rowHeight(row); };
  layout.merges = merges_;
  layout.lines = lines_;
  layout.font = view_->font();
  // The copy is fixed to the pixel size the screen font resolves to, so printed text keeps its
  // size relative to the pixel column widths.
  layout.font.setPixelSize(QFontInfo(view_->font()).pixelSize());
  return printGrid(*model_, layout, printer);
}

bool GridControl::print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("打印"));
  if (dialog.exec() != QDialog::Accepted) return false;
  // The page count is not needed here; an accepted dialog returns true.
  printTo(printer);
  return true;
}

void GridControl::printPreview() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("打印预览"));
  // The preview calls printTo each time it asks for pages, for example after the page setup
  // changes.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { printTo(*p); });
  dialog.exec();
}
