/*
 * Shows an address book as a modal dialog, with categories in a tree, contacts in a grid, and a
 * search row and menus above them. Reads go through a ContactReader that the window owns. search()
 * and treeSelectionChanged() refuse while isReading() holds, record in readIsSearch_ whether the
 * read is a search, and start it. The read then ends in readOpened, showRows and readFinished or
 * readFailed, which lay out the grid, append blocks of UTF-8 cells and emit readingFinished. Each
 * action must first pass allowed(). While importing_ holds, done() and the logout handler leave
 * the window open; otherwise reader_->stop() runs before the dialog closes or is destroyed.
 */
#include "contacts/ContactsWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <optional>

#include "contacts/CategoryMoveWindow.h"
#include "contacts/ContactEditWindow.h"
#include "contacts/ContactEditor.h"
#include "contacts/ContactImport.h"
#include "contacts/ContactReader.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/OperationLog.h"
#include "core/SafeWrite.h"
#include "ui/FileDialogStart.h"
#include "ui/GridControl.h"
#include "ui/GridExport.h"
#include "ui/PlacedCaptionsWidget.h"
#include "ui/RowProgress.h"

namespace {

// Settings section under which each grid column's width is stored, keyed by the column index as
// text.
const QString kWidthSection = QStringLiteral("通讯录列宽");
const QString kCsvFilter = QStringLiteral("CSV文件 (*.csv)");
// Also used by importContacts, which refuses to run during a read.
const QString kBusy = QStringLiteral("当前正在读取,请稍候再试");
const QColor kCategoryColour(255, 168, 255);
constexpr int kDefaultColumnWidth = 150;
constexpr int kNumberColumnWidth = 80;
// The tree's top inside body_; resizeEvent sizes the tree from tree_->y().
constexpr int kTreeTop = 72;

}  // namespace

// An unknown mode text falls back to a default ContactBook; the assert below flags that case in
// debug builds only.
ContactsWindow::ContactsWindow(AppContext& ctx, const QString& book, QWidget* parent)
    : QDialog(parent), ctx_(ctx), book_(ContactBook::fromMode(book).value_or(ContactBook())) {
  Q_ASSERT(ContactBook::fromMode(book).has_value());
  setObjectName(QStringLiteral("ContactsWindow"));
  setWindowTitle(book_.caption());
  setModal(true);
  setMinimumSize(420, 300);
  setSizeGripEnabled(true);
  // exportTemplate proposes this folder, and both export and import update it.
  lastFolder_ = dialogStartFolder();

  menuBar_ = new QMenuBar(this);
  body_ = new QWidget(this);
  buildControls();
  buildMenus();

  // The reader is a child of the window, and its signals are delivered on this window's thread.
  reader_ = new ContactReader(ctx_.db(), this);
  connect(reader_, &ContactReader::opened, this, &ContactsWindow::readOpened);
  connect(reader_, &ContactReader::rowsRead, this, &ContactsWindow::showRows);
  connect(reader_, &ContactReader::finished, this, &ContactsWindow::readFinished);
  connect(reader_, &ContactReader::failed, this, &ContactsWindow::readFailed);
  // A logout empties the book and closes it: the next person sees no contact until a login.
  connect(&ctx_.events(), &AppEvents::loggedOut, this, [this] {
    reader_->stop();
    grid_->setRowCount(1);
    tree_->clear();
    if (!importing_) QDialog::done(QDialog::Rejected);
  });

  resize(800, 700);
  layOutGrid();
  loadCategories();
}

ContactsWindow::~ContactsWindow() {
  // Ends any read before the child widgets that showRows writes to are destroyed.
  reader_->stop();
}

// accept() is called only by pickContact, so Accepted means target now holds a picked name.
bool ContactsWindow::pick(AppContext& ctx, const QString& book, QLineEdit* target, QWidget* parent) {
  ContactsWindow window(ctx, book, parent);
  window.setPickTarget(target);
  return window.exec() == QDialog::Accepted;
}

