/*
 * Tests GridControl as a real shown window, through its texts, colours as drawn, editing, cursor
 * and mouse signals, column widths, row heights, merges, CSV and file round trips, printing and
 * progressive fills. Results are read back from the view's model, from grabbed pixels, from
 * QSignalSpy records and from the bytes of printed PDFs. Each test gets a fresh grid that init
 * creates and shows and cleanup deletes, so no state carries from one case to the next. The two
 * local row sources feed startFill with predictable rows; CountingSource can be slowed to span
 * many slices, and FailingSource stops with a failure text. The RecordSet-backed fills run against
 * a Database file in a temporary folder.
 */
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cmath>

#include "core/Database.h"
#include "ui/GridControl.h"
#include "ui/WindowsColour.h"

namespace {

// Rows "物品i" / i, optionally slowly, so that a fill takes many slices.
class CountingSource final : public GridRowSource {
 public:
  // microsecondsPerRow is a delay before each row, with 0 meaning none. destroyed, when not null,
  // is set by the destructor, so a test can see when the grid drops a source it refused or
  // cancelled.
  CountingSource(int rows, int microsecondsPerRow = 0, bool* destroyed = nullptr)
      : rows_(rows), delay_(microsecondsPerRow), destroyed_(destroyed) {}
  // This flag is the only sign the test has that the grid released the source, as checked after a
  // refused startFill and after cancelFill.
  ~CountingSource() override {
    if (destroyed_) *destroyed_ = true;
  }
  // Returns false once next_ reaches rows_, which ends the fill. Each row is three cells: an empty
  // one for the number column, which the grid numbers itself (row 5000 reads "5000"), then the
  // name and the index. With rows 2 it yields 物品0/0 and 物品1/1, then false.
  bool readRow(GridRowBatch& batch) override {
    if (next_ >= rows_) return false;
    // The sleep blocks the calling thread, so every row costs real time. A fill of thousands of
    // rows therefore only lets the window run if the grid reads in slices.
    if (delay_ > 0) QThread::usleep(ulong(delay_));
    batch.addCell({});
    batch.addCell(QStringLiteral("物品%1").arg(next_));
    batch.addCell(QString::number(next_));
    ++next_;
    return true;
  }

 private:
  int rows_;
  int delay_;
  bool* destroyed_;
  // Counts up from 0 and is never reset, so a source yields its rows only once.
  int next_ = 0;
};

// Rows "物品i" until the given row, then a failed read.
class FailingSource final : public GridRowSource {
 public:
  // rowsBeforeFailure rows are read successfully, and the next read fails.
  explicit FailingSource(int rowsBeforeFailure) : rows_(rowsBeforeFailure) {}
  // After rowsBeforeFailure rows, it returns false with failed_ set. The false looks the same as a
  // normal end of data; only failure() becoming non-empty tells the grid that this was a failed
  // read. Each row has two cells: an empty number cell and the name.
  bool readRow(GridRowBatch& batch) override {
    if (next_ >= rows_) {
      failed_ = true;
      return false;
    }
    batch.addCell({});
    batch.addCell(QStringLiteral("物品%1").arg(next_++));
    return true;
  }
  // Empty until the read fails. The text then shows unchanged as fillError and as the tail of the
  // notice.
  QString failure() const override {
    return failed_ ? QStringLiteral("读写数据库文件时出错（disk I/O error）") : QString();
  }

 private:
  int rows_;
  int next_ = 0;
  bool failed_ = false;
};

// The grid-line colour expected in lineStyles on a cell's bottom and right edges.
const QColor kLine(0xD0, 0xD0, 0xD0);

// The stock list's look: 1 header row, n data rows, the given column widths.
void layOut(GridControl& grid, const QList<int>& widths, int dataRows) {
  // The row count is 1 + dataRows because grid row 0 is the header row. layOut(g, {..}, 3)
  // therefore gives rowCount 4.
  grid.setColumnCount(int(widths.size()));
  grid.setRowCount(1 + dataRows);
  for (int c = 0; c < widths.size(); ++c) grid.setColumnWidth(c, widths[c]);
}

// Grid rows include the header row, but view rows may not. viewIndex maps one to the other, and
// the rectangle is in viewport coordinates, ready for pixel lookups and mouse positions.
QRect cellRect(GridControl& grid, int row, int column) {
  return grid.view()->visualRect(grid.model().viewIndex(row, column));
}

// grab renders the viewport at once, so the pixels reflect the latest calls without waiting for a
// paint event.
QImage viewportImage(GridControl& grid) {
  return grid.view()->viewport()->grab().toImage();
}

// The event is built by hand so that button and buttons can differ. A move can then carry the held
// left button in buttons, as a header drag needs.
void sendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  // The global position is mapped from the same local point, so handlers that read either position
  // agree.
  QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Types text that need not be ASCII, one key event a character.
void typeText(QWidget* target, const QString& text) {
  // Characters such as 瓶 have no Qt key code. Key_unknown with the character as the event text
  // lets the line edit insert it.
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// A double click as the window system delivers it: press, release, double click, release.
void doubleClickCell(GridControl& grid, int row, int column) {
  QWidget* viewport = grid.view()->viewport();
  const QPoint pos = grid.view()->visualRect(grid.model().viewIndex(row, column)).center();
  // A single click first, so that the double click that follows lands on a cell that is already
  // current, as a real click sequence would.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, pos);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, pos);
  // Ends the sequence with the button up, so the view does not treat later events as part of a
  // held press.
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, pos);
}

// Counts page objects: "/Type /Page" not followed by "s", so the "/Pages" tree node is not
// counted. A two-page file has two /Page and one /Pages entry, so it counts 2. Latin-1 decoding
// maps each byte to one character, so binary streams cannot break the match.
int pdfPageCount(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
  return int(QString::fromLatin1(pdf).count(page));
}

}  // namespace

