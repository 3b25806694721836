/*
 * Tests the reader that fills a ContactsWindow grid in the background. A LargeBook fixture opens a
 * customer book of kManyRows rows, and startRead begins a read either with the search button or by
 * clicking a tree item. While that read runs, the tests check that a second read or an import is
 * refused with kBusy, that rows reach the grid in several rowsInserted batches, and that closing
 * or destroying the window stops the read. readerAlone drives ContactReader through its opened,
 * rowsRead, finished and failed signals. The picker tests open the book through
 * ContactsWindow::pick from the Opener dialog and act on it inside an onNextModal callback.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "ContactsTestHelpers.h"
#include "contacts/ContactReader.h"

using namespace contacts_test;

namespace {

// The one message a refused read or import must produce; tests compare it whole, so the window's
// text and this constant have to match exactly.
const QString kBusy = QStringLiteral("当前正在读取,请稍候再试");

// Enough rows that a read hands them over in several blocks.
constexpr int kManyRows = 20000;

// The literal "search" clicks the 超级按钮查询 button; any other text is taken as a tree item's label
// and clicked, so "全部用户" reads the whole book and "未分类" reads one category.
void startRead(ContactsWindow& w, const QString& how) {
  if (how == QStringLiteral("search")) {
    QTest::mouseClick(child<QPushButton>(w, QStringLiteral("超级按钮查询")), Qt::LeftButton);
  } else {
    clickTreeItem(w, how);
  }
}

// The names the tests expect in grid column 2 after reading a book filled by addManyCustomers, in
// insertion order: for count 3 the list is 客户0, 客户1, 客户2.
QStringList expectedNames(int count) {
  QStringList names;
  for (int i = 0; i < count; ++i) names << QStringLiteral("客户%1").arg(i);
  return names;
}

// A customer book of kManyRows contacts, open and shown.
struct LargeBook {
  // Declared before window, so members are destroyed in reverse order and the window goes before
  // the store it reads from.
  TestContext t;
  std::unique_ptr<ContactsWindow> window;

  // The store is filled before the window is built so the first read sees all kManyRows rows;
  // show() is needed because the tests click widgets and check visibility.
  LargeBook() {
    t.createStore();
    addManyCustomers(t, kManyRows);
    window = std::make_unique<ContactsWindow>(t.ctx(), QStringLiteral("客户"));
    window->show();
  }
};

// A window of another part of the program that asks for a customer: an edit box named
// 编辑框客户 and a button that opens the book as a picker.
class Opener : public QDialog {
 public:
  // The edit box and button are owned by the dialog through Qt parenting. The lambda captures ctx
  // by reference, so the AppContext must outlive the Opener.
  explicit Opener(AppContext& ctx) {
    auto* layout = new QVBoxLayout(this);
    target = new QLineEdit(this);
    target->setObjectName(QStringLiteral("编辑框客户"));
    layout->addWidget(target);
    auto* find = new QPushButton(QStringLiteral(">"), this);
    find->setObjectName(QStringLiteral("查找"));
    layout->addWidget(find);
    // picked keeps pick's return value, which the tests read as whether a contact was chosen; the
    // chosen name is expected in target.
    connect(find, &QPushButton::clicked, this,
            [this, &ctx] { picked = ContactsWindow::pick(ctx, QStringLiteral("客户"), target, this); });
  }
  QLineEdit* target = nullptr;
  bool picked = false;
};

}  // namespace

class ContactReaderTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs a first read with a second one started while the first runs, covering the
  // search button and tree items in all four orders.
  void secondReadIsRefused_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("search, then tree") << "search"
                                       << "未分类";
    QTest::newRow("tree, then search") << "全部用户"
                                       << "search";
    QTest::newRow("tree, then tree") << "全部用户"
                                     << "未分类";
    QTest::newRow("search, then search") << "search"
                                         << "search";
  }
  // The import must be refused with kBusy before it asks for a file, and the table's row count
  // must be unchanged once the read is over.
  void importWaitsForTheRead() {
    LargeBook b;
    TestContext& t = b.t;
    ContactsWindow& w = *b.window;
    const int before = t.rowCount(QStringLiteral("客户"));
    startRead(w, QStringLiteral("全部用户"));
    // Relies on kManyRows making the read still be running right after it starts; if it had
    // already ended, the refusal below would not be exercised.
    QVERIFY(w.isReading());
    // No file dialog is scripted: the import must stop before asking for a file.
    trigger(w, QStringLiteral("导入表格"));
    QCOMPARE(t.ui().messages(), QList<Message>{plain(kBusy)});
    QVERIFY(waitForRead(w));
    QCOMPARE(t.rowCount(QStringLiteral("客户")), before);
  }

  // The second read is refused with one kBusy message, the first still delivers all kManyRows
  // names, and a read started after it ends adds no message.
  void secondReadIsRefused() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    LargeBook b;
    TestContext& t = b.t;
    ContactsWindow& w = *b.window;
    startRead(w, first);
    QVERIFY(w.isReading());
    startRead(w, second);
    QCOMPARE(t.ui().messages(), QList<Message>{plain(kBusy)});
    QVERIFY(waitForRead(w));
    // The first read went on to its end.
    QCOMPARE(gridColumn(*grid(w), 2), expectedNames(kManyRows));
    QCOMPARE(t.ui().messages().size(), 1);
    // Once it is done, the next read is accepted.
    startRead(w, QStringLiteral("search"));
    QVERIFY(waitForRead(w));
    QCOMPARE(t.ui().messages().size(), 1);
  }

  void rowsArriveProgressively() {
    LargeBook b;
    TestContext& t = b.t;
    ContactsWindow& w = *b.window;
    GridControl* g = grid(w);
    QList<int> sizesWhileReading;
    // Records the grid's data row count at each insertion; the -1 drops the header held in row 0.
    // More than one entry, a first below kManyRows and a last equal to it show the rows came in
    // blocks.
    connect(&g->model(), &QAbstractItemModel::rowsInserted, this, [&] { sizesWhileReading << g->rowCount() - 1; });
    startRead(w, QStringLiteral("全部用户"));
    QVERIFY(waitForRead(w));
    QVERIFY2(sizesWhileReading.size() > 1, "the rows came in one piece");
    QVERIFY(sizesWhileReading.first() < kManyRows);
    QCOMPARE(sizesWhileReading.last(), kManyRows);
    QCOMPARE(gridColumn(*g, 2), expectedNames(kManyRows));
    // Row kManyRows is the last data row because row 0 is the header. Its column 0 is its running
    // number, "20000", and its column 8 must be the largest 编号 in the table.
    QCOMPARE(g->text(kManyRows, 0), QString::number(kManyRows));
    QCOMPARE(g->text(kManyRows, 8), t.scalar(QStringLiteral("select max(编号) from 客户")));
  }

  void closingStopsTheRead_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("search") << "search";
    QTest::newRow("tree") << "全部用户";
  }
  // Closes the window inside the first rowsInserted handler, while the worker still has rows to
  // hand over. Then it checks that the read stops, that no later block reaches the grid, and that
  // the window reads normally once shown again.
  void closingStopsTheRead() {
    QFETCH(QString, how);
    LargeBook b;
    TestContext& t = b.t;
    ContactsWindow& w = *b.window;
    GridControl* g = grid(w);
    bool readingAtClose = false;
    int rowsAtClose = -1;
    // Closed as soon as the first rows are in the grid, while the rest are still coming.
    QMetaObject::Connection once;
    // The handle is captured by reference so the lambda sees the value connect assigns. The lambda
    // disconnects first, so close() runs only once even though close itself may cause more
    // insertions.
    once = connect(&g->model(), &QAbstractItemModel::rowsInserted, this, [&] {
      disconnect(once);
      readingAtClose = w.isReading();
      w.close();
      rowsAtClose = g->rowCount();
    });
    startRead(w, how);
    // Spins the event loop until the handler has run, since the first block arrives
    // asynchronously.
    QTRY_VERIFY(rowsAtClose >= 0);
    QVERIFY(readingAtClose);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.isReading());
    // rowsAtClose includes the header, hence the -1; fewer than kManyRows data rows proves the
    // close came part way.
    QVERIFY(rowsAtClose - 1 < kManyRows);
    // Whatever the worker had handed over before it stopped is dropped.
    QTest::qWait(200);
    // The 200 ms wait lets any blocks already queued to the GUI thread be delivered; the row count
    // must not have grown.
    QCOMPARE(g->rowCount(), rowsAtClose);
    QVERIFY(t.ui().messages().isEmpty());

    // Opened again, the window reads as usual.
    w.show();
    startRead(w, QStringLiteral("search"));
    QVERIFY(waitForRead(w));
    // kManyRows data rows plus the header row.
    QCOMPARE(g->rowCount(), kManyRows + 1);
  }

  // Destroys the window mid-read. No message may appear afterwards, and no transaction may be left
  // open on the database.
  void destroyingTheWindowDuringARead() {
    LargeBook b;
    TestContext& t = b.t;
    std::unique_ptr<ContactsWindow>& w = b.window;
    startRead(*w, QStringLiteral("全部用户"));
    QVERIFY(w->isReading());
    w.reset();  // waits for the worker; its queued rows must find nothing to write into
    QTest::qWait(100);
    QVERIFY(t.ui().messages().isEmpty());
    QVERIFY(!t.db().inTransaction());
  }

  // Uses ContactReader without a window. Counts of the spied signals must be consistent: one
  // opened with true, blocks whose rows add up to 100, and one finished carrying 100.
  void readerAlone() {
    TestContext t;
    t.createStore();
    addManyCustomers(t, 100);
    ContactReader reader(t.db());
    QSignalSpy opened(&reader, &ContactReader::opened);
    QSignalSpy blocks(&reader, &ContactReader::rowsRead);
    QSignalSpy finished(&reader, &ContactReader::finished);
    QSignalSpy failed(&reader, &ContactReader::failed);
    QVERIFY(reader.start(categoryQuery(ContactBook(), QStringLiteral("未分类"))));
    // A start while a read is running returns false; the first read continues undisturbed.
    QVERIFY(!reader.start(categoryQuery(ContactBook(), std::nullopt)));
    QVERIFY(finished.wait(10000));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toBool(), true);
    int rows = 0;
    // Each rowsRead carries one ContactRowBlock, so summing rows() over every emission gives the
    // total, whatever the block size.
    for (const QList<QVariant>& b : std::as_const(blocks)) rows += b.first().value<ContactRowBlock>().rows();
    QCOMPARE(rows, 100);
    QCOMPARE(finished.first().value(0).toInt(), 100);
    QVERIFY(!reader.isReading());

    // A statement that cannot be prepared: the engine's message, and the reader is free again.
    QVERIFY(t.db().execute(QStringLiteral("drop table 客户")));
    // start still returns true after the table is dropped; the failure to prepare arrives later
    // through failed, not through start's result.
    QVERIFY(reader.start(categoryQuery(ContactBook(), std::nullopt)));
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed.first().first().toString(), QStringLiteral("数据库操作失败（no such table: 客户）"));
    QVERIFY(!reader.isReading());
    // Still one finished, the first read's: a failed read emits failed and not finished.
    QCOMPARE(finished.size(), 1);
  }

  // ---- the picker

  void pickerWritesTheNameAndCloses() {
    TestContext t;
    t.createStore();
    addContacts(t, QStringLiteral("客户"),
                {{QStringLiteral("未分类"), QStringLiteral("张三"), QStringLiteral("1")},
                 {QStringLiteral("未分类"), QStringLiteral("李四"), QStringLiteral("2")}});
    Opener opener(t.ctx());
    opener.show();
    bool closedItself = false;
    QString caption;
    // The click on 查找 blocks in the picker's modal loop, so the test acts inside onNextModal's
    // callback. It lists the book and double-clicks data row 2, which holds 李四, the second contact
    // added.
    auto watch = onNextModal<ContactsWindow>([&](ContactsWindow& w) {
      caption = w.windowTitle();
      clickTreeItem(w, QStringLiteral("全部用户"));
      QVERIFY(waitForRead(w));
      doubleClickCell(*grid(w), 2, 3);
      closedItself = !w.isVisible();
    });
    QTest::mouseClick(child<QPushButton>(opener, QStringLiteral("查找")), Qt::LeftButton);
    QVERIFY(watch->seen);
    QCOMPARE(caption, QStringLiteral("客户通讯录"));
    QVERIFY(closedItself);
    QVERIFY(opener.picked);
    // The chosen name is written into the Opener's edit box, and pick has returned true.
    QCOMPARE(child<QLineEdit>(opener, QStringLiteral("编辑框客户"))->text(), QStringLiteral("李四"));
    QVERIFY(t.ui().messages().isEmpty());
  }

  void pickerClosedWithoutChoice() {
    TestContext t;
    t.createStore();
    Opener opener(t.ctx());
    opener.show();
    opener.target->setText(QStringLiteral("原来的"));
    // Closing the picker without a double-click must make pick return false and leave the edit box
    // text unchanged.
    auto watch = onNextModal<ContactsWindow>([](ContactsWindow& w) { w.close(); });
    QTest::mouseClick(child<QPushButton>(opener, QStringLiteral("查找")), Qt::LeftButton);
    QVERIFY(watch->seen);
    QVERIFY(!opener.picked);
    QCOMPARE(opener.target->text(), QStringLiteral("原来的"));
  }

  // A window built directly, not through pick, does nothing on a double-click: it stays visible,
  // result() stays 0 and no message is shown.
  void bookOpenedFromTheMainWindowPicksNothing() {
    TestContext t;
    t.createStore();
    addContacts(t, QStringLiteral("客户"), {{QStringLiteral("未分类"), QStringLiteral("张三"), QStringLiteral("1")}});
    ContactsWindow w(t.ctx(), QStringLiteral("客户"));
    w.show();
    clickTreeItem(w, QStringLiteral("全部用户"));
    QVERIFY(waitForRead(w));
    doubleClickCell(*grid(w), 1, 2);
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), 0);
    QVERIFY(t.ui().messages().isEmpty());
  }
};

QTEST_MAIN(ContactReaderTest)
#include "tst_contactreader.moc"