bool ContactsWindow::isReading() const {
  return reader_->isReading();
}

void ContactsWindow::buildControls() {
  // The captions of the search row stand right before the boxes they name.
  captions_ = new PlacedCaptionsWidget(QStringLiteral("所属分类：    姓名：    电话："),
                                       {{QStringLiteral("所属分类："), QRect(0, 0, 62, 16)},
                                        {QStringLiteral("姓名："), QRect(140, 0, 103, 16)},
                                        {QStringLiteral("电话："), QRect(330, 0, 85, 16)}},
                                       body_);
  captions_->setObjectName(QStringLiteral("透明标签3"));
  captions_->setGeometry(25, 18, 415, 16);

  categoryCombo_ = new QComboBox(body_);
  categoryCombo_->setObjectName(QStringLiteral("组合框查询分类"));
  categoryCombo_->setGeometry(88, 14, 133, 20);

  nameBox_ = new QLineEdit(body_);
  nameBox_->setObjectName(QStringLiteral("编辑框姓名1"));
  nameBox_->setGeometry(270, 12, 129, 24);

  phoneBox_ = new QLineEdit(body_);
  phoneBox_->setObjectName(QStringLiteral("编辑框电话1"));
  phoneBox_->setGeometry(442, 11, 154, 24);

  searchButton_ = new QPushButton(QStringLiteral("查询"), body_);
  searchButton_->setObjectName(QStringLiteral("超级按钮查询"));
  searchButton_->setGeometry(613, 12, 94, 22);
  // As the default button, Enter in the name or phone box runs search().
  searchButton_->setDefault(true);
  connect(searchButton_, &QPushButton::clicked, this, &ContactsWindow::search);

  progress_ = new QProgressBar(body_);
  progress_->setObjectName(QStringLiteral("进度条1"));
  progress_->setGeometry(6, 51, 178, 12);
  progress_->setTextVisible(false);
  // The range is 0 to 100 at rest; an import resets it to the file's line count.
  progress_->setRange(0, 100);
  progress_->setValue(0);

  tree_ = new QTreeWidget(body_);
  tree_->setObjectName(QStringLiteral("树型框1"));
  tree_->setGeometry(4, kTreeTop, 180, 576);
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Mouse events reach the viewport, not the tree itself, so the filter that pops the category
  // menu watches the viewport.
  tree_->viewport()->installEventFilter(this);
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, &ContactsWindow::treeSelectionChanged);

  grid_ = new GridControl(body_);
  grid_->setObjectName(QStringLiteral("高级表格1"));
  grid_->setGeometry(192, 49, 596, 599);
  // pickContact does nothing unless the window is a picker.
  connect(grid_, &GridControl::cellDoubleClicked, this, [this](int row, int) { pickContact(row); });
  connect(grid_, &GridControl::rightButtonReleased, this, [this](int, int, const QPoint& globalPos) {
    // The contact menu pops up only when a contact row, not the header row, is current.
    if (hasCurrentRow()) contactMenu_->popup(globalPos);
  });
  // Each column resize writes all column widths.
  connect(grid_, &GridControl::columnResized, this, &ContactsWindow::saveColumnWidths);
}

