/*
 * Checks the CSV helpers from core/Csv.h through Qt Test data-driven slots, where each *_data slot
 * fills a table of named rows and its partner slot fetches one row at a time and compares the
 * helper's output. Parsing is tested for line breaks, quoting, a fixed field count in which the
 * last field absorbs any remaining commas, skipping of blank rows, and error reports that name a
 * physical line. Byte decoding is tested for UTF-8 with and without a BOM and for the GB18030
 * fallback. The export side is tested through csvQuoteCell and csvLine, and through round trips in
 * which exported text must parse back to the same cells. Header detection and column lookup by
 * name are also covered.
 */
#include <QTest>

#include <QStringEncoder>

#include "core/Csv.h"

using Records = QList<CsvRecord>;

// Qt Test runs each private slot as a test function, and a slot named X_data supplies the rows
// that X runs once each.
class TestCsv : public QObject {
  Q_OBJECT

 private slots:
  void parse_data();
  void parse();
  void decode_data();
  void decode();
  void parseBytesStockFileInGbk();
  void quoteCell_data();
  void quoteCell();
  void lineOfCells();
  void exportReadsBack();
  void parseWithHeader_data();
  void parseWithHeader();
  void headerNames_data();
  void headerNames();
  void columnsByName();
  void exportedCellsComeBackExactly();
};

namespace {

// Builds an expected record whose line number is the 1-based physical line on which the record
// starts.
CsvRecord rec(int line, const QStringList& fields) {
  return CsvRecord{line, fields};
}

}  // namespace

