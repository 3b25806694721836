#pragma once

#include <QDialog>

#include "documents/DocumentMode.h"
#include "documents/DocumentSubmission.h"

class AppContext;
class GridControl;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The entry form of a trade document in one of six modes (purchase, sale, customer and supplier
// returns and exchanges): the party, the line grids, the remark, the amounts with the discount,
// the payment choice and 提交. Everything that differs between the modes comes from the mode's
// facts. After a successful submission the window keeps its contents, so that the print view can
// read them (编辑框临时, 编辑框订单号, 编辑框客户, 编辑框备注, 透明标签制单人, 编辑框实金额 and
// 透明标签金额大写), and refuses a second submission.
class DocumentWindow : public QDialog {
  Q_OBJECT

 public:
  // mode: one of the six document mode texts.
  DocumentWindow(AppContext& ctx, const DocumentModeFacts& mode, QWidget* parent = nullptr);
  ~DocumentWindow() override;

  const DocumentModeFacts& mode() const { return mode_; }
  // The line grid of a role; nullptr when the mode has no such grid.
  GridControl* grid(LineGridRole role) const;
  bool isSubmitted() const { return submitted_; }
  bool isSubmitting() const { return submitting_; }
  bool creditAllowed() const { return creditAllowed_; }
  // Which grid an item picked in the item picker goes to, and with which price.
  const QString& pickerTarget() const { return pickerTarget_; }
  const QString& pickerPriceMode() const { return pickerPriceMode_; }

  // The line totals of the cursor rows, the document total, the actual amount and the words.
  void recomputeTotals();
  // Writes a picked item into the current line of the grid that the picker's target names, and
  // recomputes the totals.
  void takePickedItem(LineGridRole role, const QStringList& cells);
  // 提交.
  void submit();
  // The draft of the document as the controls hold it now.
  DocumentDraft draft() const;

 signals:
  // A line edit has been handled (the item filled, refused or the picker closed).
  void editHandled();
  // A press of 提交 has ended, stored or not.
  void submissionEnded(bool stored);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void layOutGrid(GridControl* grid, const LineGridFacts& facts);
  void connectGrid(GridControl* grid, const LineGridFacts& facts);
  void handleEdit(const LineGridFacts& facts, int row, int column);
  void typedName(const LineGridFacts& facts, GridControl* grid, int row);
  void typedQuantity(const LineGridFacts& facts, GridControl* grid, int row);
  void openPicker(const LineGridFacts& facts);
  void cursorMoved(GridControl* grid, int row);
  void deleteSelected();
  void renumber(GridControl* grid);
  void tidyLines();
  void totalChanged();
  void discountChanged();
  void creditClicked();
  void partyLeft();
  void pickParty();
  void showMessages(const QList<Message>& messages);

  AppContext& ctx_;
  const DocumentModeFacts& mode_;
  QLabel* title_ = nullptr;
  QLabel* partyLabel_ = nullptr;
  QLineEdit* party_ = nullptr;
  QPushButton* find_ = nullptr;
  QLineEdit* orderNumber_ = nullptr;
  QFrame* body_ = nullptr;
  GridControl* single_ = nullptr;
  GridControl* back_ = nullptr;
  GridControl* given_ = nullptr;
  QLabel* marker_ = nullptr;
  QLineEdit* remark_ = nullptr;
  QLabel* words_ = nullptr;
  QLineEdit* total_ = nullptr;
  QFrame* discountPanel_ = nullptr;
  QLineEdit* discount_ = nullptr;
  QPlainTextEdit* holder_ = nullptr;
  QLabel* issuer_ = nullptr;
  QRadioButton* paid_ = nullptr;
  QRadioButton* credit_ = nullptr;
  QLineEdit* actual_ = nullptr;
  QPushButton* submit_ = nullptr;
  QMenu* menu_ = nullptr;
  GridControl* menuGrid_ = nullptr;
  QString pickerTarget_;
  QString pickerPriceMode_;
  bool submitted_ = false;
  bool submitting_ = false;
  bool creditAllowed_ = false;
  bool askingParty_ = false;
};