void ContactsWindow::buildMenus() {
  categoryMenu_ = menuBar_->addMenu(QStringLiteral("操作分类"));
  categoryMenu_->addAction(QStringLiteral("增加分类"), this, &ContactsWindow::addCategory);
  categoryMenu_->addAction(QStringLiteral("删除分类"), this, &ContactsWindow::deleteCategory);
  categoryMenu_->addSeparator();
  categoryMenu_->addAction(QStringLiteral("刷新分类"), this, &ContactsWindow::loadCategories);

  contactMenu_ = menuBar_->addMenu(QStringLiteral("操作用户"));
  contactMenu_->addAction(QStringLiteral("增加用户"), this, &ContactsWindow::addContact);
  contactMenu_->addAction(QStringLiteral("修改用户"), this, &ContactsWindow::changeContact);
  contactMenu_->addSeparator();
  contactMenu_->addAction(QStringLiteral("删除用户"), this, &ContactsWindow::deleteContact);

  QMenu* table = menuBar_->addMenu(QStringLiteral("表格操作"));
  table->addAction(QStringLiteral("导出表格"), this, &ContactsWindow::exportGrid);
  table->addSeparator();
  table->addAction(QStringLiteral("导入表格"), this, &ContactsWindow::importContacts);

  QMenu* templates = menuBar_->addMenu(QStringLiteral("表格模版"));
  templates->addAction(QStringLiteral("导出模版(通用)"), this, &ContactsWindow::exportTemplate);

  QMenu* functions = menuBar_->addMenu(QStringLiteral("功能"));
  functions->addAction(QStringLiteral("批量移动分类"), this, &ContactsWindow::moveCategory);
  functions->addSeparator();
  functions->addAction(QStringLiteral("清空通讯录"), this, &ContactsWindow::clearContacts);
}

// ---- layout

void ContactsWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int menuHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), menuHeight);
  body_->setGeometry(0, menuHeight, width(), height() - menuHeight);
  // Example: a 700-high window puts the tree's top at 72 in body_, so treeHeight = 700 - 72 - 60 =
  // 568 and the grid gets 593; the 60-pixel floor keeps small windows usable.
  const int treeHeight = qMax(60, height() - tree_->y() - 60);
  tree_->resize(tree_->width(), treeHeight);
  // Example: a width of 800 gives the grid 800 - 180 - 25 = 595, never less than 100.
  grid_->resize(qMax(100, width() - tree_->width() - 25), treeHeight + 25);
}

void ContactsWindow::layOutGrid() {
  // Row 0 holds the headers; setting one row drops every contact row of an earlier read.
  grid_->setRowCount(1);
  grid_->setColumnCount(kContactGridColumns);
  const QStringList headers = contactGridHeaders();
  for (int c = 0; c < kContactGridColumns; ++c) grid_->setText(0, c, headers[c]);
  grid_->setColumnWidth(0, kNumberColumnWidth);
  // Column 0 holds row numbers, and its width is neither stored nor user-resizable.
  grid_->view()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  for (int c = 1; c < kContactGridColumns; ++c) {
    const qint64 stored = ctx_.settings().readNumber(kWidthSection, QString::number(c));
    // A missing or zero width gives 150; a stored 12000 is clamped to 10000.
    grid_->setColumnWidth(c, stored > 0 ? int(qMin<qint64>(stored, 10000)) : kDefaultColumnWidth);
  }
  // 折扣 is kept in the grid (and exported) but never shown.
  grid_->setColumnWidth(kContactDiscountColumn, 0);
  // Runs after the stored widths are applied, so no stored value can show the discount column;
  // column 1 and that column get the category colour.
  grid_->setColumnBackground(1, kCategoryColour);
  grid_->setColumnBackground(kContactDiscountColumn, kCategoryColour);
}

void ContactsWindow::saveColumnWidths() {
  // Column 0 is skipped because its width is fixed.
  for (int c = 1; c < kContactGridColumns; ++c)
    ctx_.settings().write(kWidthSection, QString::number(c), QString::number(grid_->columnWidth(c)));
}

// ---- categories

void ContactsWindow::loadCategories() {
  // Clearing and refilling the tree changes its selection; the flag keeps treeSelectionChanged
  // from starting reads.
  treeChanging_ = true;
  tree_->clear();
  root_ = new QTreeWidgetItem(tree_, QStringList{kAllContacts});
  root_->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
  const CategoryList list = readCategories(ctx_.db(), book_);
  // On failure the tree keeps only the root, and the combo box keeps its earlier entries.
  if (!list.ok) {
    treeChanging_ = false;
    ctx_.interaction().showMessage(list.error);
    ctx_.log().write(LogClass::Error, QStringLiteral("读取通讯录失败。sql:") + list.sql);
    return;
  }
  categoryCombo_->clear();
  categoryCombo_->addItem(kAllCategories);
  const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
  for (const QString& name : list.names) {
    categoryCombo_->addItem(name);
    (new QTreeWidgetItem(root_, QStringList{name}))->setIcon(0, folder);
  }
  tree_->expandItem(root_);
  // Index 0 is kAllCategories, so a reload resets the search filter.
  categoryCombo_->setCurrentIndex(0);
  treeChanging_ = false;
}

