/*
 * Builds the stock warning window, with a list of stock item names on the left and an editable
 * grid of warning rows on the right. The grid is loaded from the warning list file and written
 * back to it by save. refresh opens a record set and starts a zero-interval single-shot timer, and
 * readSlice then reads rows in time-boxed batches, appending names to StockItemListModel and
 * rearming the timer until the records end. Row 0 of the grid holds the titles from layoutGrid, so
 * numbering, reading and deleting start at row 1.
 */
#include "StockAlertWindow.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QTreeView>

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Interaction.h"
#include "inventory/StockQuery.h"
#include "ui/GridControl.h"

namespace {

// The time budget of one readSlice batch, so the event loop keeps painting and answering input
// while a large stock is read.
constexpr qint64 kReadSliceMs = 20;

}  // namespace

// The item list's column titles. They are drawn in the list's own font, and measured in it: a
// plain header view measures titles in bold, which would load the bold fonts at start-up for
// this window that is not even on screen.
class ItemListHeader final : public QHeaderView {
 public:
  explicit ItemListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As a list's own header would be.
    setSectionsMovable(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }

 protected:
  // The section's size comes from the style's header-section measure of the title text alone,
  // taken in this view's own font.
  QSize sectionSizeFromContents(int logicalIndex) const override {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    // With no model set, the section is measured with an empty title.
    option.text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
  }
};

// The item list on the left: row number and 物品名称 of every stock row, kept as plain names
// so that a large stock lists quickly.
class StockItemListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(names_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Column 0 is computed on display rather than stored, so row 0 shows "1".
    return index.column() == 0 ? QVariant(QString::number(index.row() + 1)) : QVariant(names_[index.row()]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("序号") : QStringLiteral("物品名称");
  }

  void clear() {
    beginResetModel();
    names_.clear();
    endResetModel();
  }
  // An empty batch is skipped because it would make an insert range whose last row comes before
  // its first. For example, holding 3 names and appending 2 inserts rows 3..4.
  void append(const QStringList& names) {
    if (names.isEmpty()) return;
    beginInsertRows({}, int(names_.size()), int(names_.size() + names.size() - 1));
    names_ += names;
    endInsertRows();
  }
  // An out-of-range row gives an empty name.
  QString name(int row) const { return names_.value(row); }

 private:
  QStringList names_;
};

StockAlertWindow::StockAlertWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setWindowFlag(Qt::Window);
  setWindowTitle(QString());
  setFixedSize(545, 600);

  auto* pick = new QLabel(QStringLiteral("请选择物品："), this);
  pick->setObjectName(QStringLiteral("透明标签1"));
  pick->setGeometry(10, 8, 80, 24);

  items_ = new QTreeView(this);
  items_->setObjectName(QStringLiteral("超级列表框1"));
  items_->setHeader(new ItemListHeader(items_));
  items_->setGeometry(8, 37, 208, 531);
  items_->setRootIsDecorated(false);
  items_->setUniformRowHeights(true);
  items_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  items_->setSelectionBehavior(QAbstractItemView::SelectRows);
  itemModel_ = new StockItemListModel(this);
  items_->setModel(itemModel_);
  items_->header()->setStretchLastSection(false);
  items_->setColumnWidth(0, 50);
  items_->setColumnWidth(1, 150);

  refreshButton_ = new QPushButton(QStringLiteral("刷新"), this);
  refreshButton_->setObjectName(QStringLiteral("超级按钮刷新"));
  refreshButton_->setGeometry(222, 7, 80, 30);
  saveButton_ = new QPushButton(QStringLiteral("保存"), this);
  saveButton_->setObjectName(QStringLiteral("超级按钮保存"));
  saveButton_->setGeometry(318, 7, 80, 30);

  auto* listed = new QLabel(QStringLiteral("预警物品："), this);
  listed->setObjectName(QStringLiteral("透明标签2"));
  listed->setGeometry(227, 46, 80, 24);

  grid_ = new GridControl(this);
  grid_->setObjectName(QStringLiteral("高级表格"));
  grid_->setGeometry(220, 72, 314, 495);
  // loadSavedList lays out the title row before appending any saved rows.
  loadSavedList();
  grid_->setEditable(true);

  menu_ = new QMenu(QStringLiteral("菜单"), this);
  menu_->setObjectName(QStringLiteral("菜单"));
  QAction* remove = menu_->addAction(QStringLiteral("删除选中"));

  // A zero-interval single-shot timer runs each readSlice once per pass of the event loop, and is
  // rearmed only while rows remain.
  readTimer_ = new QTimer(this);
  readTimer_->setSingleShot(true);
  readTimer_->setInterval(0);

  connect(refreshButton_, &QPushButton::clicked, this, &StockAlertWindow::refresh);
  connect(saveButton_, &QPushButton::clicked, this, &StockAlertWindow::save);
  connect(items_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { addItem(itemModel_->name(index.row())); });
  connect(remove, &QAction::triggered, this, &StockAlertWindow::deleteCurrentRow);
  // deleteCurrentRow acts on the grid's cursor row, not on the cell under the pointer.
  connect(grid_, &GridControl::rightButtonReleased, this,
          [this](int, int, const QPoint& globalPos) { menu_->popup(globalPos); });
  connect(readTimer_, &QTimer::timeout, this, &StockAlertWindow::readSlice);
  connect(&ctx_.events(), &AppEvents::loggedOut, this, &StockAlertWindow::emptyForLogout);

  // The stock warning check reads the list from here, as it stands, saved or not.
  ctx_.stockWarningRows = [this] {
    QList<std::pair<QString, QString>> out;
    for (const StockWarningRow& row : rows()) out.append({row.name, row.quantity});
    return out;
  };
}

