/*
 * Keeps grid texts as compact UTF-8 records: GridRowBatch encodes rows with varint cell counts and
 * lengths, and GridTextStore copies each record into shared pages and keeps one RowRef (page,
 * offset, style) per row. A record is never changed in place; setText decodes it, re-encodes it
 * and places the new copy in the newest page. Bytes left behind count as garbage until rebuild
 * re-packs every live record into fresh pages.
 */
#include "GridTextStore.h"

#include <algorithm>
#include <cstring>

namespace {

// Pages are 1 MiB; a longer record gets a page of exactly its own size.
constexpr size_t kPageSize = size_t(1) << 20;
// Compaction waits until more than 4 MiB is wasted, so small edits never re-pack the store.
constexpr size_t kCompactAbove = size_t(4) << 20;

// Little-endian base 128: seven bits a byte, high bit set on every byte but the last; e.g. 300 is
// written as 0xAC 0x02.
void appendVarint(std::string& out, size_t value) {
  while (value >= 0x80) {
    out.push_back(char((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(char(value));
}

// Reads until a byte without the high bit and moves p past it, so p must point at a whole varint
// written by appendVarint.
size_t readVarint(const char*& p) {
  size_t value = 0;
  int shift = 0;
  for (;;) {
    const auto byte = static_cast<unsigned char>(*p++);
    value |= size_t(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
    shift += 7;
  }
}

// UTF-16 to UTF-8 without a temporary QByteArray; a lone surrogate becomes U+FFFD.
void appendUtf8(std::string& out, QStringView text) {
  const size_t start = out.size();
  // Each UTF-16 unit gives at most three bytes (a surrogate pair gives four for two units), so
  // this size is always enough; the string is cut to the bytes written at the end.
  out.resize(start + size_t(text.size()) * 3);
  auto* dst = reinterpret_cast<unsigned char*>(out.data() + start);
  const char16_t* src = text.utf16();
  const char16_t* end = src + text.size();
  while (src < end) {
    char32_t c = *src++;
    if (c < 0x80) {
      *dst++ = static_cast<unsigned char>(c);
      continue;
    }
    if (c < 0x800) {
      *dst++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *dst++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
      continue;
    }
    // A high surrogate followed by a low one is one code point of four bytes; e.g. D83D DE00 gives
    // 0x1F600.
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && src < end && *src >= 0xDC00 && *src <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(*src++) - 0xDC00);
        *dst++ = static_cast<unsigned char>(0xF0 | (c >> 18));
        *dst++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        *dst++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *dst++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        continue;
      }
      c = 0xFFFD;
    }
    *dst++ = static_cast<unsigned char>(0xE0 | (c >> 12));
    *dst++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *dst++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
  out.resize(size_t(reinterpret_cast<char*>(dst) - out.data()));
}

struct CellBytes {
  const char* data = nullptr;
  size_t length = 0;
};

// The cells of a record, at most `limit` of them.
void decodeRecord(const char* p, std::vector<CellBytes>& cells, size_t limit) {
  cells.clear();
  if (!p) return;
  // Cells past the limit are not decoded, which is how columns beyond the column count are
  // dropped.
  const size_t count = std::min(readVarint(p), limit);
  for (size_t i = 0; i < count; ++i) {
    const size_t length = readVarint(p);
    cells.push_back({p, length});
    p += length;
  }
}

// A record of the given cells, trailing empty cells left out; empty when all are empty.
void encodeRecord(const std::vector<CellBytes>& cells, std::string& out) {
  out.clear();
  size_t count = cells.size();
  while (count > 0 && cells[count - 1].length == 0) --count;
  // A row of only empty cells is stored as no record at all.
  if (count == 0) return;
  appendVarint(out, count);
  for (size_t i = 0; i < count; ++i) {
    appendVarint(out, cells[i].length);
    out.append(cells[i].data ? cells[i].data : "", cells[i].length);
  }
}

// Skips the count and every cell to find the record's full size, so callers need no stored length.
size_t recordLength(const char* start) {
  const char* p = start;
  const size_t count = readVarint(p);
  for (size_t i = 0; i < count; ++i) p += readVarint(p);
  return size_t(p - start);
}

}  // namespace

// ---- GridRowBatch

void GridRowBatch::addCell(QStringView text) {
  // A one-byte length slot is reserved before the text is known; a UTF-8 length of 128 or more
  // needs a longer varint, so the slot is replaced, e.g. 200 bytes get the prefix 0xC8 0x01.
  const size_t before = cells_.size();
  cells_.push_back('\0');  // length placeholder, fixed below
  appendUtf8(cells_, text);
  const size_t length = cells_.size() - before - 1;
  if (length >= 0x80) {
    std::string prefix;
    appendVarint(prefix, length);
    cells_.replace(before, 1, prefix);
  } else {
    cells_[before] = char(length);
  }
  ++cellCount_;
  // Remembering the end after the last non-empty cell lets endRow drop the trailing empty ones.
  if (length > 0) {
    lastNonEmpty_ = cellCount_;
    nonEmptyEnd_ = cells_.size();
  }
}

void GridRowBatch::addCellUtf8(std::string_view text) {
  appendVarint(cells_, text.size());
  cells_.append(text);
  ++cellCount_;
  if (!text.empty()) {
    lastNonEmpty_ = cellCount_;
    nonEmptyEnd_ = cells_.size();
  }
}

void GridRowBatch::endRow() {
  // The count stored is the number of cells up to the last non-empty one, and only their bytes are
  // copied; a row with no text adds just an end equal to the previous one.
  if (lastNonEmpty_ > 0) {
    appendVarint(bytes_, size_t(lastNonEmpty_));
    bytes_.append(cells_, 0, nonEmptyEnd_);
  }
  ends_.push_back(bytes_.size());
  cells_.clear();
  cellCount_ = 0;
  lastNonEmpty_ = 0;
  nonEmptyEnd_ = 0;
}

void GridRowBatch::addRow(const QStringList& cells) {
  for (const QString& cell : cells) addCell(cell);
  endRow();
}

void GridRowBatch::clear() {
  bytes_.clear();
  ends_.clear();
  cells_.clear();
  cellCount_ = 0;
  lastNonEmpty_ = 0;
  nonEmptyEnd_ = 0;
}

// ---- GridTextStore

GridTextStore::GridTextStore() = default;
GridTextStore::~GridTextStore() = default;

const char* GridTextStore::record(const RowRef& ref) const {
  if (ref.page == kNoPage) return nullptr;
  // The pointer stays valid until a rebuild or clear frees the page; adding a page moves only the
  // Page entries, not their bytes.
  return pages_[ref.page].bytes.get() + ref.offset;
}

void GridTextStore::place(RowRef& ref, const char* data, size_t length) {
  if (length == 0) {
    ref.page = kNoPage;
    ref.offset = 0;
    return;
  }
  // A new page is started when the newest one lacks room; space left at the end of older pages is
  // not used again.
  if (pages_.empty() || pages_.back().capacity - pages_.back().size < length) {
    Page page;
    page.capacity = std::max(kPageSize, length);
    // Not cleared: only the bytes written are ever read, and a fresh page then costs nothing
    // until it is filled.
    page.bytes.reset(new char[page.capacity]);
    pages_.push_back(std::move(page));
  }
  Page& page = pages_.back();
  std::memcpy(page.bytes.get() + page.size, data, length);
  ref.page = quint32(pages_.size() - 1);
  ref.offset = quint32(page.size);
  page.size += length;
  stored_ += length;
}

void GridTextStore::release(RowRef& ref) {
  if (ref.page == kNoPage) return;
  Page& page = pages_[ref.page];
  const size_t length = recordLength(page.bytes.get() + ref.offset);
  if (ref.page + 1 == pages_.size() && ref.offset + length == page.size) {
    // The newest record of the newest page: its space is reused at once.
    page.size -= length;
    stored_ -= length;
  } else {
    garbage_ += length;
  }
  ref.page = kNoPage;
  ref.offset = 0;
}

void GridTextStore::compactIfWasteful() {
  // E.g. 5 MiB of garbage in 8 MiB stored compacts; 5 MiB in 12 MiB does not, since less than half
  // is waste.
  if (garbage_ > kCompactAbove && garbage_ * 2 > stored_) rebuild(columns_);
}

// Re-packs every live record into new pages in row order, cut to `columns` cells; the old pages
// stay alive in `old` until all records are copied.
void GridTextStore::rebuild(int columns) {
  std::vector<Page> old;
  old.swap(pages_);
  stored_ = 0;
  garbage_ = 0;
  std::vector<CellBytes> cells;
  std::string buffer;
  for (RowRef& ref : rows_) {
    if (ref.page == kNoPage) continue;
    decodeRecord(old[ref.page].bytes.get() + ref.offset, cells, size_t(columns));
    encodeRecord(cells, buffer);
    place(ref, buffer.data(), buffer.size());
  }
}

void GridTextStore::setColumnCount(int columns) {
  columns = std::max(columns, 0);
  // Only a shrink rewrites records; a wider count needs no change, since cells beyond a record's
  // count read as empty.
  if (columns < columns_ && stored_ > 0) rebuild(columns);
  columns_ = columns;
}

void GridTextStore::setRowCount(int rows) {
  rows = std::max(rows, 0);
  if (rows < rowCount()) {
    removeRows(rows, rowCount() - rows);
  } else if (rows > rowCount()) {
    rows_.resize(size_t(rows), RowRef{kNoPage, 0, 0});
  }
}

void GridTextStore::insertRows(int row, int count) {
  if (count <= 0 || row < 0 || row > rowCount()) return;
  rows_.insert(rows_.begin() + row, size_t(count), RowRef{kNoPage, 0, 0});
}

void GridTextStore::removeRows(int row, int count) {
  if (row < 0 || count <= 0 || row >= rowCount()) return;
  count = std::min(count, rowCount() - row);
  // Removing every row frees all pages at once instead of releasing each record.
  if (count == rowCount()) {
    clear();
    return;
  }
  // Released from the last one, so that a trailing run gives its page space back.
  for (int i = row + count - 1; i >= row; --i) release(rows_[size_t(i)]);
  rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
  compactIfWasteful();
}

void GridTextStore::clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  pages_.clear();
  stored_ = 0;
  garbage_ = 0;
}

QString GridTextStore::text(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columns_) return {};
  const char* p = record(rows_[size_t(row)]);
  if (!p) return {};
  const size_t count = readVarint(p);
  // Cells past the record's count are trailing empty cells that were not stored.
  if (size_t(column) >= count) return {};
  // Reaching a column means skipping the cells before it, so a read takes longer the further right
  // the column is.
  for (int i = 0; i < column; ++i) p += readVarint(p);
  const size_t length = readVarint(p);
  return QString::fromUtf8(p, qsizetype(length));
}

bool GridTextStore::isEmpty(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columns_) return true;
  const char* p = record(rows_[size_t(row)]);
  if (!p) return true;
  const size_t count = readVarint(p);
  if (size_t(column) >= count) return true;
  for (int i = 0; i < column; ++i) p += readVarint(p);
  return readVarint(p) == 0;
}

