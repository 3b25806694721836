/*
 * Lists the backups in a GridControl whose row 0 holds the headers, so grid row n shows entries_[n
 * - 1]. refresh rebuilds entries_ from findBackups over the default folders plus extraFolders_,
 * which addFolder grows. restoreChosen confirms the choice, runs restoreBackup with a progress
 * runner, and on success sets restored_ and accepts the dialog.
 */
#include "backups/RestoreWindow.h"

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "backups/BackupActions.h"
#include "backups/BackupProgressWindow.h"
#include "core/AppContext.h"
#include "ui/GridControl.h"

namespace {

// Sizes as people read them: 812 字节, 3.4 MB.
QString sizeText(qint64 bytes) {
  // One decimal in the 1024-based traditional units.
  return QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString countText(qint64 n) {
  // readEntry leaves the counts at -1 when the copy cannot be read.
  return n < 0 ? QStringLiteral("无法读取") : QString::number(n);
}

}  // namespace

RestoreWindow::RestoreWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("RestoreWindow"));
  setWindowTitle(QStringLiteral("恢复数据"));
  setFixedSize(760, 440);

  grid_ = new GridControl(this);
  grid_->setObjectName(QStringLiteral("高级表格备份"));
  grid_->setGeometry(12, 12, 736, 360);
  grid_->setColumnCount(8);
  grid_->setRowCount(1);
  const QStringList headers{QString(),
                            QStringLiteral("备份"),
                            QStringLiteral("类型"),
                            QStringLiteral("日期"),
                            QStringLiteral("大小"),
                            QStringLiteral("物品"),
                            QStringLiteral("单据"),
                            QStringLiteral("联系人")};
  // One width per header, matched by index; the first column has no title.
  const int widths[] = {36, 210, 60, 150, 80, 60, 60, 60};
  for (int c = 0; c < headers.size(); ++c) {
    grid_->setText(0, c, headers[c]);
    grid_->setColumnWidth(c, widths[c]);
  }
  // White text over the header row, columns 0 to 7.
  grid_->setTextColour(CellRange{0, 0, 0, 7}, Qt::white);

  note_ = new QLabel(QStringLiteral("恢复前会先自动备份当前数据；恢复后请重新登录。"), this);
  note_->setObjectName(QStringLiteral("透明标签说明"));
  note_->setGeometry(12, 386, 360, 24);

  auto* other = new QPushButton(QStringLiteral("其他文件夹…"), this);
  other->setObjectName(QStringLiteral("超级按钮其他文件夹"));
  other->setGeometry(420, 384, 100, 30);
  auto* restore = new QPushButton(QStringLiteral("恢复"), this);
  restore->setObjectName(QStringLiteral("超级按钮恢复"));
  restore->setGeometry(534, 384, 100, 30);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName(QStringLiteral("超级按钮关闭"));
  close->setGeometry(648, 384, 100, 30);
  connect(other, &QPushButton::clicked, this, &RestoreWindow::addFolder);
  connect(restore, &QPushButton::clicked, this, &RestoreWindow::restoreChosen);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid_, &GridControl::cellDoubleClicked, this, [this](int row, int) {
    // Row 0 is the header row, so double-clicking it does nothing.
    if (row > 0) restoreChosen();
  });

  refresh();
}

void RestoreWindow::refresh() {
  entries_ = Backups::findBackups(ctx_, extraFolders_);
  // Keeps only the header row before the entries are appended again.
  grid_->setRowCount(1);
  for (const Backups::BackupEntry& e : entries_) {
    grid_->appendRow({QString(), Backups::shownPath(ctx_, e.folder), e.kind,
                      e.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), sizeText(e.bytes), countText(e.items),
                      countText(e.documents), countText(e.contacts)});
  }
  // Puts the cursor on the newest backup, so 恢复 works without a click; with no backups the cursor
  // is left as it was.
  if (!entries_.isEmpty()) grid_->setCursorCell(1, 1);
}

void RestoreWindow::addFolder() {
  const QString folder =
      ctx_.interaction().chooseFolder(QStringLiteral("选择备份所在的文件夹"), Backups::defaultFolder(ctx_));
  // An empty path means the chooser was cancelled.
  if (folder.isEmpty()) return;
  // Each folder is kept once, however often it is chosen.
  if (!extraFolders_.contains(folder)) extraFolders_ << folder;
  const qsizetype before = entries_.size();
  refresh();
  // The count stays the same when the folder holds no backup or its backups were already listed;
  // both cases get this message.
  if (entries_.size() == before)
    ctx_.interaction().showMessage(QStringLiteral("所选文件夹中没有找到备份。"), MessageIcon::Information,
                                   QStringLiteral("恢复数据"));
}

void RestoreWindow::restoreChosen() {
  const int row = grid_->cursorRow();
  // Row 0 is the header row; rows past the entries have no backup behind them.
  if (row < 1 || row > entries_.size()) {
    ctx_.interaction().showMessage(QStringLiteral("请先选择要恢复的备份。"), MessageIcon::Information,
                                   QStringLiteral("恢复数据"));
    return;
  }
  const Backups::BackupEntry& entry = entries_[row - 1];
  const Message question{QStringLiteral("确定要用备份[") + Backups::shownPath(ctx_, entry.folder) +
                             QStringLiteral("]替换当前数据吗？恢复前会先自动备份当前数据。"),
                         QStringLiteral("恢复数据"), MessageIcon::Question};
  // No is the default, so pressing Enter does not replace the data.
  if (!ctx_.interaction().askYesNo(question, Interaction::DefaultButton::No)) return;
  const Outcome outcome = Backups::restoreBackup(ctx_, entry.folder, Backups::progressRunner(this));
  ctx_.interaction().show(outcome);
  if (!outcome.ok) {
    refresh();  // the backup of the current data taken first is listed now
    return;
  }
  // Read through restored() by the caller once the dialog has closed.
  restored_ = true;
  accept();
}
