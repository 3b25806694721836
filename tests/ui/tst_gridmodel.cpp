/*
 * Exercises GridModel and the GridTextStore beneath it with Qt Test, without any widgets. Each
 * slot builds its own model or store, so nothing is shared between tests. The static fill helper
 * sizes a model from the first row's width and the number of rows, then writes every text. The
 * cases cover grid addressing including the header row, automatic row numbers in the fixed column,
 * a randomized check of the store against a plain list of string lists, batch appends and their
 * signals, cell, column and header looks, the grid-to-view row mapping, CSV export, and saving and
 * loading files, including rejected ones.
 */
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ui/GridModel.h"
#include "ui/WindowsColour.h"

// The grid's cells: compact texts, looks, row numbers, the view mapping, CSV text and the
// saved file.
class TestGridModel : public QObject {
  Q_OBJECT

 private slots:
  void textsAreAddressedFromTheHeaderRow();
  void writesOutsideTheGridAreIgnored();
  void rowNumbersFillEmptyNumberCells();
  void storeMatchesAPlainTableUnderRandomEdits();
  void storeKeepsEveryKindOfText_data();
  void storeKeepsEveryKindOfText();
  void rewrittenRowsGiveTheirSpaceBack();
  void batchesAppendWithOneSignalEach();
  void batchCellsBeyondTheColumnsAreDropped();
  void looksOverARange();
  void looksOfDroppedColumnsDoNotComeBack();
  void fixedCellsDefaultToTheHeaderLook();
  void columnLooksGiveWayToCellLooks();
  void oneFixedRowIsTheViewsHeader();
  void csvTextIsExact();
  void csvTextOfAHeaderOnlyGrid();
  void savedGridLoadsBackExactly();
  void loadKeepsRowLooks();
  void badFilesLeaveTheGridUnchanged_data();
  void badFilesLeaveTheGridUnchanged();

 private:
  static void fill(GridModel& m, const QList<QStringList>& rows);
};

// The column count comes from rows.value(0), so an empty list gives a 0 x 0 grid. Texts in rows
// longer than the first land past the last column, where setText ignores them.
void TestGridModel::fill(GridModel& m, const QList<QStringList>& rows) {
  m.setGridColumnCount(int(rows.value(0).size()));
  m.setGridRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) m.setText(r, c, rows[r][c]);
  }
}

// Grid row 0 is the header row, yet text and setText address it like any other row. Writing an
// empty string clears a cell back to a null QString.
void TestGridModel::textsAreAddressedFromTheHeaderRow() {
  GridModel m;
  m.setGridColumnCount(3);
  m.setGridRowCount(3);
  QCOMPARE(m.gridRowCount(), 3);
  QCOMPARE(m.gridColumnCount(), 3);
  m.setText(0, 1, QStringLiteral("物品名称"));
  m.setText(2, 2, QStringLiteral("瓶"));
  m.setText(1, 1, QStringLiteral("可乐"));
  QCOMPARE(m.text(0, 1), QStringLiteral("物品名称"));
  QCOMPARE(m.text(1, 1), QStringLiteral("可乐"));
  QCOMPARE(m.text(2, 2), QStringLiteral("瓶"));
  QCOMPARE(m.text(1, 2), QString());
  m.setText(1, 1, QStringLiteral("雪碧"));
  QCOMPARE(m.text(1, 1), QStringLiteral("雪碧"));
  m.setText(1, 1, QString());
  QCOMPARE(m.text(1, 1), QString());
  QCOMPARE(m.text(2, 2), QStringLiteral("瓶"));

  // Fewer rows drop the last ones; more rows come back empty.
  m.setGridRowCount(2);
  // Growing back after shrinking to 2 rows shows that row 2's old text was dropped, not just
  // hidden, while row 0 is untouched.
  m.setGridRowCount(3);
  QCOMPARE(m.text(2, 2), QString());
  QCOMPARE(m.text(0, 1), QStringLiteral("物品名称"));
}

void TestGridModel::writesOutsideTheGridAreIgnored() {
  GridModel m;
  m.setGridColumnCount(2);
  m.setGridRowCount(2);
  // Row 2 and column 2 are each one past the end of the 2 x 2 grid, and -1 probes the negative
  // side. None of these writes may grow the grid or store anything.
  m.setText(2, 0, QStringLiteral("x"));
  m.setText(0, 2, QStringLiteral("x"));
  m.setText(-1, 0, QStringLiteral("x"));
  QCOMPARE(m.gridRowCount(), 2);
  QCOMPARE(m.gridColumnCount(), 2);
  QCOMPARE(m.text(2, 0), QString());
  QCOMPARE(m.text(0, 2), QString());
  QCOMPARE(m.text(-1, 0), QString());
}

