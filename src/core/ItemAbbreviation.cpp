#include "core/ItemAbbreviation.h"

#include <QByteArray>
#include <QHash>

#include "core/GbkText.h"
#include "core/PinyinTable.h"

namespace {

// The table is addressed by GBK bytes; names are Unicode. The map from each table character
// to its letter is built once, on first use, so a long import does not convert every
// character to GBK.
const QHash<char16_t, char>& initialsByCharacter() {
  static const QHash<char16_t, char> map = [] {
    QHash<char16_t, char> m;
    m.reserve(kPinyinTableRows * 94);
    for (int first = 0xB0; first <= 0xF7; ++first) {
      for (int second = 0xA1; second <= 0xFE; ++second) {
        const char letter = gb2312PinyinInitial(static_cast<unsigned char>(first), static_cast<unsigned char>(second));
        if (letter == 0) continue;
        const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
        const QByteArray bytes(pair, 2);
        const QString ch = fromGbk(bytes);
        if (ch.size() == 1) m.insert(ch.at(0).unicode(), letter);
      }
    }
    return m;
  }();
  return map;
}

}  // namespace

QString ItemAbbreviation(const QString& name) {
  const QHash<char16_t, char>& initials = initialsByCharacter();
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      out += (u >= u'a' && u <= u'z') ? QChar(u - u'a' + u'A') : c;
      continue;
    }
    const auto it = initials.constFind(u);
    out += it != initials.constEnd() ? QChar::fromLatin1(it.value()) : c;
  }
  return out;
}
