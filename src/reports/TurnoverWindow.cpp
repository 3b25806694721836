/*
 * Shows the turnover of a period: a details panel with a total and two settlement parts per
 * document line, a bar chart laid over that panel, a sentence naming the two days, a grand total
 * and a note on amounts that were no numbers. compute writes the chosen days into the sentence,
 * shows a waiting text and starts computeTurnover on a worker; the watcher's finished signal
 * brings showResult to the window's thread, which fills the labels and the chart. computing_
 * refuses a second start, and stop_ is polled by the worker on each row; stopWorker, called on
 * close and in the destructor, sets it and waits. Clicking the underlined label switches between
 * chart and details.
 */
#include "reports/TurnoverWindow.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include "core/AppContext.h"
#include "reports/ReportPeriod.h"
#include "ui/BarChart.h"
#include "ui/SpacedLabel.h"

namespace {

// Names of the value labels of each line: total, unpaid part, settled part.
const std::array<std::array<const char*, 3>, kTurnoverLines> kValueNames{{
    {"透明标签总采", "透明标签采未", "透明标签采已"},
    {"透明标签总出", "透明标签出未", "透明标签出已"},
    {"透明标签总供应退", "透明标签供应退未", "透明标签供应退已"},
    {"透明标签总供应换", "透明标签供应换未", "透明标签供应换已"},
    {"透明标签总客户退", "透明标签客户退未", "透明标签客户退已"},
    {"透明标签总客户换", "透明标签客户换未", "透明标签客户换已"},
    {"透明标签付款", nullptr, nullptr},
    {"透明标签收款", nullptr, nullptr},
}};

// The captions of the two parts of each document line.
std::pair<QString, QString> partCaptions(int line) {
  if (line == 0) return {QStringLiteral("其中未付款："), QStringLiteral("其中已付款：")};
  if (line == 1) return {QStringLiteral("其中未收款："), QStringLiteral("其中已收款：")};
  return {QStringLiteral("其中未结款："), QStringLiteral("其中已结款：")};
}

constexpr int kFirstRowY = 65;
constexpr int kRowStep = 36;
const QString kShowDetails = QStringLiteral("显示详情");
const QString kShowChart = QStringLiteral("显示柱状图");

QLabel* transparentLabel(const QString& text, QWidget* parent, const QString& name = {}) {
  auto* label = new QLabel(text, parent);
  label->setAttribute(Qt::WA_TranslucentBackground);
  // With an empty name the object name is left unset.
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

}  // namespace

TurnoverWindow::TurnoverWindow(AppContext& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
  setObjectName(QStringLiteral("TurnoverWindow"));
  setWindowTitle(QStringLiteral("计算营业额"));
  setFixedSize(798, 650);
  buildPeriod();
  buildDetails();
  buildChart();

  // These are created before the sentence, so they would lie under it until raised below.
  fromText_ = transparentLabel(QString(), this, QStringLiteral("透明标签时1"));
  toText_ = transparentLabel(QString(), this, QStringLiteral("透明标签时2"));
  // The dates are laid over the sentence's brackets, each run of blanks as wide as the longest date.
  const int room = fromText_->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 8;
  auto* sentence =
      new SpacedLabel(QStringLiteral("计算出【            】至【            】的总营业额为："), room, this);
  sentence->setObjectName(QStringLiteral("透明标签18"));
  sentence->setGeometry(18, 495, 510, 32);
  // Each date label takes the x and width the sentence reports for its blank runs 0 and 1, shifted
  // by the sentence's own x.
  fromText_->setGeometry(sentence->x() + sentence->runX(0), 498, sentence->runWidth(0), 26);
  toText_->setGeometry(sentence->x() + sentence->runX(1), 498, sentence->runWidth(1), 26);
  fromText_->setAlignment(Qt::AlignCenter);
  toText_->setAlignment(Qt::AlignCenter);
  fromText_->raise();
  toText_->raise();

  // The grand total is shown in a 28-px bold red font.
  total_ = transparentLabel(QString(), this, QStringLiteral("透明标签总"));
  total_->setGeometry(16, 535, 760, 64);
  QFont big = total_->font();
  big.setPixelSize(28);
  big.setBold(true);
  total_->setFont(big);
  total_->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));

  notNumbers_ = transparentLabel(QString(), this, QStringLiteral("透明标签非数字"));
  notNumbers_->setGeometry(16, 602, 760, 24);
  notNumbers_->setStyleSheet(QStringLiteral("color: rgb(160, 80, 0);"));

  // The watcher lives in this window's thread, so showResult may touch the widgets.
  connect(&worker_, &QFutureWatcher<TurnoverResult>::finished, this, &TurnoverWindow::showResult);

  // The chart is what the user sees first.
  chartBox_->move(3, 77);
  // The chart box covers the details box; the toggle at (704, 94) falls inside the chart box's
  // area, so it is raised last to stay visible and clickable.
  chartBox_->raise();
  toggle_->raise();
}

