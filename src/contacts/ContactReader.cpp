#include "contacts/ContactReader.h"

#include <QElapsedTimer>
#include <QThread>

#include "core/Database.h"

namespace {

// The first block is handed over after this many rows; each later block may be four times
// larger, up to kLargestBlock, or is handed over when kHandOverMs have passed since the last.
constexpr int kFirstBlock = 32;
constexpr int kLargestBlock = 8192;
constexpr qint64 kHandOverMs = 40;

// The current row's cell of a cursor at a 0-based column, appended to the block's bytes.
void appendCell(const Statement& cursor, int column, ContactRowBlock& block) {
  const std::string_view text = cursor.utf8(column + 1);
  block.utf8.append(text.data(), qsizetype(text.size()));
  block.ends.push_back(int(block.utf8.size()));
}

}  // namespace

ContactReader::ContactReader(Database& db, QObject* parent) : QObject(parent), db_(db) {}

ContactReader::~ContactReader() {
  stop();
}

bool ContactReader::start(const ContactQuery& query) {
  if (reading_) return false;
  if (thread_) {
    // The worker of the previous read has handed everything over and is ending.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
  }
  reading_ = true;
  stopRequested_ = false;
  const quint64 id = ++lastId_;
  readId_ = id;
  thread_ = QThread::create([this, id, query] { work(id, query); });
  thread_->start();
  return true;
}

void ContactReader::stop() {
  if (thread_) {
    stopRequested_ = true;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
  }
  // Blocks the worker posted before it stopped are still queued; they find no read to join.
  readId_ = 0;
  reading_ = false;
}

void ContactReader::post(quint64 id, std::function<void()> deliver) {
  QMetaObject::invokeMethod(
      this,
      [this, id, deliver = std::move(deliver)] {
        if (id == readId_) deliver();
      },
      Qt::QueuedConnection);
}

void ContactReader::end(quint64 id) {
  if (id != readId_) return;
  readId_ = 0;
  reading_ = false;
}

void ContactReader::work(quint64 id, const ContactQuery& query) {
  // The worker's own statement on the shared connection; cells are read as the UTF-8 bytes the
  // store holds, without a QString a cell.
  const auto fail = [this, id](const QString& error) {
    post(id, [this, id, error] {
      end(id);
      emit failed(error);
    });
  };
  Statement cursor;
  if (!cursor.prepare(db_, query.sql, query.params)) {
    fail(cursor.error());
    return;
  }
  // A step that fails is not the end of the list: before the first row it is no empty list, and
  // later it is no complete one.
  bool more = cursor.next();
  if (!more && !cursor.error().isEmpty()) {
    fail(cursor.error());
    return;
  }
  post(id, [this, more] { emit opened(more); });

  constexpr int columns = ContactRowBlock::kColumns;
  int limit = kFirstBlock;
  int total = 0;
  bool stopped = false;
  ContactRowBlock block;
  const auto startBlock = [&] {
    block = ContactRowBlock();
    block.ends.reserve(size_t(limit) * columns);
    block.utf8.reserve(limit * 96);
  };
  startBlock();
  QElapsedTimer sinceHandOver;
  sinceHandOver.start();
  const auto handOver = [&] {
    post(id, [this, b = std::move(block)] { emit rowsRead(b); });
    limit = qMin(limit * 4, kLargestBlock);
    startBlock();
    sinceHandOver.restart();
  };
  while (more) {
    if (stopRequested_.load(std::memory_order_relaxed)) {
      stopped = true;
      break;
    }
    for (int c = 0; c < columns; ++c) appendCell(cursor, c, block);
    ++total;
    if (block.rows() >= limit || sinceHandOver.elapsed() >= kHandOverMs) handOver();
    more = cursor.next();
  }
  if (block.rows() > 0) handOver();
  if (!stopped && !cursor.error().isEmpty()) {
    fail(cursor.error());
    return;
  }
  post(id, [this, id, total, stopped] {
    end(id);
    emit finished(total, stopped);
  });
}
