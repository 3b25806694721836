// The detail text of a stored document: any stored text is read without harm, and lines written
// from any cell texts read back exactly (exchanges included).
#include "FuzzCheck.h"
#include "documents/DetailText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = fuzzText(data, size);
  const DetailParts parts = readDetailText(text);
  FUZZ_CHECK(parts.exchange || parts.given.isEmpty());

  // Cells: the input cut at every U+0001, eight to a line.
  const QStringList cells = text.split(QChar(1));
  QList<DetailLine> back;
  QList<DetailLine> given;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    QList<DetailLine>& lines = (i / 8) % 2 == 0 ? back : given;
    if (i % 8 == 0) lines.append(DetailLine{});
    lines.last().fields[size_t(i % 8)] = cells[i];
  }
  const DetailParts single = readDetailText(detailText(back));
  FUZZ_CHECK(!single.exchange && single.lines == back);
  const DetailParts exchange = readDetailText(exchangeDetailText(back, given));
  FUZZ_CHECK(exchange.exchange && exchange.lines == back && exchange.given == given);
  return 0;
}
