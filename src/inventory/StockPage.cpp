/*
 * Builds the stock page and wires each control to its action. 查询 turns the combo boxes and fields
 * into a listing, clears the grid back to its header row and lets the grid pull rows from
 * StockRowSource while it grows; busy_ blocks a second query until the fill ends, fails to start,
 * or a logout cancels it. In-place edits are passed on to changeStockCell one event later, and the
 * cell is then set to the stored text or back to the old one. The buttons and the pop-up menu
 * check a permission first, then hand the work to the item window or to the stock, import and
 * export functions.
 */
#include "StockPage.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <optional>

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/Permission.h"
#include "core/SafeWrite.h"
#include "inventory/ItemEditWindow.h"
#include "inventory/StockImport.h"
#include "inventory/StockItems.h"
#include "inventory/StockQuery.h"
#include "ui/ColourPicker.h"
#include "ui/FileDialogStart.h"
#include "ui/GridControl.h"
#include "ui/GridExport.h"
#include "ui/PlacedControls.h"
#include "ui/RowProgress.h"
#include "ui/WindowsColour.h"

namespace {

const QString kColourSection = QStringLiteral("颜色");
const QString kLineSection = QStringLiteral("线条");
const QString kStockKey = QStringLiteral("库存");
const QString kCsvFilter = QStringLiteral("CSV文件 (*.csv)");
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kCostBackground(192, 96, 0);
const QColor kPriceBackground(255, 168, 255);

// The rows of a stock listing for the grid: column 0 is left to the grid's row number, result
// column j goes to grid column j, and non-empty prices carry the unit "元". The bytes go from
// the database to the grid as they are.
class StockRowSource final : public GridRowSource {
 public:
  explicit StockRowSource(std::unique_ptr<Statement> cursor) : cursor_(std::move(cursor)) {}

  bool readRow(GridRowBatch& batch) override {
    if (!cursor_->next()) return false;
    batch.addCellUtf8({});
    // The cap keeps rowUtf8 from writing past values_, whatever column count the cursor reports.
    const int columns = std::min(cursor_->columnCount(), kMostColumns);
    cursor_->rowUtf8(values_, columns);
    for (int j = 1; j <= columns; ++j) {
      const std::string_view text = values_[j - 1];
      if ((j == kStockCostColumn || j == kStockPriceColumn) && !text.empty()) {
        // price_ is one buffer reused for every row, so appending the unit costs no new allocation
        // per cell.
        price_.assign(text);
        price_ += kYuan;
        batch.addCellUtf8(price_);
      } else {
        batch.addCellUtf8(text);
      }
    }
    return true;
  }
  QString failure() const override { return cursor_->error(); }

 private:
  static constexpr std::string_view kYuan = "\xE5\x85\x83";  // 元
  static constexpr int kMostColumns = 16;                    // 库存 has nine
  std::unique_ptr<Statement> cursor_;
  std::string_view values_[kMostColumns];
  std::string price_;
};

// Room left under the grid inside the page.
constexpr int kGridBottomGap = 2;

}  // namespace

StockPage::StockPage(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  buildControls();
  whiteHeaderText();
  applyStartupLooks();
  layoutGrid();
}

StockPage::~StockPage() = default;

