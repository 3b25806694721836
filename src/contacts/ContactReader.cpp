#include "contacts/ContactReader.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QThread>

#include "core/Database.h"

namespace {

// The first block is handed over after this many rows; each later block may be four times
// larger, up to kLargestBlock, or is handed over when kHandOverMs have passed since the last.
constexpr int kFirstBlock = 32;
constexpr int kLargestBlock = 8192;
constexpr qint64 kHandOverMs = 40;

// The worker's cursor on the shared connection: a statement of its own whose cells are read as
// the UTF-8 bytes the database holds, without a QString a cell.
class Cursor {
 public:
  Cursor() = default;
  ~Cursor() { sqlite3_finalize(stmt_); }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // Prepares the statement and binds its values; on failure `error` is the engine's message.
  bool prepare(Database& db, const ContactQuery& query, QString& error) {
    sqlite3* handle = db.handle();
    if (!handle) {
      error = QStringLiteral("数据库未打开");
      return false;
    }
    // The connection's message is read before any other thread can use the connection.
    sqlite3_mutex* mutex = sqlite3_db_mutex(handle);
    sqlite3_mutex_enter(mutex);
    const QByteArray sql = query.sql.toUtf8();
    const bool ok = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt_, nullptr) == SQLITE_OK &&
                    stmt_ && bindValues(stmt_, query.params);
    if (!ok) error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_mutex_leave(mutex);
    return ok;
  }
  bool step() { return sqlite3_step(stmt_) == SQLITE_ROW; }
  // The current row's cell at a 0-based column, appended to the block's bytes.
  void appendCell(int column, ContactRowBlock& block) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (text) block.utf8.append(text, sqlite3_column_bytes(stmt_, column));
    block.ends.push_back(int(block.utf8.size()));
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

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
  Cursor cursor;
  QString error;
  if (!cursor.prepare(db_, query, error)) {
    post(id, [this, id, error] {
      end(id);
      emit failed(error);
    });
    return;
  }
  bool more = cursor.step();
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
    for (int c = 0; c < columns; ++c) cursor.appendCell(c, block);
    ++total;
    if (block.rows() >= limit || sinceHandOver.elapsed() >= kHandOverMs) handOver();
    more = cursor.step();
  }
  if (block.rows() > 0) handOver();
  post(id, [this, id, total, stopped] {
    end(id);
    emit finished(total, stopped);
  });
}