// The grid on real widgets (offscreen): texts, looks as drawn, editing, cursor and mouse
// events, widths, printing, and progressive fills.
class TestGridControl : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void headerRowAndNumberColumn();
  void coloursAsDrawn();
  void headerColourAsDrawn();
  void lineStyles_data();
  void lineStyles();
  void editing_data();
  void editing();
  void wholeNumberColumnsTakeDigitsOnly();
  void readOnlyColumnsAndEditedCells();
  void cursorAndSignals();
  void rightButtonLeavesTheCursor();
  void doubleClick();
  void columnWidths();
  void userResizeIsReported();
  void rowHeights();
  void mergedCells();
  void csvTextIncludesHiddenColumns();
  void saveAndLoad();
  void printsAllRowsOverPages_data();
  void printsAllRowsOverPages();
  void printedTextIsReadable();
  void printPreviewShowsThePages();
  void cancelledPrintDialogPrintsNothing();
  void fillAppendsEveryRow();
  void fillLetsTheWindowRunBetweenSlices();
  void fillCanBeCancelled();
  void layingOutAgainCancelsAFill();
  void fillFromARecordSet();
  void fillFromARecordSetWithAWriter();
  void fillThatFailsPartWaySaysSo();
  void recordSetReadUnderALockFails();

 private:
  // Created in init and deleted in cleanup; null between test functions.
  GridControl* grid_ = nullptr;
};

void TestGridControl::init() {
  grid_ = new GridControl;
  grid_->resize(786, 535);
  grid_->show();
  // Waiting for exposure makes visualRect, grab and mouse positions reflect the real laid-out
  // geometry of the 786×535 window.
  QVERIFY(QTest::qWaitForWindowExposed(grid_));
}

void TestGridControl::cleanup() {
  delete grid_;
  grid_ = nullptr;
}

void TestGridControl::headerRowAndNumberColumn() {
  GridControl& g = *grid_;
  layOut(g, {70, 150, 80}, 3);
  g.setText(0, 0, QStringLiteral("序号"));
  g.setText(0, 1, QStringLiteral("物品名称"));
  g.setText(0, 2, QStringLiteral("单位"));
  g.setText(2, 1, QStringLiteral("可乐"));
  QCOMPARE(g.rowCount(), 4);
  QCOMPARE(g.columnCount(), 3);
  // The view's model has one row fewer than the grid, because grid row 0 becomes the horizontal
  // header. View row 1 therefore shows grid row 2, 可乐.
  QCOMPARE(g.view()->model()->rowCount(), 3);
  QCOMPARE(g.view()->horizontalHeader()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("物品名称"));
  QCOMPARE(g.view()->model()->data(g.view()->model()->index(1, 1)).toString(), QStringLiteral("可乐"));
  // The number column counts data rows from 1, so grid row 1 reads "1" and row 3 reads "3", even
  // though they were never set.
  QCOMPARE(g.text(1, 0), QStringLiteral("1"));
  QCOMPARE(g.text(3, 0), QStringLiteral("3"));
  QVERIFY(g.view()->horizontalHeader()->isVisible());

  // A grid without fixed rows shows row 0 as a row of cells.
  g.setFixedRowCount(0);
  QVERIFY(g.view()->horizontalHeader()->isHidden());
  QCOMPARE(g.view()->model()->rowCount(), 4);
  // Once row 0 is a data row, numbering starts there, so grid row 1 now reads "2".
  QCOMPARE(g.text(1, 0), QStringLiteral("2"));
}

void TestGridControl::coloursAsDrawn() {
  GridControl& g = *grid_;
  layOut(g, {70, 150, 100, 80}, 4);
  g.setBackground(2, 2, QColor(192, 96, 0));
  // Ranges are top row, left column, bottom row, right column, all inclusive. {3,3,4,3} colours
  // rows 3 and 4 of column 3, while (2,3) stays unset and reads back as an invalid QColor.
  g.setBackground({3, 3, 4, 3}, QColor(255, 168, 255));
  g.setTextColour({1, 1, 4, 1}, QColor(0, 0, 255));
  QCOMPARE(g.background(2, 2), QColor(192, 96, 0));
  QCOMPARE(g.background(4, 3), QColor(255, 168, 255));
  QCOMPARE(g.background(2, 3), QColor());
  QCOMPARE(g.textColour(4, 1), QColor(0, 0, 255));
  QCOMPARE(g.textColour(4, 2), QColor());

  // Moves the cursor to (1,1), away from the sampled cells, so their centres show their own
  // background rather than a current-cell look.
  g.setCursorCell(1, 1);
  const QImage image = viewportImage(g);
  QCOMPARE(image.pixelColor(cellRect(g, 2, 2).center()), QColor(192, 96, 0));
  QCOMPARE(image.pixelColor(cellRect(g, 3, 3).center()), QColor(255, 168, 255));
  QCOMPARE(image.pixelColor(cellRect(g, 4, 3).center()), QColor(255, 168, 255));
  // A cell with no background of its own draws white.
  QCOMPARE(image.pixelColor(cellRect(g, 3, 2).center()), QColor(Qt::white));
  // The number column is a fixed cell in the header colour.
  QCOMPARE(image.pixelColor(cellRect(g, 3, 0).topLeft() + QPoint(3, 3)), QColor(62, 62, 62));
  // Text in a cell's own colour.
  g.setText(4, 1, QStringLiteral("████"));
  const QImage withText = viewportImage(g);
  const QRect textCell = cellRect(g, 4, 1);
  bool blue = false;
  for (int x = textCell.left(); x < textCell.right() && !blue; ++x) {
    blue = withText.pixelColor(x, textCell.center().y()) == QColor(0, 0, 255);
  }
  QVERIFY(blue);
}

