/*
 * Tests the print-form layouts built from document data. documentForm turns a purchase, sale,
 * return or exchange document into a grid with four fixed rows, a heading row, one row per detail
 * line, a remark row and a footer. voucherForm lays out receipts and payments. The register-row
 * converters turn a stored register row into form data, and settleDocument marks a stored document
 * as settled and logs it. Most slots check pure values, and only the settlement slots use a
 * TestContext store.
 */
#include <QTest>

#include "TestContext.h"
#include "core/OperationLog.h"
#include "documents/DetailText.h"
#include "documents/PrintForm.h"

namespace {

// Expected in row 2 as the three header parts joined by four spaces.
const PrintHeader kHeader{QStringLiteral("青禾小铺"), QStringLiteral("北京路1号"), QStringLiteral("电话123")};
const QString kHeaderLine = QStringLiteral("青禾小铺    北京路1号    电话123");
// Passed through unchanged: documentForm prints it verbatim in row 3, column 4.
const QString kTime = QStringLiteral("2024-3-5 9:7:2");
// These are the expected text colours: kBlue for every cell of a detail row, and kRed for the
// amount cells of the footer.
constexpr quint32 kBlue = 0xFF0000;
constexpr quint32 kRed = 0x0000FF;

// Copies the first eight strings into the line's fields. Missing entries become empty through
// QStringList::value, and any extra entries are dropped.
DetailLine line(const QStringList& f) {
  DetailLine l;
  for (int i = 0; i < 8; ++i) l.fields[size_t(i)] = f.value(i);
  return l;
}

// Builds a 销售 document. "17.5" and its amount in words agree, and the remark and maker fill the
// last two rows of the form.
PrintFormData saleData(const QString& detail) {
  PrintFormData d;
  d.titleKind = QStringLiteral("销售");
  d.orderNumber = QStringLiteral("XS17096004221");
  d.counterpart = QStringLiteral("张三");
  d.detailText = detail;
  d.actualAmount = QStringLiteral("17.5");
  d.amountInWords = QStringLiteral("一十七元五角整");
  d.remark = QStringLiteral("送货上门");
  d.maker = QStringLiteral("admin");
  return d;
}

QStringList rowTexts(const PrintFormGrid& g, int row) {
  QStringList texts;
  for (int c = 0; c < g.columnCount; ++c) texts << g.text(row, c);
  return texts;
}

// Checks that every cell of the row has the text colour (or none).
void checkRowColour(const PrintFormGrid& g, int row, std::optional<quint32> colour) {
  for (int c = 0; c < g.columnCount; ++c) QCOMPARE(g.textColourAt(row, c), colour);
}

}  // namespace

class TestPrintForm : public QObject {
  Q_OBJECT

