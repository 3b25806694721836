#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include "backups/Backup.h"

class AppContext;
class GridControl;
class QLabel;
class QPushButton;

// 恢复数据: the backups found in 备份 and 备份/自动 (and in folders the user adds), each with its
// date, size and the numbers of items, documents and contacts its copy holds. 恢复 puts the
// chosen one in place of the current data after the current data has been backed up; the window
// then closes with restored() true and the program asks for a new login.
class RestoreWindow : public QDialog {
  Q_OBJECT

 public:
  explicit RestoreWindow(AppContext& ctx, QWidget* parent = nullptr);

  GridControl* grid() const { return grid_; }
  const QList<Backups::BackupEntry>& entries() const { return entries_; }
  bool restored() const { return restored_; }

 public slots:
  // Reads the backups again and lists them, newest first.
  void refresh();

 private:
  void restoreChosen();
  void addFolder();

  AppContext& ctx_;
  GridControl* grid_ = nullptr;
  QLabel* note_ = nullptr;
  QList<Backups::BackupEntry> entries_;
  QStringList extraFolders_;
  bool restored_ = false;
};
