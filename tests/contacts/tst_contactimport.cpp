/*
 * Tests importing and exporting contact books through the contacts window's menu items 导入表格, 导出表格
 * and 导出模版(通用). A test writes the file's bytes (GBK, or UTF-8 with a BOM) into the test folder and
 * hands its path to `t.ui().answerFile` before triggering the item. It then checks the messages,
 * the book's rows through `bookRows`, the newest log row, the progress bar, that no transaction is
 * left open, and where the file dialog started. The cases cover header detection, line endings,
 * quoting, duplicates, all-or-nothing failure, progress reporting, a close during the import, and
 * the round trip of export, clear and import.
 */
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include "ContactsTestHelpers.h"
#include "GuiTest.h"
#include "contacts/ContactImport.h"
#include "core/GbkText.h"
#include "ui/FileDialogStart.h"

using namespace contacts_test;

namespace {

// The template header, encoded as GBK. `exportTemplate` expects the written template to hold this
// same text.
const QByteArray kHeader =
    toGbk(QStringLiteral("所属分类（必须对应程序内部已有的分类）,姓名,电话,地址,折扣（供应商不用填折扣1-10）,备注"));
QString done(qsizetype contacts) {
  return QStringLiteral("导入通讯录完毕，共导入%1个联系人，请刷新").arg(contacts);
}

// `line` is the file line on which a header was looked for.
QString headerRefusal(int line) {
  return QStringLiteral(
             "第%1行的表头不是通讯录导入文件的格式，请检查\r\n"
             "表头应为：所属分类（必须对应程序内部已有的分类）,姓名,电话,地址,折扣（供应商不用填折扣1-10）,"
             "备注\r\n（也可以是本程序“导出表格”导出的文件的表头）\r\n没有导入任何数据")
      .arg(line);
}

// The header the grid export writes: eight quoted fields ending in 操作员 and 编号, the same text
// `exportGrid` checks.
const QString kExportHeader =
    QStringLiteral("\"所属分类\",\"姓名\",\"电话\",\"地址\",\"折扣\",\"备注\",\"操作员\",\"编号\"\r\n");
// The second message, shown after a duplicate or a failed insert.
const QString kFailed = QStringLiteral("导入失败，请修改正确后再继续");

// A GBK file: the header line and the given lines, each ended by CR LF.
QByteArray gbkFile(const QStringList& lines) {
  QByteArray bytes = kHeader + "\r\n";
  for (const QString& line : lines) bytes += toGbk(line) + "\r\n";
  return bytes;
}

// A file of `count` customers named 新0, 新1, ... with line `badLine` (counted from 1, the header
// being line 1) naming `badName` instead.
QByteArray manyLines(int count, int badLine, const QString& badName) {
  QStringList lines;
  for (int i = 0; i < count; ++i)
    lines << QStringLiteral("未分类,%1,1,路,5,").arg(i + 2 == badLine ? badName : QStringLiteral("新%1").arg(i));
  return gbkFile(lines);
}

// Every row of a book as "类型|用户名|电话|地址|[折扣|]备注|操作员", in 编号 order.
QStringList bookRows(TestContext& t, const QString& book) {
  // The supplier book has no 折扣 column. Ordering by 编号 keeps rows in insertion order, so `before +
  // added` can be compared as a list.
  const QString columns = book == QStringLiteral("客户") ? QStringLiteral("类型,用户名,电话,地址,折扣,备注,操作员")
                                                         : QStringLiteral("类型,用户名,电话,地址,备注,操作员");
  RecordSet rs;
  // Returns an empty list when the statement cannot be prepared. Column numbers for `rs.text` run
  // from 1 to `columnCount()`.
  if (!rs.prepare(QStringLiteral("select %1 from %2 order by 编号").arg(columns, book), t.db())) return {};
  QStringList rows;
  while (rs.step()) {
    QStringList cells;
    for (int c = 1; c <= rs.columnCount(); ++c) cells << rs.text(c);
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

QString writeFile(TestContext& t, const QString& name, const QByteArray& bytes) {
  const QString path = t.path(name);
  QFile f(path);
  // Returns an empty path when the file cannot be opened or is not fully written.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
  return path;
}

QString lastLog(TestContext& t) {
  return t.scalar(QStringLiteral("select 事件||'|'||内容 from 日记 order by rowid desc limit 1"));
}

}  // namespace

class ContactImportTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the book to import into, the file's bytes, the expected messages, and the rows
  // expected after the book's existing one.
  void import_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<Message>>("messages");
    QTest::addColumn<QStringList>("added");  // rows after the one the book had
    // Each book holds one contact before the import: 老王 (customers) or 老李 (suppliers).
    const auto imported = [](qsizetype contacts) { return QList<Message>{plain(done(contacts))}; };
    const auto duplicate = [](const QString& name) {
      return QList<Message>{plain(QStringLiteral("[%1]已存在，请修改再继续").arg(name)), plain(kFailed)};
    };

    // The seventh field is kept inside 备注, joined with a comma ("老客户,常来"). 操作员 is the logged-in
    // account, not a field of the file.
    QTest::newRow("customer line") << "客户" << gbkFile({QStringLiteral("未分类,客户甲,123,城东,8,老客户,常来")})
                                   << imported(1) << QStringList{"未分类|客户甲|123|城东|8|老客户,常来|小王"};
    // The file gives suppliers a 折扣 (9, 10), but it is not stored.
    QTest::newRow("supplier 折扣 ignored")
        << "供应商"
        << gbkFile({QStringLiteral("厂家,供货甲,456,城西,9,月结"), QStringLiteral("厂家,供货乙,7,城北,10,")})
        << imported(2) << QStringList{"厂家|供货甲|456|城西|月结|小王", "厂家|供货乙|7|城北||小王"};
    // LF-only line ends are accepted. The category 乙类 is not in the category table and is stored
    // as written.
    QTest::newRow("LF only") << "客户"
                             << QByteArray(kHeader + "\n" +
                                           toGbk(QStringLiteral("批发,甲,1,东,5,a\n乙类,乙,2,西,6,b\n")))
                             << imported(2) << QStringList{"批发|甲|1|东|5|a|小王", "乙类|乙|2|西|6|b|小王"};
    QTest::newRow("last line without line break")
        << "客户" << QByteArray(kHeader + "\r\n" + toGbk(QStringLiteral("批发,甲,1,东,5,a\r\n批发,乙,2,西,6,b")))
        << imported(2) << QStringList{"批发|甲|1|东|5|a|小王", "批发|乙|2|西|6|b|小王"};
    // Empty lines and a line made only of empty fields (",,,,,") are skipped, so one contact is
    // imported.
    QTest::newRow("blank lines ignored") << "客户"
                                         << QByteArray(kHeader + "\r\n\r\n" +
                                                       toGbk(QStringLiteral("批发,甲,1,东,5,a")) + "\r\n,,,,,\r\n\r\n")
                                         << imported(1) << QStringList{"批发|甲|1|东|5|a|小王"};
    // The BOM makes the file read as UTF-8. Quoted fields keep their commas, a doubled quote
    // becomes one quote, and a quoted CR LF stays in 备注. A header with the short column names is
    // also accepted.
    QTest::newRow("UTF-8 with quotes") << "客户"
                                       << QByteArray("\xEF\xBB\xBF") +
                                              QStringLiteral(
                                                  "所属分类,姓名,电话,地址,折扣,备注\r\n未分类,\"王,二\",1,"
                                                  "\"路\"\"8\"\"号\",5,\"多行\r\n备注\"\r\n")
                                                  .toUtf8()
                                       << imported(1) << QStringList{"未分类|王,二|1|路\"8\"号|5|多行\r\n备注|小王"};
    QTest::newRow("category stored as written") << "客户" << gbkFile({QStringLiteral("没有的类,甲,1,东,5,a")})
                                                << imported(1) << QStringList{"没有的类|甲|1|东|5|a|小王"};
    QTest::newRow("a name of the other book") << "供应商" << gbkFile({QStringLiteral("未分类,老王,1,东,,")})
                                              << imported(1) << QStringList{"未分类|老王|1|东||小王"};
    QTest::newRow("header only") << "客户" << gbkFile({}) << imported(0) << QStringList{};
    QTest::newRow("title line above the header")
        << "客户"
        << QByteArray(toGbk(QStringLiteral("客户名单（2024年）\r\n")) + gbkFile({QStringLiteral("批发,甲,1,东,5,a")}))
        << imported(1) << QStringList{"批发|甲|1|东|5|a|小王"};
    QTest::newRow("columns by name, in another order")
        << "客户" << toGbk(QStringLiteral("姓名,所属分类,电话,地址,备注,折扣\r\n甲,批发,1,东,a,5\r\n")) << imported(1)
        << QStringList{"批发|甲|1|东|5|a|小王"};
    QTest::newRow("a header of neither layout")
        << "客户" << toGbk(QStringLiteral("分类,名字,电话,地址,折扣,备注\r\n批发,甲,1,东,5,a\r\n"))
        << QList<Message>{plain(headerRefusal(1), {}, MessageIcon::Warning)} << QStringList{};
    // A leading apostrophe is removed where the shown cells follow it with +, = or -, but it is
    // kept before x. The file's 操作员 (别人) is replaced by the importing account.
    QTest::newRow("the book's own export")
        << "客户"
        << toGbk(kExportHeader + QStringLiteral("\"批发\",\"甲\",\"'+86 1\",\"'=东\",\"5\",\"'-a\",\"别人\",\"7\"\r\n"
                                                "\"未分类\",\"乙\",\"'x\",\"\",\"\",\"\",\"别人\",\"8\"\r\n"))
        << imported(2) << QStringList{"批发|甲|+86 1|=东|5|-a|小王", "未分类|乙|'x||||小王"};
    QTest::newRow("export line with too few fields")
        << "供应商" << toGbk(kExportHeader + QStringLiteral("未分类,甲,1,东,,a,别人\r\n"))
        << QList<Message>{plain(QStringLiteral("第2行的字段少于8个，请检查\r\n没有导入任何数据"), {},
                                MessageIcon::Warning)}
        << QStringList{};
    QTest::newRow("empty file") << "客户" << QByteArray() << QList<Message>{plain(QStringLiteral("数量为0，无法导入"))}
                                << QStringList{};
    // The whole file is refused: 客户乙, which clashes with nothing, is not stored either.
    QTest::newRow("duplicate within the file")
        << "客户"
        << gbkFile({QStringLiteral("未分类,客户甲,1,东,5,"), QStringLiteral("未分类,客户乙,2,西,5,"),
                    QStringLiteral("批发,客户甲,3,南,5,")})
        << duplicate(QStringLiteral("客户甲")) << QStringList{};
    QTest::newRow("duplicate of the book")
        << "客户" << gbkFile({QStringLiteral("未分类,客户甲,1,东,5,"), QStringLiteral("未分类,老王,2,西,5,")})
        << duplicate(QStringLiteral("老王")) << QStringList{};
    QTest::newRow("duplicate of the book, supplier") << "供应商" << gbkFile({QStringLiteral("未分类,老李,1,东,5,")})
                                                     << duplicate(QStringLiteral("老李")) << QStringList{};
    QTest::newRow("duplicate within the file, far apart")
        << "客户" << manyLines(300, 260, QStringLiteral("新17")) << duplicate(QStringLiteral("新17")) << QStringList{};
    QTest::newRow("duplicate of the book, far down")
        << "客户" << manyLines(300, 190, QStringLiteral("老王")) << duplicate(QStringLiteral("老王")) << QStringList{};
    QTest::newRow("too few fields") << "客户"
                                    << gbkFile({QStringLiteral("未分类,甲,1,东,5,a"), QStringLiteral("未分类,乙,2,西")})
                                    << QList<Message>{plain(
                                           QStringLiteral("第3行的字段少于6个，请检查\r\n没有导入任何数据"), {},
                                           MessageIcon::Warning)}
                                    << QStringList{};
    QTest::newRow("unclosed quote") << "客户" << gbkFile({QStringLiteral("未分类,\"甲,1,东,5,a")})
                                    << QList<Message>{plain(
                                           QStringLiteral("第2行的引号没有闭合，请检查\r\n没有导入任何数据"), {},
                                           MessageIcon::Warning)}
                                    << QStringList{};
  }
  // Each book starts with one contact. The staff account holds both import rights, so either book
  // can be imported into.
  void import() {
    QFETCH(QString, book);
    QFETCH(QByteArray, file);
    QFETCH(QList<Message>, messages);
    QFETCH(QStringList, added);
    TestContext t;
    t.createStore();
    addContacts(t, QStringLiteral("客户"), {{QStringLiteral("未分类"), QStringLiteral("老王"), QStringLiteral("0")}});
    addContacts(t, QStringLiteral("供应商"), {{QStringLiteral("未分类"), QStringLiteral("老李"), QStringLiteral("0")}});
    t.loginAsStaff(QStringLiteral("小王"), {QStringLiteral("导入客户通讯录"), QStringLiteral("导入供应商通讯录")});
    const QStringList before = bookRows(t, book);
    const QString logBefore = lastLog(t);
    ContactsWindow w(t.ctx(), book);
    w.show();
    t.ui().answerFile(writeFile(t, QStringLiteral("导入.csv"), file));
    trigger(w, QStringLiteral("导入表格"));
    QCOMPARE(t.ui().messages(), messages);
    QCOMPARE(bookRows(t, book), before + added);
    // A successful import is known by its first message. In every other case the newest log row
    // must not change.
    const bool imported = messages.value(0).text.startsWith(QStringLiteral("导入通讯录完毕"));
    QCOMPARE(lastLog(t), imported ? QStringLiteral("事件|小王批量导入了%1通讯录。").arg(book) : logBefore);
    // The progress bar is back at 0 after the import, whether it succeeded or failed.
    QCOMPARE(child<QProgressBar>(w, QStringLiteral("进度条1"))->value(), 0);
    QVERIFY(!t.db().inTransaction());
    QCOMPARE(t.ui().dialogDirectories(), QStringList{dialogStartFolder()});
  }