// Every control gets a fixed position and an object name. The page reacts to the grid's fill, edit
// and right-click signals and to the application's line-style and logout events.
void StockPage::buildControls() {
  // The title picture lies behind the tool row; the grid covers its lower edge.
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("图片框标题"));
  title_->setGeometry(0, 0, 500, 112);
  title_->setStyleSheet(QStringLiteral(
      "QLabel#图片框标题 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #eef3f8, stop:1 #dde6ef); }"));

  insertButton_ = makeButton(this, QStringLiteral("超级按钮插入"), QStringLiteral("插入"), {8, 8, 80, 30});
  importButton_ = makeButton(this, QStringLiteral("超级按钮导入库存"), QStringLiteral("导入库存"), {96, 8, 80, 30});
  templateButton_ = makeButton(this, QStringLiteral("超级按钮导出模版"), QStringLiteral("导出模版"), {183, 8, 80, 30});
  exportButton_ = makeButton(this, QStringLiteral("超级按钮导出库存"), QStringLiteral("导出库存"), {270, 8, 80, 30});
  clearButton_ = makeButton(this, QStringLiteral("超级按钮清空库存"), QStringLiteral("清空库存"), {357, 8, 80, 30});
  makeLabel(this, QStringLiteral("透明标签1"), QStringLiteral("设置表格颜色："), {461, 11, 79, 24});
  colourPicker_ = new ColourPicker(ctx_.interaction(), this);
  colourPicker_->setObjectName(QStringLiteral("颜色选择器库存"));
  colourPicker_->setGeometry(551, 11, 80, 24);

  makeLabel(this, QStringLiteral("透明标签2"), QStringLiteral("查询条件："), {8, 47, 80, 24});
  keyField_ = new QComboBox(this);
  keyField_->setObjectName(QStringLiteral("组合框库存关键"));
  keyField_->setGeometry(72, 46, 105, 20);
  keyField_->addItems(stockKeyFieldItems());
  keyword_ = new QLineEdit(this);
  keyword_->setObjectName(QStringLiteral("编辑框库存关键字"));
  keyword_->setGeometry(179, 44, 227, 27);
  makeLabel(this, QStringLiteral("透明标签3"), QStringLiteral("数量"), {411, 45, 32, 24});
  comparison_ = new QComboBox(this);
  comparison_->setObjectName(QStringLiteral("组合框等号"));
  comparison_->setGeometry(442, 44, 105, 20);
  comparison_->addItems(quantityComparisonItems());
  quantity_ = new QLineEdit(this);
  quantity_->setObjectName(QStringLiteral("编辑框库存数量"));
  quantity_->setGeometry(552, 41, 112, 27);
  queryButton_ = makeButton(this, QStringLiteral("超级按钮查询"), QStringLiteral("查询"), {676, 40, 80, 30});

  grid_ = new GridControl(this);
  grid_->setObjectName(QStringLiteral("高级表格库存"));
  grid_->setGeometry(0, 80, 786, 535);

  menu_ = new QMenu(QStringLiteral("库存"), this);
  menu_->setObjectName(QStringLiteral("库存"));
  QAction* change = menu_->addAction(QStringLiteral("修改产品参数"));
  QAction* remove = menu_->addAction(QStringLiteral("删除该条库存"));

  connect(queryButton_, &QPushButton::clicked, this, &StockPage::runQuery);
  connect(insertButton_, &QPushButton::clicked, this, &StockPage::insertItem);
  connect(importButton_, &QPushButton::clicked, this, &StockPage::importStock);
  connect(templateButton_, &QPushButton::clicked, this, &StockPage::exportTemplate);
  connect(exportButton_, &QPushButton::clicked, this, &StockPage::exportStock);
  connect(clearButton_, &QPushButton::clicked, this, &StockPage::clearStock);
  connect(colourPicker_, &ColourPicker::colourChanged, this, &StockPage::headerColourPicked);
  connect(change, &QAction::triggered, this, &StockPage::changeItem);
  connect(remove, &QAction::triggered, this, &StockPage::deleteItem);
  connect(grid_, &GridControl::rightButtonReleased, this,
          [this](int, int, const QPoint& globalPos) { gridRightReleased(globalPos); });
  connect(&ctx_.events(), &AppEvents::lineStyleChanged, this, [this](const QString& key, int style) {
    if (key == AppEvents::kStockLines) grid_->setLineStyle(style);
  });
  // After a logout the list shows nothing until the next login's 查询.
  connect(&ctx_.events(), &AppEvents::loggedOut, this, [this] {
    grid_->cancelFill();
    busy_ = false;
    layoutGrid();
  });
  // A list that stopped part-way says so: a short list must not pass for the whole stock.
  connect(grid_, &GridControl::fillFailed, this, [this](int, const QString& message) {
    ctx_.interaction().showMessage(message, MessageIcon::Warning, QStringLiteral("查询失败"));
  });
  // The fill's end is the only place besides a failed start and a logout where busy_ is cleared,
  // so a query in progress always blocks the next 查询.
  connect(grid_, &GridControl::fillFinished, this, [this](int rows, bool) {
    busy_ = false;
    emit queryFinished(rows);
  });
  // An edit is stored once the grid has finished with its editor: the reason for a refusal is
  // shown in a message box, which must not open while the editor is still being closed.
  connect(grid_, &GridControl::cellEdited, this,
          [this](int row, int column, const QString& oldText, const QString& newText) {
            // The item's name is taken now, while the row still holds it; for a rename of column 1
            // the old text is the name the database still has.
            const QString item = column == 1 ? oldText : grid_->text(row, 1);
            // Queued, so storeCell runs after the grid has closed its editor.
            QMetaObject::invokeMethod(
                this, [this, row, column, item, oldText, newText] { storeCell(row, column, item, oldText, newText); },
                Qt::QueuedConnection);
          });
}

