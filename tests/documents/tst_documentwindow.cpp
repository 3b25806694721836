/*
 * Drives DocumentWindow on screen through QTest mouse events and the editCell and setText helpers,
 * against a store built by TestContext, for the six modes. The tests check how opening lays out a
 * mode, how typed or picked items fill a grid line, and how quantities, prices and the discount
 * feed the total, the actual amount and the amount in words. They also check what 提交 stores and
 * shows. The item picker and the contacts book open modally, so OnModal must be created before the
 * action that opens them, because that action blocks in the modal loop. Messages and questions go
 * to the fake UI of TestContext, whose answers are set before the press.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "DocumentDriver.h"
#include "GuiTest.h"
#include "TestContext.h"
#include "contacts/ContactsWindow.h"
#include "core/Schema.h"
#include "core/UnixTime.h"
#include "documents/DocumentWindow.h"
#include "documents/ItemPickerWindow.h"
#include "ui/GridControl.h"

namespace {

template <typename T>
T* child(QWidget& parent, const QString& name) {
  auto* widget = parent.findChild<T*>(name);
  if (!widget) qFatal("no control %s", qPrintable(name));
  return widget;
}

void addItem(TestContext& t, const QString& name, int quantity, const QString& cost, const QString& price,
             const QString& size = QStringLiteral("500ml")) {
  // Binds name, size, quantity, cost and sale price. Model and unit are fixed as X1 and 瓶.
  QVERIFY2(t.db().execute(QStringLiteral("insert into 库存(物品名称,简称,规格,型号,单位,数量,成本价,销售价,备注) "
                                         "values(?1,'',?2,'X1','瓶',?3,?4,?5,'')"),
                          {name, size, quantity, cost, price}),
           qPrintable(t.db().lastError()));
}

void addCustomer(TestContext& t, const QString& name) {
  // A customer row with only a name, enough for the party lookup to pass.
  QVERIFY(t.db().execute(QStringLiteral("insert into 客户(类型,用户名,电话,地址,折扣,备注,操作员) "
                                        "values('未分类',?1,'','','','','admin')"),
                         {name}));
}

// Runs `inside` on the next modal window of type T once it is on screen. The check repeats, so it
// also finds a window that opens inside a handler queued by the action.
template <typename T>
class OnModal {
 public:
  explicit OnModal(std::function<void(T*)> inside) : inside_(std::move(inside)) {
    // Polls every 10 ms. The timer also fires inside the modal window's own event loop.
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
      // Returns while no modal of type T is shown, so polling goes on.
      if (!modal || !modal->isVisible()) return;
      // The timer stops before inside_ runs, so a window opened from inside_ is not handled a
      // second time.
      timer_.stop();
      seen_ = true;
      inside_(modal);
      // Closing ends the modal loop so the blocked action returns. If inside_ already closed the
      // window, nothing more is done.
      if (modal->isVisible()) modal->close();
    });
    timer_.start();
  }
  bool seen() const { return seen_; }

 private:
  std::function<void(T*)> inside_;
  QTimer timer_;
  // Set only once a window was found, so a test can tell a picker that never opened.
  bool seen_ = false;
};

// Double-clicks a row of the picker's list once it is filled.
void pickRow(ItemPickerWindow* picker, int row) {
  // The picker fills its list with a query, and clicks made before it ends would land on an empty
  // list.
  QTRY_VERIFY(!picker->isQueryRunning());
  GridControl* grid = picker->grid();
  // Row numbers count the header as row 0, and the name column, 1, is clicked.
  const QRect cell = grid->view()->visualRect(grid->model().viewIndex(row, 1));
  // A single click first moves the cursor to the row, then the double click picks it.
  QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, cell.center());
}

QStringList line(GridControl* grid, int row) {
  QStringList cells;
  // Column 0 holds the line number, so the list starts with it, just as firstHeaders starts with
  // "".
  for (int c = 0; c < grid->columnCount(); ++c) cells << grid->text(row, c);
  return cells;
}

QString text(DocumentWindow& w, const QString& name) {
  return child<QLineEdit>(w, name)->text();
}

// The stamp of the test clock's moment, 2024-03-05 09:07:02.
qint64 openingStamp() {
  // Qt::UTC keeps the expected order numbers independent of the machine's time zone.
  return UnixTime::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2), Qt::UTC));
}

}  // namespace

class DocumentWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Clears the window left active by the previous test, so qWaitForWindowActive waits for this
  // test's window.
  void init() { QApplication::setActiveWindow(nullptr); }

  void openingSetsUpTheMode_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("exchange");
    QTest::addColumn<QStringList>("firstHeaders");
    QTest::newRow("采购") << "采购"
                          << "采 购 入 库 单"
                          << "供应商"
                          << "CG" << false << QStringList{"",     "物品名称", "物品规格", "物品型号", "单位",
                                                          "数量", "单价",     "总价",     "备注"};
    QTest::newRow("销售") << "销售"
                          << "销 售 出 库 单"
                          << "客户"
                          << "XS" << false << QStringList{"",     "物品名称", "物品规格", "物品型号", "单位",
                                                          "数量", "单价",     "总价",     "备注"};
    QTest::newRow("客户退货") << "客户退货"
                              << "客 户 退 货 单"
                              << "客户"
                              << "KFTF" << false << QStringList{"",     "物品名称", "物品规格", "物品型号", "单位",
                                                                "数量", "单价",     "总价",     "备注"};
    QTest::newRow("供应商退货") << "供应商退货"
                                << "供 应 商 退 货 单"
                                << "供应商"
                                << "GYSTF" << false << QStringList{"",     "物品名称", "物品规格", "物品型号", "单位",
                                                                   "数量", "单价",     "总价",     "备注"};
    QTest::newRow("客户换货") << "客户换货"
                              << "客 户 换 货 单"
                              << "客户"
                              << "KFHH" << true << QStringList{"",     "原物品名称", "原物品规格", "原物品型号", "单位",
                                                               "数量", "单价",       "总价",       "备注"};
    QTest::newRow("供应商换货") << "供应商换货"
                                << "供 应 商 换 货 单"
                                << "供应商"
                                << "GYSHH" << true
                                << QStringList{"",     "原物品名称", "原物品规格", "原物品型号", "单位",
                                               "数量", "单价",       "总价",       "备注"};
  }
  void openingSetsUpTheMode() {
    QFETCH(QString, mode);
    QFETCH(QString, title);
    QFETCH(QString, party);
    QFETCH(QString, prefix);
    QFETCH(bool, exchange);
    QFETCH(QStringList, firstHeaders);
    TestContext t;
    t.createStore();
    const DocumentModeFacts& facts = *documentModeFacts(mode);
    DocumentWindow w(t.ctx(), facts);
    // Before show, each grid holds the header and one line.
    for (const LineGridFacts& g : facts.grids) QCOMPARE(w.grid(g.role)->rowCount(), 2);
    w.show();
    QCOMPARE(w.windowTitle(), mode);
    QCOMPARE(w.size(), QSize(800, 700));
    QCOMPARE(child<QLabel>(w, "透明标签标题")->text(), title);
    QCOMPARE(child<QLabel>(w, "透明标签客户")->text(), party);
    // On a fresh store the number is the prefix, the opening stamp and the sequence 1.
    QCOMPARE(text(w, "编辑框订单号"), prefix + QString::number(openingStamp()) + "1");
    QVERIFY(child<QLineEdit>(w, "编辑框订单号")->isReadOnly());
    QVERIFY(child<QLineEdit>(w, "编辑框总金额")->isReadOnly());
    QVERIFY(child<QLineEdit>(w, "编辑框实金额")->isReadOnly());
    // Read-only but enabled for the administrator. staffWindowAndTheNumberAtOpening shows it
    // disabled without the credit right.
    QVERIFY(child<QLineEdit>(w, "编辑框实金额")->isEnabled());
    QCOMPARE(child<QLabel>(w, "透明标签制单人")->text(), QStringLiteral("admin"));
    QVERIFY(child<QWidget>(w, "图片框优惠")->isVisible());
    QCOMPARE(text(w, "编辑框折扣"), QStringLiteral("10"));
    // Neither payment choice is made at opening, so the payment check of submitDocument still
    // applies.
    QVERIFY(!child<QRadioButton>(w, "单选框结款")->isChecked());
    QVERIFY(!child<QRadioButton>(w, "单选框赊账")->isChecked());
    QCOMPARE(child<GridControl>(w, "高级表格通用")->isVisible(), !exchange);
    QCOMPARE(child<GridControl>(w, "高级表格原")->isVisible(), exchange);
    QCOMPARE(child<GridControl>(w, "高级表格换")->isVisible(), exchange);
    QCOMPARE(child<QLabel>(w, "透明标签标识")->isVisible(), exchange);
    QVERIFY(!child<QPlainTextEdit>(w, "编辑框临时")->isVisible());
    QVERIFY(w.creditAllowed());

    GridControl* first = w.grid(exchange ? LineGridRole::Back : LineGridRole::Single);
    // The grid has the focus: the cursor is on line 1, and an empty line 2 waits below it.
    QCOMPARE(first->rowCount(), 3);
    QCOMPARE(first->cursorRow(), 1);
    QCOMPARE(line(first, 0), firstHeaders);
    QCOMPARE(first->text(1, 0), QStringLiteral("1"));
    // The quantity column takes whole numbers only.
    QCOMPARE(first->columnKind(5), CellKind::WholeNumber);
    QCOMPARE(first->columnWidth(1), 150);
    QCOMPARE(first->columnWidth(8), 130);
    if (exchange) QCOMPARE(w.grid(LineGridRole::Given)->text(0, 1), QStringLiteral("换物品名称"));
  }

  // A 员工 without the credit right opens the window; the actual amount is greyed out for it,
  // and the same number shows again when a window is opened and closed without submitting.
  void staffWindowAndTheNumberAtOpening() {
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("clerk"), {QStringLiteral("销售")});
    QString first;
    {
      DocumentWindow w(t.ctx(), *documentModeFacts("销售"));
      QVERIFY(!w.creditAllowed());
      QVERIFY(!child<QLineEdit>(w, "编辑框实金额")->isEnabled());
      QCOMPARE(child<QLabel>(w, "透明标签制单人")->text(), QStringLiteral("clerk"));
      // The window is destroyed at the end of this block without submitting.
      first = text(w, "编辑框订单号");
    }
    DocumentWindow again(t.ctx(), *documentModeFacts("销售"));
    // The same number shows because opening did not advance the counter.
    QCOMPARE(text(again, "编辑框订单号"), first);
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // A whole sale through the real windows: the customer, a typed item, a picked item, a
  // quantity above the stock, the discount, 赊账 refused, 提交 and the stored rows.
  void aSaleEndToEnd() {
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("clerk"), {QStringLiteral("销售"), QStringLiteral("折扣权限")});
    // Sets this account's lowest discount to 9 for the discount step below.
    QVERIFY(t.db().execute(QStringLiteral("update clerk权限表 set 折扣率='9' where 权限名称='折扣权限'")));
    addItem(t, QStringLiteral("可乐"), 10, QStringLiteral("2.5"), QStringLiteral("3.5"));
    addItem(t, QStringLiteral("红茶"), 5, QStringLiteral("1"), QStringLiteral("1.25"), QStringLiteral("250ml"));
    addCustomer(t, QStringLiteral("张三"));
    DocumentWindow w(t.ctx(), *documentModeFacts("销售"));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    GridControl* grid = w.grid(LineGridRole::Single);

    // A known customer passes silently when the box is left.
    setText(w, "编辑框客户", QStringLiteral("张三"));
    grid->setFocus();
    // Leaving the box runs the lookup, and processing events lets it finish before the grid is
    // edited.
    QApplication::processEvents();

    editCell(w, grid, 1, 1, QStringLiteral("可乐"));
    // A known name fills size, model, unit, quantity 1 and the sale price 3.5 from 库存.
    QCOMPARE(line(grid, 1), (QStringList{"1", "可乐", "500ml", "X1", "瓶", "1", "3.5", "3.5", ""}));
    QCOMPARE(grid->rowCount(), 3);  // the cursor reached the last line: an empty one follows
    QCOMPARE(grid->text(2, 0), QStringLiteral("2"));
    QCOMPARE(text(w, "编辑框总金额"), QStringLiteral("3.5"));

    // An unknown name opens the picker; the double-clicked item fills the line.
    QStringList listed;
    int costWidth = -1;
    OnModal<ItemPickerWindow> picker([&listed, &costWidth](ItemPickerWindow* p) {
      QTRY_VERIFY(!p->isQueryRunning());
      // Row 0 is the header, so names start at row 1.
      for (int r = 1; r < p->grid()->rowCount(); ++r) listed << p->grid()->text(r, 1);
      costWidth = p->grid()->columnWidth(7);
      // Row 2 holds 红茶, the second listed item.
      pickRow(p, 2);
    });
    editCell(w, grid, 2, 1, QStringLiteral("茶"));
    QVERIFY(picker.seen());
    QCOMPARE(listed, (QStringList{"可乐", "红茶"}));
    QCOMPARE(costWidth, 0);  // no cost prices for a 员工
    QCOMPARE(line(grid, 2), (QStringList{"2", "红茶", "250ml", "X1", "瓶", "1", "1.25", "1.25", ""}));
    // 3.5 + 1.25 = 4.75.
    QCOMPARE(text(w, "编辑框总金额"), QStringLiteral("4.8"));  // 4.75 to one decimal

    // A quantity above the stock is refused; one within it counts.
    editCell(w, grid, 2, 5, QStringLiteral("6"));
    // 红茶 holds 5, so 6 is refused, the quantity is cleared and the line total becomes 0.
    QCOMPARE(t.ui().messageTexts(), QStringList{"库存不足"});
    QCOMPARE(grid->text(2, 5), QString());
    QCOMPARE(grid->text(2, 7), QStringLiteral("0"));
    editCell(w, grid, 2, 5, QStringLiteral("2"));
    // 2 × 1.25 = 2.5, and the total 3.5 + 2.5 = 6 shows no decimals.
    QCOMPARE(grid->text(2, 7), QStringLiteral("2.5"));
    QCOMPARE(text(w, "编辑框总金额"), QStringLiteral("6"));
    // With the discount at 10 the actual amount equals the total.
    QCOMPARE(text(w, "编辑框实金额"), QStringLiteral("6"));
    QCOMPARE(child<QLabel>(w, "透明标签金额大写")->text(), QStringLiteral("六元整"));

    // The lowest discount of this account is 9: 8 is put back to 10.
    t.ui().clear();
    // 8 is below this account's lowest discount of 9.
    setText(w, "编辑框折扣", QStringLiteral("8"));
    QCOMPARE(t.ui().messageTexts(), QStringList{"你没有权限可低于当前折扣"});
    QCOMPARE(text(w, "编辑框折扣"), QStringLiteral("10"));
    setText(w, "编辑框折扣", QStringLiteral("9.5"));
    // 6 × 9.5 / 10 = 5.7.
    QCOMPARE(text(w, "编辑框实金额"), QStringLiteral("5.7"));

    // 赊账 without the right becomes 现结款.
    t.ui().clear();
    QTest::mouseClick(child<QRadioButton>(w, "单选框赊账"), Qt::LeftButton);
    QCOMPARE(t.ui().messageTexts(), QStringList{"你没有权限可开赊账单"});
    QVERIFY(child<QRadioButton>(w, "单选框结款")->isChecked());
    QVERIFY(!child<QRadioButton>(w, "单选框赊账")->isChecked());

    setText(w, "编辑框备注", QStringLiteral("送货上门"));
    t.ui().clear();
    // No to the print question, so no print view opens.
    t.ui().answerNo();
    QTest::mouseClick(child<QPushButton>(w, "超级按钮提交"), Qt::LeftButton);
    QVERIFY(w.isSubmitted());
    QCOMPARE(t.ui().questions().size(), 1);
    QCOMPARE(t.ui().questions()[0].text, QStringLiteral("是否打印单据?"));
    QCOMPARE(t.ui().messageTexts(), QStringList{"提交成功"});
    // Header and the two lines remain.
    QCOMPARE(grid->rowCount(), 3);  // the empty last line was tidied away

    const QString order = "XS" + QString::number(openingStamp()) + "1";
    QCOMPARE(
        t.scalar("select 订单号||'|'||客户||'|'||总金额||'|'||实收||'|'||是否结款||'|'||备注||'|'||操作员 from 销售"),
        order + "|张三|6|5.7|已结款|送货上门|clerk");
    const QString detail = "可乐&500ml&X1&瓶&1&3.5&3.5&\r\n红茶&250ml&X1&瓶&2&1.25&2.5&\r\n";
    QCOMPARE(t.scalar("select 详情 from 销售"), detail);
    // The hidden box holds the stored detail text with LF in place of CR LF.
    QCOMPARE(child<QPlainTextEdit>(w, "编辑框临时")->toPlainText(), QString(detail).replace("\r\n", "\n"));
    // In stock order, 10 - 1 = 9 and 5 - 2 = 3. Each sale movement is negative.
    QCOMPARE(t.scalar("select group_concat(数量) from 库存"), QStringLiteral("9,3"));
    QCOMPARE(t.scalar("select group_concat(数量) from 出入库记录"), QStringLiteral("-1,-2"));
    QCOMPARE(t.scalar("select 内容 from 日记 where 事件='事件'"), "clerk创建了销售单。订单号为：" + order);

    // A second press is refused; the counter advanced once.
    t.ui().clear();
    QTest::mouseClick(child<QPushButton>(w, "超级按钮提交"), Qt::LeftButton);
    // The same refusal as a draft marked alreadySubmitted.
    QCOMPARE(t.ui().messageTexts(), QStringList{"该订单已提交过了，请不要重复提交"});
    QCOMPARE(t.rowCount("销售"), 1);
    QCOMPARE(t.ctx().settings().read("次数", "销售"), QStringLiteral("1"));
  }

  // Answering Yes opens the print view on this window, which keeps the submitted values.
  void yesOpensThePrintView() {
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("可乐"), 10, QStringLiteral("2.5"), QStringLiteral("3.5"));
    QStringList opened;
    DocumentWindow w(t.ctx(), *documentModeFacts("客户退货"));
    // Stands in for the context's print view opener. It checks that it receives this window and
    // records what the window shows at that moment.
    t.ctx().openDocumentPrintView = [&opened, &w](const QString& mode, QWidget* window) {
      QCOMPARE(window, &w);
      opened << mode << child<QLineEdit>(w, "编辑框实金额")->text() << child<QLabel>(w, "透明标签金额大写")->text()
             << child<QPlainTextEdit>(w, "编辑框临时")->toPlainText();
    };
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    child<QLineEdit>(w, "编辑框客户")->setText(QStringLiteral("李四"));
    editCell(w, w.grid(LineGridRole::Single), 1, 1, QStringLiteral("可乐"));
    QTest::mouseClick(child<QRadioButton>(w, "单选框结款"), Qt::LeftButton);
    t.ui().answerYes();
    QTest::mouseClick(child<QPushButton>(w, "超级按钮提交"), Qt::LeftButton);
    // A customer return shows -3.5 with words starting 负, and the hidden box already holds the
    // detail text.
    QCOMPARE(opened, (QStringList{"客户退货", "-3.5", "负三元五角整", "可乐&500ml&X1&瓶&1&3.5&3.5&\n"}));
    // With Yes no 提交成功 message is shown.
    QCOMPARE(t.ui().messages(), QList<Message>());
    // Both 总金额 and 实退 are stored negative.
    QCOMPARE(t.scalar("select 总金额||'|'||实退 from 退货"), QStringLiteral("-3.5|-3.5"));
  }

  // While 提交 runs (here: during the stock warning check), a further press and closing the
  // window are ignored.
  void pressAndCloseAreIgnoredWhileSubmitting() {
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("可乐"), 10, QStringLiteral("2.5"), QStringLiteral("3.5"));
    DocumentWindow w(t.ctx(), *documentModeFacts("采购"));
    QString caption;
    // Runs during the submission, so the press and the close made here must both be ignored.
    t.ctx().stockWarningRows = [&w, &caption] {
      caption = child<QPushButton>(w, "超级按钮提交")->text();
      QTest::mouseClick(child<QPushButton>(w, "超级按钮提交"), Qt::LeftButton);
      w.close();
      return QList<std::pair<QString, QString>>{};
    };
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    child<QLineEdit>(w, "编辑框客户")->setText(QStringLiteral("供货商甲"));
    editCell(w, w.grid(LineGridRole::Single), 1, 1, QStringLiteral("可乐"));
    QTest::mouseClick(child<QRadioButton>(w, "单选框赊账"), Qt::LeftButton);
    t.ui().answerNo();
    QTest::mouseClick(child<QPushButton>(w, "超级按钮提交"), Qt::LeftButton);
    // The caption seen during the warning check.
    QCOMPARE(caption, QStringLiteral("正在提交"));
    // The caption comes back once the submission ends.
    QCOMPARE(child<QPushButton>(w, "超级按钮提交")->text(), QStringLiteral("提交"));
    QVERIFY(w.isVisible());
    QVERIFY(!w.isSubmitting());
    QCOMPARE(t.ui().messageTexts(), QStringList{"提交成功"});
    QCOMPARE(t.rowCount("采购"), 1);
    // The administrator may choose 赊账, and it is stored as chosen.
    QCOMPARE(t.scalar("select 是否结款 from 采购"), QStringLiteral("赊账"));
  }

  // Totals of single and exchange modes, as typed in the grids.
  void totalsFollowTheLines_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("back");   // quantity:price pairs of the first grid
    QTest::addColumn<QStringList>("given");  // of the 换 grid
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("words");
    // 2 × 1.25 + 1 × 1 = 3.5.
    QTest::newRow("two lines") << "采购" << QStringList{"2:1.25", "1:1"} << QStringList{} << "3.5"
                               << "三元五角整";
    // 3 × 1.25 = 3.75, shown to one decimal.
    QTest::newRow("one decimal") << "采购" << QStringList{"3:1.25"} << QStringList{} << "3.8"
                                 << "三元八角整";
    // 5 × 2.5 = 12.5, negative for a customer return.
    QTest::newRow("customer return") << "客户退货" << QStringList{"5:2.5"} << QStringList{} << "-12.5"
                                     << "负一十二元五角整";
    // The 换 grid's 20 less the first grid's 30 gives -10.
    QTest::newRow("exchange difference") << "供应商换货" << QStringList{"3:10"} << QStringList{"2:10"} << "-10"
                                         << "负一十元整";
  }
  void totalsFollowTheLines() {
    QFETCH(QString, mode);
    QFETCH(QStringList, back);
    QFETCH(QStringList, given);
    QFETCH(QString, total);
    QFETCH(QString, words);
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("甲"), 100, QStringLiteral("1"), QStringLiteral("1"));
    DocumentWindow w(t.ctx(), *documentModeFacts(mode));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const DocumentModeFacts& facts = w.mode();
    // back goes to the mode's first grid and given to its second. Single modes have one grid, so
    // given goes unused.
    const QList<QStringList> grids{back, given};
    for (int g = 0; g < facts.grids.size(); ++g) {
      GridControl* grid = w.grid(facts.grids[g].role);
      for (int i = 0; i < grids[g].size(); ++i) {
        const QStringList qp = grids[g][i].split(':');
        // The name comes first so the line exists. The quantity and price typed after it override
        // the looked-up values.
        editCell(w, grid, i + 1, 1, QStringLiteral("甲"));
        editCell(w, grid, i + 1, 5, qp[0]);
        editCell(w, grid, i + 1, 6, qp[1]);
      }
    }
    QCOMPARE(text(w, "编辑框总金额"), total);
    QCOMPARE(text(w, "编辑框实金额"), total);
    QCOMPARE(child<QLabel>(w, "透明标签金额大写")->text(), words);
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // With the discount 9 a total of 100 gives 90, whichever changed last; an administrator may
  // empty the box, which makes the actual amount 0.
  void discountAndTotalInEitherOrder() {
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("甲"), 100, QStringLiteral("10"), QStringLiteral("10"));
    DocumentWindow w(t.ctx(), *documentModeFacts("采购"));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The discount is set before any line, so the total's change must recompute the actual amount.
    setText(w, "编辑框折扣", QStringLiteral("9"));
    editCell(w, w.grid(LineGridRole::Single), 1, 1, QStringLiteral("甲"));
    // 10 units at 10 make 100, and the discount 9 gives 90.
    editCell(w, w.grid(LineGridRole::Single), 1, 5, QStringLiteral("10"));
    QCOMPARE(text(w, "编辑框实金额"), QStringLiteral("90"));
    setText(w, "编辑框折扣", QStringLiteral("10"));
    // Going to 10 and back to 9 checks that a discount change alone also recomputes.
    setText(w, "编辑框折扣", QStringLiteral("9"));
    QCOMPARE(text(w, "编辑框实金额"), QStringLiteral("90"));
    // The administrator may empty the box without a message.
    setText(w, "编辑框折扣", QString());
    QCOMPARE(text(w, "编辑框实金额"), QStringLiteral("0"));
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // Typed names: the stock test of the grid, the price column of the mode (supplier-facing lines
  // take the cost price), and an item that the stock holds none of.
  void typedNamesFollowTheGrid_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("stock");
    QTest::addColumn<QString>("price");  // "" when the line is refused
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("sale") << "销售" << 3 << "3.5" << QStringList{};
    // Stock 0 refuses a sale, leaving neither price nor size.
    QTest::newRow("sale without stock") << "销售" << 0 << "" << QStringList{"库存不足"};
    // Purchases take the cost price 2.5 and need no stock when the name is typed.
    QTest::newRow("purchase without stock") << "采购" << 0 << "2.5" << QStringList{};
    QTest::newRow("supplier return") << "供应商退货" << 0 << "2.5" << QStringList{};
    // Customer returns take the sale price 3.5.
    QTest::newRow("customer return") << "客户退货" << 0 << "3.5" << QStringList{};
  }
  void typedNamesFollowTheGrid() {
    QFETCH(QString, mode);
    QFETCH(int, stock);
    QFETCH(QString, price);
    QFETCH(QStringList, messages);
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("可乐"), stock, QStringLiteral("2.5"), QStringLiteral("3.5"));
    DocumentWindow w(t.ctx(), *documentModeFacts(mode));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    GridControl* grid = w.grid(LineGridRole::Single);
    editCell(w, grid, 1, 1, QStringLiteral("可乐"));
    QCOMPARE(t.ui().messageTexts(), messages);
    QCOMPARE(grid->text(1, 6), price);
    // The size is filled only when the line was accepted.
    QCOMPARE(grid->text(1, 2), price.isEmpty() ? QString() : QStringLiteral("500ml"));
  }

  // Picking for an exchange fills the grid that the edit came from, with the price of the mode.
  void pickingFillsTheExchangeGridOfTheEdit_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("target");
    QTest::newRow("customer back") << "客户换货" << int(LineGridRole::Back) << "3.5"
                                   << "客户换货-原";
    QTest::newRow("customer given") << "客户换货" << int(LineGridRole::Given) << "3.5"
                                    << "客户换货-换";
    QTest::newRow("supplier back") << "供应商换货" << int(LineGridRole::Back) << "2.5"
                                   << "供应商换货-原";
    QTest::newRow("supplier given") << "供应商换货" << int(LineGridRole::Given) << "2.5"
                                    << "供应商换货-换";
  }
  void pickingFillsTheExchangeGridOfTheEdit() {
    QFETCH(QString, mode);
    QFETCH(int, role);
    QFETCH(QString, price);
    QFETCH(QString, target);
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("可乐"), 10, QStringLiteral("2.5"), QStringLiteral("3.5"));
    DocumentWindow w(t.ctx(), *documentModeFacts(mode));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    GridControl* grid = w.grid(LineGridRole(role));
    // Row 1 is the only stocked item.
    OnModal<ItemPickerWindow> picker([](ItemPickerWindow* p) { pickRow(p, 1); });
    // A partial name opens the picker.
    editCell(w, grid, 1, 1, QStringLiteral("可"));
    QVERIFY(picker.seen());
    // The target names the mode and the grid: 原 for Back, 换 for Given.
    QCOMPARE(w.pickerTarget(), target);
    QCOMPARE(grid->text(1, 1), QStringLiteral("可乐"));
    QCOMPARE(grid->text(1, 6), price);
    // Quantity 1 makes the line total equal the price.
    QCOMPARE(grid->text(1, 7), price);
    for (LineGridRole other : {LineGridRole::Back, LineGridRole::Given})
      if (other != LineGridRole(role)) QCOMPARE(w.grid(other)->text(1, 1), QString());
  }

  void deletingALineRenumbersAndRecomputes() {
    TestContext t;
    t.createStore();
    addItem(t, QStringLiteral("甲"), 10, QStringLiteral("1"), QStringLiteral("1"));
    addItem(t, QStringLiteral("乙"), 10, QStringLiteral("2"), QStringLiteral("2"));
    addItem(t, QStringLiteral("丙"), 10, QStringLiteral("4"), QStringLiteral("4"));
    DocumentWindow w(t.ctx(), *documentModeFacts("采购"));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    GridControl* grid = w.grid(LineGridRole::Single);
    editCell(w, grid, 1, 1, QStringLiteral("甲"));
    editCell(w, grid, 2, 1, QStringLiteral("乙"));
    editCell(w, grid, 3, 1, QStringLiteral("丙"));
    // Quantity 1 each: 1 + 2 + 4 = 7.
    QCOMPARE(text(w, "编辑框总金额"), QStringLiteral("7"));
    grid->setCursorCell(2, 1);
    QTableView* view = grid->view();
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {},
                        view->visualRect(grid->model().viewIndex(2, 1)).center());
    auto* menu = child<QMenu>(w, "菜单");
    QTRY_VERIFY(menu->isVisible());
    menu->actions().first()->trigger();
    menu->close();
    // Header, 甲, 丙 and the empty line.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(line(grid, 2).mid(0, 2), (QStringList{"2", "丙"}));
    QCOMPARE(grid->text(3, 0), QStringLiteral("3"));
    // 7 less 乙's 2.
    QCOMPARE(text(w, "编辑框总金额"), QStringLiteral("5"));
  }

  // Leaving the party box with a name that is not in the book says so and opens the book as a
  // picker; an empty box opens it at once.
  void thePartyIsLookedUpWhenTheBoxIsLeft_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("unknown customer") << "销售"
                                      << "王五" << QStringList{"该客户不存在，请重新添加"};
    QTest::newRow("unknown supplier") << "供应商换货"
                                      << "王五" << QStringList{"该供应商不存在，请重新添加"};
    QTest::newRow("empty") << "采购"
                           << "" << QStringList{};
  }
  void thePartyIsLookedUpWhenTheBoxIsLeft() {
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    TestContext t;
    t.createStore();
    DocumentWindow w(t.ctx(), *documentModeFacts(mode));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QString book;
    // Created before the box is left, because the book opens modally from the focus change.
    OnModal<ContactsWindow> contacts([&book](ContactsWindow* c) { book = c->book().mode(); });
    setText(w, "编辑框客户", typed);
    // Moving focus into the first grid leaves the party box and runs the lookup.
    w.grid(w.mode().grids.first().role)->setFocus();
    QTRY_VERIFY(contacts.seen());
    // The book opens on the mode's party table.
    QCOMPARE(book, w.mode().partyTable);
    QCOMPARE(t.ui().messageTexts(), messages);
  }

  // > opens the book of the mode at once; a known name passes when the box is left.
  void theFindButtonOpensTheBook() {
    TestContext t;
    t.createStore();
    addCustomer(t, QStringLiteral("张三"));
    DocumentWindow w(t.ctx(), *documentModeFacts("客户换货"));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    setText(w, "编辑框客户", QStringLiteral("张三"));
    QString book;
    OnModal<ContactsWindow> contacts([&book](ContactsWindow* c) { book = c->book().mode(); });
    // 查找 opens the book even for a name the book already holds.
    QTest::mouseClick(child<QPushButton>(w, "查找"), Qt::LeftButton);
    QTRY_VERIFY(contacts.seen());
    QCOMPARE(book, QStringLiteral("客户"));
    w.grid(LineGridRole::Back)->setFocus();
    // A short wait, so any lookup message would have arrived.
    QTest::qWait(50);
    QCOMPARE(t.ui().messages(), QList<Message>());
    QCOMPARE(text(w, "编辑框客户"), QStringLiteral("张三"));
  }
};

// QTEST_MAIN creates the QApplication that the widgets here need.
QTEST_MAIN(DocumentWindowTest)
#include "tst_documentwindow.moc"
