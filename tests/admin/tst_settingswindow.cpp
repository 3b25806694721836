#include <QFile>
#include <QSignalSpy>

#include "../app/AppDriver.h"
#include "AdminTestHelpers.h"
#include "TestContext.h"
#include "admin/PermissionNames.h"
#include "app/Login.h"
#include "app/PictureButton.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"
#include "inventory/StockPage.h"
#include "ui/GridControl.h"

using namespace admin_test;

namespace {

QList<Message> says(const QString& text, const QString& title = {}, MessageIcon icon = MessageIcon::None) {
  return {Message{text, title, icon}};
}

QString stored(TestContext& t, const QString& account, const QString& right, const QString& column) {
  return t.scalar(QStringLiteral("select %1 from %2 where 权限名称=?1")
                      .arg(column, quoteIdentifier(Schema::permissionTableName(account))),
                  {right});
}

}  // namespace

class SettingsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void opens() {
    TestContext t;
    t.createStore();
    SettingsWindow w(t.ctx());
    QCOMPARE(w.size(), QSize(553, 450));
    auto* tabs = find<QTabWidget>(&w, QStringLiteral("高级选择夹1"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("账户设置"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("权限设置"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("基础设置"));
    QVERIFY(find<QRadioButton>(&w, QStringLiteral("单选框员工"))->isChecked());
    QCOMPARE(find<QRadioButton>(&w, QStringLiteral("单选框管理员"))->toolTip(),
             QStringLiteral("拥有所有权限，可操控所有事件，请慎重"));
    QCOMPARE(find<QComboBox>(&w, QStringLiteral("组合框账号"))->count(), 0);
    QTableWidget* grid = rightsGrid(w);
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("权限名称"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("是否获有权限"));
    QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("最低折扣率"));
    QStringList names;
    for (int r = 0; r < grid->rowCount(); ++r) names << grid->item(r, 0)->text();
    QCOMPARE(names, PermissionNames::all());
    QCOMPARE(tickedRights(w).count(true), 0);
  }

  // A 员工 is sent back from 权限设置 with the refusal; an administrator stays.
  void rightsPageGuard_data() {
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<Message>>("messages");
    QTest::newRow("staff") << false << 0 << says(QStringLiteral("你不是管理员级别，无权操作"));
    QTest::newRow("administrator") << true << 1 << QList<Message>();
  }
  void rightsPageGuard() {
    QFETCH(bool, administrator);
    QFETCH(int, page);
    QFETCH(QList<Message>, messages);
    TestContext t;
    t.createStore();
    if (!administrator) t.loginAsStaff(QStringLiteral("clerk"));
    SettingsWindow w(t.ctx());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    choosePage(w, 1);
    QCOMPARE(find<QTabWidget>(&w, QStringLiteral("高级选择夹1"))->currentIndex(), page);
    QCOMPARE(t.ui().messages(), messages);
  }

  // Create a 员工 through the window, load it, tick rights, type the minimum discount, save,
  // and find all of it in the store and in the grid after loading again.
  void createLoadAndSaveRights() {
    TestContext t;
    t.createStore();
    SettingsWindow w(t.ctx());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    createAccount(w, QStringLiteral("收银 员'1"), QStringLiteral("pw"), false);
    QCOMPARE(t.ui().messages(), says(QStringLiteral("创建新用户完毕"), QStringLiteral("创建成功")));
    t.ui().clear();
    createAccount(w, QStringLiteral("收银 员'1"), QStringLiteral("pw"), false);
    QCOMPARE(t.ui().messages(), says(QStringLiteral("账号已存在")));
    t.ui().clear();
    createAccount(w, QStringLiteral("店长"), QStringLiteral("pw"), true);
    t.ui().clear();

    choosePage(w, 1);
    click(&w, QStringLiteral("超级按钮加载"));
    auto* accounts = find<QComboBox>(&w, QStringLiteral("组合框账号"));
    QCOMPARE(accounts->count(), 1);  // the administrator 店长 is not listed
    QCOMPARE(accounts->currentText(), QStringLiteral("收银 员'1"));

    toggleRight(w, 0);
    toggleRight(w, 22);
    toggleRight(w, 45);
    typeDiscount(w, QStringLiteral("8.5"));
    click(&w, QStringLiteral("超级按钮保存权限"));
    QCOMPARE(t.ui().messages(), says(QStringLiteral("更新权限成功")));
    const QString account = QStringLiteral("收银 员'1");
    QCOMPARE(stored(t, account, QStringLiteral("折扣权限"), QStringLiteral("折扣率")), QStringLiteral("8.5"));
    QCOMPARE(stored(t, account, QStringLiteral("折扣权限"), QStringLiteral("权限")), QStringLiteral("1"));
    QCOMPARE(stored(t, account, QStringLiteral("销售"), QStringLiteral("权限")), QStringLiteral("1"));
    QCOMPARE(stored(t, account, QStringLiteral("产品销售明细"), QStringLiteral("权限")), QStringLiteral("1"));
    QCOMPARE(stored(t, account, QStringLiteral("采购"), QStringLiteral("权限")), QStringLiteral("0"));

    // Untick one, load again without saving: the grid shows what is stored.
    toggleRight(w, 22);
    click(&w, QStringLiteral("超级按钮加载"));
    QList<bool> expected(46, false);
    expected[0] = expected[22] = expected[45] = true;
    QCOMPARE(tickedRights(w), expected);
    QCOMPARE(rightsGrid(w)->item(0, 2)->text(), QStringLiteral("8.5"));
  }

  // Choosing another account in the list loads its rights; a missing permission table shows the
  // engine's error and leaves the grid as it was.
  void choosingAnAccountLoadsItsRights() {
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("甲"), {QStringLiteral("折扣权限")});
    t.loginAsStaff(QStringLiteral("乙"));
    t.loginAsStaff(QStringLiteral("丙"));
    QVERIFY(t.db().execute(QStringLiteral("delete from \"甲权限表\"")));
    // 乙's table holds the rights list with the third right granted and a discount in row 1.
    const QStringList names = PermissionNames::all();
    for (int k = 0; k < names.size(); ++k) {
      QVERIFY(t.db().execute(
          QStringLiteral("insert into \"乙权限表\"(权限名称,权限,折扣率) values(?1,?2,?3)"),
          {names[k], k == 2 ? QStringLiteral("1") : QStringLiteral("0"), k == 0 ? QStringLiteral("7") : QString()}));
    }
    QVERIFY(t.db().dropTable(QStringLiteral("丙权限表")));
    t.ctx().user() = CurrentUser{QStringLiteral("admin"), CurrentUser::kAdministrator};

    SettingsWindow w(t.ctx());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    choosePage(w, 1);
    click(&w, QStringLiteral("超级按钮加载"));
    auto* accounts = find<QComboBox>(&w, QStringLiteral("组合框账号"));
    QCOMPARE(accounts->count(), 3);
    QCOMPARE(tickedRights(w).count(true), 0);
    chooseItem(accounts, 1);
    QList<bool> expected(46, false);
    expected[2] = true;
    QCOMPARE(tickedRights(w), expected);
    QCOMPARE(rightsGrid(w)->item(0, 2)->text(), QStringLiteral("7"));
    QCOMPARE(t.ui().messages(), QList<Message>());

    chooseItem(accounts, 2);
    QCOMPARE(t.ui().messages(), says(QStringLiteral("数据库操作失败（no such table: 丙权限表）"),
                                     QStringLiteral("查询权限失败"), MessageIcon::Warning));
    QCOMPARE(tickedRights(w), expected);
  }