void ContactsWindow::addCategory() {
  if (!allowed(ContactAction::AddCategory)) return;
  const std::optional<QString> name =
      ctx_.interaction().askText(QStringLiteral("请输入名称"), QStringLiteral("增加分类"));
  // A cancelled dialog or an empty name does nothing.
  if (!name || name->isEmpty()) return;
  const Outcome outcome = ::addCategory(ctx_, book_, *name);
  if (!outcome.ok) {
    ctx_.interaction().show(outcome);
    return;
  }
  (new QTreeWidgetItem(root_, QStringList{*name}))->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
}

void ContactsWindow::deleteCategory() {
  if (!allowed(ContactAction::DeleteCategory)) return;
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  QTreeWidgetItem* item = selected.value(0);
  // Only a direct child of the root that is not protected can go; with no selection, the root
  // selected or a protected name, nothing happens and nothing is shown.
  if (!item || item == root_ || item->parent() != root_ || isProtectedCategory(item->text(0))) return;
  const QString name = item->text(0);
  if (!ctx_.interaction().askYesNo(deleteCategoryQuestion(name), MessageIcon::Question)) return;
  const Outcome outcome = ::deleteCategory(ctx_, book_, name);
  if (!outcome.ok) {
    ctx_.interaction().show(outcome);
    return;
  }
  // Deleting the selected item changes the selection, which must not start a read.
  treeChanging_ = true;
  delete item;
  tree_->clearSelection();
  treeChanging_ = false;
}

// ---- reading the list

void ContactsWindow::search() {
  if (isReading()) {
    ctx_.interaction().showMessage(kBusy);
    return;
  }
  std::optional<QString> category;
  // Index 0 is kAllCategories, which means no category filter.
  if (categoryCombo_->currentIndex() > 0) category = categoryCombo_->currentText();
  startRead(searchQuery(book_, nameBox_->text(), phoneBox_->text(), category), true);
}

void ContactsWindow::treeSelectionChanged() {
  if (treeChanging_) return;
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  if (selected.isEmpty()) return;
  if (isReading()) {
    ctx_.interaction().showMessage(kBusy);
    return;
  }
  QTreeWidgetItem* item = selected.first();
  std::optional<QString> category;
  // Selecting the root reads the whole book.
  if (item != root_) category = item->text(0);
  startRead(categoryQuery(book_, category), false);
}

bool ContactsWindow::startRead(const ContactQuery& query, bool isSearch) {
  // Set before the read starts, because readOpened, readFinished and readFailed use it to choose
  // their behaviour and wording.
  readIsSearch_ = isSearch;
  return reader_->start(query);
}

void ContactsWindow::readOpened(bool hasRows) {
  // A search that finds nothing leaves the grid as it was; otherwise the list starts afresh.
  if (hasRows || !readIsSearch_) layOutGrid();
}

void ContactsWindow::showRows(const ContactRowBlock& block) {
  // Block column c lands in grid column c + 1, after the empty row-number cell, so each block row
  // fills every grid column; the whole block is appended in one call.
  GridRowBatch batch;
  const int columns = ContactRowBlock::kColumns;
  const int rows = block.rows();
  for (int r = 0; r < rows; ++r) {
    batch.addCellUtf8({});  // column 0 shows the row number
    for (int c = 0; c < columns; ++c) batch.addCellUtf8(block.cell(r, c));
    batch.endRow();
  }
  grid_->appendRows(batch);
}

