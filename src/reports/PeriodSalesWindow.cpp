/*
 * Lets the user pick two days, groups the stock movements between them on a worker thread and
 * fills a printable grid with one row per item name. compute reads the days, resets the grid to
 * its header row and starts computePeriodSales; the watcher's finished signal brings showResult
 * back to the window's thread, which appends the rows, shows the done message and emits computed.
 * busy_ is set in compute and cleared in showResult, and while it is set both 计算 and closing are
 * refused. stop_ is polled by the worker on each row; the destructor sets it and waits, so the
 * worker never outlives the flag it reads.
 */
#include "reports/PeriodSalesWindow.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include "core/AppContext.h"
#include "reports/ReportPeriod.h"
#include "ui/GridControl.h"
#include "ui/SpacedLabel.h"

namespace {

const QColor kQuantityBackground(255, 128, 0);
constexpr int kQuantityColumn = 6;

}  // namespace

PeriodSalesWindow::PeriodSalesWindow(AppContext& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
  setObjectName(QStringLiteral("PeriodSalesWindow"));
  setWindowTitle(kCaption);
  resize(989, 700);

  // "至" stands between the two date boxes (the first ends at 170, the second starts at 200).
  const int datesX = 8;
  // The room runs from the end of "日期:" to 8 px past the first box's right edge (49 + 121 = 170,
  // so 178), which is where "至" lands.
  const int room = 49 + 121 + 8 - datesX - fontMetrics().horizontalAdvance(QStringLiteral("日期:"));
  auto* dates = new SpacedLabel(QStringLiteral("日期:                       至"), room, this);
  dates->setObjectName(QStringLiteral("透明标签1"));
  dates->setGeometry(datesX, 9, 371, 32);
  // The boxes choose days; the bounds of the period keep the time of day of the opening.
  const QDateTime now = ctx_.clock().now();
  // Taken once, at construction: a window opened at 09:30 bounds every later period at 09:30 of
  // each chosen day.
  timeOfDay_ = now.time();
  const auto makeDate = [&](const QString& name, int x) {
    auto* box = new QDateEdit(now.date(), this);
    box->setObjectName(name);
    box->setGeometry(x, 14, 121, 24);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
  };
  // Both boxes start on today, so an unchanged period has from == to, and the strict 日期 > from and
  // 日期 < to match no row.
  from_ = makeDate(QStringLiteral("日期框1"), 49);
  to_ = makeDate(QStringLiteral("日期框2"), 200);

  computeButton_ = new QPushButton(QStringLiteral("计算"), this);
  computeButton_->setObjectName(QStringLiteral("超级按钮计算"));
  computeButton_->setGeometry(340, 10, 101, 28);
  connect(computeButton_, &QPushButton::clicked, this, &PeriodSalesWindow::compute);

  printButton_ = new QPushButton(QStringLiteral("打印"), this);
  printButton_->setObjectName(QStringLiteral("超级按钮计算1"));
  printButton_->setGeometry(448, 10, 101, 28);

  previewButton_ = new QPushButton(QStringLiteral("打印预览"), this);
  previewButton_->setObjectName(QStringLiteral("超级按钮预览"));
  previewButton_->setGeometry(556, 10, 101, 28);

  grid_ = new GridControl(this);
  grid_->setObjectName(QStringLiteral("高级表格"));
  grid_->setGeometry(2, 46, 791, 534);
  // The grid is the context object, so these connections go away with the grid.
  connect(printButton_, &QPushButton::clicked, grid_, [this] { grid_->print(); });
  connect(previewButton_, &QPushButton::clicked, grid_, [this] { grid_->printPreview(); });
  // The watcher lives in this window's thread, so showResult runs there and may touch the widgets.
  connect(&worker_, &QFutureWatcher<PeriodSalesResult>::finished, this, &PeriodSalesWindow::showResult);
  layOutGrid();
}

PeriodSalesWindow::~PeriodSalesWindow() {
  // The worker checks the flag before each row, so the wait ends at its next check rather than
  // after the whole table.
  stop_ = true;
  worker_.waitForFinished();
}

void PeriodSalesWindow::layOutGrid() {
  // One row keeps only header row 0 and drops the rows of an earlier computation; headers and
  // widths both have seven entries.
  grid_->setRowCount(1);
  grid_->setColumnCount(int(periodSalesHeaders().size()));
  for (int c = 0; c < periodSalesHeaders().size(); ++c) {
    grid_->setText(0, c, periodSalesHeaders()[c]);
    grid_->setColumnWidth(c, periodSalesWidths()[c]);
  }
  // Column 6 is 区间销售数量, the last of the seven headers.
  grid_->setColumnBackground(kQuantityColumn, kQuantityBackground);
}

void PeriodSalesWindow::compute() {
  if (busy_) return;
  busy_ = true;
  setWindowTitle(kBusyCaption);
  layOutGrid();
  // The flag must be false before the worker starts, or it would stop at its first row.
  stop_ = false;
  const qint64 from = periodBound(from_->date(), timeOfDay_);
  const qint64 to = periodBound(to_->date(), timeOfDay_);
  // The worker captures only the database, the two bounds and the flag's address, never the
  // window.
  Database* db = &ctx_.db();
  worker_.setFuture(
      QtConcurrent::run([db, from, to, stop = &stop_] { return computePeriodSales(*db, from, to, stop); }));
}

void PeriodSalesWindow::showResult() {
  const PeriodSalesResult result = worker_.result();
  // A stopped run leaves the grid at its header and shows no message; only busy_ is cleared.
  if (result.stopped) {
    busy_ = false;
    return;
  }
  GridRowBatch batch;
  qint64 number = 0;
  // Rows are collected and appended in one batch, numbered from 1 in the order of the lines.
  for (const PeriodSalesLine& line : result.lines) batch.addRow(periodSalesRow(line, ++number));
  grid_->appendRows(batch);
  busy_ = false;
  // kDoneCaption is the title while showMessage runs; kCaption is put back once it returns.
  setWindowTitle(kDoneCaption);
  ctx_.interaction().showMessage(periodSalesDoneText(result));
  setWindowTitle(kCaption);
  emit computed();
}

void PeriodSalesWindow::closeEvent(QCloseEvent* event) {
  if (busy_) {
    ctx_.interaction().showMessage(QStringLiteral("当前正在计算，请等待工作完毕再关闭"));
    event->ignore();
    return;
  }
  event->accept();
}

void PeriodSalesWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The grid follows the window with 20 px to spare at the side and 40 px below, but never shrinks
  // under 100 × 60.
  grid_->resize(qMax(100, width() - 20), qMax(60, height() - grid_->y() - 40));
}
