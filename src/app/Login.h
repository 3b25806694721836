#pragma once

#include <QString>

#include "core/Interaction.h"

class AppContext;
struct CurrentUser;

// Logging in and out: the account check, the remembered login in 配置.ini, the log rows, and the
// caption and status texts that the main window shows for the current account.
namespace Login {

// What the login window shows when it opens. A remembered value in 配置.ini that is not a login
// token (an older version's scrambled password) is erased on the way.
struct FormDefaults {
  QString account;           // the account of the last successful login, "admin" when none
  bool remember = false;     // 记住密码 was ticked at the last successful login
  bool tokenStored = false;  // a remembered login is kept and can be used instead of a password
};
FormDefaults formDefaults(AppContext& ctx);

struct Attempt {
  QString account;
  QString password;
  // Log in with the remembered token instead of the typed password.
  bool useRememberedLogin = false;
  // 记住密码 is ticked.
  bool remember = false;
};

// Checks the account and password. On success the current user is set and the remembered
// login is written to 配置.ini; on failure the message says why ("账号不存在" or "密码错误")
// and the current user is left as it was.
Outcome logIn(AppContext& ctx, const Attempt& attempt);

// The status bar text, log row and caption after a successful login.
QString statusText(const CurrentUser& user);
void writeLoginLog(AppContext& ctx);
QString caption(const CurrentUser& user);

// Logging out: the log row, then the account becomes the guest.
void logOut(AppContext& ctx);
QString guestCaption();
QString guestStatusText();

// Before the first login.
QString startCaption();
QString startStatusText();

// Closing the main window: the log row.
void writeExitLog(AppContext& ctx);

// Who to ask for help: the short line shown on the login window and in the left pane.
QString supportLine();

}  // namespace Login
