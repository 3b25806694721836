/*
 * Tests the stock CSV import: importStockCsv on file bytes, the number parsers stockQuantityOf and
 * stockPriceOf, the template stockTemplateBytes and the guard checkStockEmptyForImport. Each
 * import test creates a store, imports bytes, and compares the result's messages, ok flag and row
 * count with the stored 库存 rows and the 日记 rows. Files may be GBK or UTF-8, with or without a byte
 * order mark, and may follow either the template header or the header of 导出库存. A refused file or a
 * failed insert stores no row, writes no log and leaves no transaction open. Two tests use a
 * second connection from otherProgram to check concurrent imports and a locked store.
 */
#include <QTest>
#include <QThread>

#include "StockFixture.h"
#include "TestContext.h"
#include "core/GbkText.h"
#include "inventory/StockImport.h"
#include "inventory/StockItems.h"

namespace {

// The template has eight columns. 简称 is absent because the import makes it from the name, so
// stored rows have nine fields.
const QString kHeader = QStringLiteral("物品名称,规格,型号,单位,数量,成本价,销售价（可空）,备注");

// Every column of every 库存 row, joined by "|", in stored order.
QStringList storedRows(TestContext& t) {
  // All nine columns are included, the derived 简称 among them.
  QStringList rows;
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select * from 库存 order by rowid"), t.db())) return {QStringLiteral("?")};
  while (rs.step()) {
    QStringList cells;
    for (int c = 1; c <= rs.columnCount(); ++c) cells << rs.text(c);
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

QByteArray gbk(const QString& text) {
  return toGbk(text);
}

QString done(int rows) {
  return QStringLiteral("导入完毕，共导入%1行库存").arg(rows);
}

// The refusal of a header that is neither the template's nor the export's, on that line.
QString headerRefusal(int line) {
  return QStringLiteral(
             "第%1行的表头不是库存导入文件的格式，请检查\r\n"
             "表头应为：物品名称,规格,型号,单位,数量,成本价,销售价（可空）,备注\r\n"
             "（也可以是本程序“导出库存”导出的文件的表头）\r\n没有导入任何数据")
      .arg(line);
}

// The header line of the file 导出库存 writes.
const QString kExportHeader = QStringLiteral(
    "\"物品名称\",\"物品简称\",\"物品规格\",\"物品型号\",\"单位\",\"当前数量\",\"成本价\",\"销售价\",\"备注\"\r\n");

}  // namespace

class StockImportTest : public QObject {
  Q_OBJECT

 private slots:
  void templateBytes() {
    // 24 characters of two GBK bytes each, 7 commas and CR LF make 48 + 7 + 2 = 57 bytes.
    const QByteArray bytes = stockTemplateBytes();
    QCOMPARE(bytes.size(), 57);
    QCOMPARE(bytes, gbk(kHeader + QStringLiteral("\r\n")));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
  }

  void files_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");

    const int info = int(MessageIcon::Information);
    const int warning = int(MessageIcon::Warning);
    const int none = int(MessageIcon::None);
    const QString h = kHeader + QStringLiteral("\r\n");
    // Expected stored rows; KL and HC are the abbreviations made from the names.
    const QString cola = QStringLiteral("可乐|KL|500ml|瓶装|瓶|10|2.5|3.5|夏季");
    // The empty sale price and note are stored as empty fields.
    const QString tea = QStringLiteral("红茶|HC|250ml|盒装|盒|5|1.8||");

    QTest::newRow("CR LF") << gbk(h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n红茶,250ml,盒装,盒,5,1.8,,\r\n")
                           << QStringList{cola, tea} << done(2) << info;
    // With LF-only lines, no CR may be left at the end of the note.
    QTest::newRow("LF only, no CR kept") << gbk(kHeader +
                                                "\n可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\n红茶,250ml,盒装,盒,5,1.8,,\n")
                                         << QStringList{cola, tea} << done(2) << info;
    QTest::newRow("no final line break") << gbk(h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n红茶,250ml,盒装,盒,5,1.8,,")
                                         << QStringList{cola, tea} << done(2) << info;
    // An unquoted last field takes the rest of the line, commas included.
    QTest::newRow("unquoted last field keeps its commas")
        << gbk(h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季,冷饮\r\n")
        << QStringList{QStringLiteral("可乐|KL|500ml|瓶装|瓶|10|2.5|3.5|夏季,冷饮")} << done(1) << info;
    // The abbreviation keeps the comma of the name it is made from.
    QTest::newRow("quoted comma") << gbk(h + "\"可乐,大瓶\",\"1,5L\",瓶装,瓶,2,5,6,\"甲,乙\"\r\n")
                                  << QStringList{QStringLiteral("可乐,大瓶|KL,DP|1,5L|瓶装|瓶|2|5|6|甲,乙")} << done(1)
                                  << info;
    QTest::newRow("doubled quote") << gbk(h + "\"电视\"\"32\"\"\",\"32\"\"\",,台,1,900,,\"说\"\"明\"\"\"\r\n")
                                   << QStringList{QStringLiteral("电视\"32\"|DS\"32\"|32\"||台|1|900||说\"明\"")}
                                   << done(1) << info;
    // A quote inside an unquoted field is kept literally and does not start quoting.
    QTest::newRow("quote inside an unquoted field")
        << gbk(h + "5\"寸盘,a\"b,,个,3,1,2,x\r\n") << QStringList{QStringLiteral("5\"寸盘|5\"CP|a\"b||个|3|1|2|x")}
        << done(1) << info;
    // A quoted CR LF stays in the note, and the row after it is still read.
    QTest::newRow("line break inside quotes")
        << gbk(h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,\"夏季\r\n冷饮\"\r\n红茶,250ml,盒装,盒,5,1.8,,\r\n")
        << QStringList{QStringLiteral("可乐|KL|500ml|瓶装|瓶|10|2.5|3.5|夏季\r\n冷饮"), tea} << done(2) << info;
    QTest::newRow("UTF-8 with byte order mark")
        << QByteArray("\xEF\xBB\xBF") + (h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n").toUtf8() << QStringList{cola}
        << done(1) << info;
    // UTF-8 is recognised even without a byte order mark.
    QTest::newRow("UTF-8 without byte order mark")
        << (h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n").toUtf8() << QStringList{cola} << done(1) << info;
    // A character the abbreviation rule cannot convert is kept as it is in the abbreviation.
    QTest::newRow("GBK with a character beyond GB2312")
        << gbk(h + "喆茶,,,,1,,,\r\n") << QStringList{QStringLiteral("喆茶|喆C||||1|||")} << done(1) << info;
    // Blank lines and lines of only commas are skipped, before the header as well as after it.
    QTest::newRow("blank lines are ignored")
        << gbk("\r\n" + h + "\r\n可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n,,,,,,,\r\n\n红茶,250ml,盒装,盒,5,1.8,,\r\n\r\n")
        << QStringList{cola, tea} << done(2) << info;
    // Lines above the header are skipped.
    QTest::newRow("title line above the header")
        << gbk("2024年3月库存盘点\r\n\r\n" + h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n") << QStringList{cola}
        << done(1) << info;
    // Columns are matched by header name, so 单位 in the second column still lands in 单位, and
    // remarks like "(元)" are tolerated.
    QTest::newRow("header with other remarks, columns in another order")
        << gbk("物品名称,单位,规格,型号,数量,成本价(元),销售价,备注\r\n可乐,瓶,500ml,瓶装,10,2.5,3.5,夏季\r\n")
        << QStringList{cola} << done(1) << info;
    QTest::newRow("a header of neither layout") << gbk("a,b,c,d,e,f,g,h\r\n可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n")
                                                << QStringList{} << headerRefusal(1) << warning;
    // The export's header needs all nine columns.
    QTest::newRow("the export's header with a column missing")
        << gbk("物品名称,物品简称,物品规格,物品型号,单位,当前数量,成本价,销售价\r\n可乐,KL,500ml,瓶装,瓶,10,2.5,3."
               "5\r\n")
        << QStringList{} << headerRefusal(1) << warning;
    QTest::newRow("the program's own export")
        << gbk(kExportHeader +
               "\"可乐\",\"KL\",\"500ml\",\"瓶装\",\"瓶\",\"10\",\"2.5元\",\"3.5元\",\"夏季\"\r\n"
               "\"红茶\",\"HC\",\"250ml\",\"盒装\",\"盒\",\"5\",\"1.8元\",\"\",\"\"\r\n")
        << QStringList{cola, tea} << done(2) << info;
    // The leading apostrophe the export adds is taken off. "'abc" keeps its apostrophe, since
    // "abc" would not have been given one, and the old abbreviation is ignored and made again from
    // the name.
    QTest::newRow("export: apostrophes off, abbreviation made afresh")
        << gbk(kExportHeader + "\"'=1+1\",\"旧简称\",\"'-1\",\"'@x\",\"个\",\"'-3\",\"0.5元\",\"1元\",\"'abc\"\r\n")
        << QStringList{QStringLiteral("=1+1|=1+1|-1|@x|个|-3|0.5|1|'abc")} << done(1) << info;
    QTest::newRow("template: a price may carry 元")
        << gbk(h + "糖,,,,2,5元,,\r\n") << QStringList{QStringLiteral("糖|T||||2|5||")} << done(1) << info;
    QTest::newRow("price with a thousands comma")
        << gbk(h + "糖,,,,2,\"1,500\",,\r\n") << QStringList{}
        << "第2行的成本价「1,500」不是数字，请检查\r\n没有导入任何数据" << warning;
    QTest::newRow("quantity that is a word") << gbk(h + "糖,,,,2,,,\r\n盐,,,,abc,,,\r\n") << QStringList{}
                                             << "第3行的数量「abc」不是整数，请检查\r\n没有导入任何数据" << warning;
    QTest::newRow("quantity with a fraction") << gbk(h + "糖,,,,1.5,,,\r\n") << QStringList{}
                                              << "第2行的数量「1.5」不是整数，请检查\r\n没有导入任何数据" << warning;
    QTest::newRow("empty quantity") << gbk(h + "糖,,,,,,,\r\n") << QStringList{}
                                    << "第2行的数量为空，请填写整数\r\n没有导入任何数据" << warning;
    QTest::newRow("sale price that is a word") << gbk(h + "糖,,,,1,2,贵,\r\n") << QStringList{}
                                               << "第2行的销售价「贵」不是数字，请检查\r\n没有导入任何数据" << warning;
    QTest::newRow("numbers with blanks and leading zeros")
        << gbk(h + "糖,,,,007, 2.50 ,.5,\r\n") << QStringList{QStringLiteral("糖|T||||7|2.50|.5|")} << done(1) << info;
    QTest::newRow("too few fields stops the import")
        << gbk(h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n红茶,250ml,盒装,盒,5,1.8\r\n") << QStringList{}
        << "第3行的字段少于8个，请检查\r\n没有导入任何数据" << warning;
    QTest::newRow("line number counts lines inside quotes")
        << gbk(h + "可乐,,,,1,,,\"甲\r\n乙\"\r\n\r\n红茶\r\n") << QStringList{}
        << "第5行的字段少于8个，请检查\r\n没有导入任何数据" << warning;
    QTest::newRow("short line above: the next line is the header")
        << gbk("物品名称,规格\r\n可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n") << QStringList{} << headerRefusal(2)
        << warning;
    // Export-format lines need nine fields.
    QTest::newRow("export line with too few fields")
        << gbk(kExportHeader + "可乐,KL,500ml,瓶装,瓶,10,2.5元,3.5元\r\n") << QStringList{}
        << "第2行的字段少于9个，请检查\r\n没有导入任何数据" << warning;
    QTest::newRow("quote left open") << gbk(h + "\"可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n") << QStringList{}
                                     << "第2行的引号没有闭合，请检查\r\n没有导入任何数据" << warning;
    // Files with no data rows get no icon and no refusal line.
    QTest::newRow("the template alone") << stockTemplateBytes() << QStringList{}
                                        << "数据为空，请检查\r\n可能原因：格式错误" << none;
    QTest::newRow("header without line break")
        << gbk(kHeader) << QStringList{} << "数据为空，请检查\r\n可能原因：格式错误" << none;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << "数据为空，请检查\r\n可能原因：格式错误" << none;
  }
  void files() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    QFETCH(int, icon);
    TestContext t;
    t.createStore();
    const StockImportResult result = importStockCsv(t.ctx(), file);
    // Every case yields exactly one message.
    QCOMPARE(result.messages, QList<Message>({{message, {}, MessageIcon(icon)}}));
    QCOMPARE(result.ok, !rows.isEmpty());
    QCOMPARE(result.rows, int(rows.size()));
    QCOMPARE(storedRows(t), rows);
    // A log row of class 提示 is written only when rows were stored.
    QCOMPARE(logRows(t), rows.isEmpty() ? QStringList() : QStringList{QStringLiteral("提示|admin导入库存成功")});
    QVERIFY(!t.db().inTransaction());
    // Quantities are stored as integers.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from 库存 where typeof(数量)<>'integer'")), QStringLiteral("0"));
  }

  // The quantity accepts a sign and surrounding blanks and drops leading zeros, but no point. The
  // price keeps the text as typed apart from trimming and a trailing 元, and may be empty. "-"
  // marks a refusal.
  void quantitiesAndPrices_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quantity");  // "-" when refused
    QTest::addColumn<QString>("price");     // "-" when refused
    QTest::newRow("whole") << "10"
                           << "10"
                           << "10";
    QTest::newRow("signs and blanks") << " -2 "
                                      << "-2"
                                      << "-2";
    QTest::newRow("leading zeros") << "007"
                                   << "7"
                                   << "007";
    QTest::newRow("fraction") << "2.50"
                              << "-"
                              << "2.50";
    QTest::newRow("point first or last") << ".5"
                                         << "-"
                                         << ".5";
    QTest::newRow("point last") << "1."
                                << "-"
                                << "1.";
    QTest::newRow("with 元") << "3.5元"
                             << "-"
                             << "3.5";
    QTest::newRow("empty") << ""
                           << "-"
                           << "";
    QTest::newRow("point alone") << "."
                                 << "-"
                                 << "-";
    QTest::newRow("sign alone") << "+"
                                << "-"
                                << "-";
    QTest::newRow("word") << "abc"
                          << "-"
                          << "-";
    QTest::newRow("two points") << "1.2.3"
                                << "-"
                                << "-";
    QTest::newRow("exponent") << "1e3"
                              << "-"
                              << "-";
    QTest::newRow("thousands comma") << "1,500"
                                     << "-"
                                     << "-";
    // The quantity refuses these 19 digits while the price accepts the same text.
    QTest::newRow("too many digits") << "1234567890123456789"
                                     << "-"
                                     << "1234567890123456789";
  }
  void quantitiesAndPrices() {
    QFETCH(QString, text);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    const std::optional<qint64> q = stockQuantityOf(text);
    QCOMPARE(q ? QString::number(*q) : QStringLiteral("-"), quantity);
    const std::optional<QString> p = stockPriceOf(text);
    QCOMPARE(p.value_or(QStringLiteral("-")), price);
  }

  void progressCountsTheRows() {
    TestContext t;
    t.createStore();
    QList<QPair<int, int>> calls;
    const StockImportResult result = importStockCsv(
        t.ctx(), gbk(kHeader + "\r\n糖,,,,1,,,\r\n盐,,,,2,,,\r\n醋,,,,3,,,\r\n"), [&calls](int done, int total) {
          calls.append({done, total});
        });
    QVERIFY(result.ok);
    // One call before the first row, then one after each row: four calls for three rows.
    QCOMPARE(calls, (QList<QPair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  }

  void failedInsertStoresNothing() {
    TestContext t;
    t.createStore();
    QVERIFY(
        t.db().execute(QStringLiteral("create trigger 坏行 before insert on 库存 when new.物品名称='坏' "
                                      "begin select raise(abort, '这一行不能导入'); end")));
    const StockImportResult result =
        importStockCsv(t.ctx(), gbk(kHeader + "\r\n可乐,,,,1,,,\r\n坏,,,,2,,,\r\n红茶,,,,3,,,\r\n"));
    QVERIFY(!result.ok);
    QCOMPARE(result.messages,
             QList<Message>(
                 {{QStringLiteral("数据不符合数据库的约束（这一行不能导入）"), QStringLiteral("导入库存失败"), {}},
                  {QStringLiteral("导入失败"), {}, {}}}));
    // The first row, inserted before the failure, must not remain: the import is stored whole or
    // not at all.
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 0);
    QCOMPARE(logRows(t), QStringList());
    QVERIFY(!t.db().inTransaction());
    // The store is usable afterwards.
    QVERIFY(importStockCsv(t.ctx(), gbk(kHeader + "\r\n可乐,,,,1,,,\r\n")).ok);
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 1);
  }

  void onlyAnEmptyStockTakesAnImport() {
    TestContext t;
    t.createStore();
    // An empty 库存 passes the check.
    QCOMPARE(checkStockEmptyForImport(t.ctx()).ok, true);
    addStockRows(t, {sampleStock().first()});
    const Outcome refused = checkStockEmptyForImport(t.ctx());
    QVERIFY(!refused.ok);
    QCOMPARE(
        refused.message,
        Message(
            {QStringLiteral("当前库存已有数据，防止数据出现重复错乱，不支持导入\r\n请先清空库存数据再导入"), {}, {}}));
    // With the table gone the check fails with the engine text rather than reporting the stock
    // empty.
    QVERIFY(t.db().execute(QStringLiteral("drop table 库存")));
    const Outcome unreadable = checkStockEmptyForImport(t.ctx());
    QVERIFY(!unreadable.ok);
    QCOMPARE(
        unreadable.message,
        Message({QStringLiteral("数据库操作失败（no such table: 库存）"), QStringLiteral("查询库存数据失败"), {}}));
  }

  // Two programs importing the same file into the same empty stock at once: the emptiness check
  // runs inside each import's own transaction, so one stores the file and the other is refused.
  void twoImportsAtOnceStoreTheFileOnce() {
    TestContext t;
    t.createStore();
    // A second connection to the same store, standing for another program.
    const auto other = t.otherProgram();
    QString text = kHeader + QStringLiteral("\r\n");
    // 2000 rows make each import take long enough for the two to overlap.
    for (int i = 0; i < 2000; ++i) text += QStringLiteral("物品%1,,,,1,,,\r\n").arg(i);
    const QByteArray file = gbk(text);
    StockImportResult theirs;
    QThread* second = QThread::create([&] { theirs = importStockCsv(*other->ctx, file); });
    second->start();
    const StockImportResult ours = importStockCsv(t.ctx(), file);
    // Up to 60 seconds are allowed for the other thread to finish.
    QVERIFY(second->wait(60000));
    delete second;
    // Exactly one of the two imports succeeds.
    QCOMPARE(int(ours.ok) + int(theirs.ok), 1);
    const StockImportResult& refused = ours.ok ? theirs : ours;
    QCOMPARE(
        refused.messages,
        QList<Message>({{QStringLiteral("当前库存已有数据，防止数据出现重复错乱，不支持导入\r\n请先清空库存数据再导入"),
                         {},
                         MessageIcon::None}}));
    // 2000 rows, not 4000: the file is stored once.
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 2000);
  }

  // The check that the stock is empty cannot read while another program holds the store: that is
  // a failure with the engine's reason, never "empty", and nothing is imported.
  void emptinessCheckUnderALockFails() {
    TestContext t;
    t.createStore();
    addStockRows(t, {sampleStock().first()});
    const auto other = t.otherProgram();
    // The other connection holds an exclusive transaction until the rollback below.
    QVERIFY(other->ctx->db().execute(QStringLiteral("begin exclusive")));
    // A 20 ms busy timeout makes the locked reads fail quickly.
    t.db().setBusyTimeout(20);
    const QString locked = QStringLiteral("数据库正被其他程序使用（已锁定），请稍后再试（database is locked）");
    const Outcome check = checkStockEmptyForImport(t.ctx());
    QVERIFY(!check.ok);
    QCOMPARE(check.message, Message({locked, QStringLiteral("查询库存数据失败"), {}}));
    const StockImportResult result = importStockCsv(t.ctx(), gbk(kHeader + "\r\n可乐,,,,1,,,\r\n"));
    QVERIFY(!result.ok);
    // The import fails with the same locked-store text, from the check it runs itself.
    QCOMPARE(result.messages.first().text, locked);
    QVERIFY(other->ctx->db().execute(QStringLiteral("rollback")));
    // After the lock is released, only the fixture row is present.
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 1);
  }
};

QTEST_MAIN(StockImportTest)
#include "tst_stockimport.moc"
