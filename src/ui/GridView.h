#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "GridTypes.h"

class GridModel;

// The inner parts of GridControl: the table view, the header that draws grid row 0 and the
// delegate that draws and edits the data cells. They know the grid's model and looks; the
// control wires them together.

// A right-button press leaves the cursor where it is (the pop-up menus of the lists act on the
// current row); the release is reported.
class GridView final : public QTableView {
 public:
  explicit GridView(QWidget* parent = nullptr);

  std::function<void(const QModelIndex& index, const QPoint& globalPos)> onRightRelease;

  // Lays out the headers and scroll bars again (after the header row's height changed).
  void relayout() { updateGeometries(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// Grid row 0 as the view's header: header colour background, the cells' own looks.
class GridHeader final : public QHeaderView {
 public:
  GridHeader(GridModel* model, QWidget* parent = nullptr);

  int rowHeight() const { return height_; }
  void setRowHeight(int height);
  QSize sizeHint() const override;

  std::function<void(int column, const QPoint& globalPos)> onRightRelease;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  GridModel* model_;
  int height_ = 26;
};

// Draws cells with their own colours, alignment, font height and wrapping, and the grid lines
// of the current line style; edits with a line edit (digits only for whole-number columns).
class GridDelegate final : public QStyledItemDelegate {
 public:
  GridDelegate(GridModel* model, QTableView* view);

  GridLines lines = GridLines::Horizontal;
  // After an edit is written into the cell, with the cell's text before it.
  std::function<void(const QModelIndex& index, const QString& oldText)> onCommitted;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  GridModel* model_;
  QTableView* view_;
};

// Colours of the grid lines over a cell of the given background.
QColor gridLineColour(const QColor& background);

// Draws a cell's text inside its rectangle, as the grid and its print-out show it.
void drawCellText(QPainter* painter, const QRect& rect, const QString& text, Qt::Alignment alignment, bool wrap);
