/*
 * Builds the 运行日记 window and drives its paging. query() starts a counted read of page 1 with the
 * chosen class, and the page buttons go through movePage() to loadPage(). The reader's signals
 * feed showRows() and readEnded(). Moves pressed during a read are queued in waitingMoves_, and
 * readEnded() replays them one at a time, emitting readingFinished() only once the queue is empty.
 * The header colour, line style, page size and column widths are read from and written back to the
 * settings.
 */
#include "reports/LogWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/AppContext.h"
#include "core/Permission.h"
#include "ui/ColourPicker.h"
#include "ui/GridControl.h"
#include "ui/WindowsColour.h"

namespace {

const QString kColourSection = QStringLiteral("颜色");
const QString kLineSection = QStringLiteral("线条");
const QString kLogKey = QStringLiteral("日记");
const QString kPageSizeKey = QStringLiteral("日记页数");
const QString kWidthSection = QStringLiteral("日记表格宽");
const QString kPageSizeRefused = QStringLiteral("显示数量必须是1到1000000之间的整数");

constexpr int kColumns = 4;
constexpr std::array<int, kColumns> kDefaultWidths{70, 190, 70, 550};
constexpr std::array<int, 8> kStatusWidths{70, 100, 70, 100, 70, 100, 50, 500};
// The grid's top edge; resizeEvent also uses it to size the grid's height.
constexpr int kGridTop = 48;

// The width of the sentence column in a grid of the given width.
int contentWidth(int gridWidth) {
  // E.g. a grid 1130 wide gives the sentence column 780; any grid narrower than 934 gives it a
  // fixed 550.
  return gridWidth >= 934 ? gridWidth - 350 : 550;
}

// Other classes, such as 系统, get an invalid colour, which showRows() skips so they keep the grid's
// default text colour.
QColor classColour(const QString& eventClass) {
  if (eventClass == LogClass::Notice) return QColor(0, 128, 0);
  if (eventClass == LogClass::Error) return QColor(255, 0, 0);
  if (eventClass == LogClass::Event) return QColor(0, 0, 255);
  return {};
}

}  // namespace

LogWindow::LogWindow(AppContext& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
  setObjectName(QStringLiteral("LogWindow"));
  setWindowTitle(QStringLiteral("运行日记"));
  setMinimumSize(600, 300);
  reader_ = new LogReader(ctx_.db(), this);
  connect(reader_, &LogReader::counted, this, [this](qint64 rows) {
    // A counted read always starts at page 1, so parts 1, 3 and 5 are set from the fresh count.
    pages_ = LogPaging::pageCount(rows, pageSize_);
    page_ = 1;
    setStatus(1, QString::number(rows));
    setStatus(5, QStringLiteral("1"));
    setStatus(3, QString::number(pages_));
  });
  connect(reader_, &LogReader::rowsRead, this, &LogWindow::showRows);
  connect(reader_, &LogReader::finished, this, &LogWindow::readEnded);
  connect(reader_, &LogReader::failed, this, [this](const QString&) {
    // A log that cannot be read lists nothing: no rows, no pages.
    if (shownRows_ == 0 && statusText(1).isEmpty()) {
      pages_ = 0;
      setStatus(1, QStringLiteral("0"));
      setStatus(3, QStringLiteral("0"));
      setStatus(5, QString::number(page_));
    }
    readEnded();
  });

  buildControls();
  buildStatusBar();
  resize(1141, 700);

  // The grid's header colour, its lines and the page size, as last chosen.
  const quint32 colour = ctx_.settings().readColour(kColourSection, kLogKey);
  colourPicker_->setColour(colour);
  grid_->setHeaderColour(colourFromWindows(colour));
  grid_->setLineStyle(ctx_.settings().readLineStyle(kLineSection, kLogKey));
  connect(&ctx_.events(), &AppEvents::lineStyleChanged, this, [this](const QString& key, int style) {
    if (key == AppEvents::kLogLines) grid_->setLineStyle(style);
  });
  const qint64 stored = ctx_.settings().readNumber(kPageSizeKey, kPageSizeKey);
  // The stored number is checked like typed text, so a stored 0 or 2000000 falls back to 300.
  const std::optional<int> storedSize = LogPaging::pageSizeOfText(QString::number(stored));
  if (storedSize) {
    pageSize_ = *storedSize;
    pageSizeBox_->setText(QString::number(*storedSize));
  } else {
    // No size yet: 300, which is stored.
    pageSizeBox_->setText(QStringLiteral("300"));
    // applyPageSize() also sets pageSize_ and writes 300 to the settings.
    applyPageSize(QStringLiteral("300"));
  }
  layOutGrid();
  // A null event skips the base handler and only applies the size-dependent geometry before the
  // first real resize.
  resizeEvent(nullptr);
  query();
}

