#include "core/Csv.h"

#include <QStringDecoder>
#include <limits>

QString decodeCsvBytes(const QByteArray& bytes, bool* ok) {
  if (ok != nullptr) {
    *ok = true;
  }
  static const QByteArray kBom("\xEF\xBB\xBF");
  if (bytes.startsWith(kBom)) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return utf8.decode(QByteArrayView(bytes).sliced(kBom.size()));
  }
  // A file that is not UTF-8 is 8-bit Chinese text. The check stops at the first byte that
  // cannot be UTF-8, usually in the header line, so such a file is decoded only once.
  if (QByteArrayView(bytes).isValidUtf8()) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return utf8.decode(bytes);
  }
  QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
  if (!gb18030.isValid()) {
    if (ok != nullptr) {
      *ok = false;
    }
    // Stateless: an incomplete sequence at the end is an error, not a remainder kept for later.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return utf8.decode(bytes);
  }
  return gb18030.decode(bytes);
}

namespace {

class CsvParser {
 public:
  CsvParser(const QString& text, int fieldCount) : text_(text), n_(text.size()), fieldCount_(qMax(1, fieldCount)) {}

  // Looks for the header first: records with fewer than headerMinFields fields before it are
  // skipped, and the header's own field count becomes the count of every later record.
  void seekHeader(int headerMinFields) {
    headerMinFields_ = qMax(1, headerMinFields);
    fieldCount_ = std::numeric_limits<int>::max();
  }

  CsvParseResult run() {
    CsvParseResult result;
    if (n_ > 0 && text_.at(0) == QChar(0xFEFF)) {
      i_ = 1;
    }
    while (i_ < n_) {
      const int startLine = line_;
      CsvRecord record;
      record.lineNumber = startLine;
      // Room for the fields at once: a large file has many records, each grown field by field.
      record.fields.reserve(fieldCount_ == std::numeric_limits<int>::max() ? headerMinFields_ : fieldCount_);
      if (!readRecord(record.fields)) {
        return failure(std::move(result), CsvError::UnclosedQuote, startLine);
      }
      if (isBlank(record.fields)) {
        continue;
      }
      if (headerMinFields_ > 0) {
        // Still above the header: a title line or a note is passed over.
        if (record.fields.size() < headerMinFields_) {
          continue;
        }
        headerMinFields_ = 0;
        fieldCount_ = int(record.fields.size());
      }
      if (record.fields.size() < fieldCount_) {
        return failure(std::move(result), CsvError::TooFewFields, startLine);
      }
      result.records.append(std::move(record));
    }
    return result;
  }

 private:
  static CsvParseResult failure(CsvParseResult result, CsvError error, int line) {
    result.ok = false;
    result.error = error;
    result.badLine = line;
    return result;
  }

  static bool isBlank(const QStringList& fields) {
    for (const QString& f : fields) {
      for (const QChar c : f) {
        if (!c.isSpace()) {
          return false;
        }
      }
    }
    return true;
  }

  // True at a line end: LF, CR LF, a CR that ends the text, or the end of the text.
  bool atLineEnd(qsizetype i) const {
    if (i >= n_) {
      return true;
    }
    const QChar c = text_.at(i);
    if (c == QLatin1Char('\n')) {
      return true;
    }
    return c == QLatin1Char('\r') && (i + 1 == n_ || text_.at(i + 1) == QLatin1Char('\n'));
  }

  // Steps over the line end at i_ (nothing at the end of the text).
  void skipLineEnd() {
    if (i_ < n_ && text_.at(i_) == QLatin1Char('\r')) {
      ++i_;
    }
    if (i_ < n_ && text_.at(i_) == QLatin1Char('\n')) {
      ++i_;
      ++line_;
    }
  }

  // Appends the raw characters from i_ up to the line end, or up to the next comma when
  // `stopAtComma`; leaves i_ there.
  void takeRaw(QString& field, bool stopAtComma) {
    const qsizetype from = i_;
    while (!atLineEnd(i_) && !(stopAtComma && text_.at(i_) == QLatin1Char(','))) {
      ++i_;
    }
    field += QStringView(text_).sliced(from, i_ - from);
  }

