// A shop's first sale the way its owner makes it, through the real windows: first use, login, a
// credit sale in the document window with its printed form, the sales register, the print view
// of the register row and the settlement of the sale.

#include <QLabel>
#include <QMenu>
#include <QRadioButton>

#include "../documents/DocumentDriver.h"
#include "AppDriver.h"
#include "TestContext.h"
#include "core/UnixTime.h"
#include "documents/PrintWindow.h"
#include "registers/RegisterWindow.h"

namespace {

template <typename T>
T* named(QWidget* parent, const QString& name) {
  auto* widget = parent ? parent->findChild<T*>(name) : nullptr;
  if (!widget) qFatal("no control %s", qPrintable(name));
  return widget;
}

// The texts of one row of a grid, from column `from` on.
QStringList rowTexts(GridControl* grid, int row, int from = 0) {
  QStringList texts;
  for (int c = from; c < grid->columnCount(); ++c) texts << grid->text(row, c);
  return texts;
}

}  // namespace

class WholeSaleTest : public QObject {
  Q_OBJECT

 private slots:
  void firstSaleFromFirstUseToSettlement() {
    TestContext t;
    Startup s(t.ctx());
    s.start();

    // First use makes the owner's account; the login window then offers it.
    QTRY_VERIFY(firstUseWindow(s) && firstUseWindow(s)->isVisible());
    t.ui().answerNo();  // the user guide is not wanted now
    setUpAccountSet(firstUseWindow(s), QStringLiteral("老板"), QStringLiteral("开店大吉"));
    MainWindow& w = *s.mainWindow();
    waitForLogin(w);
    logInThrough(w.loginWindow(), QStringLiteral("老板"), QStringLiteral("开店大吉"));
    QTRY_VERIFY(!w.loginWindow());
    t.ui().clear();

    // The goods on the shelf and the customer in the book.
    QVERIFY(
        t.db().execute(QStringLiteral("insert into 库存(物品名称,简称,规格,型号,单位,数量,成本价,销售价,备注) "
                                      "values('可乐','KL','500ml','X1','瓶',10,'2.5','3.5','')")));
    QVERIFY(
        t.db().execute(QStringLiteral("insert into 客户(类型,用户名,电话,地址,折扣,备注,操作员) "
                                      "values('未分类','张三','','','','','老板')")));

    // The sale: two bottles on credit, printed right after it is stored.
    activate(w, QStringLiteral("图形按钮销售"));
    QTRY_VERIFY(w.findChild<DocumentWindow*>() && w.findChild<DocumentWindow*>()->isVisible());
    DocumentWindow& sale = *w.findChild<DocumentWindow*>();
    GridControl* lines = sale.grid(LineGridRole::Single);
    setText(sale, QStringLiteral("编辑框客户"), QStringLiteral("张三"));
    lines->setFocus();
    QApplication::processEvents();
    editCell(sale, lines, 1, 1, QStringLiteral("可乐"));
    editCell(sale, lines, 1, 5, QStringLiteral("2"));
    QTest::mouseClick(named<QRadioButton>(&sale, QStringLiteral("单选框赊账")), Qt::LeftButton);
    setText(sale, QStringLiteral("编辑框备注"), QStringLiteral("月底结"));
    t.ui().answerYes();  // 是否打印单据?
    QTest::mouseClick(named<QPushButton>(&sale, QStringLiteral("超级按钮提交")), Qt::LeftButton);
    QVERIFY(sale.isSubmitted());
    QCOMPARE(t.ui().questions().size(), 1);
    QCOMPARE(t.ui().questions()[0].text, QStringLiteral("是否打印单据?"));
    QVERIFY(t.ui().messages().isEmpty());

    const QString order = QStringLiteral("XS") + QString::number(UnixTime::currentStamp(t.ctx().clock())) + "1";
    QCOMPARE(t.scalar(QStringLiteral(
                 "select 订单号||'|'||客户||'|'||总金额||'|'||实收||'|'||是否结款||'|'||操作员 from 销售")),
             order + QStringLiteral("|张三|7|7|赊账|老板"));
    QCOMPARE(t.scalar(QStringLiteral("select 数量 from 库存")), QStringLiteral("8"));
    QCOMPARE(t.scalar(QStringLiteral("select 数量 from 出入库记录")), QStringLiteral("-2"));

    // The printed form of the document just stored: no settlement offered there.
    QTRY_VERIFY(sale.findChild<PrintWindow*>() && sale.findChild<PrintWindow*>()->isVisible());
    PrintWindow* form = sale.findChild<PrintWindow*>();
    QCOMPARE(form->grid()->text(0, 0), QStringLiteral("销售单"));
    QCOMPARE(form->grid()->text(1, 0), QStringLiteral("NO：") + order);
    QCOMPARE(form->grid()->text(3, 0), QStringLiteral("单位：张三"));
    QCOMPARE(rowTexts(form->grid(), 5), (QStringList{"可乐", "500ml", "X1", "瓶", "2", "3.5", "7", ""}));
    QCOMPARE(form->grid()->text(6, 0), QStringLiteral("备注：月底结"));
    QCOMPARE(form->grid()->text(7, 0), QStringLiteral("制单人：老板"));
    QCOMPARE(form->grid()->text(7, 1), QStringLiteral("实际金额：7元"));
    QCOMPARE(form->grid()->text(7, 3), QStringLiteral("合计金额(大写)：七元整"));
    QVERIFY(!named<QPushButton>(form, QStringLiteral("超级按钮结款"))->isVisible());
    form->close();
    sale.close();
    QTRY_VERIFY(!w.findChild<DocumentWindow*>());

    // The sales register lists the sale on credit; its print view offers the settlement.
    activate(w, QStringLiteral("      报表      /销售报表"));
    QTRY_VERIFY(w.findChild<RegisterWindow*>() && w.findChild<RegisterWindow*>()->isVisible());
    RegisterWindow& list = *w.findChild<RegisterWindow*>();
    QSignalSpy loaded(&list, &RegisterWindow::pageLoaded);
    QTest::mouseClick(named<QPushButton>(&list, QStringLiteral("超级按钮搜索")), Qt::LeftButton);
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(list.grid()->rowCount(), 2);
    QCOMPARE(list.grid()->text(1, 1), order);
    QCOMPARE(list.grid()->text(1, 6), QStringLiteral("赊账"));

    list.grid()->setCursorCell(1, 1);
    QTableView* view = list.grid()->view();
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {},
                        view->visualRect(list.grid()->model().viewIndex(1, 1)).center());
    auto* menu = named<QMenu>(&list, QStringLiteral("菜单"));
    QTRY_VERIFY(menu->isVisible());
    menu->actions().first()->trigger();
    menu->hide();
    QTRY_VERIFY(list.findChild<PrintWindow*>() && list.findChild<PrintWindow*>()->isVisible());
    PrintWindow* view2 = list.findChild<PrintWindow*>();
    QCOMPARE(view2->grid()->text(1, 0), QStringLiteral("NO：") + order);
    QCOMPARE(rowTexts(view2->grid(), 5), (QStringList{"可乐", "500ml", "X1", "瓶", "2", "3.5", "7", ""}));
    auto* marker = named<QLabel>(view2, QStringLiteral("透明标签标示"));
    QVERIFY(marker->isVisible());
    QCOMPARE(marker->text(), QStringLiteral("***该订单暂未结款***"));