void ContactsWindow::readFinished(int rows, bool stopped) {
  // The "符合数量为0" message appears only for a search that ran to the end; a stopped read says
  // nothing.
  if (readIsSearch_ && rows == 0 && !stopped) ctx_.interaction().showMessage(QStringLiteral("符合数量为0"));
  emit readingFinished();
}

void ContactsWindow::readFailed(const QString& error) {
  ctx_.interaction().showMessage(error, MessageIcon::None,
                                 readIsSearch_ ? QStringLiteral("查询记录集失败") : QStringLiteral("查询失败"));
  emit readingFinished();
}

// ---- contacts

bool ContactsWindow::hasCurrentRow() const {
  const int row = grid_->cursorRow();
  // Row 0 is the header row, so only rows from 1 up hold contacts.
  return row >= 1 && row < grid_->rowCount();
}

std::optional<ContactDraft> ContactsWindow::currentContact() const {
  if (!hasCurrentRow()) return std::nullopt;
  const int row = grid_->cursorRow();
  ContactDraft d;
  // Columns 1, 3, 4 and 6 are read by index, and name and id by their named columns; the other
  // columns are not carried into the draft.
  d.category = grid_->text(row, 1);
  d.name = grid_->text(row, kContactNameColumn);
  d.phone = grid_->text(row, 3);
  d.address = grid_->text(row, 4);
  d.remark = grid_->text(row, 6);
  d.id = grid_->text(row, kContactIdColumn);
  return d;
}

bool ContactsWindow::allowed(ContactAction action) {
  // The outcome is passed to show() whether or not it is ok; the action goes on only when it is.
  const Outcome outcome = book_.checkPermission(ctx_, action);
  ctx_.interaction().show(outcome);
  return outcome.ok;
}

void ContactsWindow::addContact() {
  if (!allowed(ContactAction::AddContact)) return;
  // The editor's mode text is the book's mode with "|增加" appended; the grid is not reread after
  // the editor closes.
  ContactEditWindow editor(ctx_, book_.mode() + QStringLiteral("|增加"), ContactDraft(), this);
  editor.exec();
}

void ContactsWindow::changeContact() {
  // The row is checked before the permission, so an empty selection shows no permission message.
  const std::optional<ContactDraft> current = currentContact();
  if (!current) return;
  if (!allowed(ContactAction::ChangeContact)) return;
  ContactEditWindow editor(ctx_, book_.mode() + QStringLiteral("|修改"), *current, this);
  editor.exec();
}

void ContactsWindow::deleteContact() {
  if (!hasCurrentRow()) return;
  if (!allowed(ContactAction::DeleteContact)) return;
  // The name and id are taken before the question, from the row current at the time of the click.
  const int row = grid_->cursorRow();
  const QString name = grid_->text(row, kContactNameColumn);
  const QString id = grid_->text(row, kContactIdColumn);
  if (!ctx_.interaction().askYesNo(deleteContactQuestion(book_, name), MessageIcon::Question)) return;
  ctx_.interaction().show(::deleteContact(ctx_, book_, name, id));
}

void ContactsWindow::clearContacts() {
  if (!allowed(ContactAction::ClearBook)) return;
  // The whole book goes at one click: ask first, with 否 as the answer Enter gives.
  if (!ctx_.interaction().askYesNo(clearBookQuestion(book_), Interaction::DefaultButton::No)) return;
  ctx_.interaction().show(clearBook(ctx_, book_));
}

void ContactsWindow::moveCategory() {
  if (!allowed(ContactAction::MoveCategory)) return;
  CategoryMoveWindow mover(ctx_, book_.mode(), this);
  mover.exec();
}

void ContactsWindow::pickContact(int row) {
  // Works only in picker mode, and only on contact rows.
  if (!pickTarget_ || row < 1 || row >= grid_->rowCount()) return;
  pickTarget_->setText(grid_->text(row, kContactNameColumn));
  // accept() goes through done(), which stops any read before the dialog closes.
  accept();
}

// ---- files

