/*
 * Implements logging in and out on top of the 账号 table, the settings file and the log.
 * formDefaults reads the last account, the remember switch and the kept value from the settings.
 * logIn looks up the account row and verifies either the typed password against the stored hash or
 * the kept token. On success it sets the current user and rewrites the three settings. The
 * remaining functions build caption and status texts from the current user and write the log rows,
 * so they are meant to follow logIn or logOut.
 */
#include "app/Login.h"

#include "app/LoginToken.h"
#include "core/AppContext.h"
#include "core/PasswordHash.h"

namespace {

// Each value is stored under the same text for both section and key.
const QString kAccountSection = QStringLiteral("账号");
const QString kRememberSection = QStringLiteral("记住密码");
const QString kPasswordSection = QStringLiteral("密码");

}  // namespace

namespace Login {

FormDefaults formDefaults(AppContext& ctx) {
  Settings& s = ctx.settings();
  FormDefaults d;
  d.account = s.read(kAccountSection, kAccountSection);
  if (d.account.isEmpty()) d.account = QStringLiteral("admin");
  d.remember = s.read(kRememberSection, kRememberSection) == QStringLiteral("真");
  const QString kept = s.read(kPasswordSection, kPasswordSection);
  // A token is offered only with the switch on; a token kept while the switch is off stays in the
  // file but is not used.
  d.tokenStored = d.remember && LoginToken::looksLikeToken(kept);
  // Anything else kept there (an older version kept the password itself, in a reversible form)
  // is removed: the file must not hold anything the password can be recovered from.
  if (!kept.isEmpty() && !LoginToken::looksLikeToken(kept)) s.write(kPasswordSection, kPasswordSection, QString());
  return d;
}

Outcome logIn(AppContext& ctx, const Attempt& attempt) {
  RecordSet rs;
  // A failed query, a zero count, no rows or no first row all report the same missing account.
  if (!rs.prepare(QStringLiteral("select * from 账号 where 账号=?1"), ctx.db(), {attempt.account}) || !rs.count() ||
      rs.rowCount() == 0 || !rs.step())
    return Outcome::failure(QStringLiteral("账号不存在"), MessageIcon::Warning);

  const QString stored = rs.text(QStringLiteral("密码"));
  const QString level = CurrentUser::levelOf(rs.text(QStringLiteral("级别")));
  // The record set is closed before verifying and writing the settings.
  rs.close();

  // A remembered login reads the token from the settings again. Because it is bound to the account
  // and its stored hash, a changed password makes it fail.
  const bool passwordRight =
      attempt.useRememberedLogin
          ? LoginToken::verify(ctx.dataDir(), ctx.settings().read(kPasswordSection, kPasswordSection), attempt.account,
                               stored)
          : verifyPassword(attempt.password, stored);
  if (!passwordRight) return Outcome::failure(QStringLiteral("密码错误"));

  ctx.user().account = attempt.account;
  ctx.user().level = level;

  // A settings file that cannot be written only means that nothing is remembered.
  Settings& s = ctx.settings();
  s.write(kRememberSection, kRememberSection, Settings::switchText(attempt.remember));
  s.write(kAccountSection, kAccountSection, attempt.account);
  // With 记住密码 unticked an empty value overwrites any token. make also returns "" when no token can
  // be made, so then nothing is remembered.
  s.write(kPasswordSection, kPasswordSection,
          attempt.remember ? LoginToken::make(ctx.dataDir(), attempt.account, stored) : QString());
  return Outcome::success();
}

QString statusText(const CurrentUser& user) {
  return QStringLiteral("登录成功，欢迎用户[") + user.account + QStringLiteral("]，级别[") + user.level +
         QStringLiteral("]");
}

void writeLoginLog(AppContext& ctx) {
  ctx.log().write(LogClass::System,
                  ctx.user().account + QStringLiteral("登录了系统.，级别[") + ctx.user().level + QStringLiteral("]"));
}

QString caption(const CurrentUser& user) {
  return QStringLiteral("欢迎使用青禾销售系统sqlite版   当前用户[") + user.account + QStringLiteral("]   级别[") +
         user.level + QStringLiteral("]");
}

void logOut(AppContext& ctx) {
  // The log row is written before the account becomes the guest, so it names the user who left.
  ctx.log().write(LogClass::Notice, ctx.user().account + QStringLiteral("注销了系统。"));
  ctx.user().account = CurrentUser::kGuest;
  ctx.user().level.clear();
}

QString guestCaption() {
  return QStringLiteral("欢迎使用青禾销售系统sqlite版  当前为游客，请先登录才能使用");
}

QString guestStatusText() {
  return QStringLiteral("当前为游客，请先登录才能使用");
}

QString startCaption() {
  return QStringLiteral("欢迎使用青禾销售系统sqlite版");
}

QString startStatusText() {
  return QStringLiteral("请先登录账号");
}

void writeExitLog(AppContext& ctx) {
  ctx.log().write(LogClass::System, ctx.user().account + QStringLiteral("退出了系统"));
}

QString supportLine() {
  return QStringLiteral("技术支持：您的软件供应商");
}

}  // namespace Login
