#pragma once

#include <QString>
#include <optional>

// The paging of a register: how many rows the last search found, how many pages they fill and
// which page is shown. The page size is the one typed into the window; a new size applies from
// the next page loaded, the page count follows it only at the next search.
class RegisterPaging {
 public:
  enum class Move { First, Previous, Next, Last };

  // After a search that found `rows` rows; the first page is current (none when rows is 0).
  void start(qint64 rows);
  // Before any search, and after one that found nothing.
  void reset() { start(0); }

  qint64 rows() const { return rows_; }
  qint64 pageCount() const { return pageCount_; }
  qint64 currentPage() const { return currentPage_; }
  bool hasPages() const { return pageCount_ > 0; }

  qint64 pageSize() const { return pageSize_; }
  void setPageSize(qint64 size) { pageSize_ = size; }
  // Row offset of the current page: rows before it at the current page size.
  qint64 offset() const { return currentPage_ > 0 ? (currentPage_ - 1) * pageSize_ : 0; }

  // Moves to another page. Returns the message that refuses the move at either end
  // ("当前已是首页了", "当前已是尾页了"); then nothing moved and nothing is to be loaded.
  // A move without pages is refused silently (an empty message).
  std::optional<QString> move(Move move);
  // The page the jump box asks for, held to 1 .. page count; the page becomes current.
  // False without pages.
  bool jumpTo(qint64 page);
  // The page a jump box text stands for, held to 1 .. page count (1 without pages).
  qint64 clampedPage(qint64 page) const;

  static inline const QString kFirstPageText = QStringLiteral("当前已是首页了");
  static inline const QString kLastPageText = QStringLiteral("当前已是尾页了");

 private:
  qint64 rows_ = 0;
  qint64 pageCount_ = 0;
  qint64 currentPage_ = 0;
  qint64 pageSize_ = kDefaultPageSize;

 public:
  static constexpr qint64 kDefaultPageSize = 300;
};

// The page size a text gives: a whole number of at least 1, written as plain digits; nothing for
// 0, a negative number, a fraction, blanks or other text.
std::optional<qint64> pageSizeOfText(const QString& text);
inline const QString kPageSizeRefusedText = QStringLiteral("每页显示数量必须是大于0的整数，已恢复为原来的数量");

// The leading integer of a jump box text, with its sign ("12" 12, "-3" -3, "abc" 0).
qint64 jumpPageOfText(const QString& text);