// With a fixed first column, text() shows a row number in any empty cell of column 0 below the
// header. storedText() still returns only what was written, here nothing.
void TestGridModel::rowNumbersFillEmptyNumberCells() {
  GridModel m;
  m.setGridColumnCount(2);
  m.setGridRowCount(4);
  m.setText(0, 0, QStringLiteral("序号"));
  QCOMPARE(m.text(0, 0), QStringLiteral("序号"));
  QCOMPARE(m.text(1, 0), QStringLiteral("1"));
  QCOMPARE(m.text(3, 0), QStringLiteral("3"));
  QCOMPARE(m.storedText(3, 0), QString());

  // A number written into the cell wins, also when it no longer matches the row.
  m.setText(2, 0, QStringLiteral("7"));
  QCOMPARE(m.text(2, 0), QStringLiteral("7"));
  // Removing grid row 1 moves the written 7 up to row 1. Row 2 is now the old row 3 and shows 2,
  // because the number follows the row's position, not its history.
  m.removeGridRows(1);
  QCOMPARE(m.text(1, 0), QStringLiteral("7"));
  QCOMPARE(m.text(2, 0), QStringLiteral("2"));

  // The shown number is the grid row minus the fixed rows plus 1, so with two fixed rows row 2
  // shows 2 - 2 + 1 = 1. With no fixed column, or with row numbers off, the empty cell shows
  // nothing.
  m.setFixedRowCount(2);
  QCOMPARE(m.text(2, 0), QStringLiteral("1"));
  m.setFixedColumnCount(0);
  QCOMPARE(m.text(2, 0), QString());
  m.setFixedColumnCount(1);
  m.setRowNumbers(false);
  QCOMPARE(m.text(2, 0), QString());
}

void TestGridModel::storeMatchesAPlainTableUnderRandomEdits() {
  // Every operation on the compact store is checked against a plain table of strings.
  QRandomGenerator random(20240305);
  GridTextStore store;
  QList<QStringList> plain;
  int columns = 4;
  store.setColumnCount(columns);
  const QStringList samples{QString(),
                            QStringLiteral("a"),
                            QStringLiteral("可乐"),
                            QStringLiteral("x").repeated(130),
                            QStringLiteral("长").repeated(300),
                            QStringLiteral("a,\"b\"\r\nc"),
                            QString::fromUtf8("\xF0\x9F\x98\x80")};
  auto randomText = [&] { return samples[int(random.bounded(qint64(samples.size())))]; };
  // The value op in 0..99 picks the operation: below 55 edit one cell, below 70 append 1 to 49
  // rows, below 80 insert 1 to 4 empty rows, below 92 remove 1 to 19 rows, below 96 set 1 to 6
  // columns, otherwise set 0 to rows+9 rows. On an empty table an edit falls through to an append
  // and a removal falls through to a column change.
  for (int step = 0; step < 20000; ++step) {
    const int op = int(random.bounded(100));
    const int rows = int(plain.size());
    if (op < 55 && rows > 0) {
      const int r = int(random.bounded(rows));
      const int c = int(random.bounded(columns));
      const QString t = randomText();
      store.setText(r, c, t);
      plain[r][c] = t;
    } else if (op < 70) {
      GridRowBatch batch;
      const int n = int(random.bounded(1, 50));
      for (int i = 0; i < n; ++i) {
        QStringList row;
        for (int c = 0; c < columns; ++c) row << randomText();
        batch.addRow(row);
        plain << row;
      }
      store.append(batch);
    } else if (op < 80) {
      // The insert position may equal rows, which appends at the end.
      const int at = int(random.bounded(rows + 1));
      const int n = int(random.bounded(1, 5));
      store.insertRows(at, n);
      for (int i = 0; i < n; ++i) plain.insert(at, QStringList(columns, QString()));
    } else if (op < 92 && rows > 0) {
      const int at = int(random.bounded(rows));
      const int n = int(random.bounded(1, 20));
      store.removeRows(at, n);
      // The store is expected to clamp a removal at the end, so the plain table removes at most
      // rows - at. For example, at 8 in 10 rows with n = 5 removes 2.
      plain.remove(at, qMin(n, rows - at));
    } else if (op < 96) {
      const int newColumns = int(random.bounded(1, 7));
      store.setColumnCount(newColumns);
      for (QStringList& row : plain) {
        row.resize(newColumns);
        // Columns that come back after being dropped are empty.
        for (int c = qMin(columns, newColumns); c < newColumns; ++c) row[c] = QString();
      }
      columns = newColumns;
    } else {
      const int newRows = int(random.bounded(rows + 10));
      store.setRowCount(newRows);
      // New rows past the old end are empty rows of the current width, and shrinking drops the
      // tail.
      plain.resize(newRows, QStringList(columns, QString()));
    }
    // The full comparison runs every 500 steps and on the last step. This keeps the run fast while
    // narrowing any divergence to a 500-step window. The failure message cuts both texts to 20
    // characters.
    if (step % 500 == 0 || step == 19999) {
      QCOMPARE(store.rowCount(), plain.size());
      for (int r = 0; r < plain.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
          if (store.text(r, c) != plain[r][c]) {
            QFAIL(qPrintable(QStringLiteral("step %1 cell %2,%3: %4 instead of %5")
                                 .arg(step)
                                 .arg(r)
                                 .arg(c)
                                 .arg(store.text(r, c).left(20), plain[r][c].left(20))));
          }
        }
        // rowTexts must agree with the cell-by-cell reads, including a width equal to the current
        // column count.
        QCOMPARE(store.rowTexts(r), plain[r]);
      }
    }
  }
}

