#pragma once

#include <QDialog>

#include "contacts/ContactEditor.h"

class AppContext;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Adds a contact to a book or changes one. Opened with mode + "|" + action ("客户|增加",
// "供应商|修改", ...); in change mode `current` is the contact of the address book's current
// grid row. The window stays open after 提交; the address book shows the change after the next
// search.
class ContactEditWindow : public QDialog {
  Q_OBJECT

 public:
  ContactEditWindow(AppContext& ctx, const QString& opening, const ContactDraft& current = {},
                    QWidget* parent = nullptr);

  const ContactEditOpening& opening() const { return opening_; }

 private:
  void loadCategories();
  void submit();

  AppContext& ctx_;
  ContactEditOpening opening_;
  QComboBox* category_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* phone_ = nullptr;
  QPlainTextEdit* address_ = nullptr;
  QPlainTextEdit* remark_ = nullptr;
  QLineEdit* id_ = nullptr;
  QPushButton* submit_ = nullptr;
};