LogWindow::~LogWindow() {
  // Stops the read under way so none of its signals reaches the window while it is being
  // destroyed.
  reader_->stop();
}

void LogWindow::buildControls() {
  const auto button = [this](const QString& name, const QString& caption, int x, int y) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setGeometry(x, y, 80, 30);
    return b;
  };
  // The buttons are fixed at 80 by 30, placed by hand from left to right along the top.
  connect(button(QStringLiteral("超级按钮查询日记"), QStringLiteral("查询日记"), 8, 8), &QPushButton::clicked, this,
          &LogWindow::query);
  connect(button(QStringLiteral("超级按钮首"), QStringLiteral("首页"), 96, 8), &QPushButton::clicked, this,
          [this] { movePage(LogPaging::Move::First); });
  connect(button(QStringLiteral("超级按钮上"), QStringLiteral("上页"), 184, 8), &QPushButton::clicked, this,
          [this] { movePage(LogPaging::Move::Previous); });
  connect(button(QStringLiteral("超级按钮下"), QStringLiteral("下页"), 272, 8), &QPushButton::clicked, this,
          [this] { movePage(LogPaging::Move::Next); });
  connect(button(QStringLiteral("超级按钮尾"), QStringLiteral("尾页"), 360, 8), &QPushButton::clicked, this,
          [this] { movePage(LogPaging::Move::Last); });
  connect(button(QStringLiteral("超级按钮跳到"), QStringLiteral("跳到"), 448, 8), &QPushButton::clicked, this,
          [this] { movePage(LogPaging::Move::Jump); });

  jumpBox_ = new QLineEdit(QStringLiteral("1"), this);
  jumpBox_->setObjectName(QStringLiteral("编辑框跳到"));
  jumpBox_->setGeometry(536, 8, 41, 29);
  // textEdited fires only on typing, so the setText in jumpEdited() does not trigger it again.
  connect(jumpBox_, &QLineEdit::textEdited, this, &LogWindow::jumpEdited);

  connect(button(QStringLiteral("超级按钮格式"), QStringLiteral("清空日记"), 601, 7), &QPushButton::clicked, this,
          &LogWindow::clearLog);

  auto* sizeCaption = new QLabel(QStringLiteral("显示数量："), this);
  sizeCaption->setObjectName(QStringLiteral("标签2"));
  sizeCaption->setGeometry(691, 10, 64, 24);
  pageSizeBox_ = new QLineEdit(this);
  pageSizeBox_->setObjectName(QStringLiteral("编辑框显示数量"));
  pageSizeBox_->setGeometry(755, 7, 53, 30);
  // The page size is checked only when editing finishes, not on each keystroke.
  connect(pageSizeBox_, &QLineEdit::editingFinished, this, &LogWindow::pageSizeFinished);

  auto* filterCaption = new QLabel(QStringLiteral("筛选显示："), this);
  filterCaption->setObjectName(QStringLiteral("透明标签1"));
  filterCaption->setGeometry(813, 11, 64, 24);
  filter_ = new QComboBox(this);
  filter_->setObjectName(QStringLiteral("组合框1"));
  filter_->setGeometry(877, 14, 97, 20);
  filter_->addItems(LogPaging::filterItems());
  // Any change of class, including back to 全部, starts a new counted query.
  connect(filter_, &QComboBox::currentIndexChanged, this, &LogWindow::query);

  auto* colourCaption = new QLabel(QStringLiteral("表格颜色："), this);
  colourCaption->setObjectName(QStringLiteral("透明标签2"));
  colourCaption->setGeometry(984, 11, 64, 24);
  colourPicker_ = new ColourPicker(ctx_.interaction(), this);
  colourPicker_->setObjectName(QStringLiteral("颜色选择器"));
  colourPicker_->setGeometry(1048, 12, 80, 24);
  connect(colourPicker_, &ColourPicker::colourChanged, this, [this](quint32 colour) {
    grid_->setHeaderColour(colourFromWindows(colour));
    // The colour is stored as the picker's number, the same form the constructor reads back.
    ctx_.settings().write(kColourSection, kLogKey, QString::number(colour));
  });

  grid_ = new GridControl(this);
  grid_->setObjectName(QStringLiteral("高级表格1"));
  grid_->setGeometry(6, kGridTop, 786, 598);
  // Widths are saved after each resize of a column by the user; layOutGrid() suppresses this
  // through layingOut_.
  connect(grid_, &GridControl::columnResized, this, &LogWindow::saveColumnWidths);
}

