/*
 * Paints and edits the grid through Qt's table view: GridDelegate draws each data cell with the
 * model's colour, font height, alignment and wrap for that cell, then its grid lines and the
 * cursor frame, and GridHeader draws grid row 0 the same way as header sections. Both use
 * drawCellText and gridLineColour. The view and header swallow right-button presses and report
 * only the release through onRightRelease, and the delegate reports each committed edit with the
 * text it replaced.
 */
#include "GridView.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "GridModel.h"

namespace {

constexpr int kTextMargin = 3;
const QColor kCursorRowTint(0xE4, 0xEE, 0xFB);
const QColor kCursorFrame(0x2F, 0x6F, 0xD6);

}  // namespace

QColor gridLineColour(const QColor& background) {
  // An invalid colour (no background set) and any light one give the fixed grey; a dark one,
  // lightness below 128, gives its own colour lightened by factor 160 so the line stays visible.
  if (background.isValid() && background.lightness() < 128) return background.lighter(160);
  return QColor(0xD0, 0xD0, 0xD0);
}

void drawCellText(QPainter* painter, const QRect& rect, const QString& text, Qt::Alignment alignment, bool wrap) {
  if (text.isEmpty()) return;
  const QRect area = rect.adjusted(kTextMargin, 1, -kTextMargin, -1);
  if (wrap) {
    // A CR LF break is one line break.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter->drawText(area, int(alignment) | Qt::TextWordWrap, lines);
    return;
  }
  // One line: line breaks show as spaces, and what does not fit is cut with an ellipsis.
  QString line = text;
  line.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
  // The width is measured with the painter's current font, so callers set the cell's font before
  // drawing.
  const QString shown = painter->fontMetrics().elidedText(line, Qt::ElideRight, area.width());
  painter->drawText(area, int(alignment) | Qt::TextSingleLine, shown);
}

// ---- GridView

GridView::GridView(QWidget* parent) : QTableView(parent) {}

void GridView::mousePressEvent(QMouseEvent* event) {
  // The base class never sees the right-button press, so it neither moves the current index nor
  // starts a selection.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    if (onRightRelease) onRightRelease(indexAt(event->position().toPoint()), event->globalPosition().toPoint());
    return;
  }
  QTableView::mouseReleaseEvent(event);
}

// ---- GridHeader

GridHeader::GridHeader(GridModel* model, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), model_(model) {}

void GridHeader::setRowHeight(int height) {
  height_ = qMax(height, 0);
  setFixedHeight(height_);
  updateGeometry();
}

QSize GridHeader::sizeHint() const {
  // The view sets the header's place itself and reads only its height. The base class would
  // measure the titles of the columns for a width nobody reads, and so load the header's
  // fonts for grids that are not even on screen yet (the stock page behind the home page).
  return QSize(length(), height_);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  painter->save();
  // With no background of its own, a header cell takes the palette's button colour, and its line
  // colour follows the unset background, which gives the grey.
  const QColor background = model_->backgroundAt(0, logicalIndex);
  painter->fillRect(rect, background.isValid() ? background : palette().button().color());
  const QColor lineColour = gridLineColour(background);
  painter->setPen(lineColour);
  // Only the right and bottom edges are drawn, so neighbouring sections share one line.
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());

  QFont f = font();
  if (const int px = model_->fontHeightAt(0, logicalIndex); px > 0) f.setPixelSize(px);
  painter->setFont(f);
  const QColor textColour = model_->textColourAt(0, logicalIndex);
  painter->setPen(textColour.isValid() ? textColour : palette().buttonText().color());
  drawCellText(painter, rect, model_->text(0, logicalIndex), model_->alignmentAt(0, logicalIndex),
               model_->wordWrapAt(0, logicalIndex));
  painter->restore();
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    if (onRightRelease) onRightRelease(logicalIndexAt(event->position().toPoint()), event->globalPosition().toPoint());
    return;
  }
  QHeaderView::mouseReleaseEvent(event);
}

// ---- GridDelegate

GridDelegate::GridDelegate(GridModel* model, QTableView* view)
    : QStyledItemDelegate(view), model_(model), view_(view) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // gridRow converts the view index to the grid row by which the model keys its per-cell looks.
  const int row = model_->gridRow(index);
  const int column = index.column();
  const QRect rect = option.rect;
  const bool fixed = model_->isFixed(row, column);
  const QModelIndex current = view_->currentIndex();

  painter->save();
  QColor background = model_->backgroundAt(row, column);
  if (!background.isValid()) {
    // The cursor-row tint is only a default: a cell with its own background keeps it on the
    // current row.
    background = current.isValid() && current.row() == index.row() ? kCursorRowTint : option.palette.base().color();
  }
  painter->fillRect(rect, background);

  QFont f = option.font;
  if (const int px = model_->fontHeightAt(row, column); px > 0) f.setPixelSize(px);
  painter->setFont(f);
  const QColor textColour = model_->textColourAt(row, column);
  painter->setPen(textColour.isValid() ? textColour : option.palette.text().color());
  drawCellText(painter, rect, model_->text(row, column), model_->alignmentAt(row, column),
               model_->wordWrapAt(row, column));

  // Fixed cells get lines matched to their own background and are always lined right and bottom;
  // other cells use the grey and follow the line style.
  painter->setPen(gridLineColour(fixed ? background : QColor()));
  if (fixed || lines == GridLines::Horizontal || lines == GridLines::Full) {
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  }
  if (fixed || lines == GridLines::Vertical || lines == GridLines::Full) {
    painter->drawLine(rect.topRight(), rect.bottomRight());
  }
  // The frame is inset by 1 pixel so that the 2-pixel pen stays inside the cell's rectangle.
  if (index == current && !fixed) {
    painter->setPen(QPen(kCursorFrame, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(1, 1, -1, -1));
  }
  painter->restore();
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  Q_UNUSED(option);
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  const int px = model_->fontHeightAt(model_->gridRow(index), index.column());
  if (px > 0) {
    QFont f = editor->font();
    f.setPixelSize(px);
    editor->setFont(f);
  }
  if (model_->columnKind(index.column()) == CellKind::WholeNumber) {
    // Whole-number columns accept an optional minus sign and up to 18 digits; an empty text is
    // accepted too.
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,18}")), editor));
  }
  return editor;
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // The old text is read before the base class writes the editor's text into the model, so
  // onCommitted can receive both.
  const QString oldText = model_->text(model_->gridRow(index), index.column());
  QStyledItemDelegate::setModelData(editor, model, index);
  if (onCommitted) onCommitted(index, oldText);
}
