#pragma once

// Drives the start-up, login and main windows in tests the way a user does: by the controls'
// object names, typing and clicking.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "GuiTest.h"
#include "app/FirstUseWindow.h"
#include "app/LoginWindow.h"
#include "app/MainWindow.h"
#include "app/PictureButton.h"
#include "app/Startup.h"

template <typename T>
T* control(QWidget* root, const QString& name) {
  return root ? root->findChild<T*>(name) : nullptr;
}

// Types the account and password into a login window and presses 登陆.
inline void logInThrough(LoginWindow* login, const QString& account, const QString& password) {
  QVERIFY(login);
  auto* accountBox = control<QLineEdit>(login, QStringLiteral("编辑框账号"));
  auto* passwordBox = control<QLineEdit>(login, QStringLiteral("编辑框密码"));
  QVERIFY(accountBox && passwordBox);
  accountBox->clear();
  typeText(accountBox, account);
  passwordBox->clear();
  typeText(passwordBox, password);
  QTest::mouseClick(control<QPushButton>(login, QStringLiteral("超级按钮登录")), Qt::LeftButton);
}

// Waits until the main window's login window is on screen.
inline void waitForLogin(MainWindow& w) {
  QTRY_VERIFY(w.loginWindow() && w.loginWindow()->isVisible());
}

// The main window after start-up on an open store, shown, with its login window open.
inline void showMainWindow(MainWindow& w) {
  w.initialise();
  w.showNormal();
  waitForLogin(w);
}

// Shows the main window and logs in through its login window.
inline void showAndLogIn(MainWindow& w, const QString& account, const QString& password) {
  showMainWindow(w);
  logInThrough(w.loginWindow(), account, password);
  QTRY_VERIFY(!w.loginWindow());
}

// A menu item of the main window's menu bar, by the captions of its menu and itself.
inline QAction* menuItem(MainWindow& w, const QString& menu, const QString& item) {
  for (QAction* top : w.menuBar()->actions()) {
    if (top->text() != menu || !top->menu()) continue;
    for (QAction* a : top->menu()->actions())
      if (a->text() == item) return a;
  }
  return nullptr;
}

// A control of the main window: a picture button by its name, or a menu item as
// "menu caption/item caption".
inline void activate(MainWindow& w, const QString& control) {
  if (control.contains(QLatin1Char('/'))) {
    QAction* item = menuItem(w, control.section(QLatin1Char('/'), 0, 0), control.section(QLatin1Char('/'), 1));
    QVERIFY2(item, qPrintable(control));
    item->trigger();
  } else {
    auto* button = w.findChild<PictureButton*>(control);
    QVERIFY2(button, qPrintable(control));
    QTest::mouseClick(button, Qt::LeftButton);
  }
}

// The first-use window of a start-up, while it exists.
inline FirstUseWindow* firstUseWindow(Startup& s) {
  return s.mainWindow() ? s.mainWindow()->findChild<FirstUseWindow*>() : nullptr;
}

// Types the administrator's name and password (twice) into the first-use window and presses 开账.
inline void setUpAccountSet(FirstUseWindow* w, const QString& account, const QString& password) {
  QVERIFY(w);
  auto* a = control<QLineEdit>(w, QStringLiteral("编辑框账号"));
  auto* p = control<QLineEdit>(w, QStringLiteral("编辑框密码"));
  auto* c = control<QLineEdit>(w, QStringLiteral("编辑框确认密码"));
  a->clear();
  typeText(a, account);
  typeText(p, password);
  typeText(c, password);
  QTest::mouseClick(control<QPushButton>(w, QStringLiteral("超级按钮开账")), Qt::LeftButton);
}