void LogWindow::buildStatusBar() {
  statusBar_ = new QWidget(this);
  statusBar_->setObjectName(QStringLiteral("状态条1"));
  statusBar_->setGeometry(0, 648, 794, 20);
  const std::array<QString, 8> fixed{QStringLiteral("总条数："),   QString(), QStringLiteral("总页数："), QString(),
                                     QStringLiteral("当前页数："), QString(), QStringLiteral("状态："),   QString()};
  int x = 0;
  // Parts sit side by side at the accumulated widths; even parts hold captions, and odd parts 1,
  // 3, 5 and 7 hold the values that setStatus() writes.
  for (size_t part = 0; part < status_.size(); ++part) {
    auto* label = new QLabel(fixed[part], statusBar_);
    label->setObjectName(QStringLiteral("状态条1部分%1").arg(part));
    label->setGeometry(x, 0, kStatusWidths[part], 20);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    status_[part] = label;
    x += kStatusWidths[part];
  }
}

QString LogWindow::statusText(int part) const {
  // A part outside 0-7 gives an empty text instead of indexing past the array.
  return part >= 0 && part < int(status_.size()) ? status_[size_t(part)]->text() : QString();
}

void LogWindow::setStatus(int part, const QString& text) {
  // The part is not range-checked here: callers must pass 0-7.
  status_[size_t(part)]->setText(text);
}

bool LogWindow::isReading() const {
  // Queued moves count as reading, so query() and closing wait for them as well.
  return reader_->isReading() || !waitingMoves_.empty();
}

QString LogWindow::currentFilter() const {
  // "全部" (or nothing chosen) lists every class.
  return filter_->currentIndex() > 0 ? filter_->currentText() : QString();
}

void LogWindow::layOutGrid() {
  layingOut_ = true;
  // Cuts the grid back to its header row, so each read fills an emptied grid.
  grid_->setRowCount(1);
  grid_->setColumnCount(kColumns);
  const QStringList headers{QStringLiteral("序号"), QStringLiteral("时间"), QStringLiteral("事件"),
                            QStringLiteral("内容")};
  for (int c = 0; c < kColumns; ++c) {
    grid_->setText(0, c, headers[c]);
    const qint64 stored = ctx_.settings().readNumber(kWidthSection, QString::number(c + 1));
    int width = kDefaultWidths[size_t(c)];
    // Without a width of its own the sentence column takes what the window's width gives it.
    if (c == kColumns - 1) width = contentWidth(grid_->width());
    // A stored width above 0 wins, capped at 10000; otherwise the default applies, and for the
    // sentence column the width comes from the grid's width.
    grid_->setColumnWidth(c, stored > 0 ? int(qMin<qint64>(stored, 10000)) : width);
  }
  // The header row and the number column in white on the header colour.
  grid_->setTextColour(CellRange{0, 0, 0, kColumns - 1}, Qt::white);
  grid_->setColumnTextColour(0, Qt::white);
  layingOut_ = false;
}

void LogWindow::saveColumnWidths() {
  if (layingOut_) return;
  for (int c = 0; c < kColumns; ++c)
    ctx_.settings().write(kWidthSection, QString::number(c + 1), QString::number(grid_->columnWidth(c)));
}

// ---- reading

void LogWindow::query() {
  // A query asked for during a read is dropped, not queued.
  if (isReading()) return;
  readFilter_ = currentFilter();
  page_ = 1;
  firstNumber_ = 1;
  shownRows_ = 0;
  // Clearing the total marks the count as not yet known, which the failed() handler tests.
  setStatus(1, QString());
  setStatus(7, kReading);
  layOutGrid();
  reader_->start(LogRead{readFilter_, 1, pageSize_, true});
}

void LogWindow::movePage(LogPaging::Move move) {
  // The target is read at the press, so a queued jump keeps the number shown then; text that is
  // not a number gives 0, which movedPage() raises to 1.
  const qint64 target = jumpBox_->text().toLongLong();
  if (isReading()) {
    // The page waits for the read under way and is loaded after it.
    waitingMoves_.emplace_back(move, target);
    return;
  }
  loadPage(LogPaging::movedPage(move, page_, pages_, target));
}

void LogWindow::loadPage(qint64 page) {
  page_ = page;
  // E.g. page 3 at 300 a page starts numbering at 601.
  firstNumber_ = (page - 1) * qint64(pageSize_) + 1;
  shownRows_ = 0;
  setStatus(7, kReading);
  layOutGrid();
  setStatus(5, QString::number(page_));
  reader_->start(LogRead{readFilter_, page_, pageSize_, false});
}

