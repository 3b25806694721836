#include "core/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace {

QMutex hookMutex;
SafeWriteFaults::Hook faultHook;

// The error a test asks a step to fail with (0: none).
int injected(SafeWriteFaults::Step step, const QString& path, qint64* shortBy = nullptr) {
  const QMutexLocker lock(&hookMutex);
  if (!faultHook) return 0;
  qint64 ignored = 0;
  return faultHook(step, path, shortBy ? shortBy : &ignored);
}

QByteArray nativePath(const QString& path) {
  return QFile::encodeName(path);
}

// Flushes a folder's entries (the rename) to the disk. Some file systems refuse fsync on a
// folder (EINVAL); the rename is then as safe as they make it.
int syncFolder(const QString& folder) {
  const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
  ::close(fd);
  return error;
}

}  // namespace

namespace SafeWriteFaults {
void setHook(Hook hook) {
  const QMutexLocker lock(&hookMutex);
  faultHook = std::move(hook);
}
void clearHook() {
  setHook({});
}
}  // namespace SafeWriteFaults

QString fileErrorReason(int error) {
  switch (error) {
    case ENOSPC:
      return QStringLiteral("磁盘空间不足");
    case EDQUOT:
      return QStringLiteral("磁盘配额已用完");
    case EFBIG:
      return QStringLiteral("文件太大");
    case EACCES:
    case EPERM:
      return QStringLiteral("没有写入的权限");
    case EROFS:
      return QStringLiteral("磁盘只能读取");
    case EIO:
      return QStringLiteral("读写磁盘出错");
    case ENOENT:
      return QStringLiteral("文件夹不存在");
    case ENOTDIR:
      return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR:
      return QStringLiteral("同名的文件夹已存在");
    case ENAMETOOLONG:
      return QStringLiteral("文件名太长");
    default:
      return QStringLiteral("系统错误 %1：%2").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
  }
}

SafeFile::SafeFile(QString path, int permissions) : path_(std::move(path)), permissions_(permissions) {}

SafeFile::~SafeFile() {
  cancel();
}

bool SafeFile::fail(int error) {
  failed_ = true;
  error_ = QStringLiteral("保存文件失败：%1（%2）").arg(QFileInfo(path_).fileName(), fileErrorReason(error));
  return false;
}

bool SafeFile::open() {
  cancel();
  failed_ = false;
  error_.clear();
  const QFileInfo info(path_);
  if (info.isDir()) return fail(EISDIR);
  // A file that exists keeps its mode; a new one gets the mode asked for, less the umask.
  mode_t mode = permissions_ >= 0 ? static_cast<mode_t>(permissions_) : 0666;
  bool keepMode = false;
  struct stat old {};
  if (::stat(nativePath(path_).constData(), &old) == 0) {
    mode = old.st_mode & 07777;
    keepMode = true;
  }
  if (const int error = injected(SafeWriteFaults::Step::Open, path_)) return fail(error);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString candidate =
        path_ + QStringLiteral(".写入中-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    fd_ = ::open(nativePath(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      tempPath_ = candidate;
      if (keepMode) ::fchmod(fd_, mode);
      return true;
    }
    if (errno != EEXIST) return fail(errno);
  }
  return fail(EEXIST);
}

bool SafeFile::write(const QByteArray& bytes) {
  return write(bytes.constData(), bytes.size());
}

bool SafeFile::write(const char* data, qint64 size) {
  if (failed_) return false;
  if (fd_ < 0) return fail(EBADF);
  qint64 shortBy = 0;
  if (const int error = injected(SafeWriteFaults::Step::Write, path_, &shortBy)) {
    // A disk that fills up part-way takes some of the bytes before it refuses the rest.
    if (shortBy > 0 && shortBy < size) {
      if (::write(fd_, data, static_cast<size_t>(size - shortBy)) < 0) return fail(errno);
    }
    return fail(error);
  }
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, static_cast<size_t>(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) return fail(ENOSPC);
    data += n;
    size -= n;
  }
  return true;
}

bool SafeFile::commit() {
  if (failed_ || fd_ < 0) {
    if (!failed_) fail(EBADF);
    cancel();
    return false;
  }
  int error = injected(SafeWriteFaults::Step::Sync, path_);
  if (!error && ::fsync(fd_) != 0) error = errno;
  if (error) {
    fail(error);
    cancel();
    return false;
  }
  error = injected(SafeWriteFaults::Step::Close, path_);
  const int fd = fd_;
  fd_ = -1;
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0 && !error) error = errno;
  if (error) {
    fail(error);
    cancel();
    return false;
  }
  error = injected(SafeWriteFaults::Step::Rename, path_);
  if (!error && ::rename(nativePath(tempPath_).constData(), nativePath(path_).constData()) != 0) error = errno;
  if (error) {
    fail(error);
    cancel();
    return false;
  }
  tempPath_.clear();
  // The file is in place; a folder that cannot be flushed is reported, although the new file is
  // already there.
  error = injected(SafeWriteFaults::Step::SyncFolder, path_);
  if (!error) error = syncFolder(QFileInfo(path_).absolutePath());
  if (error) return fail(error);
  return true;
}

void SafeFile::cancel() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.isEmpty()) {
    ::unlink(nativePath(tempPath_).constData());
    tempPath_.clear();
  }
}

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error, int permissions) {
  SafeFile file(path, permissions);
  const bool ok = file.open() && file.write(bytes) && file.commit();
  if (!ok && error) *error = file.errorText();
  return ok;
}