void TestCsv::parse_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("fieldCount");
  QTest::addColumn<Records>("expected");
  QTest::addColumn<int>("badLine");  // 0: parse succeeds
  QTest::addColumn<int>("error");    // CsvError

  // Error codes travel through the data table as int and are compared against int(r.error) in
  // parse().
  const int none = int(CsvError::None);
  const int tooFew = int(CsvError::TooFewFields);
  const int unclosed = int(CsvError::UnclosedQuote);

  // Empty input is not an error: it succeeds with no records.
  QTest::newRow("empty text") << QString() << 3 << Records{} << 0 << none;
  QTest::newRow("CR LF lines") << QStringLiteral("a,b,c\r\nd,e,f\r\n") << 3
                               << Records{rec(1, {"a", "b", "c"}), rec(2, {"d", "e", "f"})} << 0 << none;
  QTest::newRow("LF lines") << QStringLiteral("a,b,c\nd,e,f\n") << 3
                            << Records{rec(1, {"a", "b", "c"}), rec(2, {"d", "e", "f"})} << 0 << none;
  QTest::newRow("mixed line ends") << QStringLiteral("a,b,c\nd,e,f\r\ng,h,i") << 3
                                   << Records{rec(1, {"a", "b", "c"}), rec(2, {"d", "e", "f"}), rec(3, {"g", "h", "i"})}
                                   << 0 << none;
  QTest::newRow("last line without line break")
      << QStringLiteral("h1,h2\r\nx,y") << 2 << Records{rec(1, {"h1", "h2"}), rec(2, {"x", "y"})} << 0 << none;
  // A CR at the very end ends the line, but a CR that is followed by other text stays inside the
  // field, as the next row shows.
  QTest::newRow("CR at the very end") << QStringLiteral("x,y\r") << 2 << Records{rec(1, {"x", "y"})} << 0 << none;
  QTest::newRow("lone CR inside a line is data")
      << QStringLiteral("x\ry,z\n") << 2 << Records{rec(1, {"x\ry", "z"})} << 0 << none;
  // With a field count of 8, the data line has nine comma-separated pieces, so splitting stops
  // after the seventh comma and the eighth field keeps "夏季,冷饮" whole.
  QTest::newRow("stock line: last field keeps commas")
      << QStringLiteral(
             "物品名称,规格,型号,单位,数量,成本价,销售价（可空）,备注\r\n可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季,冷饮\r\n")
      << 8
      << Records{rec(1, {QStringLiteral("物品名称"), QStringLiteral("规格"), QStringLiteral("型号"),
                         QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("成本价"),
                         QStringLiteral("销售价（可空）"), QStringLiteral("备注")}),
                 rec(2, {QStringLiteral("可乐"), "500ml", QStringLiteral("瓶装"), QStringLiteral("瓶"), "10", "2.5",
                         "3.5", QStringLiteral("夏季,冷饮")})}
      << 0 << none;
  QTest::newRow("contact line: last field keeps commas")
      << QStringLiteral("未分类,客户甲,123,城东,8,老客户,常来\r\n") << 6
      << Records{rec(1, {QStringLiteral("未分类"), QStringLiteral("客户甲"), "123", QStringLiteral("城东"), "8",
                         QStringLiteral("老客户,常来")})}
      << 0 << none;
  QTest::newRow("empty fields") << QStringLiteral("a,,c,\n") << 4 << Records{rec(1, {"a", "", "c", ""})} << 0 << none;
  QTest::newRow("fields are not trimmed")
      << QStringLiteral(" a , b \n") << 2 << Records{rec(1, {" a ", " b "})} << 0 << none;
  QTest::newRow("quoted comma") << QStringLiteral("\"a,b\",c\n") << 2 << Records{rec(1, {"a,b", "c"})} << 0 << none;
  QTest::newRow("doubled quote") << QStringLiteral("\"say \"\"hi\"\"\",x\n") << 2
                                 << Records{rec(1, {"say \"hi\"", "x"})} << 0 << none;
  QTest::newRow("only a doubled quote") << QStringLiteral("\"\"\"\",x\n") << 2 << Records{rec(1, {"\"", "x"})} << 0
                                        << none;
  QTest::newRow("quoted empty field") << QStringLiteral("\"\",x\n") << 2 << Records{rec(1, {"", "x"})} << 0 << none;
  QTest::newRow("embedded line break, line numbers follow the file")
      << QStringLiteral("h1,h2\r\n\"line one\r\nline two\",x\r\ny,z\r\n") << 2
      << Records{rec(1, {"h1", "h2"}), rec(2, {"line one\r\nline two", "x"}), rec(4, {"y", "z"})} << 0 << none;
  QTest::newRow("embedded LF in last field")
      << QStringLiteral("a,\"b\nc\"\nd,e\n") << 2 << Records{rec(1, {"a", "b\nc"}), rec(3, {"d", "e"})} << 0 << none;
  QTest::newRow("quoted last field keeps its commas")
      << QStringLiteral("a,b,\"c,d\"\r\n") << 3 << Records{rec(1, {"a", "b", "c,d"})} << 0 << none;
  // With two fields, the second starts as quoted "b,c" and is the last field, so the rest of the
  // line, ",d,e", is appended to give "b,c,d,e".
  QTest::newRow("text after a quoted last field is kept")
      << QStringLiteral("a,\"b,c\",d,e\n") << 2 << Records{rec(1, {"a", "b,c,d,e"})} << 0 << none;
  // Text after a closing quote is joined onto the quoted part, so "ab" plus cd gives "abcd".
  QTest::newRow("text after closing quote")
      << QStringLiteral("\"ab\"cd,e\n") << 2 << Records{rec(1, {"abcd", "e"})} << 0 << none;
  QTest::newRow("quote inside unquoted field is data")
      << QStringLiteral("a\"b,c\"d\n") << 2 << Records{rec(1, {"a\"b", "c\"d"})} << 0 << none;
  // Because the last field is not quoted, its quotes and commas are kept exactly as written.
  QTest::newRow("unquoted last field keeps quotes and commas")
      << QStringLiteral("a,b,\"c\",d\n") << 2 << Records{rec(1, {"a", "b,\"c\",d"})} << 0 << none;
  QTest::newRow("blank lines ignored") << QStringLiteral("\r\na,b\r\n\r\n\n  \r\nc,d\n\n") << 2
                                       << Records{rec(2, {"a", "b"}), rec(6, {"c", "d"})} << 0 << none;
  QTest::newRow("empty spreadsheet rows ignored")
      << QStringLiteral("a,b,c\n,,\n, ,\"\"\nd,e,f\n") << 3 << Records{rec(1, {"a", "b", "c"}), rec(4, {"d", "e", "f"})}
      << 0 << none;
  QTest::newRow("too few fields names the line")
      << QStringLiteral("h1,h2,h3\r\na,b,c\r\n\r\nd,e\r\nf,g,h\r\n") << 3
      << Records{rec(1, {"h1", "h2", "h3"}), rec(2, {"a", "b", "c"})} << 4 << tooFew;
  // A short first line fails at once, with badLine 1 and no records.
  QTest::newRow("too few fields in the header") << QStringLiteral("h1\na,b\n") << 2 << Records{} << 1 << tooFew;
  QTest::newRow("too few fields after a multi-line record")
      << QStringLiteral("\"x\ny\",z\nonly\n") << 2 << Records{rec(1, {"x\ny", "z"})} << 3 << tooFew;
  QTest::newRow("last line without break with too few fields")
      << QStringLiteral("a,b\nc") << 2 << Records{rec(1, {"a", "b"})} << 2 << tooFew;
  QTest::newRow("unclosed quote") << QStringLiteral("a,b\n\"c,d\ne,f\n") << 2 << Records{rec(1, {"a", "b"})} << 2
                                  << unclosed;
  // A leading U+FEFF in already-decoded text is dropped instead of becoming part of the first
  // field.
  QTest::newRow("byte order mark ignored")
      << QStringLiteral("\uFEFFa,b\n") << 2 << Records{rec(1, {"a", "b"})} << 0 << none;
  QTest::newRow("one field takes the whole line")
      << QStringLiteral("a,b,c\n") << 1 << Records{rec(1, {"a,b,c"})} << 0 << none;
  // A field count of 0 behaves like 1, so the whole line is a single field.
  QTest::newRow("field count below one counts as one")
      << QStringLiteral("a,b\n") << 0 << Records{rec(1, {"a,b"})} << 0 << none;
}

