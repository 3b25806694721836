#pragma once

#include <QStringList>

#include "ui/GridControl.h"

// The texts of one column of a grid's data rows, top to bottom (row 0 is the header row).
inline QStringList gridColumn(const GridControl& grid, int column) {
  QStringList texts;
  for (int r = 1; r < grid.rowCount(); ++r) texts << grid.text(r, column);
  return texts;
}
