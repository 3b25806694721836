#pragma once

#include <QObject>
#include <QStringList>
#include <atomic>

#include "contacts/ContactBook.h"

class Database;
class QThread;

// Rows read by the contact reader: the texts of grid columns 1 to 8, row after row.
struct ContactRowBlock {
  static constexpr int kColumns = kContactGridColumns - 1;
  QStringList cells;  // kColumns texts per row
  int rows() const { return int(cells.size() / kColumns); }
};

// Reads the contacts of a list statement in a worker thread, with its own RecordSet on the
// shared connection (serialized mode), and hands the rows to the thread that owns the reader
// in blocks, in order, as they are read: the first block after a few rows, later ones larger,
// so the first rows show at once and a long list costs few hand-overs. The worker never touches
// anything but the database and its own stop flag.
//
// Signals of one read, all emitted on the owner's thread: failed(error) when the statement
// cannot be prepared; otherwise opened(hasRows), then rowsRead() for each block, then
// finished(). isReading() holds from start() until the last of them has been emitted, so a
// window that takes it as its reading flag refuses a second read until the rows of the first
// are all shown.
class ContactReader : public QObject {
  Q_OBJECT

 public:
  explicit ContactReader(Database& db, QObject* parent = nullptr);
  // Stops a read under way and waits for its worker.
  ~ContactReader() override;

  bool isReading() const { return reading_; }
  // Starts reading in a worker; false (and nothing happens) while a read is under way.
  bool start(const ContactQuery& query);
  // Makes the read under way end at the next row, waits for its worker and drops whatever it
  // had not handed over yet; no signal of that read follows. Nothing happens when idle.
  void stop();

 signals:
  void failed(const QString& error);
  void opened(bool hasRows);
  void rowsRead(const ContactRowBlock& block);
  void finished(int rows, bool stopped);

 private:
  void work(quint64 id, const ContactQuery& query);
  void post(quint64 id, std::function<void()> deliver);
  void end(quint64 id);

  Database& db_;
  QThread* thread_ = nullptr;
  std::atomic<bool> stopRequested_{false};
  quint64 readId_ = 0;  // the read whose signals are delivered; 0: none
  quint64 lastId_ = 0;
  bool reading_ = false;
};
