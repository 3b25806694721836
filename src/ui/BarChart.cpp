/*
 * Draws the bars given to setBars on a white background. setBars turns values below zero into 0
 * and keeps the maximum at least 1, and every later step measures against that maximum. plotArea
 * keeps room on the left for the widest scale number and room above and below for one line of
 * text. barRect and paintEvent both split the plot width into slotCount equal slots, so the
 * rectangle a caller gets from barRect is the bar that is painted.
 */
#include "ui/BarChart.h"

#include <QPainter>

namespace {

constexpr int kScaleSteps = 5;     // lines across the chart above the zero line
constexpr double kBarShare = 0.6;  // of each bar's slot, the rest is space between bars
constexpr int kMargin = 10;

// The values written on the scale: 0, then up to five steps to the maximum.
QList<qint64> scaleValues(qint64 maximum) {
  // With a maximum below five, the steps shrink to the maximum so that every scale value is a
  // whole number: maximum 3 gives 0, 1, 2, 3. Integer division rounds down the rest: maximum 7
  // gives 0, 1, 2, 4, 5, 7. setBars keeps maximum_ at least 1, so steps is never 0 here.
  const qint64 steps = qMin<qint64>(kScaleSteps, maximum);
  QList<qint64> out;
  for (qint64 i = 0; i <= steps; ++i) out << maximum * i / steps;
  return out;
}

}  // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void BarChart::setBars(const QStringList& captions, const QList<qint64>& values, qint64 maximum) {
  captions_ = captions;
  values_.clear();
  // Negative values become 0, so no bar hangs below the zero line; this clamped list is what
  // values() returns.
  for (qint64 value : values) values_ << qMax<qint64>(value, 0);
  // The maximum is also the divisor in barRect and paintEvent, so it must not reach 0.
  maximum_ = qMax<qint64>(maximum, 1);
  update();
}

void BarChart::setBarColour(const QColor& colour) {
  barColour_ = colour;
  update();
}

int BarChart::scaleWidth() const {
  const QFontMetrics fm = fontMetrics();
  int widest = 0;
  for (qint64 value : scaleValues(maximum_)) widest = qMax(widest, fm.horizontalAdvance(QString::number(value)));
  // The 8 extra pixels leave a gap between the numbers and the plot; paintEvent right-aligns the
  // numbers 6 pixels short of the plot's left edge.
  return widest + 8;
}

QRect BarChart::plotArea() const {
  const int line = fontMetrics().height();
  // One text line plus a few pixels is kept above the plot for the value over the tallest bar, and
  // below it for the captions.
  return rect().adjusted(kMargin + scaleWidth(), kMargin + line + 4, -kMargin, -(kMargin + line + 6));
}

int BarChart::slotCount() const {
  return int(qMax(captions_.size(), values_.size()));
}

QRect BarChart::barRect(int index) const {
  if (index < 0 || index >= values_.size()) return {};
  const QRect plot = plotArea();
  if (plot.width() <= 0 || plot.height() <= 0) return {};
  const double slot = double(plot.width()) / slotCount();
  const double width = slot * kBarShare;
  // A value above the maximum is drawn at full height, never past the top. Example: plot 200 high,
  // maximum 1000, value 250 gives share 0.25 and height 50.
  const double share = double(qMin(values_[index], maximum_)) / double(maximum_);
  const int height = qRound(share * plot.height());
  if (height <= 0) return {};
  // The bar is centred in its slot: a 100-pixel slot with kBarShare 0.6 gives a bar 60 wide that
  // starts 20 pixels into the slot.
  const int left = plot.left() + qRound(slot * index + (slot - width) / 2);
  // bottom() + 1 - height makes the bar's last pixel row the plot's bottom row.
  return QRect(left, plot.bottom() + 1 - height, qMax(1, qRound(width)), height);
}

void BarChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect plot = plotArea();
  if (plot.width() <= 0 || plot.height() <= 0) return;
  const QFontMetrics fm = fontMetrics();

  // The scale: a light line across the chart at each step, its value on the left.
  for (qint64 value : scaleValues(maximum_)) {
    // This uses the same scaling as barRect, so each scale line meets the top of a bar of that
    // value.
    const int y = plot.bottom() - qRound(double(value) / double(maximum_) * plot.height());
    p.setPen(value == 0 ? QColor(90, 90, 90) : QColor(225, 225, 225));
    p.drawLine(plot.left(), y, plot.right(), y);
    p.setPen(QColor(60, 60, 60));
    const QRect label(0, y - fm.height() / 2, plot.left() - 6, fm.height());
    p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
  }
  p.setPen(QColor(90, 90, 90));
  p.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());

  const int count = slotCount();
  if (count == 0) return;
  const double slot = double(plot.width()) / count;
  p.setPen(QColor(30, 30, 30));  // the values and captions
  for (int i = 0; i < count; ++i) {
    const int slotLeft = plot.left() + qRound(slot * i);
    // Each width is the difference of two rounded edges, so the slots tile the plot with no gaps
    // or overlaps when the slot width is fractional.
    const int slotWidth = qRound(slot * (i + 1)) - qRound(slot * i);
    const QRect bar = barRect(i);
    if (!bar.isEmpty()) p.fillRect(bar, barColour_);
    if (i < values_.size()) {
      // A zero value draws no bar but still has its 0 written, just above the zero line.
      const int top = bar.isEmpty() ? plot.bottom() : bar.top();
      p.drawText(QRect(slotLeft, top - fm.height() - 2, slotWidth, fm.height()), Qt::AlignCenter,
                 QString::number(values_[i]));
    }
    if (i < captions_.size()) {
      // Long captions are cut to the slot width with an ellipsis, so neighbouring captions never
      // overlap.
      const QString caption = fm.elidedText(captions_[i], Qt::ElideRight, slotWidth);
      p.drawText(QRect(slotLeft, plot.bottom() + 4, slotWidth, fm.height()), Qt::AlignHCenter | Qt::AlignTop, caption);
    }
  }
}
