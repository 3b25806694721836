/*
 * Prints a grid model over as many pages as its rows need, with row heights, column widths,
 * merges, line style and font from a GridPrintLayout. gridPageStarts picks the first data row of
 * each page, leaving room for the fixed rows when they fit on a page. printGrid scales the
 * screen-pixel layout to the printer, shrinking it to the page width when needed, then has
 * PagePainter draw the fixed rows (on each page when they fit, else on the first only) followed by
 * that page's rows, with colours, font heights, alignment and text taken from the model.
 */
#include "GridPrinter.h"

#include <QPainter>
#include <QPrinter>

#include "GridModel.h"
#include "GridView.h"

namespace {

// Layout sizes are taken as pixels at this resolution; a 600 dpi printer gives a scale of 600 / 96
// = 6.25.
constexpr double kScreenDpi = 96.0;

int headerHeight(const GridModel& model, const GridPrintLayout& layout) {
  int height = 0;
  // Only fixed rows that exist count, so an empty grid has a header band of 0.
  for (int r = 0; r < qMin(model.fixedRowCount(), model.gridRowCount()); ++r) height += layout.rowHeight(r);
  return height;
}

struct PagePainter {
  const GridModel& model;
  const GridPrintLayout& layout;
  QPainter& painter;
  std::vector<int> left;  // x of each column
  int width = 0;

  // Negative widths count as zero, so such columns take no room and their cells are skipped in
  // drawRows.
  PagePainter(const GridModel& m, const GridPrintLayout& l, QPainter& p) : model(m), layout(l), painter(p) {
    int x = 0;
    for (const int w : layout.columnWidths) {
      left.push_back(x);
      x += qMax(w, 0);
    }
    width = x;
  }

  // Searches every merge in order; the first range holding the cell wins.
  const CellRange* mergeAt(int row, int column) const {
    for (const CellRange& m : layout.merges) {
      if (m.contains(row, column)) return &m;
    }
    return nullptr;
  }

  // Draws rows [first, last] from y on; returns the y below them.
  int drawRows(int first, int last, int y) {
    // The tops are gathered first so that a merged block can find the y of a later row on this
    // page.
    std::vector<int> top;
    int bottom = y;
    for (int r = first; r <= last; ++r) {
      top.push_back(bottom);
      bottom += layout.rowHeight(r);
    }
    for (int r = first; r <= last; ++r) {
      for (int c = 0; c < model.gridColumnCount(); ++c) {
        int lastRow = r;
        int lastColumn = c;
        if (const CellRange* m = mergeAt(r, c)) {
          // A merged block is drawn once, from its top left cell or, when it began on an
          // earlier page, from its first row on this page.
          if (c != m->left || (r != m->top && r != first)) continue;
          // A merge running past this page is cut at the page's last drawn row, and at the grid's
          // last column.
          lastRow = qMin(m->bottom, last);
          lastColumn = qMin(m->right, model.gridColumnCount() - 1);
        }
        int w = 0;
        for (int k = c; k <= lastColumn; ++k) w += qMax(layout.columnWidths[size_t(k)], 0);
        if (w == 0) continue;
        const int y0 = top[size_t(r - first)];
        // y1 is the top of the row below the block, or the bottom of the drawn rows when the block
        // reaches the last of them.
        const int y1 = lastRow < last ? top[size_t(lastRow + 1 - first)] : bottom;
        drawCell(r, c, QRect(left[size_t(c)], y0, w, y1 - y0));
      }
    }
    // The outer edges that the cells' own lines leave open.
    painter.setPen(QPen(gridLineColour(QColor(Qt::white)).darker(130), 0));
    // Cells draw only their right and bottom lines, so the left edge is added for every band and
    // the top edge only for a band that starts at the top of the page.
    if (layout.lines == GridLines::Vertical || layout.lines == GridLines::Full) painter.drawLine(0, y, 0, bottom);
    if (y == 0 && (layout.lines == GridLines::Horizontal || layout.lines == GridLines::Full)) {
      painter.drawLine(0, 0, width, 0);
    }
    return bottom;
  }

