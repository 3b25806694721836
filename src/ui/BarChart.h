#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

// A bar chart of whole numbers: one bar per caption, standing on a scale that runs from zero to
// the chart's maximum, with its value written above it. A value below zero draws no bar (and
// reads 0), as a scale from zero up cannot show it. Drawn by the program itself, so that a
// window with a chart needs no chart library.
class BarChart : public QWidget {
  Q_OBJECT

 public:
  explicit BarChart(QWidget* parent = nullptr);

  // The bars in order. The scale's top is `maximum`, at least 1 so that an empty period still
  // has a scale.
  void setBars(const QStringList& captions, const QList<qint64>& values, qint64 maximum);
  void setBarColour(const QColor& colour);

  QStringList captions() const { return captions_; }
  // The values as drawn: the given values with those below zero taken as 0.
  QList<qint64> values() const { return values_; }
  qint64 maximum() const { return maximum_; }

  // The area of bar `index` in the widget (empty for a value of 0 or an index out of range).
  QRect barRect(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The area the bars stand in: inside the scale's words on the left and the captions below.
  QRect plotArea() const;
  int scaleWidth() const;
  // One slot per bar or caption, whichever are more.
  int slotCount() const;

  QStringList captions_;
  QList<qint64> values_;
  qint64 maximum_ = 1;
  QColor barColour_{0, 128, 192};
};
