#pragma once

#include <QString>
#include <optional>

#include "contacts/ContactBook.h"
#include "core/Interaction.h"

class AppContext;

// Adding a contact to a book, or changing one.
enum class ContactEditAction { Add, Change };

// How the contact editor is opened: a book and an action, given as mode + "|" + action, for
// example "客户|增加" or "供应商|修改".
struct ContactEditOpening {
  ContactBook book;
  ContactEditAction action = ContactEditAction::Add;

  // Nothing when the text is not of that form.
  static std::optional<ContactEditOpening> parse(const QString& text);
  // "增加" or "修改".
  QString actionText() const;
  // The editor's caption: action + mode, for example "增加客户".
  QString caption() const { return actionText() + book.mode(); }
};

// What the editor saves. 折扣 is not part of it: the editor never writes a customer's discount.
struct ContactDraft {
  QString category;
  QString name;
  QString phone;
  QString address;
  QString remark;
  QString id;  // 编号 of the contact being changed
};

// Saves the draft: a new contact (refused when the book has the name already) or the change of
// the contact with the draft's 编号. 操作员 becomes the current account.
Outcome saveContact(AppContext& ctx, const ContactEditOpening& opening, const ContactDraft& draft);

// The batch move of the contacts of one category name to another category.
// Refusal before the question: an empty source.
Outcome checkMoveSource(const QString& source);
QString moveCategoryQuestion(const QString& source, const QString& target);
Outcome moveCategory(AppContext& ctx, const ContactBook& book, const QString& source, const QString& target);