  void drawCell(int row, int column, const QRect& rect) {
    const QColor background = model.backgroundAt(row, column);
    if (background.isValid()) painter.fillRect(rect, background);
    QFont f = layout.font;
    // A font height of 0 keeps the layout font.
    if (const int px = model.fontHeightAt(row, column); px > 0) f.setPixelSize(px);
    painter.setFont(f);
    const QColor textColour = model.textColourAt(row, column);
    painter.setPen(textColour.isValid() ? textColour : QColor(Qt::black));
    drawCellText(&painter, rect, model.text(row, column), model.alignmentAt(row, column),
                 model.wordWrapAt(row, column));
    const bool fixed = model.isFixed(row, column);
    // Fixed cells get lines darker than their own background and draw both lines whatever the line
    // setting; data cells follow the layout's setting.
    painter.setPen(QPen(gridLineColour(fixed ? background : QColor(Qt::white)).darker(130), 0));
    if (fixed || layout.lines == GridLines::Horizontal || layout.lines == GridLines::Full) {
      painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    if (fixed || layout.lines == GridLines::Vertical || layout.lines == GridLines::Full) {
      painter.drawLine(rect.topRight(), rect.bottomRight());
    }
  }
};

}  // namespace

std::vector<int> gridPageStarts(const GridModel& model, const GridPrintLayout& layout, double pageHeight) {
  const int fixedRows = qMin(model.fixedRowCount(), model.gridRowCount());
  int band = headerHeight(model, layout);
  if (band >= pageHeight) band = 0;  // fixed rows taller than a page are printed once only
  // The first page begins at the first data row; fixed rows are drawn apart from the page's rows.
  std::vector<int> starts{fixedRows};
  double y = band;
  for (int r = fixedRows; r < model.gridRowCount(); ++r) {
    const int h = layout.rowHeight(r);
    // A row that does not fit starts a new page unless it already is the first row of its page, so
    // a row taller than a page is printed alone. With a page of 1000, a band of 100 and rows of
    // 300, three rows fit per page.
    if (y + h > pageHeight && r != starts.back()) {
      starts.push_back(r);
      y = band;
    }
    y += h;
  }
  return starts;
}

int printGrid(const GridModel& model, const GridPrintLayout& layout, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  PagePainter pages(model, layout, painter);
  const QRect page(0, 0, printer.width(), printer.height());
  double scale = printer.resolution() / kScreenDpi;
  // A layout too wide for the page is shrunk to fit: 1200 pixels at 6.25 would need 7500 on a
  // 4800-wide page, so the scale becomes 4.
  if (pages.width > 0 && pages.width * scale > page.width()) scale = page.width() / double(pages.width);
  painter.scale(scale, scale);
  // The page height in layout pixels, the unit gridPageStarts works in.
  const double pageHeight = page.height() / scale;

  const int fixedRows = qMin(model.fixedRowCount(), model.gridRowCount());
  const bool repeatHeader = headerHeight(model, layout) < pageHeight;
  const std::vector<int> starts = gridPageStarts(model, layout, pageHeight);
  for (size_t p = 0; p < starts.size(); ++p) {
    // If the printer cannot start a new page, the remaining pages are not printed.
    if (p > 0 && !printer.newPage()) break;
    int y = 0;
    if (fixedRows > 0 && (repeatHeader || p == 0)) y = pages.drawRows(0, fixedRows - 1, y);
    const int end = p + 1 < starts.size() ? starts[p + 1] : model.gridRowCount();
    // A page has no data rows only when the grid has none below the fixed rows.
    if (end > starts[p]) pages.drawRows(starts[p], end - 1, y);
  }
  painter.end();
  // Returns the number of planned pages, or 0 when painting could not begin.
  return int(starts.size());
}
