#include "GridExport.h"

#include <QStringList>
#include <optional>

#include "FileDialogStart.h"
#include "GridControl.h"
#include "RowProgress.h"
#include "core/Csv.h"
#include "core/GbkText.h"
#include "core/Interaction.h"
#include "core/SafeWrite.h"

namespace {

constexpr int kRowsPerChunk = 2048;

// Hands the CSV bytes of the grid to `write`, a few thousand rows at a time, so that a grid of a
// million rows never stands in memory twice. After each chunk `written` is told how many rows
// are done.
template <typename Write, typename Written>
bool writeGridCsv(const GridControl& grid, Write&& write, Written&& written) {
  const int rows = grid.rowCount();
  const int columns = grid.columnCount();
  if (columns < 2) return true;
  QString chunk;
  QStringList cells;
  for (int r = 0; r < rows; ++r) {
    cells.clear();
    for (int c = 1; c < columns; ++c) cells << grid.text(r, c);
    chunk += csvLine(cells);
    if ((r + 1) % kRowsPerChunk == 0 || r + 1 == rows) {
      if (!write(toGbk(chunk))) return false;
      chunk.clear();
      written(r + 1);
    }
  }
  return true;
}

}  // namespace

QByteArray gridCsvBytes(const GridControl& grid) {
  QByteArray out;
  writeGridCsv(
      grid,
      [&out](const QByteArray& bytes) {
        out += bytes;
        return true;
      },
      [](int) {});
  return out;
}

QString gridExportDoneText(int rows) {
  return QStringLiteral("导出完毕，共导出") + QString::number(rows) + QStringLiteral("行");
}

bool ExportGridCsv(GridControl& grid, Interaction& interaction, const QString& defaultFileName) {
  QString path = interaction.saveFileName(QStringLiteral("导出为CSV文件"), dialogStartPath(defaultFileName),
                                          QStringLiteral("CSV文件 (*.csv)"));
  if (path.isEmpty()) return false;
  if (!path.endsWith(QLatin1String(".csv"))) path += QLatin1String(".csv");

  // Rows under the header row.
  const int dataRows = qMax(grid.rowCount() - 1, 0);
  // A long export shows its progress and keeps the windows painted; user input waits until the
  // file is written, so that nobody can empty or refill the grid half-way.
  std::optional<RowProgress> progress;
  if (dataRows > RowProgress::kExportThreshold) {
    progress.emplace(grid.window(), QStringLiteral("导出为CSV文件"), QStringLiteral("正在导出"), dataRows);
  }
  // The file is replaced only when every byte has been written.
  SafeFile file(path);
  bool ok = file.open();
  ok = ok && writeGridCsv(
                 grid, [&file](const QByteArray& bytes) { return file.write(bytes); },
                 [&progress, dataRows](int done) {
                   if (progress) progress->setProgress(qMax(done - 1, 0), dataRows, done - 1 >= dataRows);
                 });
  ok = ok && file.commit();
  progress.reset();
  if (!ok) {
    file.cancel();
    interaction.showMessage(QStringLiteral("导出失败\n") + file.errorText());
    return false;
  }
  interaction.showMessage(gridExportDoneText(dataRows));
  return true;
}