 private slots:
  // Two detail lines give 9 rows: 4 fixed rows, the heading in row 4, details in rows 5–6, the
  // remark in row 7 and the footer in row 8. The fixed rows are 70, 30, 30 and 40 high, and every
  // later row is 25.
  void plainDocumentLaysOutHeadLinesAndFoot() {
    const QString detail = detailText(
        {line({"苹果", "大", "A1", "斤", "2", "5", "10", ""}), line({"梨", "", "", "斤", "1", "7.5", "7.5", "新货"})});
    const PrintFormGrid g = documentForm(saleData(detail), kHeader, kTime);

    QCOMPARE(g.rowCount, 9);
    QCOMPARE(g.columnCount, 8);
    QCOMPARE(g.fixedRowCount, 4);
    QCOMPARE(g.columnWidths, (std::vector<int>{150, 100, 100, 50, 60, 60, 90, 170}));
    QCOMPARE(g.rowHeights, (std::vector<int>{70, 30, 30, 40, 25, 25, 25, 25, 25}));

    QCOMPARE(g.text(0, 0), QStringLiteral("销售单"));
    QCOMPARE(g.fontHeightAt(0, 0), 40);
    QCOMPARE(g.alignAt(0, 0), FormAlign::Centre);
    QCOMPARE(g.text(1, 0), QStringLiteral("NO：XS17096004221"));
    QCOMPARE(g.alignAt(1, 0), FormAlign::Default);
    QCOMPARE(g.text(2, 0), kHeaderLine);
    QCOMPARE(g.alignAt(2, 0), FormAlign::Centre);
    QCOMPARE(g.text(3, 0), QStringLiteral("单位：张三"));
    QCOMPARE(g.text(3, 4), kTime);
    // The heading row carries the column names and has no colour.
    QCOMPARE(rowTexts(g, 4), QStringList({"物品名称", "规格", "型号", "单位", "数量", "单价", "总金额", "备注"}));
    checkRowColour(g, 4, std::nullopt);

    QCOMPARE(rowTexts(g, 5), QStringList({"苹果", "大", "A1", "斤", "2", "5", "10", ""}));
    QCOMPARE(rowTexts(g, 6), QStringList({"梨", "", "", "斤", "1", "7.5", "7.5", "新货"}));
    checkRowColour(g, 5, kBlue);
    checkRowColour(g, 6, kBlue);

    QCOMPARE(g.text(7, 0), QStringLiteral("备注：送货上门"));
    checkRowColour(g, 7, std::nullopt);
    QCOMPARE(g.text(8, 0), QStringLiteral("制单人：admin"));
    QCOMPARE(g.textColourAt(8, 0), std::nullopt);
    // The footer splits into the maker in column 0, the red actual amount with 元 appended in
    // columns 1–2, and the amount in words in columns 3–7.
    QCOMPARE(g.text(8, 1), QStringLiteral("实际金额：17.5元"));
    QCOMPARE(g.textColourAt(8, 1), kRed);
    QCOMPARE(g.text(8, 3), QStringLiteral("合计金额(大写)：一十七元五角整"));
    QCOMPARE(g.textColourAt(8, 7), kRed);

    // The expected merges are listed in row order. Row 3 splits into the counterpart in columns
    // 0–3 and the time in columns 4–7.
    const QList<FormRange> merges{FormRange::row(0, 0, 7), FormRange::row(1, 0, 7), FormRange::row(2, 0, 7),
                                  FormRange::row(3, 0, 3), FormRange::row(3, 4, 7), FormRange::row(7, 0, 7),
                                  FormRange::row(8, 1, 2), FormRange::row(8, 3, 7)};
    QCOMPARE(g.merges, merges);
  }

  // Returned lines come first, then a separator row, then the given lines. One returned line, the
  // separator and two given lines fill rows 5–8, so with 4 fixed rows, the heading, the remark and
  // the footer the form has 11 rows.
  void exchangePutsTheSeparatorBetweenReturnedAndGivenLines() {
    PrintFormData d = saleData(exchangeDetailText(
        {line({"旧杯", "", "", "个", "1", "5", "5", ""})},
        {line({"新杯", "", "", "个", "1", "6", "6", ""}), line({"杯垫", "", "", "个", "2", "1", "2", ""})}));
    d.titleKind = QStringLiteral("客户换货");
    const PrintFormGrid g = documentForm(d, kHeader, kTime);

    QCOMPARE(g.rowCount, 11);
    QCOMPARE(g.text(0, 0), QStringLiteral("客户换货单"));
    QCOMPARE(g.text(5, 0), QStringLiteral("旧杯"));
    checkRowColour(g, 5, kBlue);
    QCOMPARE(g.text(6, 0), QStringLiteral("↑以上为：退回物品列表        ↓以下为：已换物品列表"));
    // mergeAt returns the merge that covers the cell. The separator spans all eight columns, is
    // centred and has no colour.
    QCOMPARE(g.mergeAt(6, 3), FormRange::row(6, 0, 7));
    QCOMPARE(g.alignAt(6, 0), FormAlign::Centre);
    checkRowColour(g, 6, std::nullopt);
    QCOMPARE(g.text(7, 0), QStringLiteral("新杯"));
    QCOMPARE(g.text(8, 0), QStringLiteral("杯垫"));
    checkRowColour(g, 8, kBlue);
    QCOMPARE(g.text(9, 0), QStringLiteral("备注：送货上门"));
    QCOMPARE(g.text(10, 0), QStringLiteral("制单人：admin"));
    QCOMPARE(g.rowHeights.size(), size_t(11));
  }

