#include "RowProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

constexpr qint64 kRepaintEveryMs = 30;

}  // namespace

RowProgress::RowProgress(QWidget* parent, const QString& title, const QString& action, int total) : action_(action) {
  dialog_ = new QProgressDialog(parent);
  dialog_->setObjectName(QStringLiteral("进度"));
  dialog_->setWindowTitle(title);
  // Not modal: a modal progress window would let every input through while it updates. The
  // input waits in repaint() instead, and the window stays above its parent.
  dialog_->setWindowModality(Qt::NonModal);
  // Nothing can be stopped half-way: an import is one transaction, an export one file.
  dialog_->setCancelButton(nullptr);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  dialog_->setMinimumWidth(360);
  dialog_->setRange(0, qMax(total, 1));
  dialog_->setValue(0);
  updateText(0, total);
  dialog_->show();
  sinceRepaint_.start();
  repaint();
}

RowProgress::~RowProgress() {
  if (dialog_) {
    dialog_->close();
    delete dialog_;
  }
  repaint();
}

void RowProgress::setProgress(int done, int total, bool now) {
  if (!dialog_) return;
  if (!now && sinceRepaint_.elapsed() < kRepaintEveryMs) return;
  if (dialog_->maximum() != qMax(total, 1)) dialog_->setMaximum(qMax(total, 1));
  dialog_->setValue(qBound(0, done, qMax(total, 1)));
  updateText(done, total);
  repaint();
  sinceRepaint_.restart();
}

void RowProgress::updateText(int done, int total) {
  // Before the rows are counted (the file is being read) there is no count to show.
  if (total <= 0) {
    dialog_->setLabelText(action_ + QStringLiteral("……"));
    return;
  }
  dialog_->setLabelText(action_ + QStringLiteral("：已处理 ") + QString::number(done) + QStringLiteral(" 行，共 ") +
                        QString::number(total) + QStringLiteral(" 行"));
}

void RowProgress::repaint() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