// The record count is compared first, and QCOMPARE returns on failure, so the at() calls in the
// loop stay in range. ok must be true exactly when badLine is 0.
void TestCsv::parse() {
  QFETCH(QString, text);
  QFETCH(int, fieldCount);
  QFETCH(Records, expected);
  QFETCH(int, badLine);
  QFETCH(int, error);

  const CsvParseResult r = parseCsv(text, fieldCount);
  QCOMPARE(r.ok, badLine == 0);
  QCOMPARE(r.badLine, badLine);
  QCOMPARE(int(r.error), error);
  QCOMPARE(r.records.size(), expected.size());
  for (qsizetype i = 0; i < expected.size(); ++i) {
    QCOMPARE(r.records.at(i).lineNumber, expected.at(i).lineNumber);
    QCOMPARE(r.records.at(i).fields, expected.at(i).fields);
  }
}

// Every row expects a successful decode, and a leading UTF-8 BOM never survives into the text.
void TestCsv::decode_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expected");

  const QString cola = QStringLiteral("可乐,瓶");
  QTest::newRow("empty") << QByteArray() << QString();
  QTest::newRow("ASCII") << QByteArray("a,b\r\n") << QStringLiteral("a,b\r\n");
  QTest::newRow("UTF-8 without BOM") << cola.toUtf8() << cola;
  QTest::newRow("UTF-8 with BOM, BOM dropped") << QByteArray("\xEF\xBB\xBF") + cola.toUtf8() << cola;
  QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << QString();
  // 可 = BF C9, 乐 = C0 D6, 瓶 = C6 BF in GBK.
  QTest::newRow("GBK bytes") << QByteArray("\xBF\xC9\xC0\xD6,\xC6\xBF") << cola;
  // An ASCII prefix is valid in both encodings, so the choice must depend on the later bytes.
  QTest::newRow("GBK after ASCII") << QByteArray("name,\xBF\xC9\xC0\xD6") << QStringLiteral("name,可乐");
  // E4 B8 begins a three-byte UTF-8 sequence but ends the file: not UTF-8, so read as GB18030.
  QTest::newRow("truncated UTF-8 at the end is GB18030") << QByteArray("a\xE4\xB8") << QStringLiteral("a涓");
}