  // The rows a detail text gives: the names in column 0 from row 5 on, and the row count.
  void detailRows_data() {
    // The row count is always 7 plus the number of listed rows. A line with fewer than seven & is
    // dropped. Surplus & stay in the 备注 field. Escaped & and line breaks survive a detailText
    // round trip. A final line without its CRLF is dropped.
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("lastField");  // the 备注 field of the last line
    QTest::addColumn<int>("rows");
    QTest::newRow("empty text: head, remark, foot") << QString() << QStringList() << QString() << 7;
    QTest::newRow("fewer than seven & is skipped")
        << QStringLiteral("坏行&1&2\r\n好&&&个&1&2&2&x\r\n") << QStringList{"好"} << QStringLiteral("x") << 8;
    QTest::newRow("more than seven & stays in the last field")
        << QStringLiteral("a&&&个&1&2&2&备&注\r\n") << QStringList{"a"} << QStringLiteral("备&注") << 8;
    QTest::newRow("escaped & and line break come back")
        << detailText({line({"A&B", "", "", "个", "1", "1", "1", "两\r\n行"})}) << QStringList{"A&B"}
        << QStringLiteral("两\r\n行") << 8;
    QTest::newRow("exchange with nothing given") << QStringLiteral("旧&&&个&1&5&5&\r\n【换】\r\n")
                                                 << QStringList{"旧", exchangeSeparatorText()} << QString() << 9;
    QTest::newRow("line without its line break is skipped")
        << QStringLiteral("a&&&个&1&2&2&\r\nb&&&个&1&2&2&") << QStringList{"a"} << QString() << 8;
  }

  void detailRows() {
    QFETCH(QString, detail);
    QFETCH(QStringList, names);
    QFETCH(QString, lastField);
    QFETCH(int, rows);
    const PrintFormGrid g = documentForm(saleData(detail), kHeader, kTime);
    QCOMPARE(g.rowCount, rows);
    QCOMPARE(g.cells.size(), rows);
    // Listed rows start at row 5, right after the heading.
    for (int i = 0; i < names.size(); ++i) QCOMPARE(g.text(5 + i, 0), names[i]);
    // The last listed row is at 4 + names.size(). The check is skipped when no 备注 is expected, as
    // in the exchange case where that row is the separator.
    if (!lastField.isEmpty()) QCOMPARE(g.text(4 + int(names.size()), 7), lastField);
    // The remark and maker rows are always the last two, whatever the detail holds.
    QCOMPARE(g.text(rows - 2, 0), QStringLiteral("备注：送货上门"));
    QCOMPARE(g.text(rows - 1, 0), QStringLiteral("制单人：admin"));
  }

  void registerRows_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QStringList>("fields");  // order, counterpart, detail, amount, status, remark, maker
    QTest::addColumn<QString>("words");

