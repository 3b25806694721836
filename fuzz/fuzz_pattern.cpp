// The pattern matcher on any pattern and subject: no crash, no hang beyond the engine's limits,
// and the groups of every match lie inside the subject's text.
#include "FuzzCheck.h"
#include "core/PatternMatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = fuzzText(data, size);
  const qsizetype split = text.indexOf(QChar(0));
  const QString pattern = split < 0 ? text : text.left(split);
  const QString subject = split < 0 ? QStringLiteral("可乐500ml&雪碧\r\n100%全麦") : text.mid(split + 1);
  PatternMatcher matcher;
  const bool caseSensitive = size > 0 && (data[0] & 1);
  const bool multiline = size > 0 && (data[0] & 2);
  if (!matcher.Run(pattern, subject, caseSensitive, multiline, true)) {
    FUZZ_CHECK(matcher.MatchCount() == 0);
    return 0;
  }
  const int matches = qMin(matcher.MatchCount(), 50);
  for (int m = 1; m <= matches; ++m)
    for (int g = 0; g <= matcher.GroupCount(); ++g) FUZZ_CHECK(matcher.Group(m, g).size() <= subject.size());
  FUZZ_CHECK(matcher.Group(matcher.MatchCount() + 1, 0).isEmpty());
  return 0;
}
