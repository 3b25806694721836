#pragma once

#include <QDialog>

class AppContext;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;

// The settings window, opened from the main window's 系统设置 for every logged-in user. Page
// 账户设置: change one's own password, create accounts. Page 权限设置 (administrators only): list
// the accounts of level 员工, load and save each one's rights and minimum discount rate, delete
// accounts. Page 基础设置: the print header, the grid line styles and the row-colour switches,
// each stored as soon as it changes.
class SettingsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit SettingsWindow(AppContext& ctx, QWidget* parent = nullptr);

 private:
  void buildAccountPage(QWidget* page);
  void buildRightsPage(QWidget* page);
  void buildBasicPage(QWidget* page);
  void buildRightsGrid();
  void fillBasicPage();

  void pageChanged(int index);
  void changePassword();
  void createAccount();
  void loadAccounts();
  void loadRights(const QString& account);
  void saveRights();
  void deleteAccount();

  AppContext& ctx_;
  QTabWidget* tabs_ = nullptr;
  QLineEdit* changedPassword_ = nullptr;
  QLineEdit* newAccount_ = nullptr;
  QLineEdit* newPassword_ = nullptr;
  QRadioButton* administrator_ = nullptr;
  QRadioButton* staff_ = nullptr;
  QComboBox* accounts_ = nullptr;
  QTableWidget* rights_ = nullptr;
  QLineEdit* company_ = nullptr;
  QLineEdit* address_ = nullptr;
  QLineEdit* contact_ = nullptr;
  QComboBox* registerLines_ = nullptr;
  QComboBox* stockLines_ = nullptr;
  QComboBox* logLines_ = nullptr;
  QCheckBox* registerColours_ = nullptr;
  QCheckBox* logColours_ = nullptr;
};
