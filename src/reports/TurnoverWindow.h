#pragma once

#include <QFutureWatcher>
#include <QTime>
#include <QWidget>
#include <array>
#include <atomic>

#include "reports/Turnover.h"

class AppContext;
class BarChart;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

// 计算营业额: the money of a period per kind of document and voucher, on credit and settled,
// with the grand total and a bar chart of the eight totals. The sums are read in a worker so the
// window stays usable; 计算 pressed again while they are read does nothing.
class TurnoverWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TurnoverWindow(AppContext& ctx, QWidget* parent = nullptr);
  ~TurnoverWindow() override;

  bool isComputing() const { return computing_; }
  // The chart as last drawn (empty before the first 计算).
  const TurnoverChart& chart() const { return chart_; }

 signals:
  // A computation has ended and its sums are on screen.
  void computed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildPeriod();
  void buildDetails();
  void buildChart();
  void compute();
  void showResult();
  void drawChart();
  void toggleChart();
  void stopWorker();

  AppContext& ctx_;
  QGroupBox* periodBox_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QPushButton* computeButton_ = nullptr;
  QLabel* toggle_ = nullptr;
  QGroupBox* details_ = nullptr;
  // Per line: the total, unpaid and settled labels (vouchers have the total only).
  std::array<std::array<QLabel*, 3>, kTurnoverLines> values_{};
  QLabel* fromText_ = nullptr;
  QLabel* toText_ = nullptr;
  QLabel* total_ = nullptr;
  QLabel* notNumbers_ = nullptr;
  QWidget* chartBox_ = nullptr;
  BarChart* barChart_ = nullptr;

  TurnoverChart chart_;
  QFutureWatcher<TurnoverResult> worker_;
  QTime timeOfDay_;
  std::atomic<bool> stop_{false};
  bool computing_ = false;
};
