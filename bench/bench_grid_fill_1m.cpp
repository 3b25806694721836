// Fills the stock-list grid with a million rows of ten short texts the way a window does
// (startFill, the event loop running between slices, the view shown) and reports the time and
// the memory it added.

#include <QApplication>
#include <QEventLoop>
#include <memory>

#include "BenchSupport.h"
#include "ui/GridControl.h"

namespace {

constexpr int kRows = 1000000;
const QString kName = QStringLiteral("grid_fill_1m");

// Rows like the stock list's: name, abbreviation, spec, model, unit, quantity, cost, price,
// remark, supplier.
class StockLikeRows final : public GridRowSource {
 public:
  bool readRow(GridRowBatch& batch) override {
    if (next_ >= kRows) return false;
    const QString n = QString::number(next_);
    batch.addCell({});
    batch.addCell(QStringLiteral("商品") + n);
    batch.addCell(QStringLiteral("SP") + n);
    batch.addCell(QStringLiteral("500ml"));
    batch.addCell(QStringLiteral("瓶装"));
    batch.addCell(QStringLiteral("瓶"));
    batch.addCell(QString::number(next_ % 1000));
    batch.addCell(QStringLiteral("2.5元"));
    batch.addCell(QStringLiteral("3.5元"));
    batch.addCell(QStringLiteral("备注") + QString::number(next_ % 97));
    batch.addCell(QStringLiteral("供应商") + QString::number(next_ % 50));
    ++next_;
    return true;
  }

 private:
  int next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  GridControl grid;
  grid.resize(786, 535);
  grid.setColumnCount(11);
  grid.setRowCount(1);
  grid.show();
  QApplication::processEvents();

  const double before = bench::residentMegabytes();
  QEventLoop loop;
  QObject::connect(&grid, &GridControl::fillFinished, &loop, &QEventLoop::quit);
  bench::Stopwatch clock;
  grid.startFill(std::make_unique<StockLikeRows>());
  loop.exec();
  const double seconds = clock.seconds();
  QApplication::processEvents();
  const double after = bench::residentMegabytes();

  if (grid.rowCount() != kRows + 1 || grid.text(kRows, 1) != QStringLiteral("商品%1").arg(kRows - 1)) {
    std::fputs("grid_fill_1m: the grid does not hold the rows it was given\n", stderr);
    return 1;
  }
  bench::report(kName, QStringLiteral("fill_s"), seconds, QStringLiteral("s"));
  bench::report(kName, QStringLiteral("added_mb"), after - before, QStringLiteral("MB"), 1);
  return 0;
}
