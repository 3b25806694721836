// The CSV reader of the stock and contact imports: any file bytes, with and without a header to
// find. A record never has fewer fields than asked for, and a cell written by the export reads
// back as it was.
#include <QByteArray>

#include "FuzzCheck.h"
#include "core/Csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const int fields = size > 0 ? 1 + data[0] % 9 : 8;
  const CsvParseResult plain = parseCsvBytes(bytes, fields);
  if (plain.ok)
    for (const CsvRecord& record : plain.records) FUZZ_CHECK(record.fields.size() >= fields);
  const CsvParseResult withHeader = parseCsvBytesWithHeader(bytes, fields);
  if (withHeader.ok && !withHeader.records.isEmpty()) {
    csvColumnsByName(withHeader.records.first().fields, {QStringLiteral("物品名称"), QStringLiteral("数量")});
  }
  // One exported line of cells made from the input reads back cell for cell.
  const QString text = fuzzText(data, size);
  QStringList cells = text.split(QLatin1Char('|'));
  while (cells.size() > 8) cells.removeLast();
  // A line whose cells are all blank may be skipped by the reader, as an empty spreadsheet row is
  // (a cell of a tab is written with its apostrophe, and then is not blank).
  bool blank = true;
  for (const QString& cell : cells) blank = blank && cell.trimmed().isEmpty();
  const CsvParseResult back = parseCsv(csvLine(cells), int(cells.size()));
  FUZZ_CHECK(back.ok);
  if (back.records.isEmpty()) {
    FUZZ_CHECK(blank);
    return 0;
  }
  FUZZ_CHECK(back.records.size() == 1);
  for (qsizetype i = 0; i < cells.size(); ++i)
    FUZZ_CHECK(csvUnescapeExportedCell(back.records.first().fields[i]) == cells[i]);
  return 0;
}