    // 采购 and 销售 rows have 10 fields with the amount at index 5. 换货 and 退货 rows have 11 fields,
    // with the kind at index 2 and the amount at index 6. The title and credit right follow from
    // the kind and, for those two tables, from the stored kind. An amount that does not parse,
    // such as "a" or "--5", gives 零 in words.
    QTest::newRow("采购") << QStringLiteral("采购")
                          << QStringList{"1", "CG1", "供甲", "d", "20", "a", "赊账", "r", "日期", "m"}
                          << QStringLiteral("采购") << QStringLiteral("采购赊账")
                          << QStringList{"CG1", "供甲", "d", "a", "赊账", "r", "m"} << QStringLiteral("零");
    // For 销售 the amount in words drops the minus sign: -12.5 becomes 一十二元五角整. Exchanges and
    // returns keep it as 负.
    QTest::newRow("销售, a negative amount has no 负")
        << QStringLiteral("销售") << QStringList{"1", "XS1", "客乙", "d", "20", "-12.5", "已结款", "r", "日期", "m"}
        << QStringLiteral("销售") << QStringLiteral("销售赊账")
        << QStringList{"XS1", "客乙", "d", "-12.5", "已结款", "r", "m"} << QStringLiteral("一十二元五角整");
    QTest::newRow("customer exchange") << QStringLiteral("换货")
                                       << QStringList{"1", "KFHH1", "客户换货", "丙", "d", "1",
                                                      "3", "赊账",  "r",        "日", "m"}
                                       << QStringLiteral("客户换货") << QStringLiteral("销售换货赊账")
                                       << QStringList{"KFHH1", "丙", "d", "3", "赊账", "r", "m"}
                                       << QStringLiteral("三元整");
    QTest::newRow("supplier exchange") << QStringLiteral("换货")
                                       << QStringList{"1",  "GYSHH1", "供应商换货", "丁", "d", "1",
                                                      "-3", "赊账",   "r",          "日", "m"}
                                       << QStringLiteral("供应商换货") << QStringLiteral("采购换货赊账")
                                       << QStringList{"GYSHH1", "丁", "d", "-3", "赊账", "r", "m"}
                                       << QStringLiteral("负三元整");
    QTest::newRow("customer return with 负")
        << QStringLiteral("退货")
        << QStringList{"1", "KFTF1", "客户退货", "戊", "d", "-12.5", "-12.5", "赊账", "r", "日", "m"}
        << QStringLiteral("客户退货") << QStringLiteral("销售退货赊账")
        << QStringList{"KFTF1", "戊", "d", "-12.5", "赊账", "r", "m"} << QStringLiteral("负一十二元五角整");
    QTest::newRow("supplier return, two minus signs read as a number")
        << QStringLiteral("退货")
        << QStringList{"1", "GYSTF1", "供应商退货", "己", "d", "5", "--5", "赊账", "r", "日", "m"}
        << QStringLiteral("供应商退货") << QStringLiteral("采购退货赊账")
        << QStringList{"GYSTF1", "己", "d", "--5", "赊账", "r", "m"} << QStringLiteral("零");
  }

  void registerRows() {
    QFETCH(QString, kind);
    QFETCH(QStringList, row);
    QFETCH(QString, title);
    QFETCH(QString, right);
    QFETCH(QStringList, fields);
    QFETCH(QString, words);
    const std::optional<PrintFormData> d = printFormDataOfRegisterRow(kind, row);
    QVERIFY(d.has_value());
    QCOMPARE(d->titleKind, title);
    QCOMPARE(d->creditRight, right);
    // The table field is the kind passed in, whichever title results.
    QCOMPARE(d->table, kind);
    QCOMPARE(
        (QStringList{d->orderNumber, d->counterpart, d->detailText, d->actualAmount, d->status, d->remark, d->maker}),
        fields);
    QCOMPARE(d->amountInWords, words);
  }

  // A 收付 register row has no document form and yields no value.
  void voucherKindHasNoDocumentForm() { QVERIFY(!printFormDataOfRegisterRow(QStringLiteral("收付"), {}).has_value()); }

  void voucherFormFromARegisterRow_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("opening");
    QTest::newRow("receipt") << QStringLiteral("收款单") << QStringLiteral("收款单")
                             << QStringLiteral("   今收到      ");
    // Only 付款单 makes a payment with the 今付给 opening; any other type is printed as a receipt.
    QTest::newRow("payment") << QStringLiteral("付款单") << QStringLiteral("付款单")
                             << QStringLiteral("   今付给      ");
    QTest::newRow("any other type is a receipt")
        << QStringLiteral("其他") << QStringLiteral("收款单") << QStringLiteral("   今收到      ");
  }

  void voucherFormFromARegisterRow() {
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, opening);
    // The voucher row layout is index, order number, type, counterpart, amount, remark, date and
    // maker.
    const QStringList row{"1", "SK17340000001", type, "王五", "100", "定金", "2024年3月5日9时7分2秒", "admin"};
    const PrintFormGrid g = voucherForm(voucherFormDataOfRegisterRow(row), kHeader, 2);
    // There are 6 rows of 7 columns, each 100 wide. The body text fills row 3, which is 230 high
    // and merged with row 4 across all columns.
    QCOMPARE(g.rowCount, 6);
    QCOMPARE(g.columnCount, 7);
    QCOMPARE(g.fixedRowCount, 2);
    QCOMPARE(g.columnWidths, (std::vector<int>(7, 100)));
    QCOMPARE(g.rowHeights, (std::vector<int>{55, 35, 35, 230, 25, 25}));
    QCOMPARE(g.text(0, 0), title);
    QCOMPARE(g.fontHeightAt(0, 6), 40);
    QCOMPARE(g.alignAt(0, 0), FormAlign::Centre);
    QCOMPARE(g.text(1, 0), QStringLiteral("   订单号:SK17340000001"));
    QCOMPARE(g.text(1, 4), QStringLiteral("   日期： 2024年3月5日9时7分2秒"));
    QCOMPARE(g.alignAt(1, 0), FormAlign::Left);
    QCOMPARE(g.alignAt(1, 5), FormAlign::Left);
    QCOMPARE(g.text(2, 0), kHeaderLine);
    // The body joins the opening, the counterpart, the amount, the amount in words and the remark,
    // separated by blank lines. It is the only word-wrapped cell.
    QCOMPARE(g.text(3, 0),
             opening + QStringLiteral("王五\r\n\r\n           人民币：100\r\n\r\n           人民币(大写)："
                                      "壹佰元整元\r\n\r\n  备注：定金"));
    // Because the body merge spans rows 3–4, the cell (4, 6) reports that merge.
    QCOMPARE(g.mergeAt(4, 6), (FormRange{3, 0, 4, 6}));
    QCOMPARE(g.fontHeightAt(4, 0), 27);
    QVERIFY(g.wordWrapAt(3, 0));
    QVERIFY(!g.wordWrapAt(2, 0));
    QCOMPARE(g.text(5, 0), QStringLiteral("   填票人：admin"));
    const QList<FormRange> merges{FormRange::row(0, 0, 6), FormRange::row(1, 0, 3), FormRange::row(1, 4, 6),
                                  FormRange::row(2, 0, 6), FormRange{3, 0, 4, 6},   FormRange::row(5, 0, 6)};
    QCOMPARE(g.merges, merges);
  }

  // With yuanAfterAmount set, the amount line reads "10.05元". The words are still derived from
  // 10.05, and the opening follows payment.
  void voucherBodyAfterAnEditHasYuanAfterTheAmount() {
    VoucherFormData d;
    d.payment = true;
    d.counterpart = QStringLiteral("李四");
    d.amount = QStringLiteral("10.05");
    d.remark = QStringLiteral("货款");
    d.yuanAfterAmount = true;
    QCOMPARE(voucherBodyText(d), QStringLiteral("   今付给      李四\r\n\r\n           人民币：10.05元\r\n\r\n"
                                                "           人民币(大写)：壹拾元零伍分元\r\n\r\n  备注：货款"));
  }

  // Settlement on a fixture of stored rows: the kind's table only, the rows of that order number
  // only, the settling account as 操作员, one log row.
  void settlementStoresAndLogs_data() {
    // Each kind's insert matches that table's columns: 退货 and 换货 carry a kind column before the
    // counterpart. The log word is the table name followed by 单.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("logWord");
    QTest::newRow("采购") << QStringLiteral("采购")
                          << QStringLiteral("insert into 采购 values(?1,'供','d','5','5','赊账','',1,'maker')")
                          << QStringLiteral("采购单");
    QTest::newRow("销售") << QStringLiteral("销售")
                          << QStringLiteral("insert into 销售 values(?1,'客','d','5','5','赊账','',1,'maker')")
                          << QStringLiteral("销售单");
    QTest::newRow("退货") << QStringLiteral("退货")
                          << QStringLiteral(
                                 "insert into 退货 values(?1,'客户退货','客','d','-5','-5','赊账','',1,'maker')")
                          << QStringLiteral("退货单");
    QTest::newRow("换货") << QStringLiteral("换货")
                          << QStringLiteral(
                                 "insert into 换货 values(?1,'客户换货','客','d','1','1','赊账','',1,'maker')")
                          << QStringLiteral("换货单");
  }

  // Two stored orders show that only the rows of the chosen order number change. The staff login
  // replaces 操作员, while NO2 keeps 'maker'.
  void settlementStoresAndLogs() {
    QFETCH(QString, table);
    QFETCH(QString, insert);
    QFETCH(QString, logWord);
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("收银员"));
    QVERIFY(t.db().execute(insert, {QStringLiteral("NO1")}));
    QVERIFY(t.db().execute(insert, {QStringLiteral("NO2")}));
    // The log size is taken first so that exactly one added row can be checked.
    const int logRows = t.rowCount(QStringLiteral("日记"));

    PrintFormData d;
    d.table = table;
    d.orderNumber = QStringLiteral("NO1");
    QVERIFY(settleDocument(t.ctx(), d).ok);

    const QString select = QStringLiteral("select 是否结款 || '/' || 操作员 from [%1] where 订单号=?1").arg(table);
    QCOMPARE(t.scalar(select, {QStringLiteral("NO1")}), QStringLiteral("已结款/收银员"));
    QCOMPARE(t.scalar(select, {QStringLiteral("NO2")}), QStringLiteral("赊账/maker"));
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows + 1);
    // The newest log row records the operator, the document word and the order number as settled.
    QCOMPARE(t.scalar(QStringLiteral("select 事件 || '|' || 内容 from 日记 order by rowid desc limit 1")),
             QStringLiteral("事件|收银员修改") + logWord + QStringLiteral("：NO1 为已结款订单。"));
    QVERIFY(t.ui().messages().isEmpty());
  }

  // The trigger aborts every update on 销售, so settlement fails. The engine's abort text comes back
  // wrapped in the outcome message, with 修改失败 as its title. The stored status stays 赊账 and no log
  // row is added.
  void failedSettlementShowsTheEngineMessageAndLogsNothing() {
    TestContext t;
    t.createStore();
    QVERIFY(
        t.db().execute(QStringLiteral("create trigger 不许改 before update on 销售 begin "
                                      "select raise(abort, '只读的单据'); end")));
    QVERIFY(t.db().execute(QStringLiteral("insert into 销售 values('XS1','客','d','5','5','赊账','',1,'maker')")));
    const int logRows = t.rowCount(QStringLiteral("日记"));
    PrintFormData d;
    d.table = QStringLiteral("销售");
    d.orderNumber = QStringLiteral("XS1");
    const Outcome outcome = settleDocument(t.ctx(), d);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message.text, QStringLiteral("数据不符合数据库的约束（只读的单据）"));
    QCOMPARE(outcome.message.title, QStringLiteral("修改失败"));
    QCOMPARE(t.scalar(QStringLiteral("select 是否结款 from 销售")), QStringLiteral("赊账"));
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);
  }
};

// No window is shown in these slots, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPrintForm)
#include "tst_printform.moc"
