#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "core/Interaction.h"

class AppContext;
class Database;

// The guarded actions of an address book.
enum class ContactAction {
  AddCategory,
  DeleteCategory,
  AddContact,
  ChangeContact,
  DeleteContact,
  MoveCategory,
  ClearBook,
  Import,
};

// One of the two address books, customers ("客户") or suppliers ("供应商"): its tables, its
// texts and its permission names. The mode text that opens a book is also the name of its
// contacts table; its categories live in the mode + "分类" table.
class ContactBook {
 public:
  enum class Kind { Customers, Suppliers };

  ContactBook() = default;
  explicit ContactBook(Kind kind) : kind_(kind) {}
  // The book a mode text names: "客户" or "供应商"; nothing for any other text.
  static std::optional<ContactBook> fromMode(const QString& mode);

  Kind kind() const { return kind_; }
  bool isCustomers() const { return kind_ == Kind::Customers; }
  // "客户" or "供应商", which is also the contacts table.
  QString mode() const;
  QString contactsTable() const { return mode(); }
  QString categoryTable() const { return mode() + QStringLiteral("分类"); }
  // The window caption: "客户通讯录" or "供应商通讯录".
  QString caption() const { return mode() + QStringLiteral("通讯录"); }

  QString permissionName(ContactAction action) const;
  QString refusalText(ContactAction action) const;
  // Runs the permission check of the action for the current account; a refusal carries the
  // action's refusal sentence (plain message box).
  Outcome checkPermission(AppContext& ctx, ContactAction action) const;

  bool operator==(const ContactBook&) const = default;

 private:
  Kind kind_ = Kind::Customers;
};

// The category that is there from the start, receives the contacts of deleted categories and
// cannot be deleted itself.
inline const QString kUncategorised = QStringLiteral("未分类");
// The root of the category tree, which lists the whole book.
inline const QString kAllContacts = QStringLiteral("全部用户");
// The first entry of the category combo of the search row, which searches every category.
inline const QString kAllCategories = QStringLiteral("全部");

// ---- categories

struct CategoryList {
  bool ok = true;
  QStringList names;  // in stored order
  Message error;      // when !ok: the engine's message under "加载失败"
  QString sql;        // the statement that was read
};

// All category names of the book, in stored order.
CategoryList readCategories(Database& db, const ContactBook& book);

// Adds a category (the name is not empty). Refuses a name the book has already.
Outcome addCategory(AppContext& ctx, const ContactBook& book, const QString& name);

// True for the names whose category cannot be deleted: the root and "未分类".
bool isProtectedCategory(const QString& name);
// The question asked before a category is deleted.
QString deleteCategoryQuestion(const QString& name);
// Moves the category's contacts to "未分类" and deletes the category, in one transaction:
// either both happen or nothing changes.
Outcome deleteCategory(AppContext& ctx, const ContactBook& book, const QString& name);

// ---- contacts

// The question asked before a contact is deleted.
QString deleteContactQuestion(const ContactBook& book, const QString& name);
// Deletes the contact with that 编号; the name is for the message and the log.
Outcome deleteContact(AppContext& ctx, const ContactBook& book, const QString& name, const QString& id);
// The question asked before the whole book is cleared (its safe answer is No).
Message clearBookQuestion(const ContactBook& book);
// Deletes every contact of the book; the categories stay. Every clear of a whole book passes
// here, after the user agreed.
Outcome clearBook(AppContext& ctx, const ContactBook& book);

// ---- reading the list

// A statement that lists contacts, with its values. Its result columns are those of the
// contact grid from column 1 on: 类型, 用户名, 电话, 地址, 折扣 (NULL for suppliers), 备注,
// 操作员, 编号.
struct ContactQuery {
  QString sql;
  QVariantList params;
};

// The search of the search row: name and telephone contain the given texts; with a category,
// only that category's contacts.
ContactQuery searchQuery(const ContactBook& book, const QString& name, const QString& phone,
                         const std::optional<QString>& category);
// A tree selection: the whole book, or the contacts of one category.
ContactQuery categoryQuery(const ContactBook& book, const std::optional<QString>& category);

// The contact grid: 9 columns, row number first.
inline constexpr int kContactGridColumns = 9;
inline constexpr int kContactNameColumn = 2;
inline constexpr int kContactDiscountColumn = 5;
inline constexpr int kContactIdColumn = 8;
QStringList contactGridHeaders();