void TestGridControl::headerColourAsDrawn() {
  GridControl& g = *grid_;
  layOut(g, {70, 150, 100}, 2);
  QHeaderView* header = g.view()->horizontalHeader();
  // Samples 3 pixels in from a section's left edge, clear of the section border.
  auto headerPixel = [&](int column) {
    const QImage image = header->viewport()->grab().toImage();
    return image.pixelColor(header->sectionViewportPosition(column) + 3, 3);
  };
  // The default header colour is given as a Windows colour value. Its drawn pixel is the same grey
  // the number column showed in coloursAsDrawn.
  QCOMPARE(g.headerColour(), colourFromWindows(4079166));
  QCOMPARE(headerPixel(1), QColor(62, 62, 62));
  // colourFromWindows takes the low byte as red: 0x0060C0 becomes red 192, green 96, blue 0. Both
  // the header section and the number column's fixed cell are drawn in it.
  g.setHeaderColour(colourFromWindows(0x0060C0));
  QCOMPARE(headerPixel(2), QColor(192, 96, 0));
  QCOMPARE(viewportImage(g).pixelColor(cellRect(g, 1, 0).topLeft() + QPoint(3, 3)), QColor(192, 96, 0));

  // Header text is white unless a colour is set.
  g.setText(0, 1, QStringLiteral("████"));
  auto hasTextPixel = [&](const QColor& colour) {
    const QImage image = header->viewport()->grab().toImage();
    // Scans the header's middle row from section 1's left edge up to section 2's, which covers
    // only the 物品名称 section.
    const int y = header->height() / 2;
    for (int x = header->sectionViewportPosition(1); x < header->sectionViewportPosition(2); ++x) {
      if (image.pixelColor(x, y) == colour) return true;
    }
    return false;
  };
  QCOMPARE(g.textColour(0, 1), QColor());
  QVERIFY(hasTextPixel(QColor(Qt::white)));
  // The range {0,0,0,2} lies in row 0, so text colour reaches header cells too. No white glyph
  // pixels are left afterwards.
  g.setTextColour({0, 0, 0, 2}, QColor(255, 255, 0));
  QVERIFY(hasTextPixel(QColor(255, 255, 0)));
  QVERIFY(!hasTextPixel(QColor(Qt::white)));
}

void TestGridControl::lineStyles_data() {
  QTest::addColumn<int>("style");
  QTest::addColumn<bool>("horizontal");
  QTest::addColumn<bool>("vertical");
  QTest::newRow("0 none") << 0 << false << false;
  QTest::newRow("1 horizontal") << 1 << true << false;
  QTest::newRow("2 vertical") << 2 << false << true;
  QTest::newRow("3 full grid") << 3 << true << true;
  // A style outside 0–3 behaves as 1, and lineStyle reads it back as 1.
  QTest::newRow("unknown is horizontal") << 7 << true << false;
}

void TestGridControl::lineStyles() {
  QFETCH(int, style);
  QFETCH(bool, horizontal);
  QFETCH(bool, vertical);
  GridControl& g = *grid_;
  layOut(g, {70, 100, 100, 100}, 4);
  g.setLineStyle(style);
  QCOMPARE(int(g.lineStyle()), style > 3 ? 1 : style);
  const QImage image = viewportImage(g);
  // In cell (3,2), the middle of the bottom edge shows a horizontal line, the middle of the right
  // edge shows a vertical line, and the centre is never line colour.
  const QRect r = cellRect(g, 3, 2);
  QCOMPARE(image.pixelColor(r.center().x(), r.bottom()) == kLine, horizontal);
  QCOMPARE(image.pixelColor(r.right(), r.center().y()) == kLine, vertical);
  QCOMPARE(image.pixelColor(r.center()) == kLine, false);
}

void TestGridControl::editing_data() {
  QTest::addColumn<bool>("editable");
  QTest::addColumn<int>("column");
  QTest::addColumn<bool>("byTyping");
  QTest::addColumn<bool>("edits");
  QTest::newRow("editable, double click") << true << 2 << false << true;
  QTest::newRow("editable, typing") << true << 2 << true << true;
  QTest::newRow("read-only, double click") << false << 2 << false << false;
  QTest::newRow("read-only, typing") << false << 2 << true << false;
  // Column 0 is the number column, which opens no editor even on an editable grid.
  QTest::newRow("number column never") << true << 0 << false << false;
}

void TestGridControl::editing() {
  QFETCH(bool, editable);
  QFETCH(int, column);
  QFETCH(bool, byTyping);
  QFETCH(bool, edits);
  GridControl& g = *grid_;
  layOut(g, {70, 100, 100}, 3);
  g.setText(2, column, QStringLiteral("旧"));
  g.setEditable(editable);
  QCOMPARE(g.isEditable(), editable);
  QSignalSpy finished(&g, &GridControl::editFinished);

  // The grid takes focus, so the typed key reaches the view as it would for a user.
  g.setFocus();
  g.setCursorCell(2, column);
  if (byTyping) {
    // Typing on the current cell opens the editor with that key as its first character, so "5" is
    // already in it. The double-click path instead selects the old text and types "5", so both
    // paths end as "5瓶".
    QTest::keyClicks(g.view(), QStringLiteral("5"));
  } else {
    doubleClickCell(g, 2, column);
  }
  // The editor is a QLineEdit child of the viewport. Its absence or hiding means no edit began.
  auto* editor = g.view()->viewport()->findChild<QLineEdit*>();
  QCOMPARE(editor != nullptr && editor->isVisible(), edits);
  if (!edits) {
    QCOMPARE(finished.size(), 0);
    QCOMPARE(g.text(2, column), QStringLiteral("旧"));
    return;
  }
  if (!byTyping) {
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("5"));
  }
  typeText(editor, QStringLiteral("瓶"));
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor commits once the event loop runs.
  QTRY_COMPARE(finished.size(), 1);
  // editFinished carries the grid row and column, not the view row, and the committed text.
  QCOMPARE(finished[0][0].toInt(), 2);
  QCOMPARE(finished[0][1].toInt(), column);
  QCOMPARE(finished[0][2].toString(), QStringLiteral("5瓶"));
  QCOMPARE(g.text(2, column), QStringLiteral("5瓶"));

  // Escape leaves the cell as it was and finishes nothing.
  doubleClickCell(g, 2, column);
  // A QPointer, because the editor may be deleted when editing ends. isNull covers deletion and
  // isVisible covers hiding.
  QPointer<QLineEdit> again = g.view()->viewport()->findChild<QLineEdit*>();
  QVERIFY(again);
  QTest::keyClicks(again, QStringLiteral("x"));
  QTest::keyClick(again, Qt::Key_Escape);
  QTRY_VERIFY(again.isNull() || !again->isVisible());
  // A short wait lets any deferred commit arrive before the count is checked to stay at 1.
  QTest::qWait(20);
  QCOMPARE(finished.size(), 1);
  QCOMPARE(g.text(2, column), QStringLiteral("5瓶"));
}

