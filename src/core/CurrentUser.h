#pragma once

#include <QString>

// The account that is logged in. The typed password is not kept: a password change checks
// the typed old password against the stored hash instead.
struct CurrentUser {
  QString account;  // "" before the first login, "游客" after a logout
  QString level;    // "管理员" or "员工"; "" before the first login and after a logout

  static inline const QString kAdministrator = QStringLiteral("管理员");
  static inline const QString kStaff = QStringLiteral("员工");
  static inline const QString kGuest = QStringLiteral("游客");

  bool isAdministrator() const { return level == kAdministrator; }
  // The level an account row's 级别 gives: exactly "管理员", anything else "员工".
  static QString levelOf(const QString& storedLevel) { return storedLevel == kAdministrator ? kAdministrator : kStaff; }
};