  // In a book that was empty, only the file's own names can clash.
  void duplicateInAnEmptyBook_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("next line") << gbkFile({QStringLiteral("未分类,甲,1,东,5,"), QStringLiteral("未分类,甲,2,西,5,")})
                               << "甲";
    QTest::newRow("far apart") << manyLines(300, 280, QStringLiteral("新3")) << "新3";
  }
  // The window is never shown; the menu item still runs the import and its checks.
  void duplicateInAnEmptyBook() {
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    TestContext t;
    t.createStore();
    ContactsWindow w(t.ctx(), QStringLiteral("客户"));
    t.ui().answerFile(writeFile(t, QStringLiteral("a.csv"), file));
    trigger(w, QStringLiteral("导入表格"));
    QCOMPARE(t.ui().messages(),
             (QList<Message>{plain(QStringLiteral("[%1]已存在，请修改再继续").arg(name)), plain(kFailed)}));
    QCOMPARE(t.rowCount(QStringLiteral("客户")), 0);
  }

  void importIsAllOrNothing() {
    TestContext t;
    t.createStore();
    // The 250th contact cannot be stored: the 249 before it, in earlier statements, go too.
    QVERIFY(
        t.db().execute(QStringLiteral("create trigger no before insert on 客户 when new.用户名='新249' "
                                      "begin select raise(abort, '磁盘已满'); end")));
    ContactsWindow w(t.ctx(), QStringLiteral("客户"));
    w.show();
    int largestStep = 0;
    // The bar ends at 0, so the largest value it reached is kept in a lambda that captures
    // `largestStep` by reference.
    connect(child<QProgressBar>(w, QStringLiteral("进度条1")), &QProgressBar::valueChanged, this,
            [&](int v) { largestStep = qMax(largestStep, v); });
    t.ui().answerFile(writeFile(t, QStringLiteral("a.csv"), manyLines(300, 0, QString())));
    trigger(w, QStringLiteral("导入表格"));
    QCOMPARE(t.ui().messages(), (QList<Message>{plain(QStringLiteral("添加进数据库失败")), plain(kFailed)}));
    QCOMPARE(t.rowCount(QStringLiteral("客户")), 0);
    QVERIFY(!t.db().inTransaction());
    // Reaching at least 250 shows that the lines up to the failing 新249 were processed before the
    // failure rolled everything back.
    QVERIFY(largestStep >= 250);
    QCOMPARE(child<QProgressBar>(w, QStringLiteral("进度条1"))->maximum(), 301);
    QCOMPARE(child<QProgressBar>(w, QStringLiteral("进度条1"))->value(), 0);
  }

  void importOfManyLines() {
    TestContext t;
    t.createStore();
    ContactsWindow w(t.ctx(), QStringLiteral("客户"));
    w.show();
    t.ui().answerFile(writeFile(t, QStringLiteral("a.csv"), manyLines(1234, 0, QString())));
    // The watcher is created before the trigger so that it records the progress window's show and
    // hide.
    ProgressWatcher progress;
    trigger(w, QStringLiteral("导入表格"));
    // The progress window shows before the file is read and closes before the closing message.
    QCOMPARE(progress.events(), QStringList({"show:导入表格|正在导入客户通讯录……",
                                             "hide:导入表格|正在导入客户通讯录：已处理 1234 行，共 1234 行"}));
    QCOMPARE(t.ui().messages(), QList<Message>{plain(done(1234))});
    QCOMPARE(t.rowCount(QStringLiteral("客户")), 1234);
    // The two highest 编号 values hold 新1233 and 新1232, so the rows were stored in file order.
    QCOMPARE(t.scalar(QStringLiteral("select group_concat(用户名) from (select 用户名 from 客户 order by 编号 desc "
                                     "limit 2)")),
             QStringLiteral("新1233,新1232"));
  }

  // A close that arrives while the import runs (here from a timer, as the main window's own
  // events may) waits: the window, deleted on close as the main window opens it, must outlive
  // the import's transaction.
  void closeDuringImportIsRefused() {
    TestContext t;
    t.createStore();
    // `QPointer` becomes null when the window is deleted, which lets the test see whether the
    // close destroyed it.
    QPointer<ContactsWindow> w = new ContactsWindow(t.ctx(), QStringLiteral("客户"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    bool closeRefused = false;
    // The zero-delay timer fires only when the event loop runs. Because `closeRefused` ends up
    // true, the close arrived while the import was still running. The 30000-line file keeps the
    // import running long enough.
    QTimer::singleShot(0, w, [&] { closeRefused = !w->close(); });
    t.ui().answerFile(writeFile(t, QStringLiteral("a.csv"), manyLines(30000, 0, QString())));
    trigger(*w, QStringLiteral("导入表格"));
    QVERIFY(closeRefused);
    QVERIFY(w && w->isVisible());
    QCOMPARE(t.ui().messages(), QList<Message>{plain(done(30000))});
    QCOMPARE(t.rowCount(QStringLiteral("客户")), 30000);
    QVERIFY(!t.db().inTransaction());
    w->close();
    // The window is deleted by the event loop after this close, so the test polls until the
    // pointer becomes null.
    QTRY_VERIFY(!w);
  }

  void importWithoutFile() {
    TestContext t;
    t.createStore();
    ContactsWindow w(t.ctx(), QStringLiteral("客户"));
    // An empty answer stands for a cancelled dialog: nothing is shown and nothing is imported.
    t.ui().answerFile(QString());
    trigger(w, QStringLiteral("导入表格"));
    QVERIFY(t.ui().messages().isEmpty());
    t.ui().answerFile(t.path(QStringLiteral("没有这个文件.csv")));
    trigger(w, QStringLiteral("导入表格"));
    QCOMPARE(t.ui().messages(),
             QList<Message>{plain(QStringLiteral("无法打开文件，没有导入任何数据"), {}, MessageIcon::Warning)});
    // Neither attempt wrote a log row.
    QCOMPARE(t.rowCount(QStringLiteral("日记")), 0);
  }

  // Export, clear, import: the book comes back as it was, for cells that a CSV file or a
  // spreadsheet could change on the way.
  void exportClearImportGivesTheBookBack_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QList<Row>>("rows");
    // Cells with commas, quotes, line breaks, leading zeros and formula-like starts, which the
    // export and import must carry through unchanged.
    const QList<QPair<const char*, QList<Row>>> fixtures{
        {"plain", {{"批发", "张三", "13800001111", "城东", "8", "老客户"}, {"未分类", "李四", "", "", "", ""}}},
        {"commas and quotes",
         {{"批发", "王,二", "1,2", "\"新\"村,3号", "9", "甲,乙,\"丙\""}, {"未分类", "\"", ",", "", "", "\"\""}}},
        {"line breaks", {{"未分类", "赵五", "1", "第一行\r\n第二行", "", "备\n注\r\n"}}},
        {"leading zeros", {{"未分类", "007号", "0571-88886666", "00101室", "09", "000"}}},
        {"formula-like cells",
         {{"未分类", "=HYPERLINK(\"x\")", "+86 138", "-5", "@home", "'=公式"},
          {"未分类", "'撇号", "''-1", "\t制表", "", "'"}}},
    };
    // Five fixtures for each of the two books give ten data rows, named like "客户: plain".
    for (const char* book : {"客户", "供应商"}) {
      for (const auto& [name, rows] : fixtures) {
        QList<Row> bookRows = rows;
        // The supplier book keeps no 折扣.
        if (QString::fromUtf8(book) == QStringLiteral("供应商")) {
          // `addContacts` stores no 折扣 for suppliers, so the field is cleared to keep the rows as
          // the book will hold them.
          for (Row& r : bookRows) r.discount.clear();
        }
        QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(book), QString::fromUtf8(name))))
            << QString::fromUtf8(book) << bookRows;
      }
    }
  }
  void exportClearImportGivesTheBookBack() {
    QFETCH(QString, book);
    QFETCH(QList<Row>, rows);
    TestContext t;
    t.createStore();
    // Adds 批发 to the book's category table; the plain and commas fixtures use it as a category.
    addCategoryRow(t, book + QStringLiteral("分类"), QStringLiteral("批发"));
    addContacts(t, book, rows);
    const QStringList before = bookRows(t, book);
    QCOMPARE(before.size(), rows.size());
    ContactsWindow w(t.ctx(), book);
    w.show();
    clickTreeItem(w, QStringLiteral("全部用户"));
    QVERIFY(waitForRead(w));
    const QString path = t.path(QStringLiteral("通讯录.csv"));
    t.ui().answerFile(path);
    trigger(w, QStringLiteral("导出表格"));
    // The yes answer is given before clearing, so the clear goes ahead and empties the book.
    t.ui().answerYes();
    trigger(w, QStringLiteral("清空通讯录"));
    QCOMPARE(t.rowCount(book), 0);
    t.ui().answerFile(path);
    trigger(w, QStringLiteral("导入表格"));
    // The export and the clear add their own messages first, so only the last one is the import's.
    QCOMPARE(t.ui().messages().last(), plain(done(rows.size())));
    QCOMPARE(bookRows(t, book), before);
  }

  // ---- template and grid export

  void exportTemplate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // .csv is appended only when the typed name lacks it.
    QTest::newRow("name without .csv") << "模版"
                                       << "模版.csv";
    QTest::newRow("name with .csv") << "通讯录.csv"
                                    << "通讯录.csv";
  }
  void exportTemplate() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    TestContext t;
    t.createStore();
    ContactsWindow w(t.ctx(), QStringLiteral("供应商"));
    t.ui().answerFile(t.path(typed));
    trigger(w, QStringLiteral("导出模版(通用)"));
    QCOMPARE(t.ui().messages(), QList<Message>{plain(QStringLiteral("导出模版完毕"))});
    QFile f(t.path(written));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // 89 bytes: the template header in GBK followed by CR LF.
    QCOMPARE(bytes.size(), 89);
    QVERIFY(bytes.startsWith("\xCB\xF9\xCA\xF4"));    // 所属 in GBK
    QVERIFY(bytes.endsWith("\xB1\xB8\xD7\xA2\r\n"));  // 备注 and CR LF
    QCOMPARE(
        fromGbk(bytes),
        QStringLiteral("所属分类（必须对应程序内部已有的分类）,姓名,电话,地址,折扣（供应商不用填折扣1-10）,备注\r\n"));
    // A name that already ends in .csv does not get the extension a second time.
    QVERIFY(!QFile::exists(t.path(written + QStringLiteral(".csv"))));
    // The next save dialog starts in the folder used last.
    t.ui().answerFile(QString());
    trigger(w, QStringLiteral("导出模版(通用)"));
    QCOMPARE(t.ui().dialogDirectories(),
             (QStringList{QDir(dialogStartFolder()).filePath(QStringLiteral("通讯录模版.csv")),
                          QDir(QDir(t.dir()).absolutePath()).filePath(QStringLiteral("通讯录模版.csv"))}));
    // The cancelled save adds no message.
    QCOMPARE(t.ui().messages().size(), 1);
  }

  void exportTemplateFailure() {
    TestContext t;
    t.createStore();
    ContactsWindow w(t.ctx(), QStringLiteral("客户"));
    // The folder in the path does not exist, so the save fails. The message names the file and the
    // reason.
    t.ui().answerFile(t.path(QStringLiteral("没有的文件夹/模版")));
    trigger(w, QStringLiteral("导出模版(通用)"));
    QCOMPARE(t.ui().messages(),
             QList<Message>{plain(QStringLiteral("导出模版失败\n保存文件失败：模版.csv（文件夹不存在）"))});
  }

  void exportGrid() {
    TestContext t;
    t.createStore();
    addContacts(t, QStringLiteral("客户"),
                {{QStringLiteral("批发"), QStringLiteral("张三"), QStringLiteral("138"), QStringLiteral("城东"),
                  QStringLiteral("8"), QStringLiteral("老客户")},
                 {QStringLiteral("未分类"), QStringLiteral("李四"), QStringLiteral("139")}});
    ContactsWindow w(t.ctx(), QStringLiteral("客户"));
    w.show();
    clickTreeItem(w, QStringLiteral("全部用户"));
    QVERIFY(waitForRead(w));
    // The typed name has no .csv, so the file is written as 通讯录.csv. The dialog offered 客户通讯录.csv
    // at the start path.
    t.ui().answerFile(t.path(QStringLiteral("通讯录")));
    trigger(w, QStringLiteral("导出表格"));
    // The count is of data rows, two here; the header line is not counted.
    QCOMPARE(t.ui().messages(), QList<Message>{plain(QStringLiteral("导出完毕，共导出2行"))});
    QCOMPARE(t.ui().dialogDirectories(), QStringList{dialogStartPath(QStringLiteral("客户通讯录.csv"))});
    QFile f(t.path(QStringLiteral("通讯录.csv")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Header and rows as the grid shows them, the hidden 折扣 included, the row number left out.
    QCOMPARE(fromGbk(f.readAll()),
             QStringLiteral("\"所属分类\",\"姓名\",\"电话\",\"地址\",\"折扣\",\"备注\",\"操作员\",\"编号\"\r\n"
                            "\"批发\",\"张三\",\"138\",\"城东\",\"8\",\"老客户\",\"admin\",\"1\"\r\n"
                            "\"未分类\",\"李四\",\"139\",\"\",\"\",\"\",\"admin\",\"2\"\r\n"));
  }
};

QTEST_MAIN(ContactImportTest)
#include "tst_contactimport.moc"
