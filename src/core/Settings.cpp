#include "core/Settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>
#include <optional>

#include "core/SafeWrite.h"

namespace {

enum class Encoding { Gbk, Utf8, Utf8WithMark };

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// True when the bytes are valid UTF-8; *wide tells whether a character of three or four bytes
// (every Chinese character in UTF-8) was among them.
bool isValidUtf8(const QByteArray& bytes, bool* wide) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const auto* end = p + bytes.size();
  *wide = false;
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int length = 0;
    unsigned int min = 0;
    unsigned int cp = 0;
    if ((c & 0xE0) == 0xC0) {
      length = 2;
      min = 0x80;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      min = 0x800;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      min = 0x10000;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (end - p < length) return false;
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (length >= 3) *wide = true;
    p += length;
  }
  return true;
}

// A file with the UTF-8 mark is UTF-8. Without it, a file is UTF-8 when all of it is valid UTF-8
// and it holds at least one character of three or four bytes (as every Chinese character is).
// Valid UTF-8 of two-byte characters only is not enough: GBK text such as the name 袁 (D4 AC) is
// valid UTF-8 as well, and must stay GBK.
Encoding encodingOf(const QByteArray& bytes) {
  if (bytes.startsWith(kUtf8Mark)) return Encoding::Utf8WithMark;
  bool wide = false;
  if (isValidUtf8(bytes, &wide) && wide) return Encoding::Utf8;
  return Encoding::Gbk;
}

// Decodes texts of one file, each piece on its own. The GB18030 converter is made once per file,
// not once per line.
class Decoder {
 public:
  explicit Decoder(Encoding encoding) {
    if (encoding == Encoding::Gbk) gbk_.emplace("GB18030", QStringDecoder::Flag::Stateless);
  }
  QString operator()(QByteArrayView bytes) {
    if (!gbk_) return QString::fromUtf8(bytes);
    return gbk_->isValid() ? QString(gbk_->decode(bytes)) : QString::fromLocal8Bit(bytes);
  }

 private:
  std::optional<QStringDecoder> gbk_;
};

QByteArray encode(const QString& text, Encoding encoding) {
  if (encoding == Encoding::Utf8WithMark) return kUtf8Mark + text.toUtf8();
  if (encoding == Encoding::Utf8) return text.toUtf8();
  QStringEncoder encoder("GB18030");
  return encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toLocal8Bit();
}

// The length of the longest start of bytes that holds at most limit bytes and ends on a whole
// character of the encoding.
qsizetype cutLength(QByteArrayView bytes, qsizetype limit, Encoding encoding) {
  if (bytes.size() <= limit) return bytes.size();
  if (encoding != Encoding::Gbk) {
    qsizetype end = limit;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
    return end;
  }
  // GB18030: one byte below 0x80; a lead byte followed by a digit starts four bytes; else two.
  qsizetype at = 0;
  while (at < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    qsizetype length = 1;
    if (c >= 0x80) {
      const bool four = at + 1 < bytes.size() && bytes[at + 1] >= '0' && bytes[at + 1] <= '9';
      length = four ? 4 : 2;
    }
    if (at + length > limit) break;
    at += length;
  }
  return qMin(at, bytes.size());
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView v) {
  while (!v.isEmpty() && (isBlank(v.front()) || v.front() == '\r')) v = v.sliced(1);
  while (!v.isEmpty() && (isBlank(v.back()) || v.back() == '\r')) v.chop(1);
  return v;
}

// The section name of a "[name]" line (leading and trailing blanks ignored), or nothing.
std::optional<QString> sectionOf(const QString& line) {
  const QString t = line.trimmed();
  if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return std::nullopt;
  return t.mid(1, t.size() - 2).trimmed();
}

bool isComment(const QString& line) {
  const QString t = line.trimmed();
  return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// The key of a "key=value" line, or nothing.
std::optional<QString> keyOf(const QString& line) {
  if (isComment(line)) return std::nullopt;
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return std::nullopt;
  return line.left(eq).trimmed();
}

bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct IniFile {
  bool readable = true;  // false: the file exists but could not be read
  QByteArray bytes;
};

IniFile loadFile(const QString& path) {
  IniFile ini;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    ini.readable = !f.exists();
    return ini;
  }
  ini.bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) ini.readable = false;
  return ini;
}

struct IniLines {
  QStringList lines;
  QString lineBreak = QStringLiteral("\r\n");
  bool endsWithBreak = true;
};

IniLines splitLines(const QByteArray& bytes, Encoding encoding) {
  IniLines ini;
  QByteArrayView body(bytes);
  if (encoding == Encoding::Utf8WithMark) body = body.sliced(kUtf8Mark.size());
  QString text = Decoder(encoding)(body);
  if (!text.contains(QStringLiteral("\r\n")) && text.contains(QLatin1Char('\n'))) ini.lineBreak = QStringLiteral("\n");
  ini.endsWithBreak = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ini.lines = text.split(QLatin1Char('\n'));
  if (ini.endsWithBreak && !ini.lines.isEmpty()) ini.lines.removeLast();
  return ini;
}

// Lock depth per lock file in this thread: a write inside a held Lock does not wait for itself.
thread_local QHash<QString, int> heldLocks;

}  // namespace