// ok starts false, so each row passes only if decodeCsvBytes sets it to true.
void TestCsv::decode() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, expected);
  bool ok = false;
  const QString text = decodeCsvBytes(bytes, &ok);
  QVERIFY(ok);
  QCOMPARE(text, expected);
}

void TestCsv::parseBytesStockFileInGbk() {
  QStringEncoder gbk("GB18030");
  QVERIFY(gbk.isValid());
  const QString text = QStringLiteral(
      "物品名称,规格,型号,单位,数量,成本价,销售价（可空）,备注\r\n"
      "可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季,冷饮\r\n"
      "雪碧,330ml,罐装,罐,5,1.5,,");
  const QByteArray bytes = gbk.encode(text);
  QVERIFY(bytes != text.toUtf8());
  const CsvParseResult r = parseCsvBytes(bytes, 8);
  QVERIFY(r.ok);
  QCOMPARE(r.records.size(), 3);
  QCOMPARE(r.records.at(1).fields.at(7), QStringLiteral("夏季,冷饮"));
  QCOMPARE(r.records.at(2).fields, QStringList({QStringLiteral("雪碧"), "330ml", QStringLiteral("罐装"),
                                                QStringLiteral("罐"), "5", "1.5", "", ""}));
  QCOMPARE(r.records.at(2).lineNumber, 3);
}

// Every cell is quoted, even plain text, and inner quotes are doubled.
void TestCsv::quoteCell_data() {
  QTest::addColumn<QString>("cell");
  QTest::addColumn<QString>("expected");
  QTest::newRow("plain") << QStringLiteral("可乐") << QStringLiteral("\"可乐\"");
  QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
  QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
  QTest::newRow("inner quotes doubled") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \"\"hi\"\"\"");
  QTest::newRow("line break kept") << QStringLiteral("a\r\nb") << QStringLiteral("\"a\r\nb\"");
  // A cell starting with =, +, -, @, tab or CR gets an apostrophe inside the quotes, so a
  // spreadsheet reads it as text.
  QTest::newRow("formula =") << QStringLiteral("=1+2") << QStringLiteral("\"'=1+2\"");
  QTest::newRow("formula +") << QStringLiteral("+1") << QStringLiteral("\"'+1\"");
  QTest::newRow("formula -") << QStringLiteral("-12.5") << QStringLiteral("\"'-12.5\"");
  QTest::newRow("formula @") << QStringLiteral("@SUM(A1)") << QStringLiteral("\"'@SUM(A1)\"");
  QTest::newRow("tab first") << QStringLiteral("\t=1") << QStringLiteral("\"'\t=1\"");
  QTest::newRow("CR first") << QStringLiteral("\r=1") << QStringLiteral("\"'\r=1\"");
  QTest::newRow("formula with quote") << QStringLiteral("=\"x\"") << QStringLiteral("\"'=\"\"x\"\"\"");
  // Only the first character triggers the guard. A sign later in the cell, or a blank before =,
  // leaves the cell unguarded.
  QTest::newRow("sign not first") << QStringLiteral("1-2") << QStringLiteral("\"1-2\"");
  QTest::newRow("leading blank then =") << QStringLiteral(" =1") << QStringLiteral("\" =1\"");
  // When leading apostrophes are followed by a guard character, one more apostrophe is added, so
  // stripping a single apostrophe on import restores the cell. Apostrophes before ordinary text,
  // or alone, are left unchanged.
  QTest::newRow("apostrophe before a formula") << QStringLiteral("'=1") << QStringLiteral("\"''=1\"");
  QTest::newRow("apostrophes before a sign") << QStringLiteral("''-1") << QStringLiteral("\"'''-1\"");
  QTest::newRow("apostrophe before text") << QStringLiteral("'abc") << QStringLiteral("\"'abc\"");
  QTest::newRow("apostrophe alone") << QStringLiteral("'") << QStringLiteral("\"'\"");
}

