#pragma once

#include <QDialog>

#include "vouchers/Voucher.h"

class AppContext;
class GridControl;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Writes receipt (收款单) and payment (付款单) vouchers. Idle at first: only 创建 is offered.
// 创建 gives a fresh number and opens the boxes; the voucher form on the grid follows every
// edit and can be printed or previewed while the voucher is written; 提交 stores it and returns
// to idle.
class VoucherWindow : public QDialog {
  Q_OBJECT

 public:
  // mode: "收款" or "付款".
  VoucherWindow(AppContext& ctx, const QString& mode, QWidget* parent = nullptr);

  // Idle or writing.
  bool isWriting() const { return writing_; }
  GridControl* grid() const { return grid_; }

 private:
  void layOutForm();
  void rewriteBody();
  void create();
  void submit();
  void pickCounterpart();
  void setWriting(bool writing);
  void clearBoxes();

  AppContext& ctx_;
  const VoucherKind& kind_;
  bool writing_ = false;
  QLabel* title_ = nullptr;
  QLineEdit* number_ = nullptr;
  QLabel* counterpartLabel_ = nullptr;
  QLineEdit* counterpart_ = nullptr;
  QPushButton* find_ = nullptr;
  QRadioButton* customers_ = nullptr;
  QRadioButton* suppliers_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLineEdit* remark_ = nullptr;
  QPushButton* create_ = nullptr;
  QPushButton* submit_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPushButton* print_ = nullptr;
  GridControl* grid_ = nullptr;
};
