// The other side of the start-up benchmark: a bare Qt program that shows one window of the
// login window's size and, once it has been painted, prints "painted NANOSECONDS" (the steady
// clock, which all processes of the machine share) and ends.
//
// The window paints one line of the login window's own Chinese words in the default font, and
// nothing else; with --empty it paints nothing at all (the plain empty window). A window that paints no text never
// starts the font machinery (fontconfig, the CJK font file), which every program of ours must start to show a login
// window at all; the comparison is with the least a Qt program showing that window has to do, not with less.

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {

class FirstPaint final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // The painting and the hand-over to the screen finish in the event being handled; the
      // time is taken when the loop next turns.
      QTimer::singleShot(0, [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("painted %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

class OneLineWindow final : public QWidget {
 public:
  explicit OneLineWindow(bool empty) : empty_(empty) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (empty_) return;
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("账号 密码 记住密码 登陆 退出"));
  }

 private:
  bool empty_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FirstPaint watch;
  app.installEventFilter(&watch);
  OneLineWindow window(QCoreApplication::arguments().contains(QStringLiteral("--empty")));
  window.resize(465, 364);
  window.show();
  return app.exec();
}
