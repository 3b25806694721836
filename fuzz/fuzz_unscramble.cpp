// Unscrambling an old stored password from any text: no crash, and a password scrambled reads
// back as it was.
#include "FuzzCheck.h"
#include "core/GbkText.h"
#include "core/PasswordScramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = fuzzText(data, size);
  const QString key = scrambleKey();
  unscramblePassword(text, key);
  unscramblePassword(text + scrambleCheckSuffix(key), key);
  unscramblePassword(text, text.left(9));
  // Only passwords that survive GBK bytes round-trip (every character of GB18030 does).
  if (fromGbk(toGbk(text)) == text) {
    const std::optional<QString> back = unscramblePassword(scramblePassword(text, key), key);
    FUZZ_CHECK(back && *back == text);
  }
  return 0;
}