// The rows probe the store's encoding with empty text, CJK text, quotes and commas, mixed line
// breaks, tab and backslash, text outside the basic plane, lengths of 127 and 128 bytes, and a
// 100,000-character text.
void TestGridModel::storeKeepsEveryKindOfText_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << QString();
  QTest::newRow("ascii") << QStringLiteral("Cola 500ml");
  QTest::newRow("chinese") << QStringLiteral("注意：物品[可乐]当前数量已达预警值");
  QTest::newRow("quotes and commas") << QStringLiteral("a,\"b\",c");
  QTest::newRow("line breaks") << QStringLiteral("one\r\ntwo\nthree\r");
  QTest::newRow("tab and backslash") << QStringLiteral("a\tb\\n");
  QTest::newRow("outside the basic plane") << QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\xA0\x80\x80");
  QTest::newRow("127 bytes") << QStringLiteral("x").repeated(127);
  QTest::newRow("128 bytes") << QStringLiteral("x").repeated(128);
  QTest::newRow("long") << QStringLiteral("货").repeated(100000);
}

// The same text enters by both paths: a batch append at row 0, and setText at row 1 after growing.
// Column 2 checks that an odd or long text does not spill into its neighbour, and isEmpty must be
// true only for the empty row.
void TestGridModel::storeKeepsEveryKindOfText() {
  QFETCH(QString, text);
  GridTextStore store;
  store.setColumnCount(3);
  GridRowBatch batch;
  batch.addRow({QStringLiteral("a"), text, QStringLiteral("c")});
  store.append(batch);
  store.setRowCount(2);
  store.setText(1, 1, text);
  QCOMPARE(store.text(0, 1), text);
  QCOMPARE(store.text(0, 2), QStringLiteral("c"));
  QCOMPARE(store.text(1, 1), text);
  QCOMPARE(store.isEmpty(1, 1), text.isEmpty());
}

void TestGridModel::rewrittenRowsGiveTheirSpaceBack() {
  GridTextStore store;
  store.setColumnCount(2);
  store.setRowCount(3);
  store.setText(2, 1, QStringLiteral("last"));
  // Rewriting a row that is not the newest leaves its old bytes behind; they must be reclaimed
  // instead of piling up (100,000 rewrites of 100 bytes would be 10 MB).
  for (int i = 0; i < 100000; ++i) {
    // Writes alternate between rows 0 and 1 with 100-character zero-padded numbers. Row 2 is
    // written once beforehand and must survive all of them.
    store.setText(i % 2, 1, QStringLiteral("%1").arg(i, 100, 10, QLatin1Char('0')));
  }
  // The bound is 8 MiB (8 << 20), below the roughly 10 MB that unreclaimed rewrites would take. On
  // failure the message prints the actual size.
  QVERIFY2(store.memoryBytes() < size_t(8) << 20, qPrintable(QString::number(store.memoryBytes())));
  // Even i goes to row 0, so the last writes are 99998 to row 0 and 99999 to row 1.
  QCOMPARE(store.text(0, 1), QStringLiteral("%1").arg(99998, 100, 10, QLatin1Char('0')));
  QCOMPARE(store.text(1, 1), QStringLiteral("%1").arg(99999, 100, 10, QLatin1Char('0')));
  QCOMPARE(store.text(2, 1), QStringLiteral("last"));
}

