#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <memory>

#include "GridModel.h"
#include "GridRowSource.h"
#include "GridTypes.h"

class QLabel;
class QPrinter;
class QTableView;
class QTimer;
class GridView;
class GridHeader;
class GridDelegate;

// The grid every window uses for its tables. Cells are addressed as (row, column) with row 0
// the header row and column 0 the row-number column; both are fixed cells, drawn in the header
// colour (fixedRowCount()/fixedColumnCount() change how many rows and columns are fixed, 1 and
// 1 by default). With one fixed row the header row stays in view while the rows scroll.
//
// The cells live in a compact model (GridModel), so lists of a million rows are cheap; such
// lists are filled with appendRows() or, from a query, with startFill(), which reads a few
// thousand rows at a time and lets the window run between them.
class GridControl : public QWidget {
  Q_OBJECT

 public:
  explicit GridControl(QWidget* parent = nullptr);
  ~GridControl() override;

  // ---- size
  int rowCount() const;
  int columnCount() const;
  // Rows and columns added at the end are empty; fewer drops the last ones. A fill under way
  // is cancelled first.
  void setRowCount(int rows);
  void setColumnCount(int columns);
  void insertRow(int row);
  void removeRow(int row);
  int fixedRowCount() const;
  int fixedColumnCount() const;
  void setFixedRowCount(int rows);
  void setFixedColumnCount(int columns);
  // Column 0 of a data row without text of its own shows the row number (on by default).
  void setRowNumbers(bool on);

  // ---- texts
  QString text(int row, int column) const;
  // Writes outside the grid are ignored.
  void setText(int row, int column, const QString& text);
  // Appends rows after the last one, with one update of the view.
  void appendRows(const GridRowBatch& batch);
  void appendRow(const QStringList& texts);

  // ---- looks (ranges are clipped to the grid)
  QColor textColour(int row, int column) const;  // invalid: the default colour
  void setTextColour(int row, int column, const QColor& colour);
  void setTextColour(const CellRange& range, const QColor& colour);
  QColor background(int row, int column) const;  // invalid: the default background
  void setBackground(int row, int column, const QColor& colour);
  void setBackground(const CellRange& range, const QColor& colour);
  Qt::Alignment alignment(int row, int column) const;
  void setAlignment(const CellRange& range, Qt::Alignment alignment);
  int fontHeight(int row, int column) const;  // pixels; 0: the grid's font
  void setFontHeight(const CellRange& range, int pixels);
  bool wordWrap(int row, int column) const;
  void setWordWrap(const CellRange& range, bool on);
  // Text colour, background and alignment of all data cells of a column, rows added later
  // included, where a cell has none of its own.
  void setColumnTextColour(int column, const QColor& colour);
  void setColumnBackground(int column, const QColor& colour);
  void setColumnAlignment(int column, Qt::Alignment alignment);

  // The background of the fixed cells; a dark grey (Windows colour 4079166) at first.
  QColor headerColour() const;
  void setHeaderColour(const QColor& colour);
  GridLines lineStyle() const { return lines_; }
  void setLineStyle(GridLines lines);
  // As the settings store it: 0 none, 1 horizontal, 2 vertical, 3 full; other numbers give 1.
  void setLineStyle(int style);

  // Merged cells show the text and look of their top left cell across the whole range.
  void mergeCells(const CellRange& range);
  void clearMerges();
  QList<CellRange> merges() const { return merges_; }

  CellKind columnKind(int column) const;
  void setColumnKind(int column, CellKind kind);

  // ---- geometry, in pixels
  // Width 0 takes the column out of sight; it still exists, holds texts and is exported.
  int columnWidth(int column) const;
  void setColumnWidth(int column, int width);
  int rowHeight(int row) const;
  void setRowHeight(int row, int height);
  // The height of every row that has not been given its own.
  int defaultRowHeight() const;
  void setDefaultRowHeight(int height);

  // ---- editing and the cursor
  bool isEditable() const { return editable_; }
  // Data cells can be typed into in place; fixed cells and read-only columns never.
  void setEditable(bool on);
  bool isColumnReadOnly(int column) const;
  void setColumnReadOnly(int column, bool readOnly);
  int cursorRow() const;  // -1 when there is no current cell
  int cursorColumn() const;
  void setCursorCell(int row, int column);

  // ---- filling from a query
  // Reads the source in slices of about a frame's time, appending its rows after the last row
  // and returning to the event loop between slices, so the first rows show at once and the
  // window stays usable. Returns false (and drops the source) while another fill is under way.
  bool startFill(std::unique_ptr<GridRowSource> source);
  bool isFilling() const { return source_ != nullptr; }
  void cancelFill();
  // Rows appended by the fill under way (or the last one).
  int filledRows() const { return filledRows_; }
  // Why the last fill stopped before the end of its rows ("" when it read them all). The grid
  // shows it in a notice at its foot (objectName "表格读取失败提示") and emits fillFailed, so a
  // list is never shown short or empty as if it were whole.
  const QString& fillError() const { return fillError_; }
  // The sentence of a fill that failed after `rows` rows.
  static QString fillFailureText(int rows, const QString& reason);

  // ---- output
  // What the grid shows as CSV: every row, the header row first; column 0 left out, columns of
  // width 0 included; cells quoted by csvQuoteCell, joined by commas, lines ended by CR LF.
  QString csvText() const;
  bool saveToFile(const QString& path) const;
  bool loadFromFile(const QString& path);
  // Prints every row over as many pages as it takes, the fixed rows repeated at the top of each
  // page; columns are shrunk to the page width when they are wider. Returns the page count.
  int printTo(QPrinter& printer) const;
  // The printer dialog, then printing; false when cancelled.
  bool print();
  void printPreview();

  GridModel& model() { return *model_; }
  const GridModel& model() const { return *model_; }
  QTableView* view() const;

 signals:
  // The user ended an in-place edit of a cell (the text is already in the cell).
  void editFinished(int row, int column, const QString& text);
  // An in-place edit changed a cell's text (emitted after editFinished, only when the text
  // differs); a window that stores the cell puts oldText back when it cannot.
  void cellEdited(int row, int column, const QString& oldText, const QString& newText);
  void cursorMoved(int row, int column);
  void cellDoubleClicked(int row, int column);
  // Released over the grid; row and column of the cell under the mouse, or -1.
  void rightButtonReleased(int row, int column, const QPoint& globalPos);
  // The user changed a column's width by dragging.
  void columnResized(int column, int width);
  void fillFinished(int rows, bool cancelled);
  // A fill stopped part-way on a read failure (emitted before fillFinished); message is
  // fillFailureText.
  void fillFailed(int rows, const QString& message);

 private:
  void applyMerges();
  void fillSlice();
  void finishFill(bool cancelled);

  GridModel* model_ = nullptr;
  GridView* view_ = nullptr;
  GridHeader* header_ = nullptr;
  GridDelegate* delegate_ = nullptr;
  GridLines lines_ = GridLines::Horizontal;
  bool editable_ = false;
  bool settingWidth_ = false;
  QList<CellRange> merges_;
  std::unique_ptr<GridRowSource> source_;
  QTimer* fillTimer_ = nullptr;
  int filledRows_ = 0;
  GridRowBatch fillBatch_;  // the rows of the slice being read
  QString fillError_;
  QLabel* fillNotice_ = nullptr;
};