StockAlertWindow::~StockAlertWindow() {
  ctx_.stockWarningRows = nullptr;
}

// Setting one row drops every warning row and leaves only the titles in row 0.
void StockAlertWindow::layoutGrid() {
  grid_->setColumnCount(3);
  grid_->setRowCount(1);
  const QStringList headers{QStringLiteral("序号"), QStringLiteral("物品名称"), QStringLiteral("预警数量")};
  const int widths[] = {50, 120, 100};
  for (int c = 0; c < 3; ++c) {
    grid_->setText(0, c, headers[c]);
    grid_->setColumnWidth(c, widths[c]);
  }
  grid_->setTextColour(CellRange{0, 0, 0, 2}, QColor(255, 255, 255));
}

void StockAlertWindow::loadSavedList() {
  layoutGrid();
  // When no saved list comes back, the grid keeps only its title row. Saved rows are appended
  // unnumbered and numbered afterwards in one pass.
  if (const auto saved = readStockWarningList(ctx_.warningListPath())) {
    for (const StockWarningRow& row : *saved) grid_->appendRow({QString(), row.name, row.quantity});
    renumber();
  }
}

// The timer is stopped and records_ is reset so that no pending batch refills the list. The flag
// lets applyLogin reload only after this.
void StockAlertWindow::emptyForLogout() {
  hide();
  readTimer_->stop();
  records_.reset();
  itemModel_->clear();
  layoutGrid();
  emptiedByLogout_ = true;
}

// Without a prior logout nothing is reloaded, so unsaved grid edits stay.
void StockAlertWindow::applyLogin() {
  if (!emptiedByLogout_) return;
  emptiedByLogout_ = false;
  loadSavedList();
}

// Row r shows "r". For example, after deleting row 2 of three warning rows, the old row 3 becomes
// row 2 and shows "2".
void StockAlertWindow::renumber() {
  for (int r = 1; r < grid_->rowCount(); ++r) grid_->setText(r, 0, QString::number(r));
}

// Takes columns 1 and 2 below the title row. The number column is left out, and the quantity stays
// text.
QList<StockWarningRow> StockAlertWindow::rows() const {
  QList<StockWarningRow> out;
  for (int r = 1; r < grid_->rowCount(); ++r) out.append({grid_->text(r, 1), grid_->text(r, 2)});
  return out;
}

void StockAlertWindow::refresh() {
  // A second 刷新 starts the list over.
  readTimer_->stop();
  // Only one record set is open at a time. If opening fails, the previous names stay listed and
  // isRefreshing() is false.
  records_.reset();
  auto records = openStockItemList(ctx_.db());
  if (!records) {
    ctx_.interaction().showMessage(kOpenRecordSetFailed);
    return;
  }
  // The list is cleared only once the new records have opened.
  itemModel_->clear();
  records_ = std::move(records);
  readTimer_->start();
}

void StockAlertWindow::readSlice() {
  // Guards against a timeout delivered after a logout or a failed refresh dropped the records.
  if (!records_) return;
  QElapsedTimer clock;
  clock.start();
  QStringList names;
  bool done = false;
  for (int n = 1;; ++n) {
    if (!records_->step()) {
      done = true;
      break;
    }
    names << records_->text(QStringLiteral("物品名称"));
    // The clock is read only every 256 rows, at n = 256, 512 and so on. A batch therefore reads at
    // least 256 rows unless the records end first.
    if ((n & 255) == 0 && clock.elapsed() >= kReadSliceMs) break;
  }
  // One insert notification per batch, not one per row.
  itemModel_->append(names);
  if (!done) {
    readTimer_->start();
    return;
  }
  // A read that stopped on an error says so: a short item list must not pass for the stock.
  const QString failure = records_->failed() ? records_->error() : QString();
  records_.reset();
  if (!failure.isEmpty()) {
    // The message reports how many names were read before the failure.
    ctx_.interaction().showMessage(GridControl::fillFailureText(itemModel_->rowCount(), failure), MessageIcon::Warning,
                                   QStringLiteral("刷新失败"));
  }
  // Also emitted after a failed read, with the count actually listed.
  emit refreshFinished(itemModel_->rowCount());
}

void StockAlertWindow::addItem(const QString& name) {
  // Because row 0 holds the titles, the row count before appending is the new row's number: with a
  // title row and two warning rows, the new row shows "3".
  grid_->appendRow({QString::number(grid_->rowCount()), name, QStringLiteral("1")});
}

void StockAlertWindow::deleteCurrentRow() {
  const int row = grid_->cursorRow();
  // Rejects the title row and any negative cursor row.
  if (row < 1) return;
  grid_->removeRow(row);
  renumber();
}

void StockAlertWindow::save() {
  QString error;
  // Writes the grid as shown, including edits that have not been saved yet.
  if (writeStockWarningList(ctx_.warningListPath(), rows(), &error)) {
    ctx_.interaction().showMessage(QStringLiteral("保存完毕"));
  } else {
    ctx_.interaction().showMessage(QStringLiteral("保存失败，预警列表未能写入文件\n") + error, MessageIcon::Warning);
  }
}