  // Reads the quoted part of a field, i_ on the opening quote. False when it is never closed.
  bool takeQuoted(QString& field) {
    ++i_;
    while (i_ < n_) {
      const QChar c = text_.at(i_);
      if (c == QLatin1Char('"')) {
        if (i_ + 1 < n_ && text_.at(i_ + 1) == QLatin1Char('"')) {
          field += QLatin1Char('"');
          i_ += 2;
          continue;
        }
        ++i_;
        return true;
      }
      if (c == QLatin1Char('\n')) {
        ++line_;
      }
      field += c;
      ++i_;
    }
    return false;
  }

  // Reads one record (one line, or more when a quoted field holds line breaks) and steps over
  // its line end. False on an unclosed quote.
  bool readRecord(QStringList& fields) {
    while (true) {
      const bool last = fields.size() == fieldCount_ - 1;
      QString field;
      if (i_ < n_ && text_.at(i_) == QLatin1Char('"')) {
        if (!takeQuoted(field)) {
          return false;
        }
      }
      takeRaw(field, !last);
      fields.append(std::move(field));
      if (!last && i_ < n_ && text_.at(i_) == QLatin1Char(',')) {
        ++i_;
        continue;
      }
      skipLineEnd();
      return true;
    }
  }

  const QString& text_;
  const qsizetype n_;
  int fieldCount_;
  int headerMinFields_ = 0;
  qsizetype i_ = 0;
  int line_ = 1;
};

}  // namespace

CsvParseResult parseCsv(const QString& text, int fieldCount) {
  return CsvParser(text, fieldCount).run();
}

CsvParseResult parseCsvBytes(const QByteArray& bytes, int fieldCount) {
  return parseCsv(decodeCsvBytes(bytes), fieldCount);
}

CsvParseResult parseCsvWithHeader(const QString& text, int headerMinFields) {
  CsvParser parser(text, headerMinFields);
  parser.seekHeader(headerMinFields);
  return parser.run();
}

CsvParseResult parseCsvBytesWithHeader(const QByteArray& bytes, int headerMinFields) {
  return parseCsvWithHeader(decodeCsvBytes(bytes), headerMinFields);
}

namespace {

// The first characters that make a spreadsheet read a cell as a formula.
bool startsFormula(QChar c) {
  return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
         c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// True when the cell is some apostrophes (none included) followed by a formula character: the
// cells that the export writes with one more apostrophe in front.
bool needsApostrophe(const QString& cell) {
  qsizetype i = 0;
  while (i < cell.size() && cell.at(i) == QLatin1Char('\'')) {
    ++i;
  }
  return i < cell.size() && startsFormula(cell.at(i));
}

}  // namespace

QString csvUnescapeExportedCell(const QString& cell) {
  if (cell.startsWith(QLatin1Char('\'')) && needsApostrophe(cell.mid(1))) {
    return cell.mid(1);
  }
  return cell;
}

QString csvHeaderName(const QString& cell) {
  QString name = csvUnescapeExportedCell(cell).trimmed();
  // A remark in brackets after the name: 销售价（可空）, 折扣(1-10).
  qsizetype bracket = name.indexOf(QChar(0xFF08));  // （
  const qsizetype ascii = name.indexOf(QLatin1Char('('));
  if (bracket < 0 || (ascii >= 0 && ascii < bracket)) {
    bracket = ascii;
  }
  if (bracket > 0) {
    name = name.left(bracket).trimmed();
  }
  return name;
}

std::optional<QList<int>> csvColumnsByName(const QStringList& header, const QStringList& names) {
  if (header.size() != names.size()) {
    return std::nullopt;
  }
  QStringList headerNames;
  for (const QString& cell : header) {
    headerNames << csvHeaderName(cell);
  }
  QList<int> columns;
  for (const QString& name : names) {
    const qsizetype at = headerNames.indexOf(name);
    // Every name once: a header naming one column twice leaves another one out.
    if (at < 0 || headerNames.indexOf(name, at + 1) >= 0) {
      return std::nullopt;
    }
    columns << int(at);
  }
  return columns;
}

QString csvQuoteCell(const QString& cell) {
  QString out;
  out.reserve(cell.size() + 3);
  out += QLatin1Char('"');
  if (needsApostrophe(cell)) {
    out += QLatin1Char('\'');
  }
  for (const QChar c : cell) {
    if (c == QLatin1Char('"')) {
      out += QLatin1Char('"');
    }
    out += c;
  }
  out += QLatin1Char('"');
  return out;
}

QString csvLine(const QStringList& cells) {
  QString line;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    if (i > 0) {
      line += QLatin1Char(',');
    }
    line += csvQuoteCell(cells.at(i));
  }
  line += QLatin1String("\r\n");
  return line;
}