void TestGridModel::batchesAppendWithOneSignalEach() {
  GridModel m;
  m.setGridColumnCount(3);
  m.setGridRowCount(1);
  // Arguments 1 and 2 of each rowsInserted emission are the first and last inserted view rows.
  QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
  int next = 0;
  for (int b = 0; b < 3; ++b) {
    GridRowBatch batch;
    // Column 0 stays empty so text() fills in the row number, and column 2 holds next * 3.
    for (int i = 0; i < 1000; ++i, ++next) {
      batch.addCell(QString());
      batch.addCell(QStringLiteral("物品%1").arg(next));
      batch.addCell(QString::number(next * 3));
      batch.endRow();
    }
    m.appendRows(batch);
  }
  QCOMPARE(inserted.size(), 3);
  // With the header row as the view's header, view rows start at grid row 1.
  QCOMPARE(inserted[0][1].toInt(), 0);
  QCOMPARE(inserted[0][2].toInt(), 999);
  QCOMPARE(inserted[2][1].toInt(), 2000);
  QCOMPARE(inserted[2][2].toInt(), 2999);
  // One header row plus 3000 appended rows gives 3001 grid rows. The view hides the header, so it
  // has 3000 rows and view row 2999 is grid row 3000. That row holds next = 2999, so column 2 is
  // 2999 * 3 = 8997 and its empty number cell shows 3000.
  QCOMPARE(m.gridRowCount(), 3001);
  QCOMPARE(m.rowCount(), 3000);
  QCOMPARE(m.text(1, 1), QStringLiteral("物品0"));
  QCOMPARE(m.text(3000, 1), QStringLiteral("物品2999"));
  QCOMPARE(m.text(3000, 2), QStringLiteral("8997"));
  QCOMPARE(m.text(3000, 0), QStringLiteral("3000"));
  QCOMPARE(m.data(m.index(2999, 1)).toString(), QStringLiteral("物品2999"));
}

