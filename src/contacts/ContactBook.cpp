/*
 * Describes the customer and supplier books: their permission names and refusal texts, and the
 * category, delete, clear and list operations on their tables. Each operation takes a ContactBook
 * for its table names and an AppContext for the database, the account and the log. Failures come
 * back as an Outcome carrying the database error, and only successful changes are logged. The list
 * statements bind values by number (?1, ?2, ...), while table names come only from the book's
 * fixed mode texts.
 */
#include "contacts/ContactBook.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/LikePattern.h"
#include "core/OperationLog.h"
#include "core/Permission.h"

std::optional<ContactBook> ContactBook::fromMode(const QString& mode) {
  // Matching is exact, so a mode with extra spaces or any other text gives nullopt.
  if (mode == QStringLiteral("客户")) return ContactBook(Kind::Customers);
  if (mode == QStringLiteral("供应商")) return ContactBook(Kind::Suppliers);
  return std::nullopt;
}

QString ContactBook::mode() const {
  // A default-built book is Customers, so its mode is "客户".
  return isCustomers() ? QStringLiteral("客户") : QStringLiteral("供应商");
}

// Category actions have one name shared by both books; contact, clear and import names add the
// mode. For example, a supplier book gives "删除供应商" for DeleteContact and "导入供应商通讯录" for Import.
QString ContactBook::permissionName(ContactAction action) const {
  switch (action) {
    case ContactAction::AddCategory:
      return QStringLiteral("增加通讯分类");
    case ContactAction::DeleteCategory:
      return QStringLiteral("删除通讯分类");
    case ContactAction::AddContact:
      return QStringLiteral("增加") + mode();
    case ContactAction::ChangeContact:
      return QStringLiteral("修改") + mode();
    case ContactAction::DeleteContact:
      return QStringLiteral("删除") + mode();
    case ContactAction::MoveCategory:
      return QStringLiteral("移动通讯分类");
    case ContactAction::ClearBook:
      return QStringLiteral("清空") + mode() + QStringLiteral("通讯录");
    case ContactAction::Import:
      return QStringLiteral("导入") + mode() + QStringLiteral("通讯录");
  }
  return {};
}

// Gives the sentence checkPermission shows on refusal, one case for each case of permissionName.
QString ContactBook::refusalText(ContactAction action) const {
  switch (action) {
    case ContactAction::AddCategory:
      return QStringLiteral("你没有权限增加分类");
    case ContactAction::DeleteCategory:
      return QStringLiteral("你没有权限删除分类");
    case ContactAction::AddContact:
      return QStringLiteral("你当前没有权限增加") + mode();
    case ContactAction::ChangeContact:
      return QStringLiteral("你当前没有权限修改") + mode();
    case ContactAction::DeleteContact:
      return QStringLiteral("你当前没有权限删除") + mode();
    case ContactAction::MoveCategory:
      return QStringLiteral("你没有权限操作通讯录分类");
    case ContactAction::ClearBook:
      return QStringLiteral("你没权限可清空") + mode() + QStringLiteral("通讯录");
    case ContactAction::Import:
      return QStringLiteral("你当前没有权限导入") + mode() + QStringLiteral("通讯录");
  }
  return {};
}

Outcome ContactBook::checkPermission(AppContext& ctx, ContactAction action) const {
  // Asks for the permission by its name, and turns a refusal into a plain failure that carries the
  // matching refusalText.
  if (CheckPermission(ctx, permissionName(action))) return Outcome::success();
  return Outcome::failure(refusalText(action));
}

// ---- categories

CategoryList readCategories(Database& db, const ContactBook& book) {
  // The statement text is kept in the result even on failure, so a caller can show or log what was
  // run.
  CategoryList list;
  list.sql = QStringLiteral("select 父名称 from %1").arg(book.categoryTable());
  RecordSet rs;
  if (!rs.prepare(list.sql, db)) {
    list.ok = false;
    list.error = Message{db.lastError(), QStringLiteral("加载失败"), MessageIcon::None};
    return list;
  }
  while (rs.step()) list.names << rs.text(1);
  return list;
}

