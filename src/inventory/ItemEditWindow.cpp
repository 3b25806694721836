#include "ItemEditWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/AppContext.h"
#include "core/ItemAbbreviation.h"
#include "inventory/StockItems.h"

namespace {

struct BoxPlace {
  const char* name;
  QRect place;
};

// The boxes from top to bottom, each with the caption that stands beside it.
const BoxPlace kBoxes[] = {
    {"编辑框名称", {71, 10, 200, 24}},    {"编辑框简称", {71, 45, 200, 24}},    {"编辑框规格", {71, 80, 200, 24}},
    {"编辑框型号", {71, 119, 200, 24}},   {"编辑框单位", {71, 155, 200, 24}},   {"编辑框数量", {71, 192, 200, 24}},
    {"编辑框成本价", {71, 226, 200, 24}}, {"编辑框销售价", {72, 263, 200, 24}}, {"编辑框备注", {71, 303, 200, 98}},
};

const QStringList kCaptions{QStringLiteral("物品名称："), QStringLiteral("物品简称："), QStringLiteral("物品规格："),
                            QStringLiteral("物品型号："), QStringLiteral("物品单位："), QStringLiteral("物品数量："),
                            QStringLiteral("成 本 价："), QStringLiteral("销 售 价："), QStringLiteral("备    注：")};

// The captions column: one label holding the nine captions, three line breaks apart. Font line
// heights differ between systems, so each caption is drawn level with the first line of its box
// rather than where the line breaks would put it.
class CaptionColumn : public QLabel {
 public:
  explicit CaptionColumn(QWidget* parent) : QLabel(kCaptions.join(QStringLiteral("\n\n\n")), parent) {
    setObjectName(QStringLiteral("透明标签1"));
    setGeometry(8, 16, 80, 336);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < kCaptions.size(); ++i) {
      const QRect box = kBoxes[i].place;
      const QRect line(0, box.top() - y(), width(), 24);
      painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, kCaptions[i]);
    }
  }
};

// A grid price without the unit the stock list adds to non-empty prices.
QString storedPrice(const QString& shown) {
  return shown.endsWith(QStringLiteral("元")) ? shown.chopped(1) : shown;
}

}  // namespace

ItemEditWindow::ItemEditWindow(AppContext& ctx, Mode mode, const QStringList& stockRow, QWidget* parent)
    : QDialog(parent), ctx_(ctx), mode_(mode) {
  setModal(true);
  setFixedSize(290, 473);
  new CaptionColumn(this);

  QLineEdit** lines[] = {&name_, &abbreviation_, &size_, &model_, &unit_, &quantity_, &cost_, &price_};
  for (int i = 0; i < 8; ++i) {
    *lines[i] = new QLineEdit(this);
    (*lines[i])->setObjectName(QString::fromUtf8(kBoxes[i].name));
    (*lines[i])->setGeometry(kBoxes[i].place);
  }
  note_ = new QPlainTextEdit(this);
  note_->setObjectName(QString::fromUtf8(kBoxes[8].name));
  note_->setGeometry(kBoxes[8].place);
  note_->setTabChangesFocus(true);
  abbreviation_->setEnabled(false);

  button_ = new QPushButton(this);
  button_->setObjectName(QStringLiteral("超级按钮插入"));
  button_->setGeometry(192, 413, 76, 26);
  button_->setDefault(true);

  // The user never types the abbreviation: it follows the name, also when the program sets it.
  connect(name_, &QLineEdit::textChanged, this,
          [this](const QString& name) { abbreviation_->setText(ItemAbbreviation(name)); });
  connect(button_, &QPushButton::clicked, this, &ItemEditWindow::submit);

  if (mode_ == Mode::Insert) {
    setWindowTitle(QStringLiteral("插入新物品"));
    name_->setEnabled(true);
    button_->setText(QStringLiteral("插入"));
  } else {
    setWindowTitle(QStringLiteral("更新物品"));
    name_->setEnabled(false);
    fillFromRow(stockRow);
    button_->setText(QStringLiteral("更新"));
  }
}

void ItemEditWindow::fillFromRow(const QStringList& stockRow) {
  const auto cell = [&stockRow](int column) { return stockRow.value(column - 1); };
  unit_->setText(cell(5));
  note_->setPlainText(cell(9));
  quantity_->setText(cell(6));
  model_->setText(cell(4));
  size_->setText(cell(3));
  abbreviation_->setText(cell(2));
  // The name comes last, so the abbreviation box shows the abbreviation of the name.
  name_->setText(cell(1));
  price_->setText(storedPrice(cell(8)));
  cost_->setText(storedPrice(cell(7)));
}

void ItemEditWindow::submit() {
  const StockItem item{name_->text(),     size_->text(), model_->text(), unit_->text(),
                       quantity_->text(), cost_->text(), price_->text(), note_->toPlainText()};
  const Outcome outcome = mode_ == Mode::Insert ? insertStockItem(ctx_, item) : updateStockItem(ctx_, item);
  if (outcome.ok) clearBoxes();
  ctx_.interaction().show(outcome);
}

void ItemEditWindow::clearBoxes() {
  for (QLineEdit* box : {name_, abbreviation_, size_, model_, unit_, quantity_, cost_, price_}) box->clear();
  note_->clear();
}
