#pragma once

#include <QString>
#include <utility>

// The settings file 配置.ini: a standard INI file in 8-bit Chinese text (GB18030, which reads
// every GBK file unchanged). A file in UTF-8 (with a byte-order mark, or valid UTF-8 holding
// non-ASCII text) is read as UTF-8 and written back in UTF-8, the mark kept as it came. A read
// finds where the file's sections are once and keeps that while the file stays the same (same
// file, size and times of change; other programs on the folder write it too), so reading many keys
// of a large file costs one pass over it. A read under the Lock, and every write, goes to the file
// itself. A write keeps everything else the file holds
// (comments, blank lines, other sections, the order of keys, the line-break style) and goes
// through the safe-write routine: on failure the old file stays as it was.
class Settings {
 public:
  explicit Settings(QString path) : path_(std::move(path)) {}

  const QString& path() const { return path_; }

  // The value, or "" when the file, section or key is missing. Leading blanks of section and
  // key names are ignored.
  QString read(const QString& section, const QString& key) const;
  // A value longer than this many bytes (in the file's encoding) reads as its first
  // kMaxValueBytes bytes, never a character cut in half.
  static constexpr int kMaxValueBytes = 10240;

  // Creates the file, section or key when missing and replaces the value. A file that cannot
  // be written is ignored (false is returned, with the Chinese reason in *error, for the
  // callers that care).
  bool write(const QString& section, const QString& key, const QString& value, QString* error = nullptr) const;

  // Holds the settings file for a read-then-write (the daily document counters), so that another
  // program on the same folder cannot read the old value in between. Writes take it too; it may
  // be taken again while held in the same thread.
  class Lock {
   public:
    explicit Lock(const Settings& settings);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    QString lockPath_;
    int fd_ = -1;
  };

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

// The settings file's text itself, for the reader and the writer above: the value of a key in the
// bytes of a settings file (as Settings::read gives it), and the bytes of the file with the value
// written (as Settings::write stores them).
QString iniValue(const QByteArray& fileBytes, const QString& section, const QString& key);
QByteArray iniWithValue(const QByteArray& fileBytes, const QString& section, const QString& key, const QString& value);

// The leading decimal digits of a settings value as an integer ("300" → 300, "" → 0, "x" → 0).
qint64 leadingInteger(const QString& value);
