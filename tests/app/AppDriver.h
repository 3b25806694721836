#pragma once

// Drives the login window in tests the way a user does: by the controls'
// object names, typing and clicking.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GuiTest.h"
#include "app/LoginWindow.h"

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
