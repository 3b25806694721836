#pragma once

// Helpers of the administration tests: driving the settings window by its controls' names.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "GuiTest.h"
#include "admin/SettingsWindow.h"
#include "core/Interaction.h"

// How a failed comparison shows a message: its text, title and icon.
inline char* toString(const Message& m) {
  return qstrdup(QStringLiteral("[%1 | %2 | %3]").arg(m.text, m.title).arg(int(m.icon)).toUtf8().constData());
}

namespace admin_test {

template <typename T>
T* find(QWidget* root, const QString& name) {
  T* w = root->findChild<T*>(name);
  if (!w) qWarning("no control %s", qPrintable(name));
  return w;
}

inline void click(QWidget* root, const QString& button) {
  auto* b = find<QPushButton>(root, button);
  QVERIFY2(b, qPrintable(button));
  QTest::mouseClick(b, Qt::LeftButton);
}

inline void typeInto(QWidget* root, const QString& box, const QString& text) {
  auto* edit = find<QLineEdit>(root, box);
  QVERIFY2(edit, qPrintable(box));
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  typeText(edit, text);
}

// Fills in 创建用户 and presses its button.
inline void createAccount(SettingsWindow& w, const QString& name, const QString& password, bool administrator) {
  typeInto(&w, QStringLiteral("编辑框新账号"), name);
  typeInto(&w, QStringLiteral("编辑框新密码"), password);
  auto* level = find<QRadioButton>(&w, administrator ? QStringLiteral("单选框管理员") : QStringLiteral("单选框员工"));
  QVERIFY(level);
  QTest::mouseClick(level, Qt::LeftButton);
  QVERIFY(level->isChecked());
  click(&w, QStringLiteral("超级按钮创建用户"));
}

inline QTableWidget* rightsGrid(SettingsWindow& w) {
  return find<QTableWidget>(&w, QStringLiteral("高级表格权限"));
}

// Switches to a page by clicking its tab.
inline void choosePage(SettingsWindow& w, int page) {
  auto* tabs = find<QTabWidget>(&w, QStringLiteral("高级选择夹1"));
  QVERIFY(tabs);
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

// Toggles the check box of a right (row 0 is the first right) with the space bar.
inline void toggleRight(SettingsWindow& w, int row) {
  QTableWidget* grid = rightsGrid(w);
  QVERIFY(grid);
  grid->setFocus();
  grid->setCurrentCell(row, 1);
  QTest::keyClick(grid, Qt::Key_Space);
}

// Types the minimum discount rate into its cell and ends the edit with Enter.
inline void typeDiscount(SettingsWindow& w, const QString& text) {
  QTableWidget* grid = rightsGrid(w);
  QVERIFY(grid);
  grid->setFocus();
  grid->setCurrentCell(0, 2);
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor);
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  typeText(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
}

// Picks the item at index in a combo box with the arrow keys, as a user does.
inline void chooseItem(QComboBox* combo, int index) {
  QVERIFY(combo);
  combo->setFocus();
  // Home and End reach the first and last item in one step, as the arrows do the others.
  if (index == 0 && combo->currentIndex() != 0) QTest::keyClick(combo, Qt::Key_Home);
  if (index == combo->count() - 1 && combo->currentIndex() != index) QTest::keyClick(combo, Qt::Key_End);
  while (combo->currentIndex() < index) QTest::keyClick(combo, Qt::Key_Down);
  while (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Up);
}

inline QList<bool> tickedRights(SettingsWindow& w) {
  QList<bool> out;
  QTableWidget* grid = rightsGrid(w);
  for (int r = 0; grid && r < grid->rowCount(); ++r) out << (grid->item(r, 1)->checkState() == Qt::Checked);
  return out;
}

}  // namespace admin_test
