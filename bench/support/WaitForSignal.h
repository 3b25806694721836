#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace bench {

// Runs the event loop until the sender emits the signal or the time is up; true when it came.
template <typename Sender, typename Signal>
bool waitForSignal(Sender* sender, Signal signal, int milliseconds) {
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  bool came = false;
  QObject::connect(sender, signal, &loop, [&] {
    came = true;
    loop.quit();
  });
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  timeout.start(milliseconds);
  loop.exec();
  return came;
}

}  // namespace bench
