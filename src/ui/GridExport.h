#pragma once

#include <QByteArray>
#include <QString>

class GridControl;
class Interaction;

// Writes what a grid shows into a CSV file that the user names in a save dialog opening on the
// desktop (with defaultFileName filled in when one is given). ".csv" is appended to the chosen
// name when it does not end with it. The file holds every row, the header row first, in 8-bit
// Chinese text (GBK) with CR LF line ends; the row-number column is left out and hidden columns
// are written like the others. Shows "导出完毕" and returns true when the file was written;
// returns false silently when the dialog is cancelled, and after "导出失败" when the file cannot
// be written.
bool ExportGridCsv(GridControl& grid, Interaction& interaction, const QString& defaultFileName = {});

// The bytes ExportGridCsv writes for a grid.
QByteArray gridCsvBytes(const GridControl& grid);
