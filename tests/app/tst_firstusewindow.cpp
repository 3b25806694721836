/*
 * Tests the first-use window, which creates the account set. Each slot builds a fresh TestContext
 * and constructs the window on its context. It fills the three boxes with fill(), presses the
 * button with press(), then checks several results: the messages and questions the test UI
 * recorded, the window's setupSucceeded, mustEndProgram and result, and the tables and rows in the
 * store. Refused input (mismatched or empty) leaves the window open and creates no tables. A
 * successful set-up writes the whole schema, one administrator and the default rows. A failing
 * table statement leaves the file as it was, and a store that cannot be opened ends the program.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "GuiTest.h"
#include "TestContext.h"
#include "app/FirstUseWindow.h"
#include "core/FirstUse.h"
#include "core/PasswordHash.h"
#include "core/PasswordScramble.h"
#include "core/Schema.h"
#include "ui/PlacedCaptionsWidget.h"
#include "ui/UserGuide.h"

namespace {

// Types the name and the password, and the password again (or `confirmation` when given).
void fill(FirstUseWindow& w, const QString& account, const QString& password,
          const std::optional<QString>& confirmation = std::nullopt) {
  // Controls are looked up by object name, so renaming one in the window breaks these tests. A
  // failing QVERIFY here returns only from fill; the calling slot carries on, but the test is
  // already marked failed.
  auto* a = w.findChild<QLineEdit*>(QStringLiteral("编辑框账号"));
  auto* p = w.findChild<QLineEdit*>(QStringLiteral("编辑框密码"));
  auto* c = w.findChild<QLineEdit*>(QStringLiteral("编辑框确认密码"));
  QVERIFY(a && p && c);
  // Each box is cleared first because the account box opens holding "admin" (see controls), and
  // typed text would be appended to it.
  a->clear();
  typeText(a, account);
  p->clear();
  typeText(p, password);
  c->clear();
  // With no confirmation given, the password is typed twice, so the default case is a matching
  // pair.
  typeText(c, confirmation.value_or(password));
}

// The question that closes a successful set-up.
Message successQuestion() {
  // The success text, a blank line (two CRLF pairs) and the offer to open the guide, with no title
  // and the Information icon; compared whole against what the test UI recorded.
  return Message{firstUseSuccessText() + QStringLiteral("\r\n\r\n现在打开使用说明吗？"), QString(),
                 MessageIcon::Information};
}

void press(FirstUseWindow& w) {
  // The set-up runs within the click: every test checks its results right after press() returns,
  // without waiting.
  auto* b = w.findChild<QPushButton*>(QStringLiteral("超级按钮开账"));
  QVERIFY(b);
  QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

class FirstUseWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void controls() {
    TestContext t;
    FirstUseWindow w(t.ctx());
    QCOMPARE(w.windowTitle(), QStringLiteral("初次使用，请先开账"));
    // Fixed size and button geometry pin the layout in pixels.
    QCOMPARE(w.size(), QSize(340, 227));
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("编辑框账号"))->text(), QStringLiteral("admin"));
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("编辑框密码"))->text(), QString());
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("编辑框确认密码"))->text(), QString());
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("编辑框密码"))->echoMode(), QLineEdit::Password);
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("编辑框确认密码"))->echoMode(), QLineEdit::Password);
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("超级按钮开账"))->geometry(), QRect(145, 157, 80, 30));

    // Each caption stands level with its box, right before it.
    auto* captions = w.findChild<PlacedCaptionsWidget*>(QStringLiteral("透明标签1"));
    QVERIFY(captions);
    const QStringList boxes{QStringLiteral("编辑框账号"), QStringLiteral("编辑框密码"),
                            QStringLiteral("编辑框确认密码")};
    QCOMPARE(captions->captions().size(), boxes.size());
    // Caption i belongs to box i. Its place is in the captions widget's coordinates, so it is
    // shifted by the widget's position into window coordinates before comparing. For example, a
    // place at (0,10) in a widget at (20,30) becomes (20,40).
    for (int i = 0; i < boxes.size(); ++i) {
      const PlacedCaptionsWidget::Caption& caption = captions->captions()[i];
      const QRect box = w.findChild<QLineEdit*>(boxes[i])->geometry();
      const QRect place = caption.place.translated(captions->pos());
      QCOMPARE(place.center().y(), box.center().y());
      QVERIFY(place.right() < box.left());
      QVERIFY(place.left() >= 0);
    }
    QCOMPARE(captions->captions()[0].text, QStringLiteral("管理员名称："));
    QCOMPARE(captions->captions()[1].text, QStringLiteral("管理员密码："));
    QCOMPARE(captions->captions()[2].text, QStringLiteral("确认密码："));
  }

  void passwordsMustMatch() {
    TestContext t;
    FirstUseWindow w(t.ctx());
    w.show();
    fill(w, QStringLiteral("老板"), QStringLiteral("secret"), QStringLiteral("secert"));
    press(w);
    // A mismatch gives only this one message, with the Information icon.
    QCOMPARE(
        t.ui().messages(),
        QList<Message>({{QStringLiteral("两次输入的密码不一致，请重新输入"), QString(), MessageIcon::Information}}));
    QVERIFY(!w.setupSucceeded());
    QVERIFY(w.isVisible());
    // No tables at all: the refusal comes before anything is created.
    QVERIFY(t.db().tableNames().isEmpty());
    // Typed again alike, the set-up goes through.
    t.ui().clear();
    t.ui().answerNo();
    fill(w, QStringLiteral("老板"), QStringLiteral("secret"));
    press(w);
    QVERIFY(w.setupSucceeded());
    QCOMPARE(t.ui().questions(), QList<Message>{successQuestion()});
  }

  void emptyFieldsAreRefused_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    // Both rows expect the same message: either an empty account or an empty password is refused
    // alike.
    QTest::newRow("empty password") << "admin"
                                    << "";
    QTest::newRow("empty account") << ""
                                   << "secret";
  }
  void emptyFieldsAreRefused() {
    QFETCH(QString, account);
    QFETCH(QString, password);
    TestContext t;
    FirstUseWindow w(t.ctx());
    w.show();
    fill(w, account, password);
    press(w);
    const QList<Message> expected{{QStringLiteral("管理员账号或密码不可为空"), QString(), MessageIcon::Information}};
    QCOMPARE(t.ui().messages(), expected);
    QVERIFY(!w.setupSucceeded());
    QVERIFY(w.isVisible());
    // data.db exists as a file yet holds no tables, so the refusal leaves no schema behind.
    QVERIFY(QFile::exists(t.path(QStringLiteral("data.db"))));
    QVERIFY(t.db().tableNames().isEmpty());
  }

  void successCreatesTheAccountSet_data() {
    QTest::addColumn<bool>("openGuide");
    QTest::newRow("guide opened") << true;
    QTest::newRow("guide not wanted") << false;
  }
  void successCreatesTheAccountSet() {
    QFETCH(bool, openGuide);
    TestContext t;
    FirstUseWindow w(t.ctx());
    w.show();
    fill(w, QStringLiteral("老板"), QStringLiteral("密码abc"));
    // The queued answer to the success question alone decides whether the guide is opened.
    if (openGuide) {
      t.ui().answerYes();
    } else {
      t.ui().answerNo();
    }
    press(w);
    QVERIFY(w.setupSucceeded());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // The success message offers the user guide, which the build puts next to the program.
    QCOMPARE(t.ui().questions(), QList<Message>{successQuestion()});
    // The success question offers Yes as its default button.
    QCOMPARE(t.ui().questionDefaults(), QList<Interaction::DefaultButton>{Interaction::DefaultButton::Yes});
    QVERIFY(t.ui().messages().isEmpty());
    QCOMPARE(t.ui().openedDocuments(), openGuide ? QStringList{userGuidePath()} : QStringList{});
    QVERIFY(firstUseSuccessText().startsWith(QStringLiteral("初次使用成功创建账套。")));
    QVERIFY(firstUseSuccessText().contains(QStringLiteral("使用说明.html")));
    // The login window will offer the administrator's name.
    QCOMPARE(t.ctx().settings().read(QStringLiteral("账号"), QStringLiteral("账号")), QStringLiteral("老板"));

    // Both lists are sorted so that only the set of tables is compared, not their order.
    QStringList tables = t.db().tableNames();
    QStringList expected = Schema::tableNames();
    tables.sort();
    expected.sort();
    QCOMPARE(tables, expected);

    RecordSet rs;
    QVERIFY(rs.prepare(QStringLiteral("select * from 账号"), t.db()));
    QVERIFY(rs.count());
    // Exactly one account row: the administrator typed in the window.
    QCOMPARE(rs.rowCount(), 1);
    QVERIFY(rs.step());
    QCOMPARE(rs.text(QStringLiteral("账号")), QStringLiteral("老板"));
    QCOMPARE(rs.text(QStringLiteral("级别")), QStringLiteral("管理员"));
    const QString stored = rs.text(QStringLiteral("密码"));
    // The stored password must be a hash, not the plain text and not the older scrambled form, yet
    // it must still verify against the typed password.
    QVERIFY(isPasswordHash(stored));
    QVERIFY(!stored.contains(QStringLiteral("密码abc")));
    QVERIFY(stored != scramblePassword(QStringLiteral("密码abc"), scrambleKey()));
    QVERIFY(verifyPassword(QStringLiteral("密码abc"), stored));
    rs.close();

    // group_concat joins all rows with commas, so a result of exactly 未分类 means one root row with
    // that name.
    QCOMPARE(t.scalar(QStringLiteral("select group_concat(父名称) from 客户分类")), QStringLiteral("未分类"));
    QCOMPARE(t.scalar(QStringLiteral("select group_concat(父名称) from 供应商分类")), QStringLiteral("未分类"));
    QCOMPARE(t.rowCount(QStringLiteral("日记")), 1);
    QCOMPARE(t.scalar(QStringLiteral("select 事件 from 日记")), QStringLiteral("事件"));
    QCOMPARE(t.scalar(QStringLiteral("select 内容 from 日记")), firstUseSuccessText());
    // No transaction is left open once the set-up has finished.
    QVERIFY(!t.db().inTransaction());
  }

  void failedTableStatementCreatesNothing() {
    TestContext t;
    // A store where one of the tables already exists: its CREATE TABLE fails.
    {
      // The inner block closes this connection before the window opens the same file.
      Database db;
      QVERIFY(db.open(t.path(QStringLiteral("data.db")), true));
      QVERIFY(db.execute(QStringLiteral("create table 日记 (x)")));
    }
    FirstUseWindow w(t.ctx());
    w.show();
    fill(w, QStringLiteral("admin"), QStringLiteral("1"));
    press(w);
    QCOMPARE(t.ui().messages().size(), 1);
    // The message carries the database's own error text in parentheses and no icon.
    QCOMPARE(t.ui().lastMessage().text, QStringLiteral("数据库操作失败（table [日记] already exists）"));
    QCOMPARE(t.ui().lastMessage().icon, MessageIcon::None);
    QVERIFY(!w.setupSucceeded());
    // Unlike a store that cannot be opened, a failed statement lets the user try again in the same
    // window.
    QVERIFY(!w.mustEndProgram());
    QVERIFY(w.isVisible());
    QVERIFY(!t.db().isOpen());
    // A separate connection shows that only the pre-existing table is on disk: the tables created
    // before the failure are gone too.
    Database check;
    QVERIFY(check.open(t.path(QStringLiteral("data.db")), false));
    QCOMPARE(check.tableNames(), QStringList{QStringLiteral("日记")});
  }

  // A data.db that cannot be created or opened (here a folder of that name): "创建数据库失败"
  // without icon, and the window closes with the program to end.
  void storeThatCannotBeCreatedEndsTheProgram() {
    TestContext t;
    // A folder named data.db cannot be opened as a database file.
    QVERIFY(QDir(t.dir()).mkdir(QStringLiteral("data.db")));
    FirstUseWindow w(t.ctx());
    w.show();
    fill(w, QStringLiteral("admin"), QStringLiteral("1"));
    press(w);
    const QList<Message> expected{{QStringLiteral("创建数据库失败"), QString(), MessageIcon::None}};
    QCOMPARE(t.ui().messages(), expected);
    QVERIFY(!w.setupSucceeded());
    // This failure ends the program: the dialog closes rejected.
    QVERIFY(w.mustEndProgram());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
    QVERIFY(!t.db().isOpen());
  }

  void closingWithoutSuccessEndsTheProgram() {
    TestContext t;
    FirstUseWindow w(t.ctx());
    w.show();
    // Closing without a successful set-up leaves the dialog rejected, which ends the program.
    w.close();
    QVERIFY(!w.setupSucceeded());
    QCOMPARE(w.result(), int(QDialog::Rejected));
  }
};

// QTEST_MAIN supplies main() with its QApplication. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(FirstUseWindowTest)
#include "tst_firstusewindow.moc"
