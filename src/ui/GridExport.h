#pragma once

#include <QByteArray>
#include <QString>

class GridControl;
class Interaction;

// Writes what a grid shows into a CSV file that the user names in a save dialog. The dialog opens
// in the start folder of dialogStartPath (the desktop, else the home folder) with
// defaultFileName proposed ("销售报表.csv"; give one for every grid). ".csv" is appended to the
// chosen name when it does not end with it. The file holds every row, the header row first, in
// 8-bit Chinese text (GBK) with CR LF line ends; the row-number column is left out and hidden
// columns are written like the others. Above RowProgress::kExportThreshold data rows a progress
// window shows the rows written. Shows gridExportDoneText (the count of rows under the header)
// and returns true when the file was written; returns false silently when the dialog is
// cancelled, and after "导出失败" when the file cannot be written.
bool ExportGridCsv(GridControl& grid, Interaction& interaction, const QString& defaultFileName = {});

// The closing message of an export of `rows` rows under the header: "导出完毕，共导出N行".
QString gridExportDoneText(int rows);

// The bytes ExportGridCsv writes for a grid.
QByteArray gridCsvBytes(const GridControl& grid);
