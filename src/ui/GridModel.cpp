/*
 * Holds a grid's cells for a Qt view: texts live in store_, each row's look is one number built
 * from look numbers interned in styles_, and per-column looks, kinds and read-only flags sit in
 * vectors resized along with the column count. Every change turns grid rows into view rows through
 * viewRowOffset() and wraps the store change in the matching begin/end model calls, so that with
 * one fixed row, grid row 0 reaches views only through headerDataChanged. The drawing queries take
 * a cell's own look first, then the fixed-cell defaults, then the column look. loadFromFile reads
 * back the tab-separated UTF-8 layout that saveToFile writes.
 */
#include "GridModel.h"

#include <QBrush>
#include <QFile>

#include "WindowsColour.h"
#include "core/Csv.h"
#include "core/SafeWrite.h"

namespace {

constexpr quint32 kDefaultHeaderColour = 4079166;  // 0x3E3E3E, a dark grey
const QLatin1String kFileMagic("QINGHE-GRID 1");

// A backslash becomes two backslashes, so a cell holding a backslash followed by "t" is saved as
// three characters and reads back unchanged instead of as a tab; unescaped tabs and line feeds
// would split cells and rows on reload.
QString escapeCell(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '\t':
        out += QLatin1String("\\t");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Splits one saved line into its cells; false when an escape is not one that escapeCell writes.
bool unescapeLine(QStringView line, QStringList& cells) {
  cells.clear();
  QString cell;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == QLatin1Char('\t')) {
      cells << cell;
      cell.clear();
    } else if (c == QLatin1Char('\\')) {
      // A backslash as the last character of a line has nothing to escape, so the line is
      // rejected.
      if (++i >= line.size()) return false;
      switch (line[i].unicode()) {
        case '\\':
          cell += QLatin1Char('\\');
          break;
        case 't':
          cell += QLatin1Char('\t');
          break;
        case 'n':
          cell += QLatin1Char('\n');
          break;
        case 'r':
          cell += QLatin1Char('\r');
          break;
        default:
          return false;
      }
    } else {
      cell += c;
    }
  }
  // The last cell is always added, so a line with no tab yields one cell and an empty line yields
  // one empty cell; loadFromFile therefore allows one cell even when the column count is zero.
  cells << cell;
  return true;
}

}  // namespace

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent), headerColour_(colourFromWindows(kDefaultHeaderColour)) {}

GridModel::~GridModel() = default;

// ---- size

void GridModel::setGridRowCount(int rows) {
  rows = qMax(rows, 0);
  const int oldRows = gridRowCount();
  if (rows == oldRows) return;
  // With one fixed row, view rows are grid rows less the header: growing from 0 to 3 grid rows
  // gives oldView 0 and newView 2, so view rows 0 and 1 are inserted and the first grid row
  // becomes the header.
  const int offset = viewRowOffset();
  const int oldView = qMax(oldRows - offset, 0);
  const int newView = qMax(rows - offset, 0);
  if (newView > oldView) {
    beginInsertRows({}, oldView, newView - 1);
    store_.setRowCount(rows);
    endInsertRows();
  } else if (newView < oldView) {
    beginRemoveRows({}, newView, oldView - 1);
    store_.setRowCount(rows);
    endRemoveRows();
  } else {
    // Only the header row appeared or vanished (for example 0 to 1 rows with one fixed row), so
    // the view's row count stays the same.
    store_.setRowCount(rows);
  }
  // Crossing to or from zero rows makes the horizontal header gain or lose its texts, which
  // headerData reads from grid row 0.
  if (offset == 1 && (oldRows == 0 || rows == 0) && gridColumnCount() > 0) {
    emit headerDataChanged(Qt::Horizontal, 0, gridColumnCount() - 1);
  }
}

void GridModel::setGridColumnCount(int columns) {
  columns = qMax(columns, 0);
  const int old = gridColumnCount();
  if (columns == old) return;
  if (columns > old) {
    beginInsertColumns({}, old, columns - 1);
  } else {
    beginRemoveColumns({}, columns, old - 1);
  }
  store_.setColumnCount(columns);
  // These three vectors are kept exactly gridColumnCount() long; every accessor checks the column
  // against gridColumnCount() before indexing them. Widening gives new columns no look, Text and
  // editable.
  columnStyles_.resize(size_t(columns), 0);
  columnKinds_.resize(size_t(columns), CellKind::Text);
  readOnlyColumns_.resize(size_t(columns), 0);
  if (columns < old) {
    // Looks of the dropped columns must not come back when the grid widens again.
    for (int r = 0; r < gridRowCount(); ++r) {
      const quint32 style = store_.rowStyle(r);
      // Rows without any look (style 0) are skipped.
      if (style != 0) store_.setRowStyle(r, styles_.truncated(style, columns));
    }
    endRemoveColumns();
  } else {
    endInsertColumns();
  }
}

