#pragma once

#include <QWidget>
#include <array>
#include <deque>
#include <vector>

#include "reports/LogReader.h"

class AppContext;
class ColourPicker;
class GridControl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 运行日记: the operation log page by page, filtered by event class and coloured by class. The
// pages are read in a worker (LogReader); a page button pressed while a page is read waits for it
// and runs after it, so the grid is never filled by two reads at once. The window does not close
// while a page is being read.
class LogWindow : public QWidget {
  Q_OBJECT

 public:
  explicit LogWindow(AppContext& ctx, QWidget* parent = nullptr);
  ~LogWindow() override;

  // The reading flag: a query or page is being read, or a page move waits for its turn.
  bool isReading() const;
  // The text of a part (0-7) of the status bar.
  QString statusText(int part) const;
  qint64 currentPage() const { return page_; }
  qint64 pageCount() const { return pages_; }
  int pageSize() const { return pageSize_; }

  static inline const QString kReading = QStringLiteral("正在读取");
  static inline const QString kRead = QStringLiteral("读取完毕");

 signals:
  // A read has ended and every row of it is in the grid (also when it failed), and no page move
  // is waiting.
  void readingFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildControls();
  void buildStatusBar();
  void layOutGrid();
  void query();
  void movePage(LogPaging::Move move);
  void loadPage(qint64 page);
  void showRows(const std::vector<LogRow>& rows);
  void readEnded();
  bool applyPageSize(const QString& text);
  void pageSizeFinished();
  void jumpEdited(const QString& text);
  void saveColumnWidths();
  void clearLog();
  void setStatus(int part, const QString& text);
  QString currentFilter() const;

  AppContext& ctx_;
  LogReader* reader_ = nullptr;
  GridControl* grid_ = nullptr;
  QLineEdit* jumpBox_ = nullptr;
  QLineEdit* pageSizeBox_ = nullptr;
  QComboBox* filter_ = nullptr;
  ColourPicker* colourPicker_ = nullptr;
  QWidget* statusBar_ = nullptr;
  std::array<QLabel*, 8> status_{};

  int pageSize_ = 300;      // S
  qint64 page_ = 1;         // P
  qint64 pages_ = 0;        // N
  QString readFilter_;      // the class of the last query ("" for all); page loads keep it
  qint64 firstNumber_ = 1;  // the number of the first row of the page being shown
  qint64 shownRows_ = 0;    // rows of that page in the grid so far
  std::deque<std::pair<LogPaging::Move, qint64>> waitingMoves_;
  bool layingOut_ = false;
};
