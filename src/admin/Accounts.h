#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/Interaction.h"

class AppContext;
class Database;

// Accounts and their rights: the account list of the rights page, loading and saving an
// account's rights, creating and deleting accounts, and changing the current user's password.
// Each action returns what the settings window shows, in order; the window itself runs no SQL.
namespace Accounts {

// What an action leaves for the user: success or not, and the message boxes to show in order.
struct Result {
  bool ok = false;
  QList<Message> messages;
};

// The accounts whose level is not 管理员, in table order (加载).
struct AccountList {
  bool ok = false;
  Message error;  // the engine's error under "查询失败"
  QStringList names;
};
AccountList staffAccounts(Database& db);

// The rights stored in an account's permission table, matched to the rights list by position:
// granted[k] is whether the k-th row's 权限 is "1"; minimumDiscount is the first row's 折扣率.
struct Rights {
  bool ok = false;
  Message error;
  QList<bool> granted;
  QString minimumDiscount;
};
Rights loadRights(Database& db, const QString& account);

// One row of the rights grid: the permission name and whether it is ticked.
struct RightRow {
  QString name;
  bool granted = false;
};
// Stores the rows and the minimum discount rate (as typed, also when empty) in the account's
// permission table, all in one transaction: a failure on any row leaves every right as it was.
// Only an administrator may do it.
Result saveRights(AppContext& ctx, const QString& account, const QList<RightRow>& rows, const QString& minimumDiscount);

// Creates an account of level 管理员 or 员工 with the password's hash; a 员工 account gets its
// permission table with one row per right, in list order, with nothing granted. Only an
// administrator may do it. An empty password is accepted, and then the result says so.
Result createAccount(AppContext& ctx, const QString& name, const QString& password, bool administrator);

// Deletes an account: its permission table and its 账号 rows, in one transaction. Only the
// administrator named "admin" may do it, and never for the account that is logged in.
Result deleteAccount(AppContext& ctx, const QString& account);

// Changes the current user's password after checking the typed current password against the
// stored hash. A remembered login of the account is forgotten, as it was made for the old
// password.
Result changePassword(AppContext& ctx, const QString& typedCurrentPassword, const QString& newPassword);

// The prompt and title of the input box that asks for the current password.
QString currentPasswordPrompt();
QString currentPasswordTitle(const QString& account);

inline const QString kNotAdministrator = QStringLiteral("你不是管理员级别，无权操作");

}  // namespace Accounts