Outcome addCategory(AppContext& ctx, const ContactBook& book, const QString& name) {
  Database& db = ctx.db();
  RecordSet rs;
  // A failed prepare or a failed count is reported as a query failure under "查询分类失败", not as a
  // duplicate.
  if (!rs.prepare(QStringLiteral("select 父名称 from %1 where 父名称=?1").arg(book.categoryTable()), db, {name}) ||
      !rs.count()) {
    return Outcome::failure(db.lastError(), MessageIcon::Warning, QStringLiteral("查询分类失败"));
  }
  // The name is compared exactly, so the same category with different letter case or spacing is
  // not a duplicate.
  if (rs.rowCount() > 0)
    return Outcome::failure(QStringLiteral("该分类已存在"), MessageIcon::Warning, QStringLiteral("创建分类失败"));
  // The lookup is closed before the insert runs. The check and the insert are two steps with no
  // transaction between them.
  rs.close();
  if (!db.execute(QStringLiteral("insert into %1(父名称) values(?1)").arg(book.categoryTable()), {name}))
    return Outcome::failure(db.lastError(), MessageIcon::Warning, QStringLiteral("创建分类失败"));
  ctx.log().write(LogClass::Event, QStringLiteral("用户【%1】增加了[%2]的通讯录类型").arg(ctx.user().account, name));
  return Outcome::success();
}

bool isProtectedCategory(const QString& name) {
  // Both names are fixed constants from ContactBook.h; any other name, including an empty one, can
  // be deleted.
  return name == kAllContacts || name == kUncategorised;
}

QString deleteCategoryQuestion(const QString& name) {
  return QStringLiteral("确定删除分类【%1】\r\n该分类下的用户不会被删除，会移到【未分类】目录下").arg(name);
}

Outcome deleteCategory(AppContext& ctx, const ContactBook& book, const QString& name) {
  Database& db = ctx.db();
  const QString moveTitle = QStringLiteral("移除用户到【未分类】失败");
  const QString deleteTitle = QStringLiteral("删除分类【%1】失败").arg(name);
  // Any return before commit() leaves the transaction uncommitted. This is what backs the header's
  // rule that either both changes happen or nothing changes.
  Transaction tx(db);
  if (!tx.active()) return Outcome::failure(db.lastError(), MessageIcon::None, moveTitle);
  // Contacts are moved to 未分类 before the category row goes, so no contact is left pointing at a
  // deleted category. A category with no contacts updates no rows and still continues.
  if (!db.execute(QStringLiteral("update %1 set 类型=?1 where 类型=?2").arg(book.contactsTable()),
                  {kUncategorised, name}))
    return Outcome::failure(db.lastError(), MessageIcon::None, moveTitle);
  if (!db.execute(QStringLiteral("delete from %1 where 父名称=?1").arg(book.categoryTable()), {name}))
    return Outcome::failure(db.lastError(), MessageIcon::None, deleteTitle);
  // A failed commit is reported under the delete title, even though the move ran first.
  if (!tx.commit()) return Outcome::failure(db.lastError(), MessageIcon::None, deleteTitle);
  ctx.log().write(LogClass::Event, QStringLiteral("用户【%1】删除了[%2]的通讯录类型").arg(ctx.user().account, name));
  return Outcome::success();
}

// ---- contacts

QString deleteContactQuestion(const ContactBook& book, const QString& name) {
  return (book.isCustomers() ? QStringLiteral("确定删除用户[%1]?") : QStringLiteral("确定删除供应商[%1]?")).arg(name);
}

