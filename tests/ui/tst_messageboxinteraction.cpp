/*
 * Tests MessageBoxInteraction against real Qt dialogs, answering each one through whenDialogShows.
 * That helper must be armed before the call that opens the dialog, because that call only returns
 * once the dialog closes. Each test records what the dialog showed, answers it with a button, a
 * key, accept or reject, then checks both the recorded values and the returned result. The first
 * data-driven pair checks the conversion between Windows colour numbers and QColor in both
 * directions.
 */
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/MessageBoxInteraction.h"
#include "ui/WindowsColour.h"

// The real Interaction on the offscreen platform: each dialog is found when it comes up,
// looked at and answered.
class TestMessageBoxInteraction : public QObject {
  Q_OBJECT

 private slots:
  void windowsColourNumbers_data();
  void windowsColourNumbers();
  void messageBoxTitleAndIcon_data();
  void messageBoxTitleAndIcon();
  void onlyYesAnswersYes_data();
  void onlyYesAnswersYes();
  void enterPressesTheDefaultButton_data();
  void enterPressesTheDefaultButton();
  void inputBox();
  void inputBoxCancelled();
  void saveDialogUsesTheFilter();
  void openDialogCancelled();
  void colourChoice();
  void colourChoiceCancelled();
};

namespace {

// Runs `answer` on the first modal dialog of type T that comes up.
template <typename T>
void whenDialogShows(std::function<void(T*)> answer) {
  // The timer belongs to the application, so it outlives this function while the modal call runs
  // its own event loop. It polls every 10 ms until a matching dialog is active.
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
    // Only a visible dialog of type T counts. Any other modal widget is skipped and polling
    // continues.
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
      // Stopping and scheduling deletion before calling answer means each dialog is answered only
      // once.
      timer->stop();
      timer->deleteLater();
      answer(dialog);
    }
  });
  timer->start();
}

}  // namespace

void TestMessageBoxInteraction::windowsColourNumbers_data() {
  QTest::addColumn<quint32>("number");
  QTest::addColumn<QColor>("colour");
  // Windows numbers keep red in the low byte and blue in the high byte, so 0x0060C0 is red 192,
  // green 96, blue 0. Both directions are checked, so every pair must round-trip.
  QTest::newRow("black") << quint32(0) << QColor(0, 0, 0);
  QTest::newRow("red is the low byte") << quint32(0x0000FF) << QColor(255, 0, 0);
  QTest::newRow("blue is the high byte") << quint32(0xFF0000) << QColor(0, 0, 255);
  QTest::newRow("header grey") << quint32(4079166) << QColor(62, 62, 62);
  QTest::newRow("cost price") << quint32(0x0060C0) << QColor(192, 96, 0);
  QTest::newRow("sale price") << quint32(0xFFA8FF) << QColor(255, 168, 255);
  QTest::newRow("white") << quint32(0xFFFFFF) << QColor(255, 255, 255);
}

void TestMessageBoxInteraction::windowsColourNumbers() {
  QFETCH(quint32, number);
  QFETCH(QColor, colour);
  QCOMPARE(colourFromWindows(number), colour);
  QCOMPARE(windowsFromColour(colour), number);
}

void TestMessageBoxInteraction::messageBoxTitleAndIcon_data() {
  QTest::addColumn<MessageIcon>("icon");
  QTest::addColumn<QString>("title");
  QTest::addColumn<int>("boxIcon");
  QTest::addColumn<QString>("shownTitle");
  // A null title shows the default title, and each MessageIcon maps to the matching QMessageBox
  // icon.
  QTest::newRow("default title, no icon")
      << MessageIcon::None << QString() << int(QMessageBox::NoIcon) << QStringLiteral("信息：");
  QTest::newRow("information") << MessageIcon::Information << QStringLiteral("提示") << int(QMessageBox::Information)
                               << QStringLiteral("提示");
  QTest::newRow("warning") << MessageIcon::Warning << QString() << int(QMessageBox::Warning)
                           << QStringLiteral("信息：");
  QTest::newRow("critical") << MessageIcon::Critical << QStringLiteral("库存不足") << int(QMessageBox::Critical)
                            << QStringLiteral("库存不足");
  QTest::newRow("question") << MessageIcon::Question << QString() << int(QMessageBox::Question)
                            << QStringLiteral("信息：");
}

void TestMessageBoxInteraction::messageBoxTitleAndIcon() {
  QFETCH(MessageIcon, icon);
  QFETCH(QString, title);
  QFETCH(int, boxIcon);
  QFETCH(QString, shownTitle);
  QString seenTitle;
  QString seenText;
  int seenIcon = -1;
  int buttons = 0;
  whenDialogShows<QMessageBox>([&](QMessageBox* box) {
    seenTitle = box->windowTitle();
    seenText = box->text();
    seenIcon = int(box->icon());
    buttons = int(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  });
  MessageBoxInteraction interaction;
  interaction.showMessage(QStringLiteral("导出完毕"), icon, title);
  QCOMPARE(seenTitle, shownTitle);
  QCOMPARE(seenText, QStringLiteral("导出完毕"));
  QCOMPARE(seenIcon, boxIcon);
  // The box must offer exactly one button, the Ok that the answer clicks.
  QCOMPARE(buttons, 1);
}

void TestMessageBoxInteraction::onlyYesAnswersYes_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("expected");
  QTest::newRow("yes") << int(QMessageBox::Yes) << true;
  QTest::newRow("no") << int(QMessageBox::No) << false;
  // The value 0 stands for pressing Escape instead of clicking, and only Yes gives true.
  QTest::newRow("escape") << 0 << false;
}