void StockPage::whiteHeaderText() {
  // Row 0 is the header row; qMax keeps the range at column 0 when the grid has no columns yet.
  grid_->setTextColour(CellRange{0, 0, 0, qMax(grid_->columnCount() - 1, 0)}, kWhite);
}

void StockPage::applyStartupLooks() {
  const quint32 colour = ctx_.settings().readColour(kColourSection, kStockKey);
  colourPicker_->setColour(colour);
  grid_->setHeaderColour(colourFromWindows(colour));
  grid_->setLineStyle(ctx_.settings().readLineStyle(kLineSection, kStockKey));
}

void StockPage::layoutGrid() {
  // One row is left: the header. Any listed rows are dropped here.
  grid_->setRowCount(1);
  const QStringList headers = stockGridHeaders();
  // For a user who is not an administrator the cost column (7) gets width 0 and so stays hidden.
  const QList<int> widths = stockGridWidths(ctx_.user().isAdministrator());
  grid_->setColumnCount(int(headers.size()));
  for (int c = 0; c < headers.size(); ++c) {
    grid_->setText(0, c, headers[c]);
    grid_->setColumnWidth(c, widths[c]);
  }
  grid_->setColumnTextColour(1, kBlue);
  // In-place edits: the abbreviation follows the name, and a quantity is a whole number.
  for (int c = 0; c < grid_->columnCount(); ++c) grid_->setColumnReadOnly(c, !isEditableStockColumn(c));
  // Column 6 is 当前数量, so its editor takes whole numbers only.
  grid_->setColumnKind(6, CellKind::WholeNumber);
  grid_->setColumnBackground(kStockCostColumn, kCostBackground);
  grid_->setColumnBackground(kStockPriceColumn, kPriceBackground);
  whiteHeaderText();
}

void StockPage::applyLogin() {
  // Without 修改库存 the grid takes no in-place edits at all, whatever the column settings are.
  grid_->setEditable(CheckPermission(ctx_, QStringLiteral("修改库存")));
  layoutGrid();
}

void StockPage::applyTabSize(int tabWidth, int tabHeight, int titleWidth) {
  // Example: a 900×600 tab asks for an 880×515 grid.
  wantedGridSize_ = QSize(tabWidth - 20, tabHeight - 85);
  fitGrid();
  title_->resize(titleWidth, title_->height());
}

void StockPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitGrid();
}

