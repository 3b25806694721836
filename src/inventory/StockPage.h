#pragma once

#include <QWidget>

class AppContext;
class ColourPicker;
class GridControl;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The 仓库 page of the main window: the stock list of 库存 in the grid 高级表格库存, filled by
// 查询, with the buttons that insert, import, export and clear stock, the header colour picker
// and the grid's pop-up menu "库存" (修改产品参数, 删除该条库存). A user holding 修改库存 edits
// the grid in place, and each edit is stored (or refused, and the cell shows its old text).
class StockPage : public QWidget {
  Q_OBJECT

 public:
  explicit StockPage(AppContext& ctx, QWidget* parent = nullptr);
  ~StockPage() override;

  // After a login: in-place editing follows the permission "修改库存", and the grid is laid out
  // again (empty, with the cost column hidden unless the user is an administrator).
  void applyLogin();
  // After the main window changed size: the grid takes the tab's size less its margins, and the
  // title picture the given width. The grid never reaches below the page, so its horizontal
  // scroll bar stays in sight (the page is shorter than the tab by the tab bar).
  void applyTabSize(int tabWidth, int tabHeight, int titleWidth);

  GridControl* grid() const { return grid_; }
  // True while 查询 is filling the grid.
  bool isQueryRunning() const { return busy_; }

 public slots:
  void runQuery();

 signals:
  // 查询 has listed every row (or was stopped).
  void queryFinished(int rows);
  // An in-place edit of the grid was stored (or refused, and the old text is back).
  void cellStored(bool stored);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitGrid();
  void buildControls();
  void layoutGrid();
  void whiteHeaderText();
  void applyStartupLooks();
  void headerColourPicked(quint32 colour);
  void gridRightReleased(const QPoint& globalPos);
  void storeCell(int row, int column, const QString& item, const QString& oldText, const QString& newText);

  void insertItem();
  void changeItem();
  void deleteItem();
  void clearStock();
  void importStock();
  void exportTemplate();
  void exportStock();

  AppContext& ctx_;
  QLabel* title_ = nullptr;
  QPushButton* insertButton_ = nullptr;
  QPushButton* importButton_ = nullptr;
  QPushButton* templateButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  QPushButton* clearButton_ = nullptr;
  ColourPicker* colourPicker_ = nullptr;
  QComboBox* keyField_ = nullptr;
  QLineEdit* keyword_ = nullptr;
  QComboBox* comparison_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QPushButton* queryButton_ = nullptr;
  GridControl* grid_ = nullptr;
  QMenu* menu_ = nullptr;
  bool busy_ = false;
  QSize wantedGridSize_;
};
