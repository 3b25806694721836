#include "GridExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include "GridControl.h"
#include "core/Csv.h"
#include "core/GbkText.h"
#include "core/Interaction.h"

namespace {

constexpr int kRowsPerChunk = 2048;
constexpr qint64 kRepaintEveryMs = 50;

// Hands the CSV bytes of the grid to `write`, a few thousand rows at a time, so that a grid of a
// million rows never stands in memory twice. Between chunks the window is repainted; user input
// waits until the export is done, so that nobody can empty or refill the grid half-way.
template <typename Write>
bool writeGridCsv(const GridControl& grid, Write&& write, bool repaint) {
  const int rows = grid.rowCount();
  const int columns = grid.columnCount();
  if (columns < 2) return true;
  QElapsedTimer sinceRepaint;
  sinceRepaint.start();
  QString chunk;
  QStringList cells;
  for (int r = 0; r < rows; ++r) {
    cells.clear();
    for (int c = 1; c < columns; ++c) cells << grid.text(r, c);
    chunk += csvLine(cells);
    if ((r + 1) % kRowsPerChunk == 0 || r + 1 == rows) {
      if (!write(toGbk(chunk))) return false;
      chunk.clear();
      if (repaint && sinceRepaint.elapsed() >= kRepaintEveryMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceRepaint.restart();
      }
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
      false);
  return out;
}

bool ExportGridCsv(GridControl& grid, Interaction& interaction, const QString& defaultFileName) {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString start = defaultFileName.isEmpty() ? desktop : QDir(desktop).filePath(defaultFileName);
  QString path = interaction.saveFileName(QStringLiteral("导出为CSV文件"), start, QStringLiteral("CSV文件 (*.csv)"));
  if (path.isEmpty()) return false;
  if (!path.endsWith(QLatin1String(".csv"))) path += QLatin1String(".csv");

  // The file is replaced only when every byte has been written.
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly);
  ok = ok && writeGridCsv(
                 grid, [&file](const QByteArray& bytes) { return file.write(bytes) == bytes.size(); }, true);
  ok = ok && file.commit();
  if (!ok) {
    file.cancelWriting();
    interaction.showMessage(QStringLiteral("导出失败"));
    return false;
  }
  interaction.showMessage(QStringLiteral("导出完毕"));
  return true;
}
