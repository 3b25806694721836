#pragma once

#include <QWidget>
#include <memory>

#include "inventory/StockWarning.h"

class AppContext;
class GridControl;
class QMenu;
class QPushButton;
class QTimer;
class QTreeView;
class RecordSet;
class StockItemListModel;

// The stock warning list: items picked from the stock (double click in the list on the left)
// with the quantity at which each warns, saved to the file 预警列表 by 保存. The main window
// creates it hidden at start-up and shows it on request; closing it only hides it, so it lives,
// with its list, for the whole run.
class StockAlertWindow : public QWidget {
  Q_OBJECT

 public:
  explicit StockAlertWindow(AppContext& ctx, QWidget* parent = nullptr);
  ~StockAlertWindow() override;

  // The warning rows as the grid shows them, in order.
  QList<StockWarningRow> rows() const;
  GridControl* grid() const { return grid_; }
  // True while 刷新 is reading the stock into the item list.
  bool isRefreshing() const { return records_ != nullptr; }

 public slots:
  void refresh();
  void save();
  // Appends a warning row for the item with the quantity "1".
  void addItem(const QString& name);
  // Deletes the grid's current row and numbers the rows again from 1.
  void deleteCurrentRow();
  // After a login: the saved warning list is shown again when a logout emptied the window.
  void applyLogin();

 signals:
  void refreshFinished(int items);

 private:
  void layoutGrid();
  void loadSavedList();
  // A logout: the window hides and shows no stock names or quantities until the next login.
  void emptyForLogout();
  void renumber();
  void readSlice();

  AppContext& ctx_;
  QTreeView* items_ = nullptr;
  StockItemListModel* itemModel_ = nullptr;
  QPushButton* refreshButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  GridControl* grid_ = nullptr;
  QMenu* menu_ = nullptr;
  QTimer* readTimer_ = nullptr;
  std::unique_ptr<RecordSet> records_;
  bool emptiedByLogout_ = false;
};
