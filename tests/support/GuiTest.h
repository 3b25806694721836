#pragma once

#include <QString>

class QWidget;

// Types a text into the focused-to widget as key presses. Unlike QTest::keyClicks it also
// takes Chinese and other characters that have no key of their own.
void typeText(QWidget* widget, const QString& text);

#include <QObject>
#include <QStringList>

// Watches the progress windows of imports and exports (QProgressDialog) while it exists: each
// one that shows is recorded as "title|label" when it shows and again when it closes, with the
// label it had last.
class ProgressWatcher : public QObject {
 public:
  ProgressWatcher();
  ~ProgressWatcher() override;

  // "show:<title>|<label>" and "hide:<title>|<label>" in the order they happened.
  const QStringList& events() const { return events_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QStringList events_;
};