// Batch rows may be longer or shorter than the column count. With 2 columns the third cell c is
// not kept, so widening later shows an empty cell, and the short rows are padded with empty texts.
void TestGridModel::batchCellsBeyondTheColumnsAreDropped() {
  GridModel m;
  m.setGridColumnCount(2);
  GridRowBatch batch;
  batch.addRow({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  batch.addRow({});
  batch.addRow({QStringLiteral("d")});
  m.appendRows(batch);
  QCOMPARE(m.gridRowCount(), 3);
  QCOMPARE(m.text(0, 1), QStringLiteral("b"));
  m.setGridColumnCount(3);
  QCOMPARE(m.text(0, 2), QString());
  QCOMPARE(m.storedText(1, 0), QString());
  // The stored d wins over the row number that an empty cell here would show.
  QCOMPARE(m.text(2, 0), QStringLiteral("d"));
}

void TestGridModel::looksOverARange() {
  GridModel m;
  m.setGridColumnCount(5);
  m.setGridRowCount(1001);
  QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
  const QColor blue(0, 0, 255);
  // Ranges are inclusive first row, first column, last row, last column. The checks show this: {1,
  // 2, 1000, 3} covers columns 2 and 3 but not 4.
  m.changeStyle({1, 1, 1000, 1}, [&](CellStyle& s) {
    s.hasTextColour = true;
    s.textColour = blue.rgb();
  });
  m.changeStyle({1, 2, 1000, 3}, [](CellStyle& s) { s.fontHeight = 20; });
  m.changeStyle(CellRange::cell(5, 3), [](CellStyle& s) { s.wordWrap = true; });
  // This range runs far past the 1001 x 5 grid and still applies to cells inside it. Each
  // changeStyle call gives exactly one dataChanged, so four calls give four signals.
  m.changeStyle({0, 0, 5000, 5000}, [](CellStyle& s) { s.alignment = quint16(Qt::AlignRight | Qt::AlignVCenter); });
  QCOMPARE(changed.size(), 4);

  QCOMPARE(m.textColourAt(1000, 1), blue);
  QCOMPARE(m.textColourAt(1000, 2), QColor());
  QCOMPARE(m.fontHeightAt(1, 2), 20);
  QCOMPARE(m.fontHeightAt(1, 3), 20);
  QCOMPARE(m.fontHeightAt(1, 4), 0);
  QVERIFY(m.wordWrapAt(5, 3));
  QVERIFY(!m.wordWrapAt(6, 3));
  QCOMPARE(m.alignmentAt(700, 4), Qt::AlignRight | Qt::AlignVCenter);
  // A later change keeps the other parts of a cell's look.
  QCOMPARE(m.textColourAt(1000, 1), blue);
  // View row 999 is grid row 1000 because the header row is not a view row. The colour reaches the
  // view as a brush in ForegroundRole.
  QCOMPARE(m.data(m.index(999, 1), Qt::ForegroundRole).value<QBrush>().color(), blue);
  QCOMPARE(m.data(m.index(4, 3), GridModel::WordWrapRole).toBool(), true);
}

// Shrinking to 3 columns and widening again must discard both the cell background and the column
// text colour that column 3 had.
void TestGridModel::looksOfDroppedColumnsDoNotComeBack() {
  GridModel m;
  m.setGridColumnCount(4);
  m.setGridRowCount(3);
  m.changeStyle({1, 3, 2, 3}, [](CellStyle& s) {
    s.hasBackground = true;
    s.background = qRgb(192, 96, 0);
  });
  m.setColumnTextColour(3, Qt::red);
  QCOMPARE(m.backgroundAt(2, 3), QColor(192, 96, 0));
  m.setGridColumnCount(3);
  m.setGridColumnCount(4);
  QCOMPARE(m.backgroundAt(2, 3), QColor());
  QCOMPARE(m.textColourAt(2, 3), QColor());
}

// With one fixed row and one fixed column, fixed cells default to the header colour with white
// text, while body cells have no background (an invalid QColor). Fixed cells are not editable.
void TestGridModel::fixedCellsDefaultToTheHeaderLook() {
  GridModel m;
  m.setGridColumnCount(3);
  m.setGridRowCount(3);
  QCOMPARE(m.headerColour(), colourFromWindows(4079166));
  QCOMPARE(m.headerColour(), QColor(62, 62, 62));
  QCOMPARE(m.backgroundAt(0, 2), QColor(62, 62, 62));
  QCOMPARE(m.backgroundAt(2, 0), QColor(62, 62, 62));
  QCOMPARE(m.textColourAt(0, 1), QColor(Qt::white));
  QCOMPARE(m.backgroundAt(1, 1), QColor());
  QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
  QVERIFY(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);

  // colourFromWindows takes red from the low byte, so 0x0000FF gives (255, 0, 0).
  m.setHeaderColour(colourFromWindows(0x0000FF));
  QCOMPARE(m.backgroundAt(0, 2), QColor(255, 0, 0));
  // A cell's own background wins over the header colour.
  m.changeStyle(CellRange::cell(0, 2), [](CellStyle& s) {
    s.hasBackground = true;
    s.background = qRgb(1, 2, 3);
  });
  QCOMPARE(m.backgroundAt(0, 2), QColor(1, 2, 3));
  QCOMPARE(m.backgroundAt(0, 1), QColor(255, 0, 0));
}

void TestGridModel::columnLooksGiveWayToCellLooks() {
  GridModel m;
  m.setGridColumnCount(9);
  m.setGridRowCount(3);
  m.setColumnBackground(8, QColor(255, 168, 255));
  m.setColumnTextColour(1, QColor(0, 0, 255));
  // Rows added later take the column look too.
  m.setGridRowCount(5);
  QCOMPARE(m.backgroundAt(4, 8), QColor(255, 168, 255));
  QCOMPARE(m.textColourAt(4, 1), QColor(0, 0, 255));
  // Not the header row.
  QCOMPARE(m.backgroundAt(0, 8), QColor(62, 62, 62));
  m.changeStyle(CellRange::cell(2, 8), [](CellStyle& s) {
    s.hasBackground = true;
    s.background = qRgb(0, 255, 0);
  });
  QCOMPARE(m.backgroundAt(2, 8), QColor(0, 255, 0));
  // An invalid QColor clears the column background, but the cell's own background stays.
  m.setColumnBackground(8, QColor());
  QCOMPARE(m.backgroundAt(4, 8), QColor());
  QCOMPARE(m.backgroundAt(2, 8), QColor(0, 255, 0));
}

void TestGridModel::oneFixedRowIsTheViewsHeader() {
  GridModel m;
  // fill gives a 2 x 2 grid with one fixed row, so view row 0 is grid row 1 and grid row 0
  // supplies the horizontal header. viewIndex returns an invalid index for the header row.
  fill(m, {{QStringLiteral("序号"), QStringLiteral("名称")}, {QString(), QStringLiteral("可乐")}});
  QCOMPARE(m.rowCount(), 1);
  QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
  QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("可乐"));
  QCOMPARE(m.viewIndex(1, 1), m.index(0, 1));
  QVERIFY(!m.viewIndex(0, 1).isValid());

  QSignalSpy headerChanged(&m, &QAbstractItemModel::headerDataChanged);
  // Editing a cell of the header row must emit headerDataChanged exactly once.
  m.setText(0, 1, QStringLiteral("物品名称"));
  QCOMPARE(headerChanged.size(), 1);

  // Other numbers of fixed rows keep every grid row in the view.
  m.setFixedRowCount(0);
  QCOMPARE(m.rowCount(), 2);
  QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("物品名称"));
  QVERIFY(!m.headerData(1, Qt::Horizontal).isValid());
  // With two fixed rows both grid rows stay in the view, but grid row 1 is now fixed and not
  // editable.
  m.setFixedRowCount(2);
  QCOMPARE(m.rowCount(), 2);
  QVERIFY(m.isFixed(1, 1));
  QVERIFY(!(m.flags(m.index(1, 1)) & Qt::ItemIsEditable));
}

