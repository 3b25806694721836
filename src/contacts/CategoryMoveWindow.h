#pragma once

#include <QDialog>

#include "contacts/ContactBook.h"

class AppContext;
class QComboBox;
class QLineEdit;
class QPushButton;

// Moves every contact of one category name (typed, so that a name the category table no longer
// has can be moved too) to a category of the book. The window stays open after a move.
class CategoryMoveWindow : public QDialog {
  Q_OBJECT

 public:
  // mode: "客户" or "供应商".
  CategoryMoveWindow(AppContext& ctx, const QString& mode, QWidget* parent = nullptr);

 private:
  void move();

  AppContext& ctx_;
  ContactBook book_;
  QLineEdit* source_ = nullptr;
  QComboBox* target_ = nullptr;
  QPushButton* moveButton_ = nullptr;
};
