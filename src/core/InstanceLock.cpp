#include "core/InstanceLock.h"

#include <QDir>
#include <QLockFile>

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock() = default;

QString InstanceLock::fileName() {
  return QStringLiteral("程序运行中.lock");
}

bool InstanceLock::acquire(const QString& dataDir) {
  refusal_.clear();
  lock_ = std::make_unique<QLockFile>(QDir(dataDir).filePath(fileName()));
  // A lock is stale only when its program is gone, however long a running program holds it.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) return true;
  const QString folder = QDir::toNativeSeparators(QDir(dataDir).absolutePath());
  if (lock_->error() == QLockFile::LockFailedError) {
    refusal_ = QStringLiteral("程序已经在运行（数据目录：%1）").arg(folder);
  } else {
    refusal_ = QStringLiteral("无法在数据目录中建立锁文件（数据目录：%1）").arg(folder);
  }
  lock_.reset();
  return false;
}

bool InstanceLock::isHeld() const {
  return lock_ && lock_->isLocked();
}
