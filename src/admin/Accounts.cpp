#include "admin/Accounts.h"

#include "admin/PermissionNames.h"
#include "core/AppContext.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"

namespace {

const QString kAdminName = QStringLiteral("admin");

Accounts::Result failed(const Message& message) {
  return Accounts::Result{false, {message}};
}

Accounts::Result failed(const QString& text, MessageIcon icon = MessageIcon::None, const QString& title = {}) {
  return failed(Message{text, title, icon});
}

// The engine's last error under a title that names the failed step.
Message engineError(Database& db, const QString& title, MessageIcon icon = MessageIcon::None) {
  return Message{db.lastError(), title, icon};
}

// The permission table of an account, as it is written in a statement.
QString permissionTable(const QString& account) {
  return quoteIdentifier(Schema::permissionTableName(account));
}

}  // namespace

namespace Accounts {

QString currentPasswordPrompt() {
  return QStringLiteral("请输入原密码");
}

QString currentPasswordTitle(const QString& account) {
  return QStringLiteral("修改[") + account + QStringLiteral("]的密码");
}

AccountList staffAccounts(Database& db) {
  AccountList list;
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select * from 账号"), db)) {
    list.error = engineError(db, QStringLiteral("查询失败"));
    return list;
  }
  while (rs.step()) {
    if (rs.text(QStringLiteral("级别")) != CurrentUser::kAdministrator) list.names << rs.text(QStringLiteral("账号"));
  }
  list.ok = true;
  return list;
}

Rights loadRights(Database& db, const QString& account) {
  Rights rights;
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select * from %1").arg(permissionTable(account)), db)) {
    rights.error = engineError(db, QStringLiteral("查询权限失败"), MessageIcon::Warning);
    return rights;
  }
  if (!rs.count()) {
    rights.error = engineError(db, QStringLiteral("打开记录集失败"));
    return rights;
  }
  // Rows are matched to the rights list by position, not by name.
  const int rows = rs.rowCount();
  for (int k = 0; k < rows && rs.step(); ++k) {
    rights.granted << (rs.text(QStringLiteral("权限")) == QStringLiteral("1"));
    if (k == 0) rights.minimumDiscount = rs.text(QStringLiteral("折扣率"));
  }
  rights.ok = true;
  return rights;
}

Result saveRights(AppContext& ctx, const QString& account, const QList<RightRow>& rows,
                  const QString& minimumDiscount) {
  if (!ctx.user().isAdministrator()) return failed(kNotAdministrator);
  Database& db = ctx.db();
  const QString table = permissionTable(account);
  Transaction tx(db);
  if (!tx.active()) return failed(engineError(db, QStringLiteral("更新权限失败")));

  if (!db.execute(QStringLiteral("update %1 set 折扣率=?1 where 权限名称=?2").arg(table),
                  {minimumDiscount, PermissionNames::kDiscount}))
    return failed(engineError(db, QStringLiteral("设置折扣率失败")));

  for (const RightRow& row : rows) {
    const QString value = row.granted ? QStringLiteral("1") : QStringLiteral("0");
    if (!db.execute(QStringLiteral("update %1 set 权限=?1 where 权限名称=?2").arg(table), {value, row.name})) {
      Result result{false, {engineError(db, QStringLiteral("更新权限失败：") + row.name)}};
      result.messages << Message{QStringLiteral("更新权限失败"), {}, MessageIcon::None};
      return result;  // the transaction rolls back: no right of this save is kept
    }
  }
  if (!tx.commit()) return failed(engineError(db, QStringLiteral("更新权限失败")));

  ctx.log().write(LogClass::Notice, QStringLiteral("更新了用户[") + account + QStringLiteral("]的权限"));
  return Result{true, {Message{QStringLiteral("更新权限成功"), {}, MessageIcon::None}}};
}

