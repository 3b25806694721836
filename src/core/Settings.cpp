#include "core/Settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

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

// The section name of a "[name]" line (leading and trailing blanks ignored), or nothing; a view
// into the line.
std::optional<QStringView> sectionOf(QStringView line) {
  const QStringView t = line.trimmed();
  if (t.size() < 2 || t.front() != QLatin1Char('[') || t.back() != QLatin1Char(']')) return std::nullopt;
  return t.sliced(1, t.size() - 2).trimmed();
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

bool sameName(QStringView a, QStringView b) {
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

namespace {

// A hash of a name that is the same for every two names sameName takes as equal: of its
// characters case-folded one by one, as the comparison folds them.
size_t foldedHash(QStringView name) {
  size_t h = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    char32_t c = name[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
      ++i;
    }
    h = h * 1000003u ^ QChar::toCaseFolded(c);
  }
  return h;
}

// Where a section's lines are in the file's bytes: from the line after its header up to the next
// section's header (or the end).
struct SectionSpan {
  qsizetype nameAt = 0;  // the name in IniIndex::headerText
  qsizetype nameSize = 0;
  qsizetype begin = 0;
  qsizetype end = 0;
};

// The bytes of a settings file and where its sections are, found in one pass over the file. The
// sections are looked up by name, so that reading a key passes only the lines of its section
// however large the file is.
struct IniIndex {
  QByteArray bytes;
  Encoding encoding = Encoding::Gbk;
  // The decoded lines that hold a '[', which the section names are part of.
  QString headerText;
  // The sections in file order; a name may head several of them.
  QList<SectionSpan> sections;
  // (foldedHash of the name, position in sections), sorted: the sections of one name are
  // together, in file order.
  std::vector<std::pair<size_t, qsizetype>> byName;

  QStringView nameOf(const SectionSpan& span) const {
    return QStringView(headerText).sliced(span.nameAt, span.nameSize);
  }
};

IniIndex indexFile(const QByteArray& fileBytes) {
  IniIndex index;
  index.bytes = fileBytes;
  index.encoding = encodingOf(fileBytes);
  const QByteArrayView all(index.bytes);
  const qsizetype bodyStart = index.encoding == Encoding::Utf8WithMark ? kUtf8Mark.size() : 0;

  // The file is read on its bytes: '\n' and '=' never occur inside a character of GBK, GB18030 or
  // UTF-8, and only lines holding a '[' byte can be section headers. That byte may also be the
  // second byte of a GBK character, so these lines count only after they are decoded: together in
  // one call, each with its line feed, as they are in the whole file (half a character before the
  // line feed reads as U+FFFD, not as nothing); lines are taken as the writer takes them.
  struct Candidate {
    qsizetype start;  // the line's first byte
    qsizetype next;   // the first byte after its line feed
  };
  QList<Candidate> candidates;
  QByteArray joined;
  // Found by their '[', so that the many lines without one are not visited one by one.
  for (qsizetype from = bodyStart; from < all.size();) {
    const qsizetype bracket = all.indexOf('[', from);
    if (bracket < 0) break;
    const qsizetype before = bracket > bodyStart ? all.lastIndexOf('\n', bracket - 1) : -1;
    const qsizetype start = qMax(bodyStart, before + 1);
    const qsizetype nl = all.indexOf('\n', bracket);
    const qsizetype next = nl < 0 ? all.size() : nl + 1;
    candidates.append({start, next});
    joined.append(all.sliced(start, next - start));
    if (nl < 0) joined.append('\n');
    from = next;
  }

  Decoder decode(index.encoding);
  index.headerText = decode(joined);
  if (index.headerText.count(QLatin1Char('\n')) != candidates.size()) {
    // A line feed taken into a broken character: each line is decoded on its own instead.
    index.headerText.clear();
    for (const Candidate& c : candidates) {
      QString text = decode(all.sliced(c.start, c.next - c.start));
      if (!text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
      index.headerText += text;
    }
  }

  const QStringView text(index.headerText);
  qsizetype lineAt = 0;
  for (const Candidate& candidate : candidates) {
    const qsizetype nl = text.indexOf(QLatin1Char('\n'), lineAt);
    const QStringView line = text.sliced(lineAt, nl - lineAt);
    lineAt = nl + 1;
    const auto name = sectionOf(line);
    if (!name) continue;  // a '[' in a value or a comment
    if (!index.sections.isEmpty()) index.sections.last().end = candidate.start;
    index.byName.emplace_back(foldedHash(*name), index.sections.size());
    index.sections.append({name->data() - text.data(), name->size(), candidate.next, all.size()});
  }
  std::sort(index.byName.begin(), index.byName.end());
  return index;
}

// The value of a key among the lines of one section (none of which is a section header), or
// nothing when the section does not hold the key.
std::optional<QString> valueInSection(const IniIndex& index, const SectionSpan& span, const QString& wantKey) {
  const QByteArrayView all(index.bytes);
  Decoder decode(index.encoding);
  for (qsizetype at = span.begin; at < span.end;) {
    const qsizetype nl = all.indexOf('\n', at);
    const qsizetype lineEnd = nl < 0 || nl >= span.end ? span.end : nl;
    const qsizetype next = nl < 0 || nl >= span.end ? span.end : nl + 1;
    const QByteArrayView line = all.sliced(at, lineEnd - at);
    const QByteArrayView withBreak = all.sliced(at, next - at);
    at = next;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    // The line is decoded whole, with its line feed, as the writer decodes it, so that half a
    // character at its end reads the same in both.
    QString text = decode(withBreak);
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    const auto name = keyOf(text);
    if (!name || !sameName(*name, wantKey)) continue;
    const QByteArrayView value = trimmed(line.sliced(eq + 1));
    if (value.size() > Settings::kMaxValueBytes)
      return decode(value.first(cutLength(value, Settings::kMaxValueBytes, index.encoding))).trimmed();
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
  }
  return std::nullopt;
}

QString valueIn(const IniIndex& index, const QString& section, const QString& key) {
  const QString wantSection = section.trimmed();
  const QString wantKey = key.trimmed();
  // A name may head several sections; their keys are read in file order.
  const size_t hash = foldedHash(wantSection);
  auto at = std::lower_bound(index.byName.begin(), index.byName.end(), std::make_pair(hash, qsizetype(0)));
  for (; at != index.byName.end() && at->first == hash; ++at) {
    const SectionSpan& span = index.sections[at->second];
    if (index.nameOf(span).compare(wantSection, Qt::CaseInsensitive) != 0) continue;
    if (auto value = valueInSection(index, span, wantKey)) return *value;
  }
  return {};
}

// What tells whether the file on disk is still the one that was read: which file it is (a safe
// write renames a new file over the old one), its size and its times of change.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  static FileStamp of(const struct stat& st) {
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  }
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

qint64 nanoseconds(const timespec& t) {
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// True when the file was changed so shortly before it was read that a change right after the
// read could carry the same times (file times advance in steps of a clock tick, of whole seconds
// on some file systems): such a reading is not kept, the next read goes to the file again.
bool changedTooRecently(const FileStamp& stamp, const timespec& readAt) {
  const bool wholeSeconds = stamp.modified.tv_nsec == 0 && stamp.changed.tv_nsec == 0;
  const qint64 margin = wholeSeconds ? qint64(2100) * 1000000 : qint64(50) * 1000000;
  const qint64 latest = qMax(nanoseconds(stamp.modified), nanoseconds(stamp.changed));
  return latest + margin >= nanoseconds(readAt);
}

// The settings files read by this program, each kept with its stamp while the file stays the
// same. Other programs on the folder write the file too: every read compares the stamp first.
struct CachedFile {
  FileStamp stamp;
  std::shared_ptr<const IniIndex> index;
  QHash<QPair<QString, QString>, QString> values;
};

QMutex cacheMutex;
QHash<QString, CachedFile> cachedFiles;
constexpr int kMaxCachedFiles = 8;

void forgetFile(const QString& path) {
  const QMutexLocker locker(&cacheMutex);
  cachedFiles.remove(path);
}

// Reads the file afresh; the reading is kept when the file did not change while it was read nor
// too shortly before.
std::shared_ptr<const IniIndex> readAndKeep(const QString& path) {
  timespec readAt{};
  ::clock_gettime(CLOCK_REALTIME, &readAt);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  struct stat before {};
  const bool statBefore = ::fstat(f.handle(), &before) == 0;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return nullptr;
  struct stat after {};
  const bool statAfter = ::fstat(f.handle(), &after) == 0;
  auto index = std::make_shared<const IniIndex>(indexFile(bytes));
  if (!statBefore || !statAfter) return index;
  const FileStamp stamp = FileStamp::of(after);
  if (!(FileStamp::of(before) == stamp) || changedTooRecently(stamp, readAt)) return index;
  const QMutexLocker locker(&cacheMutex);
  if (cachedFiles.size() >= kMaxCachedFiles && !cachedFiles.contains(path)) cachedFiles.clear();
  cachedFiles.insert(path, CachedFile{stamp, index, {}});
  return index;
}

}  // namespace

QString iniValue(const QByteArray& fileBytes, const QString& section, const QString& key) {
  return valueIn(indexFile(fileBytes), section, key);
}

QString Settings::read(const QString& section, const QString& key) const {
  // Under the lock (a read-then-write of a daily counter) the file itself is read, never a kept
  // reading.
  if (heldLocks.value(path_ + QStringLiteral(".lock")) > 0) {
    const IniFile file = loadFile(path_);
    return iniValue(file.bytes, section, key);
  }
  struct stat st {};
  if (::stat(QFile::encodeName(path_).constData(), &st) != 0) return {};
  const FileStamp stamp = FileStamp::of(st);
  {
    const QMutexLocker locker(&cacheMutex);
    const auto kept = cachedFiles.find(path_);
    if (kept != cachedFiles.end() && kept->stamp == stamp) {
      const QPair<QString, QString> name(section, key);
      const auto value = kept->values.constFind(name);
      if (value != kept->values.cend()) return *value;
      const QString found = valueIn(*kept->index, section, key);
      kept->values.insert(name, found);
      return found;
    }
  }
  const auto index = readAndKeep(path_);
  return index ? valueIn(*index, section, key) : QString();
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
  const bool written = writeFileSafely(path_, iniWithValue(file.bytes, section, key, value), error);
  forgetFile(path_);
  return written;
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