void TestGridControl::wholeNumberColumnsTakeDigitsOnly() {
  GridControl& g = *grid_;
  layOut(g, {70, 100, 50}, 2);
  g.setColumnKind(2, CellKind::WholeNumber);
  QCOMPARE(g.columnKind(2), CellKind::WholeNumber);
  QCOMPARE(g.columnKind(1), CellKind::Text);
  g.setEditable(true);
  QSignalSpy finished(&g, &GridControl::editFinished);
  doubleClickCell(g, 1, 2);
  auto* editor = g.view()->viewport()->findChild<QLineEdit*>();
  QVERIFY(editor);
  QTest::keyClicks(editor, QStringLiteral("-1a2.5"));
  QTest::keyClick(editor, Qt::Key_Return);
  // Only digits and a leading minus are accepted. From "-1a2.5", the letter and the point are
  // dropped, leaving "-125". QTRY waits for the commit on the event loop.
  QTRY_COMPARE(g.text(1, 2), QStringLiteral("-125"));
  QCOMPARE(finished.size(), 1);
}

void TestGridControl::readOnlyColumnsAndEditedCells() {
  GridControl& g = *grid_;
  layOut(g, {70, 100, 100}, 2);
  g.setText(1, 1, QStringLiteral("旧"));
  g.setText(1, 2, QStringLiteral("简"));
  g.setEditable(true);
  g.setColumnReadOnly(2, true);
  QVERIFY(g.isColumnReadOnly(2));
  QVERIFY(!g.isColumnReadOnly(1));
  QSignalSpy edited(&g, &GridControl::cellEdited);

  // A read-only column opens no editor, even on an editable grid, and keeps its text.
  doubleClickCell(g, 1, 2);
  QVERIFY(!g.view()->viewport()->findChild<QLineEdit*>());
  QCOMPARE(g.text(1, 2), QStringLiteral("简"));

  // An edit that changes the text carries the text before it; one that keeps it is not an edit.
  for (const QString& typed : {QStringLiteral("新"), QStringLiteral("新")}) {
    doubleClickCell(g, 1, 1);
    QPointer<QLineEdit> editor = g.view()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    typeText(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(editor.isNull() || !editor->isVisible());
  }
  // The first pass changes 旧 to 新 and emits cellEdited(row, column, old, new). The second types
  // the same 新 again and emits nothing, so there is exactly one record.
  QCOMPARE(edited.size(), 1);
  QCOMPARE(edited[0], QVariantList({1, 1, QStringLiteral("旧"), QStringLiteral("新")}));
  // A new layout of the columns makes them editable again.
  g.setColumnCount(0);
  g.setColumnCount(3);
  QVERIFY(!g.isColumnReadOnly(2));
}

void TestGridControl::cursorAndSignals() {
  GridControl& g = *grid_;
  layOut(g, {70, 100, 100, 100}, 5);
  QSignalSpy moved(&g, &GridControl::cursorMoved);
  // (-1, -1) clears the cursor.
  g.setCursorCell(-1, -1);
  QCOMPARE(g.cursorRow(), -1);
  g.setCursorCell(3, 2);
  QCOMPARE(g.cursorRow(), 3);
  QCOMPARE(g.cursorColumn(), 2);
  QVERIFY(!moved.isEmpty());
  QCOMPARE(moved.last()[0].toInt(), 3);
  QCOMPARE(moved.last()[1].toInt(), 2);

  // A left click moves the cursor and reports it in grid rows, so view row 4 comes out as grid row
  // 5.
  QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, cellRect(g, 5, 1).center());
  QCOMPARE(g.cursorRow(), 5);
  QCOMPARE(g.cursorColumn(), 1);
  QCOMPARE(moved.last()[0].toInt(), 5);
  QTest::keyClick(g.view(), Qt::Key_Up);
  QCOMPARE(g.cursorRow(), 4);

  // The header row cannot hold the cursor.
  g.setCursorCell(0, 1);
  // Asking for row 0 removes the cursor entirely, rather than leaving it at row 4.
  QCOMPARE(g.cursorRow(), -1);
}

