// Money words for any amount (every double, infinities and NaN included): no crash, a text that
// is never empty, and the two forms agree on where 元, 角, 分 and 整 stand.
#include <cstring>

#include "FuzzCheck.h"
#include "core/MoneyWords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(double)) return 0;
  double amount = 0;
  std::memcpy(&amount, data, sizeof amount);
  const QString simple = moneyWords(amount, MoneyWordsForm::Simplified);
  const QString capital = moneyWords(amount, MoneyWordsForm::Capital);
  FUZZ_CHECK(!simple.isEmpty() && simple.size() == capital.size());
  for (const QChar c : {QChar(u'元'), QChar(u'角'), QChar(u'分'), QChar(u'整')})
    FUZZ_CHECK(simple.count(c) == capital.count(c));
  return 0;
}
