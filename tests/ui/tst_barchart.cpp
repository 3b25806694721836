#include <QImage>
#include <QTest>

#include "ui/BarChart.h"

namespace {

const QColor kBar(0, 128, 192);

// How many pixels of the drawn chart inside `area` have the bar colour.
int barPixels(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == kBar) ++count;
  return count;
}

}  // namespace

class TestBarChart : public QObject {
  Q_OBJECT

 private slots:
  void bars_data() {
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<QList<qint64>>("drawn");
    QTest::addColumn<qint64>("scaleTop");
    QTest::newRow("plain") << QList<qint64>{100, 50, 25} << qint64(100) << QList<qint64>{100, 50, 25} << qint64(100);
    QTest::newRow("below zero draws no bar")
        << QList<qint64>{-40, 80, 0} << qint64(80) << QList<qint64>{0, 80, 0} << qint64(80);
    QTest::newRow("nothing at all") << QList<qint64>{0, 0, 0} << qint64(0) << QList<qint64>{0, 0, 0} << qint64(1);
    QTest::newRow("above a million") << QList<qint64>{1234567, 617283, 1} << qint64(1234567)
                                     << QList<qint64>{1234567, 617283, 1} << qint64(1234567);
  }

  // Each bar stands in its own slot, as tall against the plot as its value against the scale's
  // top, and is drawn in the bar colour; a bar of 0 draws nothing.
  void bars() {
    QFETCH(QList<qint64>, values);
    QFETCH(qint64, maximum);
    QFETCH(QList<qint64>, drawn);
    QFETCH(qint64, scaleTop);
    BarChart chart;
    chart.resize(700, 386);
    chart.setBarColour(kBar);
    chart.setBars({QStringLiteral("销售"), QStringLiteral("采购"), QStringLiteral("供应商退货")}, values, maximum);
    QCOMPARE(chart.values(), drawn);
    QCOMPARE(chart.maximum(), scaleTop);

    const QImage image = chart.grab().toImage();
    // The plot's height is that of a bar as tall as the scale's top.
    const qsizetype top = drawn.indexOf(scaleTop);
    const int plotHeight = top >= 0 ? chart.barRect(int(top)).height() : 0;
    int previousRight = -1;
    for (int i = 0; i < drawn.size(); ++i) {
      const QRect bar = chart.barRect(i);
      // Heights in proportion, to the pixel; a bar of less than half a pixel is not drawn.
      const double expected = double(drawn[i]) / double(scaleTop) * plotHeight;
      QVERIFY2(qAbs(bar.height() - expected) <= 1.0, qPrintable(QStringLiteral("bar %1: %2").arg(i).arg(bar.height())));
      if (bar.isEmpty()) continue;
      QVERIFY2(bar.left() > previousRight, "the bars stand side by side in order");
      previousRight = bar.right();
      QCOMPARE(bar.bottom(), chart.barRect(int(top)).bottom());
      QCOMPARE(barPixels(image, bar), bar.width() * bar.height());
    }
    // No bar colour anywhere else.
    int outside = barPixels(image, image.rect());
    for (int i = 0; i < drawn.size(); ++i) outside -= barPixels(image, chart.barRect(i));
    QCOMPARE(outside, 0);
  }

  // A bar of the scale's top reaches the top line of the plot, and all bars share one floor.
  void tallestReachesTheTop() {
    BarChart chart;
    chart.resize(700, 386);
    chart.setBars({QStringLiteral("a"), QStringLiteral("b")}, {1000, 10}, 1000);
    const QRect top = chart.barRect(0);
    const QRect low = chart.barRect(1);
    QCOMPARE(top.bottom(), low.bottom());
    QVERIFY(top.height() > 300);
    QVERIFY(low.height() >= 1 && low.height() <= 5);
    // A value above the maximum is drawn as tall as the maximum, not out of the widget.
    chart.setBars({QStringLiteral("a")}, {5000}, 1000);
    QVERIFY(chart.rect().contains(chart.barRect(0)));
  }
};

QTEST_MAIN(TestBarChart)
#include "tst_barchart.moc"
