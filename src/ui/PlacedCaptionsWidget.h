#pragma once

#include <QLabel>
#include <QList>
#include <QRect>

// A transparent label that holds several captions, each drawn right-aligned in its own place
// (label coordinates), so that each caption stands beside the box it names whatever the
// font's line height. text() is the label's whole text as given.
class PlacedCaptionsWidget : public QLabel {
  Q_OBJECT

 public:
  struct Caption {
    QString text;
    QRect place;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
  };

  PlacedCaptionsWidget(const QString& text, QList<Caption> captions, QWidget* parent = nullptr);

  const QList<Caption>& captions() const { return captions_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<Caption> captions_;
};
