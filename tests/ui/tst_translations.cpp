/*
 * Checks that, once installChineseTranslations has succeeded on the running application, the
 * toolkit's own widgets show Chinese texts. The widgets checked are standard dialog buttons, a
 * message box button, a line edit's context menu and the labels of the non-native file dialog.
 * Each test builds the widget directly and compares the text it shows.
 */
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ui/Translations.h"

// The toolkit's own texts in the program's dialogs and menus, once the Chinese translations are
// loaded as the program does at start.
class TestTranslations : public QObject {
  Q_OBJECT

 private slots:
  // A failing check in initTestCase stops Qt Test from running any of the later test functions,
  // since none of them would mean anything without the translations.
  void initTestCase() { QVERIFY(installChineseTranslations(*QCoreApplication::instance())); }

  void standardButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("取消");
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << QStringLiteral("确定");
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << QStringLiteral("保存");
    QTest::newRow("Open") << int(QDialogButtonBox::Open) << QStringLiteral("打开");
  }
  void standardButtons() {
    QFETCH(int, button);
    QFETCH(QString, text);
    const QDialogButtonBox box{QDialogButtonBox::StandardButton(button)};
    // Removing '&' drops any shortcut marker the translation places, so only the visible words are
    // compared.
    QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text().remove(QLatin1Char('&')), text);
  }

  void messageBoxButton() {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), QStringLiteral("x"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("取消"));
  }

  void editBoxContextMenu() {
    QLineEdit edit(QStringLiteral("可乐"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
      // section up to the first tab drops the shortcut text shown after it, e.g. "复制(&C)\tCtrl+C"
      // becomes "复制(&C)"; the '&' is kept here and expected in the list below.
      if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    QCOMPARE(texts, QStringList({"撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除", "全选"}));
  }

  void fileDialogLabels() {
    QFileDialog dialog(nullptr, QStringLiteral("导入库存"));
    // Without this option the platform dialog could be used, and it has no QLabel children to
    // find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text().remove(QLatin1Char('&'));
    for (const char* label : {"查找范围：", "文件名称(N)：", "文件类型："})
      QVERIFY2(labels.contains(QString::fromUtf8(label)), qPrintable(labels.join(QLatin1Char('|'))));
  }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
