#include "FileDialogStart.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString dialogStartFolder() {
  // A desktop folder that does not exist would make the dialog open elsewhere and put the
  // folder's name into the file-name box.
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) return desktop;
  return QDir::homePath();
}

QString dialogStartPath(const QString& fileName) {
  const QString folder = dialogStartFolder();
  return fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
}