void TestCsv::quoteCell() {
  QFETCH(QString, cell);
  QFETCH(QString, expected);
  QCOMPARE(csvQuoteCell(cell), expected);
}

// csvLine quotes each cell, joins the cells with commas and ends with CRLF, so an empty list
// yields just CRLF.
void TestCsv::lineOfCells() {
  QCOMPARE(csvLine({QStringLiteral("物品名称"), QStringLiteral("a,b"), QString()}),
           QStringLiteral("\"物品名称\",\"a,b\",\"\"\r\n"));
  QCOMPARE(csvLine({}), QStringLiteral("\r\n"));
}

void TestCsv::exportReadsBack() {
  const QList<QStringList> rows = {
      {QStringLiteral("物品名称"), QStringLiteral("备注")},
      {QStringLiteral("可乐"), QStringLiteral("夏季,冷饮")},
      {QStringLiteral("say \"hi\""), QStringLiteral("两行\r\n文字")},
      {QStringLiteral("x"), QStringLiteral("")},
  };
  QString text;
  for (const QStringList& r : rows) {
    text += csvLine(r);
  }
  const CsvParseResult r = parseCsv(text, 2);
  QVERIFY(r.ok);
  QCOMPARE(r.records.size(), rows.size());
  for (qsizetype i = 0; i < rows.size(); ++i) {
    QCOMPARE(r.records.at(i).fields, rows.at(i));
  }
  QCOMPARE(r.records.at(3).lineNumber, 5);
}

// The header is the first line with at least minFields comma-split fields. It is cut at every
// comma, its width becomes the field count for the data lines, and the lines before it are
// skipped.
void TestCsv::parseWithHeader_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("minFields");
  QTest::addColumn<Records>("expected");
  QTest::addColumn<int>("badLine");  // 0: parse succeeds

  QTest::newRow("header first") << QStringLiteral("a,b,c\nx,y,z\n") << 3
                                << Records{rec(1, {"a", "b", "c"}), rec(2, {"x", "y", "z"})} << 0;
  QTest::newRow("title line and note skipped")
      << QStringLiteral("库存清单\r\n制表：张三,2024\r\n\r\na,b,c\r\nx,y,z\r\n") << 3
      << Records{rec(4, {"a", "b", "c"}), rec(5, {"x", "y", "z"})} << 0;
  // The header has four fields, so the five-piece data line is split into four and "w,v" stays
  // together.
  QTest::newRow("a wider header sets the field count")
      << QStringLiteral("a,b,c,d\nx,y,z,w,v\n") << 3
      << Records{rec(1, {"a", "b", "c", "d"}), rec(2, {"x", "y", "z", "w,v"})} << 0;
  QTest::newRow("header cut at every comma")
      << QStringLiteral("\"a\",b,c,d,e\n1,2,3,4,5\n") << 3
      << Records{rec(1, {"a", "b", "c", "d", "e"}), rec(2, {"1", "2", "3", "4", "5"})} << 0;
  QTest::newRow("short line after the header stops") << QStringLiteral("t\na,b,c\nx,y,z\nshort,line\n") << 3
                                                     << Records{rec(2, {"a", "b", "c"}), rec(3, {"x", "y", "z"})} << 4;
  QTest::newRow("too few fields right after the header")
      << QStringLiteral("a,b,c\nx,y\n") << 3 << Records{rec(1, {"a", "b", "c"})} << 2;
  // No line reaches three fields, so the result is a success with no records, not an error.
  QTest::newRow("no header at all") << QStringLiteral("a\nb,c\n") << 3 << Records{} << 0;
  QTest::newRow("empty") << QString() << 3 << Records{} << 0;
}

