#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include "contacts/ContactBook.h"
#include "contacts/ContactEditor.h"

class AppContext;
class ContactReader;
class GridControl;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct ContactRowBlock;
struct ContactQuery;

// The customer or supplier address book: categories in a tree, contacts in a grid, the search
// row, and the menus of the category and contact actions, import and export.
//
// Opened from the main window it is a book to browse and maintain. Opened by a window that
// needs a name (a document or voucher window), it is also a picker: a double click on a contact
// writes the contact's name into that window's edit box and closes the book.
//
// The search and the tree selection read in a worker (ContactReader); the rows reach the grid
// block by block while the window stays usable. A second read while one runs is refused with
// "当前正在读取,请稍候再试"; closing the window stops the read first.
class ContactsWindow : public QDialog {
  Q_OBJECT

 public:
  // book: "客户" or "供应商".
  ContactsWindow(AppContext& ctx, const QString& book, QWidget* parent = nullptr);
  ~ContactsWindow() override;

  // Opens the book modally as a picker for `target` (the opener's 编辑框客户). Returns true
  // when the user picked a contact, whose name is then in target.
  static bool pick(AppContext& ctx, const QString& book, QLineEdit* target, QWidget* parent = nullptr);
  // Makes this window a picker for target; nullptr makes it a plain book again.
  void setPickTarget(QLineEdit* target) { pickTarget_ = target; }

  const ContactBook& book() const { return book_; }
  // The reading flag: true while a search or tree selection is being read and shown.
  bool isReading() const;
  // The contact on the grid's current row (nothing when there is none).
  std::optional<ContactDraft> currentContact() const;

 signals:
  // A read has ended and all its rows are in the grid (or it failed or found nothing).
  void readingFinished();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  void layOutGrid();
  void loadCategories();
  void search();
  void treeSelectionChanged();
  bool startRead(const ContactQuery& query, bool isSearch);
  void readOpened(bool hasRows);
  void showRows(const ContactRowBlock& block);
  void readFinished(int rows, bool stopped);
  void readFailed(const QString& error);
  void saveColumnWidths();

  void addCategory();
  void deleteCategory();
  void addContact();
  void changeContact();
  void deleteContact();
  void clearContacts();
  void moveCategory();
  void exportTemplate();
  void importContacts();
  void exportGrid();
  void pickContact(int row);
  bool hasCurrentRow() const;
  bool allowed(ContactAction action);

  AppContext& ctx_;
  ContactBook book_;
  QPointer<QLineEdit> pickTarget_;
  ContactReader* reader_ = nullptr;
  bool readIsSearch_ = false;
  bool treeChanging_ = false;  // the tree is being filled: its selection changes are not the user's
  bool importing_ = false;
  QString lastFolder_;

  QMenuBar* menuBar_ = nullptr;
  QWidget* body_ = nullptr;
  QMenu* categoryMenu_ = nullptr;
  QMenu* contactMenu_ = nullptr;
  QLabel* captions_ = nullptr;
  QComboBox* categoryCombo_ = nullptr;
  QLineEdit* nameBox_ = nullptr;
  QLineEdit* phoneBox_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QTreeWidgetItem* root_ = nullptr;
  GridControl* grid_ = nullptr;
};