Settings::Lock::Lock(const Settings& settings) : lockPath_(settings.path() + QStringLiteral(".lock")) {
  if (heldLocks[lockPath_]++ > 0) return;
  fd_ = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // Without a lock file (a read-only folder) the writes that follow fail anyway.
  if (fd_ >= 0) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

Settings::Lock::~Lock() {
  if (--heldLocks[lockPath_] > 0) return;
  heldLocks.remove(lockPath_);
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

QString iniValue(const QByteArray& fileBytes, const QString& section, const QString& key) {
  const QString wantSection = section.trimmed();
  const QString wantKey = key.trimmed();
  const Encoding encoding = encodingOf(fileBytes);
  QByteArrayView rest(fileBytes);
  if (encoding == Encoding::Utf8WithMark) rest = rest.sliced(kUtf8Mark.size());
  // The file is walked line by line on its bytes: '\n', '[' and '=' never occur inside a
  // character of GBK, GB18030 or UTF-8, so only lines holding a '[' and the names of keys in the
  // wanted section are decoded. Lines are taken as the writer takes them.
  Decoder decode(encoding);
  bool inSection = false;
  while (!rest.isEmpty()) {
    const qsizetype nl = rest.indexOf('\n');
    const QByteArrayView line = nl < 0 ? rest : rest.first(nl);
    // Decoded with its line feed, as in the whole file: half a character before it reads as
    // U+FFFD, not as nothing.
    const QByteArrayView withBreak = nl < 0 ? rest : rest.first(nl + 1);
    rest = nl < 0 ? QByteArrayView() : rest.sliced(nl + 1);
    const auto decodeLine = [&] {
      QString text = decode(withBreak);
      if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
      return text;
    };
    if (line.contains('[')) {
      if (const auto s = sectionOf(decodeLine())) {
        inSection = sameName(*s, wantSection);
        continue;
      }
    }
    if (!inSection) continue;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    // The line is decoded whole, as the writer decodes it, so that half a character at its end
    // reads the same in both.
    const QString text = decodeLine();
    const auto name = keyOf(text);
    if (!name || !sameName(*name, wantKey)) continue;
    const QByteArrayView value = trimmed(line.sliced(eq + 1));
    if (value.size() > Settings::kMaxValueBytes)
      return decode(value.first(cutLength(value, Settings::kMaxValueBytes, encoding))).trimmed();
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
  }
  return {};
}

QString Settings::read(const QString& section, const QString& key) const {
  const IniFile file = loadFile(path_);
  return iniValue(file.bytes, section, key);
}

QByteArray iniWithValue(const QByteArray& fileBytes, const QString& section, const QString& key, const QString& value) {
  const QString wantSection = section.trimmed();
  const QString wantKey = key.trimmed();
  // Values are single-line texts.
  QString clean = value;
  clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString newLine = wantKey + QLatin1Char('=') + clean;

  const Encoding encoding = encodingOf(fileBytes);
  IniLines ini = splitLines(fileBytes, encoding);
  qsizetype sectionStart = -1;  // index of the section's header line
  qsizetype lastContent = -1;   // last non-blank line of the section
  bool done = false;
  for (qsizetype i = 0; i < ini.lines.size() && !done; ++i) {
    const QString& line = ini.lines[i];
    if (const auto s = sectionOf(line)) {
      if (sectionStart >= 0) break;  // the section ended without the key
      if (sameName(*s, wantSection)) {
        sectionStart = i;
        lastContent = i;
      }
      continue;
    }
    if (sectionStart < 0) continue;
    if (!line.trimmed().isEmpty()) lastContent = i;
    if (const auto k = keyOf(line); k && sameName(*k, wantKey)) {
      ini.lines[i] = newLine;
      done = true;
    }
  }
  if (!done) {
    if (sectionStart >= 0) {
      ini.lines.insert(lastContent + 1, newLine);
    } else {
      if (!ini.lines.isEmpty() && !ini.lines.last().trimmed().isEmpty()) ini.lines << QString();
      ini.lines << QLatin1Char('[') + wantSection + QLatin1Char(']') << newLine;
    }
  }

  QString text = ini.lines.join(ini.lineBreak);
  if (ini.endsWithBreak || !done) text += ini.lineBreak;
  // The file is written back in the encoding it came in; a new file is GBK.
  return encode(text, encoding);
}

bool Settings::write(const QString& section, const QString& key, const QString& value, QString* error) const {
  const Lock lock(*this);
  const IniFile file = loadFile(path_);
  // A file that is there but cannot be read is left alone: writing one key into an empty copy
  // would replace everything else it holds.
  if (!file.readable) {
    if (error) *error = QStringLiteral("读取文件失败：%1").arg(path_);
    return false;
  }
  return writeFileSafely(path_, iniWithValue(file.bytes, section, key, value), error);
}

qint64 leadingInteger(const QString& value) {
  qint64 n = 0;
  for (const QChar c : value) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    if (n > (std::numeric_limits<qint64>::max() - 9) / 10) break;
    n = n * 10 + (c.unicode() - '0');
  }
  return n;
}

qint64 Settings::readNumber(const QString& section, const QString& key) const {
  return leadingInteger(read(section, key));
}

bool Settings::readSwitch(const QString& section, const QString& key) const {
  const QString v = read(section, key);
  return v.isEmpty() || v == QStringLiteral("真");
}

quint32 Settings::readColour(const QString& section, const QString& key) const {
  const qint64 n = readNumber(section, key);
  if (n <= 0 || n > 0xFFFFFF) return kDefaultGridColour;
  return static_cast<quint32>(n);
}

int Settings::readLineStyle(const QString& section, const QString& key) const {
  const QString v = read(section, key);
  if (v.isEmpty()) return 1;
  const qint64 n = leadingInteger(v);
  return n >= 0 && n <= 3 ? static_cast<int>(n) : 1;
}
