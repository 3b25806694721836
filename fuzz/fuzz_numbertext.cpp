// Number texts from any text: the leading number, the leading integer, amounts in fen, and the
// text of a number read back as the same number.
#include <cmath>

#include "FuzzCheck.h"
#include "core/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = fuzzText(data, size);
  const double number = numberOfText(text);
  integerOfText(text);
  const qint64 fen = fenOfText(text);
  FUZZ_CHECK(fenOfText(textOfFen(fen)) == fen);
  roundToOneDecimal(number);
  if (std::isfinite(number)) {
    const QString shown = textOfNumber(number);
    const double again = numberOfText(shown);
    // 13 significant digits: the text reads back within the last of them.
    FUZZ_CHECK(std::fabs(again - number) <= std::fabs(number) * 1e-12 + 1e-300 || number == 0);
  }
  return 0;
}
