/*
 * Drives submitDocument and its companions against a fresh store built by TestContext, checking
 * what each of the six modes does to 库存, 出入库记录, the mode's document table and the day's counter.
 * draftFor builds a draft that passes every check, and each test changes one thing: the mode, a
 * missing field, a table locked by a trigger, or a dropped stock table. Every failure is checked
 * to leave no rows, no stock change and an unadvanced NextDailySequence. The later tests cover how
 * the next daily number is derived from settings and stored numbers, the print question with its
 * log row, and which grid the stock warning check reads.
 */
#include <QTest>

#include "TestContext.h"
#include "core/DocumentKind.h"
#include "core/Settings.h"
#include "core/UnixTime.h"
#include "documents/DocumentMode.h"
#include "documents/DocumentSubmission.h"

// Registered so DocumentKind can be a QTest data column in aStoredNumberIsNeverGivenAgain_data.
Q_DECLARE_METATYPE(DocumentKind)

namespace {

DetailLine line(const QString& name, const QString& quantity, const QString& price, const QString& total,
                const QString& remark = {}) {
  DetailLine l;
  // Fields follow the detail text order: name, size, model, unit, quantity, price, total, remark.
  // The middle three are fixed, so the expected detail strings only vary by name and numbers.
  l.fields = {name, QStringLiteral("规"), QStringLiteral("型"), QStringLiteral("个"), quantity, price, total, remark};
  return l;
}

void addItem(TestContext& t, const QString& name, int quantity, const QString& cost = QStringLiteral("2"),
             const QString& price = QStringLiteral("3")) {
  // ?1 to ?4 bind in list order: name, quantity, cost price, sale price. The other columns are
  // fixed.
  QVERIFY2(t.db().execute(QStringLiteral("insert into 库存(物品名称,简称,规格,型号,单位,数量,成本价,销售价,备注) "
                                         "values(?1,'','规','型','个',?2,?3,?4,'')"),
                          {name, quantity, cost, price}),
           qPrintable(t.db().lastError()));
}

QString stockOf(TestContext& t, const QString& name) {
  // t.scalar returns the value as text, so stock is compared as strings such as "12".
  return t.scalar(QStringLiteral("select 数量 from 库存 where 物品名称=?1"), {name});
}

// The movement rows as "物品名称|简称|单价|数量|日期", in stored order.
QStringList movements(TestContext& t) {
  QStringList rows;
  RecordSet rs;
  // Eight columns are selected but only columns 1, 2, 6, 7 and 8 are read, because RecordSet
  // columns count from 1.
  if (!rs.prepare(QStringLiteral("select 物品名称,简称,规格,型号,单位,单价,数量,日期 from 出入库记录 order by rowid"),
                  t.db()))
    return {QStringLiteral("?")};
  while (rs.step())
    rows << QStringList{rs.text(1), rs.text(2), rs.text(6), rs.text(7), rs.text(8)}.join(QLatin1Char('|'));
  return rows;
}

QStringList logRows(TestContext& t) {
  QStringList rows;
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select 事件, 内容 from 日记 order by rowid"), t.db())) return {QStringLiteral("?")};
  while (rs.step()) rows << rs.text(1) + QLatin1Char('|') + rs.text(2);
  return rows;
}

// Sets Payment::Paid and a non-empty party so the draft passes every check unless a test changes
// one field. grids holds one list for single modes and two for exchanges.
DocumentDraft draftFor(const QString& mode, QList<QList<DetailLine>> grids) {
  DocumentDraft d;
  d.mode = mode;
  d.orderNumber = QStringLiteral("NO1");
  d.party = QStringLiteral("张三");
  d.grids = std::move(grids);
  d.total = QStringLiteral("12.5");
  d.actual = QStringLiteral("11.25");
  d.payment = Payment::Paid;
  d.remark = QStringLiteral("备注一");
  d.operatorName = QStringLiteral("admin");
  return d;
}

// Makes every insert into a table fail with the engine message "已锁定".
void lockInserts(TestContext& t, const QString& table) {
  // The trigger name is built from the table name, so several tables can be locked at once.
  // raise(abort) makes the insert fail with the text that the tests expect inside 数据不符合数据库的约束（…）.
  QVERIFY2(t.db().execute(QStringLiteral("create trigger [锁定_%1] before insert on [%1] begin select raise(abort, "
                                         "'已锁定'); end")
                              .arg(table)),
           qPrintable(t.db().lastError()));
}

// The stamp of the test clock's moment, 2024-03-05 09:07:02.
QString stampText() {
  // Qt::UTC keeps the stamp independent of the machine's time zone.
  return QString::number(UnixTime::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2), Qt::UTC)));
}

}  // namespace

