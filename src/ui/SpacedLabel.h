#pragma once

#include <QLabel>
#include <QStringList>

// A label whose runs of blanks leave room for controls or texts laid over them, as in
// "日期:                       至" with two date boxes over the blanks, or
// "计算出【            】至【            】…" with the two dates inside the brackets. The label's text
// stays as given; each run of blanks is drawn at least `room` pixels wide, since blanks are far
// too narrow in most fonts to hold what is laid over them. The background is transparent.
class SpacedLabel final : public QLabel {
 public:
  SpacedLabel(const QString& text, int room, QWidget* parent);

  // Where the n-th run of blanks starts in the label (0 for the first), and how wide it is drawn.
  int runX(int n) const;
  int runWidth(int n) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList pieces() const;
  int pieceWidth(const QString& piece) const;

  int room_;
};