void GridModel::insertGridRows(int row, int count) {
  // row may equal gridRowCount() to insert after the last row; a count of zero or less is ignored.
  if (count <= 0 || row < 0 || row > gridRowCount()) return;
  const int offset = viewRowOffset();
  if (row < offset) {
    // Inserting in front of the header row moves every view row: start afresh.
    beginResetModel();
    store_.insertRows(row, count);
    endResetModel();
    return;
  }
  // Inserting 2 rows at grid row 5 with one fixed row inserts view rows 4 and 5.
  beginInsertRows({}, row - offset, row - offset + count - 1);
  store_.insertRows(row, count);
  endInsertRows();
}

void GridModel::removeGridRows(int row, int count) {
  if (count <= 0 || row < 0 || row >= gridRowCount()) return;
  // count is cut to the rows that exist: removing 10 rows from row 8 of a 10-row grid removes 2.
  count = qMin(count, gridRowCount() - row);
  const int offset = viewRowOffset();
  // Removing the header row shifts every view row and changes the header texts, so the views are
  // reset.
  if (row < offset) {
    beginResetModel();
    store_.removeRows(row, count);
    endResetModel();
    return;
  }
  beginRemoveRows({}, row - offset, row - offset + count - 1);
  store_.removeRows(row, count);
  endRemoveRows();
}

void GridModel::appendRows(const GridRowBatch& batch) {
  if (batch.isEmpty()) return;
  const int offset = viewRowOffset();
  const int oldRows = gridRowCount();
  // With one fixed row and an empty grid, a 1-row batch gives first 0 and last -1, so only the
  // header appears and no rows are announced; a 3-row batch announces view rows 0 and 1.
  const int first = qMax(oldRows - offset, 0);
  const int last = qMax(oldRows + batch.rowCount() - offset, 0) - 1;
  if (last >= first) {
    beginInsertRows({}, first, last);
    store_.append(batch);
    endInsertRows();
  } else {
    store_.append(batch);
  }
  if (offset == 1 && oldRows == 0 && gridColumnCount() > 0) {
    emit headerDataChanged(Qt::Horizontal, 0, gridColumnCount() - 1);
  }
}

void GridModel::setFixedRowCount(int rows) {
  rows = qMax(rows, 0);
  if (rows == fixedRows_) return;
  // The fixed counts decide the view offset and the look and flags of every cell, so the views are
  // reset rather than told of single changes.
  beginResetModel();
  fixedRows_ = rows;
  endResetModel();
}

void GridModel::setFixedColumnCount(int columns) {
  columns = qMax(columns, 0);
  if (columns == fixedColumns_) return;
  beginResetModel();
  fixedColumns_ = columns;
  endResetModel();
}

void GridModel::setRowNumbers(bool on) {
  if (on == rowNumbers_) return;
  rowNumbers_ = on;
  // Only column 0 changes; on an empty grid the range ends at row -1 and cellsChanged drops it.
  cellsChanged({0, 0, gridRowCount() - 1, 0});
}

// ---- texts

QString GridModel::text(int row, int column) const {
  if (!contains(row, column)) return {};
  // Numbers count data rows from 1: with two fixed rows, grid row 2 shows "1". A text written into
  // the cell replaces the number.
  if (column == 0 && rowNumbers_ && fixedColumns_ > 0 && row >= fixedRows_ && store_.isEmpty(row, 0)) {
    return QString::number(row - fixedRows_ + 1);
  }
  return store_.text(row, column);
}

void GridModel::setText(int row, int column, const QString& text) {
  if (!contains(row, column)) return;
  store_.setText(row, column, text);
  cellsChanged(CellRange::cell(row, column));
}

// ---- looks

