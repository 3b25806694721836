#include "core/FirstUse.h"

#include "core/AppContext.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"

QString firstUseSuccessText() {
  return QStringLiteral(
      "初次使用成功创建账套。使用说明（使用说明.html）在本程序所在的文件夹里，登录窗口左下角的帮助按钮也能打开它。");
}

FirstUseResult runFirstUse(AppContext& ctx, const QString& account, const QString& password,
                           const QString& confirmation) {
  using Next = FirstUseResult::Next;
  Database& db = ctx.db();
  if (!db.open(ctx.databasePath(), true))
    return {Next::EndProgram, Message{QStringLiteral("创建数据库失败"), QString(), MessageIcon::None}};
  if (account.isEmpty() || password.isEmpty())
    return {Next::Wait, Message{QStringLiteral("管理员账号或密码不可为空"), QString(), MessageIcon::Information}};
  // A mistyped password would lock the administrator out of the new account set.
  if (confirmation != password)
    return {Next::Wait,
            Message{QStringLiteral("两次输入的密码不一致，请重新输入"), QString(), MessageIcon::Information}};

  // The hash is computed before the write lock is taken.
  const QString hash = hashPassword(password);

  Transaction tx(db);
  if (!tx.active()) {
    const QString error = db.lastError();
    db.close();
    return {Next::Wait, Message{error, QString(), MessageIcon::None}};
  }
  for (const QString& statement : Schema::statements()) {
    if (!db.execute(statement)) {
      const QString error = db.lastError();
      db.close();  // discards the transaction: nothing is created
      return {Next::Wait, Message{error, QString(), MessageIcon::None}};
    }
  }
  const auto fatal = [&db](const QString& text) {
    db.close();
    return FirstUseResult{Next::EndProgram, Message{text, QString(), MessageIcon::Warning}};
  };
  if (hash.isEmpty() || !db.execute(QStringLiteral("insert into 账号(账号,密码,级别) values(?1,?2,?3)"),
                                    {account, hash, QStringLiteral("管理员")}))
    return fatal(QStringLiteral("创建管理员账号失败"));
  if (!db.execute(QStringLiteral("insert into 客户分类(父名称) values('未分类')")))
    return fatal(QStringLiteral("创建客户通讯录类失败"));
  if (!db.execute(QStringLiteral("insert into 供应商分类(父名称) values('未分类')")))
    return fatal(QStringLiteral("创建供应商通讯录类失败"));

  ctx.log().write(LogClass::Event, firstUseSuccessText());
  if (!tx.commit()) {
    // Reporting success for a store that was not written would lose the account set.
    const QString error = db.lastError();
    return fatal(error.isEmpty() ? QStringLiteral("创建数据库失败") : error);
  }
  Schema::createIndexes(db);
  // The login window offers the account of the last login: the administrator just created.
  ctx.settings().write(QStringLiteral("账号"), QStringLiteral("账号"), account);
  return {Next::Done, Message{firstUseSuccessText(), QString(), MessageIcon::Information}};
}
