#pragma once

#include <QWidget>

class QSvgRenderer;

// A picture box: shows one of our SVG pictures over its whole area. The picture is read when it
// is first drawn (or asked about), so that windows behind others cost nothing until shown. A
// press of the left button is reported, so that a borderless window can be moved by dragging its
// pictures.
class PictureBox : public QWidget {
  Q_OBJECT

 public:
  // How the picture fills the box.
  enum class Fit {
    Stretch,  // to the box's width and height
    Cover,    // keeps its proportions and covers the whole box, cut at the edges
    Contain,  // keeps its proportions and lies whole inside the box, centred
  };

  explicit PictureBox(QWidget* parent = nullptr);
  PictureBox(const QString& picture, Fit fit, QWidget* parent = nullptr);

  void setPicture(const QString& picture);
  bool hasPicture() const;
  void setFit(Fit fit);

 signals:
  void leftButtonPressed(const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QSvgRenderer* renderer() const;

  QString picture_;
  mutable QSvgRenderer* renderer_ = nullptr;  // read on first use
  Fit fit_ = Fit::Stretch;
};
