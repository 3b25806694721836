/*
 * Helpers for GUI tests. typeText feeds characters to a widget as key events, and ProgressWatcher,
 * while it exists, filters events for the whole application and logs each show and hide of a
 * QProgressDialog.
 */
#include "GuiTest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QTest>
#include <QWidget>

void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    // Printable ASCII goes through keyClick, which maps each character to a real key. Any other
    // character is sent as a press and a release with Key_unknown, carrying the character as text.
    if (c.unicode() < 0x80 && c.isPrint()) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

ProgressWatcher::ProgressWatcher() {
  // Installed on the application, the filter sees the events of every object, so dialogs created
  // later are caught too.
  QCoreApplication::instance()->installEventFilter(this);
}

ProgressWatcher::~ProgressWatcher() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool ProgressWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
    if (auto* dialog = qobject_cast<QProgressDialog*>(watched)) {
      events_ << (event->type() == QEvent::Show ? QStringLiteral("show:") : QStringLiteral("hide:")) +
                     dialog->windowTitle() + QLatin1Char('|') + dialog->labelText();
    }
  }
  // Passing each event on to the base class leaves it undisturbed.
  return QObject::eventFilter(watched, event);
}
