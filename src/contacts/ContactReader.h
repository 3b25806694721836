#pragma once

#include <QObject>
#include <QStringList>
#include <atomic>
#include <string_view>
#include <vector>

#include "contacts/ContactBook.h"
#include "core/WorkerRead.h"

class Database;

// Rows read by the contact reader: the texts of grid columns 1 to 8, row after row, as the
// UTF-8 bytes the database holds (the grid keeps its texts as UTF-8 too, so a long list is not
// converted twice a cell).
struct ContactRowBlock {
  static constexpr int kColumns = kContactGridColumns - 1;
  QByteArray utf8;        // every cell's bytes, one after another
  std::vector<int> ends;  // where each cell ends in utf8, kColumns a row

  int rows() const { return int(ends.size() / kColumns); }
  std::string_view cell(int row, int column) const {
    const size_t i = size_t(row) * kColumns + size_t(column);
    const int start = i == 0 ? 0 : ends[i - 1];
    return {utf8.constData() + start, size_t(ends[i] - start)};
  }
  QString text(int row, int column) const {
    const std::string_view c = cell(row, column);
    return QString::fromUtf8(c.data(), qsizetype(c.size()));
  }
};

// Reads the contacts of a list statement in a worker thread, with its own statement on the
// shared connection (serialized mode), and hands the rows to the thread that owns the reader
// in blocks, in order, as they are read: the first block after a few rows, later ones larger,
// so the first rows show at once and a long list costs few hand-overs. The worker never touches
// anything but the database and its own stop flag.
//
// Signals of one read, all emitted on the owner's thread: failed(error) when the statement
// cannot be prepared; otherwise opened(hasRows), then rowsRead() for each block, then
// finished(), or failed(error) instead of finished() when a step fails (and instead of opened()
// when the first one does). isReading() holds from start() until the last of them has been emitted, so a
// window that takes it as its reading flag refuses a second read until the rows of the first
// are all shown.
class ContactReader : public WorkerRead {
  Q_OBJECT

 public:
  explicit ContactReader(Database& db, QObject* parent = nullptr);
  // Stops a read under way and waits for its worker.
  ~ContactReader() override;

  // Starts reading in a worker; false (and nothing happens) while a read is under way. stop()
  // ends the read under way at the next row; no signal of that read follows.
  bool start(const ContactQuery& query);

 signals:
  void failed(const QString& error);
  void opened(bool hasRows);
  void rowsRead(const ContactRowBlock& block);
  void finished(int rows, bool stopped);

 private:
  void work(quint64 id, const ContactQuery& query);

  Database& db_;
};