Result createAccount(AppContext& ctx, const QString& name, const QString& password, bool administrator) {
  if (!ctx.user().isAdministrator()) return failed(kNotAdministrator);
  if (name.isEmpty()) return failed(QStringLiteral("账号不能为空"));
  // The password is kept only as its hash; a hash that cannot be made stores no account. It is
  // made before the transaction, so that the store is not held for the time hashing takes.
  const QString hash = hashPassword(password);
  if (hash.isEmpty())
    return failed(QStringLiteral("密码无法加密保存，账号未创建"), MessageIcon::Information, QStringLiteral("创建失败"));

  // The look-up of the name and the insert run in one BEGIN IMMEDIATE transaction: another program
  // cannot add the same name between them. A look-up that cannot read is a failure, never "absent".
  Database& db = ctx.db();
  Transaction tx(db);
  if (!tx.active()) return failed(engineError(db, QStringLiteral("创建失败"), MessageIcon::Information));

  {
    RecordSet rs;
    if (!rs.prepare(QStringLiteral("select * from 账号 where 账号=?1"), db, {name}) || !rs.count())
      return failed(engineError(db, QStringLiteral("审核失败")));
    if (rs.rowCount() > 0) return failed(QStringLiteral("账号已存在"));
  }

  const QString level = administrator ? CurrentUser::kAdministrator : CurrentUser::kStaff;
  if (!db.execute(QStringLiteral("insert into 账号(账号,密码,级别) values(?1,?2,?3)"), {name, hash, level}))
    return failed(engineError(db, QStringLiteral("创建失败"), MessageIcon::Information));

  if (!administrator) {
    const QString table = permissionTable(name);
    if (!db.execute(QStringLiteral("CREATE TABLE %1 (权限名称 varchar(200), 权限 varchar(200), 折扣率 varchar(20))")
                        .arg(table)))
      return failed(engineError(db, QStringLiteral("创建权限失败"), MessageIcon::Information));
    for (const QString& right : PermissionNames::all()) {
      if (!db.execute(QStringLiteral("insert into %1(权限名称) values(?1)").arg(table), {right}))
        return failed(QStringLiteral("创建权限失败"));
    }
  }
  if (!tx.commit()) return failed(engineError(db, QStringLiteral("创建失败"), MessageIcon::Information));

  Result result{true, {Message{QStringLiteral("创建新用户完毕"), QStringLiteral("创建成功"), MessageIcon::None}}};
  ctx.log().write(LogClass::Notice, QStringLiteral("创建新用户[") + name + QStringLiteral("]成功"));
  if (password.isEmpty()) {
    result.messages << Message{
        QStringLiteral("账号[") + name +
            QStringLiteral("]没有密码：任何人都能用它登录，密码框留空即可。请尽快为它设置密码。"),
        {},
        MessageIcon::Warning};
  }
  return result;
}

Result deleteAccount(AppContext& ctx, const QString& account) {
  // Only the administrator named admin: an 员工 account that happens to be named admin may not.
  if (ctx.user().account != kAdminName || !ctx.user().isAdministrator())
    return failed(QStringLiteral("你不是管理员，无权操作"));
  if (account.isEmpty()) return Result{};
  if (account == ctx.user().account) return failed(QStringLiteral("不能删除当前登录的账号"));

  Database& db = ctx.db();
  Transaction tx(db);
  if (!tx.active()) return failed(engineError(db, QStringLiteral("删除账号失败")));
  if (!db.dropTable(Schema::permissionTableName(account)))
    return failed(engineError(db, QStringLiteral("删除账号权限失败")));
  if (!db.execute(QStringLiteral("delete from 账号 where 账号=?1"), {account}))
    return failed(engineError(db, QStringLiteral("删除账号失败")));
  if (!tx.commit()) return failed(engineError(db, QStringLiteral("删除账号失败")));

  const QString sentence = QStringLiteral("删除账号[") + account + QStringLiteral("]成功");
  ctx.log().write(LogClass::Notice, sentence);
  return Result{true, {Message{sentence, {}, MessageIcon::None}}};
}

Result changePassword(AppContext& ctx, const QString& typedCurrentPassword, const QString& newPassword) {
  Database& db = ctx.db();
  const QString account = ctx.user().account;
  const QString failureSentence = QStringLiteral("用户[") + account + QStringLiteral("]修改新密码失败");
  const QString failureTitle = QStringLiteral("修改新密码失败");

  QString stored;
  {
    RecordSet rs;
    if (!rs.prepare(QStringLiteral("select 密码 from 账号 where 账号=?1"), db, {account})) {
      const Message error = engineError(db, failureTitle);
      ctx.log().write(LogClass::Error, failureSentence);
      return failed(error);
    }
    if (rs.step()) stored = rs.text(1);
  }
  if (!verifyPassword(typedCurrentPassword, stored)) return failed(QStringLiteral("原密码错误"));

  const QString hash = hashPassword(newPassword);
  if (hash.isEmpty()) {
    ctx.log().write(LogClass::Error, failureSentence);
    return failed(QStringLiteral("密码无法加密保存，密码未修改"), MessageIcon::None, failureTitle);
  }
  if (!db.execute(QStringLiteral("update 账号 set 密码=?1 where 账号=?2"), {hash, account})) {
    const Message error = engineError(db, failureTitle);
    ctx.log().write(LogClass::Error, failureSentence);
    return failed(error);
  }

  // A remembered login of this account was made for the old password: it is forgotten, so the
  // login window asks for the new one instead of offering a login that no longer works.
  Settings& settings = ctx.settings();
  if (settings.read(QStringLiteral("账号"), QStringLiteral("账号")) == account)
    settings.write(QStringLiteral("密码"), QStringLiteral("密码"), QString());

  ctx.log().write(LogClass::Notice, QStringLiteral("用户[") + account + QStringLiteral("]修改新密码成功"));
  return Result{true, {Message{QStringLiteral("修改新密码成功"), {}, MessageIcon::None}}};
}

}  // namespace Accounts
