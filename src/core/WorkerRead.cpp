#include "core/WorkerRead.h"

#include <QThread>

WorkerRead::WorkerRead(QObject* parent) : QObject(parent) {}

WorkerRead::~WorkerRead() {
  stop();
}

bool WorkerRead::startWork(std::function<void(quint64 id)> work) {
  if (reading_) return false;
  if (thread_) {
    // The worker of the previous read has handed everything over and is ending.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
  }
  reading_ = true;
  stopRequested_ = false;
  const quint64 id = ++lastId_;
  readId_ = id;
  thread_ = QThread::create([work = std::move(work), id] { work(id); });
  thread_->start();
  return true;
}

void WorkerRead::waitForWorker() {
  if (thread_) thread_->wait();
}

void WorkerRead::stop() {
  if (thread_) {
    stopRequested_ = true;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
  }
  // Hand-overs the worker posted before it stopped are still queued; they find no read to join.
  readId_ = 0;
  reading_ = false;
}

void WorkerRead::post(quint64 id, std::function<void()> deliver) {
  QMetaObject::invokeMethod(
      this,
      [this, id, deliver = std::move(deliver)] {
        if (id == readId_) deliver();
      },
      Qt::QueuedConnection);
}

void WorkerRead::postEnd(quint64 id, std::function<void()> deliver) {
  post(id, [this, deliver = std::move(deliver)] {
    readId_ = 0;
    reading_ = false;
    deliver();
  });
}
