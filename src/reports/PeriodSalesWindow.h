#pragma once

#include <QFutureWatcher>
#include <QTime>
#include <QWidget>
#include <atomic>

#include "reports/PeriodSales.h"

class AppContext;
class GridControl;
class QDateEdit;
class QPushButton;

// 产品区间销售状态报表: one row per item name with the sum of its movements in a period, which
// can be printed. The movements are grouped in a worker so the window stays usable; while that
// runs the window cannot be closed and 计算 does nothing.
class PeriodSalesWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PeriodSalesWindow(AppContext& ctx, QWidget* parent = nullptr);
  ~PeriodSalesWindow() override;

  bool isBusy() const { return busy_; }

  static inline const QString kCaption = QStringLiteral("产品区间销售状态报表，数据量大时请耐心等待");
  static inline const QString kBusyCaption = QStringLiteral("正在计算中，如果数量过大，耗时较久，请耐心等待");
  static inline const QString kDoneCaption = QStringLiteral("产品区间销售状态报表");

 signals:
  // A computation has ended, its rows are in the grid and "计算完毕" has been shown.
  void computed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOutGrid();
  void compute();
  void showResult();

  AppContext& ctx_;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QPushButton* computeButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* previewButton_ = nullptr;
  GridControl* grid_ = nullptr;
  QFutureWatcher<PeriodSalesResult> worker_;
  QTime timeOfDay_;
  std::atomic<bool> stop_{false};
  bool busy_ = false;
};