void TestGridModel::csvTextIsExact() {
  GridModel m;
  fill(m, {{QStringLiteral("序号"), QStringLiteral("物品名称"), QStringLiteral("单位"), QStringLiteral("备注")},
           {QString(), QStringLiteral("可乐"), QStringLiteral("瓶"), QStringLiteral("说\"好\"的,冷饮")},
           {QString(), QStringLiteral("-5"), QString(), QStringLiteral("两行\r\n文字")},
           {QString(), QStringLiteral("=1+1"), QStringLiteral("@a"), QStringLiteral("+86")}});
  // The export leaves out the fixed number column and quotes every field. It doubles embedded
  // quotes, keeps line breaks inside the quotes and ends each row with CRLF. It also prefixes a
  // single quote to texts that start with -, = , @ or +, while an empty cell becomes an empty
  // quoted field.
  const QString expected = QStringLiteral(
      "\"物品名称\",\"单位\",\"备注\"\r\n"
      "\"可乐\",\"瓶\",\"说\"\"好\"\"的,冷饮\"\r\n"
      "\"'-5\",\"\",\"两行\r\n文字\"\r\n"
      "\"'=1+1\",\"'@a\",\"'+86\"\r\n");
  QCOMPARE(m.csvText(), expected);
}

void TestGridModel::csvTextOfAHeaderOnlyGrid() {
  GridModel m;
  fill(m, {{QStringLiteral("序号"), QStringLiteral("物品名称"), QStringLiteral("单位")}});
  // A grid with only the header row still exports its header line, without the fixed column.
  QCOMPARE(m.csvText(), QStringLiteral("\"物品名称\",\"单位\"\r\n"));
}

