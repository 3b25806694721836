#pragma once

#include <QDialog>

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the administrator's name and password (typed twice) when there is no store yet, and
// creates the account set; the success message offers to open the user guide. exec() returns Accepted only when the
// set-up succeeded; any other way out of the window ends the program.
class FirstUseWindow : public QDialog {
  Q_OBJECT

 public:
  explicit FirstUseWindow(AppContext& ctx, QWidget* parent = nullptr);

  bool setupSucceeded() const { return succeeded_; }
  // True when a failure requires the program to end (the window has closed itself).
  bool mustEndProgram() const { return endProgram_; }

 private slots:
  void openAccountSet();

 private:
  AppContext& ctx_;
  QLineEdit* account_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* confirmation_ = nullptr;
  QPushButton* openButton_ = nullptr;
  bool succeeded_ = false;
  bool endProgram_ = false;
};
