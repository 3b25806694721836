/*
 * Tests the frameless login window. This covers its layout, how it fills the form from 配置.ini,
 * which logins it refuses and with what message, and how it sets the context's current user and
 * level. It also covers how a remembered login token is made, used and refused, and the help, quit
 * and drag behaviour. Each slot builds a TestContext, usually with createStore(), whose admin
 * account has the password "123" unless another is passed. It drives the window with the AppDriver
 * helpers and checks the test UI's recorded messages, the settings file and the current user.
 * 配置.ini holds the account, the 真/假 flag of 记住密码 and a password section that may hold a token;
 * rememberAdmin puts a real token there for the later tests.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>

#include "AppDriver.h"
#include "TestContext.h"
#include "app/LoginToken.h"
#include "app/PictureBox.h"
#include "app/PictureButton.h"
#include "core/PasswordHash.h"
#include "core/PasswordScramble.h"
#include "core/Schema.h"
#include "ui/UserGuide.h"

namespace {

// Each section of 配置.ini holds a single key with the same name as the section; setting() reads it
// that way.
const QString kAccountSection = QStringLiteral("账号");
const QString kRememberSection = QStringLiteral("记住密码");
const QString kPasswordSection = QStringLiteral("密码");

QLineEdit* accountBox(LoginWindow& w) {
  return control<QLineEdit>(&w, QStringLiteral("编辑框账号"));
}
QLineEdit* passwordBox(LoginWindow& w) {
  return control<QLineEdit>(&w, QStringLiteral("编辑框密码"));
}
QCheckBox* rememberBox(LoginWindow& w) {
  return control<QCheckBox>(&w, QStringLiteral("选择框1"));
}
QPushButton* loginButton(LoginWindow& w) {
  return control<QPushButton>(&w, QStringLiteral("超级按钮登录"));
}

// Stores the password hashed. refusedLogins also inserts 'plain' raw, to have a stored value that
// is not a hash.
void addAccount(TestContext& t, const QString& account, const QString& password, const QString& level) {
  QVERIFY(t.db().execute(QStringLiteral("insert into 账号(账号,密码,级别) values(?1,?2,?3)"),
                         {account, hashPassword(password), level}));
}

QString setting(TestContext& t, const QString& section) {
  return t.ctx().settings().read(section, section);
}

// Logs in as admin (password "123") with 记住密码 ticked, so that 配置.ini holds a token.
void rememberAdmin(TestContext& t) {
  // Relies on the store's admin password being "123", so it fits only stores made by createStore()
  // without an argument.
  LoginWindow w(t.ctx());
  w.show();
  rememberBox(w)->setChecked(true);
  logInThrough(&w, QStringLiteral("admin"), QStringLiteral("123"));
  QCOMPARE(w.result(), int(QDialog::Accepted));
  // From here on 配置.ini holds a token; the token tests build on this state.
  QVERIFY(LoginToken::looksLikeToken(setting(t, kPasswordSection)));
}

void pressEnter(QLineEdit* box) {
  // Return in the password box must act like the login button.
  QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace

class LoginWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void controls() {
    TestContext t;
    t.createStore();
    LoginWindow w(t.ctx());
    QCOMPARE(w.size(), QSize(465, 364));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.windowTitle(), QString());
    // Expected geometry of each named control in window coordinates; 图片框2 starts one pixel above
    // the window.
    const QList<std::pair<QString, QRect>> places{
        {QStringLiteral("图片框1"), {0, 0, 465, 364}},       {QStringLiteral("图片框2"), {0, -1, 463, 143}},
        {QStringLiteral("编辑框账号"), {163, 179, 189, 25}}, {QStringLiteral("编辑框密码"), {163, 222, 189, 25}},
        {QStringLiteral("选择框1"), {207, 264, 84, 16}},     {QStringLiteral("超级按钮登录"), {179, 292, 129, 32}},
        {QStringLiteral("超级按钮2"), {383, 335, 75, 20}},   {QStringLiteral("图形按钮1"), {5, 334, 21, 21}},
        {QStringLiteral("透明标签2"), {31, 335, 128, 24}},
    };
    for (const auto& [name, place] : places) {
      QWidget* c = control<QWidget>(&w, name);
      QVERIFY2(c, qPrintable(name));
      QCOMPARE(c->geometry(), place);
    }
    QVERIFY(control<PictureBox>(&w, QStringLiteral("图片框1"))->hasPicture());
    QVERIFY(control<PictureBox>(&w, QStringLiteral("图片框2"))->hasPicture());
    QCOMPARE(rememberBox(w)->text(), QStringLiteral("记住密码"));
    QCOMPARE(loginButton(w)->text(), QStringLiteral("登陆"));
    QCOMPARE(control<QPushButton>(&w, QStringLiteral("超级按钮2"))->text(), QStringLiteral("退出"));
    QVERIFY(!control<QLabel>(&w, QStringLiteral("透明标签2"))->text().isEmpty());
    QCOMPARE(passwordBox(w)->echoMode(), QLineEdit::Password);
  }

  // What the window shows when it opens, for what 配置.ini holds.
  void openingFillsTheForm_data() {
    QTest::addColumn<QString>("account");   // [账号] 账号
    QTest::addColumn<QString>("remember");  // [记住密码] 记住密码
    // The empty string means the key is not written at all, as the guarded writes below show.
    QTest::addColumn<QString>("password");  // [密码] 密码; "TOKEN" for a real token of admin
    QTest::addColumn<QString>("shownAccount");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("masked");

    // clang-format off
    QTest::newRow("no settings") << "" << "" << "" << "admin" << false << false;
    QTest::newRow("last account") << "老板" << "假" << "" << "老板" << false << false;
    QTest::newRow("remembered") << "admin" << "真" << "TOKEN" << "admin" << true << true;
    QTest::newRow("ticked, nothing kept") << "admin" << "真" << "" << "admin" << true << false;
    QTest::newRow("token but unticked") << "admin" << "假" << "TOKEN" << "admin" << false << false;
    // A scrambled password from an older version keeps the box ticked but is not used: the box
    // stays empty and no remembered login is offered.
    QTest::newRow("old scrambled password") << "admin" << "真" << "SCRAMBLED" << "admin" << true << false;
    // clang-format on
  }
  void openingFillsTheForm() {
    QFETCH(QString, account);
    QFETCH(QString, remember);
    QFETCH(QString, password);
    QFETCH(QString, shownAccount);
    QFETCH(bool, ticked);
    QFETCH(bool, masked);
    TestContext t;
    t.createStore();
    // The TOKEN and SCRAMBLED markers are replaced by real values. TOKEN becomes a token made for
    // admin from the test folder and admin's stored hash; SCRAMBLED becomes the scrambled form of
    // "123".
    if (password == QStringLiteral("TOKEN"))
      password = LoginToken::make(t.dir(), QStringLiteral("admin"),
                                  t.scalar(QStringLiteral("select 密码 from 账号 where 账号='admin'")));
    else if (password == QStringLiteral("SCRAMBLED"))
      password = scramblePassword(QStringLiteral("123"), scrambleKey());
    // An empty column leaves the key unwritten, so the "no settings" row starts from nothing.
    if (!account.isEmpty()) t.ctx().settings().write(kAccountSection, kAccountSection, account);
    if (!remember.isEmpty()) t.ctx().settings().write(kRememberSection, kRememberSection, remember);
    if (!password.isEmpty()) t.ctx().settings().write(kPasswordSection, kPasswordSection, password);

    LoginWindow w(t.ctx());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(accountBox(w)->text(), shownAccount);
    QCOMPARE(rememberBox(w)->isChecked(), ticked);
    // A remembered login is in use exactly when the password box shows a non-empty mask.
    QCOMPARE(w.usesRememberedLogin(), masked);
    QCOMPARE(passwordBox(w)->text().isEmpty(), !masked);
    // Whatever is shown, it is never the password or the stored token.
    QVERIFY(!passwordBox(w)->text().contains(QStringLiteral("123")));
    // The mask shown differs from the value kept in the password section.
    if (!password.isEmpty()) QVERIFY(passwordBox(w)->text() != password);
    // QTRY waits because focus reaches the password box only after the window has been shown and
    // activated.
    QTRY_COMPARE(QApplication::focusWidget(), passwordBox(w));
  }

  // A remembered value that is not a token (an older version's scrambled password, or the
  // password itself) is erased when the window opens; a token stays.
  void leftoverPasswordIsErased_data() {
    QTest::addColumn<QString>("remember");  // [记住密码] 记住密码
    QTest::addColumn<QString>("password");  // [密码] 密码; "TOKEN" and "SCRAMBLED" as above
    QTest::addColumn<bool>("kept");
    // clang-format off
    QTest::newRow("scrambled, ticked") << "真" << "SCRAMBLED" << false;
    QTest::newRow("scrambled, unticked") << "假" << "SCRAMBLED" << false;
    QTest::newRow("plain password") << "真" << "123" << false;
    QTest::newRow("token") << "真" << "TOKEN" << true;
    QTest::newRow("token, unticked") << "假" << "TOKEN" << true;
    // clang-format on
  }
  void leftoverPasswordIsErased() {
    QFETCH(QString, remember);
    QFETCH(QString, password);
    QFETCH(bool, kept);
    TestContext t;
    t.createStore();
    if (password == QStringLiteral("TOKEN"))
      password = LoginToken::make(t.dir(), QStringLiteral("admin"),
                                  t.scalar(QStringLiteral("select 密码 from 账号 where 账号='admin'")));
    else if (password == QStringLiteral("SCRAMBLED"))
      password = scramblePassword(QStringLiteral("123"), scrambleKey());
    // Every row writes a non-empty value, so an erased one shows up as an empty setting.
    QVERIFY(!password.isEmpty());
    t.ctx().settings().write(kRememberSection, kRememberSection, remember);
    t.ctx().settings().write(kPasswordSection, kPasswordSection, password);

    // The window is never shown: the checks below prove that erasing happens when the window is
    // constructed.
    LoginWindow w(t.ctx());
    QCOMPARE(setting(t, kPasswordSection), kept ? password : QString());
    // Only the password section is erased; the 记住密码 flag stays as written, and the box follows it.
    QCOMPARE(setting(t, kRememberSection), remember);
    QCOMPARE(rememberBox(w)->isChecked(), remember == QStringLiteral("真"));
    QFile ini(t.path(QStringLiteral("配置.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The raw file bytes contain the value exactly when it was kept, so an erased value is not
    // left in the file under another key.
    QCOMPARE(ini.readAll().contains(password.toLatin1()), kept);
  }

  void refusedLogins_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("dropAccounts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    const int warning = int(MessageIcon::Warning);
    const int none = int(MessageIcon::None);
    // clang-format off
    QTest::newRow("unknown account") << "nobody" << "123" << false << "账号不存在" << warning;
    // Account names compare case-sensitively, so "Admin" is unknown.
    QTest::newRow("account differs in case") << "Admin" << "123" << false << "账号不存在" << warning;
    // With the 账号 table dropped, the login is refused as an unknown account with a warning.
    QTest::newRow("accounts unreadable") << "admin" << "123" << true << "账号不存在" << warning;
    QTest::newRow("wrong password") << "admin" << "124" << false << "密码错误" << none;
    // Passwords compare case-sensitively: "Abc" does not match "abc".
    QTest::newRow("password differs in case") << "clerk" << "Abc" << false << "密码错误" << none;
    QTest::newRow("empty password") << "admin" << "" << false << "密码错误" << none;
    // The plain text stored for 'plain' equals the typed password, yet the login is refused
    // because the stored value is not a hash.
    QTest::newRow("stored password not a hash") << "plain" << "abc" << false << "密码错误" << none;
    // clang-format on
  }
  void refusedLogins() {
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, dropAccounts);
    QFETCH(QString, message);
    QFETCH(int, icon);
    TestContext t;
    t.createStore();
    addAccount(t, QStringLiteral("clerk"), QStringLiteral("abc"), QStringLiteral("员工"));
    QVERIFY(t.db().execute(QStringLiteral("insert into 账号(账号,密码,级别) values('plain','abc','管理员')")));
    if (dropAccounts) QVERIFY(t.db().dropTable(QStringLiteral("账号")));
    // Someone is logged in already (as after a logout and a failed new login, the user stays).
    t.ctx().user().account = QStringLiteral("前一位");
    t.ctx().user().level = CurrentUser::kStaff;
    // The log row count is taken before the attempt, to prove a refused login writes no row.
    const int logRows = t.rowCount(QStringLiteral("日记"));

    LoginWindow w(t.ctx());
    QSignalSpy loggedIn(&w, &LoginWindow::loggedIn);
    w.show();
    logInThrough(&w, account, password);

    const QList<Message> expected{{message, QString(), MessageIcon(icon)}};
    QCOMPARE(t.ui().messages(), expected);
    QVERIFY(w.isVisible());
    QCOMPARE(loggedIn.count(), 0);
    QCOMPARE(t.ctx().user().account, QStringLiteral("前一位"));
    QCOMPARE(t.ctx().user().level, CurrentUser::kStaff);
    QCOMPARE(t.rowCount(QStringLiteral("日记")), logRows);
    // No 配置.ini is created: a refused login writes no settings.
    QVERIFY(!QFile::exists(t.path(QStringLiteral("配置.ini"))));
  }

  // Only exactly "管理员" is an administrator; every other 级别 logs in as 员工.
  void levels_data() {
    QTest::addColumn<QString>("storedLevel");
    QTest::addColumn<QString>("level");
    // clang-format off
    QTest::newRow("管理员") << "管理员" << "管理员";
    QTest::newRow("员工") << "员工" << "员工";
    // The level is not trimmed: "管理员 " with a trailing blank logs in as 员工.
    QTest::newRow("trailing blank") << "管理员 " << "员工";
    QTest::newRow("empty") << "" << "员工";
    QTest::newRow("other word") << "admin" << "员工";
    // clang-format on
  }
  void levels() {
    QFETCH(QString, storedLevel);
    QFETCH(QString, level);
    TestContext t;
    t.createStore();
    // The user is reset so that the values checked afterwards can only come from this login.
    t.ctx().user() = CurrentUser{};
    addAccount(t, QStringLiteral("小王"), QStringLiteral("密码1"), storedLevel);
    t.clock().set(QDateTime(QDate(2024, 6, 1), QTime(10, 0, 0), Qt::UTC));

    LoginWindow w(t.ctx());
    QSignalSpy loggedIn(&w, &LoginWindow::loggedIn);
    w.show();
    logInThrough(&w, QStringLiteral("小王"), QStringLiteral("密码1"));

    QCOMPARE(t.ui().messages(), QList<Message>());
    QCOMPARE(loggedIn.count(), 1);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.isVisible());
    QCOMPARE(t.ctx().user().account, QStringLiteral("小王"));
    QCOMPARE(t.ctx().user().level, level);
    // After a login with the box unticked, the account is saved, the flag reads 假 and the password
    // section is empty.
    QCOMPARE(setting(t, kAccountSection), QStringLiteral("小王"));
    QCOMPARE(setting(t, kRememberSection), QStringLiteral("假"));
    QCOMPARE(setting(t, kPasswordSection), QString());
  }

  // The login window itself writes no log row; the main window does when it takes the login
  // (its tests check the row). Enter in the password box logs in like the button.
  void enterInThePasswordBoxLogsIn() {
    TestContext t;
    t.createStore(QStringLiteral("s3cret"));
    t.ctx().user() = CurrentUser{};
    LoginWindow w(t.ctx());
    QSignalSpy loggedIn(&w, &LoginWindow::loggedIn);
    w.show();
    // Only the password is typed; the account box keeps the admin it shows when no settings exist.
    typeText(passwordBox(w), QStringLiteral("s3cret"));
    pressEnter(passwordBox(w));
    QCOMPARE(loggedIn.count(), 1);
    QCOMPARE(t.ctx().user().account, QStringLiteral("admin"));
    QCOMPARE(t.ctx().user().level, CurrentUser::kAdministrator);
  }

  void accountWithEmptyPassword() {
    TestContext t;
    t.createStore();
    // The account's stored value is the hash of an empty password.
    addAccount(t, QStringLiteral("收银"), QString(), QStringLiteral("员工"));
    LoginWindow w(t.ctx());
    w.show();
    accountBox(w)->clear();
    typeText(accountBox(w), QStringLiteral("收银"));
    // The password box is left empty, and the login is accepted with no message.
    QTest::mouseClick(loginButton(w), Qt::LeftButton);
    QCOMPARE(t.ui().messages(), QList<Message>());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(t.ctx().user().account, QStringLiteral("收银"));
  }

  void rememberAndForget() {
    TestContext t;
    t.createStore();
    rememberAdmin(t);
    QCOMPARE(setting(t, kRememberSection), QStringLiteral("真"));
    QCOMPARE(setting(t, kAccountSection), QStringLiteral("admin"));
    const QString token = setting(t, kPasswordSection);
    const QString stored = t.scalar(QStringLiteral("select 密码 from 账号 where 账号='admin'"));
    // What is kept is a token made for this account and its hash, not the password in any form.
    // (The token is random material: a short password such as "123" may stand in it by chance,
    // so no test looks for the password inside it.)
    QVERIFY(LoginToken::looksLikeToken(token));
    // The token verifies only against this installation's folder, this account and its current
    // stored hash.
    QVERIFY(LoginToken::verify(t.dir(), token, QStringLiteral("admin"), stored));
    QVERIFY(token != scramblePassword(QStringLiteral("123"), scrambleKey()));
    // The token and the stored hash share no substring either way.
    QVERIFY(!stored.contains(token) && !token.contains(stored));
    QFile ini(t.path(QStringLiteral("配置.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The value of each line is what follows the first '=', trimmed. A line without '=' is taken
    // whole, since indexOf gives -1 and mid(0) is the whole line. For example, "x=123 " gives
    // "123" and fails.
    for (const QByteArray& line : ini.readAll().split('\n')) {
      const QByteArray value = line.mid(line.indexOf('=') + 1).trimmed();
      QVERIFY2(value != "123" && value != scramblePassword(QStringLiteral("123"), scrambleKey()).toUtf8(),
               line.constData());
    }

    // The next window shows the box ticked and a mask; Enter logs in with the token.
    t.ctx().user() = CurrentUser{};
    {
      LoginWindow w(t.ctx());
      w.show();
      QVERIFY(rememberBox(w)->isChecked());
      QVERIFY(w.usesRememberedLogin());
      QVERIFY(!passwordBox(w)->text().isEmpty());
      pressEnter(passwordBox(w));
      QCOMPARE(t.ui().messages(), QList<Message>());
      QCOMPARE(w.result(), int(QDialog::Accepted));
      QCOMPARE(t.ctx().user().account, QStringLiteral("admin"));
      // Logging in with the token leaves the same token in the settings.
      QCOMPARE(setting(t, kPasswordSection), token);
    }

    // Unticked: nothing is remembered, and the next window is empty.
    {
      LoginWindow w(t.ctx());
      w.show();
      // Unticking before the login makes the window store 假 and empty the password section.
      rememberBox(w)->setChecked(false);
      QTest::mouseClick(loginButton(w), Qt::LeftButton);
      QCOMPARE(w.result(), int(QDialog::Accepted));
      QCOMPARE(setting(t, kRememberSection), QStringLiteral("假"));
      QCOMPARE(setting(t, kPasswordSection), QString());
    }
    // A third window opens with nothing remembered: box unticked and password box empty.
    LoginWindow w(t.ctx());
    w.show();
    QVERIFY(!rememberBox(w)->isChecked());
    QVERIFY(!w.usesRememberedLogin());
    QCOMPARE(passwordBox(w)->text(), QString());
  }

  // A remembered login is refused once what it was made for has changed.
  void tokenRefused_data() {
    QTest::addColumn<QString>("change");
    // clang-format off
    QTest::newRow("password changed") << "password";
    QTest::newRow("other account typed") << "account";
    QTest::newRow("secret file gone") << "secret";
    QTest::newRow("token altered") << "token";
    // clang-format on
  }
  void tokenRefused() {
    QFETCH(QString, change);
    TestContext t;
    t.createStore();
    addAccount(t, QStringLiteral("clerk"), QStringLiteral("123"), QStringLiteral("员工"));
    rememberAdmin(t);
    if (change == QStringLiteral("password")) {
      // The stored hash is rewritten although the password stays "123". The token, made from the
      // old hash, must be refused.
      QVERIFY(t.db().execute(QStringLiteral("update 账号 set 密码=?1 where 账号='admin'"),
                             {hashPassword(QStringLiteral("123"))}));
    } else if (change == QStringLiteral("secret")) {
      // Removes the installation secret that tokens are made with.
      QVERIFY(QFile::remove(LoginToken::secretPath(t.dir())));
    } else if (change == QStringLiteral("token")) {
      QString token = setting(t, kPasswordSection);
      // Changes a single character: a first '0' becomes '1', anything else becomes '0'.
      token[0] = token[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
      t.ctx().settings().write(kPasswordSection, kPasswordSection, token);
    }
    // A distinct user set here must survive the refused login.
    t.ctx().user() = CurrentUser{QStringLiteral("游客"), QString()};

    LoginWindow w(t.ctx());
    w.show();
    // The mask is still offered in every case, so the token is only refused when the user logs in.
    QVERIFY(w.usesRememberedLogin());
    if (change == QStringLiteral("account")) {
      // Another account is typed while the mask stays in the password box.
      accountBox(w)->clear();
      typeText(accountBox(w), QStringLiteral("clerk"));
    }
    pressEnter(passwordBox(w));
    // A refused token gives the same message as a wrong password, with no icon.
    const QList<Message> expected{{QStringLiteral("密码错误"), QString(), MessageIcon::None}};
    QCOMPARE(t.ui().messages(), expected);
    QVERIFY(w.isVisible());
    QCOMPARE(t.ctx().user().account, QStringLiteral("游客"));
  }

  // Editing the masked box means a password is typed afresh: the mask goes, the token is not used.
  void editingDropsTheRememberedLogin_data() {
    // The "\b" marker stands for a Backspace key press rather than text.
    QTest::addColumn<QString>("typed");     // typed into the box ("\b" for Backspace)
    QTest::addColumn<QString>("boxAfter");  // what the box holds afterwards
    // clang-format off
    QTest::newRow("a character") << "1" << "1";
    QTest::newRow("the password") << "123" << "123";
    QTest::newRow("backspace") << "\b" << "";
    // clang-format on
  }
  void editingDropsTheRememberedLogin() {
    QFETCH(QString, typed);
    QFETCH(QString, boxAfter);
    TestContext t;
    t.createStore();
    rememberAdmin(t);
    LoginWindow w(t.ctx());
    w.show();
    QVERIFY(w.usesRememberedLogin());
    if (typed == QStringLiteral("\b"))
      QTest::keyClick(passwordBox(w), Qt::Key_Backspace);
    else
      typeText(passwordBox(w), typed);
    QVERIFY(!w.usesRememberedLogin());
    // The first edit replaces the whole mask: typing "1" leaves just "1", and Backspace leaves the
    // box empty.
    QCOMPARE(passwordBox(w)->text(), boxAfter);
    pressEnter(passwordBox(w));
    // Only "123", admin's password, logs in; "1" or an empty box is refused with 密码错误.
    const bool right = boxAfter == QStringLiteral("123");
    QCOMPARE(w.result() == QDialog::Accepted, right);
    if (!right) QCOMPARE(t.ui().lastMessage().text, QStringLiteral("密码错误"));
  }

  void tokenSecretIsPrivate() {
    TestContext t;
    t.createStore();
    rememberAdmin(t);
    QFile secret(LoginToken::secretPath(t.dir()));
    QVERIFY(secret.exists());
    // The secret file is 32 bytes long and has no read or write permission bits for group or
    // others.
    QCOMPARE(secret.size(), qint64(32));
    QCOMPARE(secret.permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    // The same secret makes the same token; another installation's secret does not.
    const QString stored = t.scalar(QStringLiteral("select 密码 from 账号 where 账号='admin'"));
    // Making a token is repeatable: the same secret, account and hash give the token already
    // stored.
    QCOMPARE(LoginToken::make(t.dir(), QStringLiteral("admin"), stored), setting(t, kPasswordSection));
    // A second context has its own folder, so its secret neither verifies nor reproduces the first
    // installation's token.
    TestContext other;
    QVERIFY(!LoginToken::verify(other.dir(), setting(t, kPasswordSection), QStringLiteral("admin"), stored));
    QVERIFY(LoginToken::make(other.dir(), QStringLiteral("admin"), stored) != setting(t, kPasswordSection));
  }

  // A settings file that cannot be written does not stop the login; nothing is remembered.
  void unwritableSettingsStillLogIn() {
    TestContext t;
    t.createStore();
    // A folder named 配置.ini makes the settings file impossible to write.
    QVERIFY(QDir(t.dir()).mkdir(QStringLiteral("配置.ini")));
    LoginWindow w(t.ctx());
    w.show();
    rememberBox(w)->setChecked(true);
    logInThrough(&w, QStringLiteral("admin"), QStringLiteral("123"));
    QCOMPARE(t.ui().messages(), QList<Message>());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // Nothing was saved, not even the flag, yet the login was accepted with no message.
    QCOMPARE(setting(t, kRememberSection), QString());
  }

  void quitButtonRejects() {
    TestContext t;
    t.createStore();
    t.ctx().user() = CurrentUser{};
    LoginWindow w(t.ctx());
    QSignalSpy rejected(&w, &QDialog::rejected);
    w.show();
    typeText(passwordBox(w), QStringLiteral("123"));
    QTest::mouseClick(control<QPushButton>(&w, QStringLiteral("超级按钮2")), Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!w.isVisible());
    // Quitting leaves the user unset even with a password typed.
    QCOMPARE(t.ctx().user().account, QString());
    QCOMPARE(t.ui().messages(), QList<Message>());
  }

  void helpButtonOpensTheUserGuide() {
    TestContext t;
    t.createStore();
    LoginWindow w(t.ctx());
    w.show();
    QCOMPARE(control<PictureButton>(&w, QStringLiteral("图形按钮1"))->toolTip(), QStringLiteral("使用说明"));
    QTest::mouseClick(control<PictureButton>(&w, QStringLiteral("图形按钮1")), Qt::LeftButton);
    // The guide the build puts next to the program opens.
    QCOMPARE(t.ui().openedDocuments(), QStringList{userGuidePath()});
    QVERIFY(QFileInfo::exists(userGuidePath()));
    QVERIFY(t.ui().messages().isEmpty());
    // A desktop that cannot open it: the user is told where the guide is.
    t.ui().failDocuments(true);
    QTest::mouseClick(control<PictureButton>(&w, QStringLiteral("图形按钮1")), Qt::LeftButton);
    // The warning names the guide with native path separators, so the user can open it in a
    // browser.
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("无法打开使用说明，请用浏览器打开：") +
                                                     QDir::toNativeSeparators(userGuidePath()),
                                                 {},
                                                 MessageIcon::Warning}}));
    QVERIFY(w.isVisible());
  }

  void draggingAPictureMovesTheWindow_data() {
    QTest::addColumn<QString>("picture");
    // clang-format off
    QTest::newRow("background") << "图片框1";
    QTest::newRow("banner") << "图片框2";
    // clang-format on
  }
  void draggingAPictureMovesTheWindow() {
    QFETCH(QString, picture);
    TestContext t;
    t.createStore();
    LoginWindow w(t.ctx());
    w.move(100, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint before = w.pos();
    QWidget* box = control<QWidget>(&w, picture);
    // (430,130) lies inside both pictures: 图片框2 spans up to x 462 and down to y 141.
    const QPoint grip(430, 130);  // a spot of the picture that no control covers
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, grip);
    // The move is sent as a raw QMouseEvent so that it carries the held left button, with both its
    // local and global positions.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(40, 25)),
                     box->mapToGlobal(QPointF(grip + QPoint(40, 25))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 25));
    // The window must move by the same (40,25) as the drag; QTRY waits for the move to land.
    QTRY_COMPARE(w.pos(), before + QPoint(40, 25));
  }
};

// QTEST_MAIN supplies main() for this test binary.
QTEST_MAIN(LoginWindowTest)
#include "tst_loginwindow.moc"
