/*
 * Builds printable forms as plain grids. PrintFormGrid holds cell texts, row and column sizes,
 * merges and stacked formats. documentForm lays out a trade document from its detail text, and
 * voucherForm lays out a payment or receipt voucher. Register rows are turned into form data
 * through the RegisterColumns table, which also supplies the table and log word for
 * settleDocument. Format lookups let a later format override an earlier one, so the order of the
 * format calls decides the look of a cell.
 */
#include "documents/PrintForm.h"

#include <array>

#include "core/MoneyWords.h"
#include "core/NumberText.h"
#include "documents/DetailText.h"

namespace {

constexpr int kDocumentColumns = 8;
// The rows before the first line: title, order number, header line, party with print time, and
// column headings.
constexpr int kHeadRows = 5;
constexpr int kDocumentFixedRows = 4;
constexpr int kDefaultRowHeight = 25;
constexpr quint32 kBlue = 0xFF0000;  // 0xBBGGRR
constexpr quint32 kRed = 0x0000FF;

constexpr int kVoucherColumns = 7;
constexpr int kVoucherRows = 6;

// Where a register kind keeps each field of the form in its rows (cell index, 0 the row number),
// and which document table it lists.
struct RegisterColumns {
  const char16_t* kind;
  int order;
  int counterpart;
  int detail;
  int amount;
  int status;
  int remark;
  int maker;
  int type;  // -1: the kind has no 类型
  // Title kind and credit right: by 类型 for returns and exchanges (the customer's one when 类型
  // names it, else the supplier's), fixed otherwise.
  const char16_t* customerType;
  const char16_t* customerTitle;
  const char16_t* customerRight;
  const char16_t* supplierTitle;
  const char16_t* supplierRight;
  const char16_t* logWord;  // the sentence of a settlement names the document so
};

// The 换货 and 退货 rows carry 类型 at index 2, which moves every later field one place along compared
// with 采购 and 销售.
const std::array<RegisterColumns, 4> kRegisterColumns{{
    {u"采购", 1, 2, 3, 5, 6, 7, 9, -1, u"", u"采购", u"采购赊账", u"采购", u"采购赊账", u"采购单"},
    {u"销售", 1, 2, 3, 5, 6, 7, 9, -1, u"", u"销售", u"销售赊账", u"销售", u"销售赊账", u"销售单"},
    {u"换货", 1, 3, 4, 6, 7, 8, 10, 2, u"客户换货", u"客户换货", u"销售换货赊账", u"供应商换货", u"采购换货赊账",
     u"换货单"},
    {u"退货", 1, 3, 4, 6, 7, 8, 10, 2, u"客户退货", u"客户退货", u"销售退货赊账", u"供应商退货", u"采购退货赊账",
     u"退货单"},
}};

// Returns a pointer into the static table, or nullptr for any other kind text.
const RegisterColumns* registerColumns(const QString& kind) {
  for (const RegisterColumns& r : kRegisterColumns) {
    if (kind == QString::fromUtf16(r.kind)) return &r;
  }
  return nullptr;
}

QString s(const char16_t* text) {
  return QString::fromUtf16(text);
}

// Writes the eight fields across one row and colours the whole row blue.
void putLine(PrintFormGrid& grid, int row, const DetailLine& line) {
  for (int c = 0; c < kDocumentColumns; ++c) grid.setText(row, c, line.fields[size_t(c)]);
  grid.format({FormRange::row(row, 0, kDocumentColumns - 1), kBlue, 0, FormAlign::Default, false});
}

}  // namespace

// ---- PrintFormGrid

QString PrintFormGrid::text(int row, int column) const {
  // Out-of-range rows give an empty text, and value() does the same for out-of-range columns.
  if (row < 0 || row >= cells.size()) return {};
  return cells[row].value(column);
}

int PrintFormGrid::rowHeight(int row) const {
  return row >= 0 && size_t(row) < rowHeights.size() ? rowHeights[size_t(row)] : 0;
}

std::optional<FormRange> PrintFormGrid::mergeAt(int row, int column) const {
  for (const FormRange& m : merges) {
    if (m.contains(row, column)) return m;
  }
  return std::nullopt;
}