// Unlike parse(), this compares the whole record lists at once, line numbers included.
void TestCsv::parseWithHeader() {
  QFETCH(QString, text);
  QFETCH(int, minFields);
  QFETCH(Records, expected);
  QFETCH(int, badLine);
  const CsvParseResult r = parseCsvWithHeader(text, minFields);
  QCOMPARE(r.ok, badLine == 0);
  QCOMPARE(r.badLine, badLine);
  QCOMPARE(r.records, expected);
}

// csvHeaderName trims blanks, drops a trailing remark in full-width or ASCII parentheses along
// with any blank before it, keeps a bracket that opens the cell, and removes one export
// apostrophe.
void TestCsv::headerNames_data() {
  QTest::addColumn<QString>("cell");
  QTest::addColumn<QString>("name");
  QTest::newRow("plain") << QStringLiteral("物品名称") << QStringLiteral("物品名称");
  QTest::newRow("blanks") << QStringLiteral(" 单位 ") << QStringLiteral("单位");
  QTest::newRow("full-width remark") << QStringLiteral("销售价（可空）") << QStringLiteral("销售价");
  QTest::newRow("long remark") << QStringLiteral("折扣（供应商不用填折扣1-10）") << QStringLiteral("折扣");
  QTest::newRow("ASCII remark") << QStringLiteral("成本价 (元)") << QStringLiteral("成本价");
  QTest::newRow("bracket first stays") << QStringLiteral("（备注）") << QStringLiteral("（备注）");
  QTest::newRow("export apostrophe") << QStringLiteral("'-备注") << QStringLiteral("-备注");
}

void TestCsv::headerNames() {
  QFETCH(QString, cell);
  QFETCH(QString, name);
  QCOMPARE(csvHeaderName(cell), name);
}

// The result holds, for each wanted name in order, the index of its column. In the second call, 名称
// is column 1, 单位 is column 2, and 数量（个） cleans to 数量 at column 0, giving {1, 2, 0}. A missing
// name, an extra column, a duplicate or an unknown column each give no result.
void TestCsv::columnsByName() {
  using Columns = std::optional<QList<int>>;
  const QStringList names{"名称", "单位", "数量"};
  QCOMPARE(csvColumnsByName({"名称", "单位", "数量"}, names), Columns(QList<int>{0, 1, 2}));
  QCOMPARE(csvColumnsByName({"数量（个）", " 名称", "单位"}, names), Columns(QList<int>{1, 2, 0}));
  QCOMPARE(csvColumnsByName({"名称", "单位"}, names), Columns());
  QCOMPARE(csvColumnsByName({"名称", "单位", "数量", "备注"}, names), Columns());
  QCOMPARE(csvColumnsByName({"名称", "名称", "数量"}, names), Columns());
  QCOMPARE(csvColumnsByName({"名称", "规格", "数量"}, names), Columns());
}

// The field count equals the cell count (11), so no last-field merging happens. Each parsed field
// still carries its guard apostrophe until csvUnescapeExportedCell removes it, including for cells
// that already began with apostrophes.
void TestCsv::exportedCellsComeBackExactly() {
  const QStringList cells{"=SUM(A1)", "-5", "+86 123", "@home", "'=x", "''-1", "'abc", "'", "a'b", "\t=1", ""};
  const CsvParseResult r = parseCsv(csvLine(cells), int(cells.size()));
  QVERIFY(r.ok);
  QCOMPARE(r.records.size(), 1);
  QStringList back;
  for (const QString& cell : r.records.at(0).fields) back << csvUnescapeExportedCell(cell);
  QCOMPARE(back, cells);
}

// Builds main without an application object. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestCsv)
#include "tst_csv.moc"