void GridModel::changeStyle(const CellRange& range, const std::function<void(CellStyle&)>& change) {
  // The range is clipped to the grid first; a range wholly outside it changes nothing.
  const CellRange r{qMax(range.top, 0), qMax(range.left, 0), qMin(range.bottom, gridRowCount() - 1),
                    qMin(range.right, gridColumnCount() - 1)};
  if (r.top > r.bottom || r.left > r.right) return;
  QHash<quint32, quint32> changed;  // old cell look -> new cell look, for this change
  for (int row = r.top; row <= r.bottom; ++row) {
    quint32 rowStyle = store_.rowStyle(row);
    for (int column = r.left; column <= r.right; ++column) {
      // cellOf yields the look number of one column from the row's look number, and withCell
      // returns the row number with that column's look replaced.
      const quint32 old = styles_.cellOf(rowStyle, column);
      auto it = changed.constFind(old);
      // change runs once per distinct old look in the range, not once per cell: 10,000 cells that
      // all have look 0 call it once and all get the same new number.
      if (it == changed.constEnd()) {
        CellStyle style = styles_.cell(old);
        change(style);
        it = changed.insert(old, styles_.internCell(style));
      }
      rowStyle = styles_.withCell(rowStyle, column, it.value());
    }
    // The row's look is stored once, after all its columns have been replaced.
    store_.setRowStyle(row, rowStyle);
  }
  cellsChanged(r);
}

CellStyle GridModel::cellStyle(int row, int column) const {
  if (!contains(row, column)) return {};
  return styles_.cell(styles_.cellOf(store_.rowStyle(row), column));
}

void GridModel::changeColumnStyle(int column, const std::function<void(CellStyle&)>& change) {
  if (column < 0 || column >= gridColumnCount()) return;
  // The column's look is read, changed and interned again into a single number.
  CellStyle style = styles_.cell(columnStyles_[size_t(column)]);
  change(style);
  columnStyles_[size_t(column)] = styles_.internCell(style);
  // Only data rows are repainted, since fixed cells never fall back to the column look in the
  // ...At methods.
  cellsChanged({fixedRows_, column, gridRowCount() - 1, column});
}

void GridModel::setColumnTextColour(int column, const QColor& colour) {
  changeColumnStyle(column, [&](CellStyle& s) {
    // An invalid colour clears the flag and zeroes the value, so the column falls back to the
    // view's default.
    s.hasTextColour = colour.isValid();
    s.textColour = colour.isValid() ? colour.rgb() : 0;
  });
}

void GridModel::setColumnBackground(int column, const QColor& colour) {
  changeColumnStyle(column, [&](CellStyle& s) {
    s.hasBackground = colour.isValid();
    s.background = colour.isValid() ? colour.rgb() : 0;
  });
}

void GridModel::setColumnAlignment(int column, Qt::Alignment alignment) {
  // An empty alignment stores 0, which alignmentAt treats as no column alignment.
  changeColumnStyle(column, [&](CellStyle& s) { s.alignment = quint16(alignment.toInt()); });
}

CellStyle GridModel::columnStyle(int column) const {
  if (column < 0 || column >= gridColumnCount()) return {};
  return styles_.cell(columnStyles_[size_t(column)]);
}

void GridModel::setHeaderColour(const QColor& colour) {
  // Unlike the column colours, an invalid colour is ignored here and the current header colour
  // stays.
  if (!colour.isValid() || colour == headerColour_) return;
  headerColour_ = colour;
  if (gridRowCount() > 0 && gridColumnCount() > 0) {
    // Repaints the fixed rows, then the fixed columns; with zero fixed rows or columns that range
    // ends at -1 and cellsChanged drops it.
    cellsChanged({0, 0, fixedRows_ - 1, gridColumnCount() - 1});
    cellsChanged({0, 0, gridRowCount() - 1, fixedColumns_ - 1});
  }
}

// Order of lookup: the cell's own colour, then white text on any fixed cell, then the column's
// colour, else an invalid colour for the view's default.
QColor GridModel::textColourAt(int row, int column) const {
  const CellStyle own = cellStyle(row, column);
  if (own.hasTextColour) return QColor::fromRgb(own.textColour);
  if (isFixed(row, column)) return QColor(Qt::white);
  const CellStyle col = columnStyle(column);
  return col.hasTextColour ? QColor::fromRgb(col.textColour) : QColor();
}

