/*
 * Keeps the page arithmetic of a register window. start derives the page count from a search's row
 * count and the current page size. move and jumpTo change the current page within 1 .. page count.
 * Two parsers turn the page size box and the jump box texts into numbers. The window calls start
 * after each search, then reads offset and pageSize to load a page.
 */
#include "RegisterPaging.h"

#include <limits>

void RegisterPaging::start(qint64 rows) {
  rows_ = qMax<qint64>(rows, 0);
  // Ceiling division. For example, 601 rows at 300 a page give (601 + 299) / 300 = 3 pages. Zero
  // rows give zero pages, with page 0 current.
  pageCount_ = rows_ > 0 ? (rows_ + pageSize_ - 1) / pageSize_ : 0;
  currentPage_ = pageCount_ > 0 ? 1 : 0;
}

std::optional<QString> RegisterPaging::move(Move move) {
  // Without pages, Previous and Next still return their refusal texts; First and Last return an
  // empty text.
  if (!hasPages()) {
    if (move == Move::Previous) return kFirstPageText;
    if (move == Move::Next) return kLastPageText;
    return QString();
  }
  switch (move) {
    case Move::First:
      currentPage_ = 1;
      break;
    case Move::Previous:
      if (currentPage_ <= 1) return kFirstPageText;
      --currentPage_;
      break;
    case Move::Next:
      if (currentPage_ >= pageCount_) return kLastPageText;
      ++currentPage_;
      break;
    case Move::Last:
      currentPage_ = pageCount_;
      break;
  }
  // nullopt means a page is to be loaded. First and Last always count as a move, even onto the
  // page already shown.
  return std::nullopt;
}

qint64 RegisterPaging::clampedPage(qint64 page) const {
  if (!hasPages()) return 1;
  return qBound<qint64>(1, page, pageCount_);
}

bool RegisterPaging::jumpTo(qint64 page) {
  if (!hasPages()) return false;
  currentPage_ = clampedPage(page);
  return true;
}

std::optional<qint64> pageSizeOfText(const QString& text) {
  // Texts longer than 12 characters are refused, which keeps size * 10 well inside qint64.
  if (text.isEmpty() || text.size() > 12) return std::nullopt;
  qint64 size = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    size = size * 10 + (c.unicode() - '0');
  }
  // All-zero texts such as "0" or "000" are refused here.
  if (size < 1) return std::nullopt;
  return size;
}

qint64 jumpPageOfText(const QString& text) {
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
    negative = text.at(i) == QLatin1Char('-');
    ++i;
  }
  qint64 value = 0;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    // Stops before value * 10 + 9 could overflow qint64. The remaining digits are dropped, and
    // clampedPage still holds the result to the page count.
    if (value > std::numeric_limits<qint64>::max() / 20) break;  // far beyond any page count
    value = value * 10 + (c.unicode() - '0');
  }
  // Parsing stops at the first non-digit, so "12abc" gives 12 and a lone "-" gives 0.
  return negative ? -value : value;
}