void TestGridControl::rightButtonLeavesTheCursor() {
  GridControl& g = *grid_;
  layOut(g, {70, 100, 100}, 4);
  g.setCursorCell(1, 1);
  QSignalSpy released(&g, &GridControl::rightButtonReleased);
  // A right click leaves the cursor at (1,1). It emits rightButtonReleased with the cell under the
  // pointer and the pointer's global position.
  QTest::mouseClick(g.view()->viewport(), Qt::RightButton, {}, cellRect(g, 3, 2).center());
  QCOMPARE(g.cursorRow(), 1);
  QCOMPARE(g.cursorColumn(), 1);
  QCOMPARE(released.size(), 1);
  QCOMPARE(released[0][0].toInt(), 3);
  QCOMPARE(released[0][1].toInt(), 2);
  QCOMPARE(released[0][2].toPoint(), g.view()->viewport()->mapToGlobal(cellRect(g, 3, 2).center()));

  // Below the last row: no cell.
  QTest::mouseClick(g.view()->viewport(), Qt::RightButton, {}, QPoint(20, g.view()->viewport()->height() - 5));
  QCOMPARE(released.size(), 2);
  QCOMPARE(released[1][0].toInt(), -1);

  QHeaderView* header = g.view()->horizontalHeader();
  // A right click on the header reports grid row 0 with the section's column.
  QTest::mouseClick(header->viewport(), Qt::RightButton, {},
                    QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
  QCOMPARE(released.size(), 3);
  QCOMPARE(released[2][0].toInt(), 0);
  QCOMPARE(released[2][1].toInt(), 2);
}

void TestGridControl::doubleClick() {
  GridControl& g = *grid_;
  layOut(g, {70, 100, 100}, 4);
  QSignalSpy clicked(&g, &GridControl::cellDoubleClicked);
  doubleClickCell(g, 2, 1);
  // A full click-then-double-click sequence emits cellDoubleClicked once, and also moves the
  // cursor to that cell.
  QCOMPARE(clicked.size(), 1);
  QCOMPARE(clicked[0][0].toInt(), 2);
  QCOMPARE(clicked[0][1].toInt(), 1);
  QCOMPARE(g.cursorRow(), 2);
}

void TestGridControl::columnWidths() {
  GridControl& g = *grid_;
  QSignalSpy resized(&g, &GridControl::columnResized);
  layOut(g, {70, 150, 150, 100}, 2);
  QCOMPARE(g.columnWidth(1), 150);
  QCOMPARE(g.columnWidth(3), 100);
  // Width 0 hides the section but keeps the column. Its text can still be set and read, and giving
  // it a width shows it again.
  g.setColumnWidth(2, 0);
  QCOMPARE(g.columnWidth(2), 0);
  QCOMPARE(g.columnCount(), 4);
  QVERIFY(g.view()->horizontalHeader()->isSectionHidden(2));
  g.setText(1, 2, QStringLiteral("3.5元"));
  QCOMPARE(g.text(1, 2), QStringLiteral("3.5元"));
  g.setColumnWidth(2, 100);
  QCOMPARE(g.columnWidth(2), 100);
  QVERIFY(!g.view()->horizontalHeader()->isSectionHidden(2));
  // A column beyond the column count reads as width 0.
  QCOMPARE(g.columnWidth(9), 0);
  // Widths set by the program are not reported as resizes.
  QCOMPARE(resized.size(), 0);
}

void TestGridControl::userResizeIsReported() {
  GridControl& g = *grid_;
  layOut(g, {70, 150, 100}, 2);
  QSignalSpy resized(&g, &GridControl::columnResized);
  QHeaderView* header = g.view()->horizontalHeader();
  QWidget* target = header->viewport();
  // The last pixel of section 1 is where a press catches the resize handle. Dragging it 40 pixels
  // right turns width 150 into 190.
  const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
  const int y = header->height() / 2;
  sendMouse(target, QEvent::MouseButtonPress, {edge, y}, Qt::LeftButton, Qt::LeftButton);
  sendMouse(target, QEvent::MouseMove, {edge + 20, y}, Qt::NoButton, Qt::LeftButton);
  sendMouse(target, QEvent::MouseMove, {edge + 40, y}, Qt::NoButton, Qt::LeftButton);
  sendMouse(target, QEvent::MouseButtonRelease, {edge + 40, y}, Qt::LeftButton, Qt::NoButton);
  QVERIFY(!resized.isEmpty());
  QCOMPARE(resized.last()[0].toInt(), 1);
  QCOMPARE(resized.last()[1].toInt(), 190);
  QCOMPARE(g.columnWidth(1), 190);
}

void TestGridControl::rowHeights() {
  GridControl& g = *grid_;
  layOut(g, {70, 100}, 3);
  QCOMPARE(g.rowHeight(2), g.defaultRowHeight());
  // Row 0's height sets the header's height. The header relays out later, hence the QTRY.
  g.setRowHeight(2, 50);
  g.setRowHeight(0, 40);
  QCOMPARE(g.rowHeight(2), 50);
  QCOMPARE(g.rowHeight(3), g.defaultRowHeight());
  QCOMPARE(g.rowHeight(0), 40);
  QTRY_COMPARE(g.view()->horizontalHeader()->height(), 40);
  QCOMPARE(cellRect(g, 2, 1).height(), 50);
  g.setDefaultRowHeight(30);
  // The default height applies to rows added after it is set, so new row 5 is 30 high.
  g.setRowCount(6);
  QCOMPARE(g.rowHeight(5), 30);

  // Without a header row in the view, row 0 is a row like the others.
  g.setFixedRowCount(4);
  g.setRowHeight(0, 70);
  QCOMPARE(g.rowHeight(0), 70);
  QCOMPARE(cellRect(g, 0, 1).height(), 70);
}

void TestGridControl::mergedCells() {
  GridControl& g = *grid_;
  // With 4 fixed rows and no fixed column, row 0 and column 0 are ordinary view cells that can be
  // spanned.
  g.setFixedRowCount(4);
  g.setFixedColumnCount(0);
  layOut(g, {100, 100, 100, 100}, 5);
  // {0,0,0,3} is row 0, columns 0 to 3, giving a column span of 4. {5,1,5,2} gives a span of 2.
  g.mergeCells({0, 0, 0, 3});
  g.mergeCells({5, 1, 5, 2});
  g.setText(0, 0, QStringLiteral("采购单"));
  QCOMPARE(g.view()->columnSpan(0, 0), 4);
  QCOMPARE(g.view()->columnSpan(5, 1), 2);
  QCOMPARE(g.merges().size(), 2);
  // An overlapping block replaces the old one.
  g.mergeCells({0, 0, 1, 1});
  QCOMPARE(g.merges().size(), 2);
  QCOMPARE(g.view()->columnSpan(0, 0), 2);
  QCOMPARE(g.view()->rowSpan(0, 0), 2);
  g.clearMerges();
  QCOMPARE(g.view()->columnSpan(0, 0), 1);
  QVERIFY(g.merges().isEmpty());
}

void TestGridControl::csvTextIncludesHiddenColumns() {
  GridControl& g = *grid_;
  layOut(g, {70, 150, 100, 80}, 2);
  const QStringList header{QStringLiteral("序号"), QStringLiteral("物品名称"), QStringLiteral("成本价"),
                           QStringLiteral("销售价")};
  for (int c = 0; c < 4; ++c) g.setText(0, c, header[c]);
  g.setText(1, 1, QStringLiteral("可乐"));
  g.setText(1, 2, QStringLiteral("2.5元"));
  g.setText(1, 3, QStringLiteral("3.5元"));
  g.setText(2, 1, QStringLiteral("雪碧"));
  g.setColumnWidth(2, 0);
  // The number column is left out, but the hidden cost column is kept. Every field is quoted, rows
  // end in CRLF, and unset cells come out as "".
  QCOMPARE(g.csvText(), QStringLiteral("\"物品名称\",\"成本价\",\"销售价\"\r\n"
                                       "\"可乐\",\"2.5元\",\"3.5元\"\r\n"
                                       "\"雪碧\",\"\",\"\"\r\n"));
}

void TestGridControl::saveAndLoad() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("预警列表"));
  GridControl& g = *grid_;
  layOut(g, {50, 120, 100}, 0);
  g.setText(0, 0, QStringLiteral("序号"));
  g.setText(0, 1, QStringLiteral("物品名称"));
  g.setText(0, 2, QStringLiteral("预警数量"));
  // The texts hold a comma, quotes and a CRLF, so the file format must keep them in one field to
  // round-trip.
  g.appendRow({QStringLiteral("1"), QStringLiteral("可乐,\"冰\""), QStringLiteral("5")});
  g.appendRow({QStringLiteral("2"), QStringLiteral("雪碧\r\n大瓶"), QStringLiteral("1")});
  QVERIFY(g.saveToFile(path));

  GridControl other;
  // other starts with 1 row; loading replaces its size with that of the saved grid.
  other.setColumnCount(3);
  other.setRowCount(1);
  QVERIFY(other.loadFromFile(path));
  QCOMPARE(other.rowCount(), 3);
  QCOMPARE(other.columnCount(), 3);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) QCOMPARE(other.text(r, c), g.text(r, c));
  }
  // A failed load leaves the grid as it was, still 3 rows.
  QVERIFY(!other.loadFromFile(dir.filePath(QStringLiteral("没有"))));
  QCOMPARE(other.rowCount(), 3);
  // A folder that cannot be written to fails instead of pretending.
  QVERIFY(!g.saveToFile(dir.filePath(QStringLiteral("没有/预警列表"))));
}

