#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Every file the program writes (配置.ini, 预警列表, exports, the login key) is written the same
// way: the bytes go into a temporary file in the same folder, every write is checked, the file is
// flushed to the disk, renamed over the old one, and the folder is flushed too. Until the rename
// the old file stays exactly as it was, so a full disk or a failing write can never leave an
// empty or half-written file behind; a failure says what went wrong in Chinese.
class SafeFile {
 public:
  // permissions: the file's mode bits for a new file (an existing file keeps its own); -1 gives
  // the usual mode for a new file (read and write for all, less the process's umask).
  explicit SafeFile(QString path, int permissions = -1);
  ~SafeFile();  // a file not committed is cancelled: the temporary file is removed
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // Creates the temporary file; false (with errorText()) when it cannot be made.
  bool open();
  // Appends bytes; false (with errorText()) when they were not all written. After a failure
  // every further write and the commit fail too.
  bool write(const QByteArray& bytes);
  bool write(const char* data, qint64 size);
  // Flushes the temporary file to the disk and puts it in the place of the real file.
  bool commit();
  // Drops the temporary file; the real file is untouched.
  void cancel();

  const QString& path() const { return path_; }
  // Why the last step failed: "保存文件失败：<path>（磁盘空间不足）"; "" when nothing failed.
  const QString& errorText() const { return error_; }

 private:
  bool fail(int error);

  QString path_;
  QString tempPath_;
  int permissions_;
  int fd_ = -1;
  bool failed_ = false;
  QString error_;
};

// Writes the whole file at once through a SafeFile. On failure *error (when given) holds the
// Chinese reason and the old file is left as it was.
bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr, int permissions = -1);

// The Chinese reason for a system error number (ENOSPC gives "磁盘空间不足").
QString fileErrorReason(int error);

// A seam for tests: the steps of a safe write, and a hook asked before each. A hook that returns
// a system error number (ENOSPC, EIO, ...) makes that step fail with it; 0 lets it run. For a
// write, a hook may also shorten the write to `*shortBy` fewer bytes, as a disk that fills up
// part-way does. Only tests set a hook.
namespace SafeWriteFaults {
enum class Step { Open, Write, Sync, Close, Rename, SyncFolder };
using Hook = std::function<int(Step step, const QString& path, qint64* shortBy)>;
void setHook(Hook hook);
void clearHook();
}  // namespace SafeWriteFaults
