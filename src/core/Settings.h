#pragma once

#include <QString>

// The settings file 配置.ini: a standard INI file in 8-bit Chinese text (GB18030, which reads
// every GBK file unchanged). Every read and write goes to the file at once; nothing is cached.
// A write keeps everything else the file holds (comments, blank lines, other sections, the
// order of keys, the line-break style).
class Settings {
 public:
  explicit Settings(QString path) : path_(std::move(path)) {}

  const QString& path() const { return path_; }

  // The value, or "" when the file, section or key is missing. Leading blanks of section and
  // key names are ignored.
  QString read(const QString& section, const QString& key) const;
  // Creates the file, section or key when missing and replaces the value. A file that cannot
  // be written is ignored (false is returned for the callers that care).
  bool write(const QString& section, const QString& key, const QString& value) const;

  // The value's leading decimal digits as an integer; absent or non-numeric reads as 0.
  qint64 readNumber(const QString& section, const QString& key) const;
  // Yes/no values: on when absent or "真", off for any other value.
  bool readSwitch(const QString& section, const QString& key) const;
  static QString switchText(bool on) { return on ? QStringLiteral("真") : QStringLiteral("假"); }

  // A grid colour (Windows colour number 0x00BBGGRR): 0 or absent gives the default 4079166.
  quint32 readColour(const QString& section, const QString& key) const;
  static constexpr quint32 kDefaultGridColour = 4079166;

  // A grid line style 0-3: absent gives 1.
  int readLineStyle(const QString& section, const QString& key) const;

 private:
  QString path_;
};

// The leading decimal digits of a settings value as an integer ("300" → 300, "" → 0, "x" → 0).
qint64 leadingInteger(const QString& value);