void StockPage::fitGrid() {
  // Until applyTabSize has set a size, resizes leave the grid as built.
  if (!wantedGridSize_.isValid()) return;
  int h = wantedGridSize_.height();
  // Example: with a page 560 high and the grid at y 80, the height is capped at 560−80−2 = 478.
  // The grid's bottom then stays inside the page.
  if (height() > grid_->y()) h = qMin(h, height() - grid_->y() - kGridBottomGap);
  grid_->resize(wantedGridSize_.width(), qMax(h, 0));
}

void StockPage::headerColourPicked(quint32 colour) {
  grid_->setHeaderColour(colourFromWindows(colour));
  // The picker's Windows colour value is stored as a decimal number under 颜色/库存, the same key
  // applyStartupLooks reads at start-up.
  ctx_.settings().write(kColourSection, kStockKey, QString::number(colour));
}

void StockPage::runQuery() {
  // A click while the grid is still filling is ignored.
  if (busy_) return;
  busy_ = true;
  whiteHeaderText();
  const StockQueryRequest request{keyField_->currentIndex(), comparison_->currentIndex(), keyword_->text(),
                                  quantity_->text()};
  std::unique_ptr<Statement> rows = openStockQuery(ctx_.db(), request);
  if (!rows) {
    // A request that cannot be listed, such as 大于 with a quantity that is not a number, ends here
    // before the grid is cleared.
    ctx_.interaction().showMessage(kOpenRecordSetFailed);
    busy_ = false;
    return;
  }
  // The rows are not counted first: the grid grows while they are read, so the first screen
  // shows at once and a large stock is read only once.
  layoutGrid();
  // When the fill does not start, no fillFinished will clear busy_, so it is cleared here.
  if (!grid_->startFill(std::make_unique<StockRowSource>(std::move(rows)))) busy_ = false;
}

void StockPage::storeCell(int row, int column, const QString& item, const QString& oldText, const QString& newText) {
  const StockCellResult result = changeStockCell(ctx_, StockCellChange{item, column, oldText, newText});
  // The grid may have been filled anew meanwhile: only a row that still shows this edit changes.
  const bool rowShowsEdit = row > 0 && row < grid_->rowCount() && grid_->text(row, column) == newText &&
                            (column == 1 || grid_->text(row, 1) == item);
  if (!result.outcome.ok) {
    // A refused edit puts the old text back, so the grid never shows a value the database does not
    // hold.
    if (rowShowsEdit) grid_->setText(row, column, oldText);
    ctx_.interaction().show(result.outcome);
    emit cellStored(false);
    return;
  }
  if (rowShowsEdit) {
    // The stored form may differ from the typed one; for example, a price typed as "3.5" is shown
    // as "3.5元".
    grid_->setText(row, column, result.cellText);
    if (column == 1) grid_->setText(row, 2, result.abbreviation);
  }
  emit cellStored(true);
}

void StockPage::gridRightReleased(const QPoint& globalPos) {
  // cursorRow −1 means no cell is selected, so there is no row for the menu to act on.
  if (grid_->cursorRow() == -1) return;
  menu_->popup(globalPos);
}

void StockPage::insertItem() {
  if (!CheckPermission(ctx_, QStringLiteral("插入库存"))) {
    ctx_.interaction().showMessage(QStringLiteral("你没权限插入库存"));
    return;
  }
  ItemEditWindow editor(ctx_, ItemEditWindow::Mode::Insert, {}, window());
  editor.exec();
}

void StockPage::changeItem() {
  const int row = grid_->cursorRow();
  // Row 0 is the header and −1 means no selection; neither is an item.
  if (row < 1) return;
  if (!CheckPermission(ctx_, QStringLiteral("库存调整"))) {
    ctx_.interaction().showMessage(QStringLiteral("你没权限调整库存"));
    return;
  }
  QStringList texts;
  // The texts from column 1 onwards go to the window as the grid shows them, so prices still carry
  // their 元.
  for (int c = 1; c < grid_->columnCount(); ++c) texts << grid_->text(row, c);
  ItemEditWindow editor(ctx_, ItemEditWindow::Mode::Update, texts, window());
  editor.exec();
}

