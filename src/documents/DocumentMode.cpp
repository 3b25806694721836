/*
 * Builds, once, the fixed table of six document modes from compact rows. Each ModeRow gives one
 * mode's texts and flags, and each GridRow one of its line grids. modeFacts and gridFacts expand
 * these rows into the QString facts that callers read. documentModes keeps the table in a
 * function-local static, so pointers returned by documentModeFacts and grid point into storage
 * that lives for the rest of the program. pickerTargetGrid maps the picker's price mode and target
 * text onto the grid that receives a picked item.
 */
#include "documents/DocumentMode.h"

namespace {

// The two price modes of the item picker.
const QString kPurchasePrices = QStringLiteral("采购");
const QString kSalePrices = QStringLiteral("销售");

// The field order matches the brace-initialised rows in buildModes. Reordering these fields would
// silently change the meaning of every row there.
struct GridRow {
  LineGridRole role;
  const char* pickerPriceMode;
  const char* pickerTarget;
  bool refuseTypedWithoutStock;
  PriceColumn typedPrice;
  bool quantityTest;
  int stockSign;
  bool testStockOnSubmit;
};

// Copies the row's flags, then sets the object name, headers and failure texts from the role
// alone. So the customer and supplier exchanges share the same 原 and 换 texts.
LineGridFacts gridFacts(const GridRow& row) {
  LineGridFacts g;
  g.role = row.role;
  g.pickerPriceMode = QString::fromUtf8(row.pickerPriceMode);
  g.pickerTarget = QString::fromUtf8(row.pickerTarget);
  g.refuseTypedWithoutStock = row.refuseTypedWithoutStock;
  g.typedPrice = row.typedPrice;
  g.quantityTest = row.quantityTest;
  g.stockSign = row.stockSign;
  g.testStockOnSubmit = row.testStockOnSubmit;
  switch (row.role) {
    case LineGridRole::Single:
      g.objectName = QStringLiteral("高级表格通用");
      g.nameHeader = QStringLiteral("物品名称");
      g.sizeHeader = QStringLiteral("物品规格");
      g.modelHeader = QStringLiteral("物品型号");
      g.queryFailure = QStringLiteral("查询失败,导致无法继续,请重试");
      g.updateFailureTitle = QStringLiteral("更新库存失败");
      g.movementFailureTitle = QStringLiteral("添加出入库记录失败");
      break;
    case LineGridRole::Back:
      g.objectName = QStringLiteral("高级表格原");
      g.nameHeader = QStringLiteral("原物品名称");
      g.sizeHeader = QStringLiteral("原物品规格");
      g.modelHeader = QStringLiteral("原物品型号");
      g.queryFailure = QStringLiteral("查询【原物品】失败,导致无法继续,请重试");
      g.updateFailureTitle = QStringLiteral("更新【原物品】库存失败");
      g.movementFailureTitle = QStringLiteral("添加【原物品】到出入库记录失败");
      break;
    case LineGridRole::Given:
      g.objectName = QStringLiteral("高级表格换");
      g.nameHeader = QStringLiteral("换物品名称");
      g.sizeHeader = QStringLiteral("换物品规格");
      g.modelHeader = QStringLiteral("换物品型号");
      g.queryFailure = QStringLiteral("查询【换物品】失败,导致无法继续,请重试");
      g.updateFailureTitle = QStringLiteral("更新【换物品】库存失败");
      g.movementFailureTitle = QStringLiteral("添加【换物品】到出入库记录失败");
      break;
  }
  return g;
}

// The fields are filled positionally by buildModes. An empty string means there is no such text:
// no 类型 column, no row-failure title, or no error log prefix.
struct ModeRow {
  DocumentKind kind;
  const char* title;
  const char* party;
  const char* creditPermission;
  const char* refusal;
  const char* documentTable;
  const char* typeText;
  const char* partyColumn;
  const char* totalColumn;
  const char* actualColumn;
  const char* logSentence;
  const char* rowFailureTitle;
  const char* rowFailureLog;
  const char* movementErrorLog;
  bool negativeTotal;
  bool purchaseCost;
  int warningGrid;
};

// Short aliases that keep the grid rows in buildModes on one line each.
constexpr PriceColumn kCost = PriceColumn::Cost;
constexpr PriceColumn kSale = PriceColumn::Sale;

DocumentModeFacts modeFacts(const ModeRow& row, std::initializer_list<GridRow> grids) {
  DocumentModeFacts m;
  m.mode = documentKindName(row.kind);
  m.kind = row.kind;
  m.title = QString::fromUtf8(row.title);
  m.partyLabel = QString::fromUtf8(row.party);
  // The party label itself is used as the table name that lookUpParty quotes.
  m.partyTable = m.partyLabel;
  m.creditPermission = QString::fromUtf8(row.creditPermission);
  m.refusal = QString::fromUtf8(row.refusal);
  for (const GridRow& g : grids) m.grids.append(gridFacts(g));
  // A mode is an exchange exactly when it has two grid rows. The grids keep the order they are
  // given in, 原 before 换, which is the order documentTotalText and the submission rely on.
  m.exchange = m.grids.size() == 2;
  m.negativeTotal = row.negativeTotal;
  m.purchaseCost = row.purchaseCost;
  m.warningGrid = row.warningGrid;
  m.documentTable = QString::fromUtf8(row.documentTable);
  m.typeText = QString::fromUtf8(row.typeText);
  m.partyColumn = QString::fromUtf8(row.partyColumn);
  m.totalColumn = QString::fromUtf8(row.totalColumn);
  m.actualColumn = QString::fromUtf8(row.actualColumn);
  m.logSentence = QString::fromUtf8(row.logSentence);
  m.rowFailure = DocumentRowFailure{QString::fromUtf8(row.rowFailureTitle), QString::fromUtf8(row.rowFailureLog)};
  m.movementErrorLogPrefix = QString::fromUtf8(row.movementErrorLog);
  return m;
}

// Supplier-facing lines take the 成本价 when an item is typed, as they do when it is picked, so
// that one item is not returned to its supplier at two prices.
std::array<DocumentModeFacts, 6> buildModes() {
  using R = LineGridRole;
  // For example, the sale grid refuses typed items without stock, tests typed quantities and
  // lowers stock (-1). In a supplier exchange only the 原 grid tests stock on submit and lowers it,
  // while the 换 grid raises it, and warningGrid 1 points the stock warning at 换. Customer returns
  // alone set negativeTotal and the two error log prefixes. A supplier return has an empty
  // row-failure title.
  return {{
      modeFacts({DocumentKind::Purchase, "采 购 入 库 单", "供应商", "采购赊账", "你没有权限采购", "采购", "", "供应商",
                 "总金额", "实付", "创建了采购单。订单号为：", "添加到采购库失败", "", "", false, true, 0},
                {{R::Single, "采购", "通用", false, kCost, false, +1, false}}),
      modeFacts({DocumentKind::Sale, "销 售 出 库 单", "客户", "销售赊账", "你没有权限销售", "销售", "", "客户",
                 "总金额", "实收", "创建了销售单。订单号为：", "添加到销售库失败", "", "", false, false, 0},
                {{R::Single, "销售", "通用", true, kSale, true, -1, false}}),
      modeFacts({DocumentKind::CustomerReturn, "客 户 退 货 单", "客户", "销售退货赊账", "你没有权限执行客户退货",
                 "退货", "客户退货", "退货人", "总金额", "实退", "创建了客户退货单。订单号为：", "添加到客户退货库失败",
                 "添加到客户退货库失败；", "添加出入库记录失败；", true, false, 0},
                {{R::Single, "销售", "通用", false, kSale, false, +1, false}}),
      modeFacts({DocumentKind::CustomerExchange, "客 户 换 货 单", "客户", "销售换货赊账", "你没有权限执行客户换货",
                 "换货", "客户换货", "换货人", "差价", "实收付", "创建了客户换货单。订单号为：", "添加到客户换货库失败",
                 "", "", false, false, 0},
                {{R::Back, "销售", "客户换货-原", true, kSale, false, +1, false},
                 {R::Given, "销售", "客户换货-换", true, kSale, true, -1, false}}),
      modeFacts({DocumentKind::SupplierReturn, "供 应 商 退 货 单", "供应商", "采购退货赊账",
                 "你没有权限执行供应商退货", "退货", "供应商退货", "退货人", "总金额", "实退",
                 "创建了供应商退货单。订单号为：", "", "", "", false, false, 0},
                {{R::Single, "采购", "通用", false, kCost, false, -1, false}}),
      modeFacts({DocumentKind::SupplierExchange, "供 应 商 换 货 单", "供应商", "采购换货赊账",
                 "你没有权限执行供应商换货", "换货", "供应商换货", "换货人", "差价", "实收付",
                 "创建了供应商换货单。订单号为：", "添加到供应商换货库失败", "", "", false, false, 1},
                {{R::Back, "采购", "供应商换货-原", true, kCost, true, -1, true},
                 {R::Given, "采购", "供应商换货-换", false, kCost, false, +1, false}}),
  }};
}

}  // namespace

