/*
 * Implements the log paging helpers and the worker side of LogReader. start() hands work() to the
 * WorkerRead base, which runs it with a read id. work() first counts the filtered 日记 rows when
 * asked, then steps one page of rows in rowid order. It posts them to the owner in blocks through
 * post(), and ends with postEnd() carrying finished() or failed(). A block goes out once it
 * reaches a row count or once enough time has passed since the last one, so a long page reaches
 * the owner in steady pieces.
 */
#include "reports/LogReader.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QVariantList>

#include "core/Database.h"
#include "core/UnixTime.h"

namespace LogPaging {

const QStringList& filterItems() {
  static const QStringList items{QStringLiteral("全部"), QStringLiteral("系统"), QStringLiteral("事件"),
                                 QStringLiteral("错误"), QStringLiteral("提示")};
  return items;
}

// A non-positive size or row count gives 0, which also keeps the division safe; e.g. 601 rows at
// 300 give 2 + 1 = 3 pages, 600 give exactly 2.
qint64 pageCount(qint64 rows, qint64 size) {
  if (size <= 0 || rows <= 0) return 0;
  return rows / size + (rows % size != 0 ? 1 : 0);
}

std::optional<int> pageSizeOfText(const QString& text) {
  const QString t = text.trimmed();
  // At most seven characters keeps toInt in range, and the bound below refuses anything past
  // 1000000; leading zeros pass, so "0000300" gives 300.
  if (t.isEmpty() || t.size() > 7) return std::nullopt;
  for (const QChar c : t) {
    // Any sign, space or other character inside refuses the text, so "-5" and "+5" give nothing.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  }
  const int size = t.toInt();
  if (size < 1 || size > 1000000) return std::nullopt;
  return size;
}

qint64 movedPage(Move move, qint64 current, qint64 count, qint64 target) {
  qint64 page = current;
  switch (move) {
    case Move::First:
      page = 1;
      break;
    case Move::Previous:
      page = current - 1 >= 1 ? current - 1 : 1;
      break;
    case Move::Next:
      page = current >= count ? count : current + 1;
      break;
    case Move::Last:
      page = count;
      break;
    case Move::Jump:
      page = qMin(target, count);
      break;
  }
  // Examples: Next from page 3 of 3 stays 3, Previous from 1 stays 1, and Jump to 9 with 4 pages
  // gives 4; with 0 pages, Last or Jump give 0 and this raises it to 1.
  return qMax<qint64>(page, 1);
}

QString clampedJumpText(const QString& text, qint64 count) {
  if (text.isEmpty()) return text;
  bool whole = true;
  for (const QChar c : text) whole = whole && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  const qint64 highest = qMax<qint64>(count, 1);
  // Any non-digit turns the whole text into "1"; with 0 pages the highest allowed page is still 1.
  if (!whole) return QStringLiteral("1");
  // More than 18 digits could overflow qint64, so such text is taken as the highest page without
  // parsing; e.g. with 5 pages "07" becomes "5" and "0" becomes "1".
  const qint64 value = text.size() > 18 ? highest : text.toLongLong();
  if (value > highest) return QString::number(highest);
  if (value < 1) return QStringLiteral("1");
  return text;
}

}  // namespace LogPaging

namespace {

// A block is handed over after this many rows, or when this much time has passed since the last.
constexpr int kBlockRows = 2048;
constexpr qint64 kHandOverMs = 40;

}  // namespace

LogReader::LogReader(Database& db, QObject* parent) : WorkerRead(parent), db_(db) {}

LogReader::~LogReader() {
  // The worker reads this object's members: it must be gone before they are.
  stop();
}

bool LogReader::start(const LogRead& read) {
  return startWork([this, read](quint64 id) { work(id, read); });
}

void LogReader::work(quint64 id, const LogRead& read) {
  // Failures go through postEnd, so failed() is the read's last signal and no finished() follows
  // it.
  const auto fail = [this, id](const QString& error) { postEnd(id, [this, error] { emit failed(error); }); };
  // The class is a bound value; the statement text is one of two fixed forms.
  const bool filtered = !read.eventClass.isEmpty();
  const QString where = filtered ? QStringLiteral(" where 事件 = ?1") : QString();
  // The class goes in as bound parameter ?1, never into the statement text.
  const QVariantList filter = filtered ? QVariantList{read.eventClass} : QVariantList{};
  if (read.count) {
    Statement counter;
    if (!counter.prepare(db_, QStringLiteral("select count(*) from 日记") + where, filter)) {
      fail(counter.error());
      return;
    }
    if (!counter.next()) {
      fail(counter.error());
      return;
    }
    const std::string_view text = counter.utf8(1);
    // The count comes back as UTF-8 text from the first column; text that is not a number gives 0
    // through toLongLong.
    const qint64 rows = QByteArray(text.data(), qsizetype(text.size())).toLongLong();
    // Posted before any row, so the owner knows the page count before the first block arrives.
    post(id, [this, rows] { emit counted(rows); });
  }

  // Rows in the order they were written.
  const qint64 offset = (qMax<qint64>(read.page, 1) - 1) * qint64(read.pageSize);
  QVariantList params = filter;
  params << qint64(read.pageSize) << offset;
  // The limit and offset placeholders shift by one when the class filter takes ?1.
  const QString limit = filtered ? QStringLiteral(" order by rowid limit ?2 offset ?3")
                                 : QStringLiteral(" order by rowid limit ?1 offset ?2");
  Statement cursor;
  if (!cursor.prepare(db_, QStringLiteral("select 时间, 事件, 内容 from 日记") + where + limit, params)) {
    fail(cursor.error());
    return;
  }
  std::vector<LogRow> block;
  QElapsedTimer sinceHandOver;
  sinceHandOver.start();
  // The block is moved into the posted call and then replaced by a fresh vector, so the moved-from
  // one is never reused.
  const auto handOver = [&] {
    post(id, [this, rows = std::move(block)] { emit rowsRead(rows); });
    block = std::vector<LogRow>();
    sinceHandOver.restart();
  };
  const auto text = [](std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); };
  while (cursor.next()) {
    // Checked once per row; returning here skips postEnd, so a stopped read sends no further
    // signal.
    if (stopRequested()) return;
    const std::string_view stamp = cursor.utf8(1);
    const qint64 seconds = QByteArray(stamp.data(), qsizetype(stamp.size())).toLongLong();
    block.push_back(LogRow{UnixTime::displayText(seconds), text(cursor.utf8(2)), text(cursor.utf8(3))});
    // The time limit is only tested when a row arrives, so a slow step can delay a block past 40
    // ms.
    if (int(block.size()) >= kBlockRows || sinceHandOver.elapsed() >= kHandOverMs) handOver();
  }
  // An error after the loop tells a failed step from the end of the rows; blocks already posted
  // stay with the owner.
  if (!cursor.error().isEmpty()) {
    fail(cursor.error());
    return;
  }
  if (!block.empty()) handOver();
  // Rows that never filled a whole block still go out before finished().
  postEnd(id, [this] { emit finished(); });
}
