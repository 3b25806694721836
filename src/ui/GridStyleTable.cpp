/*
 * Interns cell looks and row looks so that equal ones share a number: cells_ and rows_ map a
 * number to its value, and the hashes map a value back to its number. Row looks are lists of
 * cell-look numbers with trailing zeros dropped, so any row that sets nothing becomes look 0.
 * withCell keeps each change it has worked out in changes_ and returns it again without rebuilding
 * the list.
 */
#include "GridStyleTable.h"

GridStyleTable::GridStyleTable() {
  cells_.push_back(CellStyle{});
  cellIds_.insert(CellStyle{}, 0);
  rows_.push_back({});  // row look 0: nothing set; found without the hash
}

quint32 GridStyleTable::internCell(const CellStyle& style) {
  const auto it = cellIds_.constFind(style);
  if (it != cellIds_.constEnd()) return it.value();
  const auto id = quint32(cells_.size());
  cells_.push_back(style);
  cellIds_.insert(style, id);
  return id;
}

quint32 GridStyleTable::cellOf(quint32 rowStyle, int column) const {
  const QList<quint32>& cells = rows_[rowStyle];
  return column >= 0 && column < cells.size() ? cells[column] : 0;
}

quint32 GridStyleTable::internRow(QList<quint32> cells) {
  while (!cells.isEmpty() && cells.last() == 0) cells.removeLast();
  // An all-default row is look 0, which is never put into rowIds_.
  if (cells.isEmpty()) return 0;
  const auto it = rowIds_.constFind(cells);
  if (it != rowIds_.constEnd()) return it.value();
  const auto id = quint32(rows_.size());
  rows_.push_back(cells);
  rowIds_.insert(cells, id);
  return id;
}

quint32 GridStyleTable::withCell(quint32 rowStyle, int column, quint32 cellStyle) {
  // Nothing changes, so the same look comes back at once; e.g. setting column 3 to 0 in look 0
  // returns 0, since cellOf reads 0 beyond the list.
  if (column < 0 || cellOf(rowStyle, column) == cellStyle) return rowStyle;
  const Change key{rowStyle, quint32(column), cellStyle};
  const auto it = changes_.constFind(key);
  if (it != changes_.constEnd()) return it.value();
  QList<quint32> cells = rows_[rowStyle];
  if (cells.size() <= column) cells.resize(column + 1, 0);
  cells[column] = cellStyle;
  const quint32 id = internRow(std::move(cells));
  changes_.insert(key, id);
  return id;
}

quint32 GridStyleTable::truncated(quint32 rowStyle, int columns) {
  const QList<quint32>& cells = rows_[rowStyle];
  if (cells.size() <= columns) return rowStyle;
  return internRow(cells.first(qMax(columns, 0)));
}
