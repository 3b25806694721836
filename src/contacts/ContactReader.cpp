#include "contacts/ContactReader.h"

#include <QElapsedTimer>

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

ContactReader::ContactReader(Database& db, QObject* parent) : WorkerRead(parent), db_(db) {}

ContactReader::~ContactReader() {
  // The worker reads this object's members: it must be gone before they are.
  stop();
}

bool ContactReader::start(const ContactQuery& query) {
  return startWork([this, query](quint64 id) { work(id, query); });
}

void ContactReader::work(quint64 id, const ContactQuery& query) {
  // The worker's own statement on the shared connection; cells are read as the UTF-8 bytes the
  // store holds, without a QString a cell.
  const auto fail = [this, id](const QString& error) { postEnd(id, [this, error] { emit failed(error); }); };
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
    if (stopRequested()) {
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
  postEnd(id, [this, total, stopped] { emit finished(total, stopped); });
}