void TestGridControl::printsAllRowsOverPages_data() {
  QTest::addColumn<QList<int>>("widths");
  QTest::addColumn<int>("rows");
  const QList<int> narrow{70, 150, 80};
  // Even with only the header, one page is printed (the qMax(1, …) below).
  QTest::newRow("header only") << narrow << 0;
  QTest::newRow("one row") << narrow << 1;
  QTest::newRow("one full page") << narrow << 42;
  QTest::newRow("one more") << narrow << 43;
  QTest::newRow("100 rows") << narrow << 100;
  QTest::newRow("wide columns shrink to the page") << QList<int>{70, 400, 400, 400, 400, 400} << 300;
}

void TestGridControl::printsAllRowsOverPages() {
  QFETCH(QList<int>, widths);
  QFETCH(int, rows);
  GridControl& g = *grid_;
  layOut(g, widths, 0);
  g.setText(0, 1, QStringLiteral("物品名称"));
  GridRowBatch batch;
  for (int i = 0; i < rows; ++i) batch.addRow({QString(), QStringLiteral("可乐%1").arg(i), QStringLiteral("瓶")});
  g.appendRows(batch);

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));

  // At 96 pixels to the inch, or shrunk so that all columns fit the page's width.
  const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Inch);
  int total = 0;
  for (const int w : widths) total += w;
  const double pageHeight =
      total > paper.width() * 96.0 ? paper.height() * total / paper.width() : paper.height() * 96.0;
  // The header row is repeated on each page and takes its height first. If both heights were 24,
  // floor((1047 − 24) / 24) would be 42 rows a page, and 43 rows would need ceil(43 / 42) = 2
  // pages.
  const int perPage = int(std::floor((pageHeight - g.rowHeight(0)) / g.defaultRowHeight()));
  QVERIFY2(perPage > 0, qPrintable(QStringLiteral("%1 x %2 in").arg(paper.width()).arg(paper.height())));
  const int expected = qMax(1, (rows + perPage - 1) / perPage);

  // printTo returns the page count, which is checked against the pages actually in the PDF.
  QCOMPARE(g.printTo(printer), expected);
  QFile file(pdf);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QVERIFY(bytes.startsWith("%PDF"));
  QCOMPARE(pdfPageCount(bytes), expected);
}

void TestGridControl::printedTextIsReadable() {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  // Text extraction shows that the printed Chinese glyphs map back to text; the test is skipped
  // where the tool is missing.
  if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
  GridControl& g = *grid_;
  layOut(g, {70, 150, 80}, 0);
  g.setText(0, 1, QStringLiteral("物品名称"));
  g.setText(0, 2, QStringLiteral("单位"));
  GridRowBatch batch;
  for (int i = 0; i < 60; ++i) batch.addRow({QString(), QStringLiteral("可乐%1").arg(i), QStringLiteral("瓶")});
  g.appendRows(batch);

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  QVERIFY(g.printTo(printer) >= 2);
  QProcess process;
  // "-" sends the extracted text to standard output.
  process.start(pdftotext, {pdf, QStringLiteral("-")});
  QVERIFY(process.waitForFinished(30000));
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  QVERIFY2(text.contains(QStringLiteral("可乐0")), qPrintable(text.left(200)));
  QVERIFY(text.contains(QStringLiteral("可乐59")));
  // The header row is printed on every page.
  QVERIFY(text.count(QStringLiteral("物品名称")) >= 2);
}

void TestGridControl::printPreviewShowsThePages() {
  GridControl& g = *grid_;
  layOut(g, {70, 150, 80}, 100);
  int pages = -1;
  // printPreview runs a modal dialog with its own event loop. Polling activeModalWidget from a
  // timer is how the test sees the dialog and closes it, and the callback only runs inside that
  // loop.
  auto* timer = new QTimer(this);
  timer->setInterval(20);
  connect(timer, &QTimer::timeout, this, [&, timer] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    // Waits until the preview has laid out its pages before reading the count.
    if (!preview || preview->pageCount() == 0) return;
    timer->stop();
    pages = preview->pageCount();
    // Rejecting ends the modal loop, so printPreview returns and the timer can be deleted.
    dialog->reject();
  });
  timer->start();
  g.printPreview();
  delete timer;
  QVERIFY(pages >= 2);
}

