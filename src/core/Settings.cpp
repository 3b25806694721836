#include "core/Settings.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

struct IniLines {
  bool readable = true;  // false: the file exists but could not be read
  QStringList lines;
  QString lineBreak = QStringLiteral("\r\n");
  bool endsWithBreak = true;
};

IniLines load(const QString& path) {
  IniLines ini;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    ini.readable = !f.exists();
    return ini;
  }
  const QByteArray bytes = f.readAll();
  QStringDecoder decoder("GB18030");
  QString text = decoder.isValid() ? decoder.decode(bytes) : QString::fromLocal8Bit(bytes);
  if (!text.contains(QStringLiteral("\r\n")) && text.contains(QLatin1Char('\n'))) ini.lineBreak = QStringLiteral("\n");
  ini.endsWithBreak = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ini.lines = text.split(QLatin1Char('\n'));
  if (ini.endsWithBreak && !ini.lines.isEmpty()) ini.lines.removeLast();
  return ini;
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
std::optional<QString> keyOf(const QString& line, QString* value = nullptr) {
  if (isComment(line)) return std::nullopt;
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return std::nullopt;
  if (value) *value = line.mid(eq + 1).trimmed();
  return line.left(eq).trimmed();
}

bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString Settings::read(const QString& section, const QString& key) const {
  const QString wantSection = section.trimmed();
  const QString wantKey = key.trimmed();
  const IniLines ini = load(path_);
  bool inSection = false;
  for (const QString& line : ini.lines) {
    if (const auto s = sectionOf(line)) {
      inSection = sameName(*s, wantSection);
      continue;
    }
    if (!inSection) continue;
    QString value;
    if (const auto k = keyOf(line, &value); k && sameName(*k, wantKey)) return value;
  }
  return {};
}

bool Settings::write(const QString& section, const QString& key, const QString& value) const {
  const QString wantSection = section.trimmed();
  const QString wantKey = key.trimmed();
  // Values are single-line texts.
  QString clean = value;
  clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString newLine = wantKey + QLatin1Char('=') + clean;

  IniLines ini = load(path_);
  // A file that is there but cannot be read is left alone: writing one key into an empty copy
  // would replace everything else it holds.
  if (!ini.readable) return false;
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
  QStringEncoder encoder("GB18030");
  const QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toLocal8Bit();
  // Written to a temporary file and renamed over the old one, so a failed write never leaves
  // a half-written settings file.
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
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
