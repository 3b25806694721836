/*
 * Checks each of the 46 rights in turn. A 员工 account is created and given only that right through
 * the settings window's rights page, then logs in to the main window. The right must then pass
 * exactly its own check in `CheckPermission`, in the main window's guarded openers, on the stock
 * page's grid and buttons, and in the customer and supplier contact books.
 */
#include <QSignalSpy>

#include "../app/AppDriver.h"
#include "AdminTestHelpers.h"
#include "TestContext.h"
#include "admin/PermissionNames.h"
#include "app/PictureButton.h"
#include "contacts/ContactBook.h"
#include "core/Permission.h"
#include "inventory/StockPage.h"
#include "ui/GridControl.h"

using namespace admin_test;

namespace {

// The form a refusal takes: the sentence only, with no title or icon.
QList<Message> says(const QString& text) {
  return {Message{text, {}, MessageIcon::None}};
}

}  // namespace

// Each right on its own, given through the settings window as an administrator does.
class RightsTest : public QObject {
  Q_OBJECT

 private slots:
  // An 员工 given exactly one right through the window passes exactly that check and no
  // other: in the permission check, and through the main window's openers, the stock page's
  // buttons and grid, and the address books' checks.
  void oneRightEach_data() {
    QTest::addColumn<int>("row");
    const QStringList names = PermissionNames::all();
    // One data row per right, named after it and carrying its index, which is also its row in the
    // rights grid.
    for (int k = 0; k < names.size(); ++k) QTest::newRow(qPrintable(names[k])) << k;
  }
  void oneRightEach() {
    QFETCH(int, row);
    const QString right = PermissionNames::all()[row];
    TestContext t;
    t.createStore();
    {
      SettingsWindow w(t.ctx());
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      createAccount(w, QStringLiteral("clerk"), QStringLiteral("1"), false);
      choosePage(w, 1);
      click(&w, QStringLiteral("超级按钮加载"));
      // A fresh account has nothing ticked, so one toggle grants exactly this right.
      toggleRight(w, row);
      click(&w, QStringLiteral("超级按钮保存权限"));
      QCOMPARE(t.ui().messageTexts(), (QStringList{QStringLiteral("创建新用户完毕"), QStringLiteral("更新权限成功")}));
    }
    // Cleared so that later checks see only the messages shown after login.
    t.ui().clear();

    MainWindow main(t.ctx());
    // Counts the windows the main window opens, so a refused opener can be shown to open nothing.
    QSignalSpy opening(&main, &MainWindow::windowOpening);
    showAndLogIn(main, QStringLiteral("clerk"), QStringLiteral("1"));
    QCOMPARE(t.ctx().user().level, CurrentUser::kStaff);

    for (const QString& name : PermissionNames::all())
      QVERIFY2(CheckPermission(t.ctx(), name) == (name == right), qPrintable(name));

    // The main window's guarded openers.
    for (const Opener& o : openers()) {
      t.ui().clear();
      opening.clear();
      activate(main, o.control);
      const bool granted = o.right == right;
      QCOMPARE(opening.count(), granted ? 1 : 0);
      // A granted opener opens one window and shows nothing; any other shows only its refusal
      // sentence.
      QCOMPARE(t.ui().messages(), granted ? QList<Message>() : says(o.refusal));
    }

    // The stock page: editing in place, and the buttons whose first step is the check.
    QCOMPARE(main.stockPage()->grid()->isEditable(), right == QStringLiteral("修改库存"));
    const QList<Opener> stockButtons{
        {QStringLiteral("超级按钮清空库存"), QStringLiteral("清空库存"), QStringLiteral("你没有权限清空库存")},
        {QStringLiteral("超级按钮导入库存"), QStringLiteral("导入库存"), QStringLiteral("你没有权限导入库存")}};
    for (const Opener& o : stockButtons) {
      t.ui().clear();
      const bool granted = o.right == right;
      // The granted action asks a question after its check; answering no stops it there, and the
      // question count shows the check passed.
      if (granted) t.ui().answerNo();  // the action's question comes only after the check
      click(main.stockPage(), o.control);
      QCOMPARE(t.ui().questions().size(), granted ? 1 : 0);
      QCOMPARE(t.ui().messages(), granted ? QList<Message>() : says(o.refusal));
    }

    // The address books' checks, with their refusal sentences.
    for (const ContactBook& book :
         {ContactBook(ContactBook::Kind::Customers), ContactBook(ContactBook::Kind::Suppliers)}) {
      for (ContactAction action : {ContactAction::AddCategory, ContactAction::DeleteCategory, ContactAction::AddContact,
                                   ContactAction::ChangeContact, ContactAction::DeleteContact,
                                   ContactAction::MoveCategory, ContactAction::ClearBook, ContactAction::Import}) {
        t.ui().clear();
        const bool granted = book.permissionName(action) == right;
        const Outcome outcome = book.checkPermission(t.ctx(), action);
        QCOMPARE(outcome.ok, granted);
        // The refusal comes back in the outcome; `checkPermission` itself shows no message.
        if (!granted) QCOMPARE(outcome.message.text, book.refusalText(action));
        QCOMPARE(t.ui().messages(), QList<Message>());
      }
    }
  }

 private:
  // A guarded control: its object name, the right it needs and the sentence shown when that right
  // is missing.
  struct Opener {
    QString control;
    QString right;
    QString refusal;
  };
  // The refusal sentence does not always repeat the right's name; 计算营业额, for example, is refused
  // with a sentence about 销售额.
  static QList<Opener> openers() {
    return {
        {QStringLiteral("图形按钮采购"), QStringLiteral("采购"), QStringLiteral("你没有权限采购")},
        {QStringLiteral("图形按钮销售"), QStringLiteral("销售"), QStringLiteral("你没有权限销售")},
        {QStringLiteral("图形按钮客户退货"), QStringLiteral("客户退货"), QStringLiteral("你没有权限执行客户退货")},
        {QStringLiteral("图形按钮供应商退货"), QStringLiteral("供应商退货"),
         QStringLiteral("你没有权限执行供应商退货")},
        {QStringLiteral("图形按钮客户换货"), QStringLiteral("客户换货"), QStringLiteral("你没有权限执行客户换货")},
        {QStringLiteral("图形按钮供应商换货"), QStringLiteral("供应商换货"),
         QStringLiteral("你没有权限执行供应商换货")},
        {QStringLiteral("图形按钮营业额"), QStringLiteral("计算营业额"), QStringLiteral("你没有权限查看销售额")},
        {QStringLiteral("   开收据   /开收款单"), QStringLiteral("开收款单"), QStringLiteral("你没有权限开收款单")},
        {QStringLiteral("   开收据   /开付款单"), QStringLiteral("开付款单"), QStringLiteral("你没有权限开付款单")},
        {QStringLiteral("产品销售明细/查看报表"), QStringLiteral("产品销售明细"),
         QStringLiteral("你没有权限查看产品销售明细")},
    };
  }
};

QTEST_MAIN(RightsTest)
#include "tst_rights.moc"