void TestGridControl::cancelledPrintDialogPrintsNothing() {
  GridControl& g = *grid_;
  layOut(g, {70, 150, 80}, 3);
  QString title;
  auto* timer = new QTimer(this);
  timer->setInterval(20);
  connect(timer, &QTimer::timeout, this, [&, timer] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    title = dialog->windowTitle();
    dialog->reject();
  });
  timer->start();
  // print returns false when the print dialog is rejected.
  QVERIFY(!g.print());
  delete timer;
  QCOMPARE(title, QStringLiteral("打印"));
}

void TestGridControl::fillAppendsEveryRow() {
  GridControl& g = *grid_;
  layOut(g, {70, 150, 80}, 0);
  QSignalSpy finished(&g, &GridControl::fillFinished);
  // startFill takes ownership of the source and returns at once, while rows arrive later.
  QVERIFY(g.startFill(std::make_unique<CountingSource>(5000)));
  QVERIFY(g.isFilling());
  // A second fill while one runs is refused.
  bool secondDestroyed = false;
  // A refused source is destroyed immediately, not kept for later.
  QVERIFY(!g.startFill(std::make_unique<CountingSource>(10, 0, &secondDestroyed)));
  QVERIFY(secondDestroyed);
  QVERIFY(finished.wait(30000));
  QCOMPARE(finished.size(), 1);
  // fillFinished carries the number of rows appended and whether the fill was cancelled. 5000 rows
  // plus the header make rowCount 5001.
  QCOMPARE(finished[0][0].toInt(), 5000);
  QCOMPARE(finished[0][1].toBool(), false);
  QVERIFY(!g.isFilling());
  QCOMPARE(g.rowCount(), 5001);
  QCOMPARE(g.text(1, 1), QStringLiteral("物品0"));
  QCOMPARE(g.text(5000, 1), QStringLiteral("物品4999"));
  QCOMPARE(g.text(5000, 2), QStringLiteral("4999"));
  QCOMPARE(g.text(5000, 0), QStringLiteral("5000"));
}

void TestGridControl::fillLetsTheWindowRunBetweenSlices() {
  GridControl& g = *grid_;
  layOut(g, {70, 150, 80}, 0);
  QSignalSpy finished(&g, &GridControl::fillFinished);
  // 3000 rows at 100 microseconds each take at least 0.3 s, many slices.
  QVERIFY(g.startFill(std::make_unique<CountingSource>(3000, 100)));
  QList<int> seen;
  QTimer ticker;
  // An interval of 0 fires on every pass of the event loop, so each sample shows that the loop ran
  // between slices.
  ticker.setInterval(0);
  connect(&ticker, &QTimer::timeout, this, [&] {
    if (g.isFilling()) seen << g.rowCount();
  });
  ticker.start();
  QVERIFY(finished.wait(60000));
  ticker.stop();
  // The event loop ran while rows were coming in, and saw them grow.
  QVERIFY(seen.size() >= 3);
  QVERIFY(seen.first() < seen.last());
  // Samples are taken only while filling, so they stay below the final 3001.
  QVERIFY(seen.last() < 3001);
  QCOMPARE(g.rowCount(), 3001);
}

void TestGridControl::fillCanBeCancelled() {
  GridControl& g = *grid_;
  layOut(g, {70, 150, 80}, 0);
  QSignalSpy finished(&g, &GridControl::fillFinished);
  bool destroyed = false;
  QVERIFY(g.startFill(std::make_unique<CountingSource>(100000, 100, &destroyed)));
  QTRY_VERIFY(g.rowCount() > 1);
  // cancelFill works at once: it destroys the source and emits fillFinished with cancelled true.
  // The count equals the rows already appended, rowCount − 1.
  g.cancelFill();
  QVERIFY(destroyed);
  QVERIFY(!g.isFilling());
  QCOMPARE(finished.size(), 1);
  QCOMPARE(finished[0][1].toBool(), true);
  const int rows = g.rowCount();
  QCOMPARE(finished[0][0].toInt(), rows - 1);
  // The wait shows that no further slice adds rows after cancelling.
  QTest::qWait(100);
  QCOMPARE(g.rowCount(), rows);
  QCOMPARE(finished.size(), 1);
  // A new fill may start after it.
  QVERIFY(g.startFill(std::make_unique<CountingSource>(10)));
  QVERIFY(finished.wait(10000));
}

void TestGridControl::layingOutAgainCancelsAFill() {
  GridControl& g = *grid_;
  layOut(g, {70, 150, 80}, 0);
  QSignalSpy finished(&g, &GridControl::fillFinished);
  QVERIFY(g.startFill(std::make_unique<CountingSource>(100000, 100)));
  QTRY_VERIFY(g.rowCount() > 1);
  // Setting the row count during a fill cancels it, so no later slice adds rows to the new layout.
  g.setRowCount(1);
  QCOMPARE(finished.size(), 1);
  QCOMPARE(finished[0][1].toBool(), true);
  QTest::qWait(100);
  QCOMPARE(g.rowCount(), 1);
}

// A fill whose reading fails part-way keeps the rows it read, and says that the list is not
// complete: in a notice at the grid's foot and through fillFailed. The next whole fill clears it.
void TestGridControl::fillThatFailsPartWaySaysSo() {
  GridControl& g = *grid_;
  layOut(g, {70, 150}, 0);
  QSignalSpy failed(&g, &GridControl::fillFailed);
  QSignalSpy finished(&g, &GridControl::fillFinished);
  // Three rows are read, then the read fails. fillFinished still reports not cancelled, and the
  // three rows stay (rowCount 4).
  QVERIFY(g.startFill(std::make_unique<FailingSource>(3)));
  QVERIFY(finished.wait(10000));
  const QString text =
      QStringLiteral("读取数据时出错，列表不完整（只列出了3行）：读写数据库文件时出错（disk I/O error）");
  QCOMPARE(failed.size(), 1);
  QCOMPARE(failed[0][0].toInt(), 3);
  QCOMPARE(failed[0][1].toString(), text);
  QCOMPARE(finished[0][1].toBool(), false);
  QCOMPARE(g.rowCount(), 4);
  QCOMPARE(g.fillError(), QStringLiteral("读写数据库文件时出错（disk I/O error）"));
  // The notice is found by its object name.
  auto* notice = g.findChild<QLabel*>(QStringLiteral("表格读取失败提示"));
  QVERIFY(notice);
  QVERIFY(notice->isVisible());
  QCOMPARE(notice->text(), text);

  // A fresh layout and a whole fill hide the notice and clear fillError without emitting
  // fillFailed again.
  layOut(g, {70, 150}, 0);
  QVERIFY(g.startFill(std::make_unique<CountingSource>(2)));
  QVERIFY(finished.wait(10000));
  QVERIFY(!notice->isVisible());
  QVERIFY(g.fillError().isEmpty());
  QCOMPARE(failed.size(), 1);
}

