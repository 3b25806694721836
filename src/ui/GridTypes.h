#pragma once

#include <QColor>
#include <QtGlobal>

// A block of grid cells, corners included, in grid coordinates (row 0 is the header row,
// column 0 the row-number column).
struct CellRange {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;

  static CellRange cell(int row, int column) { return {row, column, row, column}; }
  bool contains(int row, int column) const { return row >= top && row <= bottom && column >= left && column <= right; }
  int rowSpan() const { return bottom - top + 1; }
  int columnSpan() const { return right - left + 1; }
  bool operator==(const CellRange&) const = default;
};

// Grid lines between the cells.
enum class GridLines { None = 0, Horizontal = 1, Vertical = 2, Full = 3 };

// What the in-place editor of a column accepts.
enum class CellKind { Text, WholeNumber };

// The look of one cell, where it differs from the grid's defaults. An unset colour, a font
// height of 0 and an alignment of 0 mean "as the grid draws it by default".
struct CellStyle {
  QRgb textColour = 0;
  QRgb background = 0;
  quint16 fontHeight = 0;  // pixels
  quint16 alignment = 0;   // Qt::Alignment bits
  bool hasTextColour = false;
  bool hasBackground = false;
  bool wordWrap = false;

  bool operator==(const CellStyle&) const = default;
  bool isDefault() const { return *this == CellStyle{}; }
};

inline size_t qHash(const CellStyle& s, size_t seed = 0) {
  return qHashMulti(seed, s.textColour, s.background, s.fontHeight, s.alignment, s.hasTextColour, s.hasBackground,
                    s.wordWrap);
}
