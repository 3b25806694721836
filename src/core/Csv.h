#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

// ---- Writing -----------------------------------------------------------------------------

// One cell for a CSV file: in double quotes, inner double quotes doubled. A cell that starts with
// = + - @ (or a tab or CR, which spreadsheets treat alike) gets a leading ' inside the quotes, so
// that a spreadsheet does not take it for a formula: -5 gives "'-5".
QString csvQuoteCell(const QString& cell);

// One CSV line: the quoted cells joined by commas and ended by CR LF.
QString csvLine(const QStringList& cells);