// Formats are checked in the order they were added and the last matching colour wins. A format
// without a colour leaves an earlier one in place.
std::optional<quint32> PrintFormGrid::textColourAt(int row, int column) const {
  std::optional<quint32> colour;
  for (const FormFormat& f : formats) {
    if (f.range.contains(row, column) && f.textColour) colour = f.textColour;
  }
  return colour;
}

// 0 means no height was set; only positive heights override.
int PrintFormGrid::fontHeightAt(int row, int column) const {
  int height = 0;
  for (const FormFormat& f : formats) {
    if (f.range.contains(row, column) && f.fontHeight > 0) height = f.fontHeight;
  }
  return height;
}

// FormAlign::Default counts as unset, so it never overrides an earlier alignment.
FormAlign PrintFormGrid::alignAt(int row, int column) const {
  FormAlign align = FormAlign::Default;
  for (const FormFormat& f : formats) {
    if (f.range.contains(row, column) && f.align != FormAlign::Default) align = f.align;
  }
  return align;
}

// Any matching format with wrapping turns it on, and no later format turns it off.
bool PrintFormGrid::wordWrapAt(int row, int column) const {
  bool wrap = false;
  for (const FormFormat& f : formats) {
    if (f.range.contains(row, column) && f.wordWrap) wrap = true;
  }
  return wrap;
}

// Every cell is cleared and the heights and widths are reset, each column to width 100. Callers
// therefore set columnWidths and single row heights after calling this.
void PrintFormGrid::resize(int rows, int columns, int defaultRowHeight) {
  rowCount = rows;
  columnCount = columns;
  rowHeights.assign(size_t(rows), defaultRowHeight);
  columnWidths.assign(size_t(columns), 100);
  cells.clear();
  for (int r = 0; r < rows; ++r) cells.append(QStringList(columns, QString()));
}

void PrintFormGrid::setText(int row, int column, const QString& text) {
  // Writes outside the grid are dropped without notice.
  if (row < 0 || row >= rowCount || column < 0 || column >= columnCount) return;
  cells[row][column] = text;
}

// ---- texts

QString voucherTitle(bool payment) {
  return payment ? QStringLiteral("付款单") : QStringLiteral("收款单");
}

QString voucherOpeningPhrase(bool payment) {
  return payment ? QStringLiteral("   今付给      ") : QStringLiteral("   今收到      ");
}

QString printHeaderLine(const PrintHeader& header) {
  return header.company + QStringLiteral("    ") + header.address + QStringLiteral("    ") + header.contact;
}

QString exchangeSeparatorText() {
  return QStringLiteral("↑以上为：退回物品列表        ↓以下为：已换物品列表");
}

// The figure is read again as a number to produce the capital words. 元 follows the figure only
// when yuanAfterAmount is set, and it always follows the words.
QString voucherBodyText(const VoucherFormData& data) {
  return voucherOpeningPhrase(data.payment) + data.counterpart + QStringLiteral("\r\n\r\n           人民币：") +
         data.amount + (data.yuanAfterAmount ? QStringLiteral("元") : QString()) +
         QStringLiteral("\r\n\r\n           人民币(大写)：") +
         moneyWords(numberOfText(data.amount), MoneyWordsForm::Capital) + QStringLiteral("元\r\n\r\n  备注：") +
         data.remark;
}

// For 换货 and 退货, a text with exactly one '-' is split, and the part after the dash is spoken with
// 负 in front. For example, "-12.5" splits into "" and "12.5" and becomes 负 plus the words for
// 12.5. Any other text goes to numberOfText whole.
QString registerAmountInWords(const QString& registerKind, const QString& amountText) {
  if (registerKind == QStringLiteral("换货") || registerKind == QStringLiteral("退货")) {
    const QStringList pieces = amountText.split(QLatin1Char('-'));
    if (pieces.size() == 2) {
      return QStringLiteral("负") + moneyWords(numberOfText(pieces[1]), MoneyWordsForm::Simplified);
    }
  }
  return moneyWords(numberOfText(amountText), MoneyWordsForm::Simplified);
}

