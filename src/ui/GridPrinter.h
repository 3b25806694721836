#pragma once

#include <QFont>
#include <QList>
#include <functional>
#include <vector>

#include "GridTypes.h"

class GridModel;
class QPrinter;

// What a print-out of a grid needs besides its cells: the sizes and lines as the grid shows
// them, in screen pixels.
struct GridPrintLayout {
  std::vector<int> columnWidths;  // 0: the column is not printed
  std::function<int(int row)> rowHeight;
  QList<CellRange> merges;
  GridLines lines = GridLines::Horizontal;
  QFont font;  // the grid's font; its pixel size is the default text height
};

// Prints all rows of the grid, page after page, the fixed rows at the top of every page.
// Pixels are printed at 96 to the inch, shrunk to the page width when the columns are wider.
// Returns the number of pages (0 when the printer cannot be painted on).
int printGrid(const GridModel& model, const GridPrintLayout& layout, QPrinter& printer);

// How printGrid splits rows into pages: the first data row of each page.
std::vector<int> gridPageStarts(const GridModel& model, const GridPrintLayout& layout, double pageHeight);
