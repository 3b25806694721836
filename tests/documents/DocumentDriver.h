#pragma once

// Drives the document window in tests the way a user does: typing into its line grids and boxes.

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "GuiTest.h"
#include "documents/DocumentWindow.h"
#include "ui/GridControl.h"

// Types a text into a line grid cell in place and presses Enter; waits until the window has
// handled the edit.
inline void editCell(DocumentWindow& w, GridControl* grid, int row, int column, const QString& text) {
  QTableView* view = grid->view();
  const QRect cell = view->visualRect(grid->model().viewIndex(row, column));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QPointer<QLineEdit> editor = view->viewport()->findChild<QLineEdit*>();
  QVERIFY(editor);
  QSignalSpy handled(&w, &DocumentWindow::editHandled);
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  typeText(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_COMPARE(handled.size(), 1);
}

// Types a text over the text of a box of the window.
inline void setText(DocumentWindow& w, const QString& name, const QString& value) {
  auto* box = w.findChild<QLineEdit*>(name);
  QVERIFY2(box, qPrintable(name));
  box->setFocus();
  // Typing over the selection replaces the old text without passing through an empty box.
  box->selectAll();
  if (value.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
  typeText(box, value);
}
