// Fills the stock-list grid with a million rows of ten short texts the way a window does
// (startFill, the event loop running between slices, the view shown) and reports the time and
// the memory it added. The same rows made and kept in a plain std::vector of texts are the
// baseline: the ratio is what the grid itself costs against the plainest way of keeping them
// (below 1 when the grid keeps them more cheaply than one string a cell). Each side runs
// three times in turn, best against best; the memory is the first fill's.

#include <QApplication>
#include <QEventLoop>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "ui/GridControl.h"

namespace {

constexpr int kRows = 1000000;
const QString kName = QStringLiteral("grid_fill_1m");

// Hands the cells of row n, like the stock list's (the row number's empty cell, name,
// abbreviation, size, model, unit, quantity, cost, price, remark, supplier), to addCell.
template <class AddCell>
void stockLikeRow(int n, AddCell&& addCell) {
  const QString number = QString::number(n);
  addCell(QString());
  addCell(QStringLiteral("商品") + number);
  addCell(QStringLiteral("SP") + number);
  addCell(QStringLiteral("500ml"));
  addCell(QStringLiteral("瓶装"));
  addCell(QStringLiteral("瓶"));
  addCell(QString::number(n % 1000));
  addCell(QStringLiteral("2.5元"));
  addCell(QStringLiteral("3.5元"));
  addCell(QStringLiteral("备注") + QString::number(n % 97));
  addCell(QStringLiteral("供应商") + QString::number(n % 50));
}

class StockLikeRows final : public GridRowSource {
 public:
  bool readRow(GridRowBatch& batch) override {
    if (next_ >= kRows) return false;
    stockLikeRow(next_, [&batch](const QString& text) { batch.addCell(text); });
    ++next_;
    return true;
  }

 private:
  int next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  bench::offscreenByDefault();
  QApplication app(argc, argv);

  bool filled = true;
  bool firstRun = true;
  double addedMegabytes = 0;
  const auto fillGrid = [&]() -> double {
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
    if (firstRun) addedMegabytes = bench::residentMegabytes() - before;
    firstRun = false;
    if (grid.rowCount() != kRows + 1 || grid.text(kRows, 1) != QStringLiteral("商品%1").arg(kRows - 1)) {
      filled = false;
      return -1;
    }
    return seconds;
  };
  const auto fillVector = [&]() -> double {
    bench::Stopwatch clock;
    std::vector<QString> texts;
    texts.reserve(size_t(kRows) * 11);  // a vector can be told the count; the grid is not
    for (int n = 0; n < kRows; ++n) stockLikeRow(n, [&texts](const QString& text) { texts.push_back(text); });
    const double seconds = clock.seconds();
    if (texts.size() != size_t(kRows) * 11 || texts.back() != QStringLiteral("供应商%1").arg((kRows - 1) % 50)) {
      filled = false;
      return -1;
    }
    return seconds;
  };

  const bench::Comparison comparison =
      bench::compareAlternately(kName, fillGrid, QStringLiteral("std::vector<QString>"), fillVector);
  if (!filled) {
    std::fputs("grid_fill_1m: the grid does not hold the rows it was given\n", stderr);
    return 1;
  }
  bench::report(kName, QStringLiteral("fill_s"), comparison.program.best(), QStringLiteral("s"));
  bench::report(kName, QStringLiteral("vs_vector"), comparison.ratio, QStringLiteral("x"), 2);
  bench::report(kName, QStringLiteral("added_mb"), addedMegabytes, QStringLiteral("MB"), 1);
  return 0;
}