QStringList GridTextStore::rowTexts(int row) const {
  QStringList out;
  out.reserve(columns_);
  const char* p = (row >= 0 && row < rowCount()) ? record(rows_[size_t(row)]) : nullptr;
  size_t count = p ? readVarint(p) : 0;
  for (int c = 0; c < columns_; ++c) {
    if (size_t(c) < count) {
      const size_t length = readVarint(p);
      out << QString::fromUtf8(p, qsizetype(length));
      p += length;
    } else {
      out << QString();
    }
  }
  return out;
}

void GridTextStore::setText(int row, int column, QStringView text) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columns_) return;
  RowRef& ref = rows_[size_t(row)];
  // Clearing a cell that is already empty writes nothing, so no garbage is made.
  if (text.isEmpty() && isEmpty(row, column)) return;

  thread_local std::vector<CellBytes> cells;
  thread_local std::string utf8;
  thread_local std::string buffer;
  decodeRecord(record(ref), cells, size_t(columns_));
  // Setting a cell past the stored ones pads the row with empty cells up to it.
  if (cells.size() <= size_t(column)) cells.resize(size_t(column) + 1);
  utf8.clear();
  appendUtf8(utf8, text);
  cells[size_t(column)] = {utf8.data(), utf8.size()};
  encodeRecord(cells, buffer);
  // The old record is released before the new one is placed, so editing the newest record reuses
  // its own space.
  release(ref);
  place(ref, buffer.data(), buffer.size());
  compactIfWasteful();
}

