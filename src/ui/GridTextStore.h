#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Rows for a GridTextStore, gathered before they are appended in one go. A window that lists a
// query adds a few thousand rows to a batch and appends it, so the grid grows without a model
// signal per row.
class GridRowBatch {
 public:
  // Adds one cell to the row being built; cells go to columns 0, 1, 2, ... in order.
  void addCell(QStringView text);
  // The same for a text that is UTF-8 already (as the database hands it over), which saves two
  // conversions a cell when a large query is listed.
  void addCellUtf8(std::string_view text);
  // Ends the row being built (a row without cells is an empty row).
  void endRow();
  // A whole row at once.
  void addRow(const QStringList& cells);

  int rowCount() const { return int(ends_.size()); }
  bool isEmpty() const { return ends_.empty(); }
  void clear();

 private:
  friend class GridTextStore;

  std::string bytes_;         // the rows' records, one after another
  std::vector<size_t> ends_;  // where each row's record ends in bytes_
  std::string cells_;         // cells of the row being built
  int cellCount_ = 0;
  int lastNonEmpty_ = 0;  // cells after the last non-empty one are not stored
  size_t nonEmptyEnd_ = 0;
};

// The texts of a grid, kept compact: each row is one record of UTF-8 bytes (a cell count, then
// each cell's length and bytes) in large shared pages, plus twelve bytes of bookkeeping a row.
// A million rows of ten short texts take about a hundred megabytes. Empty rows take no page
// space. Each row also carries an opaque style number for its owner.
class GridTextStore {
 public:
  GridTextStore();
  ~GridTextStore();
  GridTextStore(const GridTextStore&) = delete;
  GridTextStore& operator=(const GridTextStore&) = delete;

  int rowCount() const { return int(rows_.size()); }
  int columnCount() const { return columns_; }
  // Texts of columns at or beyond the new count are dropped.
  void setColumnCount(int columns);
  // New rows are empty; rows beyond the new count are dropped.
  void setRowCount(int rows);
  void insertRows(int row, int count);
  void removeRows(int row, int count);
  void clear();

  QString text(int row, int column) const;
  bool isEmpty(int row, int column) const;
  void setText(int row, int column, QStringView text);
  // All texts of a row, columnCount() of them.
  QStringList rowTexts(int row) const;
  void append(const GridRowBatch& batch);

  quint32 rowStyle(int row) const { return rows_[size_t(row)].style; }
  void setRowStyle(int row, quint32 style) { rows_[size_t(row)].style = style; }

  // Bytes held for texts and bookkeeping (pages by capacity).
  size_t memoryBytes() const;

 private:
  struct RowRef {
    quint32 page;
    quint32 offset;
    quint32 style;
  };
  struct Page {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    size_t capacity = 0;
  };
  static constexpr quint32 kNoPage = 0xFFFFFFFFu;

  const char* record(const RowRef& ref) const;
  void place(RowRef& ref, const char* data, size_t length);
  void release(RowRef& ref);
  void compactIfWasteful();
  void rebuild(int columns);

  std::vector<RowRef> rows_;
  std::vector<Page> pages_;
  int columns_ = 0;
  size_t garbage_ = 0;  // bytes in pages that no row refers to any more
  size_t stored_ = 0;   // bytes in pages, referred to or not
};
