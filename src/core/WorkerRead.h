#pragma once

#include <QObject>
#include <atomic>
#include <functional>

class QThread;

// One read at a time in a worker thread, for the lists that read the store in the background
// (the contact list, the operation log). The worker's work hands its results over with post();
// they are delivered on the thread that owns this object, in order. A read that was stopped
// delivers nothing more, so a window never sees rows of a read it has given up. It has no
// signals of its own; the readers built on it declare theirs.
class WorkerRead : public QObject {
 public:
  explicit WorkerRead(QObject* parent = nullptr);
  // Stops a read under way and waits for its worker.
  ~WorkerRead() override;

  // From start until the read's last hand-over (postEnd) has been delivered.
  bool isReading() const { return reading_; }
  // Waits until the worker has ended; what it handed over is still delivered afterwards.
  void waitForWorker();
  // Makes the read under way end at its next check of stopRequested(), waits for its worker and
  // drops whatever it had not delivered yet. Nothing happens when idle.
  void stop();

 protected:
  // Runs work(id) in a new worker thread; false (and nothing happens) while a read is under way.
  bool startWork(std::function<void(quint64 id)> work);
  // Called by the worker: deliver runs on the owner's thread, unless the read was stopped.
  void post(quint64 id, std::function<void()> deliver);
  // The same for the read's last hand-over: isReading() is false by the time deliver runs.
  void postEnd(quint64 id, std::function<void()> deliver);
  // Checked by the worker between rows.
  bool stopRequested() const { return stopRequested_.load(std::memory_order_relaxed); }

 private:
  QThread* thread_ = nullptr;
  std::atomic<bool> stopRequested_{false};
  quint64 readId_ = 0;  // the read whose hand-overs are delivered; 0: none
  quint64 lastId_ = 0;
  bool reading_ = false;
};