QColor GridModel::backgroundAt(int row, int column) const {
  const CellStyle own = cellStyle(row, column);
  if (own.hasBackground) return QColor::fromRgb(own.background);
  if (isFixed(row, column)) return headerColour_;
  const CellStyle col = columnStyle(column);
  return col.hasBackground ? QColor::fromRgb(col.background) : QColor();
}

// Fixed cells are centred unless their own look sets an alignment; data cells without one are
// left-aligned and vertically centred.
Qt::Alignment GridModel::alignmentAt(int row, int column) const {
  const CellStyle own = cellStyle(row, column);
  if (own.alignment != 0) return Qt::Alignment::fromInt(own.alignment);
  if (isFixed(row, column)) return Qt::AlignCenter;
  const CellStyle col = columnStyle(column);
  if (col.alignment != 0) return Qt::Alignment::fromInt(col.alignment);
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Font height and word wrap come only from the cell's own look; a cell outside the grid gets a
// default-constructed look.
int GridModel::fontHeightAt(int row, int column) const {
  return cellStyle(row, column).fontHeight;
}

bool GridModel::wordWrapAt(int row, int column) const {
  return cellStyle(row, column).wordWrap;
}

CellKind GridModel::columnKind(int column) const {
  if (column < 0 || column >= gridColumnCount()) return CellKind::Text;
  return columnKinds_[size_t(column)];
}

void GridModel::setColumnKind(int column, CellKind kind) {
  if (column < 0 || column >= gridColumnCount()) return;
  columnKinds_[size_t(column)] = kind;
}

bool GridModel::isColumnReadOnly(int column) const {
  if (column < 0 || column >= gridColumnCount()) return false;
  return readOnlyColumns_[size_t(column)] != 0;
}

void GridModel::setColumnReadOnly(int column, bool readOnly) {
  if (column < 0 || column >= gridColumnCount()) return;
  readOnlyColumns_[size_t(column)] = readOnly ? 1 : 0;
}

// Turns a clipped grid range into view signals: with one fixed row, grid row 0 is the header and
// gets headerDataChanged, and the other rows move up one. Rows 0 to 5 announce the header and view
// rows 0 to 4; row 0 alone sends only the header signal.
void GridModel::cellsChanged(const CellRange& range) {
  const CellRange r{qMax(range.top, 0), qMax(range.left, 0), qMin(range.bottom, gridRowCount() - 1),
                    qMin(range.right, gridColumnCount() - 1)};
  if (r.top > r.bottom || r.left > r.right) return;
  const int offset = viewRowOffset();
  if (offset == 1 && r.top == 0) emit headerDataChanged(Qt::Horizontal, r.left, r.right);
  const int top = qMax(r.top - offset, 0);
  const int bottom = r.bottom - offset;
  if (bottom >= top && !(offset == 1 && r.bottom == 0)) {
    emit dataChanged(index(top, r.left), index(bottom, r.right));
  }
}

// ---- whole-grid output

QString GridModel::csvText() const {
  QString out;
  const int columns = gridColumnCount();
  // With fewer than two columns there is nothing besides the number column, so the text is empty.
  if (columns < 2) return out;
  for (int r = 0; r < gridRowCount(); ++r) {
    for (int c = 1; c < columns; ++c) {
      out += csvQuoteCell(text(r, c));
      // The last column ends its line with CR LF instead of a comma.
      out += c + 1 < columns ? QLatin1String(",") : QLatin1String("\r\n");
    }
  }
  return out;
}

bool GridModel::saveToFile(const QString& path) const {
  SafeFile file(path);
  if (!file.open()) return false;
  // The head is the magic line, then the row and column counts split by a tab; loadFromFile checks
  // both.
  QString head = kFileMagic + QLatin1Char('\n') + QString::number(gridRowCount()) + QLatin1Char('\t') +
                 QString::number(gridColumnCount()) + QLatin1Char('\n');
  if (!file.write(head.toUtf8())) return false;
  QString line;
  for (int r = 0; r < gridRowCount(); ++r) {
    line.clear();
    const QStringList cells = store_.rowTexts(r);
    for (int c = 0; c < cells.size(); ++c) {
      if (c > 0) line += QLatin1Char('\t');
      line += escapeCell(cells[c]);
    }
    line += QLatin1Char('\n');
    if (!file.write(line.toUtf8())) return false;  // the old file stays
  }
  // The new content replaces the file at path only through commit; each early return leaves it
  // uncommitted.
  return file.commit();
}

bool GridModel::loadFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // The whole file is read at once, and a read error rejects it before any parsing.
  if (file.error() != QFileDevice::NoError) return false;
  const QString content = QString::fromUtf8(bytes);
  QList<QStringView> lines = QStringView(content).split(QLatin1Char('\n'));
  // Every line, the last included, ends with a line feed.
  if (lines.size() < 3 || !lines.last().isEmpty() || lines[0] != kFileMagic) return false;
  // Dropping the empty piece after the final line feed leaves the magic line, the counts line and
  // one line per row: a 2-row file splits into 5 pieces, 4 after removal, which is rows + 2.
  lines.removeLast();
  const QList<QStringView> counts = lines[1].split(QLatin1Char('\t'));
  bool rowsOk = false;
  bool columnsOk = false;
  // toInt fails on empty or non-numeric text, so a missing or malformed count rejects the file;
  // both counts must be 0 or more.
  const int rows = counts.size() == 2 ? counts[0].toInt(&rowsOk) : -1;
  const int columns = counts.size() == 2 ? counts[1].toInt(&columnsOk) : -1;
  if (!rowsOk || !columnsOk || rows < 0 || columns < 0 || lines.size() != rows + 2) return false;

  GridRowBatch batch;
  QStringList cells;
  for (int r = 0; r < rows; ++r) {
    // A row may have fewer cells than columns but not more. The whole file is parsed into the
    // batch before the model is touched, so a bad line leaves the grid as it was.
    if (!unescapeLine(lines[r + 2], cells) || cells.size() > qMax(columns, 1)) return false;
    batch.addRow(cells);
  }

  beginResetModel();
  std::vector<quint32> looks;
  // Row looks are kept for rows that exist in both the old and the new grid and cut to the new
  // column count: an old 10-row grid loading 4 rows keeps the looks of rows 0 to 3.
  for (int r = 0; r < qMin(rows, gridRowCount()); ++r) looks.push_back(store_.rowStyle(r));
  store_.clear();
  store_.setColumnCount(columns);
  // Looks, kinds and read-only flags of columns that survive the load stay as they were.
  columnStyles_.resize(size_t(columns), 0);
  columnKinds_.resize(size_t(columns), CellKind::Text);
  readOnlyColumns_.resize(size_t(columns), 0);
  store_.append(batch);
  for (size_t r = 0; r < looks.size(); ++r) store_.setRowStyle(int(r), styles_.truncated(looks[r], columns));
  endResetModel();
  return true;
}