void LogWindow::showRows(const std::vector<LogRow>& rows) {
  GridRowBatch batch;
  for (const LogRow& row : rows) {
    // A row's number is the page's first number plus the rows already shown plus its place in the
    // block; e.g. page 2 at 300 with 100 rows shown numbers the third row of the next block 301 +
    // 100 + 2 = 403.
    batch.addCell(QString::number(firstNumber_ + shownRows_ + qint64(&row - rows.data())));
    batch.addCell(row.time);
    batch.addCell(row.eventClass);
    batch.addCell(row.sentence);
    batch.endRow();
  }
  // Taken before appending, so the colour ranges below land on the new rows only.
  const int first = grid_->rowCount();
  grid_->appendRows(batch);
  if (ctx_.logColours) {
    for (size_t i = 0; i < rows.size(); ++i) {
      const QColor colour = classColour(rows[i].eventClass);
      // Only the time, class and sentence cells are coloured; the number column keeps its white.
      if (colour.isValid()) grid_->setTextColour(CellRange{first + int(i), 1, first + int(i), kColumns - 1}, colour);
    }
  }
  shownRows_ += qint64(rows.size());
}

void LogWindow::readEnded() {
  setStatus(7, kRead);
  if (!waitingMoves_.empty()) {
    // Each queued move is worked out from page_ and pages_ as they are when its turn comes; e.g.
    // two Next presses during a read of page 1 of 5 load page 2, then page 3.
    const auto [move, target] = waitingMoves_.front();
    waitingMoves_.pop_front();
    loadPage(LogPaging::movedPage(move, page_, pages_, target));
    return;
  }
  // Emitted only when no move is left, so listeners see the grid in its final state.
  emit readingFinished();
}

// ---- boxes

bool LogWindow::applyPageSize(const QString& text) {
  const std::optional<int> size = LogPaging::pageSizeOfText(text);
  if (!size) return false;
  pageSize_ = *size;
  // The size is written under the same section and key that the constructor reads.
  ctx_.settings().write(kPageSizeKey, kPageSizeKey, QString::number(*size));
  return true;
}

void LogWindow::pageSizeFinished() {
  // The size typed applies from the next query or page load. A size that is no whole number of at
  // least 1 would leave no pages to count: it is refused and the old size comes back.
  if (applyPageSize(pageSizeBox_->text())) return;
  ctx_.interaction().showMessage(kPageSizeRefused, MessageIcon::Warning);
  // Puts the last accepted size back in the box.
  pageSizeBox_->setText(QString::number(pageSize_));
}

void LogWindow::jumpEdited(const QString& text) {
  // Clamped against the page count known at the moment of typing.
  const QString clamped = LogPaging::clampedJumpText(text, pages_);
  if (clamped != text) jumpBox_->setText(clamped);
}

// ---- clearing

void LogWindow::clearLog() {
  Interaction& ui = ctx_.interaction();
  // Checks run in order: permission, then confirmation, then the snapshot; each can end the
  // clearing before anything is deleted.
  if (!CheckPermission(ctx_, QStringLiteral("清空日记"))) {
    ui.showMessage(QStringLiteral("你没有权限清空日记"));
    return;
  }
  if (!ui.askYesNo(Message{QStringLiteral("是否清空所有日记"), QString(), MessageIcon::Question},
                   Interaction::DefaultButton::No)) {
    return;
  }
  // A backup of the store comes first; without it nothing is deleted.
  const ClearSnapshot snapshot = ctx_.snapshotBeforeClear();
  if (!snapshot.made) {
    ui.showMessage(snapshot.failure);
    return;
  }
  // The page being read is read to its end first, so no statement of the reader is open on the
  // table while it is emptied.
  reader_->waitForWorker();
  const QString account = ctx_.user().account;
  // The result decides whether an event or an error line goes into the log.
  if (ctx_.db().deleteAllRows(QStringLiteral("日记"))) {
    ctx_.log().write(LogClass::Event, account + QStringLiteral("清空了日记") + snapshot.logSuffix);
    ui.showMessage(QStringLiteral("清空日记成功"));
  } else {
    ctx_.log().write(LogClass::Error, account + QStringLiteral("清空日记失败"));
    ui.showMessage(QStringLiteral("清空日记失败"));
  }
}

// ---- window

void LogWindow::closeEvent(QCloseEvent* event) {
  // Either a status still showing 正在读取 or a read or queued move under way keeps the window open.
  if (statusText(7) == kReading || isReading()) {
    ctx_.interaction().showMessage(QStringLiteral("当前后台正在读取日记，先等待读取完毕再关闭"));
    event->ignore();
    return;
  }
  event->accept();
}

void LogWindow::resizeEvent(QResizeEvent* event) {
  if (event) QWidget::resizeEvent(event);
  // The grid keeps at least 100 by 60; the sentence column is worked out again from the new width
  // on every resize.
  const int gridWidth = qMax(100, width() - 11);
  grid_->resize(gridWidth, qMax(60, height() - kGridTop - 50));
  grid_->setColumnWidth(kColumns - 1, contentWidth(gridWidth));
  // The status bar is placed 52 pixels above the window's bottom edge and spans its full width.
  statusBar_->setGeometry(0, height() - 52, width(), 20);
}
