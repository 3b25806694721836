/*
 * Runs a copy on a QtConcurrent worker while a modal progress dialog and a local event loop keep
 * the GUI thread serving events. The worker writes its progress into two atomics and reads a stop
 * flag; a 100 ms timer on the GUI thread turns them into a percentage, and 取消 sets the flag.
 * Everything lives on the stack of runWithProgress, which returns only after the worker's future
 * has finished.
 */
#include "backups/BackupProgressWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

namespace Backups {

namespace {

CopyResult runWithProgress(QWidget* parent, const QString& title, const Work& work) {
  if (!parent) parent = QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();

  std::atomic<bool> stop{false};
  std::atomic<qint64> done{0};
  std::atomic<qint64> total{0};
  CopyControl control;
  control.stop = &stop;
  // Called on the worker thread, so it only stores into the atomics that the timer reads.
  control.progress = [&done, &total](qint64 d, qint64 t) {
    total = t;
    done = d;
  };

  QProgressDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("备份进度"));
  dialog.setWindowTitle(title);
  dialog.setLabelText(title + QStringLiteral("……"));
  dialog.setCancelButtonText(QStringLiteral("取消"));
  dialog.setRange(0, 100);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  dialog.setWindowModality(Qt::ApplicationModal);
  QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&stop, &dialog] {
    stop = true;
    dialog.setLabelText(QStringLiteral("正在停止……"));
  });

  QTimer refresh;
  refresh.setInterval(100);
  QObject::connect(&refresh, &QTimer::timeout, &dialog, [&] {
    // After 取消 the label keeps "正在停止……" instead of being overwritten by the percentage.
    if (stop) return;
    const qint64 t = total;
    if (t <= 0) return;
    // For example 2,048 of 10,000 pages gives 20, shown as "已完成 20%".
    const int percent = static_cast<int>(done * 100 / t);
    dialog.setValue(percent);
    dialog.setLabelText(title + QStringLiteral("：已完成 ") + QString::number(percent) + QStringLiteral("%"));
  });

  QEventLoop loop;
  QFutureWatcher<CopyResult> watcher;
  QObject::connect(&watcher, &QFutureWatcher<CopyResult>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(QtConcurrent::run([&work, &control] { return work(control); }));
  dialog.show();
  refresh.start();
  // The loop runs only while the future is unfinished; the watcher's finished signal quits it.
  if (!watcher.isFinished()) loop.exec();
  refresh.stop();
  dialog.hide();
  return watcher.result();
}

}  // namespace

Runner progressRunner(QWidget* parent) {
  QPointer<QWidget> owner(parent);
  // A QPointer, so a parent window deleted before the runner is used becomes null and the active
  // window is taken instead.
  return [owner](const QString& title, const Work& work) { return runWithProgress(owner, title, work); };
}

}  // namespace Backups
