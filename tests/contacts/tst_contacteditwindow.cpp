/*
 * Tests the contact editor and the batch category move window, each against a fresh store that
 * `fillBooks` seeds. A test opens a window with an opening string of the form "book|action". It
 * drives the controls by object name as a user would, then checks three things: the messages and
 * questions recorded by `t.ui()`, the stored rows read back with SQL, and the newest row of the 日记
 * table. When the editor opens as a modal dialog from the contacts window, `onNextModal` drives it
 * from a polling timer while `trigger` is still running. The concurrent-add test calls
 * `saveContact` directly from two threads, one per program context.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "ContactsTestHelpers.h"
#include "GuiTest.h"
#include "contacts/CategoryMoveWindow.h"
#include "contacts/ContactEditWindow.h"
#include "contacts/ContactEditor.h"

using namespace contacts_test;

namespace {

// Two categories besides 未分类 in each book, and 张三 (折扣 8) among the customers.
void fillBooks(TestContext& t) {
  // The `opening` test expects each combo to list 未分类 first and then these rows in insertion
  // order. With that order, index 2 is 零售 for customers and 代理 for suppliers.
  addCategoryRow(t, QStringLiteral("客户分类"), QStringLiteral("批发"));
  addCategoryRow(t, QStringLiteral("客户分类"), QStringLiteral("零售"));
  addCategoryRow(t, QStringLiteral("供应商分类"), QStringLiteral("厂家"));
  addCategoryRow(t, QStringLiteral("供应商分类"), QStringLiteral("代理"));
  // 张三 has every field, including 折扣 8, which `change` checks is kept. 李五 has only three fields,
  // so its address, discount and remark keep the empty defaults of `Row`.
  addContacts(t, QStringLiteral("客户"),
              {{QStringLiteral("批发"), QStringLiteral("张三"), QStringLiteral("13800001111"), QStringLiteral("城东"),
                QStringLiteral("8"), QStringLiteral("老客户")},
               {QStringLiteral("零售"), QStringLiteral("李五"), QStringLiteral("139")}});
  // 青禾厂 is the name `addRefused` uses to hit the supplier book's duplicate check.
  addContacts(t, QStringLiteral("供应商"),
              {{QStringLiteral("厂家"), QStringLiteral("青禾厂"), QStringLiteral("0571")}});
}

// Texts are collected in index order, so comparing with a list checks the order as well as the
// content.
QStringList comboItems(QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// Each pointer comes from `child`, which warns and returns null when no control has the name.
struct EditorControls {
  QComboBox* category;
  QLineEdit* name;
  QLineEdit* phone;
  QPlainTextEdit* address;
  QPlainTextEdit* remark;
  QLineEdit* id;
  QPushButton* submit;
};

// The braced values initialise `EditorControls` in field order, so this list must follow the order
// of the struct's fields.
EditorControls controls(ContactEditWindow& e) {
  return {
      child<QComboBox>(e, QStringLiteral("组合框分类")),      child<QLineEdit>(e, QStringLiteral("编辑框姓名")),
      child<QLineEdit>(e, QStringLiteral("编辑框电话")),      child<QPlainTextEdit>(e, QStringLiteral("编辑框地址")),
      child<QPlainTextEdit>(e, QStringLiteral("编辑框备注")), child<QLineEdit>(e, QStringLiteral("编辑框编号")),
      child<QPushButton>(e, QStringLiteral("超级按钮确定"))};
}

// Submits through a mouse click on the named button, the same path a user takes.
void submit(QWidget& e) {
  QTest::mouseClick(child<QPushButton>(e, QStringLiteral("超级按钮确定")), Qt::LeftButton);
}

// The stored row of a contact: 类型, 电话, 地址, 备注, 操作员 (and 折扣 for customers, "NULL" when
// it is NULL).
QString storedRow(TestContext& t, const QString& table, const QString& name) {
  // The 折扣 part is added only for 客户, because the supplier table has no 折扣 column (see
  // `addContacts`). `ifnull` matters because in SQLite `||` with a NULL operand yields NULL for
  // the whole string. Without it, a customer with no discount would give an empty result instead
  // of "...|NULL".
  const QString discount = table == QStringLiteral("客户") ? QStringLiteral("||'|'||ifnull(折扣,'NULL')") : QString();
  // `arg(discount, table)` fills %1 with the optional 折扣 suffix and %2 with the table name.
  return t.scalar(QStringLiteral("select 类型||'|'||电话||'|'||地址||'|'||备注||'|'||操作员%1 from %2 where 用户名=?1")
                      .arg(discount, table),
                  {name});
}

// Ordering by rowid descending gives the row inserted last. Tests compare it with a value saved
// earlier to tell whether a save wrote a log row.
QString lastLog(TestContext& t) {
  return t.scalar(QStringLiteral("select 事件||'|'||内容 from 日记 order by rowid desc limit 1"));
}

// Reads only the 客户 table, so it is used only for customers.
QString idOf(TestContext& t, const QString& name) {
  return t.scalar(QStringLiteral("select 编号 from 客户 where 用户名=?1"), {name});
}

}  // namespace

class ContactEditWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Each opening string is the book, then "|", then the action. The window title is expected to be
  // the action followed by the book.
  void opening_data() {
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("categories");
    QTest::newRow("add customer") << "客户|增加"
                                  << "增加客户" << QStringList{"未分类", "批发", "零售"};
    QTest::newRow("add supplier") << "供应商|增加"
                                  << "增加供应商" << QStringList{"未分类", "厂家", "代理"};
    QTest::newRow("change customer") << "客户|修改"
                                     << "修改客户" << QStringList{"未分类", "批发", "零售"};
    QTest::newRow("change supplier") << "供应商|修改"
                                     << "修改供应商" << QStringList{"未分类", "厂家", "代理"};
  }
  // The window is only constructed, not shown, so everything checked here is set up by the
  // constructor.
  void opening() {
    QFETCH(QString, opening);
    QFETCH(QString, caption);
    QFETCH(QStringList, categories);
    TestContext t;
    t.createStore();
    fillBooks(t);
    ContactEditWindow e(t.ctx(), opening);
    QCOMPARE(e.windowTitle(), caption);
    QCOMPARE(e.size(), QSize(299, 353));
    const EditorControls c = controls(e);
    QCOMPARE(comboItems(c.category), categories);
    QCOMPARE(c.category->currentIndex(), 0);
    QCOMPARE(c.name->geometry(), QRect(81, 48, 197, 24));
    QCOMPARE(c.address->geometry(), QRect(81, 117, 199, 69));
    QCOMPARE(c.remark->geometry(), QRect(81, 196, 200, 74));
    QVERIFY(c.id->isHidden());
    QCOMPARE(c.submit->text(), QStringLiteral("提交"));
    // The label is one multi-line string; its blank CRLF lines space the captions down the left
    // side beside the boxes.
    QCOMPARE(
        child<QLabel>(e, QStringLiteral("透明标签1"))->text(),
        QStringLiteral(
            "所属分类：\r\n\r\n\r\n    姓名：\r\n\r\n\r\n    电话：\r\n\r\n\r\n    地址：\r\n\r\n\r\n\r\n\r\n\r\n\r\n  "
            "  备注："));
    QVERIFY(c.name->text().isEmpty());
  }

  // The customer row ends in NULL because the editor sets no 折扣. The supplier row has no 折扣 field
  // at all. "南京路\n8号" is the address as typed, split by the Return key.
  void add_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("stored");
    QTest::newRow("customer") << "客户"
                              << "添加客户成功，请刷新"
                              << "零售|021-5|南京路\n8号|新客|小王|NULL";
    QTest::newRow("supplier") << "供应商"
                              << "添加供应商成功，请刷新"
                              << "代理|021-5|南京路\n8号|新客|小王";
  }
  void add() {
    QFETCH(QString, book);
    QFETCH(QString, done);
    QFETCH(QString, stored);
    TestContext t;
    t.createStore();
    fillBooks(t);
    // The staff login makes 小王 the 操作员 stored with the new row.
    t.loginAsStaff(QStringLiteral("小王"));
    const int logRows = t.rowCount(QStringLiteral("日记"));
    ContactEditWindow e(t.ctx(), book + QStringLiteral("|增加"));
    e.show();
    const EditorControls c = controls(e);
    // Index 2 picks 零售 in the customer book and 代理 in the supplier book, matching the first field
    // of `stored`.
    c.category->setCurrentIndex(2);
    typeText(c.name, QStringLiteral("王二"));
    typeText(c.phone, QStringLiteral("021-5"));
    // Focus is moved first so that the Return key below lands in the address box and becomes a
    // line break in the stored 地址.
    c.address->setFocus();
    typeText(c.address, QStringLiteral("南京路"));
    QTest::keyClick(c.address, Qt::Key_Return);
    typeText(c.address, QStringLiteral("8号"));
    typeText(c.remark, QStringLiteral("新客"));
    submit(e);
    QCOMPARE(t.ui().messages(), QList<Message>{plain(done)});
    QCOMPARE(storedRow(t, book, QStringLiteral("王二")), stored);
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);  // adding writes no log row
    // The window stays open with its boxes as they were.
    QVERIFY(e.isVisible());
    QCOMPARE(c.name->text(), QStringLiteral("王二"));
  }

  // `added` is the expected change in the book's row count. The third row shows that the duplicate
  // check looks only at the book being added to: a customer's name is accepted in the supplier
  // book.
  void addRefused_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("noCategories");
    QTest::addColumn<Message>("message");
    QTest::addColumn<int>("added");
    QTest::newRow("customer exists") << "客户"
                                     << "张三" << false
                                     << plain(QStringLiteral("该客户已存在"), {}, MessageIcon::Information) << 0;
    QTest::newRow("supplier exists") << "供应商"
                                     << "青禾厂" << false
                                     << plain(QStringLiteral("该供应商已存在"), {}, MessageIcon::Information) << 0;
    QTest::newRow("a customer's name in the supplier book")
        << "供应商"
        << "张三" << false << plain(QStringLiteral("添加供应商成功，请刷新")) << 1;
    // Typing an empty string leaves the name box empty, so the submit reaches the empty-name
    // refusal.
    QTest::newRow("empty name") << "客户"
                                << "" << false << plain(QStringLiteral("姓名不能为空")) << 0;
    QTest::newRow("no category") << "客户"
                                 << "王二" << true << plain(QStringLiteral("所有分类不能为空")) << 0;
  }
  void addRefused() {
    QFETCH(QString, book);
    QFETCH(QString, name);
    QFETCH(bool, noCategories);
    QFETCH(Message, message);
    QFETCH(int, added);
    TestContext t;
    t.createStore();
    fillBooks(t);
    // `arg(book)` builds 客户分类 or 供应商分类. The window is opened after the delete, so its combo is
    // filled from the emptied table.
    if (noCategories) QVERIFY(t.db().execute(QStringLiteral("delete from %1分类").arg(book)));
    const int before = t.rowCount(book);
    ContactEditWindow e(t.ctx(), book + QStringLiteral("|增加"));
    e.show();
    typeText(controls(e).name, name);
    submit(e);
    QCOMPARE(t.ui().messages(), QList<Message>{message});
    QCOMPARE(t.rowCount(book), before + added);
  }

  // The editor is reached through the contacts window's menu, so it runs as a modal dialog inside
  // `trigger`. The watch must therefore be set up before `trigger` is called.
  void change() {
    TestContext t;
    t.createStore();
    fillBooks(t);
    ContactsWindow book(t.ctx(), QStringLiteral("客户"));
    book.show();
    clickTreeItem(book, QStringLiteral("全部用户"));
    QVERIFY(waitForRead(book));
    // Grid row 1 is the first data row, since `gridRows` also starts at 1. The values checked in
    // `shown` prove that this row is 张三.
    clickCell(*grid(book), 1, 3);
    const QString id = idOf(t, QStringLiteral("张三"));
    // The login comes after the grid has been read but before the edit. 小王, with 修改客户, is the
    // account named in both the saved row and the log.
    t.loginAsStaff(QStringLiteral("小王"), {QStringLiteral("修改客户")});

    QStringList shown;
    // This lambda runs inside the dialog's own event loop. It records the values the editor was
    // opened with before changing anything.
    auto watch = onNextModal<ContactEditWindow>([&](ContactEditWindow& e) {
      const EditorControls c = controls(e);
      shown << e.windowTitle() << c.category->currentText() << c.name->text() << c.phone->text()
            << c.address->toPlainText() << c.remark->toPlainText() << c.id->text();
      // Another contact's name is accepted when changing.
      c.name->clear();
      typeText(c.name, QStringLiteral("李五"));
      c.category->setCurrentIndex(c.category->findText(QStringLiteral("零售")));
      // After this submit `onNextModal` calls `reject` only if the dialog is still visible.
      submit(e);
    });
    trigger(book, QStringLiteral("修改用户"));
    // `seen` becomes true only if the dialog appeared within the default 2000 ms. `trigger`
    // returns only after the dialog's loop has ended.
    QVERIFY(watch->seen);
    // The last value is the hidden 编号 box, which carries the key of the row being changed.
    QCOMPARE(shown, (QStringList{"修改客户", "批发", "张三", "13800001111", "城东", "老客户", id}));
    QCOMPARE(t.ui().messages(),
             QList<Message>{plain(QStringLiteral("修改成功，请刷新"), {}, MessageIcon::Information)});
    // 折扣 is kept; 操作员 is the account that saved.
    QCOMPARE(t.scalar(QStringLiteral("select 类型||'|'||用户名||'|'||折扣||'|'||操作员 from 客户 where 编号=?1"), {id}),
             QStringLiteral("零售|李五|8|小王"));
    // Two rows now carry the name 李五: the original one and 张三 renamed.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from 客户 where 用户名='李五'")), QStringLiteral("2"));
    QCOMPARE(lastLog(t), QStringLiteral("事件|用户[小王]修改客户[李五]"));
  }

  // 旧类 has no row in 客户分类, so the combo falls back to index 0 (未分类). Submitting without touching
  // the combo then replaces 旧类 with 未分类 in the stored row. The draft is passed straight to the
  // editor as the current values.
  void changeOfACategoryTheTableLacks() {
    TestContext t;
    t.createStore();
    fillBooks(t);
    QVERIFY(t.db().execute(QStringLiteral("update 客户 set 类型='旧类' where 用户名='张三'")));
    ContactDraft current{
        QStringLiteral("旧类"),         QStringLiteral("张三"), QStringLiteral("1"), QString(), QString(),
        idOf(t, QStringLiteral("张三"))};
    ContactEditWindow e(t.ctx(), QStringLiteral("客户|修改"), current);
    e.show();
    QCOMPARE(controls(e).category->currentText(), QStringLiteral("未分类"));
    submit(e);
    QCOMPARE(t.scalar(QStringLiteral("select 类型 from 客户 where 用户名='张三'")), QStringLiteral("未分类"));
  }

  void changeOfADeletedContact() {
    TestContext t;
    t.createStore();
    fillBooks(t);
    // The draft is built, including its 编号 from `idOf`, before the row is deleted, so the editor
    // holds a key that no longer matches any row.
    ContactDraft current{
        QStringLiteral("批发"),         QStringLiteral("张三"), QStringLiteral("1"), QString(), QString(),
        idOf(t, QStringLiteral("张三"))};
    QVERIFY(t.db().execute(QStringLiteral("delete from 客户 where 用户名='张三'")));
    const int logRows = t.rowCount(QStringLiteral("日记"));
    ContactEditWindow e(t.ctx(), QStringLiteral("客户|修改"), current);
    e.show();
    submit(e);
    // Nothing was stored, so no success is reported.
    QCOMPARE(t.ui().messages(),
             QList<Message>{plain(QStringLiteral("该客户已不存在，请刷新"), QStringLiteral("修改失败"))});
    // Only 李五 remains, so the failed change neither re-created 张三 nor added a row.
    QCOMPARE(t.rowCount(QStringLiteral("客户")), 1);
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);
  }

  // Each breakage runs after the window has opened and just before submit, so it hits the save
  // rather than the opening. `raise(abort, ...)` puts its text inside the reported constraint
  // message.
  void databaseFailures_data() {
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<Message>("message");
    QTest::newRow("add, look-up fails") << "供应商|增加"
                                        << "drop table 供应商"
                                        << plain(QStringLiteral("数据库操作失败（no such table: 供应商）"),
                                                 QStringLiteral("查询供应商是否存在失败"));
    QTest::newRow("add, insert fails")
        << "客户|增加"
        << "create trigger no before insert on 客户 begin select raise(abort, '不许增加'); end"
        << plain(QStringLiteral("数据不符合数据库的约束（不许增加）"), QStringLiteral("添加客户失败"));
    QTest::newRow("change fails")
        << "客户|修改"
        << "create trigger no before update on 客户 begin select raise(abort, '不许修改'); end"
        << plain(QStringLiteral("数据不符合数据库的约束（不许修改）"), QStringLiteral("修改失败"));
  }
  void databaseFailures() {
    QFETCH(QString, opening);
    QFETCH(QString, breakage);
    QFETCH(Message, message);
    TestContext t;
    t.createStore();
    fillBooks(t);
    ContactDraft current{
        QStringLiteral("批发"),         QStringLiteral("张三"), QStringLiteral("1"), QString(), QString(),
        idOf(t, QStringLiteral("张三"))};
    const int logRows = t.rowCount(QStringLiteral("日记"));
    ContactEditWindow e(t.ctx(), opening, current);
    e.show();
    // A name is typed only for the add openings, so the empty-name refusal does not stop the save
    // before it reaches the database. The change openings take the name from `current`.
    if (opening.endsWith(QStringLiteral("增加"))) typeText(controls(e).name, QStringLiteral("王二"));
    QVERIFY(t.db().execute(breakage));
    submit(e);
    QCOMPARE(t.ui().messages(), QList<Message>{message});
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);
    // 张三 is still stored under its own 编号, so no failing path renamed or removed it.
    QCOMPARE(t.scalar(QStringLiteral("select 用户名 from 客户 where 编号=?1"), {current.id}), QStringLiteral("张三"));
  }

  // Two programs adding the same names at the same moment: the look-up and the insert are one
  // transaction, so every name is stored once and the later copy is told it exists.
  void twoProgramsAddTheSameContacts() {
    TestContext t;
    t.createStore();
    const auto other = t.otherProgram();
    // The opening is built directly, without a window, so both threads call `saveContact` with the
    // same book and action.
    const ContactEditOpening opening{*ContactBook::fromMode(QStringLiteral("客户")), ContactEditAction::Add};
    constexpr int kNames = 150;
    // Counts successes. It warns on any failure other than the 该客户已存在 refusal, so an unexpected
    // error shows in the test log when the totals do not match.
    const auto addAll = [&opening](AppContext& ctx, int* added) {
      for (int i = 0; i < kNames; ++i) {
        const ContactDraft draft{QStringLiteral("未分类"), QStringLiteral("客户%1").arg(i), {}, {}, {}, {}};
        const Outcome outcome = saveContact(ctx, opening, draft);
        if (outcome.ok) {
          ++*added;
        } else if (outcome.message.text != QStringLiteral("该客户已存在")) {
          qWarning("%s", qPrintable(outcome.message.text));
        }
      }
    };
    int ours = 0;
    int theirs = 0;
    // `other->ctx` is the second program's context. Its loop runs on this thread while ours runs
    // on the main thread, so both attempt 客户0 to 客户149 at the same time.
    QThread* second = QThread::create([&] { addAll(*other->ctx, &theirs); });
    second->start();
    addAll(t.ctx(), &ours);
    QVERIFY(second->wait(60000));
    delete second;
    // There are 300 attempts, two for each of the 150 names. Exactly 150 must succeed and the
    // other 150 must be refused, with no name stored twice.
    QCOMPARE(ours + theirs, kNames);
    QCOMPARE(t.rowCount(QStringLiteral("客户")), kNames);
    QCOMPARE(t.scalar(QStringLiteral("select count(distinct 用户名) from 客户")), QString::number(kNames));
  }

  // ---- batch category move

  void moveWindow() {
    TestContext t;
    t.createStore();
    fillBooks(t);
    // The window is opened for the supplier book, so its target combo lists the supplier
    // categories.
    CategoryMoveWindow m(t.ctx(), QStringLiteral("供应商"));
    QCOMPARE(m.windowTitle(), QStringLiteral("批量移动类别"));
    QCOMPARE(m.size(), QSize(322, 195));
    QCOMPARE(child<QLabel>(m, QStringLiteral("透明标签1"))->text(), QStringLiteral("需要移动类别："));
    QCOMPARE(child<QLabel>(m, QStringLiteral("透明标签2"))->text(), QStringLiteral("移动到这类下："));
    QCOMPARE(child<QPushButton>(m, QStringLiteral("超级按钮查询"))->text(), QStringLiteral("确定移动"));
    auto* target = child<QComboBox>(m, QStringLiteral("组合框查询分类"));
    QCOMPARE(comboItems(target), (QStringList{"未分类", "厂家", "代理"}));
    QCOMPARE(target->currentIndex(), 0);
  }

  // `categories` is `group_concat` over 客户 in table order, 张三 first and then 李五. The last two rows
  // show that a move onto the same category, or from a name no contact has, still asks, reports
  // 移动成功 and writes a log.
  void move_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QList<Message>>("messages");
    QTest::addColumn<QString>("categories");  // 类型 of 张三, 李五 afterwards
    QTest::addColumn<QString>("log");         // "" when none is written
    QTest::newRow("moved") << "批发"
                           << "零售" << true << QList<Message>{plain(QStringLiteral("移动成功"))} << "零售,零售"
                           << "事件|admin把所有类别【批发】移动到类别：【零售】下";
    QTest::newRow("answered no") << "批发"
                                 << "零售" << false << QList<Message>{} << "批发,零售"
                                 << "";
    QTest::newRow("onto itself") << "批发"
                                 << "批发" << true << QList<Message>{plain(QStringLiteral("移动成功"))} << "批发,零售"
                                 << "事件|admin把所有类别【批发】移动到类别：【批发】下";
    QTest::newRow("a name no contact has")
        << "没有的类"
        << "零售" << true << QList<Message>{plain(QStringLiteral("移动成功"))} << "批发,零售"
        << "事件|admin把所有类别【没有的类】移动到类别：【零售】下";
  }
  void move() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(bool, yes);
    QFETCH(QList<Message>, messages);
    QFETCH(QString, categories);
    QFETCH(QString, log);
    TestContext t;
    t.createStore();
    fillBooks(t);
    const QString logBefore = lastLog(t);
    CategoryMoveWindow m(t.ctx(), QStringLiteral("客户"));
    m.show();
    typeText(child<QLineEdit>(m, QStringLiteral("编辑框1")), source);
    auto* combo = child<QComboBox>(m, QStringLiteral("组合框查询分类"));
    combo->setCurrentIndex(combo->findText(target));
    // The answer is set before the click so that the recorded question gets it when the window
    // asks.
    yes ? t.ui().answerYes() : t.ui().answerNo();
    QTest::mouseClick(child<QPushButton>(m, QStringLiteral("超级按钮查询")), Qt::LeftButton);
    // Every row asks exactly one question, built from the typed source and the chosen target, even
    // when the answer is no.
    QCOMPARE(t.ui().questions(),
             QList<Message>{plain(QStringLiteral("确定把所有类别【%1】移动到类别：【%2】下？").arg(source, target), {},
                                  MessageIcon::Question)});
    QCOMPARE(t.ui().messages(), messages);
    QCOMPARE(t.scalar(QStringLiteral("select group_concat(类型) from 客户")), categories);
    QCOMPARE(lastLog(t), log.isEmpty() ? logBefore : log);
    // A move changes only 类型 in 客户: the category table keeps its three rows.
    QCOMPARE(t.rowCount(QStringLiteral("客户分类")), 3);
    QVERIFY(m.isVisible());
  }

  // An empty source is refused before any question is asked. The second part runs after `clear`,
  // so only that attempt's messages are compared.
  void moveRefused() {
    TestContext t;
    t.createStore();
    fillBooks(t);
    CategoryMoveWindow m(t.ctx(), QStringLiteral("客户"));
    m.show();
    QTest::mouseClick(child<QPushButton>(m, QStringLiteral("超级按钮查询")), Qt::LeftButton);
    QCOMPARE(t.ui().messages(), QList<Message>{plain(QStringLiteral("待转移类不能为空"))});
    QVERIFY(t.ui().questions().isEmpty());

    t.ui().clear();
    typeText(child<QLineEdit>(m, QStringLiteral("编辑框1")), QStringLiteral("批发"));
    // The update trigger makes the move's UPDATE abort, so the answer yes leads to 移动失败 with both
    // contacts unchanged.
    QVERIFY(t.db().execute(
        QStringLiteral("create trigger no before update on 客户 begin select raise(abort, '锁定'); end")));
    t.ui().answerYes();
    QTest::mouseClick(child<QPushButton>(m, QStringLiteral("超级按钮查询")), Qt::LeftButton);
    QCOMPARE(t.ui().messages(),
             QList<Message>{plain(QStringLiteral("数据不符合数据库的约束（锁定）"), QStringLiteral("移动失败"))});
    QCOMPARE(t.scalar(QStringLiteral("select group_concat(类型) from 客户")), QStringLiteral("批发,零售"));
  }
};

// Builds the test runner's `main`, which creates the application object the windows need.
QTEST_MAIN(ContactEditWindowTest)
#include "tst_contacteditwindow.moc"
