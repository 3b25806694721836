#pragma once

#include <QDialog>
#include <optional>

#include "registers/RegisterKind.h"
#include "registers/RegisterPaging.h"
#include "registers/RegisterQuery.h"

class AppContext;
class ColourPicker;
class GridControl;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QWidget;

// The register of one kind of stored document ("采购", "销售", "换货", "退货", or "收付" for the
// receipt and payment vouchers): a search by one column and an optional date range, the rows
// page by page (the grid holds one page at a time, its rows numbered on across pages), export
// of every row found, clearing the whole table, and the print view of the cursor row, where a
// document bought or sold on credit can also be settled.
class RegisterWindow : public QDialog {
  Q_OBJECT

 public:
  // kind: one of registerKinds().
  RegisterWindow(AppContext& ctx, const QString& kind, QWidget* parent = nullptr);
  ~RegisterWindow() override;

  const RegisterKindInfo& kind() const { return info_; }
  GridControl* grid() const { return grid_; }
  // The reading flag: on from the start of a search until its first page is in the grid.
  bool isReading() const { return reading_; }
  // The text of a part of the status bar (0-7).
  QString statusText(int part) const;
  const RegisterPaging& paging() const { return paging_; }

 signals:
  // A page has been loaded into the grid (or a search found nothing).
  void pageLoaded();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildControls();
  void applyStartupLooks();
  void layoutGrid();
  void setStatus(int part, const QString& text);

  void search();
  void loadPage();
  void pageFilled(bool cancelled);
  void colourRows();
  void move(RegisterPaging::Move move);
  void jump();
  void jumpTextChanged(const QString& text);
  void pageSizeEditingFinished();
  void applyPageSize(qint64 size);
  void headerColourPicked(quint32 colour);
  void storeColumnWidths();
  void gridRightReleased(const QPoint& globalPos);
  void openPrintView();
  void exportRows();
  void clearTable();

  AppContext& ctx_;
  const RegisterKindInfo& info_;
  RegisterPaging paging_;
  std::optional<RegisterStatement> search_;  // the last search that listed rows
  bool reading_ = false;
  // Status (是否结款) of each row of the page being filled; empty for the vouchers.
  std::vector<bool> creditRows_;

  QComboBox* searchColumn_ = nullptr;
  QLineEdit* searchText_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QCheckBox* useDates_ = nullptr;
  QWidget* datePanel_ = nullptr;
  QDateTimeEdit* fromDate_ = nullptr;
  QDateTimeEdit* toDate_ = nullptr;
  QLineEdit* jumpBox_ = nullptr;
  QLineEdit* pageSizeBox_ = nullptr;
  ColourPicker* colourPicker_ = nullptr;
  GridControl* grid_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QLabel* statusParts_[8] = {};
  QMenu* menu_ = nullptr;
};