void TestGridModel::savedGridLoadsBackExactly() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("预警列表"));
  // The rows include quotes and commas, CR, LF, tab, a literal backslash-n, a lone backslash, an
  // all-empty row and leading and trailing spaces. All of them must come back byte for byte.
  const QList<QStringList> rows{
      {QStringLiteral("序号"), QStringLiteral("物品名称"), QStringLiteral("预警数量")},
      {QStringLiteral("1"), QStringLiteral("可乐,\"大瓶\""), QStringLiteral("5")},
      {QStringLiteral("2"), QStringLiteral("两行\r\n文字\n\\n\t"), QString()},
      {QString(), QString(), QString()},
      {QStringLiteral("4"), QStringLiteral("\\"), QStringLiteral("  前后空格  ")},
  };
  GridModel saved;
  fill(saved, rows);
  QVERIFY(saved.saveToFile(path));

  // The target starts with a different shape and old text, so loading must replace both the size
  // and the contents.
  GridModel loaded;
  loaded.setGridColumnCount(3);
  loaded.setGridRowCount(1);
  loaded.setText(0, 1, QStringLiteral("旧"));
  QVERIFY(loaded.loadFromFile(path));
  QCOMPARE(loaded.gridRowCount(), rows.size());
  QCOMPARE(loaded.gridColumnCount(), 3);
  for (int r = 0; r < rows.size(); ++r) {
    // storedText is compared instead of text(), so the number shown for row 3's empty number cell
    // cannot hide a wrong stored value.
    for (int c = 0; c < 3; ++c) QCOMPARE(loaded.storedText(r, c), rows[r][c]);
  }

  // An empty grid saves and loads too.
  GridModel empty;
  QVERIFY(empty.saveToFile(path));
  QVERIFY(loaded.loadFromFile(path));
  // A default-constructed model has no rows or columns, and loading its file shrinks the loaded
  // grid to 0 x 0.
  QCOMPARE(loaded.gridRowCount(), 0);
  QCOMPARE(loaded.gridColumnCount(), 0);
}

void TestGridModel::loadKeepsRowLooks() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grid"));
  GridModel saved;
  fill(saved, {{QStringLiteral("序号"), QStringLiteral("名称")}, {QString(), QStringLiteral("可乐")}});
  QVERIFY(saved.saveToFile(path));

  GridModel m;
  m.setGridColumnCount(2);
  m.setGridRowCount(1);
  // The yellow text colour on header row 0 is set before loading and must still be there after the
  // texts and row count are replaced.
  m.changeStyle({0, 0, 0, 1}, [](CellStyle& s) {
    s.hasTextColour = true;
    s.textColour = qRgb(255, 255, 0);
  });
  QVERIFY(m.loadFromFile(path));
  QCOMPARE(m.textColourAt(0, 1), QColor(255, 255, 0));
  QCOMPARE(m.text(1, 1), QStringLiteral("可乐"));
}

void TestGridModel::badFilesLeaveTheGridUnchanged_data() {
  // Each row is file content that loadFromFile must reject. A null QByteArray means no file is
  // written, which differs from an empty file. The rest vary the first line, the second line's
  // tab-separated row and column counts, the cell count per row, a backslash escape and the final
  // line break.
  QTest::addColumn<QByteArray>("content");
  QTest::newRow("missing") << QByteArray();
  QTest::newRow("empty") << QByteArray("");
  QTest::newRow("other text") << QByteArray("序号,物品名称\r\n1,可乐\r\n");
  QTest::newRow("no counts") << QByteArray("QINGHE-GRID 1\n");
  QTest::newRow("too few rows") << QByteArray("QINGHE-GRID 1\n2\t2\na\tb\n");
  QTest::newRow("too many rows") << QByteArray("QINGHE-GRID 1\n1\t2\na\tb\nc\td\n");
  QTest::newRow("too many cells") << QByteArray("QINGHE-GRID 1\n1\t2\na\tb\tc\n");
  QTest::newRow("unknown escape") << QByteArray("QINGHE-GRID 1\n1\t2\na\\x\tb\n");
  QTest::newRow("cut short") << QByteArray("QINGHE-GRID 1\n1\t2\na\tb");
  QTest::newRow("negative count") << QByteArray("QINGHE-GRID 1\n-1\t2\n");
}

void TestGridModel::badFilesLeaveTheGridUnchanged() {
  QFETCH(QByteArray, content);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("预警列表"));
  // Null content skips writing, so the path does not exist.
  if (!content.isNull()) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  GridModel m;
  fill(m, {{QStringLiteral("序号"), QStringLiteral("物品名称"), QStringLiteral("预警数量")}});
  QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
  QVERIFY(!m.loadFromFile(path));
  // Failure must be detected before any change: no modelReset, and the 1 x 3 header grid with its
  // texts is kept.
  QCOMPARE(reset.size(), 0);
  QCOMPARE(m.gridRowCount(), 1);
  QCOMPARE(m.gridColumnCount(), 3);
  QCOMPARE(m.text(0, 2), QStringLiteral("预警数量"));
}

// No widgets are created here, so a GUI-less test main is enough.
QTEST_GUILESS_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
