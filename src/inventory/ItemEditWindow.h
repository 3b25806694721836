#pragma once

#include <QDialog>
#include <QStringList>

class AppContext;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Enters a new stock item (insert mode) or changes the parameters of an item of the stock list
// (update mode, which takes the grid row's texts). The window stays open after each success,
// with its boxes emptied, for the next item.
class ItemEditWindow : public QDialog {
  Q_OBJECT

 public:
  enum class Mode { Insert, Update };

  // stockRow: the texts of the stock grid's columns 1-9 (物品名称 .. 备注, prices with their
  // "元"), used in update mode.
  explicit ItemEditWindow(AppContext& ctx, Mode mode = Mode::Insert, const QStringList& stockRow = {},
                          QWidget* parent = nullptr);

  Mode mode() const { return mode_; }

 private:
  void fillFromRow(const QStringList& stockRow);
  void submit();
  void clearBoxes();

  AppContext& ctx_;
  Mode mode_;
  QLineEdit* name_ = nullptr;
  QLineEdit* abbreviation_ = nullptr;
  QLineEdit* size_ = nullptr;
  QLineEdit* model_ = nullptr;
  QLineEdit* unit_ = nullptr;
  QLineEdit* quantity_ = nullptr;
  QLineEdit* cost_ = nullptr;
  QLineEdit* price_ = nullptr;
  QPlainTextEdit* note_ = nullptr;
  QPushButton* button_ = nullptr;
};