void GridTextStore::append(const GridRowBatch& batch) {
  // The room grows by doubling: a fill appends batch after batch, and room for exactly one more
  // batch would copy all rows so far on every append.
  const size_t needed = rows_.size() + batch.ends_.size();
  if (needed > rows_.capacity()) rows_.reserve(std::max(needed, rows_.capacity() * 2));
  std::vector<CellBytes> cells;
  std::string buffer;
  size_t start = 0;
  for (const size_t end : batch.ends_) {
    RowRef ref{kNoPage, 0, 0};
    if (end > start) {
      const char* p = batch.bytes_.data() + start;
      const char* q = p;
      // A record with more cells than the store's columns is re-encoded to drop the extra ones;
      // any other is copied byte for byte.
      if (readVarint(q) > size_t(columns_)) {
        decodeRecord(p, cells, size_t(columns_));
        encodeRecord(cells, buffer);
        place(ref, buffer.data(), buffer.size());
      } else {
        place(ref, p, end - start);
      }
    }
    rows_.push_back(ref);
    start = end;
  }
}

size_t GridTextStore::memoryBytes() const {
  // Counted by capacity, so reserved but unused row slots and page space are included.
  size_t total = rows_.capacity() * sizeof(RowRef) + pages_.capacity() * sizeof(Page);
  for (const Page& page : pages_) total += page.capacity;
  return total;
}
