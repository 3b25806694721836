// The settings file's reader and writer on any file bytes: a value written reads back as it was
// written (blanks at its ends and line breaks aside, cut at the value limit), and what was read
// before of another section is read the same after.
#include <QByteArray>

#include "FuzzCheck.h"
#include "core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first bytes (up to a 0 byte) make the value; the rest is the file.
  size_t cut = 0;
  while (cut < size && cut < 64 && data[cut] != 0) ++cut;
  QString value;
  for (size_t i = 0; i < cut; ++i) value += QChar(0x20 + data[i] % 0x5F);  // printable ASCII
  const QByteArray file(reinterpret_cast<const char*>(data) + (cut < size ? cut + 1 : cut),
                        static_cast<qsizetype>(cut < size ? size - cut - 1 : 0));
  const QString section = QStringLiteral("次数");
  const QString key = QStringLiteral("销售");
  iniValue(file, QStringLiteral("账号"), QStringLiteral("账号"));
  const QString otherBefore = iniValue(file, QStringLiteral("打印信息"), QStringLiteral("公司名"));
  const QByteArray written = iniWithValue(file, section, key, value);
  FUZZ_CHECK(iniValue(written, section, key) == value.trimmed());
  FUZZ_CHECK(iniValue(written, QStringLiteral("打印信息"), QStringLiteral("公司名")) == otherBefore ||
             otherBefore.contains(QChar(0xFFFD)));
  return 0;
}
