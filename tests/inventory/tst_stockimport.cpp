#include <QTest>

#include "StockFixture.h"
#include "TestContext.h"
#include "core/GbkText.h"
#include "inventory/StockImport.h"

namespace {

const QString kHeader = QStringLiteral("物品名称,规格,型号,单位,数量,成本价,销售价（可空）,备注");

// Every column of every 库存 row, joined by "|", in stored order.
QStringList storedRows(TestContext& t) {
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

const QString kDone = QStringLiteral("导入完毕");

}  // namespace

class StockImportTest : public QObject {
  Q_OBJECT

 private slots:
  void templateBytes() {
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
    const QString cola = QStringLiteral("可乐|KL|500ml|瓶装|瓶|10|2.5|3.5|夏季");
    const QString tea = QStringLiteral("红茶|HC|250ml|盒装|盒|5|1.8||");

    QTest::newRow("CR LF") << gbk(h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n红茶,250ml,盒装,盒,5,1.8,,\r\n")
                           << QStringList{cola, tea} << kDone << info;
    QTest::newRow("LF only, no CR kept") << gbk(kHeader +
                                                "\n可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\n红茶,250ml,盒装,盒,5,1.8,,\n")
                                         << QStringList{cola, tea} << kDone << info;
    QTest::newRow("no final line break") << gbk(h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n红茶,250ml,盒装,盒,5,1.8,,")
                                         << QStringList{cola, tea} << kDone << info;
    QTest::newRow("unquoted last field keeps its commas")
        << gbk(h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季,冷饮\r\n")
        << QStringList{QStringLiteral("可乐|KL|500ml|瓶装|瓶|10|2.5|3.5|夏季,冷饮")} << kDone << info;
    QTest::newRow("quoted comma") << gbk(h + "\"可乐,大瓶\",\"1,5L\",瓶装,瓶,2,5,6,\"甲,乙\"\r\n")
                                  << QStringList{QStringLiteral("可乐,大瓶|KL,DP|1,5L|瓶装|瓶|2|5|6|甲,乙")} << kDone
                                  << info;
    QTest::newRow("doubled quote") << gbk(h + "\"电视\"\"32\"\"\",\"32\"\"\",,台,1,900,,\"说\"\"明\"\"\"\r\n")
                                   << QStringList{QStringLiteral("电视\"32\"|DS\"32\"|32\"||台|1|900||说\"明\"")}
                                   << kDone << info;
    QTest::newRow("quote inside an unquoted field")
        << gbk(h + "5\"寸盘,a\"b,,个,3,1,2,x\r\n") << QStringList{QStringLiteral("5\"寸盘|5\"CP|a\"b||个|3|1|2|x")}
        << kDone << info;
    QTest::newRow("line break inside quotes")
        << gbk(h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,\"夏季\r\n冷饮\"\r\n红茶,250ml,盒装,盒,5,1.8,,\r\n")
        << QStringList{QStringLiteral("可乐|KL|500ml|瓶装|瓶|10|2.5|3.5|夏季\r\n冷饮"), tea} << kDone << info;
    QTest::newRow("UTF-8 with byte order mark")
        << QByteArray("\xEF\xBB\xBF") + (h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n").toUtf8() << QStringList{cola}
        << kDone << info;
    QTest::newRow("UTF-8 without byte order mark")
        << (h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n").toUtf8() << QStringList{cola} << kDone << info;
    QTest::newRow("GBK with a character beyond GB2312")
        << gbk(h + "喆茶,,,,1,,,\r\n") << QStringList{QStringLiteral("喆茶|喆C||||1|||")} << kDone << info;
    QTest::newRow("blank lines are ignored")
        << gbk("\r\n" + h + "\r\n可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n,,,,,,,\r\n\n红茶,250ml,盒装,盒,5,1.8,,\r\n\r\n")
        << QStringList{cola, tea} << kDone << info;
    QTest::newRow("any header line") << gbk("a,b,c,d,e,f,g,h\r\n可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n")
                                     << QStringList{cola} << kDone << info;
    QTest::newRow("values are not checked")
        << gbk(h + "糖,,,,abc,x,,\r\n糖,,,,2,,,\r\n")
        << QStringList{QStringLiteral("糖|T||||abc|x||"), QStringLiteral("糖|T||||2|||")} << kDone << info;
    QTest::newRow("too few fields stops the import")
        << gbk(h + "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n红茶,250ml,盒装,盒,5,1.8\r\n") << QStringList{}
        << "第3行的字段少于8个，请检查\r\n没有导入任何数据" << warning;
    QTest::newRow("line number counts lines inside quotes")
        << gbk(h + "可乐,,,,1,,,\"甲\r\n乙\"\r\n\r\n红茶\r\n") << QStringList{}
        << "第5行的字段少于8个，请检查\r\n没有导入任何数据" << warning;
    QTest::newRow("short header line") << gbk("物品名称,规格\r\n可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n")
                                       << QStringList{} << "第1行的字段少于8个，请检查\r\n没有导入任何数据" << warning;
    QTest::newRow("quote left open") << gbk(h + "\"可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季\r\n") << QStringList{}
                                     << "第2行的引号没有闭合，请检查\r\n没有导入任何数据" << warning;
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
    QCOMPARE(result.messages, QList<Message>({{message, {}, MessageIcon(icon)}}));
    QCOMPARE(result.ok, !rows.isEmpty());
    QCOMPARE(result.rows, int(rows.size()));
    QCOMPARE(storedRows(t), rows);
    QCOMPARE(logRows(t), rows.isEmpty() ? QStringList() : QStringList{QStringLiteral("提示|admin导入库存成功")});
    QVERIFY(!t.db().inTransaction());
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
    QCOMPARE(result.messages, QList<Message>({{QStringLiteral("这一行不能导入"), QStringLiteral("导入库存失败"), {}},
                                              {QStringLiteral("导入失败"), {}, {}}}));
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
    QCOMPARE(checkStockEmptyForImport(t.ctx()).ok, true);
    addStockRows(t, {sampleStock().first()});
    const Outcome refused = checkStockEmptyForImport(t.ctx());
    QVERIFY(!refused.ok);
    QCOMPARE(
        refused.message,
        Message(
            {QStringLiteral("当前库存已有数据，防止数据出现重复错乱，不支持导入\r\n请先清空库存数据再导入"), {}, {}}));
    QVERIFY(t.db().execute(QStringLiteral("drop table 库存")));
    const Outcome unreadable = checkStockEmptyForImport(t.ctx());
    QVERIFY(!unreadable.ok);
    QCOMPARE(unreadable.message,
             Message({QStringLiteral("no such table: 库存"), QStringLiteral("查询库存数据失败"), {}}));
  }
};

QTEST_MAIN(StockImportTest)
#include "tst_stockimport.moc"