// ---- the forms

PrintFormGrid documentForm(const PrintFormData& data, const PrintHeader& header, const QString& printTime) {
  // The row count follows from the detail text. For example, an exchange with 3 returned and 2
  // given lines has 5 head rows, 5 lines, 1 separator and 2 closing rows, 13 rows in all: lines in
  // 5 to 7, separator in 8, given lines in 9 and 10, remark in 11 and foot in 12.
  const DetailParts parts = readDetailText(data.detailText);
  const int lineCount = int(parts.lines.size() + parts.given.size());
  const int rows = kHeadRows + lineCount + (parts.exchange ? 1 : 0) + 2;

  PrintFormGrid g;
  g.resize(rows, kDocumentColumns, kDefaultRowHeight);
  g.fixedRowCount = kDocumentFixedRows;
  g.columnWidths = {150, 100, 100, 50, 60, 60, 90, 170};
  const int last = kDocumentColumns - 1;

  g.rowHeights[0] = 70;
  g.setText(0, 0, data.titleKind + QStringLiteral("单"));
  g.merge(FormRange::row(0, 0, last));
  g.format({FormRange::row(0, 0, last), std::nullopt, 40, FormAlign::Centre, false});

  g.rowHeights[1] = 30;
  g.setText(1, 0, QStringLiteral("NO：") + data.orderNumber);
  g.merge(FormRange::row(1, 0, last));

  g.rowHeights[2] = 30;
  g.setText(2, 0, printHeaderLine(header));
  g.merge(FormRange::row(2, 0, last));
  g.format({FormRange::row(2, 0, last), std::nullopt, 0, FormAlign::Centre, false});

  g.rowHeights[3] = 40;
  g.setText(3, 0, QStringLiteral("单位：") + data.counterpart);
  g.setText(3, 4, printTime);
  g.merge(FormRange::row(3, 0, 3));
  g.merge(FormRange::row(3, 4, last));

  g.rowHeights[4] = 25;
  const QStringList headings{QStringLiteral("物品名称"), QStringLiteral("规格"), QStringLiteral("型号"),
                             QStringLiteral("单位"),     QStringLiteral("数量"), QStringLiteral("单价"),
                             QStringLiteral("总金额"),   QStringLiteral("备注")};
  for (int c = 0; c < kDocumentColumns; ++c) g.setText(4, c, headings[c]);

  // row always points at the last filled row, so each putLine call pre-increments it.
  int row = kHeadRows - 1;  // the last filled row
  for (const DetailLine& line : parts.lines) putLine(g, ++row, line);
  if (parts.exchange) {
    ++row;
    g.setText(row, 0, exchangeSeparatorText());
    g.merge(FormRange::row(row, 0, last));
    g.format({FormRange::row(row, 0, last), std::nullopt, 0, FormAlign::Centre, false});
    for (const DetailLine& line : parts.given) putLine(g, ++row, line);
  }

  // The remark and foot rows are placed after the last line, and their indices match the two extra
  // rows counted in rows.
  g.setText(row + 1, 0, QStringLiteral("备注：") + data.remark);
  g.merge(FormRange::row(row + 1, 0, last));

  const int foot = row + 2;
  g.setText(foot, 0, QStringLiteral("制单人：") + data.maker);
  g.setText(foot, 1, QStringLiteral("实际金额：") + data.actualAmount + QStringLiteral("元"));
  g.merge(FormRange::row(foot, 1, 2));
  g.format({FormRange::row(foot, 1, 2), kRed, 0, FormAlign::Default, false});
  g.setText(foot, 3, QStringLiteral("合计金额(大写)：") + data.amountInWords);
  g.merge(FormRange::row(foot, 3, last));
  g.format({FormRange::row(foot, 3, last), kRed, 0, FormAlign::Default, false});
  return g;
}

