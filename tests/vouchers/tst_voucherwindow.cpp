/*
 * Drives the voucher window in its receipt (收款) and payment (付款) modes through its real controls,
 * which are found by object name, on a store and test clock from TestContext. WritingVoucher puts
 * a window on screen and presses 创建, so most tests start in the writing state; checkState asserts
 * which controls are shown or enabled in each state. The tests cover the printable form's initial
 * layout, the body cell being rewritten on typing, submit refusals and a failed insert that leave
 * the store unchanged, and a successful submit that writes the 开单 row and a 日记 entry and advances
 * the numbering. They also cover picking a contact from a modal address book, printing to PDF, the
 * print preview, and opening the window from the main window's menu.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "../app/AppDriver.h"
#include "GuiTest.h"
#include "TestContext.h"
#include "contacts/ContactsWindow.h"
#include "ui/GridControl.h"
#include "vouchers/VoucherWindow.h"

namespace {

// The stamp of the test clock's start, 2024-03-05 09:07:02.
const QString kStamp = QStringLiteral("1709600822");

// qFatal ends the whole run instead of returning null, so callers dereference the result without
// checking it.
template <typename T>
T* child(QWidget& window, const char* name) {
  T* w = window.findChild<T*>(QString::fromUtf8(name));
  if (!w) qFatal("no control %s", name);
  return w;
}

void click(QWidget& window, const char* name) {
  QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

// The box takes focus first so the typed keys reach it and not whichever control last had focus.
void typeInto(QWidget& window, const char* box, const QString& text) {
  auto* e = child<QLineEdit>(window, box);
  e->setFocus();
  typeText(e, text);
}

// Idle: only 创建, the boxes and 查找 disabled. Writing: the other way round.
void checkState(QWidget& w, bool writing) {
  // 创建 and the three submit/print buttons switch between hidden and shown, while the boxes and 查找
  // switch between enabled and disabled.
  QCOMPARE(child<QPushButton>(w, "超级按钮创建")->isHidden(), writing);
  for (const char* name : {"超级按钮提交", "超级按钮_打印", "超级按钮_打印预览"}) {
    QCOMPARE(child<QPushButton>(w, name)->isHidden(), !writing);
  }
  for (const char* name : {"编辑框客户", "编辑框金额", "编辑框备注"}) {
    QCOMPARE(child<QLineEdit>(w, name)->isEnabled(), writing);
  }
  QCOMPARE(child<QPushButton>(w, "查找")->isEnabled(), writing);
}

// A store and a voucher window of the mode, on screen, in the writing state after 创建.
struct WritingVoucher {
  // Declared before window, so it is destroyed after it: members go in reverse order, and the
  // window never outlives its context.
  TestContext t;
  std::unique_ptr<VoucherWindow> window;

  explicit WritingVoucher(const QString& mode) {
    t.createStore();
    window = std::make_unique<VoucherWindow>(t.ctx(), mode);
    window->show();
    // Later mouse clicks need an exposed window, so the run stops here instead of failing
    // confusingly later.
    if (!QTest::qWaitForWindowExposed(window.get())) qFatal("the voucher window did not show");
    click(*window, "超级按钮创建");
  }
};

// Builds the expected text of body cell (3, 0): opening and counterpart, the amount as given, the
// amount in words followed by "元", then the remark; callers pass "100元" as the amount when the
// window appends the unit itself.
QString body(const QString& opening, const QString& counterpart, const QString& amount, const QString& words,
             const QString& remark) {
  return opening + counterpart + QStringLiteral("\r\n\r\n           人民币：") + amount +
         QStringLiteral("\r\n\r\n           人民币(大写)：") + words + QStringLiteral("元\r\n\r\n  备注：") + remark;
}

}  // namespace

class TestVoucherWindow : public QObject {
  Q_OBJECT

 private slots:
  void opensIdleWithItsNumberAndForm_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("counterpartLabel");
    QTest::addColumn<QString>("formTitle");
    QTest::addColumn<QString>("opening");
    QTest::newRow("receipt") << QStringLiteral("收款") << QStringLiteral("SK") << QStringLiteral("开 收 款 单")
                             << QStringLiteral("收款人") << QStringLiteral("收款单")
                             << QStringLiteral("   今收到      ");
    QTest::newRow("payment") << QStringLiteral("付款") << QStringLiteral("FK") << QStringLiteral("开 付 款 单")
                             << QStringLiteral("付款人") << QStringLiteral("付款单")
                             << QStringLiteral("   今付给      ");
  }

  void opensIdleWithItsNumberAndForm() {
    QFETCH(QString, mode);
    QFETCH(QString, prefix);
    QFETCH(QString, title);
    QFETCH(QString, counterpartLabel);
    QFETCH(QString, formTitle);
    QFETCH(QString, opening);
    TestContext t;
    t.createStore();
    t.ctx().printHeader() = {QStringLiteral("青禾小铺"), QStringLiteral("北京路1号"), QStringLiteral("电话123")};
    VoucherWindow w(t.ctx(), mode);
    QCOMPARE(w.size(), QSize(800, 714));
    QCOMPARE(w.windowTitle(), QString());
    // The number is the mode prefix, the clock stamp at 创建 and the day's sequence starting at 1,
    // e.g. "SK17096008221".
    QCOMPARE(child<QLineEdit>(w, "编辑框订单号")->text(), prefix + kStamp + QStringLiteral("1"));
    QCOMPARE(child<QLabel>(w, "透明标签标题")->text(), title);
    QCOMPARE(child<QLabel>(w, "透明标签客户")->text(), counterpartLabel);
    QVERIFY(child<QRadioButton>(w, "单选框客户")->isChecked());
    checkState(w, false);

    GridControl* g = child<GridControl>(w, "高级表格1");
    QCOMPARE(g->rowCount(), 6);
    QCOMPARE(g->columnCount(), 7);
    QCOMPARE(g->fixedRowCount(), 0);
    QCOMPARE(g->columnWidth(6), 100);
    QCOMPARE(g->rowHeight(3), 230);
    QCOMPARE(g->text(0, 0), formTitle);
    QCOMPARE(g->fontHeight(0, 0), 40);
    QCOMPARE(g->text(1, 0), QStringLiteral("   订单号:") + prefix + kStamp + QStringLiteral("1"));
    // The date is written without zero padding, so 09:07:02 shows as 9:7:2.
    QCOMPARE(g->text(1, 4), QStringLiteral("   日期： 2024-3-5 9:7:2"));
    QCOMPARE(g->text(2, 0), QStringLiteral("青禾小铺    北京路1号    电话123"));
    // With every box empty, the amount in words is "零".
    QCOMPARE(g->text(3, 0), body(opening, QString(), QString(), QStringLiteral("零"), QString()));
    QCOMPARE(g->fontHeight(4, 0), 27);
    QVERIFY(g->merges().contains(CellRange{3, 0, 4, 6}));
    QCOMPARE(g->text(5, 0), QStringLiteral("   填票人：admin"));
  }

  // Every edit rewrites the body, the amount then followed by "元".
  void typingRewritesTheBody() {
    WritingVoucher v(QStringLiteral("付款"));
    VoucherWindow& w = *v.window;
    checkState(w, true);
    GridControl* g = child<GridControl>(w, "高级表格1");
    typeInto(w, "编辑框客户", QStringLiteral("王五"));
    // Only the counterpart has been typed yet, so only the start of the body is checked.
    QVERIFY(g->text(3, 0).startsWith(QStringLiteral("   今付给      王五\r\n")));
    typeInto(w, "编辑框金额", QStringLiteral("100"));
    typeInto(w, "编辑框备注", QStringLiteral("定金"));
    // The amount box held "100", and the body shows it as "100元" with the words "壹佰元整".
    QCOMPARE(g->text(3, 0), body(QStringLiteral("   今付给      "), QStringLiteral("王五"), QStringLiteral("100元"),
                                 QStringLiteral("壹佰元整"), QStringLiteral("定金")));
  }

  void submitRefusals_data() {
    QTest::addColumn<QString>("counterpart");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing typed") << QString() << QString() << QStringLiteral("用户名不能为空");
    QTest::newRow("no counterpart") << QString() << QStringLiteral("5") << QStringLiteral("用户名不能为空");
    QTest::newRow("no amount") << QStringLiteral("王五") << QString() << QStringLiteral("金额不能为空");
    QTest::newRow("amount is a word") << QStringLiteral("王五") << QStringLiteral("五十") << kAmountRefusal;
    QTest::newRow("three decimals") << QStringLiteral("王五") << QStringLiteral("1.234") << kAmountRefusal;
    QTest::newRow("unit after the number") << QStringLiteral("王五") << QStringLiteral("12元") << kAmountRefusal;
  }

  void submitRefusals() {
    QFETCH(QString, counterpart);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    WritingVoucher v(QStringLiteral("收款"));
    TestContext& t = v.t;
    VoucherWindow& w = *v.window;
    typeInto(w, "编辑框客户", counterpart);
    typeInto(w, "编辑框金额", amount);
    // Counted after typing and before the click, so only what the refused submit might write is
    // compared.
    const int logRows = t.rowCount(QStringLiteral("日记"));
    click(w, "超级按钮提交");
    // Exactly one message is expected, and it gives the first reason that applies: an empty
    // counterpart is reported even when the amount is also empty.
    QCOMPARE(t.ui().messageTexts(), QStringList{message});
    QCOMPARE(t.rowCount(QStringLiteral("开单")), 0);
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);
    checkState(w, true);
    QCOMPARE(child<QLineEdit>(w, "编辑框客户")->text(), counterpart);
    // A refusal keeps what was typed, so the user can correct it.
    QCOMPARE(child<QLineEdit>(w, "编辑框金额")->text(), amount);
  }

  void amountTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("whole") << QStringLiteral("100") << true;
    QTest::newRow("two decimals") << QStringLiteral("10.05") << true;
    QTest::newRow("one decimal, negative") << QStringLiteral("-12.5") << true;
    QTest::newRow("plus sign") << QStringLiteral("+3") << true;
    QTest::newRow("three decimals") << QStringLiteral("0.125") << false;
    QTest::newRow("sign only") << QStringLiteral("-") << false;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << false;
    QTest::newRow("blank before") << QStringLiteral(" 5") << false;
    QTest::newRow("exponent") << QStringLiteral("1e3") << false;
    QTest::newRow("full-width digits") << QStringLiteral("１００") << false;
  }

  void amountTexts() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // By the table, an accepted amount is an optional sign, ASCII digits and at most one point
    // followed by one or two decimals, with no blanks, exponent or full-width digits.
    QCOMPARE(isVoucherAmount(text), accepted);
  }

  // A stored voucher: the row, the log, the counter, back to idle; the next 创建 numbers the next
  // voucher with the day's next number.
  void submitStoresTheVoucher_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("type");
    QTest::newRow("receipt") << QStringLiteral("收款") << QStringLiteral("SK") << QStringLiteral("收款单");
    QTest::newRow("payment") << QStringLiteral("付款") << QStringLiteral("FK") << QStringLiteral("付款单");
  }

  void submitStoresTheVoucher() {
    QFETCH(QString, mode);
    QFETCH(QString, prefix);
    QFETCH(QString, type);
    WritingVoucher v(mode);
    TestContext& t = v.t;
    VoucherWindow& w = *v.window;
    const QString number = prefix + kStamp + QStringLiteral("1");
    QCOMPARE(child<QLineEdit>(w, "编辑框订单号")->text(), number);
    typeInto(w, "编辑框客户", QStringLiteral("王五"));
    typeInto(w, "编辑框金额", QStringLiteral("-12.5"));
    typeInto(w, "编辑框备注", QStringLiteral("退定金"));
    // Moving the clock one minute, to 1709600882, shows that the stored date is taken at submit
    // and not at 创建.
    t.clock().advanceSeconds(60);
    click(w, "超级按钮提交");

    QCOMPARE(t.ui().messages(), (QList<Message>{{QStringLiteral("提交成功"), QString(), MessageIcon::None}}));
    // typeof(日期) makes sure the date is stored as integer seconds, not as text.
    QCOMPARE(t.scalar(QStringLiteral(
                 "select 订单号||'|'||类型||'|'||对象||'|'||金额||'|'||备注||'|'||日期||'|'||操作员||'|'||"
                 "typeof(日期) from 开单")),
             number + QStringLiteral("|") + type + QStringLiteral("|王五|-12.5|退定金|1709600882|admin|integer"));
    QCOMPARE(t.scalar(QStringLiteral("select 事件||'|'||内容 from 日记 order by rowid desc limit 1")),
             QStringLiteral("事件|admin创建了") + type + QStringLiteral("。订单号为：") + number);
    checkState(w, false);
    for (const char* name : {"编辑框客户", "编辑框金额", "编辑框备注"})
      QVERIFY(child<QLineEdit>(w, name)->text().isEmpty());

    click(w, "超级按钮创建");
    // The next number takes the stamp at this second 创建, one minute later, and sequence 2.
    const QString second = prefix + QStringLiteral("1709600882") + QStringLiteral("2");
    QCOMPARE(child<QLineEdit>(w, "编辑框订单号")->text(), second);
    QCOMPARE(child<GridControl>(w, "高级表格1")->text(1, 0), QStringLiteral("   订单号:") + second);
    QCOMPARE(child<GridControl>(w, "高级表格1")->text(1, 4), QStringLiteral("   日期： 2024-3-5 9:8:2"));
  }

  void failedInsertIsLoggedAndKeepsTheVoucher() {
    WritingVoucher v(QStringLiteral("付款"));
    TestContext& t = v.t;
    VoucherWindow& w = *v.window;
    // The trigger aborts every insert into 开单 with its own message, which must then appear in the
    // logged reason.
    QVERIFY(t.db().execute(
        QStringLiteral("create trigger 满了 before insert on 开单 begin select raise(abort, '磁盘已满'); end")));
    const QString number = child<QLineEdit>(w, "编辑框订单号")->text();
    typeInto(w, "编辑框客户", QStringLiteral("王五"));
    typeInto(w, "编辑框金额", QStringLiteral("8"));
    click(w, "超级按钮提交");
    QCOMPARE(t.ui().messageTexts(), QStringList{QStringLiteral("提交失败")});
    QCOMPARE(t.scalar(QStringLiteral("select 事件||'|'||内容 from 日记 order by rowid desc limit 1")),
             QStringLiteral("错误|admin创建付款单失败，原因：数据不符合数据库的约束（磁盘已满）"));
    checkState(w, true);
    QCOMPARE(child<QLineEdit>(w, "编辑框客户")->text(), QStringLiteral("王五"));
    // The day's counter did not move: the next number is still the first.
    QCOMPARE(composeVoucherNumber(t.ctx(), *voucherKind(QStringLiteral("付款"))), number);
  }

  // 查找 opens the address book that the radio buttons name; a double click there puts the name
  // into the counterpart box and the body.
  void findPicksFromTheChosenBook_data() {
    QTest::addColumn<bool>("suppliers");
    QTest::addColumn<QString>("book");
    QTest::newRow("customers") << false << QStringLiteral("客户");
    QTest::newRow("suppliers") << true << QStringLiteral("供应商");
  }

  void findPicksFromTheChosenBook() {
    QFETCH(bool, suppliers);
    QFETCH(QString, book);
    WritingVoucher v(QStringLiteral("收款"));
    TestContext& t = v.t;
    VoucherWindow& w = *v.window;
    // One contact goes into the book table named by the row; the brackets quote the table name.
    QVERIFY(t.db().execute(
        QStringLiteral("insert into [%1](类型,用户名,电话,地址,备注,操作员) values('默认','钱七','1','','','admin')")
            .arg(book)));
    // Customers are checked when the window opens, so only the supplier row clicks a radio button.
    if (suppliers) QTest::mouseClick(child<QRadioButton>(w, "单选框供应商"), Qt::LeftButton);

    // In the book: 查询 lists it, then the first contact is double clicked.
    QString openedBook;
    // 查找 opens the book modally and click() does not return until it closes, so this timer, firing
    // inside the modal event loop, does the work in the book.
    bool searched = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
      auto* contacts = qobject_cast<ContactsWindow*>(QApplication::activeModalWidget());
      // Ticks do nothing until the book window is active and has finished reading.
      if (!contacts || contacts->isReading()) return;
      if (!searched) {
        searched = true;
        QTest::mouseClick(child<QPushButton>(*contacts, "超级按钮查询"), Qt::LeftButton);
        return;
      }
      auto* grid = child<GridControl>(*contacts, "高级表格1");
      // Fewer than two rows means the search has not yet listed the contact in row 1.
      if (grid->rowCount() < 2) return;
      // Polling stops before the double click so no further tick acts on the closing window.
      poll.stop();
      openedBook = contacts->book().mode();
      emit grid->cellDoubleClicked(1, 1);
    });
    poll.start();
    click(w, "查找");
    // Stops the timer too when the book closed without a pick, so it cannot act on a later modal
    // window.
    poll.stop();
    QCOMPARE(openedBook, book);
    QCOMPARE(child<QLineEdit>(w, "编辑框客户")->text(), QStringLiteral("钱七"));
    QVERIFY(child<GridControl>(w, "高级表格1")->text(3, 0).startsWith(QStringLiteral("   今收到      钱七\r\n")));
  }

  void printWithoutAPrinterWritesAPdf() {
    // With a printer installed, printing would go to it and no file would be written.
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed here");
    WritingVoucher v(QStringLiteral("收款"));
    TestContext& t = v.t;
    VoucherWindow& w = *v.window;
    typeInto(w, "编辑框客户", QStringLiteral("王五"));
    const QString pdf = t.path(QStringLiteral("收款单.pdf"));
    // The file question the print raises is answered with this path.
    t.ui().answerFile(pdf);
    click(w, "超级按钮_打印");
    QCOMPARE(t.ui().messageTexts(), QStringList{QStringLiteral("已打印到PDF文件：") + pdf});
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file starts with the bytes "%PDF".
    QVERIFY(file.read(4) == "%PDF");
    // Printing does not store the voucher.
    QCOMPARE(t.rowCount(QStringLiteral("开单")), 0);
  }

  void previewShowsThePrintPreview() {
    WritingVoucher v(QStringLiteral("付款"));
    VoucherWindow& w = *v.window;
    QString seen;
    // The zero-delay shot runs inside the preview's modal loop, because click() blocks while the
    // dialog is open; if no preview is active then, seen stays empty and the comparison fails.
    QTimer::singleShot(0, [&seen] {
      if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
        seen = dialog->windowTitle();
        dialog->reject();
      }
    });
    click(w, "超级按钮_打印预览");
    QCOMPARE(seen, QStringLiteral("打印预览"));
  }

  // The main window's menu items open the window in their mode.
  void mainWindowOpensIt_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::newRow("开收款单") << QStringLiteral("开收款单") << QStringLiteral("开 收 款 单");
    QTest::newRow("开付款单") << QStringLiteral("开付款单") << QStringLiteral("开 付 款 单");
  }

  void mainWindowOpensIt() {
    QFETCH(QString, item);
    QFETCH(QString, title);
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));
    // The item is looked up under the "   开收据   " menu, with the blanks included.
    QAction* action = menuItem(w, QStringLiteral("   开收据   "), item);
    QVERIFY(action);
    action->trigger();
    auto* voucher = w.findChild<VoucherWindow*>();
    QVERIFY(voucher);
    // QTRY_VERIFY waits, because the window may be shown only after queued events.
    QTRY_VERIFY(voucher->isVisible());
    QCOMPARE(voucher->windowModality(), Qt::ApplicationModal);
    QCOMPARE(child<QLabel>(*voucher, "透明标签标题")->text(), title);
    voucher->close();
    // Closing must also destroy the window, or findChild would still find it as a child of the
    // main window.
    QTRY_VERIFY(!w.findChild<VoucherWindow*>());
  }
};

QTEST_MAIN(TestVoucherWindow)
#include "tst_voucherwindow.moc"
