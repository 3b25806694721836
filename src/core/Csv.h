#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// CSV files: reading for the stock import and the contact import, writing for the grid export.
// Reading follows standard quoting; export quotes every cell and defuses spreadsheet formulas.

// ---- Reading -----------------------------------------------------------------------------

// The text of a CSV file's bytes: with a UTF-8 byte order mark, UTF-8 (the mark dropped);
// otherwise, when the bytes are valid UTF-8 (plain ASCII included), UTF-8; anything else is
// GB18030 (which reads every GBK file). `ok`, when given, is set to false only when GB18030
// text cannot be decoded because the platform lacks the codec (Qt without ICU); the text is then
// the UTF-8 reading with U+FFFD for the invalid bytes.
QString decodeCsvBytes(const QByteArray& bytes, bool* ok = nullptr);

// One record of a CSV text: its fields and the 1-based number of the physical line of the file
// on which it starts (a record whose quoted field holds line breaks spans several lines).
struct CsvRecord {
  int lineNumber = 0;
  QStringList fields;

  bool operator==(const CsvRecord&) const = default;
};

enum class CsvError {
  None,
  TooFewFields,   // a record has fewer fields than asked for
  UnclosedQuote,  // a quoted field is not closed before the end of the text
};

struct CsvParseResult {
  // The records in file order. On failure, the records before the failing one.
  QList<CsvRecord> records;
  bool ok = true;
  // On failure: 1-based physical line on which the failing record starts; 0 otherwise.
  int badLine = 0;
  CsvError error = CsvError::None;
};

// Cuts a CSV text into records of exactly `fieldCount` fields (values below 1 count as 1).
//
// - Records end at LF or CR LF (the CR belongs to no field) or at the end of the text, so a last
//   line without a line break counts. A CR not followed by LF is an ordinary character, except
//   right at the end of the text.
// - Fields are separated by commas and are not trimmed. A field that starts with a double quote
//   is quoted: it runs to the next lone double quote, keeps commas and line breaks (as written,
//   CR LF or LF), and "" inside it stands for one ". Characters between the closing quote and the
//   next comma or line end are appended as written. A double quote inside an unquoted field is
//   an ordinary character.
// - The last field (number `fieldCount`) takes the rest of the line: when unquoted, any further
//   commas (and quotes) stay in it; when quoted, whatever follows its closing quote on the same
//   line is appended as written.
//   Example, 8 fields: 可乐,500ml,瓶装,瓶,10,2.5,3.5,夏季,冷饮 gives field 8 = 夏季,冷饮.
// - Blank records are skipped: an empty line, and any record whose fields are all empty or
//   white space (an empty spreadsheet row such as ",,,,,,,").
// - A record with fewer than `fieldCount` fields stops the parse: ok = false,
//   error = TooFewFields, badLine = its starting line. A quoted field left open at the end of
//   the text stops it with error = UnclosedQuote.
// - A leading U+FEFF (byte order mark) is ignored.
//
// The header line is a record like the others: the imports take records[0] as the header and
// the rest as data, and stop with badLine when ok is false.
CsvParseResult parseCsv(const QString& text, int fieldCount);

// decodeCsvBytes followed by parseCsv.
CsvParseResult parseCsvBytes(const QByteArray& bytes, int fieldCount);

// Cuts an import file that has a header line. Records before the first record of at least
// `headerMinFields` fields are skipped (a title line or a note above the table, blank lines);
// that record is the header, records[0], cut at every comma. Every later record is cut into as
// many fields as the header has, by the rules of parseCsv (the last field takes the rest of an
// unquoted line); one with fewer fields stops the parse with its line. A text without such a
// header gives ok with no records.
CsvParseResult parseCsvWithHeader(const QString& text, int headerMinFields);
// decodeCsvBytes followed by parseCsvWithHeader.
CsvParseResult parseCsvBytesWithHeader(const QByteArray& bytes, int headerMinFields);

// The column name a header cell gives: without the apostrophe of the export, trimmed, and
// without a remark in brackets after the name ("销售价（可空）" and "销售价(元)" give "销售价").
QString csvHeaderName(const QString& cell);

// Where each of `names` stands in `header`: when the header's column names (csvHeaderName) are
// exactly `names`, each once, in any order, their positions in the order of `names`; nothing
// otherwise.
std::optional<QList<int>> csvColumnsByName(const QStringList& header, const QStringList& names);

// A cell of a file that this program exported, as it was shown: the apostrophe that csvQuoteCell
// puts before a formula-like cell is taken off again ("'-5" gives "-5", "''=x" gives "'=x");
// any other cell is returned as it is ("'abc" stays).
QString csvUnescapeExportedCell(const QString& cell);

// ---- Writing -----------------------------------------------------------------------------

// One cell for a CSV file: in double quotes, inner double quotes doubled. A cell that starts with
// = + - @ (or a tab or CR, which spreadsheets treat alike) gets a leading ' inside the quotes, so
// that a spreadsheet does not take it for a formula: -5 gives "'-5". So does a cell that starts
// with apostrophes followed by one of those ("'=x" gives "''=x"), so that
// csvUnescapeExportedCell gives back every cell exactly.
QString csvQuoteCell(const QString& cell);

// One CSV line: the quoted cells joined by commas and ended by CR LF.
QString csvLine(const QStringList& cells);
