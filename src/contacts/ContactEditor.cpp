/*
 * Parses the editor's opening text and saves a contact draft, either as a checked insert or as an
 * update by 编号. It also provides the batch move of a category name's contacts. saveContact checks
 * the draft and then chooses addContact or changeContact by the opening's action. Each database
 * step returns on its first failure with the engine's error.
 */
#include "contacts/ContactEditor.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/OperationLog.h"

std::optional<ContactEditOpening> ContactEditOpening::parse(const QString& text) {
  // Splits at the first '|'. For "客户|增加", bar is 2, the mode is "客户" and the action is "增加". "客户|"
  // and "客户|增加|x" give actions that match neither word, so both yield nullopt.
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0) return std::nullopt;
  const std::optional<ContactBook> book = ContactBook::fromMode(text.left(bar));
  const QString action = text.mid(bar + 1);
  if (!book) return std::nullopt;
  if (action == QStringLiteral("增加")) return ContactEditOpening{*book, ContactEditAction::Add};
  if (action == QStringLiteral("修改")) return ContactEditOpening{*book, ContactEditAction::Change};
  return std::nullopt;
}

QString ContactEditOpening::actionText() const {
  return action == ContactEditAction::Add ? QStringLiteral("增加") : QStringLiteral("修改");
}

namespace {

Outcome changeContact(AppContext& ctx, const ContactEditOpening& opening, const ContactDraft& draft) {
  Database& db = ctx.db();
  const QString failedTitle = QStringLiteral("修改失败");
  bool numeric = false;
  // A numeric 编号 is bound as an integer and any other as text, matching deleteContact.
  const qint64 id = draft.id.toLongLong(&numeric);
  // 折扣 is not in the set list, so a customer's stored discount is kept. 操作员 is overwritten with
  // the account making the change.
  if (!db.execute(QStringLiteral("update %1 set 类型=?1,用户名=?2,电话=?3,地址=?4,备注=?5,操作员=?6 where 编号=?7")
                      .arg(opening.book.contactsTable()),
                  {draft.category, draft.name, draft.phone, draft.address, draft.remark, ctx.user().account,
                   numeric ? QVariant(id) : QVariant(draft.id)}))
    return Outcome::failure(db.lastError(), MessageIcon::None, failedTitle);
  // The row may have been deleted since the list was read; saying "修改成功" would then report a
  // change that was not stored.
  if (db.changes() == 0)
    return Outcome::failure(QStringLiteral("该%1已不存在，请刷新").arg(opening.book.mode()), MessageIcon::None,
                            failedTitle);
  ctx.log().write(LogClass::Event,
                  QStringLiteral("用户[%1]%2[%3]").arg(ctx.user().account, opening.caption(), draft.name));
  return Outcome::success(QStringLiteral("修改成功，请刷新"), MessageIcon::Information);
}

Outcome addContact(AppContext& ctx, const ContactEditOpening& opening, const ContactDraft& draft) {
  Database& db = ctx.db();
  const ContactBook& book = opening.book;
  // The check and the insert run in one BEGIN IMMEDIATE transaction: another program cannot add
  // the same name between them.
  Transaction tx(db);
  if (!tx.active())
    return Outcome::failure(db.lastError(), MessageIcon::None, QStringLiteral("添加%1失败").arg(book.mode()));
  RecordSet rs;
  // Duplicates are found by exact 用户名 only; the category and phone play no part.
  if (!rs.prepare(QStringLiteral("select 编号 from %1 where 用户名=?1 limit 1").arg(book.contactsTable()), db,
                  {draft.name}) ||
      !rs.count())
    return Outcome::failure(db.lastError(), MessageIcon::None, QStringLiteral("查询%1是否存在失败").arg(book.mode()));
  if (rs.rowCount() > 0)
    return Outcome::failure(QStringLiteral("该%1已存在").arg(book.mode()), MessageIcon::Information);
  // The lookup is closed before the insert runs in the same transaction.
  rs.close();
  if (!db.execute(QStringLiteral("insert into %1(类型,用户名,电话,地址,备注,操作员) values(?1,?2,?3,?4,?5,?6)")
                      .arg(book.contactsTable()),
                  {draft.category, draft.name, draft.phone, draft.address, draft.remark, ctx.user().account}))
    return Outcome::failure(db.lastError(), MessageIcon::None, QStringLiteral("添加%1失败").arg(book.mode()));
  if (!tx.commit())
    return Outcome::failure(db.lastError(), MessageIcon::None, QStringLiteral("添加%1失败").arg(book.mode()));
  // Every early return above happens before commit(), so a refusal or error stores nothing.
  return Outcome::success(QStringLiteral("添加%1成功，请刷新").arg(book.mode()));
}

}  // namespace

Outcome saveContact(AppContext& ctx, const ContactEditOpening& opening, const ContactDraft& draft) {
  // The category is checked first, then the name. Phone, address and remark may be empty.
  if (draft.category.isEmpty()) return Outcome::failure(QStringLiteral("所有分类不能为空"));
  if (draft.name.isEmpty()) return Outcome::failure(QStringLiteral("姓名不能为空"));
  return opening.action == ContactEditAction::Change ? changeContact(ctx, opening, draft)
                                                     : addContact(ctx, opening, draft);
}

Outcome checkMoveSource(const QString& source) {
  if (source.isEmpty()) return Outcome::failure(QStringLiteral("待转移类不能为空"));
  return Outcome::success();
}

QString moveCategoryQuestion(const QString& source, const QString& target) {
  // The question names both categories, for example "确定把所有类别【A】移动到类别：【B】下？".
  return QStringLiteral("确定把所有类别【%1】移动到类别：【%2】下？").arg(source, target);
}

Outcome moveCategory(AppContext& ctx, const ContactBook& book, const QString& source, const QString& target) {
  Database& db = ctx.db();
  // Only rows whose 类型 equals the source exactly are updated. A source no contact has updates
  // nothing and still reports 移动成功, as does a target equal to the source.
  if (!db.execute(QStringLiteral("update %1 set 类型=?1 where 类型=?2").arg(book.contactsTable()), {target, source}))
    return Outcome::failure(db.lastError(), MessageIcon::None, QStringLiteral("移动失败"));
  ctx.log().write(LogClass::Event,
                  ctx.user().account + QStringLiteral("把所有类别【%1】移动到类别：【%2】下").arg(source, target));
  return Outcome::success(QStringLiteral("移动成功"));
}
