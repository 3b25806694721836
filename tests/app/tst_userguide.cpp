/*
 * Checks the generated HTML user guide beside the program. initTestCase reads the file once into
 * page_, and every other slot only searches that text: the page head and title, the section
 * headings, the import header lines, the pictures on disk, and the in-page links.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include "ui/UserGuide.h"

// The user guide that the build makes from docs/使用说明.md and puts next to the program.
class UserGuideTest : public QObject {
  Q_OBJECT

 private slots:
  // initTestCase runs before every other slot; if it fails, none of them run. The failure message
  // names the path.
  void initTestCase() {
    QFile file(userGuidePath());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(userGuidePath()));
    page_ = QString::fromUtf8(file.readAll());
  }

  void isOneChinesePage() {
    QVERIFY(page_.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(page_.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QVERIFY(page_.contains(QStringLiteral("<title>青禾进销存 使用说明</title>")));
    QVERIFY(page_.contains(QStringLiteral("<h1>青禾进销存 使用说明</h1>")));
    // The body placeholder must have been replaced.
    QVERIFY(!page_.contains(QStringLiteral("@GUIDE_BODY@")));
  }

  void hasEverySection_data() {
    QTest::addColumn<QString>("heading");
    for (const char* heading :
         {"1. 初次使用：开账", "2. 登录、注销和退出", "3. 主界面", "4. 库存", "5. 客户和供应商通讯录",
          "6. 单据：采购、销售、退货、换货", "7. 收款单和付款单", "8. 报表", "9. 营业额、产品销售明细和日记",
          "10. 账号和权限", "11. 导入文件的格式", "12. 备份", "13. 数据存放在哪里"}) {
      // Each row is named by its heading, so a failure names the section. The literals are UTF-8
      // and are decoded with fromUtf8.
      QTest::newRow(heading) << QString::fromUtf8(heading);
    }
  }
  void hasEverySection() {
    QFETCH(QString, heading);
    QVERIFY2(page_.contains(QStringLiteral("<h2>") + heading + QStringLiteral("</h2>")), qPrintable(heading));
  }

  // The import layouts the guide shows are the headers the imports read.
  void showsTheImportHeaders() {
    for (const char* header :
         {"物品名称,规格,型号,单位,数量,成本价,销售价（可空）,备注",
          "物品名称,物品简称,物品规格,物品型号,单位,当前数量,成本价,销售价,备注",
          "所属分类（必须对应程序内部已有的分类）,姓名,电话,地址,折扣（供应商不用填折扣1-10）,备注",
          "所属分类,姓名,电话,地址,折扣,备注,操作员,编号"}) {
      QVERIFY2(page_.contains(QString::fromUtf8(header)), header);
    }
  }

  void everyPictureIsThere() {
    // Group 1 captures the src value up to its closing quote. The pattern is static, so it is
    // compiled once.
    static const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
    const QDir folder = QFileInfo(userGuidePath()).dir();
    int pictures = 0;
    for (const QRegularExpressionMatch& m : image.globalMatch(page_)) {
      const QString picture = m.captured(1);
      QVERIFY2(picture.startsWith(QStringLiteral("使用说明图片/")), qPrintable(picture));
      // A missing file has size 0, so this check also catches a picture that was never copied.
      QVERIFY2(QFileInfo(folder.filePath(picture)).size() > 0, qPrintable(picture));
      ++pictures;
    }
    // The loop alone would pass on a page with no pictures, so a lower bound is required.
    QVERIFY(pictures >= 7);
  }

  void everyLinkOfTheContentsLeadsSomewhere() {
    // Only in-page links starting with # are checked.
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    int links = 0;
    for (const QRegularExpressionMatch& m : link.globalMatch(page_)) {
      QVERIFY2(page_.contains(QStringLiteral("id=\"%1\"").arg(m.captured(1))), qPrintable(m.captured(1)));
      ++links;
    }
    // The count matches the thirteen headings listed above.
    QVERIFY(links >= 13);
  }

 private:
  // The whole guide, decoded as UTF-8 and shared by every slot.
  QString page_;
};

// No widgets are needed, so QCoreApplication is enough.
QTEST_GUILESS_MAIN(UserGuideTest)
#include "tst_userguide.moc"
