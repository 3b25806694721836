#pragma once

#include "backups/BackupActions.h"

class QWidget;

namespace Backups {

// A runner that copies on a worker thread while a progress window (title, "已完成 n%", a 取消
// button that stops the copy) stands over the windows; the windows keep painting and the
// program's timers keep running until the copy is done. parent: the window the progress window
// belongs to (the active window when null).
Runner progressRunner(QWidget* parent);

}  // namespace Backups