// A RecordSet that cannot read (another connection holds the store locked) ends the fill as a
// failure with the engine's reason, not as an empty list.
void TestGridControl::recordSetReadUnderALockFails() {
  QTemporaryDir dir;
  Database db;
  QVERIFY(db.open(dir.filePath(QStringLiteral("data.db"))));
  QVERIFY(db.execute(QStringLiteral("create table 库存(物品名称 varchar)")));
  QVERIFY(db.execute(QStringLiteral("insert into 库存 values('可乐')")));
  // The 20 ms busy timeout makes the locked read give up quickly instead of waiting.
  db.setBusyTimeout(20);
  auto records = std::make_unique<RecordSet>();
  // The query is prepared before the second connection takes the lock, so the failure only comes
  // when rows are read during the fill.
  QVERIFY(records->prepare(QStringLiteral("select * from 库存"), db));
  Database other;
  QVERIFY(other.open(dir.filePath(QStringLiteral("data.db"))));
  QVERIFY(other.execute(QStringLiteral("begin exclusive")));

  GridControl& g = *grid_;
  layOut(g, {70, 150}, 0);
  QSignalSpy failed(&g, &GridControl::fillFailed);
  QSignalSpy finished(&g, &GridControl::fillFinished);
  QVERIFY(g.startFill(std::make_unique<RecordSetRowSource>(std::move(records))));
  QVERIFY(finished.wait(10000));
  QCOMPARE(failed.size(), 1);
  QCOMPARE(failed[0][1].toString(),
           QStringLiteral("读取数据时出错，列表不完整（只列出了0行）：数据库正被其他程序使用（已"
                          "锁定），请稍后再试（database is locked）"));
  // Nothing was read, so only the header row remains and the failure text reports 0 rows.
  QCOMPARE(g.rowCount(), 1);
}

void TestGridControl::fillFromARecordSet() {
  QTemporaryDir dir;
  Database db;
  QVERIFY(db.open(dir.filePath(QStringLiteral("data.db"))));
  QVERIFY(db.execute(QStringLiteral("create table 库存(物品名称 varchar, 数量 int, 备注 varchar)")));
  // Column 3 of the first row is NULL, and the second row holds a negative number and a text with
  // a comma and quotes.
  QVERIFY(db.execute(QStringLiteral("insert into 库存 values(?1, ?2, ?3)"), {QStringLiteral("可乐"), 10, QVariant()}));
  QVERIFY(db.execute(QStringLiteral("insert into 库存 values(?1, ?2, ?3)"),
                     {QStringLiteral("雪碧"), -3, QStringLiteral("冷饮,\"大\"")}));
  auto records = std::make_unique<RecordSet>();
  QVERIFY(records->prepare(QStringLiteral("select * from 库存"), db));

  GridControl& g = *grid_;
  layOut(g, {70, 150, 80, 150}, 0);
  QSignalSpy finished(&g, &GridControl::fillFinished);
  QVERIFY(g.startFill(std::make_unique<RecordSetRowSource>(std::move(records))));
  QVERIFY(finished.wait(10000));
  QCOMPARE(g.rowCount(), 3);
  // Without a writer, record columns land in grid columns 1 onward after the number column. The
  // NULL reads as empty text and -3 reads as "-3".
  QCOMPARE(g.text(1, 0), QStringLiteral("1"));
  QCOMPARE(g.text(1, 1), QStringLiteral("可乐"));
  QCOMPARE(g.text(1, 2), QStringLiteral("10"));
  QCOMPARE(g.text(1, 3), QString());
  QCOMPARE(g.text(2, 1), QStringLiteral("雪碧"));
  QCOMPARE(g.text(2, 2), QStringLiteral("-3"));
  QCOMPARE(g.text(2, 3), QStringLiteral("冷饮,\"大\""));
}

void TestGridControl::fillFromARecordSetWithAWriter() {
  QTemporaryDir dir;
  Database db;
  QVERIFY(db.open(dir.filePath(QStringLiteral("data.db"))));
  QVERIFY(db.execute(QStringLiteral("create table t(名称 varchar, 价 varchar)")));
  QVERIFY(db.execute(QStringLiteral("insert into t values('可乐', '3.5')")));
  QVERIFY(db.execute(QStringLiteral("insert into t values('雪碧', NULL)")));
  auto records = std::make_unique<RecordSet>();
  QVERIFY(records->prepare(QStringLiteral("select * from t"), db));

  GridControl& g = *grid_;
  layOut(g, {70, 150, 80}, 0);
  QSignalSpy finished(&g, &GridControl::fillFinished);
  // The writer fills the whole row itself, so it adds the empty number cell first. r.text(1) and
  // r.text(2) are the table's 名称 and 价.
  auto writer = [](const RecordSet& r, GridRowBatch& batch) {
    batch.addCell({});
    batch.addCell(r.text(1));
    const QString price = r.text(2);
    // The NULL price reads as empty, so no 元 is added and the cell stays empty.
    batch.addCell(price.isEmpty() ? price : price + QStringLiteral("元"));
  };
  QVERIFY(g.startFill(std::make_unique<RecordSetRowSource>(std::move(records), writer)));
  QVERIFY(finished.wait(10000));
  QCOMPARE(g.rowCount(), 3);
  QCOMPARE(g.text(1, 2), QStringLiteral("3.5元"));
  QCOMPARE(g.text(2, 1), QStringLiteral("雪碧"));
  QCOMPARE(g.text(2, 2), QString());
}

QTEST_MAIN(TestGridControl)
#include "tst_gridcontrol.moc"
