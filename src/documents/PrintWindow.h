#pragma once

#include <QDialog>
#include <QStringList>

#include "documents/PrintForm.h"

class AppContext;
class GridControl;
class QLabel;
class QPushButton;

// Shows a printable form on a grid: texts, merged blocks, heights, widths and the look of every
// cell. The cells of fixed rows are drawn like the others (white, black text), since the form is
// printed as it is seen. With editable the data cells can be typed into; that changes only what is
// printed.
void showPrintForm(GridControl& grid, const PrintFormGrid& form, bool editable);

// 打印 of the print forms: the printer dialog, or, where no printer exists, a PDF file the user
// picks (proposed as fileName in the start folder). Messages go through the context's Interaction.
void printFormGrid(AppContext& ctx, GridControl& grid, const QString& fileName);

// "打印单据": one stored document (or voucher) as a printable form, with 预览 and 打印, and for a
// document still on credit opened from a register, 结款.
class PrintWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PrintWindow(AppContext& ctx, QWidget* parent = nullptr);

  // From a register: kind "采购", "销售", "换货", "退货" or "收付" and the cell texts of its cursor
  // row by column index (0 the row number). Vouchers ("收付") get the voucher form.
  void showRegisterRow(const QString& registerKind, const QStringList& row);
  // Right after a submission: documentMode is the document window's mode; its controls
  // 编辑框临时, 编辑框订单号, 编辑框客户, 编辑框备注, 透明标签制单人, 编辑框实金额 and
  // 透明标签金额大写 are read by name. Settlement is never offered here.
  void showDocument(const QString& documentMode, const QWidget* documentWindow);

  // Opens the window modally for a register row / a just submitted document; it is deleted when
  // the user closes it.
  static PrintWindow* openForRegisterRow(AppContext& ctx, const QString& registerKind, const QStringList& row,
                                         QWidget* parent);
  static PrintWindow* openForDocument(AppContext& ctx, const QString& documentMode, QWidget* documentWindow);

  GridControl* grid() const { return grid_; }
  const PrintFormData& formData() const { return data_; }
  const PrintFormGrid& form() const { return form_; }

 private:
  void openModal();
  void layOut(const PrintFormGrid& form);
  void settle();
  void print();

  AppContext& ctx_;
  GridControl* grid_ = nullptr;
  QLabel* marker_ = nullptr;
  QPushButton* settleButton_ = nullptr;
  QPushButton* previewButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  PrintFormData data_;
  PrintFormGrid form_;
};