Outcome deleteContact(AppContext& ctx, const ContactBook& book, const QString& name, const QString& id) {
  Database& db = ctx.db();
  bool numeric = false;
  // A 编号 that reads as a whole number, such as "42", is bound as an integer, and anything else is
  // bound as its text. The same rule is used by changeContact in ContactEditor.cpp.
  const qint64 number = id.toLongLong(&numeric);
  const QVariant key = numeric ? QVariant(number) : QVariant(id);
  // An id that matches no row deletes nothing and still reports "删除…成功，请刷新".
  if (!db.execute(QStringLiteral("delete from %1 where 编号=?1").arg(book.contactsTable()), {key}))
    return Outcome::failure(db.lastError(), MessageIcon::Information, QStringLiteral("删除%1失败").arg(book.mode()));
  ctx.log().write(LogClass::Event, QStringLiteral("用户[%1]删除了%2:%3").arg(ctx.user().account, book.mode(), name));
  return Outcome::success(QStringLiteral("删除%1成功，请刷新").arg(book.mode()));
}

Message clearBookQuestion(const ContactBook& book) {
  return Message{QStringLiteral("确定要清空全部") + book.caption() + QStringLiteral("吗？此操作不能撤销。"), QString(),
                 MessageIcon::Question};
}

Outcome clearBook(AppContext& ctx, const ContactBook& book) {
  // The one place where a whole book goes: the user has answered 是 to clearBookQuestion().
  // A backup of the store comes first; without it nothing is deleted.
  const ClearSnapshot snapshot = ctx.snapshotBeforeClear();
  // The snapshot's own failure message is passed through unchanged, and the table is not touched.
  if (!snapshot.made) return Outcome{false, snapshot.failure};
  if (!ctx.db().deleteAllRows(book.contactsTable())) return Outcome::failure(QStringLiteral("清空失败"));
  // The snapshot's logSuffix ends the log line, so the log entry names the backup that came first.
  ctx.log().write(LogClass::Event, ctx.user().account + QStringLiteral("清空了") + book.caption() + snapshot.logSuffix);
  return Outcome::success(QStringLiteral("清空完毕"));
}

// ---- reading the list

namespace {

// Suppliers select NULL in the 折扣 slot so both books return the same eight columns. Each result
// column i fills grid column i + 1: 用户名 at 1 lands in kContactNameColumn 2, NULL or 折扣 at 4 in
// kContactDiscountColumn 5, and 编号 at 7 in kContactIdColumn 8.
QString listColumns(const ContactBook& book) {
  return book.isCustomers() ? QStringLiteral("类型,用户名,电话,地址,折扣,备注,操作员,编号")
                            : QStringLiteral("类型,用户名,电话,地址,NULL,备注,操作员,编号");
}

}  // namespace

ContactQuery searchQuery(const ContactBook& book, const QString& name, const QString& phone,
                         const std::optional<QString>& category) {
  ContactQuery q;
  // Name and phone always take ?1 and ?2. For example, name "张" with an empty phone still applies
  // both contains-conditions, each built by likeContainsValue.
  q.sql = QStringLiteral("select %1 from %2 where %3 and %4")
              .arg(listColumns(book), book.contactsTable(), likeContainsCondition(QStringLiteral("用户名"), 1),
                   likeContainsCondition(QStringLiteral("电话"), 2));
  q.params = {likeContainsValue(name), likeContainsValue(phone)};
  if (category) {
    // The category is compared exactly and takes the third number. Without a category (the search
    // row's 全部), the query covers the whole book.
    q.sql += QStringLiteral(" and 类型=?3");
    q.params << *category;
  }
  return q;
}

ContactQuery categoryQuery(const ContactBook& book, const std::optional<QString>& category) {
  ContactQuery q;
  // With no category the statement has no where clause and no parameters, and lists the whole
  // book.
  q.sql = QStringLiteral("select %1 from %2").arg(listColumns(book), book.contactsTable());
  if (category) {
    q.sql += QStringLiteral(" where 类型=?1");
    q.params << *category;
  }
  return q;
}

QStringList contactGridHeaders() {
  // Nine headers, matching kContactGridColumns; 序号 comes before the query's eight columns.
  return {QStringLiteral("序号"), QStringLiteral("所属分类"), QStringLiteral("姓名"),
          QStringLiteral("电话"), QStringLiteral("地址"),     QStringLiteral("折扣"),
          QStringLiteral("备注"), QStringLiteral("操作员"),   QStringLiteral("编号")};
}