void ContactsWindow::exportTemplate() {
  Interaction& ui = ctx_.interaction();
  // The proposed file is 通讯录模版.csv in the last folder used.
  QString path = ui.saveFileName(QStringLiteral("导出模版(通用)"),
                                 QDir(lastFolder_).filePath(QStringLiteral("通讯录模版.csv")), kCsvFilter);
  if (path.isEmpty()) return;
  path = withCsvSuffix(path);
  lastFolder_ = QFileInfo(path).absolutePath();
  QString error;
  // On failure, the error text filled in by writeFileSafely is shown under the failure line.
  if (writeFileSafely(path, contactTemplateBytes(), &error)) {
    ui.showMessage(QStringLiteral("导出模版完毕"));
  } else {
    ui.showMessage(QStringLiteral("导出模版失败\n") + error);
  }
}

void ContactsWindow::importContacts() {
  if (!allowed(ContactAction::Import)) return;
  Interaction& ui = ctx_.interaction();
  // The reader shares the connection: while it reads, it would see the import's rows before
  // they are committed, and list contacts that a failed import then takes back.
  if (isReading()) {
    ui.showMessage(kBusy);
    return;
  }
  // The open dialog starts at dialogStartFolder(), not at lastFolder_.
  const QString path = ui.openFileName(QStringLiteral("导入表格"), dialogStartFolder(), kCsvFilter);
  if (path.isEmpty()) return;
  lastFolder_ = QFileInfo(path).absolutePath();
  // The progress window shows at once, and the progress bar of the window moves with it. The
  // windows are repainted while the import runs; the user's clicks and keys wait until it is
  // done, so nothing else can write into its transaction and the window cannot close under it.
  importing_ = true;
  // Held in an optional so that it can be closed with reset() before any message box shows.
  std::optional<RowProgress> window(std::in_place, this, QStringLiteral("导入表格"),
                                    QStringLiteral("正在导入") + book_.caption());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // The progress window is closed and the flag cleared before the warning appears.
    window.reset();
    importing_ = false;
    ui.showMessage(QStringLiteral("无法打开文件，没有导入任何数据"), MessageIcon::Warning);
    return;
  }
  const QByteArray bytes = file.readAll();
  file.close();

  bool started = false;
  const ContactImportResult result = ::importContacts(ctx_, book_, bytes, [&](int position, int lines) {
    // The bar's range follows the file's line count, set on the first call and whenever the count
    // changes.
    if (progress_->maximum() != lines) progress_->setRange(0, lines);
    // The bar is moved when it shows a difference: a thousandth of the way, or back to 0.
    const int step = qMax(1, lines / 1000);
    if (position == 0 || position - progress_->value() >= step) progress_->setValue(position);
    // The header line is one of the lines; the rows are the others. The bar's return to 0 at
    // the end is not shown in the progress window.
    const int rows = qMax(lines - 1, 0);
    // Only the first call at position 0 reaches the window; a later return to 0 is skipped.
    if (position == 0 && started) return;
    started = true;
    // The position is capped at rows, and the last argument is true at position 0 and when
    // position equals rows.
    window->setProgress(qMin(position, rows), rows, position == 0 || position == rows);
  });
  // The window closes and the flag clears before the import's messages are shown, one by one in
  // order.
  window.reset();
  importing_ = false;
  for (const Message& message : result.messages) ui.showMessage(message);
}

void ContactsWindow::exportGrid() {
  // The export offers the book's caption plus ".csv" as the file name and writes the grid as it
  // stands.
  ExportGridCsv(*grid_, ctx_.interaction(), book_.caption() + QStringLiteral(".csv"));
}

// ---- events

void ContactsWindow::done(int result) {
  // While an import runs, every request to close the window is ignored.
  if (importing_) return;
  // The worker must be gone before the window is.
  reader_->stop();
  QDialog::done(result);
}

bool ContactsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A right-button release on the tree pops the category menu and is consumed; all other events
    // pass on to QDialog.
    if (mouse->button() == Qt::RightButton) {
      categoryMenu_->popup(mouse->globalPosition().toPoint());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
