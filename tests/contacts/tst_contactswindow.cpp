/*
 * Tests ContactsWindow as a user meets it: layout and column widths on opening, reads by search
 * and by tree selection, how failed reads are reported, the rights check of each menu action, and
 * the category and contact actions with their effects on the tables and on the 日记 log. Most tests
 * build an OpenBook, which fills both the customer and the supplier book so that effects on the
 * other book can be checked, and then trigger a menu item by its text. Answers to questions, input
 * boxes and file dialogs are scripted on t.ui() before an action, and the recorded questions and
 * messages are compared afterwards. Modal windows are caught with onNextModal.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "ContactsTestHelpers.h"
#include "GuiTest.h"
#include "contacts/CategoryMoveWindow.h"
#include "contacts/ContactEditWindow.h"
#include "contacts/ContactsWindow.h"

using namespace contacts_test;

namespace {

// A customer book with three categories besides 未分类 (one of them empty) and four contacts,
// one of them without a telephone (NULL).
void fillCustomers(TestContext& t) {
  // Added in this order after 未分类, which is the order the tree and the combo are expected to list
  // them; 空类 gets no contacts.
  addCategoryRow(t, QStringLiteral("客户分类"), QStringLiteral("批发"));
  addCategoryRow(t, QStringLiteral("客户分类"), QStringLiteral("零售"));
  addCategoryRow(t, QStringLiteral("客户分类"), QStringLiteral("空类"));
  addContacts(t, QStringLiteral("客户"),
              {{QStringLiteral("批发"), QStringLiteral("张三"), QStringLiteral("13800001111"), QStringLiteral("城东"),
                QStringLiteral("8"), QStringLiteral("老客户")},
               {QStringLiteral("零售"), QStringLiteral("张四"), QStringLiteral("13900002222")},
               {QStringLiteral("批发"), QStringLiteral("李五"), QStringLiteral("13800003333")},
               {QStringLiteral("未分类"), QStringLiteral("王六"), QString()}});
  // addContacts stores an empty string for 王六's telephone; this update makes it a real NULL. LIKE
  // never matches NULL, so searches skip 王六 while the tree root lists it.
  QVERIFY(t.db().execute(QStringLiteral("update 客户 set 电话=NULL where 用户名='王六'")));
}

// 青禾厂 is the only contact of 厂家 and has an empty 折扣; 南货行 sits in 未分类 with only a telephone.
void fillSuppliers(TestContext& t) {
  addCategoryRow(t, QStringLiteral("供应商分类"), QStringLiteral("厂家"));
  addContacts(t, QStringLiteral("供应商"),
              {{QStringLiteral("厂家"), QStringLiteral("青禾厂"), QStringLiteral("0571-1"), QStringLiteral("城西"),
                QString(), QStringLiteral("月结")},
               {QStringLiteral("未分类"), QStringLiteral("南货行"), QStringLiteral("0571-2")}});
}

// Both books filled and one of them open (and shown, unless asked otherwise).
struct OpenBook {
  TestContext t;
  std::unique_ptr<ContactsWindow> window;

  // Tests pass show=false when they need no visible window, for example to read the geometry the
  // constructor sets.
  explicit OpenBook(const QString& book = QStringLiteral("客户"), bool show = true) {
    t.createStore();
    fillCustomers(t);
    fillSuppliers(t);
    window = std::make_unique<ContactsWindow>(t.ctx(), book);
    if (show) window->show();
  }
  ContactsWindow& w() { return *window; }
};

void clickSearch(ContactsWindow& w) {
  QTest::mouseClick(child<QPushButton>(w, QStringLiteral("超级按钮查询")), Qt::LeftButton);
}

// Selects the tree root, which lists every contact, including 王六 with a NULL telephone. A read
// that does not finish records a failure, but QVERIFY only returns from this helper, not from the
// calling test.
void listAll(ContactsWindow& w) {
  clickTreeItem(w, QStringLiteral("全部用户"));
  QVERIFY(waitForRead(w));
}

QStringList comboItems(QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// Labels under the single root item in tree order; a tree without a root gives an empty list,
// because the null check ends the loop.
QStringList treeChildren(ContactsWindow& w) {
  QStringList names;
  QTreeWidgetItem* root = tree(w)->topLevelItem(0);
  for (int i = 0; root && i < root->childCount(); ++i) names << root->child(i)->text(0);
  return names;
}

// The newest 日记 row by rowid, as 事件 and 内容 joined with '|'. Tests compare it, or the row count,
// before and after an action to see whether anything was logged.
QString lastLog(TestContext& t) {
  return t.scalar(QStringLiteral("select 事件||'|'||内容 from 日记 order by rowid desc limit 1"));
}

}  // namespace

class ContactsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void opening_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("categories");
    QTest::newRow("customers") << "客户"
                               << "客户通讯录" << QStringList{"未分类", "批发", "零售", "空类"};
    QTest::newRow("suppliers") << "供应商"
                               << "供应商通讯录" << QStringList{"未分类", "厂家"};
  }
  // The window is not shown, so the size and child rectangles are the ones the constructor sets;
  // these pixel values must change together with the window's layout code.
  void opening() {
    QFETCH(QString, book);
    QFETCH(QString, caption);
    QFETCH(QStringList, categories);
    OpenBook b(book, false);
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.size(), QSize(800, 700));
    QCOMPARE(child<QComboBox>(w, QStringLiteral("组合框查询分类"))->geometry(), QRect(88, 14, 133, 20));
    QCOMPARE(child<QLineEdit>(w, QStringLiteral("编辑框姓名1"))->geometry(), QRect(270, 12, 129, 24));
    QCOMPARE(child<QLineEdit>(w, QStringLiteral("编辑框电话1"))->geometry(), QRect(442, 11, 154, 24));
    QCOMPARE(child<QPushButton>(w, QStringLiteral("超级按钮查询"))->text(), QStringLiteral("查询"));
    QCOMPARE(child<QProgressBar>(w, QStringLiteral("进度条1"))->geometry(), QRect(6, 51, 178, 12));
    QCOMPARE(child<QLabel>(w, QStringLiteral("透明标签3"))->geometry(), QRect(25, 18, 415, 16));
    QCOMPARE(tree(w)->geometry(), QRect(4, 72, 180, 576));
    QCOMPARE(grid(w)->geometry(), QRect(192, 49, 596, 599));

    // The tree: root "全部用户" with the categories in stored order; the combo: "全部" first.
    QCOMPARE(tree(w)->topLevelItemCount(), 1);
    QCOMPARE(tree(w)->topLevelItem(0)->text(0), QStringLiteral("全部用户"));
    QVERIFY(tree(w)->topLevelItem(0)->isExpanded());
    QCOMPARE(treeChildren(w), categories);
    auto* combo = child<QComboBox>(w, QStringLiteral("组合框查询分类"));
    QCOMPARE(comboItems(combo), QStringList{"全部"} + categories);
    QCOMPARE(combo->currentText(), QStringLiteral("全部"));

    // The grid starts empty, with its header row and default widths; 折扣 is hidden.
    GridControl* g = grid(w);
    // Row 0 is the header row, so an empty grid still has rowCount 1.
    QCOMPARE(g->rowCount(), 1);
    QCOMPARE(g->columnCount(), 9);
    QStringList headers;
    for (int c = 0; c < 9; ++c) headers << g->text(0, c);
    QCOMPARE(headers, (QStringList{"序号", "所属分类", "姓名", "电话", "地址", "折扣", "备注", "操作员", "编号"}));
    QList<int> widths;
    for (int c = 0; c < 9; ++c) widths << g->columnWidth(c);
    // Column 5 (折扣) starts at width 0, which is what hides it; column 0, the running number, is 80
    // and the others 150.
    QCOMPARE(widths, (QList<int>{80, 150, 150, 150, 150, 0, 150, 150, 150}));
    QVERIFY(t.ui().messages().isEmpty());
  }

  void resizeRule() {
    TestContext t;
    t.createStore();
    ContactsWindow w(t.ctx(), QStringLiteral("客户"));
    w.show();
    // The tree's height is the window height minus 72 above and 60 below, the grid is 25 taller,
    // and the grid's width is the window width minus the tree's 180 and 25 more. For 900x800 that
    // gives a 668-high tree, a 693-high grid and a 695-wide grid. QTRY waits for the resize to be
    // handled.
    w.resize(900, 800);
    QTRY_COMPARE(tree(w)->height(), 800 - 72 - 60);
    QCOMPARE(grid(w)->height(), 800 - 72 - 60 + 25);
    QCOMPARE(grid(w)->width(), 900 - 180 - 25);
  }

  void columnWidths() {
    TestContext t;
    t.createStore();
    Settings& s = t.ctx().settings();
    // Widths are stored under 通讯录列宽 with the column number as key, both as text.
    s.write(QStringLiteral("通讯录列宽"), QStringLiteral("1"), QStringLiteral("90"));
    s.write(QStringLiteral("通讯录列宽"), QStringLiteral("5"), QStringLiteral("120"));
    s.write(QStringLiteral("通讯录列宽"), QStringLiteral("8"), QStringLiteral("0"));
    {
      ContactsWindow w(t.ctx(), QStringLiteral("客户"));
      GridControl* g = grid(w);
      QCOMPARE(g->columnWidth(1), 90);
      // A stored width is not always applied: column 5 stays 0 although 120 is stored, and the
      // stored 0 for column 8 falls back to the default 150.
      QCOMPARE(g->columnWidth(5), 0);
      QCOMPARE(g->columnWidth(8), 150);
      // A column dragged wider: every width 1-8 is written.
      g->view()->horizontalHeader()->resizeSection(3, 210);
      QCOMPARE(s.read(QStringLiteral("通讯录列宽"), QStringLiteral("3")), QStringLiteral("210"));
      // Column 8 is now stored as 150, its width on screen, replacing the 0 written before the
      // window opened.
      QCOMPARE(s.read(QStringLiteral("通讯录列宽"), QStringLiteral("8")), QStringLiteral("150"));
      QCOMPARE(s.read(QStringLiteral("通讯录列宽"), QStringLiteral("1")), QStringLiteral("90"));
    }
    // A second window for the same book reads back what the first one wrote.
    ContactsWindow again(t.ctx(), QStringLiteral("客户"));
    QCOMPARE(grid(again)->columnWidth(3), 210);
    QCOMPARE(grid(again)->columnWidth(1), 90);
    QCOMPARE(grid(again)->columnWidth(5), 0);
    // The number column keeps its width.
    QCOMPARE(grid(again)->view()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  }

  // A logout while a book is open empties it and closes it.
  void logoutEmptiesTheBook() {
    OpenBook b;
    ContactsWindow& w = b.w();
    listAll(w);
    QVERIFY(grid(w)->rowCount() > 1);
    // The signal is emitted directly and the checks follow without a wait, so the window must
    // empty the grid, clear the tree and hide itself while handling it.
    emit b.t.ctx().events().loggedOut();
    QCOMPARE(grid(w)->rowCount(), 1);
    QCOMPARE(tree(w)->topLevelItemCount(), 0);
    QVERIFY(!w.isVisible());
  }

  void search_data() {
    // Each row gives the text typed into the name and telephone boxes and the combo entry; found
    // lists the names expected in grid column 2, in store order.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("found");
    // A contact whose telephone is NULL is not matched by LIKE, even with empty boxes.
    QTest::newRow("everything") << ""
                                << ""
                                << "全部" << QStringList{"张三", "张四", "李五"};
    QTest::newRow("part of a name") << "张"
                                    << ""
                                    << "全部" << QStringList{"张三", "张四"};
    QTest::newRow("part of a telephone") << ""
                                         << "138"
                                         << "全部" << QStringList{"张三", "李五"};
    QTest::newRow("category") << ""
                              << ""
                              << "批发" << QStringList{"张三", "李五"};
    QTest::newRow("category and name") << "李"
                                       << ""
                                       << "批发" << QStringList{"李五"};
    QTest::newRow("name and telephone") << "张"
                                        << "139"
                                        << "全部" << QStringList{"张四"};
  }
  void search() {
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QString, category);
    QFETCH(QStringList, found);
    OpenBook b;
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    typeText(child<QLineEdit>(w, QStringLiteral("编辑框姓名1")), name);
    typeText(child<QLineEdit>(w, QStringLiteral("编辑框电话1")), phone);
    auto* combo = child<QComboBox>(w, QStringLiteral("组合框查询分类"));
    combo->setCurrentIndex(combo->findText(category));
    clickSearch(w);
    // The search runs in the background: isReading is already true right after the click.
    QVERIFY(w.isReading());
    QVERIFY(waitForRead(w));
    QCOMPARE(gridColumn(*grid(w), 2), found);
    QVERIFY(t.ui().messages().isEmpty());
  }

  void rowsShowEveryColumn() {
    OpenBook b;
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    clickSearch(w);
    QVERIFY(waitForRead(w));
    GridControl* g = grid(w);
    const QString id = t.scalar(QStringLiteral("select 编号 from 客户 where 用户名='张三'"));
    // gridRows starts at column 1, so a row reads category, name, telephone, address, discount,
    // note, operator and 编号; the operator is admin, the user the test store logs in by default.
    QCOMPARE(gridRows(*g).value(0), (QStringList{"批发", "张三", "13800001111", "城东", "8", "老客户", "admin", id}));
    QCOMPARE(g->text(1, 0), QStringLiteral("1"));
    QCOMPARE(g->text(3, 0), QStringLiteral("3"));
    // Row 2 is 张四; columns 1 and 5 get the 255,168,255 background and column 2 does not.
    QCOMPARE(g->model().backgroundAt(2, 1), QColor(255, 168, 255));
    QCOMPARE(g->model().backgroundAt(2, 5), QColor(255, 168, 255));
    QVERIFY(g->model().backgroundAt(2, 2) != QColor(255, 168, 255));
  }

  void suppliersShowNoDiscount() {
    OpenBook b(QStringLiteral("供应商"));
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    listAll(w);
    const QString id = t.scalar(QStringLiteral("select 编号 from 供应商 where 用户名='青禾厂'"));
    // Supplier rows show an empty 折扣, and 南货行's missing address and note come through as empty
    // strings.
    QCOMPARE(gridRows(*grid(w)),
             (QList<QStringList>{{"厂家", "青禾厂", "0571-1", "城西", "", "月结", "admin", id},
                                 {"未分类", "南货行", "0571-2", "", "", "", "admin",
                                  t.scalar(QStringLiteral("select 编号 from 供应商 where 用户名='南货行'"))}}));
  }

  void searchFindingNothingKeepsTheGrid_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // Typed % and _ must be matched literally. No name or telephone contains them, so each search
    // finds nothing, which shows they are not used as LIKE wildcards.
    QTest::newRow("unknown name") << "编辑框姓名1"
                                  << "没有这个人";
    QTest::newRow("% is only a percent sign") << "编辑框姓名1"
                                              << "%";
    QTest::newRow("_ is only an underscore") << "编辑框电话1"
                                             << "_";
  }
  void searchFindingNothingKeepsTheGrid() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    OpenBook b;
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    clickSearch(w);
    QVERIFY(waitForRead(w));
    const QList<QStringList> before = gridRows(*grid(w));
    // Three rows, not four: the empty-box search still skips 王六's NULL telephone.
    QCOMPARE(before.size(), 3);
    typeText(child<QLineEdit>(w, box), typed);
    clickSearch(w);
    QVERIFY(waitForRead(w));
    // A search without matches reports 符合数量为0 once and leaves the previous rows in the grid
    // instead of clearing it.
    QCOMPARE(t.ui().messages(), QList<Message>{plain(QStringLiteral("符合数量为0"))});
    QCOMPARE(gridRows(*grid(w)), before);
    QVERIFY(!w.isReading());
  }

  void treeSelection_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("found");
    // The root also lists 王六, whom a search never finds; an empty category yields an empty grid.
    QTest::newRow("root lists the whole book") << "全部用户" << QStringList{"张三", "张四", "李五", "王六"};
    QTest::newRow("a category") << "批发" << QStringList{"张三", "李五"};
    QTest::newRow("an empty category") << "空类" << QStringList{};
  }
  void treeSelection() {
    QFETCH(QString, item);
    QFETCH(QStringList, found);
    OpenBook b;
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    // Starting from 零售 makes every row a change of selection. A tree read replaces the previous
    // rows, so the empty category leaves the grid empty, unlike a search that finds nothing.
    clickTreeItem(w, QStringLiteral("零售"));
    QVERIFY(waitForRead(w));
    QCOMPARE(gridColumn(*grid(w), 2), QStringList{"张四"});
    clickTreeItem(w, item);
    QVERIFY(waitForRead(w));
    QCOMPARE(gridColumn(*grid(w), 2), found);
    QVERIFY(t.ui().messages().isEmpty());
  }

  void refreshCategories() {
    OpenBook b;
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    auto* combo = child<QComboBox>(w, QStringLiteral("组合框查询分类"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("零售")));
    // The category is added behind the window's back, so only 刷新分类 can bring it into the combo and
    // the tree.
    addCategoryRow(t, QStringLiteral("客户分类"), QStringLiteral("新类"));
    trigger(w, QStringLiteral("刷新分类"));
    QCOMPARE(comboItems(combo), (QStringList{"全部", "未分类", "批发", "零售", "空类", "新类"}));
    // The refill resets the combo to 全部, so the following search covers every category and lists
    // the three contacts that have a telephone.
    QCOMPARE(combo->currentText(), QStringLiteral("全部"));
    QCOMPARE(treeChildren(w), (QStringList{"未分类", "批发", "零售", "空类", "新类"}));
    QVERIFY(!w.isReading());  // refilling the tree reads no contacts
    clickSearch(w);
    QVERIFY(waitForRead(w));
    QCOMPARE(gridColumn(*grid(w), 2), (QStringList{"张三", "张四", "李五"}));
  }

  void failedReads() {
    TestContext t;
    t.createStore();
    // Dropping 客户分类 before the window is built makes the category load in the constructor fail.
    QVERIFY(t.db().execute(QStringLiteral("drop table 客户分类")));
    ContactsWindow w(t.ctx(), QStringLiteral("客户"));
    QCOMPARE(t.ui().messages(), QList<Message>{plain(QStringLiteral("数据库操作失败（no such table: 客户分类）"),
                                                     QStringLiteral("加载失败"))});
    // The failure is also logged as 错误, with the SQL that failed.
    QCOMPARE(lastLog(t), QStringLiteral("错误|读取通讯录失败。sql:select 父名称 from 客户分类"));
    QCOMPARE(treeChildren(w), QStringList{});

    w.show();
    QVERIFY(t.db().execute(QStringLiteral("drop table 客户")));
    // Forgets the constructor's message so only those of the two reads below are compared.
    t.ui().clear();
    clickSearch(w);
    QVERIFY(waitForRead(w));
    clickTreeItem(w, QStringLiteral("全部用户"));
    QVERIFY(waitForRead(w));
    // Each kind of read reports the engine's text under its own title, the search under 查询记录集失败
    // and the tree read under 查询失败, in the order they ran.
    QCOMPARE(t.ui().messages(),
             (QList<Message>{
                 plain(QStringLiteral("数据库操作失败（no such table: 客户）"), QStringLiteral("查询记录集失败")),
                 plain(QStringLiteral("数据库操作失败（no such table: 客户）"), QStringLiteral("查询失败"))}));
    QVERIFY(!w.isReading());
  }

  // A read whose statement fails while its rows are being read (here a book whose row after the
  // good ones cannot be computed) reports the failure like one that cannot be prepared; it is
  // not taken for the end of the list, nor, before the first row, for a list without rows.
  void readFailsPartWay_data() {
    // goodRows is how many of the view's six rows compute before the failure. shown is the grid
    // afterwards: with 0 the earlier 先前 row stays, with 3 the three rows delivered before the
    // failure remain.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("goodRows");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("shown");  // names in the grid afterwards
    QTest::newRow("search, first row") << "search" << 0 << "查询记录集失败" << QStringList{"先前"};
    QTest::newRow("search, later row") << "search" << 3 << "查询记录集失败" << QStringList{"甲1", "甲2", "甲3"};
    QTest::newRow("tree, first row") << "未分类" << 0 << "查询失败" << QStringList{"先前"};
    QTest::newRow("tree, later row") << "未分类" << 3 << "查询失败" << QStringList{"甲1", "甲2", "甲3"};
  }
  void readFailsPartWay() {
    QFETCH(QString, how);
    QFETCH(int, goodRows);
    QFETCH(QString, title);
    QFETCH(QStringList, shown);
    TestContext t;
    t.createStore();
    addContacts(t, QStringLiteral("客户"), {{QStringLiteral("未分类"), QStringLiteral("先前"), QStringLiteral("1")}});
    ContactsWindow w(t.ctx(), QStringLiteral("客户"));
    w.show();
    listAll(w);
    QCOMPARE(gridColumn(*grid(w), 2), QStringList{"先前"});
    QVERIFY(t.db().execute(QStringLiteral("drop table 客户")));
    // The view yields 甲1 to 甲6. Its 编号 is i while i is at most goodRows, and json('x') after that,
    // so stepping the statement raises malformed JSON on row goodRows+1. With goodRows 3, rows 甲1
    // to 甲3 come back and the fourth step fails.
    QVERIFY(t.db().execute(
        QStringLiteral("create view 客户(类型,用户名,电话,地址,折扣,备注,操作员,编号) as "
                       "with recursive n(i) as (select 1 union all select i+1 from n where i<6) "
                       "select '未分类','甲'||i,'1','','','','admin',case when i<=%1 then i else json('x') end from n")
            .arg(goodRows)));
    // The list was read from the root, so the category is a new selection.
    how == QStringLiteral("search") ? clickSearch(w) : clickTreeItem(w, QStringLiteral("未分类"));
    QVERIFY(waitForRead(w));
    // Exactly one message: the failure is neither taken for the end of the list nor, with goodRows
    // 0, answered with 符合数量为0.
    QCOMPARE(t.ui().messages(), QList<Message>{plain(QStringLiteral("数据库操作失败（malformed JSON）"), title)});
    QCOMPARE(gridColumn(*grid(w), 2), shown);
    QVERIFY(!w.isReading());
  }

  // ---- permissions

  void permissions_data() {
    // Each row names a menu item of one book, the right it needs and the exact refusal text. With
    // the right granted, input and question are cancelled or answered no, file gets an empty path,
    // cleared is answered yes, and editor and mover are the modal windows expected to open.
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("permission");
    QTest::addColumn<QString>("refusal");
    // What the action does first once it is allowed.
    QTest::addColumn<QString>("allowedStep");
    QTest::newRow("add category") << "客户"
                                  << "增加分类"
                                  << "增加通讯分类"
                                  << "你没有权限增加分类"
                                  << "input";
    QTest::newRow("delete category") << "供应商"
                                     << "删除分类"
                                     << "删除通讯分类"
                                     << "你没有权限删除分类"
                                     << "question";
    QTest::newRow("add customer") << "客户"
                                  << "增加用户"
                                  << "增加客户"
                                  << "你当前没有权限增加客户"
                                  << "editor";
    QTest::newRow("add supplier") << "供应商"
                                  << "增加用户"
                                  << "增加供应商"
                                  << "你当前没有权限增加供应商"
                                  << "editor";
    QTest::newRow("change customer") << "客户"
                                     << "修改用户"
                                     << "修改客户"
                                     << "你当前没有权限修改客户"
                                     << "editor";
    QTest::newRow("change supplier") << "供应商"
                                     << "修改用户"
                                     << "修改供应商"
                                     << "你当前没有权限修改供应商"
                                     << "editor";
    QTest::newRow("delete customer") << "客户"
                                     << "删除用户"
                                     << "删除客户"
                                     << "你当前没有权限删除客户"
                                     << "question";
    QTest::newRow("delete supplier") << "供应商"
                                     << "删除用户"
                                     << "删除供应商"
                                     << "你当前没有权限删除供应商"
                                     << "question";
    QTest::newRow("move category") << "客户"
                                   << "批量移动分类"
                                   << "移动通讯分类"
                                   << "你没有权限操作通讯录分类"
                                   << "mover";
    QTest::newRow("clear customers") << "客户"
                                     << "清空通讯录"
                                     << "清空客户通讯录"
                                     << "你没权限可清空客户通讯录"
                                     << "cleared";
    QTest::newRow("clear suppliers") << "供应商"
                                     << "清空通讯录"
                                     << "清空供应商通讯录"
                                     << "你没权限可清空供应商通讯录"
                                     << "cleared";
    QTest::newRow("import customers") << "客户"
                                      << "导入表格"
                                      << "导入客户通讯录"
                                      << "你当前没有权限导入客户通讯录"
                                      << "file";
    QTest::newRow("import suppliers") << "供应商"
                                      << "导入表格"
                                      << "导入供应商通讯录"
                                      << "你当前没有权限导入供应商通讯录"
                                      << "file";
  }
  void permissions() {
    QFETCH(QString, book);
    QFETCH(QString, item);
    QFETCH(QString, permission);
    QFETCH(QString, refusal);
    QFETCH(QString, allowedStep);
    // Every row runs twice on a fresh store, first without the right and then with it, logged in
    // as staff holding all the other rights.
    for (const bool granted : {false, true}) {
      TestContext t;
      t.createStore();
      fillCustomers(t);
      fillSuppliers(t);
      // Every other right of the book, so that only the one under test can refuse.
      QStringList rights{"增加通讯分类",     "删除通讯分类",   "增加客户",        "增加供应商",   "修改客户",
                         "修改供应商",       "删除客户",       "删除供应商",      "移动通讯分类", "清空客户通讯录",
                         "清空供应商通讯录", "导入客户通讯录", "导入供应商通讯录"};
      // removeAll drops only the right under test; the granted run keeps the whole list.
      if (!granted) rights.removeAll(permission);
      t.loginAsStaff(QStringLiteral("小王"), rights);
      ContactsWindow w(t.ctx(), book);
      w.show();
      // A selected category and a current row, for the actions that need one.
      clickTreeItem(w, book == QStringLiteral("客户") ? QStringLiteral("批发") : QStringLiteral("厂家"));
      QVERIFY(waitForRead(w));
      clickCell(*grid(w), 1, 2);
      QCOMPARE(grid(w)->cursorRow(), 1);
      const int before = t.rowCount(book);

      std::shared_ptr<ModalWatch> editor;
      std::shared_ptr<ModalWatch> mover;
      // Only the answer the allowed action will ask for is scripted. With unusedAnswers required
      // to be 0 and an unscripted question failing the test, an allowed action that skips its
      // prompt fails, and so does a refused one that prompts.
      if (granted && allowedStep == QStringLiteral("input")) t.ui().answerInputCancel();
      if (granted && allowedStep == QStringLiteral("question")) t.ui().answerNo();
      if (granted && allowedStep == QStringLiteral("file")) t.ui().answerFile(QString());
      if (granted && allowedStep == QStringLiteral("cleared")) t.ui().answerYes();
      const bool editorDue = granted && allowedStep == QStringLiteral("editor");
      const bool moverDue = granted && allowedStep == QStringLiteral("mover");
      // Both watches are always installed. The one not due waits only 100 ms, so QTRY_VERIFY below
      // is not held up, while the due one gets 5 s to see its window.
      editor = onNextModal<ContactEditWindow>([](ContactEditWindow&) {}, editorDue ? 5000 : 100);
      mover = onNextModal<CategoryMoveWindow>([](CategoryMoveWindow&) {}, moverDue ? 5000 : 100);
      trigger(w, item);
      QTRY_VERIFY(editor->done && mover->done);

      QCOMPARE(editor->seen, editorDue);
      QCOMPARE(mover->seen, moverDue);
      QCOMPARE(t.ui().unusedAnswers(), 0);
      if (!granted) {
        QCOMPARE(t.ui().messages(), QList<Message>{plain(refusal)});
        QCOMPARE(t.ui().questions().size(), 0);
        QCOMPARE(t.rowCount(book), before);
      } else if (allowedStep == QStringLiteral("cleared")) {
        // Clearing is the only allowed step that runs to its end here: it asks once, reports 清空完毕
        // and empties the book.
        QCOMPARE(t.ui().questions().size(), 1);
        QCOMPARE(t.ui().messages(), QList<Message>{plain(QStringLiteral("清空完毕"))});
        QCOMPARE(t.rowCount(book), 0);
      } else {
        QVERIFY(t.ui().messages().isEmpty());
        // input and question each record one question, which the scripted cancel or no ends;
        // editor, mover and file ask nothing through t.ui().
        QCOMPARE(t.ui().questions().size(),
                 allowedStep == QStringLiteral("input") || allowedStep == QStringLiteral("question") ? 1 : 0);
      }
    }
  }

  // ---- categories

  void addCategory() {
    OpenBook b;
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    // Answering 团购 in the input box adds one 客户分类 row, appends it to the tree and logs it.
    t.ui().answerInput(QStringLiteral("团购"));
    trigger(w, QStringLiteral("增加分类"));
    QCOMPARE(t.ui().questions(), QList<Message>{plain(QStringLiteral("请输入名称"), QStringLiteral("增加分类"))});
    QVERIFY(t.ui().messages().isEmpty());
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from 客户分类 where 父名称='团购'")), QStringLiteral("1"));
    QCOMPARE(treeChildren(w).last(), QStringLiteral("团购"));
    QCOMPARE(lastLog(t), QStringLiteral("事件|用户【admin】增加了[团购]的通讯录类型"));
    // The combo gets it at the next refresh.
    QVERIFY(!comboItems(child<QComboBox>(w, QStringLiteral("组合框查询分类"))).contains(QStringLiteral("团购")));
    // The supplier categories keep their two rows, 未分类 and 厂家.
    QCOMPARE(t.rowCount(QStringLiteral("供应商分类")), 2);
  }

  void addCategoryRefused_data() {
    QTest::addColumn<QString>("answer");  // "-" cancels the input box
    QTest::addColumn<QList<Message>>("messages");
    QTest::newRow("existing name") << "批发"
                                   << QList<Message>{plain(QStringLiteral("该分类已存在"),
                                                           QStringLiteral("创建分类失败"), MessageIcon::Warning)};
    QTest::newRow("empty answer") << "" << QList<Message>{};
    QTest::newRow("cancelled") << "-" << QList<Message>{};
  }
  // An existing name gets a Warning titled 创建分类失败; an empty answer or a cancel ends silently. In
  // every case the four 客户分类 rows, the tree and the log are unchanged.
  void addCategoryRefused() {
    QFETCH(QString, answer);
    QFETCH(QList<Message>, messages);
    OpenBook b(QStringLiteral("客户"), false);
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    const QStringList before = treeChildren(w);
    const int logRows = t.rowCount(QStringLiteral("日记"));
    if (answer == QStringLiteral("-")) {
      t.ui().answerInputCancel();
    } else {
      t.ui().answerInput(answer);
    }
    trigger(w, QStringLiteral("增加分类"));
    QCOMPARE(t.ui().messages(), messages);
    QCOMPARE(t.rowCount(QStringLiteral("客户分类")), 4);
    QCOMPARE(treeChildren(w), before);
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);
  }

  void deleteCategory() {
    TestContext t;
    t.createStore();
    fillCustomers(t);
    addContacts(t, QStringLiteral("客户"), {{QStringLiteral("批发"), QStringLiteral("赵七"), QStringLiteral("1")}});
    addContacts(t, QStringLiteral("供应商"),
                {{QStringLiteral("批发"), QStringLiteral("别的本子"), QStringLiteral("2")}});
    ContactsWindow w(t.ctx(), QStringLiteral("客户"));
    w.show();
    // 批发 must be selected, since 删除分类 acts on the selected tree item.
    clickTreeItem(w, QStringLiteral("批发"));
    QVERIFY(waitForRead(w));
    t.ui().answerYes();
    trigger(w, QStringLiteral("删除分类"));
    QCOMPARE(
        t.ui().questions(),
        QList<Message>{plain(QStringLiteral("确定删除分类【批发】\r\n该分类下的用户不会被删除，会移到【未分类】目录下"),
                             QString(), MessageIcon::Question)});
    QVERIFY(t.ui().messages().isEmpty());
    // The three contacts of 批发 are in 未分类 now; the other book is untouched.
    QCOMPARE(t.scalar(QStringLiteral("select group_concat(用户名) from 客户 where 类型='未分类'")),
             QStringLiteral("张三,李五,王六,赵七"));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from 客户 where 类型='批发'")), QStringLiteral("0"));
    QCOMPARE(t.scalar(QStringLiteral("select 类型 from 供应商 where 用户名='别的本子'")), QStringLiteral("批发"));
    QCOMPARE(t.scalar(QStringLiteral("select group_concat(父名称) from 客户分类")), QStringLiteral("未分类,零售,空类"));
    QCOMPARE(treeChildren(w), (QStringList{"未分类", "零售", "空类"}));
    QCOMPARE(lastLog(t), QStringLiteral("事件|用户【admin】删除了[批发]的通讯录类型"));
    QVERIFY(!t.db().inTransaction());
    QVERIFY(!w.isReading());  // removing the item started no read
  }

  // Answering no still records the question once, but moves no contact, deletes no category and
  // writes no log row.
  void deleteCategoryAnsweredNo() {
    OpenBook b;
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    clickTreeItem(w, QStringLiteral("批发"));
    QVERIFY(waitForRead(w));
    const int logRows = t.rowCount(QStringLiteral("日记"));
    t.ui().answerNo();
    trigger(w, QStringLiteral("删除分类"));
    QCOMPARE(t.ui().questions().size(), 1);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from 客户 where 类型='批发'")), QStringLiteral("2"));
    QCOMPARE(t.rowCount(QStringLiteral("客户分类")), 4);
    QCOMPARE(treeChildren(w), (QStringList{"未分类", "批发", "零售", "空类"}));
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);
    QVERIFY(!t.db().inTransaction());
  }

  void deleteCategoryDoesNothing_data() {
    QTest::addColumn<QString>("item");  // "" selects nothing
    QTest::newRow("uncategorised") << "未分类";
    QTest::newRow("root") << "全部用户";
    QTest::newRow("nothing selected") << "";
  }
  // 未分类, the root and no selection are each ignored by 删除分类 before any question is asked.
  void deleteCategoryDoesNothing() {
    QFETCH(QString, item);
    OpenBook b;
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    if (!item.isEmpty()) {
      clickTreeItem(w, item);
      QVERIFY(waitForRead(w));
    }
    trigger(w, QStringLiteral("删除分类"));  // an unscripted question would fail the test
    QVERIFY(t.ui().questions().isEmpty());
    QVERIFY(t.ui().messages().isEmpty());
    QCOMPARE(t.rowCount(QStringLiteral("客户分类")), 4);
    QCOMPARE(treeChildren(w).size(), 4);
  }

  void deleteCategoryFailureChangesNothing() {
    OpenBook b;
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    clickTreeItem(w, QStringLiteral("批发"));
    QVERIFY(waitForRead(w));
    // The category rows cannot be deleted: the move of the contacts is rolled back too.
    QVERIFY(
        t.db().execute(QStringLiteral("create trigger keep before delete on 客户分类 "
                                      "begin select raise(abort, '分类被锁定'); end")));
    t.ui().answerYes();
    trigger(w, QStringLiteral("删除分类"));
    // raise(abort, ...) is reported as a constraint failure carrying the trigger's text, under a
    // title naming the category.
    QCOMPARE(t.ui().messages(), QList<Message>{plain(QStringLiteral("数据不符合数据库的约束（分类被锁定）"),
                                                     QStringLiteral("删除分类【批发】失败"))});
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from 客户 where 类型='批发'")), QStringLiteral("2"));
    QCOMPARE(t.rowCount(QStringLiteral("客户分类")), 4);
    QCOMPARE(treeChildren(w), (QStringList{"未分类", "批发", "零售", "空类"}));
    // The abort must leave no transaction open.
    QVERIFY(!t.db().inTransaction());
  }

  // A statement of a category or contact action that fails: the engine's message under the
  // action's title, and nothing changes.
  void actionFailures_data() {
    // breakage is SQL run after the selection and before the action, and message is the single
    // message expected. Its icon differs by action: Warning for adding a category, none given for
    // the move, Information for deleting a contact.
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("select");  // tree item to select, "row" for a grid row, "" nothing
    QTest::addColumn<QString>("answer");  // text for the input box, or "yes"
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<Message>("message");
    // With 客户分类 dropped, the look-up that runs before the insert is what fails.
    QTest::newRow("add category, look-up fails") << "客户"
                                                 << ""
                                                 << "团购"
                                                 << "增加分类"
                                                 << "drop table 客户分类"
                                                 << plain(QStringLiteral("数据库操作失败（no such table: 客户分类）"),
                                                          QStringLiteral("查询分类失败"), MessageIcon::Warning);
    QTest::newRow("add category, insert fails")
        << "供应商"
        << ""
        << "团购"
        << "增加分类"
        << "create trigger no before insert on 供应商分类 begin select raise(abort, '不许增加'); end"
        << plain(QStringLiteral("数据不符合数据库的约束（不许增加）"), QStringLiteral("创建分类失败"),
                 MessageIcon::Warning);
    QTest::newRow("delete category, move fails")
        << "客户"
        << "批发"
        << "yes"
        << "删除分类"
        << "create trigger no before update on 客户 begin select raise(abort, '不许移动'); end"
        << plain(QStringLiteral("数据不符合数据库的约束（不许移动）"), QStringLiteral("移除用户到【未分类】失败"));
    QTest::newRow("delete customer fails")
        << "客户"
        << "row"
        << "yes"
        << "删除用户"
        << "create trigger no before delete on 客户 begin select raise(abort, '不许删除'); end"
        << plain(QStringLiteral("数据不符合数据库的约束（不许删除）"), QStringLiteral("删除客户失败"),
                 MessageIcon::Information);
    QTest::newRow("delete supplier fails")
        << "供应商"
        << "row"
        << "yes"
        << "删除用户"
        << "create trigger no before delete on 供应商 begin select raise(abort, '不许删除'); end"
        << plain(QStringLiteral("数据不符合数据库的约束（不许删除）"), QStringLiteral("删除供应商失败"),
                 MessageIcon::Information);
  }
  void actionFailures() {
    QFETCH(QString, book);
    QFETCH(QString, select);
    QFETCH(QString, answer);
    QFETCH(QString, item);
    QFETCH(QString, breakage);
    QFETCH(Message, message);
    OpenBook b(book);
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    // For contact actions the book is listed first and data row 1 made current.
    if (select == QStringLiteral("row")) {
      listAll(w);
      clickCell(*grid(w), 1, 2);
    } else if (!select.isEmpty()) {
      clickTreeItem(w, select);
      QVERIFY(waitForRead(w));
    }
    // Snapshots the contacts and categories as strings so that any change, including one left half
    // done, shows in the comparison.
    const QString contactsBefore = t.scalar(QStringLiteral("select group_concat(类型||':'||用户名) from %1").arg(book));
    const QString categoriesBefore = t.scalar(QStringLiteral("select group_concat(父名称) from %1分类").arg(book));
    const QStringList treeBefore = treeChildren(w);
    const int logRows = t.rowCount(QStringLiteral("日记"));
    QVERIFY(t.db().execute(breakage));
    // answerYes for the confirmation questions, otherwise the name typed into the add-category
    // input box.
    answer == QStringLiteral("yes") ? t.ui().answerYes() : t.ui().answerInput(answer);
    trigger(w, item);
    QCOMPARE(t.ui().unusedAnswers(), 0);
    QCOMPARE(t.ui().messages(), QList<Message>{message});
    QCOMPARE(t.scalar(QStringLiteral("select group_concat(类型||':'||用户名) from %1").arg(book)), contactsBefore);
    // A dropped category table cannot be read again, so the category snapshot is compared only for
    // trigger breakages.
    if (!breakage.startsWith(QStringLiteral("drop")))
      QCOMPARE(t.scalar(QStringLiteral("select group_concat(父名称) from %1分类").arg(book)), categoriesBefore);
    QCOMPARE(treeChildren(w), treeBefore);
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);
    QVERIFY(!t.db().inTransaction());
  }

  // ---- contacts

  void deleteContact_data() {
    // Row 2 of the listed book is 张四 among customers and 南货行 among suppliers; the success message
    // asks for a refresh because the grid is not read again.
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("log");
    QTest::newRow("customer") << "客户"
                              << "确定删除用户[张四]?"
                              << "删除客户成功，请刷新"
                              << "事件|用户[admin]删除了客户:张四";
    QTest::newRow("supplier") << "供应商"
                              << "确定删除供应商[南货行]?"
                              << "删除供应商成功，请刷新"
                              << "事件|用户[admin]删除了供应商:南货行";
  }
  void deleteContact() {
    QFETCH(QString, book);
    QFETCH(QString, question);
    QFETCH(QString, done);
    QFETCH(QString, log);
    OpenBook b(book);
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    listAll(w);
    clickCell(*grid(w), 2, 3);
    const QString name = grid(w)->text(2, 2);
    const int before = t.rowCount(book);
    t.ui().answerNo();
    trigger(w, QStringLiteral("删除用户"));
    // A no answer deletes nothing; the yes that follows deletes the row, so the same question is
    // recorded twice.
    QCOMPARE(t.rowCount(book), before);
    t.ui().answerYes();
    trigger(w, QStringLiteral("删除用户"));
    QCOMPARE(t.ui().questions(),
             (QList<Message>{plain(question, {}, MessageIcon::Question), plain(question, {}, MessageIcon::Question)}));
    QCOMPARE(t.ui().messages(), QList<Message>{plain(done)});
    QCOMPARE(t.rowCount(book), before - 1);
    // The name is bound as parameter ?1 to count any rows still holding it.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1 where 用户名=?1").arg(book), {name}),
             QStringLiteral("0"));
    QCOMPARE(lastLog(t), log);
    // The grid keeps the row until the next read.
    QCOMPARE(grid(w)->text(2, 2), name);
  }

  void contactActionsNeedARow() {
    OpenBook b;
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    listAll(w);
    // After listAll no row is current yet (cursorRow -1), so 修改用户 must open no editor and 删除用户
    // must ask nothing.
    QCOMPARE(grid(w)->cursorRow(), -1);
    auto editor = onNextModal<ContactEditWindow>([](ContactEditWindow&) {}, 100);
    trigger(w, QStringLiteral("修改用户"));
    trigger(w, QStringLiteral("删除用户"));
    QTRY_VERIFY(editor->done);
    QVERIFY(!editor->seen);
    QVERIFY(t.ui().questions().isEmpty());
    QVERIFY(t.ui().messages().isEmpty());
    QCOMPARE(t.rowCount(QStringLiteral("客户")), 4);
  }

  void clearBookAsksFirst_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("left");  // contacts left in the book
    QTest::newRow("customers, no") << "客户" << false << 4;
    QTest::newRow("customers, yes") << "客户" << true << 0;
    QTest::newRow("suppliers, no") << "供应商" << false << 2;
    QTest::newRow("suppliers, yes") << "供应商" << true << 0;
  }
  // The question's default button must be No. A yes empties only the chosen book's contacts, keeps
  // its categories (4 or 2 rows) and the other book, and logs one line. A no leaves the newest log
  // row as it was.
  void clearBookAsksFirst() {
    QFETCH(QString, book);
    QFETCH(bool, yes);
    QFETCH(int, left);
    OpenBook b(book, false);
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    const int otherBook =
        t.rowCount(book == QStringLiteral("客户") ? QStringLiteral("供应商") : QStringLiteral("客户"));
    const QString logBefore = lastLog(t);
    if (yes) {
      t.ui().answerYes();
    } else {
      t.ui().answerNo();
    }
    trigger(w, QStringLiteral("清空通讯录"));
    QCOMPARE(
        t.ui().questions(),
        QList<Message>(
            {{QStringLiteral("确定要清空全部%1通讯录吗？此操作不能撤销。").arg(book), {}, MessageIcon::Question}}));
    QCOMPARE(t.ui().questionDefaults(), QList<Interaction::DefaultButton>({Interaction::DefaultButton::No}));
    QCOMPARE(t.ui().messages(), yes ? QList<Message>{plain(QStringLiteral("清空完毕"))} : QList<Message>{});
    QCOMPARE(t.rowCount(book), left);
    QCOMPARE(t.rowCount(book + QStringLiteral("分类")), book == QStringLiteral("客户") ? 4 : 2);
    QCOMPARE(t.rowCount(book == QStringLiteral("客户") ? QStringLiteral("供应商") : QStringLiteral("客户")), otherBook);
    QCOMPARE(lastLog(t), yes ? QStringLiteral("事件|admin清空了%1通讯录").arg(book) : logBefore);
  }

  void clearBookFailure() {
    OpenBook b(QStringLiteral("客户"), false);
    TestContext& t = b.t;
    ContactsWindow& w = b.w();
    // The trigger aborts every delete on 客户, so clearing fails as a whole.
    QVERIFY(
        t.db().execute(QStringLiteral("create trigger keep before delete on 客户 "
                                      "begin select raise(abort, '锁定'); end")));
    const int logRows = t.rowCount(QStringLiteral("日记"));
    t.ui().answerYes();
    trigger(w, QStringLiteral("清空通讯录"));
    // The user sees only 清空失败; the four contacts remain and nothing is logged.
    QCOMPARE(t.ui().messages(), QList<Message>{plain(QStringLiteral("清空失败"))});
    QCOMPARE(t.rowCount(QStringLiteral("客户")), 4);
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);
  }

  void popupMenus() {
    OpenBook b;
    ContactsWindow& w = b.w();
    // Clicks on the viewports reach real widgets only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Looks for a visible menu with the given title among the window's children, so the test
    // relies on the popups being children of the window.
    const auto popup = [&](const QString& title) -> QMenu* {
      for (QMenu* m : w.findChildren<QMenu*>())
        if (m->title() == title && m->isVisible()) return m;
      return nullptr;
    };
    GridControl* g = grid(w);
    // Over the grid without a current row: no menu.
    QTest::mouseClick(g->view()->viewport(), Qt::RightButton, {}, QPoint(50, 50));
    QVERIFY(!popup(QStringLiteral("操作用户")));
    listAll(w);
    clickCell(*g, 1, 2);
    // A left click first makes row 1 current; only then does the right click open 操作用户.
    clickCell(*g, 1, 2, Qt::RightButton);
    QTRY_VERIFY(popup(QStringLiteral("操作用户")));
    popup(QStringLiteral("操作用户"))->close();
    // A right click in the tree at (60,150) opens 操作分类.
    QTest::mouseClick(tree(w)->viewport(), Qt::RightButton, {}, QPoint(60, 150));
    QTRY_VERIFY(popup(QStringLiteral("操作分类")));
    popup(QStringLiteral("操作分类"))->close();
  }
};

QTEST_MAIN(ContactsWindowTest)
#include "tst_contactswindow.moc"
