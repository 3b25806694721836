#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One program per data directory: a lock file in the folder, held while the program runs. A
// second program on the same folder is refused; the lock left by a program that was killed
// (its process is gone) is taken over.
class InstanceLock {
 public:
  InstanceLock();
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock of the folder; false when another running program holds it (refusal() then
  // gives the sentence to show) or the lock file cannot be made.
  bool acquire(const QString& dataDir);
  bool isHeld() const;
  const QString& refusal() const { return refusal_; }

  // The lock file's name in the data directory.
  static QString fileName();

 private:
  std::unique_ptr<QLockFile> lock_;
  QString refusal_;
};