// Returns the first grid with that role, or nullptr when the mode has none, e.g. Back in a
// purchase.
const LineGridFacts* DocumentModeFacts::grid(LineGridRole role) const {
  for (const LineGridFacts& g : grids)
    if (g.role == role) return &g;
  return nullptr;
}

const std::array<DocumentModeFacts, 6>& documentModes() {
  // The static is initialised on first call, and that initialisation is thread-safe under C++11.
  // Every pointer handed out into it stays valid afterwards.
  static const std::array<DocumentModeFacts, 6> modes = buildModes();
  return modes;
}

const DocumentModeFacts* documentModeFacts(const QString& mode) {
  // The mode text must match documentKindName's text exactly; a text that differs in any way gives
  // nullptr.
  for (const DocumentModeFacts& m : documentModes())
    if (m.mode == mode) return &m;
  return nullptr;
}

// With "销售", the target "客户换货-原" gives Back and "客户换货-换" gives Given. "供应商换货-原" falls to Single,
// because only the exchange of the same price mode matches. *role is written only when true is
// returned.
bool pickerTargetGrid(const QString& priceMode, const QString& target, LineGridRole* role) {
  QString exchange;
  if (priceMode == kPurchasePrices) {
    exchange = QStringLiteral("供应商换货");
  } else if (priceMode == kSalePrices) {
    exchange = QStringLiteral("客户换货");
  } else {
    return false;
  }
  if (target == exchange + QStringLiteral("-原")) {
    *role = LineGridRole::Back;
  } else if (target == exchange + QStringLiteral("-换")) {
    *role = LineGridRole::Given;
  } else {
    *role = LineGridRole::Single;
  }
  return true;
}
