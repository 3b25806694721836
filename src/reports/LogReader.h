#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "core/WorkerRead.h"

class Database;

// Paging of the operation log viewer.
namespace LogPaging {

// The class filter items; "全部" lists every row.
const QStringList& filterItems();
// The pages of `rows` rows at `size` a page (a last, partly filled page counts); 0 rows give 0.
qint64 pageCount(qint64 rows, qint64 size);
// A page size typed into the box: a whole number of at least 1 (up to a million), else nothing.
std::optional<int> pageSizeOfText(const QString& text);
enum class Move { First, Previous, Next, Last, Jump };
// The page a page button goes to from `current` when there are `count` pages; a jump goes to
// `target`. The result is never below 1, so an empty log still loads (empty) page 1.
qint64 movedPage(Move move, qint64 current, qint64 count, qint64 target = 1);
// The text of the jump box after typing: a number above the page count becomes the page count,
// one below 1 becomes 1; an empty box stays empty.
QString clampedJumpText(const QString& text, qint64 count);

}  // namespace LogPaging

// One 日记 row as the viewer shows it.
struct LogRow {
  QString time;  // the stamp display form
  QString eventClass;
  QString sentence;
};

// What one read fetches: the rows of one page of the log, filtered by class ("" for all), and
// first the count of all rows of the filter when `count` is set.
struct LogRead {
  QString eventClass;
  qint64 page = 1;
  int pageSize = 300;
  bool count = false;
};

// Reads pages of the operation log in a worker thread, with its own statements on the shared
// connection, and hands the rows to the owner's thread in blocks, in order. Signals of one read,
// emitted on the owner's thread: counted(rows) when asked to count, rowsRead(block) as rows come,
// then finished(); failed(error) ends a read whose statement cannot be prepared or stepped.
// isReading() holds from start() until the last signal of the read has been emitted.
class LogReader : public WorkerRead {
  Q_OBJECT

 public:
  explicit LogReader(Database& db, QObject* parent = nullptr);
  // Stops a read under way and waits for its worker.
  ~LogReader() override;

  // Starts a read; false (and nothing happens) while one is under way. stop() ends the read under
  // way at its next row; no further signal of it follows.
  bool start(const LogRead& read);

 signals:
  void counted(qint64 rows);
  void rowsRead(const std::vector<LogRow>& rows);
  void finished();
  void failed(const QString& error);

 private:
  void work(quint64 id, const LogRead& read);

  Database& db_;
};
