/*
 * Tests exporting a GridControl to a CSV file with ExportGridCsv, with the test UI answering the
 * file dialog. Each test lays out a grid with layOut, appends rows, runs the export, then checks
 * the messages shown and the bytes read back from disk. The expected bytes are GBK with CR LF line
 * ends and every field quoted. The first column (序号) never appears in the output, and fields
 * starting with "-", "=" or "@" get a leading apostrophe. One test also checks that gridCsvBytes
 * yields exactly the bytes written to the file.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "GuiTest.h"
#include "TestContext.h"
#include "ui/FileDialogStart.h"
#include "ui/GridControl.h"
#include "ui/GridExport.h"

namespace {

// A grid as the windows lay theirs out: header row, row-number column, one hidden column.
void layOut(GridControl& grid) {
  // Row 0 holds the header texts, so data rows appended later start at row 1.
  grid.setColumnCount(4);
  grid.setRowCount(1);
  const QStringList headers{"序号", "物品名称", "单位", "备注"};
  for (int c = 0; c < 4; ++c) grid.setText(0, c, headers[c]);
  // Width 0 on column 2 is the hidden column; its header 单位 still appears in kHeaderLine.
  grid.setColumnWidth(2, 0);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  // A file that was never written shows in a failed comparison as this marker rather than as empty
  // bytes.
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

// "物品名称","单位","备注" in GBK, CR LF.
const QByteArray kHeaderLine("\"\xCE\xEF\xC6\xB7\xC3\xFB\xB3\xC6\",\"\xB5\xA5\xCE\xBB\",\"\xB1\xB8\xD7\xA2\"\r\n");

}  // namespace

class GridExportTest : public QObject {
  Q_OBJECT

 private slots:
  void fileHoldsTheGridAsShown() {
    TestContext t;
    GridControl grid;
    layOut(grid);
    grid.appendRow({"", "可乐", "瓶", "2.5元"});
    // The embedded quote must come out doubled, and "-5" must come out as "'-5".
    grid.appendRow({"", "说\"明", "", "-5"});
    // Leading "=" and "@" get the apostrophe; the comma and CR LF stay inside the quotes
    // unchanged.
    grid.appendRow({"", "=1+1", "@x", "a,b\r\nc"});
    t.ui().answerFile(t.path(QStringLiteral("grid.csv")));
    QVERIFY(ExportGridCsv(grid, t.ui()));
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("导出完毕，共导出3行"), {}, MessageIcon::None}}));
    const QByteArray expected = kHeaderLine +
                                // "可乐","瓶","2.5元"
                                QByteArray("\"\xBF\xC9\xC0\xD6\",\"\xC6\xBF\",\"2.5\xD4\xAA\"\r\n") +
                                // "说""明","","'-5"
                                QByteArray("\"\xCB\xB5\"\"\xC3\xF7\",\"\",\"'-5\"\r\n") +
                                QByteArray("\"'=1+1\",\"'@x\",\"a,b\r\nc\"\r\n");
    QCOMPARE(readFile(t.path(QStringLiteral("grid.csv"))), expected);
    // The in-memory bytes must equal the file, so writing the file adds nothing of its own.
    QCOMPARE(gridCsvBytes(grid), expected);
  }

  void headerOnlyGivesOneLine() {
    TestContext t;
    GridControl grid;
    layOut(grid);
    t.ui().answerFile(t.path(QStringLiteral("empty.csv")));
    ProgressWatcher progress;
    QVERIFY(ExportGridCsv(grid, t.ui()));
    // With no data rows no progress window is shown.
    QVERIFY(progress.events().isEmpty());
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("导出完毕，共导出0行"), {}, MessageIcon::None}}));
    QCOMPARE(readFile(t.path(QStringLiteral("empty.csv"))), kHeaderLine);
  }

  void fileNameGetsCsvOnlyWhenMissing_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "x"
                                  << "x.csv";
    QTest::newRow("with .csv") << "x.csv"
                               << "x.csv";
    QTest::newRow("other extension") << "x.txt"
                                     << "x.txt.csv";
  }
  void fileNameGetsCsvOnlyWhenMissing() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    TestContext t;
    GridControl grid;
    layOut(grid);
    // A longer x.csv already exists, so an exact comparison also proves the old file is replaced
    // and not overwritten in place.
    QFile old(t.path(QStringLiteral("x.csv")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older and longer file that the export replaces completely\r\n");
    old.close();
    t.ui().answerFile(t.path(chosen));
    QVERIFY(ExportGridCsv(grid, t.ui()));
    QCOMPARE(readFile(t.path(written)), kHeaderLine);
    // ".csv" is added at most once.
    QVERIFY(!QFile::exists(t.path(written + QStringLiteral(".csv"))));
  }

  // The dialog opens where every file dialog of the program opens, with the name proposed.
  void dialogStartsInTheStartFolder_data() {
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QString>("start");
    // With no proposed name the dialog directory is the start folder itself; with one it is the
    // name joined onto that folder.
    QTest::newRow("no default name") << "" << dialogStartFolder();
    QTest::newRow("default name") << "销售报表.csv"
                                  << QDir(dialogStartFolder()).filePath(QStringLiteral("销售报表.csv"));
  }
  void dialogStartsInTheStartFolder() {
    QFETCH(QString, defaultName);
    QFETCH(QString, start);
    TestContext t;
    GridControl grid;
    layOut(grid);
    // An empty answer stands for a cancelled dialog, so the export returns false.
    t.ui().answerFile(QString());
    QVERIFY(!ExportGridCsv(grid, t.ui(), defaultName));
    QCOMPARE(t.ui().dialogDirectories(), QStringList{start});
    // A cancelled dialog is silent.
    QVERIFY(t.ui().messages().isEmpty());
  }

  void failedWriteSaysSo() {
    TestContext t;
    GridControl grid;
    layOut(grid);
    // The folder does not exist; the message names only the file name, not the full path.
    t.ui().answerFile(t.path(QStringLiteral("没有的目录/x.csv")));
    QVERIFY(!ExportGridCsv(grid, t.ui()));
    QCOMPARE(
        t.ui().messages(),
        QList<Message>({{QStringLiteral("导出失败\n保存文件失败：x.csv（文件夹不存在）"), {}, MessageIcon::None}}));
  }

  void largeGridIsWrittenWhole() {
    TestContext t;
    GridControl grid;
    layOut(grid);
    GridRowBatch batch;
    for (int i = 0; i < 20000; ++i) batch.addRow({QString(), QStringLiteral("物品%1").arg(i), "个", QString()});
    grid.appendRows(batch);
    t.ui().answerFile(t.path(QStringLiteral("big.csv")));
    ProgressWatcher progress;
    QVERIFY(ExportGridCsv(grid, t.ui()));
    // Above 10,000 rows a progress window shows the rows written; the closing message counts them.
    QCOMPARE(progress.events(), QStringList({"show:导出为CSV文件|正在导出：已处理 0 行，共 20000 行",
                                             "hide:导出为CSV文件|正在导出：已处理 20000 行，共 20000 行"}));
    QCOMPARE(t.ui().messages(), QList<Message>({{QStringLiteral("导出完毕，共导出20000行"), {}, MessageIcon::None}}));
    const QByteArray bytes = readFile(t.path(QStringLiteral("big.csv")));
    // 20001 line ends are the header plus 20000 rows, since no field here holds a line break.
    QCOMPARE(bytes.count("\r\n"), 20001);
    // The last line is the row for i = 19999, with its empty last field still quoted.
    QVERIFY(bytes.endsWith(QByteArray("\"\xCE\xEF\xC6\xB7") + "19999\",\"\xB8\xF6\",\"\"\r\n"));
  }
};

QTEST_MAIN(GridExportTest)
#include "tst_gridexport.moc"