TurnoverWindow::~TurnoverWindow() {
  // Waits for the worker, which holds the address of stop_.
  stopWorker();
}

void TurnoverWindow::buildPeriod() {
  periodBox_ = new QGroupBox(QStringLiteral("计算时间段"), this);
  periodBox_->setObjectName(QStringLiteral("分组框1"));
  periodBox_->setGeometry(155, 5, 501, 67);
  // "至" stands between the two date boxes (the first ends at 194, the second starts at 224).
  const int datesX = 32;
  // The blank run ends 8 px past the first box's right edge: 73 + 121 = 194, so "至" sits at 202,
  // before the second box at 224.
  const int room = 73 + 121 + 8 - datesX - periodBox_->fontMetrics().horizontalAdvance(QStringLiteral("日期:"));
  auto* dates = new SpacedLabel(QStringLiteral("日期:                       至"), room, periodBox_);
  dates->setObjectName(QStringLiteral("透明标签1"));
  dates->setGeometry(datesX, 23, 200, 32);

  // The boxes choose days; the bounds of the period keep the time of day of the opening.
  const QDateTime now = ctx_.clock().now();
  timeOfDay_ = now.time();
  const auto makeDate = [&](const QString& name, int x) {
    auto* box = new QDateEdit(now.date(), periodBox_);
    box->setObjectName(name);
    box->setGeometry(x, 28, 121, 24);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
  };
  from_ = makeDate(QStringLiteral("日期框1"), 73);
  to_ = makeDate(QStringLiteral("日期框2"), 224);
  // The 200-px label reaches over the date boxes at 73 and 224; lowering it keeps the boxes above
  // it and clickable.
  dates->lower();

  computeButton_ = new QPushButton(QStringLiteral("计算"), periodBox_);
  computeButton_->setObjectName(QStringLiteral("超级按钮计算"));
  computeButton_->setGeometry(367, 17, 96, 37);
  connect(computeButton_, &QPushButton::clicked, this, &TurnoverWindow::compute);

  toggle_ = transparentLabel(kShowDetails, this, QStringLiteral("透明标签控制"));
  toggle_->setGeometry(704, 94, 72, 15);
  toggle_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); text-decoration: underline;"));
  toggle_->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so eventFilter catches the release on it.
  toggle_->installEventFilter(this);
}

void TurnoverWindow::buildDetails() {
  details_ = new QGroupBox(QStringLiteral("分析详情"), this);
  details_->setObjectName(QStringLiteral("分组框2"));
  details_->setGeometry(4, 78, 784, 405);
  const auto& sources = turnoverSources();
  for (int line = 0; line < kTurnoverLines; ++line) {
    const TurnoverSource& source = sources[size_t(line)];
    const int y = kFirstRowY + line * kRowStep;
    transparentLabel(source.caption, details_)->setGeometry(8, y, 95, 20);
    const auto value = [&](int column, int x) {
      QLabel* label =
          transparentLabel(QString(), details_, QString::fromUtf8(kValueNames[size_t(line)][size_t(column)]));
      label->setGeometry(x, y, 160, 20);
      values_[size_t(line)][size_t(column)] = label;
    };
    // A voucher shows one value, with no parts and no rule.
    if (source.voucher) {
      value(0, 104);
      continue;
    }
    value(0, 101);
    const auto [unpaidCaption, settledCaption] = partCaptions(line);
    transparentLabel(unpaidCaption, details_)->setGeometry(280, y, 85, 20);
    transparentLabel(settledCaption, details_)->setGeometry(534, y, 85, 20);
    value(1, 365);
    value(2, 615);
    // A thin line under each document line, as the separator labels drew it.
    auto* rule = new QFrame(details_);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(8, y + 24, 768, 6);
  }
}

