/*
 * Tests PrintWindow through its two entry points. showRegisterRow takes a row read from a stored
 * table, and showDocument reads named controls of a document window; each test then checks the
 * grid, the marker label and the settle button by object name. Every test builds a fresh
 * TestContext with a created store and inserts its rows with SQL. Results are checked in the
 * database, in the last 日记 entry, and in the questions and messages recorded by t.ui(). Settle and
 * print tests script the answer (yes, no or a file) before clicking, because the click waits on
 * that reply.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "GuiTest.h"
#include "TestContext.h"
#include "app/MainWindow.h"
#include "core/UnixTime.h"
#include "documents/DetailText.h"
#include "documents/PrintWindow.h"
#include "ui/FileDialogStart.h"
#include "ui/GridControl.h"

namespace {

// Copies up to eight strings into a DetailLine; QStringList::value gives an empty string past the
// end, so a shorter list leaves the remaining fields empty and strings beyond the eighth are
// dropped.
DetailLine line(const QStringList& f) {
  DetailLine l;
  for (int i = 0; i < 8; ++i) l.fields[size_t(i)] = f.value(i);
  return l;
}

// Two detail lines whose amounts, 10 and 7.5, add up to the 17.5 that storeSale stores and that
// the grid spells out as 一十七元五角整; the second line has empty size and place fields and a remark.
QString twoLines() {
  return detailText(
      {line({"苹果", "大", "A1", "斤", "2", "5", "10", ""}), line({"梨", "", "", "斤", "1", "7.5", "7.5", "新货"})});
}

// Binds ?1 to ?4 in order: order number, detail text, status and a fixed stamp that the tests
// expect to see as 2024-3-5 9:7:2; 店主 is the operator value the tests compare against after
// settling or refusing.
void storeSale(TestContext& t, const QString& order, const QString& status) {
  QVERIFY(t.db().execute(QStringLiteral("insert into 销售 values(?1,'张三',?2,'17.5','17.5',?3,'送货上门',?4,'店主')"),
                         {order, twoLines(), status, qint64(1709600822)}));
}

// A row of a register as its grid shows it: the row number, then the table's columns in order,
// 日期 as stamp display text.
QStringList registerRow(TestContext& t, const QString& table, const QString& order) {
  RecordSet rs;
  // Yields an empty list when the statement fails or no row has that order number, so a mistyped
  // order gives the window no data rather than a failure here.
  if (!rs.prepare(QStringLiteral("select * from [%1] where 订单号=?1").arg(table), t.db(), {order}) || !rs.step()) {
    return {};
  }
  // Columns are read from 1 to columnCount, so for XS1 in 销售 the list runs "1", "XS1", "张三", …
  // with only the 日期 integer turned into display text.
  QStringList row{QStringLiteral("1")};
  for (int c = 1; c <= rs.columnCount(); ++c) {
    row << (rs.columnName(c) == QStringLiteral("日期") ? UnixTime::displayText(rs.integer(c)) : rs.text(c));
  }
  return row;
}

template <typename T>
T* child(QWidget& window, const char* name) {
  // findChild searches all descendants by object name.
  T* w = window.findChild<T*>(QString::fromUtf8(name));
  // qFatal ends the whole test run, not just the current test, so a renamed control stops every
  // later test too.
  if (!w) qFatal("no control %s", name);
  return w;
}

// Marker and settle button as the window shows them (the window itself is not shown).
bool shown(QWidget* w) {
  // isVisible would be false for every child of a window that was never shown, so the check reads
  // the widget's own hidden flag instead.
  return !w->isHidden();
}

}  // namespace

class TestPrintWindow : public QObject {
  Q_OBJECT

 private slots:
  // Builds a credit sale and checks the nine-row form: title, number, shop header, unit and date,
  // the two detail lines in rows 5 and 6, the remark in row 7 and the footer in row 8. Then it
  // settles the sale and checks the row, the log and the controls.
  void creditSaleFromTheRegisterIsSettled() {
    TestContext t;
    t.createStore();
    // The three header parts are expected in row 2, joined by four spaces.
    t.ctx().printHeader() = {QStringLiteral("青禾小铺"), QStringLiteral("北京路1号"), QStringLiteral("电话123")};
    // The 销售赊账 right is what lets this staff member see the settle button on a sale.
    t.loginAsStaff(QStringLiteral("收银员"), {QStringLiteral("销售赊账")});
    storeSale(t, QStringLiteral("XS1"), QStringLiteral("赊账"));

    PrintWindow w(t.ctx());
    w.showRegisterRow(QStringLiteral("销售"), registerRow(t, QStringLiteral("销售"), QStringLiteral("XS1")));
    QCOMPARE(w.windowTitle(), QStringLiteral("打印单据"));
    QCOMPARE(w.size(), QSize(800, 700));
    GridControl* g = child<GridControl>(w, "高级表格1");
    QCOMPARE(g->rowCount(), 9);
    QCOMPARE(g->columnCount(), 8);
    QCOMPARE(g->text(0, 0), QStringLiteral("销售单"));
    QCOMPARE(g->fontHeight(0, 0), 40);
    QCOMPARE(g->rowHeight(0), 70);
    QCOMPARE(g->columnWidth(7), 170);
    QCOMPARE(g->text(1, 0), QStringLiteral("NO：XS1"));
    QCOMPARE(g->text(2, 0), QStringLiteral("青禾小铺    北京路1号    电话123"));
    QCOMPARE(g->text(3, 0), QStringLiteral("单位：张三"));
    QCOMPARE(g->text(3, 4), QStringLiteral("2024-3-5 9:7:2"));
    QCOMPARE(g->text(5, 0), QStringLiteral("苹果"));
    QCOMPARE(g->text(6, 7), QStringLiteral("新货"));
    QCOMPARE(g->textColour(5, 3), QColor(Qt::blue));
    QCOMPARE(g->textColour(6, 0), QColor(Qt::blue));
    QCOMPARE(g->text(7, 0), QStringLiteral("备注：送货上门"));
    QCOMPARE(g->textColour(7, 0), QColor(Qt::black));
    QCOMPARE(g->text(8, 0), QStringLiteral("制单人：店主"));
    QCOMPARE(g->text(8, 1), QStringLiteral("实际金额：17.5元"));
    QCOMPARE(g->textColour(8, 1), QColor(Qt::red));
    QCOMPARE(g->text(8, 3), QStringLiteral("合计金额(大写)：一十七元五角整"));
    QCOMPARE(g->textColour(8, 3), QColor(Qt::red));
    QVERIFY(g->merges().contains(CellRange{8, 3, 8, 7}));
    QVERIFY(g->merges().contains(CellRange{0, 0, 0, 7}));

    QLabel* marker = child<QLabel>(w, "透明标签标示");
    QPushButton* settle = child<QPushButton>(w, "超级按钮结款");
    QVERIFY(shown(marker));
    QCOMPARE(marker->text(), QStringLiteral("***该订单暂未结款***"));
    QVERIFY(shown(settle));
    QCOMPARE(settle->text(), QStringLiteral("结款"));

    // Scripts a yes for the next question so the confirmation returns at once instead of waiting
    // for a user.
    t.ui().answerYes();
    QTest::mouseClick(settle, Qt::LeftButton);
    QCOMPARE(t.ui().questions().size(), 1);
    QCOMPARE(t.ui().questions().first(), (Message{QStringLiteral("确定该订单已结款？"), QStringLiteral("提示")}));
    // Settling sets the status to 已结款 and replaces the stored operator 店主 with the staff member
    // who settled.
    QCOMPARE(t.scalar(QStringLiteral("select 是否结款 || '/' || 操作员 from 销售")), QStringLiteral("已结款/收银员"));
    QCOMPARE(marker->text(), QStringLiteral("***已成功结款***"));
    QVERIFY(shown(marker));
    QVERIFY(!shown(settle));
    QCOMPARE(t.scalar(QStringLiteral("select 内容 from 日记 order by rowid desc limit 1")),
             QStringLiteral("收银员修改销售单：XS1 为已结款订单。"));
    // A successful settlement adds no message box; the marker text is the only feedback.
    QVERIFY(t.ui().messages().isEmpty());
  }

  // The marker appears only for status 赊账, and the button also needs 销售赊账. The trailing-space row
  // shows the status must match exactly; a purchase right alone does not show the button on a
  // sale.
  void markerAndButtonFollowStatusAndRight_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<bool>("button");
    QTest::newRow("credit, right held") << QStringLiteral("赊账") << QStringList{"销售赊账"} << true << true;
    QTest::newRow("credit, no right") << QStringLiteral("赊账") << QStringList{"采购赊账"} << true << false;
    QTest::newRow("paid") << QStringLiteral("已结款") << QStringList{"销售赊账"} << false << false;
    QTest::newRow("status not exactly 赊账") << QStringLiteral("赊账 ") << QStringList{"销售赊账"} << false << false;
  }

  // One window per data row; only visibility is checked, not layout.
  void markerAndButtonFollowStatusAndRight() {
    QFETCH(QString, status);
    QFETCH(QStringList, rights);
    QFETCH(bool, marker);
    QFETCH(bool, button);
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("员工甲"), rights);
    storeSale(t, QStringLiteral("XS1"), status);
    PrintWindow w(t.ctx());
    w.showRegisterRow(QStringLiteral("销售"), registerRow(t, QStringLiteral("销售"), QStringLiteral("XS1")));
    QCOMPARE(shown(child<QLabel>(w, "透明标签标示")), marker);
    QCOMPARE(shown(child<QPushButton>(w, "超级按钮结款")), button);
  }

  // Returns and exchanges check the right of their side, read from 类型.
  void exchangeRightFollowsItsType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("button");
    // A customer exchange needs the sale-side exchange right, and a supplier exchange the
    // purchase-side one; the wrong side hides the button.
    QTest::newRow("customer exchange, sale right")
        << QStringLiteral("客户换货") << QStringLiteral("销售换货赊账") << true;
    QTest::newRow("customer exchange, purchase right")
        << QStringLiteral("客户换货") << QStringLiteral("采购换货赊账") << false;
    QTest::newRow("supplier exchange, purchase right")
        << QStringLiteral("供应商换货") << QStringLiteral("采购换货赊账") << true;
  }

  // The exchange form has eleven rows: one returned line at row 5, the separator at row 6, two new
  // lines, the remark, then the footer at row 10. The stored amount -3 becomes 负三元整.
  void exchangeRightFollowsItsType() {
    QFETCH(QString, type);
    QFETCH(QString, right);
    QFETCH(bool, button);
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("员工甲"), {right});
    const QString detail = exchangeDetailText(
        {line({"旧杯", "", "", "个", "1", "5", "5", ""})},
        {line({"新杯", "", "", "个", "1", "6", "6", ""}), line({"杯垫", "", "", "个", "2", "1", "2", ""})});
    // The 赊账 status is what makes settlement possible here; the stored row's 类型 is bound from the
    // data row.
    QVERIFY(t.db().execute(QStringLiteral("insert into 换货 values('HH1',?1,'丙',?2,'3','-3','赊账','',1,'m')"),
                           {type, detail}));
    PrintWindow w(t.ctx());
    w.showRegisterRow(QStringLiteral("换货"), registerRow(t, QStringLiteral("换货"), QStringLiteral("HH1")));
    GridControl* g = child<GridControl>(w, "高级表格1");
    QCOMPARE(g->rowCount(), 11);
    QCOMPARE(g->text(0, 0), type + QStringLiteral("单"));
    QCOMPARE(g->text(6, 0), QStringLiteral("↑以上为：退回物品列表        ↓以下为：已换物品列表"));
    QCOMPARE(g->text(10, 3), QStringLiteral("合计金额(大写)：负三元整"));
    QCOMPARE(shown(child<QPushButton>(w, "超级按钮结款")), button);

    // Rows where the button is hidden end here, since there is nothing to click.
    if (!button) return;
    t.ui().answerYes();
    QTest::mouseClick(child<QPushButton>(w, "超级按钮结款"), Qt::LeftButton);
    QCOMPARE(t.scalar(QStringLiteral("select 是否结款 from 换货")), QStringLiteral("已结款"));
    QCOMPARE(t.scalar(QStringLiteral("select 内容 from 日记 order by rowid desc limit 1")),
             QStringLiteral("员工甲修改换货单：HH1 为已结款订单。"));
  }

  // Runs without loginAsStaff, and the button is still offered; a no answer must leave the row,
  // the log and both controls as they were.
  void answeringNoChangesNothing() {
    TestContext t;
    t.createStore();
    storeSale(t, QStringLiteral("XS1"), QStringLiteral("赊账"));
    // The log size is taken before the window opens so any entry written on refusal would show up.
    const int logRows = t.rowCount(QStringLiteral("日记"));
    PrintWindow w(t.ctx());
    w.showRegisterRow(QStringLiteral("销售"), registerRow(t, QStringLiteral("销售"), QStringLiteral("XS1")));
    t.ui().answerNo();
    QTest::mouseClick(child<QPushButton>(w, "超级按钮结款"), Qt::LeftButton);
    QCOMPARE(t.ui().questions().size(), 1);
    QCOMPARE(t.scalar(QStringLiteral("select 是否结款 || '/' || 操作员 from 销售")), QStringLiteral("赊账/店主"));
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);
    QVERIFY(shown(child<QPushButton>(w, "超级按钮结款")));
    QCOMPARE(child<QLabel>(w, "透明标签标示")->text(), QStringLiteral("***该订单暂未结款***"));
  }

  // The trigger makes every update of 销售 abort with its own text, which the failure message is
  // expected to carry inside the constraint wording.
  void failedSettlementKeepsTheButton() {
    TestContext t;
    t.createStore();
    storeSale(t, QStringLiteral("XS1"), QStringLiteral("赊账"));
    QVERIFY(
        t.db().execute(QStringLiteral("create trigger 不许改 before update on 销售 begin "
                                      "select raise(abort, '只读的单据'); end")));
    PrintWindow w(t.ctx());
    w.showRegisterRow(QStringLiteral("销售"), registerRow(t, QStringLiteral("销售"), QStringLiteral("XS1")));
    t.ui().answerYes();
    QTest::mouseClick(child<QPushButton>(w, "超级按钮结款"), Qt::LeftButton);
    QCOMPARE(t.ui().messages(),
             (QList<Message>{{QStringLiteral("数据不符合数据库的约束（只读的单据）"), QStringLiteral("修改失败")}}));
    // After a failed update the button stays offered and the marker keeps its unsettled text.
    QVERIFY(shown(child<QPushButton>(w, "超级按钮结款")));
    QCOMPARE(child<QLabel>(w, "透明标签标示")->text(), QStringLiteral("***该订单暂未结款***"));
  }

  // Right after a submission the form comes from the document window's controls, and whatever
  // the payment choice, settlement is not offered.
  void documentWindowFormNeverOffersSettlement() {
    TestContext t;
    t.createStore();
    QWidget documentWindow;
    // showDocument finds these controls by object name on the window it is given; 编辑框临时 carries
    // the exchange detail text.
    auto* detail = new QPlainTextEdit(&documentWindow);
    detail->setObjectName(QStringLiteral("编辑框临时"));
    detail->setPlainText(exchangeDetailText({line({"旧杯", "", "", "个", "1", "5", "5", ""})},
                                            {line({"新杯", "", "", "个", "1", "6", "6", ""})}));
    const QList<std::pair<QString, QString>> edits{
        {"编辑框订单号", "KFHH17096004221"}, {"编辑框客户", "赵六"}, {"编辑框备注", "换大号"}, {"编辑框实金额", "-1"}};
    for (const auto& [name, text] : edits) {
      auto* e = new QLineEdit(text, &documentWindow);
      e->setObjectName(name);
    }
    auto* maker = new QLabel(QStringLiteral("admin"), &documentWindow);
    maker->setObjectName(QStringLiteral("透明标签制单人"));
    auto* words = new QLabel(QStringLiteral("负一元整"), &documentWindow);
    words->setObjectName(QStringLiteral("透明标签金额大写"));
    // A 赊账 choice is present on the document window, yet both settlement controls must stay
    // hidden.
    auto* credit = new QLabel(QStringLiteral("赊账"), &documentWindow);
    credit->setObjectName(QStringLiteral("单选框赊账"));

    PrintWindow w(t.ctx());
    w.showDocument(QStringLiteral("客户换货"), &documentWindow);
    GridControl* g = child<GridControl>(w, "高级表格1");
    // Ten rows: one returned line, the separator, one new line, the remark at row 8 and the footer
    // at row 9, with the maker and amount taken from the labels and edits above.
    QCOMPARE(g->rowCount(), 10);
    QCOMPARE(g->text(0, 0), QStringLiteral("客户换货单"));
    QCOMPARE(g->text(1, 0), QStringLiteral("NO：KFHH17096004221"));
    QCOMPARE(g->text(3, 0), QStringLiteral("单位：赵六"));
    QCOMPARE(g->text(5, 0), QStringLiteral("旧杯"));
    QCOMPARE(g->text(7, 0), QStringLiteral("新杯"));
    QCOMPARE(g->text(8, 0), QStringLiteral("备注：换大号"));
    QCOMPARE(g->text(9, 0), QStringLiteral("制单人：admin"));
    QCOMPARE(g->text(9, 1), QStringLiteral("实际金额：-1元"));
    QCOMPARE(g->text(9, 3), QStringLiteral("合计金额(大写)：负一元整"));
    QVERIFY(!shown(child<QLabel>(w, "透明标签标示")));
    QVERIFY(!shown(child<QPushButton>(w, "超级按钮结款")));
  }

  void formIsEditableOnlyWithTheRight_data() {
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("editable");
    // Only 打印单可编辑 makes the grid editable; a settlement right does not.
    QTest::newRow("without 打印单可编辑") << QStringList{"销售赊账"} << false;
    QTest::newRow("with 打印单可编辑") << QStringList{"打印单可编辑"} << true;
  }

  void formIsEditableOnlyWithTheRight() {
    QFETCH(QStringList, rights);
    QFETCH(bool, editable);
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("员工甲"), rights);
    storeSale(t, QStringLiteral("XS1"), QStringLiteral("已结款"));
    PrintWindow w(t.ctx());
    // The window is shown and exposed so the view has real geometry for visualRect and the
    // simulated clicks.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showRegisterRow(QStringLiteral("销售"), registerRow(t, QStringLiteral("销售"), QStringLiteral("XS1")));
    GridControl* g = child<GridControl>(w, "高级表格1");
    QCOMPARE(g->isEditable(), editable);

    // Double click the remark row and type: only the grid changes, never the stored row.
    QTableView* view = g->view();
    // Focus and cursor are put on the remark cell first, then a click and a double click aim at
    // its centre, which opens an editor only when editing is allowed.
    g->setFocus();
    g->setCursorCell(7, 0);
    const QPoint cell = view->visualRect(g->model().viewIndex(7, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell);
    // The in-place editor is looked for as a line edit child of the view's viewport.
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QCOMPARE(editor != nullptr && editor->isVisible(), editable);
    if (editor && editable) {
      editor->selectAll();
      typeText(editor, QStringLiteral("备注：改过"));
      QTest::keyClick(editor, Qt::Key_Return);
      // QTRY_COMPARE waits, since the committed text may reach the grid only after further events.
      QTRY_COMPARE(g->text(7, 0), QStringLiteral("备注：改过"));
    } else {
      QCOMPARE(g->text(7, 0), QStringLiteral("备注：送货上门"));
    }
    // In both cases the stored remark is unchanged; edits live only in the printed form.
    QCOMPARE(t.scalar(QStringLiteral("select 备注 from 销售")), QStringLiteral("送货上门"));
    // The head rows are fixed and never typed into.
    QVERIFY(!(view->model()->flags(view->model()->index(1, 0)) & Qt::ItemIsEditable));
  }

  void receiptAndPaymentRowsGetTheVoucherForm_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("opening");
    // The opening phrase keeps its leading and trailing spaces and is followed by the payer name
    // and a CR LF.
    QTest::newRow("receipt") << QStringLiteral("收款单") << QStringLiteral("   今收到      ");
    QTest::newRow("payment") << QStringLiteral("付款单") << QStringLiteral("   今付给      ");
  }

  void receiptAndPaymentRowsGetTheVoucherForm() {
    QFETCH(QString, type);
    QFETCH(QString, opening);
    TestContext t;
    t.createStore();
    // The row goes into 开单, and its type column decides both the title and the opening phrase.
    QVERIFY(t.db().execute(QStringLiteral("insert into 开单 values('SK1',?1,'王五','100','定金',?2,'admin')"),
                           {type, qint64(1709600822)}));
    PrintWindow w(t.ctx());
    // The kind passed is 收付 while the row itself is read from 开单.
    w.showRegisterRow(QStringLiteral("收付"), registerRow(t, QStringLiteral("开单"), QStringLiteral("SK1")));
    GridControl* g = child<GridControl>(w, "高级表格1");
    // The voucher form has six rows, seven columns and two fixed head rows, and a wrapped 27-point
    // body merged over rows 3 and 4.
    QCOMPARE(g->rowCount(), 6);
    QCOMPARE(g->columnCount(), 7);
    QCOMPARE(g->fixedRowCount(), 2);
    QCOMPARE(g->text(0, 0), type);
    QCOMPARE(g->text(1, 4), QStringLiteral("   日期： 2024年3月5日9时7分2秒"));
    QVERIFY(g->text(3, 0).startsWith(opening + QStringLiteral("王五\r\n")));
    QCOMPARE(g->fontHeight(3, 0), 27);
    QVERIFY(g->wordWrap(3, 0));
    QVERIFY(g->merges().contains(CellRange{3, 0, 4, 6}));
    QVERIFY(!shown(child<QLabel>(w, "透明标签标示")));
    QVERIFY(!shown(child<QPushButton>(w, "超级按钮结款")));
  }

  // Without a printer 打印 writes a PDF file the user picks, and the file holds the Chinese text.
  void printWithoutAPrinterWritesAPdf() {
    // Skips when any printer exists because printing then goes to a printer rather than a file;
    // the PDF check also needs pdftotext.
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed here");
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    TestContext t;
    t.createStore();
    storeSale(t, QStringLiteral("XS1"), QStringLiteral("赊账"));
    PrintWindow w(t.ctx());
    w.showRegisterRow(QStringLiteral("销售"), registerRow(t, QStringLiteral("销售"), QStringLiteral("XS1")));

    // Scripts the file dialog's answer, so no dialog waits for a user.
    const QString pdf = t.path(QStringLiteral("销售单.pdf"));
    t.ui().answerFile(pdf);
    QTest::mouseClick(child<QPushButton>(w, "超级按钮打印"), Qt::LeftButton);
    QCOMPARE(t.ui().dialogDirectories().size(), 1);
    // The dialog starts at a path built from the order number, XS1.pdf.
    QCOMPARE(t.ui().dialogDirectories().first(), dialogStartPath(QStringLiteral("XS1.pdf")));
    QCOMPARE(t.ui().messages(),
             (QList<Message>{{QStringLiteral("已打印到PDF文件：") + pdf, QString(), MessageIcon::Information}}));

    // The written file must be readable by other users.
    QVERIFY(QFile::permissions(pdf) & QFileDevice::ReadOther);
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // pdftotext writes the text as UTF-8 to standard output ("-"), and the test allows it up to 60
    // seconds.
    QVERIFY(p.waitForFinished(60000));
    // The CJK font maps some characters to the look-alike radicals (大 as ⼤); compatibility
    // normalisation reads them back as the characters printed.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const QString& expected : {QStringLiteral("销售单"), QStringLiteral("NO：XS1"), QStringLiteral("苹果"),
                                    QStringLiteral("合计金额(大写)：一十七元五角整"), QStringLiteral("制单人：店主")}) {
      // Each expected string is normalised the same way as the extracted text, so both sides
      // compare in one form.
      QVERIFY2(text.contains(expected.normalized(QString::NormalizationForm_KC)),
               qPrintable(expected + QStringLiteral(" missing in: ") + text));
    }
  }

  void cancelledOrUnwritablePdf() {
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed here");
    TestContext t;
    t.createStore();
    storeSale(t, QStringLiteral("XS1"), QStringLiteral("赊账"));
    PrintWindow w(t.ctx());
    w.showRegisterRow(QStringLiteral("销售"), registerRow(t, QStringLiteral("销售"), QStringLiteral("XS1")));
    QPushButton* print = child<QPushButton>(w, "超级按钮打印");

    // An empty answer means the dialog was cancelled: nothing is written and no message appears.
    t.ui().answerFile(QString());
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY(t.ui().messages().isEmpty());

    // The folder does not exist, so writing fails; a warning is expected and no file may be left
    // behind.
    const QString unwritable = t.path(QStringLiteral("没有的文件夹/单.pdf"));
    t.ui().answerFile(unwritable);
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(t.ui().messages(), (QList<Message>{{QStringLiteral("无法写入文件：") + unwritable,
                                                 QStringLiteral("打印失败"), MessageIcon::Warning}}));
    QVERIFY(!QFile::exists(unwritable));
  }

  void previewShowsThePrintPreview() {
    TestContext t;
    t.createStore();
    storeSale(t, QStringLiteral("XS1"), QStringLiteral("赊账"));
    PrintWindow w(t.ctx());
    w.showRegisterRow(QStringLiteral("销售"), registerRow(t, QStringLiteral("销售"), QStringLiteral("XS1")));
    QString seen;
    // The click blocks inside the preview dialog's own event loop, so this zero-delay timer runs
    // while the dialog is open. It records the dialog title and rejects the dialog so the click
    // returns; if no preview appears, seen stays empty and the comparison fails.
    QTimer::singleShot(0, [&seen] {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      if (dialog) {
        seen = dialog->windowTitle();
        dialog->reject();
      }
    });
    QTest::mouseClick(child<QPushButton>(w, "超级按钮预览"), Qt::LeftButton);
    QCOMPARE(seen, QStringLiteral("打印预览"));
  }

  // The main window hands the print view to the register and to the document window through the
  // context; each opens it modally over its caller, and the view goes when closed.
  void mainWindowWiresBothOpenings() {
    TestContext t;
    t.createStore();
    storeSale(t, QStringLiteral("XS1"), QStringLiteral("赊账"));
    {
      // MainWindow lives in this inner scope so that its destruction can be checked to clear both
      // context callbacks.
      MainWindow main(t.ctx());
      QVERIFY(t.ctx().openRegisterPrintView);
      QVERIFY(t.ctx().openDocumentPrintView);

      QWidget registerWindow;
      // The register window is passed as the parent, which is why the new PrintWindow is then
      // found as its child.
      t.ctx().openRegisterPrintView(QStringLiteral("销售"),
                                    registerRow(t, QStringLiteral("销售"), QStringLiteral("XS1")), &registerWindow);
      QPointer<PrintWindow> fromRegister = registerWindow.findChild<PrintWindow*>();
      QVERIFY(fromRegister);
      // QTRY waits because the window becomes visible through the event loop.
      QTRY_VERIFY(fromRegister->isVisible());
      QCOMPARE(fromRegister->windowModality(), Qt::ApplicationModal);
      QCOMPARE(fromRegister->formData().orderNumber, QStringLiteral("XS1"));
      QVERIFY(shown(child<QPushButton>(*fromRegister, "超级按钮结款")));
      fromRegister->close();
      // The QPointer turns null once the closed window is deleted, which shows that closing also
      // destroys it.
      QTRY_VERIFY(!fromRegister);

      QWidget documentWindow;
      // Only the order number control is given; the form's number row reads it as NO：XS2.
      auto* number = new QLineEdit(QStringLiteral("XS2"), &documentWindow);
      number->setObjectName(QStringLiteral("编辑框订单号"));
      t.ctx().openDocumentPrintView(QStringLiteral("销售"), &documentWindow);
      QPointer<PrintWindow> fromDocument = documentWindow.findChild<PrintWindow*>();
      QVERIFY(fromDocument);
      QTRY_VERIFY(fromDocument->isVisible());
      QCOMPARE(fromDocument->windowModality(), Qt::ApplicationModal);
      QCOMPARE(child<GridControl>(*fromDocument, "高级表格1")->text(1, 0), QStringLiteral("NO：XS2"));
      fromDocument->close();
      QTRY_VERIFY(!fromDocument);
    }
    QVERIFY(!t.ctx().openRegisterPrintView);
    QVERIFY(!t.ctx().openDocumentPrintView);
  }
};

// QTEST_MAIN supplies main and the application object, and the moc include is needed because the
// test class is a Q_OBJECT declared in this source file.
QTEST_MAIN(TestPrintWindow)
#include "tst_printwindow.moc"