    t.ui().clear();
    t.ui().answerYes();  // 确定该订单已结款？
    QTest::mouseClick(named<QPushButton>(view2, QStringLiteral("超级按钮结款")), Qt::LeftButton);
    QCOMPARE(t.ui().questions(), (QList<Message>{{QStringLiteral("确定该订单已结款？"), QStringLiteral("提示")}}));
    QCOMPARE(marker->text(), QStringLiteral("***已成功结款***"));
    QVERIFY(!named<QPushButton>(view2, QStringLiteral("超级按钮结款"))->isVisible());
    QCOMPARE(t.scalar(QStringLiteral("select 是否结款 from 销售")), QStringLiteral("已结款"));
    QCOMPARE(
        t.scalar(QStringLiteral("select group_concat(内容, '|') from 日记 where 事件='事件' and 内容 like '老板%单%'")),
        QStringLiteral("老板创建了销售单。订单号为：") + order + QStringLiteral("|老板修改销售单：") + order +
            QStringLiteral(" 为已结款订单。"));
    view2->close();

    // The next search shows the sale as paid.
    QTest::mouseClick(named<QPushButton>(&list, QStringLiteral("超级按钮搜索")), Qt::LeftButton);
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(list.grid()->text(1, 6), QStringLiteral("已结款"));
    list.close();
  }
};

QTEST_MAIN(WholeSaleTest)
#include "tst_wholesale.moc"
