#pragma once

#include <QAbstractButton>
#include <QColor>

class QSvgRenderer;

// A picture button: a drawn tile with one of our SVG icons and its caption. The icon is read when
// the button is first drawn.
//   Tile: the large square buttons of the home page, in the button's own colour.
//   Pane: the buttons of the left pane, light icon and text on the dark pane.
//   Icon: only the icon (small buttons).
class PictureButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Look { Tile, Pane, Icon };

  PictureButton(const QString& icon, const QString& caption, Look look, QWidget* parent = nullptr);

  void setColour(const QColor& colour);
  QColor colour() const { return colour_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void paintTile(QPainter& p);
  void paintPane(QPainter& p);
  void paintIcon(QPainter& p);

  void paintIconIn(QPainter& p, const QRectF& area);

  QString iconFile_;
  QSvgRenderer* icon_ = nullptr;  // read on first use
  Look look_;
  QColor colour_{0x2e, 0x7d, 0x5b};
  bool hovered_ = false;
};