class DocumentSubmissionTest : public QObject {
  Q_OBJECT

 private slots:
  // One document per mode: item A (stock 10) on the first grid, item B (stock 10) on the second
  // grid of an exchange.
  void eachModeMovesStockAndStoresItsRow_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stockA");  // after 2 units of A
    QTest::addColumn<QString>("stockB");  // after 3 units of B (exchanges)
    QTest::addColumn<QStringList>("moved");
    QTest::addColumn<QString>("row");  // the document row, columns joined by "|"
    // 采购 adds the 2 units (10 to 12) and stores a positive movement. Its row has no type column
    // because 采购 has its own table.
    QTest::newRow("采购") << "采购"
                          << "12"
                          << "10" << QStringList{"A|A|1.5|2|" + stampText()}
                          << "NO1|张三|A&规&型&个&2&1.5&3&\r\n|12.5|11.25|已结款|备注一|" + stampText() + "|admin";
    // 销售 takes 2 units (10 to 8), so the movement quantity is -2.
    QTest::newRow("销售") << "销售"
                          << "8"
                          << "10" << QStringList{"A|A|1.5|-2|" + stampText()}
                          << "NO1|张三|A&规&型&个&2&1.5&3&\r\n|12.5|11.25|已结款|备注一|" + stampText() + "|admin";
    // Both return modes share the 退货 table, so the row carries the mode name as its second column.
    QTest::newRow("客户退货") << "客户退货"
                              << "12"
                              << "10" << QStringList{"A|A|1.5|2|" + stampText()}
                              << "NO1|客户退货|张三|A&规&型&个&2&1.5&3&\r\n|12.5|11.25|已结款|备注一|" + stampText() +
                                     "|admin";
    QTest::newRow("供应商退货") << "供应商退货"
                                << "8"
                                << "10" << QStringList{"A|A|1.5|-2|" + stampText()}
                                << "NO1|供应商退货|张三|A&规&型&个&2&1.5&3&\r\n|12.5|11.25|已结款|备注一|" +
                                       stampText() + "|admin";
    // A customer exchange takes A back (+2, stock 12) and gives B out (-3, stock 7). The detail
    // text holds both grids around the 【换】 line.
    QTest::newRow("客户换货") << "客户换货"
                              << "12"
                              << "7" << QStringList{"A|A|1.5|2|" + stampText(), "B|B|4|-3|" + stampText()}
                              << "NO1|客户换货|张三|A&规&型&个&2&1.5&3&\r\n【换】\r\nB&规&型&个&3&4&12&\r\n|12.5|11.25|"
                                 "已结款|备注一|" +
                                     stampText() + "|admin";
    // A supplier exchange is the reverse: A goes out (8) and B comes in (13).
    QTest::newRow("供应商换货") << "供应商换货"
                                << "8"
                                << "13" << QStringList{"A|A|1.5|-2|" + stampText(), "B|B|4|3|" + stampText()}
                                << "NO1|供应商换货|张三|A&规&型&个&2&1.5&3&\r\n【换】\r\nB&规&型&个&3&4&12&\r\n|12.5|"
                                   "11.25|已结款|备注一|" +
                                       stampText() + "|admin";
  }
  void eachModeMovesStockAndStoresItsRow() {
    QFETCH(QString, mode);
    QFETCH(QString, stockA);
    QFETCH(QString, stockB);
    QFETCH(QStringList, moved);
    QFETCH(QString, row);
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("A"), 10);
    addItem(t, QStringLiteral("B"), 10);
    const DocumentModeFacts* facts = documentModeFacts(mode);
    QVERIFY(facts);
    // The second line has no name, and the expected movements and detail text leave it out.
    QList<QList<DetailLine>> grids{{line("A", "2", "1.5", "3"), line("", "", "", "")}};
    if (facts->exchange) grids << QList<DetailLine>{line("B", "3", "4", "12")};

    const SubmissionResult result = submitDocument(t.ctx(), draftFor(mode, grids));
    // On failure the first message, if any, is printed, so a refusal shows in the test log.
    QVERIFY2(result.stored, qPrintable(result.messages.value(0).text));
    QVERIFY(result.messages.isEmpty());
    QCOMPARE(stockOf(t, "A"), stockA);
    QCOMPARE(stockOf(t, "B"), stockB);
    QCOMPARE(movements(t), moved);

    RecordSet rs;
    // Reads every column, including the first, because the loop starts at RecordSet's first
    // column, 1.
    QVERIFY(rs.prepare(QStringLiteral("select * from %1").arg(facts->documentTable), t.db()));
    QVERIFY(rs.step());
    QStringList cells;
    for (int c = 1; c <= rs.columnCount(); ++c) cells << rs.text(c);
    QCOMPARE(cells.join(QLatin1Char('|')), row);
    QCOMPARE(result.detailText, rs.text(QStringLiteral("详情")));
    QVERIFY(!rs.step());
    // The day's counter of this kind advanced once; no other table got a document.
    QCOMPARE(NextDailySequence(t.ctx().settings(), t.clock(), facts->kind), QStringLiteral("2"));
    int documents = 0;
    // 退货 and 换货 each hold two modes, so these four tables cover all six.
    for (const char* table : {"采购", "销售", "退货", "换货"}) documents += t.rowCount(QString::fromUtf8(table));
    QCOMPARE(documents, 1);
  }

  void purchaseSetsTheCostPriceAndOtherModesDoNot() {
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("A"), 10, QStringLiteral("2"));
    // A sale at price 9 must leave the cost price at 2.
    QVERIFY(submitDocument(t.ctx(), draftFor("销售", {{line("A", "1", "9", "9")}})).stored);
    QCOMPARE(t.scalar("select 成本价 from 库存"), QStringLiteral("2"));
    QVERIFY(submitDocument(t.ctx(), draftFor("采购", {{line("A", "5", "3.2", "16")}})).stored);
    // A purchase at 3.2 replaces the cost price. The stock is 9 + 5 = 14 after the earlier sale of
    // 1.
    QCOMPARE(t.scalar("select 成本价 from 库存"), QStringLiteral("3.2"));
    QCOMPARE(stockOf(t, "A"), QStringLiteral("14"));
  }

  void creditAndPaidAreStoredAsChosen() {
    TestContext t;
    t.createStore();
    // A single empty grid: a sale without lines is still stored.
    DocumentDraft d = draftFor("销售", {{}});
    d.payment = Payment::Credit;
    QVERIFY(submitDocument(t.ctx(), d).stored);
    QCOMPARE(t.scalar("select 是否结款 from 销售"), QStringLiteral("赊账"));
  }

  // An item that the stock does not hold is stored in the movements and the detail text; no
  // stock row changes. A document without lines is stored with an empty detail text.
  void unknownItemsAndEmptyDocuments() {
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("A"), 10);
    // 无此物 has no stock row, so only the movement and the detail text record it. Its 简称 WCW comes
    // from submitDocument, not from this test.
    QVERIFY(submitDocument(t.ctx(), draftFor("销售", {{line("无此物", "2", "1", "2")}})).stored);
    QCOMPARE(stockOf(t, "A"), QStringLiteral("10"));
    QCOMPARE(t.rowCount("库存"), 1);
    QCOMPARE(movements(t), QStringList{"无此物|WCW|1|-2|" + stampText()});
    QCOMPARE(t.scalar("select 详情 from 销售"), QStringLiteral("无此物&规&型&个&2&1&2&\r\n"));

    // A line with a quantity but no name counts as no line, so the detail text is empty and no
    // price is demanded.
    DocumentDraft empty = draftFor("采购", {{line("", "3", "", "")}});
    empty.total = QStringLiteral("0");
    QVERIFY(submitDocument(t.ctx(), empty).stored);
    QCOMPARE(t.scalar("select 详情 is '' from 采购"), QStringLiteral("1"));
    QCOMPARE(t.scalar("select 总金额 from 采购"), QStringLiteral("0"));
  }

  void refusalsComeInOrderAndStoreNothing_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("submitted");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("priceA");
    QTest::addColumn<QString>("priceB");
    QTest::addColumn<int>("payment");
    QTest::addColumn<QStringList>("messages");
    // Each row is built so that one fault comes ahead of the faults after it. Only the first is
    // reported, except for price faults, which every grid reports.
    QTest::newRow("already submitted first") << "销售" << true << ""
                                             << ""
                                             << "" << 0 << QStringList{"该订单已提交过了，请不要重复提交"};
    // An empty party is reported even though the prices are also missing.
    QTest::newRow("party before price") << "销售" << false << ""
                                        << ""
                                        << "" << 0 << QStringList{"姓名不能为空，请检查"};
    // With the party set, the missing price of A is reported before the unchosen payment.
    QTest::newRow("price before payment") << "销售" << false << "张三"
                                          << ""
                                          << "" << 0 << QStringList{"A的单价不能为空"};
    // In an exchange both grids are checked before refusing, so two messages come back.
    QTest::newRow("each exchange grid reports") << "客户换货" << false << "张三"
                                                << ""
                                                << "" << 2 << QStringList{"A的单价不能为空", "B的单价不能为空"};
    // A has a price, so only the second grid is named.
    QTest::newRow("only the grid without price") << "供应商换货" << false << "张三"
                                                 << "1"
                                                 << "" << 2 << QStringList{"B的单价不能为空"};
    // With both prices set, payment value 0 gives the payment refusal.
    QTest::newRow("payment") << "客户换货" << false << "张三"
                             << "1"
                             << "1" << 0 << QStringList{"请选择结款方式"};
  }
  void refusalsComeInOrderAndStoreNothing() {
    QFETCH(QString, mode);
    QFETCH(bool, submitted);
    QFETCH(QString, party);
    QFETCH(QString, priceA);
    QFETCH(QString, priceB);
    QFETCH(int, payment);
    QFETCH(QStringList, messages);
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("A"), 10);
    DocumentDraft d =
        draftFor(mode, {{line("A", "1", priceA, priceA), line("", "1", "", "")}, {line("B", "1", priceB, priceB)}});
    d.alreadySubmitted = submitted;
    d.party = party;
    d.payment = Payment(payment);
    const SubmissionResult result = submitDocument(t.ctx(), d);
    QVERIFY(!result.stored);
    QStringList texts;
    for (const Message& m : result.messages) {
      // Refusals carry no title, unlike the database failures below.
      QVERIFY(m.title.isEmpty());
      texts << m.text;
    }
    QCOMPARE(texts, messages);
    QCOMPARE(stockOf(t, "A"), QStringLiteral("10"));
    QCOMPARE(t.rowCount("出入库记录"), 0);
    QCOMPARE(t.rowCount(documentModeFacts(mode)->documentTable), 0);
    // Nothing advanced the counter, so it still gives "1".
    QCOMPARE(NextDailySequence(t.ctx().settings(), t.clock(), documentModeFacts(mode)->kind), QStringLiteral("1"));
  }

  // Only the lines that a supplier exchange gives back are tested against the stock when it is
  // stored: a stock equal to the quantity passes.
  void supplierExchangeTestsTheStockOfWhatGoesBack_data() {
    QTest::addColumn<int>("stock");
    QTest::addColumn<bool>("stored");
    QTest::newRow("equal") << 5 << true;
    QTest::newRow("below") << 4 << false;
  }
  void supplierExchangeTestsTheStockOfWhatGoesBack() {
    QFETCH(int, stock);
    QFETCH(bool, stored);
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("A"), stock);
    addItem(t, QStringLiteral("B"), 1);
    const SubmissionResult result =
        submitDocument(t.ctx(), draftFor("供应商换货", {{line("A", "5", "1", "5")}, {line("B", "3", "1", "3")}}));
    QCOMPARE(result.stored, stored);
    if (stored) {
      // 5 - 5 = 0 and 1 + 3 = 4.
      QCOMPARE(stockOf(t, "A"), QStringLiteral("0"));
      QCOMPARE(stockOf(t, "B"), QStringLiteral("4"));
      return;
    }
    // This refusal has the title 库存不足, unlike the untitled refusals above.
    QCOMPARE(result.messages, (QList<Message>{Message{"物品【A】库存不足，无法出库", "库存不足", MessageIcon::None}}));
    QCOMPARE(stockOf(t, "A"), QString::number(stock));
    QCOMPARE(stockOf(t, "B"), QStringLiteral("1"));
    QCOMPARE(t.rowCount("出入库记录"), 0);
    QCOMPARE(t.rowCount("换货"), 0);
  }

  // The document row fails after two lines were stored: everything goes back, the failure is told
  // under the mode's title, and the counter stays.
  void aFailedDocumentRowLeavesNothing_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("logged");
    QTest::newRow("采购") << "采购"
                          << "添加到采购库失败" << QStringList{};
    QTest::newRow("销售") << "销售"
                          << "添加到销售库失败" << QStringList{};
    // Only this mode writes an 错误 row to 日记 with the title and the failed statement, and logRows
    // still finds it after everything else was undone.
    QTest::newRow("客户退货") << "客户退货"
                              << "添加到客户退货库失败"
                              << QStringList{
                                     "错误|添加到客户退货库失败；insert into "
                                     "退货(订单号,类型,退货人,详情,总金额,实退,是否结款,备注,日期,操作员) "
                                     "values(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)"};
    // The failure of this mode is shown with an empty title.
    QTest::newRow("供应商退货") << "供应商退货"
                                << "" << QStringList{};
    QTest::newRow("客户换货") << "客户换货"
                              << "添加到客户换货库失败" << QStringList{};
    QTest::newRow("供应商换货") << "供应商换货"
                                << "添加到供应商换货库失败" << QStringList{};
  }
  void aFailedDocumentRowLeavesNothing() {
    QFETCH(QString, mode);
    QFETCH(QString, title);
    QFETCH(QStringList, logged);
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("A"), 10);
    addItem(t, QStringLiteral("B"), 10);
    const DocumentModeFacts* facts = documentModeFacts(mode);
    lockInserts(t, facts->documentTable);
    // Both lines touch stock before the row insert fails. The checks for 10 and 10 below show that
    // those changes are undone.
    const QList<DetailLine> two{line("A", "2", "1", "2"), line("B", "3", "1", "3")};
    QList<QList<DetailLine>> grids{two};
    if (facts->exchange) grids << two;

    const SubmissionResult result = submitDocument(t.ctx(), draftFor(mode, grids));
    QVERIFY(!result.stored);
    QCOMPARE(result.messages, (QList<Message>{Message{"数据不符合数据库的约束（已锁定）", title, MessageIcon::None}}));
    QCOMPARE(stockOf(t, "A"), QStringLiteral("10"));
    QCOMPARE(stockOf(t, "B"), QStringLiteral("10"));
    QCOMPARE(t.rowCount("出入库记录"), 0);
    QCOMPARE(logRows(t), logged);
    // No transaction may be left open after the failure.
    QVERIFY(!t.db().inTransaction());
    QCOMPARE(NextDailySequence(t.ctx().settings(), t.clock(), facts->kind), QStringLiteral("1"));
  }

  // A failed step of a line ends that grid; an exchange still tries its other grid, and each grid
  // reports its own failure under its own title.
  void aFailedLineStepIsToldPerGrid_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("locked");  // "update" of 库存 or "insert" into 出入库记录
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("logged");
    // The stock update of the line is the step that fails.
    QTest::newRow("sale update") << "销售"
                                 << "update" << QStringList{"更新库存失败"} << QStringList{};
    // The update passes, and the movement insert fails.
    QTest::newRow("sale movement") << "销售"
                                   << "insert" << QStringList{"添加出入库记录失败"} << QStringList{};
    QTest::newRow("return movement logs")
        << "客户退货"
        << "insert" << QStringList{"添加出入库记录失败"}
        << QStringList{
               "错误|添加出入库记录失败；insert into 出入库记录(物品名称,简称,规格,型号,单位,单价,数量,日期) "
               "values(?1,?2,?3,?4,?5,?6,?7,?8)"};
    // Each exchange grid names its own step, with 【原物品】 or 【换物品】 in the title.
    QTest::newRow("exchange update") << "客户换货"
                                     << "update" << QStringList{"更新【原物品】库存失败", "更新【换物品】库存失败"}
                                     << QStringList{};
    QTest::newRow("exchange movement") << "供应商换货"
                                       << "insert"
                                       << QStringList{"添加【原物品】到出入库记录失败",
                                                      "添加【换物品】到出入库记录失败"}
                                       << QStringList{};
  }
  void aFailedLineStepIsToldPerGrid() {
    QFETCH(QString, mode);
    QFETCH(QString, locked);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, logged);
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("A"), 10);
    const QString table = locked == "update" ? QStringLiteral("库存") : QStringLiteral("出入库记录");
    // Each run gets a fresh TestContext, so the single trigger name 锁定 does not clash.
    QVERIFY(
        t.db().execute(QStringLiteral("create trigger 锁定 before %1 on [%2] begin select raise(abort, '已锁定'); end")
                           .arg(locked, table)));
    const DocumentModeFacts* facts = documentModeFacts(mode);
    QList<QList<DetailLine>> grids{{line("A", "1", "1", "1")}};
    // Both exchange grids use A, so each grid alone hits the locked table.
    if (facts->exchange) grids << QList<DetailLine>{line("A", "1", "1", "1")};
    const SubmissionResult result = submitDocument(t.ctx(), draftFor(mode, grids));
    QVERIFY(!result.stored);
    QStringList shownTitles;
    for (const Message& m : result.messages) {
      QCOMPARE(m.text, QStringLiteral("数据不符合数据库的约束（已锁定）"));
      shownTitles << m.title;
    }
    QCOMPARE(shownTitles, titles);
    QCOMPARE(logRows(t), logged);
    // Whichever step failed, no stock change of the line is kept.
    QCOMPARE(stockOf(t, "A"), QStringLiteral("10"));
    QCOMPARE(t.rowCount("出入库记录"), 0);
    QCOMPARE(t.rowCount(facts->documentTable), 0);
  }

  void aStockQueryThatCannotRunIsAPlainMessage() {
    TestContext t;
    t.createStore();
    // Without 库存 the stock query of each exchange grid cannot run.
    QVERIFY(t.db().execute(QStringLiteral("drop table 库存")));
    const SubmissionResult result =
        submitDocument(t.ctx(), draftFor("客户换货", {{line("A", "1", "1", "1")}, {line("B", "1", "1", "1")}}));
    QVERIFY(!result.stored);
    // One untitled message for each grid.
    QCOMPARE(result.messages,
             (QList<Message>{Message{"查询【原物品】失败,导致无法继续,请重试", "", MessageIcon::None},
                             Message{"查询【换物品】失败,导致无法继续,请重试", "", MessageIcon::None}}));
    QCOMPARE(t.rowCount("换货"), 0);
  }

  void aSecondDocumentTakesTheNextNumber() {
    TestContext t;
    t.createStore();
    for (int i = 1; i <= 3; ++i) {
      // Each stored document advances the counter by one, so the numbers read 1, 2, 3 and then 4.
      QCOMPARE(NextDailySequence(t.ctx().settings(), t.clock(), DocumentKind::Purchase), QString::number(i));
      QVERIFY(submitDocument(t.ctx(), draftFor("采购", {{}})).stored);
    }
    QCOMPARE(NextDailySequence(t.ctx().settings(), t.clock(), DocumentKind::Purchase), QStringLiteral("4"));
    // The day kept beside the counters is 5, the day of the test clock's date.
    QCOMPARE(t.ctx().settings().read("当天", "当天"), QStringLiteral("5"));
  }

  // A program ended between storing a document and advancing the day's counter leaves the counter
  // behind the stored documents: the next window of the kind takes the sequence after the highest
  // stored today, so a stored number is never shown again. Other days, other prefixes in the same
  // table and numbers that are no sequence do not count; a counter that is ahead still decides.
  void aStoredNumberIsNeverGivenAgain_data() {
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QString>("counter");  // 次数 of the kind
    QTest::addColumn<QString>("next");
    // Each of the kinds 1 to 8 gets the same rows, so every prefix and table is checked.
    for (int k = 1; k <= 8; ++k) {
      const auto kind = DocumentKind(k);
      // Counter 2 alone would give 3, but prefix+today+"3" is stored, so the next is 4.
      QTest::addRow("%s, counter behind", qPrintable(documentKindPrefix(kind))) << kind << "2"
                                                                                << "4";
    }
    // Counter 7 is above the highest stored 3, so the next is 8.
    QTest::newRow("counter ahead") << DocumentKind::Sale << "7"
                                   << "8";
    // An empty counter still yields 4 from the stored 3.
    QTest::newRow("counter lost") << DocumentKind::Payment << ""
                                  << "4";
  }
  void aStoredNumberIsNeverGivenAgain() {
    QFETCH(DocumentKind, kind);
    QFETCH(QString, counter);
    QFETCH(QString, next);
    TestContext t;
    t.createStore();
    Settings& settings = t.ctx().settings();
    QVERIFY(settings.write("当天", "当天", "5"));
    QVERIFY(settings.write("次数", documentKindName(kind), counter));
    const QString table = documentKindTable(kind);
    const QString prefix = documentKindPrefix(kind);
    const QString today = stampText();
    // 86400 seconds back gives yesterday's stamp, whose 9 must not count.
    const QString yesterday = QString::number(today.toLongLong() - 86400);
    // Only the "3" and "2" rows are sequences of today under this prefix, so the highest, 3,
    // decides.
    for (const QString& number : {prefix + today + "3", prefix + yesterday + "9", "ZZ" + today + "8",
                                  prefix + today + "abc", prefix + today, prefix + today + "2"})
      QVERIFY2(t.db().execute(QStringLiteral("insert into [%1](订单号) values(?1)").arg(table), {number}),
               qPrintable(t.db().lastError()));
    QCOMPARE(NextDailySequence(settings, t.clock(), kind, t.db()), next);
    // On another day the counter starts again at 1.
    t.clock().set(t.clock().now().addDays(1));
    QCOMPARE(NextDailySequence(settings, t.clock(), kind, t.db()), QStringLiteral("1"));
  }

  // In normal use the number shown at opening is the number stored, and a submission that fails
  // does not advance the counter.
  void theNumberShownIsTheNumberStored() {
    TestContext t;
    t.createStore();
    // Mirrors a window opening: the kind's prefix, the clock's stamp, then the next sequence read
    // with the stored numbers.
    const auto opening = [&t] {
      return composeOrderNumber(DocumentKind::Sale, UnixTime::currentStamp(t.clock()),
                                NextDailySequence(t.ctx().settings(), t.clock(), DocumentKind::Sale, t.db()));
    };
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
      DocumentDraft d = draftFor("销售", {{}});
      d.orderNumber = opening();
      shown << d.orderNumber;
      QVERIFY(submitDocument(t.ctx(), d).stored);
    }
    // Each stored number is the one shown, so the counter and the stored rows stay in step.
    QCOMPARE(shown, (QStringList{"XS" + stampText() + "1", "XS" + stampText() + "2", "XS" + stampText() + "3"}));
    lockInserts(t, "销售");
    DocumentDraft failed = draftFor("销售", {{}});
    failed.orderNumber = opening();
    // The insert into 销售 is locked, so this submission fails.
    QVERIFY(!submitDocument(t.ctx(), failed).stored);
    // Still 4: the failed number shows again and the counter holds at 3.
    QCOMPARE(opening(), "XS" + stampText() + "4");
    QCOMPARE(t.ctx().settings().read("次数", "销售"), QStringLiteral("3"));
    QCOMPARE(t.scalar("select group_concat(订单号, ',') from 销售"), shown.join(QLatin1Char(',')));
  }

  void thePrintQuestionAndTheLogRow_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void thePrintQuestionAndTheLogRow() {
    QFETCH(bool, yes);
    TestContext t;
    t.createStore();
    if (yes) {
      t.ui().answerYes();
    } else {
      t.ui().answerNo();
    }
    DocumentDraft d = draftFor("客户换货", {{}, {}});
    d.orderNumber = QStringLiteral("KFHH17096000221");
    // askToPrintAndLog returns the answer, and the log row is written for either answer.
    QCOMPARE(askToPrintAndLog(t.ctx(), d), yes);
    QCOMPARE(t.ui().questions().size(), 1);
    QCOMPARE(t.ui().questions()[0].text, QStringLiteral("是否打印单据?"));
    QCOMPARE(logRows(t), QStringList{"事件|admin创建了客户换货单。订单号为：KFHH17096000221"});
  }

  // The warning check looks at the items of the mode's checked grid: the goods that come back in a
  // customer exchange, the goods given in a supplier exchange.
  void theWarningCheckLooksAtTheModesGrid_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("warned");
    QTest::newRow("sale") << "销售"
                          << "A";
    QTest::newRow("customer exchange") << "客户换货"
                                       << "A";
    QTest::newRow("supplier exchange") << "供应商换货"
                                       << "B";
  }
  void theWarningCheckLooksAtTheModesGrid() {
    QFETCH(QString, mode);
    QFETCH(QString, warned);
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("A"), 1);
    addItem(t, QStringLiteral("B"), 1);
    QStringList hints;
    t.ctx().showStockWarningHint = [&hints](const QString& hint) { hints << hint; };
    // Both items hold 1 and both are listed with "5", so the grid that the mode checks decides
    // which name appears in the hint.
    t.ctx().stockWarningRows = [] { return QList<std::pair<QString, QString>>{{"A", "5"}, {"B", "5"}}; };
    int pending = 0;
    // The callback passed last is called once here.
    checkStockWarnings(t.ctx(), draftFor(mode, {{line("A", "1", "1", "1")}, {line("B", "1", "1", "1")}}),
                       [&pending] { ++pending; });
    QCOMPARE(hints.size(), 1);
    QVERIFY2(hints[0].contains(warned), qPrintable(hints[0]));
    QCOMPARE(pending, 1);
  }
};

QTEST_GUILESS_MAIN(DocumentSubmissionTest)
#include "tst_documentsubmission.moc"
