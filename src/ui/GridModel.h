#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <vector>

#include "GridStyleTable.h"
#include "GridTextStore.h"
#include "GridTypes.h"

// The cells of a grid: texts kept compact (GridTextStore) and looks shared by number
// (GridStyleTable), addressed as the windows address a grid: row 0 is the header row and
// column 0 the row-number column. The first fixedRowCount() rows and fixedColumnCount()
// columns are fixed cells, drawn in the header colour.
//
// For a view it is a table model: with exactly one fixed row, grid row 0 is the view's
// horizontal header and grid row r is view row r - 1; otherwise grid rows are view rows.
// Grid columns are view columns.
//
// Column 0 of a data row that holds no text shows the row's number (1 for the first data row)
// while row numbers are on and there is a fixed column.
class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Extra data roles for the grid's own drawing.
  enum Role { FontHeightRole = Qt::UserRole + 1, WordWrapRole, FixedCellRole };

  explicit GridModel(QObject* parent = nullptr);
  ~GridModel() override;

  // ---- size, in grid rows and columns (header row and number column included)
  int gridRowCount() const { return store_.rowCount(); }
  int gridColumnCount() const { return store_.columnCount(); }
  void setGridRowCount(int rows);
  void setGridColumnCount(int columns);
  void insertGridRows(int row, int count = 1);
  void removeGridRows(int row, int count = 1);
  // Appends the batch's rows after the last row, with one model signal.
  void appendRows(const GridRowBatch& batch);

  int fixedRowCount() const { return fixedRows_; }
  int fixedColumnCount() const { return fixedColumns_; }
  void setFixedRowCount(int rows);
  void setFixedColumnCount(int columns);
  bool rowNumbers() const { return rowNumbers_; }
  void setRowNumbers(bool on);

  // ---- texts
  // The text a cell shows: its own text, or the row number described above.
  QString text(int row, int column) const;
  // The text written into the cell (no row number).
  QString storedText(int row, int column) const { return store_.text(row, column); }
  void setText(int row, int column, const QString& text);
  bool isFixed(int row, int column) const { return row < fixedRows_ || column < fixedColumns_; }
  bool contains(int row, int column) const {
    return row >= 0 && column >= 0 && row < gridRowCount() && column < gridColumnCount();
  }

  // ---- looks
  // Changes the own look of every cell of the range (clipped to the grid).
  void changeStyle(const CellRange& range, const std::function<void(CellStyle&)>& change);
  CellStyle cellStyle(int row, int column) const;
  // The look of the data cells of a column where a cell has none of its own: text colour and
  // background. An invalid colour takes the setting away.
  void setColumnTextColour(int column, const QColor& colour);
  void setColumnBackground(int column, const QColor& colour);
  void setColumnAlignment(int column, Qt::Alignment alignment);
  CellStyle columnStyle(int column) const;

  QColor headerColour() const { return headerColour_; }
  void setHeaderColour(const QColor& colour);
  // What a cell is drawn with: invalid colours mean the view's own defaults.
  QColor textColourAt(int row, int column) const;
  QColor backgroundAt(int row, int column) const;
  Qt::Alignment alignmentAt(int row, int column) const;
  int fontHeightAt(int row, int column) const;  // 0: the grid's font
  bool wordWrapAt(int row, int column) const;

  CellKind columnKind(int column) const;
  void setColumnKind(int column, CellKind kind);
  // Data cells of a read-only column cannot be edited in place (all are editable at first).
  bool isColumnReadOnly(int column) const;
  void setColumnReadOnly(int column, bool readOnly);

  // ---- whole-grid output
  // The cells of every row, column 0 left out, each quoted for CSV, joined by commas, every
  // line ended by CR LF.
  QString csvText() const;
  // Saves all rows and columns to a file (UTF-8, one line a row, cells separated by tabs,
  // tabs, line breaks and backslashes escaped); false when the file cannot be written.
  bool saveToFile(const QString& path) const;
  // Loads a file written by saveToFile: row and column counts and every text. False, with the
  // grid unchanged, when it is missing or not such a file. Looks of rows stay as they were.
  bool loadFromFile(const QString& path);

  // ---- view mapping
  int viewRowOffset() const { return fixedRows_ == 1 ? 1 : 0; }
  int gridRow(const QModelIndex& index) const { return index.row() + viewRowOffset(); }
  QModelIndex viewIndex(int row, int column) const;

  // ---- QAbstractTableModel
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  const GridTextStore& store() const { return store_; }

 private:
  QVariant cellData(int row, int column, int role) const;
  void changeColumnStyle(int column, const std::function<void(CellStyle&)>& change);
  void cellsChanged(const CellRange& range);

  GridTextStore store_;
  GridStyleTable styles_;
  std::vector<quint32> columnStyles_;
  std::vector<CellKind> columnKinds_;
  std::vector<char> readOnlyColumns_;
  int fixedRows_ = 1;
  int fixedColumns_ = 1;
  bool rowNumbers_ = true;
  QColor headerColour_;
};