// fixedRows comes from the caller, unlike documentForm.
PrintFormGrid voucherForm(const VoucherFormData& data, const PrintHeader& header, int fixedRows) {
  PrintFormGrid g;
  g.resize(kVoucherRows, kVoucherColumns, kDefaultRowHeight);
  g.fixedRowCount = fixedRows;
  const int last = kVoucherColumns - 1;

  g.rowHeights[0] = 55;
  g.setText(0, 0, voucherTitle(data.payment));
  g.merge(FormRange::row(0, 0, last));
  g.format({FormRange::row(0, 0, last), std::nullopt, 40, FormAlign::Centre, false});

  g.rowHeights[1] = 35;
  g.setText(1, 0, QStringLiteral("   订单号:") + data.orderNumber);
  g.setText(1, 4, QStringLiteral("   日期： ") + data.dateText);
  g.merge(FormRange::row(1, 0, 3));
  g.merge(FormRange::row(1, 4, last));
  g.format({FormRange::row(1, 0, last), std::nullopt, 0, FormAlign::Left, false});

  g.rowHeights[2] = 35;
  g.setText(2, 0, printHeaderLine(header));
  g.merge(FormRange::row(2, 0, last));

  g.rowHeights[3] = 230;
  g.setText(3, 0, voucherBodyText(data));
  // The body spans rows 3 and 4 with wrapping on, so the line breaks of voucherBodyText show as
  // separate lines.
  const FormRange body{3, 0, 4, last};
  g.merge(body);
  g.format({body, std::nullopt, 27, FormAlign::Default, true});

  // Row 5 is the last of kVoucherRows.
  g.setText(5, 0, QStringLiteral("   填票人：") + data.operatorName);
  g.merge(FormRange::row(5, 0, last));
  return g;
}

// ---- register rows

std::optional<PrintFormData> printFormDataOfRegisterRow(const QString& registerKind, const QStringList& row) {
  const RegisterColumns* r = registerColumns(registerKind);
  if (!r) return std::nullopt;
  PrintFormData d;
  d.table = registerKind;
  d.orderNumber = row.value(r->order);
  d.counterpart = row.value(r->counterpart);
  d.detailText = row.value(r->detail);
  d.actualAmount = row.value(r->amount);
  d.status = row.value(r->status);
  d.remark = row.value(r->remark);
  d.maker = row.value(r->maker);
  if (r->type >= 0) d.type = row.value(r->type);
  const bool customer = r->type < 0 || d.type == s(r->customerType);
  d.titleKind = s(customer ? r->customerTitle : r->supplierTitle);
  d.creditRight = s(customer ? r->customerRight : r->supplierRight);
  d.amountInWords = registerAmountInWords(registerKind, d.actualAmount);
  return d;
}

// Cell 0, the row number, is skipped. Only a 类别 of exactly 付款单 makes a payment voucher; any other
// text gives a receipt.
VoucherFormData voucherFormDataOfRegisterRow(const QStringList& row) {
  VoucherFormData d;
  d.orderNumber = row.value(1);
  d.payment = row.value(2) == QStringLiteral("付款单");
  d.counterpart = row.value(3);
  d.amount = row.value(4);
  d.remark = row.value(5);
  d.dateText = row.value(6);
  d.operatorName = row.value(7);
  return d;
}

// ---- settlement

Outcome settleDocument(AppContext& ctx, const PrintFormData& data) {
  // An unknown table fails before any SQL runs. The log row is written only after a successful
  // update, naming the account that settled the document.
  const RegisterColumns* r = registerColumns(data.table);
  if (!r)
    return Outcome::failure(QStringLiteral("无法结款：未知的单据类别"), MessageIcon::None, QStringLiteral("修改失败"));
  // The table name comes from the fixed list above, never from the row's texts.
  const QString sql = QStringLiteral("UPDATE [%1] SET 是否结款='已结款', 操作员=?1 WHERE 订单号=?2").arg(s(r->kind));
  const QString account = ctx.user().account;
  if (!ctx.db().execute(sql, {account, data.orderNumber})) {
    return Outcome::failure(ctx.db().lastError(), MessageIcon::None, QStringLiteral("修改失败"));
  }
  ctx.log().write(LogClass::Event, account + QStringLiteral("修改") + s(r->logWord) + QStringLiteral("：") +
                                       data.orderNumber + QStringLiteral(" 为已结款订单。"));
  return Outcome::success();
}