  void deleteAccount() {
    TestContext t;
    t.createStore();
    SettingsWindow w(t.ctx());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    createAccount(w, QStringLiteral("clerk"), QStringLiteral("pw"), false);
    createAccount(w, QStringLiteral("boss"), QStringLiteral("pw"), true);
    t.ui().clear();
    choosePage(w, 1);
    click(&w, QStringLiteral("超级按钮加载"));

    // An administrator not named admin may not delete.
    t.ctx().user().account = QStringLiteral("boss");
    click(&w, QStringLiteral("超级按钮删除账号"));
    QCOMPARE(t.ui().messages(), says(QStringLiteral("你不是管理员，无权操作")));
    QCOMPARE(t.rowCount(QStringLiteral("账号")), 3);

    t.ui().clear();
    t.ctx().user().account = QStringLiteral("admin");
    click(&w, QStringLiteral("超级按钮删除账号"));
    QCOMPARE(t.ui().messages(), says(QStringLiteral("删除账号[clerk]成功")));
    QCOMPARE(find<QComboBox>(&w, QStringLiteral("组合框账号"))->count(), 0);
    QVERIFY(!t.db().tableExists(QStringLiteral("clerk权限表")));
    QCOMPARE(Login::logIn(t.ctx(), {QStringLiteral("clerk"), QStringLiteral("pw")}).message.text,
             QStringLiteral("账号不存在"));

    // With the list empty, nothing is selected and nothing happens.
    t.ui().clear();
    click(&w, QStringLiteral("超级按钮删除账号"));
    click(&w, QStringLiteral("超级按钮保存权限"));
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  // 修改密码 asks for the current password in an input box naming the account; a cancel does
  // nothing; a wrong one is refused; the right one stores the new password.
  void changePassword() {
    TestContext t;
    t.createStore(QStringLiteral("old"));
    SettingsWindow w(t.ctx());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    typeInto(&w, QStringLiteral("编辑框修改密码"), QStringLiteral("新的"));
    const QString before = t.scalar(QStringLiteral("select 密码 from 账号"));

    t.ui().answerInputCancel();
    click(&w, QStringLiteral("超级按钮修改密码"));
    QCOMPARE(t.ui().questions(), says(QStringLiteral("请输入原密码"), QStringLiteral("修改[admin]的密码")));
    QCOMPARE(t.ui().messages(), QList<Message>());
    t.ui().answerInput(QStringLiteral("bad"));
    click(&w, QStringLiteral("超级按钮修改密码"));
    QCOMPARE(t.ui().messages(), says(QStringLiteral("原密码错误")));
    QCOMPARE(t.scalar(QStringLiteral("select 密码 from 账号")), before);

    t.ui().clear();
    t.ui().answerInput(QStringLiteral("old"));
    click(&w, QStringLiteral("超级按钮修改密码"));
    QCOMPARE(t.ui().messages(), says(QStringLiteral("修改新密码成功")));
    QVERIFY(verifyPassword(QStringLiteral("新的"), t.scalar(QStringLiteral("select 密码 from 账号"))));
    QCOMPARE(t.ui().unusedAnswers(), 0);
  }

  // 系统设置 opens the window modally for any logged-in account, without a permission check.
  void openedFromMainWindow() {
    TestContext t;
    t.createStore();
    t.loginAsStaff(QStringLiteral("clerk"));
    MainWindow main(t.ctx());
    showAndLogIn(main, QStringLiteral("clerk"), QStringLiteral("1"));
    activate(main, QStringLiteral("图形按钮设置"));
    auto* w = main.findChild<SettingsWindow*>(QStringLiteral("SettingsWindow"));
    QVERIFY(w);
    QTRY_VERIFY(w->isVisible());
    QCOMPARE(w->windowModality(), Qt::ApplicationModal);
    QCOMPARE(t.ui().messages(), QList<Message>());

    // Choosing 不显示 for the stock grid removes its lines at once and is stored.
    chooseItem(find<QComboBox>(w, QStringLiteral("组合框库存")), 0);
    QCOMPARE(main.stockPage()->grid()->lineStyle(), GridLines::None);
    QCOMPARE(t.ctx().settings().read(QStringLiteral("线条"), QStringLiteral("库存")), QStringLiteral("0"));
    w->close();
  }

  // Filling the page writes the header lines (an absent company name becomes the default line);
  // each keystroke is stored and is what the next print-out uses.
  void printHeader() {
    TestContext t;
    t.createStore();
    t.ctx().loadSettings();
    SettingsWindow w(t.ctx());
    auto* company = find<QLineEdit>(&w, QStringLiteral("编辑框公司名"));
    QCOMPARE(company->text(), AppContext::defaultCompanyLine());
    Settings& s = t.ctx().settings();
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("公司名")), AppContext::defaultCompanyLine());
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("地址")), QString());

    typeInto(&w, QStringLiteral("编辑框公司名"), QStringLiteral("禾苗小店"));
    typeInto(&w, QStringLiteral("编辑框地址"), QStringLiteral("人民路1号"));
    typeInto(&w, QStringLiteral("编辑框联系方式"), QStringLiteral("138"));
    QCOMPARE(t.ctx().printHeader().company, QStringLiteral("禾苗小店"));
    QCOMPARE(t.ctx().printHeader().address, QStringLiteral("人民路1号"));
    QCOMPARE(t.ctx().printHeader().contact, QStringLiteral("138"));
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("公司名")), QStringLiteral("禾苗小店"));
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("地址")), QStringLiteral("人民路1号"));
    QCOMPARE(s.read(QStringLiteral("打印信息"), QStringLiteral("联系方式")), QStringLiteral("138"));

    // The next start loads the stored header, and the page shows it.
    TestContext again;
    QVERIFY(QFile::copy(t.ctx().settingsPath(), again.ctx().settingsPath()));
    again.ctx().loadSettings();
    SettingsWindow w2(again.ctx());
    QCOMPARE(find<QLineEdit>(&w2, QStringLiteral("编辑框地址"))->text(), QStringLiteral("人民路1号"));
  }

  // Each line-style combo stores its style under its key at once, tells open windows, and shows
  // the stored style when the window opens again.
  void lineStyles_data() {
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("key");
    QTest::newRow("报表") << "组合框报表"
                          << "报表";
    QTest::newRow("库存") << "组合框库存"
                          << "库存";
    QTest::newRow("日记") << "组合框日记"
                          << "日记";
  }
  void lineStyles() {
    QFETCH(QString, combo);
    QFETCH(QString, key);
    TestContext t;
    t.createStore();
    QSignalSpy changes(&t.ctx().events(), &AppEvents::lineStyleChanged);
    {
      SettingsWindow w(t.ctx());
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      choosePage(w, 2);
      for (const QString& name :
           {QStringLiteral("组合框报表"), QStringLiteral("组合框库存"), QStringLiteral("组合框日记")})
        QCOMPARE(find<QComboBox>(&w, name)->currentText(), QStringLiteral("横线"));
      chooseItem(find<QComboBox>(&w, combo), 3);
      chooseItem(find<QComboBox>(&w, combo), 0);
    }
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0], (QVariantList{key, 3}));
    QCOMPARE(changes[1], (QVariantList{key, 0}));
    QCOMPARE(t.ctx().settings().read(QStringLiteral("线条"), key), QStringLiteral("0"));
    SettingsWindow w(t.ctx());
    QCOMPARE(find<QComboBox>(&w, combo)->currentText(), QStringLiteral("不显示"));
  }

  // The colour switches: stored as 真/假 under their own keys and set in the program at once;
  // the page shows each one's own state when it opens again.
  void colourSwitches() {
    TestContext t;
    t.createStore();
    {
      SettingsWindow w(t.ctx());
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      choosePage(w, 2);
      auto* log = find<QCheckBox>(&w, QStringLiteral("选择框日记"));
      auto* reports = find<QCheckBox>(&w, QStringLiteral("选择框报表"));
      QVERIFY(log->isChecked() && reports->isChecked());
      QTest::mouseClick(log, Qt::LeftButton);
      QVERIFY(!t.ctx().logColours);
      QVERIFY(t.ctx().registerColours);
      QCOMPARE(t.ctx().settings().read(QStringLiteral("显示颜色"), QStringLiteral("显示颜色")), QStringLiteral("假"));
      QTest::mouseClick(reports, Qt::LeftButton);
      QTest::mouseClick(reports, Qt::LeftButton);
      QCOMPARE(t.ctx().settings().read(QStringLiteral("报表显示底色"), QStringLiteral("报表显示底色")),
               QStringLiteral("真"));
    }
    // A later opening reads the file and sets the program's switches from it.
    t.ctx().logColours = true;
    SettingsWindow w(t.ctx());
    QVERIFY(!find<QCheckBox>(&w, QStringLiteral("选择框日记"))->isChecked());
    QVERIFY(find<QCheckBox>(&w, QStringLiteral("选择框报表"))->isChecked());
    QVERIFY(!t.ctx().logColours);
  }
};

QTEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