// ---- view mapping and the table model

QModelIndex GridModel::viewIndex(int row, int column) const {
  // The header row under a single fixed row lies above the view and has no view index.
  if (!contains(row, column) || row < viewRowOffset()) return {};
  return index(row - viewRowOffset(), column);
}

int GridModel::rowCount(const QModelIndex& parent) const {
  // With one fixed row the header row is not a view row; an empty grid still gives 0, not -1.
  return parent.isValid() ? 0 : qMax(gridRowCount() - viewRowOffset(), 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : gridColumnCount();
}

// Takes grid coordinates, so data and headerData share it; colours become brushes only when valid,
// leaving the view its own defaults otherwise.
QVariant GridModel::cellData(int row, int column, int role) const {
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return text(row, column);
    case Qt::ForegroundRole: {
      const QColor colour = textColourAt(row, column);
      return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    case Qt::BackgroundRole: {
      const QColor colour = backgroundAt(row, column);
      return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(alignmentAt(row, column).toInt());
    case FontHeightRole:
      return fontHeightAt(row, column);
    case WordWrapRole:
      return wordWrapAt(row, column);
    case FixedCellRole:
      return isFixed(row, column);
    default:
      return {};
  }
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  return cellData(gridRow(index), index.column(), role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only a single fixed row becomes the horizontal header; vertical headers and other layouts get
  // no data.
  if (orientation != Qt::Horizontal || viewRowOffset() != 1 || gridRowCount() == 0) return {};
  return cellData(0, section, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Fixed cells and cells of read-only columns stay selectable but cannot be edited.
  if (!isFixed(gridRow(index), index.column()) && !isColumnReadOnly(index.column())) f |= Qt::ItemIsEditable;
  return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  // setText announces the change to views through cellsChanged.
  setText(gridRow(index), index.column(), value.toString());
  return true;
}
