#pragma once

#include <QHash>
#include <QList>
#include <vector>

#include "GridTypes.h"

// Cell looks shared by number. A row keeps one number for the looks of all its cells (a list of
// cell-look numbers, one per column); rows that look alike share it, so a million rows coloured
// the same way cost nothing beyond their one number each. Number 0 is "nothing set" in both
// tables.
class GridStyleTable {
 public:
  GridStyleTable();

  quint32 internCell(const CellStyle& style);
  const CellStyle& cell(quint32 id) const { return cells_[id]; }

  // The cell-look number of a column in a row look.
  quint32 cellOf(quint32 rowStyle, int column) const;
  // The row look with one column's cell look replaced.
  quint32 withCell(quint32 rowStyle, int column, quint32 cellStyle);
  // The row look without the columns from `columns` on.
  quint32 truncated(quint32 rowStyle, int columns);

 private:
  struct Change {
    quint32 rowStyle;
    quint32 column;
    quint32 cellStyle;
    bool operator==(const Change&) const = default;
  };
  friend size_t qHash(const Change& c, size_t seed) { return qHashMulti(seed, c.rowStyle, c.column, c.cellStyle); }

  quint32 internRow(QList<quint32> cells);

  std::vector<CellStyle> cells_;
  QHash<CellStyle, quint32> cellIds_;
  std::vector<QList<quint32>> rows_;
  QHash<QList<quint32>, quint32> rowIds_;
  QHash<Change, quint32> changes_;  // withCell results already worked out
};
