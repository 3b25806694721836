/*
 * Tests ItemEditWindow, the modal form that inserts a new 库存 item or updates an existing one. The
 * helpers find the window's child widgets by object name, type into them, press the button 超级按钮插入,
 * and then check the messages, the stored row and the 日记 rows. Insert mode is built from the
 * context alone. Update mode also gets the nine texts of a stock-list row, with prices carrying 元.
 * After a success the boxes are emptied and the window stays open. On a refusal the boxes keep
 * what was typed and nothing is stored or logged.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "GuiTest.h"
#include "StockFixture.h"
#include "TestContext.h"
#include "inventory/ItemEditWindow.h"

namespace {

// Top-to-bottom order of the single-line boxes, the same as the first eight 库存 columns; boxTexts
// and the geometry loop depend on this order.
const char* const kLineBoxes[] = {"编辑框名称", "编辑框简称", "编辑框规格",   "编辑框型号",
                                  "编辑框单位", "编辑框数量", "编辑框成本价", "编辑框销售价"};

QLineEdit* box(ItemEditWindow& w, const char* name) {
  auto* edit = w.findChild<QLineEdit*>(QString::fromUtf8(name));
  // qFatal ends the whole test program, so a misnamed box fails at once instead of dereferencing
  // null.
  if (!edit) qFatal("no box %s", name);
  return edit;
}

QPlainTextEdit* noteBox(ItemEditWindow& w) {
  return w.findChild<QPlainTextEdit*>(QStringLiteral("编辑框备注"));
}

// Types the entry into the boxes that the user fills (name, size, model, unit, quantity, cost,
// price, note).
void fill(ItemEditWindow& w, const QStringList& entry) {
  // The abbreviation box is absent here because the window fills it from the name; entry indexes 0
  // to 6 map onto these boxes and index 7 is the note.
  const char* const boxes[] = {"编辑框名称", "编辑框规格",   "编辑框型号",  "编辑框单位",
                               "编辑框数量", "编辑框成本价", "编辑框销售价"};
  for (int i = 0; i < 7; ++i) {
    QLineEdit* edit = box(w, boxes[i]);
    // Disabled boxes are skipped, so in update mode the name box (disabled there) keeps its text
    // whatever entry[0] holds.
    if (!edit->isEnabled()) continue;
    edit->clear();
    typeText(edit, entry.value(i));
  }
  QPlainTextEdit* note = noteBox(w);
  note->clear();
  // Each "\n" becomes a Return key press, so "夏季\n冷饮" is typed as two lines.
  const QStringList lines = entry.value(7).split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) QTest::keyClick(note, Qt::Key_Return);
    typeText(note, lines[i]);
  }
}

// Nine texts in 库存 column order: the eight line boxes, then the note.
QStringList boxTexts(ItemEditWindow& w) {
  QStringList texts;
  for (const char* name : kLineBoxes) texts << box(w, name)->text();
  texts << noteBox(w)->toPlainText();
  return texts;
}

void press(ItemEditWindow& w) {
  QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("超级按钮插入")), Qt::LeftButton);
}

QStringList row(TestContext& t, const QString& name) {
  RecordSet rs;
  // RecordSet columns are numbered from 1. An empty list means no such row, or a failed prepare.
  if (!rs.prepare(QStringLiteral("select * from 库存 where 物品名称=?1"), t.db(), {name}) || !rs.step()) return {};
  QStringList texts;
  for (int c = 1; c <= rs.columnCount(); ++c) texts << rs.text(c);
  return texts;
}

// Nine empty strings, the box texts of an emptied window.
const QStringList kEmpty(9);

}  // namespace

class ItemEditWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsOfBothModes_data() {
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::newRow("insert") << false << "插入新物品"
                            << "插入";
    QTest::newRow("update") << true << "更新物品"
                            << "更新";
  }
  void controlsOfBothModes() {
    QFETCH(bool, update);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    TestContext t;
    t.createStore();
    ItemEditWindow w(t.ctx(), update ? ItemEditWindow::Mode::Update : ItemEditWindow::Mode::Insert,
                     update ? QStringList{"可乐", "KL", "", "", "", "1", "", "", ""} : QStringList{});
    QCOMPARE(w.windowTitle(), caption);
    // The size and every geometry below are fixed pixel values of the window layout.
    QCOMPARE(w.size(), QSize(290, 473));
    QVERIFY(w.isModal());
    const QRect places[] = {{71, 10, 200, 24},  {71, 45, 200, 24},  {71, 80, 200, 24},  {71, 119, 200, 24},
                            {71, 155, 200, 24}, {71, 192, 200, 24}, {71, 226, 200, 24}, {72, 263, 200, 24}};
    for (int i = 0; i < 8; ++i) QCOMPARE(box(w, kLineBoxes[i])->geometry(), places[i]);
    QCOMPARE(noteBox(w)->geometry(), QRect(71, 303, 200, 98));
    // The abbreviation box is always read-only, while the name box is editable only when
    // inserting.
    QVERIFY(!box(w, "编辑框简称")->isEnabled());
    QCOMPARE(box(w, "编辑框名称")->isEnabled(), !update);
    auto* pressButton = w.findChild<QPushButton*>(QStringLiteral("超级按钮插入"));
    QCOMPARE(pressButton->text(), button);
    QCOMPARE(pressButton->geometry(), QRect(192, 413, 76, 26));
    auto* captions = w.findChild<QLabel*>(QStringLiteral("透明标签1"));
    // One label carries all nine captions, separated by blank lines, beside the boxes.
    QCOMPARE(captions->geometry(), QRect(8, 16, 80, 336));
    QCOMPARE(captions->text(),
             QStringLiteral("物品名称：\n\n\n物品简称：\n\n\n物品规格：\n\n\n物品型号：\n\n\n物品单位："
                            "\n\n\n物品数量：\n\n\n成 本 价：\n\n\n销 售 价：\n\n\n备    注："));
    // Only insert mode starts empty; the update mode's filled boxes are checked in
    // updateShowsTheRowAndStoresTheChanges.
    if (!update) QCOMPARE(boxTexts(w), kEmpty);
  }

  // The abbreviation takes the upper-case first letter of each Chinese character's reading. ASCII
  // letters and digits are upper-cased, and other signs such as full-width brackets are kept.
  void abbreviationFollowsTheName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("abbreviation");
    QTest::newRow("chinese and ascii") << "苹果ab1"
                                       << "PGAB1";
    QTest::newRow("full-width signs stay") << "（特价）"
                                           << "（TJ）";
    // For a character with more than one reading, the expected letter is that of its first
    // reading.
    QTest::newRow("first reading") << "重庆"
                                   << "ZQ";
    QTest::newRow("empty") << ""
                           << "";
  }
  void abbreviationFollowsTheName() {
    QFETCH(QString, name);
    QFETCH(QString, abbreviation);
    TestContext t;
    t.createStore();
    ItemEditWindow w(t.ctx());
    // Typing alone updates the abbreviation; no button press is needed.
    typeText(box(w, "编辑框名称"), name);
    QCOMPARE(box(w, "编辑框简称")->text(), abbreviation);
  }

  void insertStoresTheItem() {
    TestContext t;
    t.createStore();
    ItemEditWindow w(t.ctx());
    w.show();
    fill(w, {"可口可乐500ml", "500ml", "瓶装", "瓶", "10", "2.5", "3.5", "夏季\n冷饮"});
    press(w);
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("插入成功，请刷新"), {}, MessageIcon::None}}));
    QCOMPARE(row(t, QStringLiteral("可口可乐500ml")),
             QStringList({"可口可乐500ml", "KKKL500ML", "500ml", "瓶装", "瓶", "10", "2.5", "3.5", "夏季\n冷饮"}));
    // The quantity must be stored as an integer, not as the text typed.
    QCOMPARE(t.scalar(QStringLiteral("select typeof(数量) from 库存")), QStringLiteral("integer"));
    // A 日记 row of class 事件 names the user and the item.
    QCOMPARE(logRows(t), QStringList({"事件|admin添加了新物品【可口可乐500ml】"}));
    // The window stays open, emptied for the next item.
    QVERIFY(w.isVisible());
    QCOMPARE(boxTexts(w), kEmpty);
  }

  // Quantities are whole numbers and prices decimal numbers, in both modes: anything else is
  // refused with the reason and the boxes keep what was typed.
  void quantityAndPricesAreNumbers_data() {
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("refusal");  // "" when stored
    QTest::addColumn<QString>("stored");   // 数量|成本价|销售价 when stored
    // Each pass of the loop adds seven cases.
    for (const bool update : {false, true}) {
      const char* mode = update ? "update: " : "insert: ";
      // Prefixing the mode keeps the row names of the two passes distinct.
      const auto row = [mode](const char* name) -> QTestData& {
        return QTest::newRow(qPrintable(QString::fromUtf8(mode) + QString::fromUtf8(name)));
      };
      row("word for quantity") << update << "abc"
                               << ""
                               << ""
                               << "物品数量必须是整数（例如 10），「abc」不是整数"
                               << "";
      row("fraction for quantity") << update << "1.5"
                                   << ""
                                   << ""
                                   << "物品数量必须是整数（例如 10），「1.5」不是整数"
                                   << "";
      row("no quantity") << update << ""
                         << ""
                         << ""
                         << "请填写物品数量（整数，例如 10）"
                         << "";
      row("word for cost") << update << "1"
                           << "x"
                           << ""
                           << "成本价必须是数字（例如 12.5），「x」不是数字"
                           << "";
      row("comma in price") << update << "1"
                            << ""
                            << "1,5"
                            << "销售价必须是数字（例如 12.5），「1,5」不是数字"
                            << "";
      // Blanks are trimmed and leading zeros dropped from the quantity (" 007 " gives 7). The cost
      // keeps "2.50" as typed, and the 元 is taken off "3元".
      row("numbers as typed") << update << " 007 "
                              << " 2.50 "
                              << "3元"
                              << ""
                              << "7|2.50|3";
      // A negative quantity is accepted. Empty prices must be stored as empty text: a NULL would
      // make the whole || concatenation NULL instead of "-4||".
      row("empty prices") << update << "-4"
                          << ""
                          << ""
                          << ""
                          << "-4||";
    }
  }
  void quantityAndPricesAreNumbers() {
    QFETCH(bool, update);
    QFETCH(QString, quantity);
    QFETCH(QString, cost);
    QFETCH(QString, price);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    TestContext t;
    t.createStore();
    // Update mode needs an existing row to change; its quantity 5 is what a refusal must leave in
    // place.
    if (update) addStockRows(t, {{"散装糖", "SZT", "", "", "", 5, "1", "2", ""}});
    ItemEditWindow w(t.ctx(), update ? ItemEditWindow::Mode::Update : ItemEditWindow::Mode::Insert,
                     update ? QStringList{"散装糖", "SZT", "", "", "", "5", "1元", "2元", ""} : QStringList{});
    // The name is ignored in update mode, where its box is disabled.
    fill(w, {"散装糖", "", "", "", quantity, cost, price, ""});
    press(w);
    const QString title = update ? QStringLiteral("更新失败") : QStringLiteral("插入失败");
    if (!refusal.isEmpty()) {
      QCOMPARE(t.ui().messages(), QList<Message>({{refusal, title, MessageIcon::Warning}}));
      QCOMPARE(box(w, "编辑框数量")->text(), quantity);
      QCOMPARE(box(w, "编辑框成本价")->text(), cost);
      QCOMPARE(t.rowCount(QStringLiteral("库存")), update ? 1 : 0);
      // In update mode the one row must still hold 5; in insert mode no row exists at all.
      QCOMPARE(t.scalar(QStringLiteral("select count(*) from 库存 where 数量=5 or 数量 is null")),
               QStringLiteral("%1").arg(update ? 1 : 0));
      QCOMPARE(logRows(t), QStringList());
      return;
    }
    QCOMPARE(t.scalar(QStringLiteral("select 数量||'|'||成本价||'|'||销售价 from 库存")), stored);
    QCOMPARE(t.scalar(QStringLiteral("select typeof(数量) from 库存")), QStringLiteral("integer"));
  }

  void duplicateNamesAreRefused_data() {
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // The name is compared exactly: the case and the full-width letter differ, so those names are
    // accepted.
    QTest::newRow("same name") << "红茶"
                               << "红茶" << true;
    QTest::newRow("case counts") << "cola"
                                 << "COLA" << false;
    QTest::newRow("full-width counts") << "A4纸"
                                       << "Ａ4纸" << false;
    // An empty name counts as a name, so a second empty one is refused.
    QTest::newRow("second empty name") << ""
                                       << "" << true;
    // Both names give the abbreviation HC, which does not block the insert.
    QTest::newRow("same abbreviation is fine") << "红茶"
                                               << "黄茶" << false;
  }
  void duplicateNamesAreRefused() {
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    TestContext t;
    t.createStore();
    ItemEditWindow w(t.ctx());
    fill(w, {existing, "", "", "", "1", "", "", ""});
    press(w);
    // Dropping the first insert's message leaves only the second press's messages to compare.
    t.ui().clear();
    fill(w, {typed, "规格", "", "", "2", "", "", ""});
    press(w);
    if (refused) {
      QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("该名称已存在"), {}, MessageIcon::None}}));
      QCOMPARE(t.rowCount(QStringLiteral("库存")), 1);
      QCOMPARE(box(w, "编辑框规格")->text(), QStringLiteral("规格"));
      // Only the first insert was logged.
      QCOMPARE(logRows(t).size(), 1);
    } else {
      QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("插入成功，请刷新"), {}, MessageIcon::None}}));
      QCOMPARE(t.rowCount(QStringLiteral("库存")), 2);
    }
  }

  void insertFailureShowsTheEngineMessage() {
    TestContext t;
    t.createStore();
    // The trigger aborts every insert with the engine message wrapped below.
    lockStock(t, QStringLiteral("insert"));
    ItemEditWindow w(t.ctx());
    fill(w, {"可乐", "", "", "", "1", "", "", ""});
    press(w);
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("数据不符合数据库的约束（库存已锁定）"),
                                                 QStringLiteral("插入失败"), MessageIcon::Warning}}));
    QCOMPARE(box(w, "编辑框名称")->text(), QStringLiteral("可乐"));
    QCOMPARE(logRows(t), QStringList());
    // The failed insert must leave no transaction open.
    QVERIFY(!t.db().inTransaction());
  }

  void failedLogRowKeepsTheItem() {
    TestContext t;
    t.createStore();
    QVERIFY(t.db().execute(
        QStringLiteral("create trigger 日记满 before insert on 日记 begin select raise(abort, '日记已满'); end")));
    ItemEditWindow w(t.ctx());
    fill(w, {"可乐", "", "", "", "1", "", "", ""});
    press(w);
    // The log failure is reported first, with its own title and no icon, and then the insert is
    // still reported as a success.
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("数据不符合数据库的约束（日记已满）"),
                                                 QStringLiteral("记录日记失败，不影响数据"), MessageIcon::None},
                                                {QStringLiteral("插入成功，请刷新"), {}, MessageIcon::None}}));
    // The item stays stored although its log row failed.
    QCOMPARE(stockNames(t), QStringList({"可乐"}));
    QVERIFY(!t.db().inTransaction());
  }

  void updateShowsTheRowAndStoresTheChanges() {
    TestContext t;
    t.createStore();
    addStockRows(t, {{"红茶", "HC", "250ml", "盒装", "盒", 5, "12", "15", "旧"},
                     {"黄茶", "HC", "1kg", "散装", "斤", 3, "30", "40", "新到"}});
    // The grid row as the stock list shows it: prices with their unit.
    ItemEditWindow w(t.ctx(), ItemEditWindow::Mode::Update,
                     {"黄茶", "HC", "1kg", "散装", "斤", "3", "30元", "40元", "新到"});
    w.show();
    // The boxes show the prices without 元.
    QCOMPARE(boxTexts(w), QStringList({"黄茶", "HC", "1kg", "散装", "斤", "3", "30", "40", "新到"}));
    // The empty name is not typed, because the name box is disabled in update mode.
    fill(w, {"", "2kg", "散装", "斤", "8", "31", "42元", "再到"});
    press(w);
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("更新成功，请刷新"), {}, MessageIcon::None}}));
    // A price typed with its 元, as the stock list shows prices, is stored without it.
    QCOMPARE(row(t, QStringLiteral("黄茶")), QStringList({"黄茶", "HC", "2kg", "散装", "斤", "8", "31", "42", "再到"}));
    // The other row shares the abbreviation HC but stays unchanged, so the update does not pick
    // rows by abbreviation.
    QCOMPARE(row(t, QStringLiteral("红茶")), QStringList({"红茶", "HC", "250ml", "盒装", "盒", "5", "12", "15", "旧"}));
    QCOMPARE(logRows(t), QStringList({"事件|admin更新了物品【黄茶】"}));
    QCOMPARE(boxTexts(w), kEmpty);
    QVERIFY(w.isVisible());
  }

  void updateWithoutEditsKeepsThePrices() {
    TestContext t;
    t.createStore();
    addStockRows(t, {{"红茶", "HC", "", "", "", 5, "12", "15", ""}, {"茶元", "CY", "", "", "", 1, "8元", "", ""}});
    ItemEditWindow w(t.ctx(), ItemEditWindow::Mode::Update, {"红茶", "HC", "", "", "", "5", "12元", "15元", ""});
    // Pressing without any edits must store the prices back as plain numbers, not as "12元".
    press(w);
    QCOMPARE(row(t, QStringLiteral("红茶")), QStringList({"红茶", "HC", "", "", "", "5", "12", "15", ""}));
    // A price an older version stored with its own 元 shows it and is stored as a number again;
    // an empty price has no unit to take off.
    ItemEditWindow other(t.ctx(), ItemEditWindow::Mode::Update, {"茶元", "CY", "", "", "", "1", "8元元", "", ""});
    // Only one trailing 元 is taken off for display, so a stored "8元" shown as "8元元" appears as
    // "8元".
    QCOMPARE(box(other, "编辑框成本价")->text(), QStringLiteral("8元"));
    QCOMPARE(box(other, "编辑框销售价")->text(), QString());
    press(other);
    // On storing, the remaining 元 is removed as well, giving 8.
    QCOMPARE(row(t, QStringLiteral("茶元")), QStringList({"茶元", "CY", "", "", "", "1", "8", "", ""}));
  }

  void updateOfAGoneItemIsNotReportedAsDone() {
    TestContext t;
    t.createStore();
    // No 库存 row exists, so the update matches nothing.
    ItemEditWindow w(t.ctx(), ItemEditWindow::Mode::Update, {"红茶", "HC", "", "", "", "5", "12元", "", ""});
    press(w);
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("库存中已没有物品【红茶】，请刷新"),
                                                 QStringLiteral("更新失败"), MessageIcon::Warning}}));
    QCOMPARE(t.rowCount(QStringLiteral("库存")), 0);
    QCOMPARE(logRows(t), QStringList());
    // The box keeps the name after the refusal.
    QCOMPARE(box(w, "编辑框名称")->text(), QStringLiteral("红茶"));
  }

  void updateFailureShowsTheEngineMessage() {
    TestContext t;
    t.createStore();
    addStockRows(t, {{"红茶", "HC", "", "", "", 5, "12", "15", ""}});
    // The trigger aborts every update of 库存.
    lockStock(t, QStringLiteral("update"));
    ItemEditWindow w(t.ctx(), ItemEditWindow::Mode::Update, {"红茶", "HC", "", "", "", "5", "12元", "15元", ""});
    press(w);
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("数据不符合数据库的约束（库存已锁定）"),
                                                 QStringLiteral("更新失败"), MessageIcon::Warning}}));
    QCOMPARE(logRows(t), QStringList());
  }
};

QTEST_MAIN(ItemEditWindowTest)
#include "tst_itemeditwindow.moc"
