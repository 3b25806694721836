#pragma once

#include <QDialog>
#include <QStringList>

#include "documents/DocumentMode.h"

class AppContext;
class GridControl;
class QComboBox;
class QLineEdit;
class QPushButton;

// Chooses a stock item for a document line. It lists 库存 (all of it, or the rows whose chosen
// field contains the search text) the way the stock page does: rows reach the grid while they are
// read, so a large stock shows its first screen at once. A double click on an item hands its
// name, 规格, 型号, 单位, quantity "1" and the price of the price mode ("采购": 成本价, "销售":
// 销售价) to the document window's grid that the target names, and closes the picker.
class ItemPickerWindow : public QDialog {
  Q_OBJECT

 public:
  // priceMode: "采购" or "销售"; target: "通用", "客户换货-原", "客户换货-换", "供应商换货-原" or
  // "供应商换货-换".
  ItemPickerWindow(AppContext& ctx, const QString& priceMode, const QString& target, QWidget* parent = nullptr);
  ~ItemPickerWindow() override;

  GridControl* grid() const { return grid_; }
  bool isQueryRunning() const { return busy_; }

 public slots:
  // 查询: lists the rows of the chosen field and search text.
  void runQuery();

 signals:
  // An item was picked for the grid of that role: the cells of columns 1-6 of a line.
  void picked(LineGridRole role, const QStringList& cells);
  // A listing has ended (all its rows are in the grid, or it was stopped).
  void queryFinished(int rows);

 private:
  void layOutGrid();
  void pick(int row);

  AppContext& ctx_;
  QString priceMode_;
  QString target_;
  QComboBox* field_ = nullptr;
  QLineEdit* keyword_ = nullptr;
  QPushButton* query_ = nullptr;
  GridControl* grid_ = nullptr;
  bool busy_ = false;
};