void TurnoverWindow::buildChart() {
  chartBox_ = new QWidget(this);
  chartBox_->setObjectName(QStringLiteral("图片框柱状"));
  chartBox_->resize(785, 414);
  // The chart box is painted opaque, so the details it covers do not show through.
  chartBox_->setAutoFillBackground(true);

  barChart_ = new BarChart(chartBox_);
  barChart_->setObjectName(QStringLiteral("柱状图控件1"));
  barChart_->setGeometry(8, 16, 700, 386);
  barChart_->setBarColour(QColor(0, 128, 192));

  // One character per line makes the note read downwards; "\r\n" is turned into "\n" before QLabel
  // sees it.
  auto* note = transparentLabel(QStringLiteral("负\r\n数\r\n在\r\n柱\r\n状\r\n下\r\n不\r\n显\r\n示")
                                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                chartBox_, QStringLiteral("透明标签19"));
  note->setGeometry(726, 110, 32, 208);
  note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TurnoverWindow::compute() {
  // Further clicks do nothing until showResult or stopWorker clears the flag.
  if (computing_) return;
  const QDate fromDate = from_->date();
  const QDate toDate = to_->date();
  // The chosen days show in the sentence while the waiting text stands in for the total.
  fromText_->setText(TurnoverText::dateText(fromDate.year(), fromDate.month(), fromDate.day()));
  toText_->setText(TurnoverText::dateText(toDate.year(), toDate.month(), toDate.day()));
  total_->setText(QStringLiteral("正在努力计算中……"));
  notNumbers_->clear();
  computing_ = true;
  // The flag must be false before the worker starts, or it would stop at its first row.
  stop_ = false;
  const qint64 from = periodBound(from_->date(), timeOfDay_);
  const qint64 to = periodBound(to_->date(), timeOfDay_);
  Database* db = &ctx_.db();
  worker_.setFuture(QtConcurrent::run([db, from, to, stop = &stop_] { return computeTurnover(*db, from, to, stop); }));
}

void TurnoverWindow::showResult() {
  // Cleared before the stopped check, so a stopped run still allows the next 计算.
  computing_ = false;
  const TurnoverResult result = worker_.result();
  if (result.stopped) return;
  const auto& sources = turnoverSources();
  for (int line = 0; line < kTurnoverLines; ++line) {
    const TurnoverSource& source = sources[size_t(line)];
    const TurnoverSums& sums = result.lines[size_t(line)];
    // Column 0 always exists; the part columns exist only for document lines, hence the continue
    // for vouchers.
    values_[size_t(line)][0]->setText(TurnoverText::label(sums.total, source.paidOut));
    if (source.voucher) continue;
    // The unpaid part of a purchase is still owed, not paid out: it shows without the minus.
    values_[size_t(line)][1]->setText(TurnoverText::label(sums.unpaid, false));
    values_[size_t(line)][2]->setText(TurnoverText::label(sums.settled, source.paidOut));
  }
  total_->setText(TurnoverText::grandTotalText(TurnoverText::grandTotal(result)));
  notNumbers_->setText(TurnoverText::notNumbersText(result.notNumbers));
  // The chart data is kept in chart_ so drawChart can draw it again.
  chart_ = turnoverChart(result);
  drawChart();
  emit computed();
}

void TurnoverWindow::drawChart() {
  barChart_->setBars(chart_.captions, chart_.values, chart_.maximum);  // no bar below zero
}

void TurnoverWindow::toggleChart() {
  // The label names the view a click will bring: with the chart shown it offers "显示详情".
  if (chartBox_->isHidden()) {
    chartBox_->show();
    toggle_->setText(kShowDetails);
  } else {
    chartBox_->hide();
    toggle_->setText(kShowChart);
  }
}

bool TurnoverWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == toggle_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    toggleChart();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TurnoverWindow::stopWorker() {
  stop_ = true;
  worker_.waitForFinished();
  // Cleared after the wait, so a later compute can start a new worker.
  computing_ = false;
}

void TurnoverWindow::closeEvent(QCloseEvent* event) {
  // The sums of a window that is going are not wanted: the worker ends at its next row.
  stopWorker();
  event->accept();
}
