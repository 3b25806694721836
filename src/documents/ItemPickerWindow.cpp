/*
 * Lists stock rows so that an item can be chosen. runQuery opens the stock query for the chosen
 * field and search text and hands the cursor to the grid, which pulls rows through PickerRowSource
 * while it fills. fillFinished clears busy_ and reports the row count. A double click builds a
 * LineItem from the row and emits picked for the grid that pickerTargetGrid derives from the price
 * mode and target, then accepts the dialog. The constructor runs the first query with an empty
 * search text.
 */
#include "documents/ItemPickerWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/AppContext.h"
#include "core/Database.h"
#include "documents/DocumentLines.h"
#include "inventory/StockQuery.h"
#include "ui/GridControl.h"

namespace {

// Stored stock column j lands in grid column j, so Name, Cost, Price and the other columns that
// pick reads rely on this order matching the stored columns.
enum Column { Number = 0, Name, Abbreviation, Size, Model, Unit, Quantity, Cost, Price, Remark, ColumnCount };

const QColor kBlue(0, 0, 255);
const QColor kOrange(255, 128, 0);
const QColor kWhite(255, 255, 255);

// The rows of 库存 as they are stored: column 0 is left to the grid's row number, stored column j
// goes to grid column j. The bytes go from the store to the grid as they are.
class PickerRowSource final : public GridRowSource {
 public:
  explicit PickerRowSource(std::unique_ptr<Statement> cursor) : cursor_(std::move(cursor)) {}

  // Returning false at the end of the cursor ends the fill. Otherwise one row is added: an empty
  // cell for the number column, then each stored column in order.
  bool readRow(GridRowBatch& batch) override {
    if (!cursor_->next()) return false;
    batch.addCellUtf8({});
    const int columns = cursor_->columnCount();
    for (int j = 1; j <= columns; ++j) batch.addCellUtf8(cursor_->utf8(j));
    return true;
  }

 private:
  std::unique_ptr<Statement> cursor_;
};

}  // namespace

ItemPickerWindow::ItemPickerWindow(AppContext& ctx, const QString& priceMode, const QString& target, QWidget* parent)
    : QDialog(parent), ctx_(ctx), priceMode_(priceMode), target_(target) {
  setObjectName(QStringLiteral("ItemPickerWindow"));
  setWindowTitle(QStringLiteral(" "));
  resize(800, 600);

  auto* caption = new QLabel(QStringLiteral("查询条件："), this);
  caption->setObjectName(QStringLiteral("透明标签2"));
  caption->setGeometry(9, 14, 80, 24);
  caption->setAttribute(Qt::WA_TranslucentBackground);
  field_ = new QComboBox(this);
  field_->setObjectName(QStringLiteral("组合框库存关键"));
  field_->setGeometry(73, 13, 105, 20);
  field_->addItems(stockKeyFieldItems());
  keyword_ = new QLineEdit(this);
  keyword_->setObjectName(QStringLiteral("编辑框库存关键字"));
  keyword_->setGeometry(181, 11, 227, 27);
  query_ = new QPushButton(QStringLiteral("查询"), this);
  query_->setObjectName(QStringLiteral("超级按钮查询"));
  query_->setGeometry(425, 11, 97, 26);
  grid_ = new GridControl(this);
  grid_->setObjectName(QStringLiteral("高级表格库存"));
  grid_->setGeometry(1, 48, 790, 497);

  connect(query_, &QPushButton::clicked, this, &ItemPickerWindow::runQuery);
  connect(grid_, &GridControl::cellDoubleClicked, this, [this](int row, int) { pick(row); });
  connect(grid_, &GridControl::fillFinished, this, [this](int rows, bool) {
    busy_ = false;
    emit queryFinished(rows);
  });

  layOutGrid();
  runQuery();
}

ItemPickerWindow::~ItemPickerWindow() = default;

void ItemPickerWindow::layOutGrid() {
  grid_->setRowCount(1);
  grid_->setColumnCount(ColumnCount);
  const QStringList headers{QStringLiteral("序号"),     QStringLiteral("物品名称"), QStringLiteral("物品简称"),
                            QStringLiteral("物品规格"), QStringLiteral("物品型号"), QStringLiteral("单位"),
                            QStringLiteral("当前数量"), QStringLiteral("成本价"),   QStringLiteral("销售价"),
                            QStringLiteral("备注")};
  // For a non-administrator the 成本价 column has zero width, but its text is still filled and pick
  // still reads it.
  const int widths[ColumnCount] = {70, 150, 90, 90, 100, 80, 80, ctx_.user().isAdministrator() ? 80 : 0, 80, 100};
  for (int c = 0; c < ColumnCount; ++c) {
    grid_->setText(0, c, headers[c]);
    grid_->setColumnWidth(c, widths[c]);
  }
  // The header row text is set to white.
  grid_->setTextColour(CellRange{0, 0, 0, ColumnCount - 1}, kWhite);
  grid_->setColumnTextColour(Name, kBlue);
  grid_->setColumnBackground(Quantity, kOrange);
}

void ItemPickerWindow::runQuery() {
  // A 查询 press while a fill runs is ignored. busy_ is cleared by fillFinished, or right away when
  // startFill does not start.
  if (busy_) return;
  const StockQueryRequest request{field_->currentIndex(), 0, keyword_->text(), {}};
  std::unique_ptr<Statement> rows = openStockQuery(ctx_.db(), request);
  if (!rows) {
    ctx_.interaction().showMessage(kOpenRecordSetFailed);
    return;
  }
  busy_ = true;
  // The rows are not counted first: the grid grows while they are read, so the first screen
  // shows at once and a large stock is read only once.
  layOutGrid();
  if (!grid_->startFill(std::make_unique<PickerRowSource>(std::move(rows)))) busy_ = false;
}

void ItemPickerWindow::pick(int row) {
  // The header row and rows past the end are ignored.
  if (row < 1 || row >= grid_->rowCount()) return;
  LineGridRole role = LineGridRole::Single;
  // If the price mode and target give no grid, nothing is emitted and the picker stays open.
  if (!pickerTargetGrid(priceMode_, target_, &role)) return;
  LineItem item;
  item.name = grid_->text(row, Name);
  item.size = grid_->text(row, Size);
  item.model = grid_->text(row, Model);
  item.unit = grid_->text(row, Unit);
  item.cost = grid_->text(row, Cost);
  item.price = grid_->text(row, Price);
  emit picked(role, pickedLineCells(item, priceMode_));
  accept();
}
