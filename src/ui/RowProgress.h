#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// The progress window of a long import or export that runs on the UI thread: a bar and the text
// "<action>：已处理 n 行，共 N 行" ("<action>……" until the row count is known). It is painted as soon as it is made (so
// the closed file dialog does not linger on screen), and while the work runs the windows are repainted a few dozen
// times a second; the user's clicks and keys wait until the work is done, so nothing can change
// the data in the middle of it. The window closes when the object goes.
class RowProgress {
 public:
  // Exports show a progress window only above this many rows.
  static constexpr int kExportThreshold = 10000;

  RowProgress(QWidget* parent, const QString& title, const QString& action, int total = 0);
  ~RowProgress();
  RowProgress(const RowProgress&) = delete;
  RowProgress& operator=(const RowProgress&) = delete;

  // Sets the row count and how many rows are done; repaints when the last repaint is a few
  // frames old (or at once with `now`).
  void setProgress(int done, int total, bool now = false);
  // Repaints the windows at once.
  static void repaint();

 private:
  void updateText(int done, int total);

  QPointer<QProgressDialog> dialog_;
  QString action_;
  QElapsedTimer sinceRepaint_;
};