void StockPage::deleteItem() {
  if (!CheckPermission(ctx_, QStringLiteral("删除库存"))) {
    ctx_.interaction().showMessage(QStringLiteral("你没有权限删除库存"));
    return;
  }
  const int row = grid_->cursorRow();
  if (row < 1) return;
  // Column 1 holds 物品名称, the key deleteStockItem deletes by.
  const QString name = grid_->text(row, 1);
  if (!ctx_.interaction().askYesNo(deleteItemQuestion(name))) return;
  ctx_.interaction().show(deleteStockItem(ctx_, name));
}

void StockPage::clearStock() {
  if (!CheckPermission(ctx_, QStringLiteral("清空库存"))) {
    ctx_.interaction().showMessage(QStringLiteral("你没有权限清空库存"));
    return;
  }
  // The whole stock goes at one click: ask first, with 否 as the answer Enter gives.
  if (!ctx_.interaction().askYesNo(clearStockQuestion(), Interaction::DefaultButton::No)) return;
  // The global clearStock of the stock functions is called here, not this member.
  ctx_.interaction().show(::clearStock(ctx_));
}

void StockPage::importStock() {
  Interaction& ui = ctx_.interaction();
  if (!CheckPermission(ctx_, QStringLiteral("导入库存"))) {
    ui.showMessage(QStringLiteral("你没有权限导入库存"));
    return;
  }
  if (!ui.askYesNo(importQuestion(), MessageIcon::None, importQuestionTitle())) return;
  // An import goes ahead only when checkStockEmptyForImport allows it. Its message is shown
  // otherwise.
  const Outcome empty = checkStockEmptyForImport(ctx_);
  if (!empty.ok) {
    ui.show(empty);
    return;
  }
  const QString path = ui.openFileName(QStringLiteral("导入库存"), dialogStartFolder(), kCsvFilter);
  if (path.isEmpty()) {
    ui.showMessage(QStringLiteral("打开对话框失败"));
    return;
  }
  // The progress window shows at once (the file dialog is gone from the screen before the file
  // is read). While the rows are stored the windows repaint, but take no input: nothing may
  // change the stock in the middle of the import's transaction.
  std::optional<RowProgress> progress(std::in_place, window(), QStringLiteral("导入库存"),
                                      QStringLiteral("正在导入库存"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // The progress window is closed before the warning so the message box is not covered by it.
    progress.reset();
    ui.showMessage(QStringLiteral("无法读取文件：") + path, MessageIcon::Warning);
    return;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  const StockImportResult result = importStockCsv(ctx_, bytes, [&progress](int done, int total) {
    progress->setProgress(done, total, done == 0 || done == total);
  });
  // Closed before the import's messages are shown, so each message box comes after the progress
  // window is gone.
  progress.reset();
  for (const Message& message : result.messages) ui.showMessage(message);
}

void StockPage::exportTemplate() {
  Interaction& ui = ctx_.interaction();
  QString path =
      ui.saveFileName(QStringLiteral("导出模版"), dialogStartPath(QStringLiteral("库存模版.csv")), kCsvFilter);
  if (path.isEmpty()) {
    ui.showMessage(QStringLiteral("打开对话框失败"));
    return;
  }
  // Example: a name typed as "模版" is saved as "模版.csv".
  if (!path.endsWith(QLatin1String(".csv"))) path += QLatin1String(".csv");
  QString error;
  if (writeFileSafely(path, stockTemplateBytes(), &error)) {
    ui.showMessage(QStringLiteral("导出完毕"));
  } else {
    ui.showMessage(QStringLiteral("导出失败\n") + error);
  }
}

void StockPage::exportStock() {
  // The file holds the grid as it is shown, including the prices with 元 and the header row's
  // texts.
  ExportGridCsv(*grid_, ctx_.interaction(), QStringLiteral("库存.csv"));
}