void TestMessageBoxInteraction::onlyYesAnswersYes() {
  QFETCH(int, answer);
  QFETCH(bool, expected);
  QString seenTitle;
  QString yesText;
  QString noText;
  whenDialogShows<QMessageBox>([&](QMessageBox* box) {
    seenTitle = box->windowTitle();
    yesText = box->button(QMessageBox::Yes)->text();
    noText = box->button(QMessageBox::No)->text();
    if (answer == 0) {
      QTest::keyClick(box, Qt::Key_Escape);
    } else {
      box->button(QMessageBox::StandardButton(answer))->click();
    }
  });
  MessageBoxInteraction interaction;
  QCOMPARE(interaction.askYesNo(QStringLiteral("是否打印单据?")), expected);
  QCOMPARE(seenTitle, QStringLiteral("信息："));
  QCOMPARE(yesText, QStringLiteral("是"));
  QCOMPARE(noText, QStringLiteral("否"));
}

void TestMessageBoxInteraction::enterPressesTheDefaultButton_data() {
  QTest::addColumn<bool>("defaultYes");
  QTest::newRow("Yes by default") << true;
  QTest::newRow("No for a question whose safe answer is No") << false;
}

void TestMessageBoxInteraction::enterPressesTheDefaultButton() {
  QFETCH(bool, defaultYes);
  // Return presses whichever button askYesNo made the default, so the result equals defaultYes in
  // both rows.
  whenDialogShows<QMessageBox>([&](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
  MessageBoxInteraction interaction;
  const Message question{QStringLiteral("确定要清空全部库存吗？此操作不能撤销。"), {}, MessageIcon::Question};
  QCOMPARE(
      interaction.askYesNo(question, defaultYes ? Interaction::DefaultButton::Yes : Interaction::DefaultButton::No),
      defaultYes);
}

void TestMessageBoxInteraction::inputBox() {
  QString prompt;
  QString initial;
  QString title;
  whenDialogShows<QInputDialog>([&](QInputDialog* dialog) {
    prompt = dialog->labelText();
    initial = dialog->textValue();
    title = dialog->windowTitle();
    dialog->setTextValue(QStringLiteral("食品"));
    dialog->accept();
  });
  MessageBoxInteraction interaction;
  // The arguments are prompt, title and initial text, as the checks show: a null title gives the
  // default title, and the third argument becomes the dialog's starting value.
  const auto answer = interaction.askText(QStringLiteral("请输入分类名称"), QString(), QStringLiteral("默认"));
  QCOMPARE(answer, std::optional<QString>(QStringLiteral("食品")));
  QCOMPARE(prompt, QStringLiteral("请输入分类名称"));
  QCOMPARE(initial, QStringLiteral("默认"));
  QCOMPARE(title, QStringLiteral("信息："));
}

void TestMessageBoxInteraction::inputBoxCancelled() {
  whenDialogShows<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
  MessageBoxInteraction interaction;
  // A rejected input dialog gives nullopt, not an empty string.
  QCOMPARE(interaction.askText(QStringLiteral("请输入"), QStringLiteral("新建"), QString()), std::nullopt);
}

void TestMessageBoxInteraction::saveDialogUsesTheFilter() {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("库存.csv"));
  QStringList filters;
  QString caption;
  whenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
    filters = dialog->nameFilters();
    caption = dialog->windowTitle();
    // The selected file must come back as the result, and the filter string must appear as the
    // dialog's only name filter.
    dialog->selectFile(target);
    static_cast<QDialog*>(dialog)->accept();
  });
  MessageBoxInteraction interaction;
  const QString chosen =
      interaction.saveFileName(QStringLiteral("导出"), dir.path(), QStringLiteral("CSV文件 (*.csv)"));
  QCOMPARE(chosen, target);
  QCOMPARE(filters, QStringList{QStringLiteral("CSV文件 (*.csv)")});
  QCOMPARE(caption, QStringLiteral("导出"));
}

void TestMessageBoxInteraction::openDialogCancelled() {
  QTemporaryDir dir;
  whenDialogShows<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  MessageBoxInteraction interaction;
  // A rejected open dialog gives an empty QString.
  QCOMPARE(interaction.openFileName(QStringLiteral("导入"), dir.path(), QStringLiteral("CSV文件 (*.csv)")), QString());
}

void TestMessageBoxInteraction::colourChoice() {
  QColor initial;
  whenDialogShows<QColorDialog>([&](QColorDialog* dialog) {
    initial = dialog->currentColor();
    dialog->setCurrentColor(QColor(255, 168, 255));
    dialog->accept();
  });
  MessageBoxInteraction interaction;
  // chooseColour takes and returns Windows colour numbers. 4079166 opens the dialog on (62, 62,
  // 62), and picking (255, 168, 255) returns 0xFFA8FF.
  QCOMPARE(interaction.chooseColour(4079166), std::optional<quint32>(0xFFA8FF));
  QCOMPARE(initial, QColor(62, 62, 62));
}

void TestMessageBoxInteraction::colourChoiceCancelled() {
  whenDialogShows<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
  MessageBoxInteraction interaction;
  // Cancelling gives nullopt, which differs from choosing colour number 0.
  QCOMPARE(interaction.chooseColour(0), std::nullopt);
}

// QTEST_MAIN creates a full application object, which the widget dialogs need.
QTEST_MAIN(TestMessageBoxInteraction)
#include "tst_messageboxinteraction.moc"
