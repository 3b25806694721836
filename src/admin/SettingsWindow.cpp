/*
 * Builds the modal 系统设置 dialog with its three pages and hands each button, combo choice and check
 * box to Accounts or DisplaySettings. Whatever messages those return are shown in order through
 * the context's interaction. The constructor builds the rights page before buildRightsGrid,
 * because the grid fills the table that page creates. fillBasicPage sets the stored values first
 * and connects the change signals only afterwards. pageChanged sends anyone who is not an
 * administrator back from the rights page.
 */
#include "admin/SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>

#include "admin/Accounts.h"
#include "admin/DisplaySettings.h"
#include "admin/PermissionNames.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "ui/PlacedCaptionsWidget.h"

namespace {

// These indexes follow the order of the addTab calls in the constructor; reordering the tabs means
// changing them too.
constexpr int kAccountPage = 0;
constexpr int kRightsPage = 1;

const QString kCompanyPlaceholder = QStringLiteral("青禾进销存Sqlite版");

// The small mark in front of each section title of a page.
QLabel* sectionMark(const QString& name, const QPoint& place, QWidget* parent) {
  QPixmap mark(12, 12);
  mark.fill(Qt::transparent);
  {
    // The painter lives only inside this block, so it has finished with the pixmap before the
    // pixmap is handed to the label.
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x8b, 0x57));
    p.drawRoundedRect(QRectF(1, 1, 10, 10), 2, 2);
  }
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setPixmap(mark);
  label->setGeometry(place.x(), place.y(), 12, 12);
  return label;
}

QLabel* caption(const QString& name, const QString& text, const QPoint& place, QWidget* parent, bool bold = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAttribute(Qt::WA_TranslucentBackground);
  if (bold) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
  }
  label->move(place);
  // adjustSize runs after the text and font are set, so a bold caption gets a width that fits the
  // bold glyphs; move keeps its top-left corner.
  label->adjustSize();
  return label;
}

QPushButton* button(const QString& name, const QString& text, QStyle::StandardPixmap icon, const QRect& place,
                    QWidget* parent) {
  auto* b = new QPushButton(parent->style()->standardIcon(icon), text, parent);
  b->setObjectName(name);
  b->setGeometry(place);
  // Push buttons in a dialog are auto-default in Qt, so Enter in an edit box could otherwise click
  // one of them.
  b->setAutoDefault(false);
  return b;
}

QLineEdit* editBox(const QString& name, const QRect& place, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(place);
  return box;
}

// A line-style combo: the position of an item is the stored style.
QComboBox* lineStyleCombo(const QString& name, const QRect& place, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  // The items are added in style order, so index 0 to 3 is the stored style number that
  // DisplaySettings reads and writes.
  combo->addItems({QStringLiteral("不显示"), QStringLiteral("横线"), QStringLiteral("纵线"), QStringLiteral("表格线")});
  combo->setGeometry(place);
  return combo;
}

void showAll(Interaction& ui, const QList<Message>& messages) {
  // Messages are shown one after another in list order. For example, a failed rights save shows
  // the engine error first and then 更新权限失败.
  for (const Message& m : messages) ui.showMessage(m);
}

}  // namespace

// ctx_ is a reference, so the context must outlive this window.
SettingsWindow::SettingsWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("SettingsWindow"));
  setWindowTitle(QStringLiteral("系统设置"));
  setFixedSize(553, 450);
  setModal(true);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("高级选择夹1"));
  tabs_->setGeometry(2, 3, 544, 412);
  // The pages are created without a parent; addTab reparents them to the tab widget, which then
  // owns them.
  auto* accountPage = new QWidget;
  accountPage->setObjectName(QStringLiteral("账户设置"));
  auto* rightsPage = new QWidget;
  rightsPage->setObjectName(QStringLiteral("权限设置"));
  auto* basicPage = new QWidget;
  basicPage->setObjectName(QStringLiteral("基础设置"));
  tabs_->addTab(accountPage, QStringLiteral("账户设置"));
  tabs_->addTab(rightsPage, QStringLiteral("权限设置"));
  tabs_->addTab(basicPage, QStringLiteral("基础设置"));

  buildAccountPage(accountPage);
  buildRightsPage(rightsPage);
  buildBasicPage(basicPage);
  buildRightsGrid();
  fillBasicPage();

  // The connection is made after every tab exists, so pageChanged reacts only to page changes made
  // once construction is done.
  connect(tabs_, &QTabWidget::currentChanged, this, &SettingsWindow::pageChanged);
}

void SettingsWindow::buildAccountPage(QWidget* page) {
  sectionMark(QStringLiteral("图片框1"), {12, 35}, page);
  caption(QStringLiteral("透明标签1"), QStringLiteral("修改密码"), {27, 33}, page, true);
  caption(QStringLiteral("透明标签3"), QStringLiteral("修改密码："), {30, 80}, page);
  changedPassword_ = editBox(QStringLiteral("编辑框修改密码"), {99, 71, 290, 32}, page);
  // What is typed shows while it is typed, so a mistake can be seen, and is hidden afterwards.
  changedPassword_->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  auto* change = button(QStringLiteral("超级按钮修改密码"), QStringLiteral("修改"), QStyle::SP_DialogApplyButton,
                        {400, 72, 80, 30}, page);

  sectionMark(QStringLiteral("图片框2"), {12, 114}, page);
  caption(QStringLiteral("透明标签4"), QStringLiteral("创建用户"), {27, 113}, page, true);
  // The two caption rectangles sit at y 0 and 37. With the widget placed at y 150, they line up
  // with the edit boxes at y 150 and 187.
  auto* captions = new PlacedCaptionsWidget(
      QStringLiteral("账 号 名：\r\n\r\n\r\n密    码："),
      {{QStringLiteral("账 号 名："), QRect(0, 0, 68, 26)}, {QStringLiteral("密    码："), QRect(0, 37, 68, 26)}},
      page);
  captions->setObjectName(QStringLiteral("透明标签5"));
  captions->setGeometry(28, 150, 68, 63);
  newAccount_ = editBox(QStringLiteral("编辑框新账号"), {99, 150, 289, 26}, page);
  newPassword_ = editBox(QStringLiteral("编辑框新密码"), {99, 187, 289, 26}, page);
  newPassword_->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  administrator_ = new QRadioButton(QStringLiteral("管理员身份"), page);
  administrator_->setObjectName(QStringLiteral("单选框管理员"));
  administrator_->setGeometry(102, 218, 120, 24);
  administrator_->setToolTip(QStringLiteral("拥有所有权限，可操控所有事件，请慎重"));
  staff_ = new QRadioButton(QStringLiteral("普通员工"), page);
  staff_->setObjectName(QStringLiteral("单选框员工"));
  staff_->setGeometry(227, 218, 120, 24);
  // Both radio buttons share one parent and are therefore mutually exclusive. A new account is 员工
  // unless 管理员身份 is picked.
  staff_->setChecked(true);
  auto* create = button(QStringLiteral("超级按钮创建用户"), QStringLiteral("创建"), QStyle::SP_FileDialogNewFolder,
                        {400, 168, 80, 30}, page);

  connect(change, &QPushButton::clicked, this, &SettingsWindow::changePassword);
  connect(create, &QPushButton::clicked, this, &SettingsWindow::createAccount);
}

void SettingsWindow::buildRightsPage(QWidget* page) {
  sectionMark(QStringLiteral("图片框3"), {12, 35}, page);
  caption(QStringLiteral("透明标签6"), QStringLiteral("设置用户权限"), {27, 33}, page, true);
  caption(QStringLiteral("透明标签2"), QStringLiteral("选择用户："), {32, 78}, page);
  accounts_ = new QComboBox(page);
  accounts_->setObjectName(QStringLiteral("组合框账号"));
  accounts_->setGeometry(100, 72, 138, 27);
  auto* load =
      button(QStringLiteral("超级按钮加载"), QStringLiteral("加载"), QStyle::SP_BrowserReload, {242, 68, 80, 30}, page);
  load->setToolTip(QStringLiteral("读取所有非管理员账号"));
  auto* save = button(QStringLiteral("超级按钮保存权限"), QStringLiteral("保存权限"), QStyle::SP_DialogSaveButton,
                      {329, 68, 80, 30}, page);
  auto* remove = button(QStringLiteral("超级按钮删除账号"), QStringLiteral("删除账号"), QStyle::SP_TrashIcon,
                        {416, 68, 80, 30}, page);
  rights_ = new QTableWidget(page);
  rights_->setObjectName(QStringLiteral("高级表格权限"));
  rights_->setGeometry(26, 111, 507, 292);

  connect(load, &QPushButton::clicked, this, &SettingsWindow::loadAccounts);
  connect(save, &QPushButton::clicked, this, &SettingsWindow::saveRights);
  connect(remove, &QPushButton::clicked, this, &SettingsWindow::deleteAccount);
  // A choice of the user (not the filling of the list by 加载) loads that account's rights.
  connect(accounts_, &QComboBox::activated, this, [this](int index) { loadRights(accounts_->itemText(index)); });
}

void SettingsWindow::buildBasicPage(QWidget* page) {
  auto* group = new QGroupBox(QStringLiteral("打印票头信息设置"), page);
  group->setObjectName(QStringLiteral("分组框1"));
  group->setGeometry(4, 30, 536, 135);
  // Caption offsets 0, 36 and 71 plus the widget's y of 20 give 20, 56 and 91, the y values of the
  // three edit boxes.
  auto* captions = new PlacedCaptionsWidget(QStringLiteral("公司名/店铺名：\r\n\r\n\r\n地址：\r\n\r\n\r\n联系方式："),
                                            {{QStringLiteral("公司名/店铺名："), QRect(0, 0, 104, 32)},
                                             {QStringLiteral("地址："), QRect(0, 36, 104, 32)},
                                             {QStringLiteral("联系方式："), QRect(0, 71, 104, 32)}},
                                            group);
  captions->setObjectName(QStringLiteral("透明标签7"));
  captions->setGeometry(8, 20, 104, 103);
  company_ = editBox(QStringLiteral("编辑框公司名"), {117, 20, 403, 32}, group);
  // fillBasicPage, run later in the constructor, replaces this text with the company line the
  // context holds.
  company_->setText(kCompanyPlaceholder);
  address_ = editBox(QStringLiteral("编辑框地址"), {117, 56, 403, 32}, group);
  contact_ = editBox(QStringLiteral("编辑框联系方式"), {117, 91, 403, 32}, group);

  caption(QStringLiteral("透明标签8"), QStringLiteral("报表表格线条选择:"), {10, 180}, page);
  registerLines_ = lineStyleCombo(QStringLiteral("组合框报表"), {124, 178, 73, 20}, page);
  registerColours_ = new QCheckBox(QStringLiteral("显示实付底色(关闭可加快读取速度)"), page);
  registerColours_->setObjectName(QStringLiteral("选择框报表"));
  registerColours_->setGeometry(208, 177, 249, 24);
  caption(QStringLiteral("透明标签9"), QStringLiteral("库存表格线条选择:"), {10, 212}, page);
  stockLines_ = lineStyleCombo(QStringLiteral("组合框库存"), {124, 210, 73, 20}, page);
  caption(QStringLiteral("透明标签10"), QStringLiteral("日记表格线条选择:"), {11, 242}, page);
  logLines_ = lineStyleCombo(QStringLiteral("组合框日记"), {125, 240, 73, 20}, page);
  logColours_ = new QCheckBox(QStringLiteral("显示区分色(关闭可加快读取速度)"), page);
  logColours_->setObjectName(QStringLiteral("选择框日记"));
  logColours_->setGeometry(209, 239, 249, 24);
}

// The rights grid: a header row and one row per right, the name, a check box for the grant and,
// in the first row only, the minimum discount rate.
void SettingsWindow::buildRightsGrid() {
  const QStringList names = PermissionNames::all();
  // clear drops every item and header label. Each rebuild therefore starts from unchecked boxes
  // and an empty discount cell, which is why loadRights rebuilds before applying an account's
  // rights.
  rights_->clear();
  rights_->setColumnCount(3);
  rights_->setRowCount(static_cast<int>(names.size()));
  rights_->setHorizontalHeaderLabels(
      {QStringLiteral("权限名称"), QStringLiteral("是否获有权限"), QStringLiteral("最低折扣率")});
  rights_->setColumnWidth(0, 150);
  rights_->setColumnWidth(1, 100);
  rights_->setColumnWidth(2, 100);
  rights_->verticalHeader()->setDefaultSectionSize(22);
  // These triggers only reach cells whose flags include ItemIsEditable, which is the discount cell
  // of row 0 alone.
  rights_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  for (int r = 0; r < names.size(); ++r) {
    auto* name = new QTableWidgetItem(names[r]);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    rights_->setItem(r, 0, name);
    auto* granted = new QTableWidgetItem;
    // Column 1 holds the grant as a check state, not as text; saveRights reads it back as
    // Qt::Checked or not.
    granted->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    granted->setCheckState(Qt::Unchecked);
    rights_->setItem(r, 1, granted);
    auto* discount = new QTableWidgetItem;
    // Only the first row, 折扣权限, carries the account's minimum discount rate, so only its discount
    // cell can be edited.
    discount->setFlags(r == 0 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                              : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    rights_->setItem(r, 2, discount);
  }
}

void SettingsWindow::fillBasicPage() {
  // load also sets the program-wide colour switches as a side effect, before any widget is
  // touched.
  const DisplaySettings::Values v = DisplaySettings::load(ctx_);
  company_->setText(v.company);
  address_->setText(v.address);
  contact_->setText(v.contact);
  // The header lines are stored as the page shows them, so an absent company name becomes the
  // default company line in the file.
  DisplaySettings::setHeaderLine(ctx_, DisplaySettings::HeaderLine::Company, v.company);
  DisplaySettings::setHeaderLine(ctx_, DisplaySettings::HeaderLine::Address, v.address);
  DisplaySettings::setHeaderLine(ctx_, DisplaySettings::HeaderLine::Contact, v.contact);
  // setCurrentIndex and setChecked do not emit activated or clicked, so filling the combos and
  // check boxes writes nothing back.
  registerLines_->setCurrentIndex(v.registerLines);
  stockLines_->setCurrentIndex(v.stockLines);
  logLines_->setCurrentIndex(v.logLines);
  registerColours_->setChecked(v.registerColours);
  logColours_->setChecked(v.logColours);

  // textChanged fires on programmatic setText as well. It is connected only after the boxes are
  // filled, and from then on every keystroke rewrites the header line in the context and the file.
  connect(company_, &QLineEdit::textChanged, this, [this](const QString& text) {
    DisplaySettings::setHeaderLine(ctx_, DisplaySettings::HeaderLine::Company, text);
  });
  connect(address_, &QLineEdit::textChanged, this, [this](const QString& text) {
    DisplaySettings::setHeaderLine(ctx_, DisplaySettings::HeaderLine::Address, text);
  });
  connect(contact_, &QLineEdit::textChanged, this, [this](const QString& text) {
    DisplaySettings::setHeaderLine(ctx_, DisplaySettings::HeaderLine::Contact, text);
  });
  // activated passes the chosen position, which lineStyleCombo makes equal to the style number.
  connect(registerLines_, &QComboBox::activated, this,
          [this](int style) { DisplaySettings::setLineStyle(ctx_, AppEvents::kRegisterLines, style); });
  connect(stockLines_, &QComboBox::activated, this,
          [this](int style) { DisplaySettings::setLineStyle(ctx_, AppEvents::kStockLines, style); });
  connect(logLines_, &QComboBox::activated, this,
          [this](int style) { DisplaySettings::setLineStyle(ctx_, AppEvents::kLogLines, style); });
  connect(registerColours_, &QCheckBox::clicked, this,
          [this](bool on) { DisplaySettings::setRegisterColours(ctx_, on); });
  connect(logColours_, &QCheckBox::clicked, this, [this](bool on) { DisplaySettings::setLogColours(ctx_, on); });
}

void SettingsWindow::pageChanged(int index) {
  // Administrators and every other page pass through untouched. A non-administrator is put back on
  // the account page and then told why.
  if (index != kRightsPage || ctx_.user().isAdministrator()) return;
  tabs_->setCurrentIndex(kAccountPage);
  ctx_.interaction().showMessage(Accounts::kNotAdministrator);
}

void SettingsWindow::changePassword() {
  const QString account = ctx_.user().account;
  const std::optional<QString> current =
      ctx_.interaction().askSecret(Accounts::currentPasswordPrompt(), Accounts::currentPasswordTitle(account));
  // When askSecret returns no value, the change ends here with no message and the password box
  // keeps its text.
  if (!current) return;
  // The new password is whatever the box holds when the current one is confirmed, so an empty box
  // is passed on as it is.
  showAll(ctx_.interaction(), Accounts::changePassword(ctx_, *current, changedPassword_->text()).messages);
}

void SettingsWindow::createAccount() {
  // The boxes and the radio choice are left as they are after the call, whether it succeeded or
  // failed.
  const Accounts::Result result =
      Accounts::createAccount(ctx_, newAccount_->text(), newPassword_->text(), administrator_->isChecked());
  showAll(ctx_.interaction(), result.messages);
}

void SettingsWindow::loadAccounts() {
  const Accounts::AccountList list = Accounts::staffAccounts(ctx_.db());
  // On failure the combo keeps its old list and the grid keeps whatever it showed.
  if (!list.ok) {
    ctx_.interaction().showMessage(list.error);
    return;
  }
  accounts_->clear();
  accounts_->addItems(list.names);
  // With no staff accounts the combo stays empty and the grid is left as it was.
  if (accounts_->count() == 0) return;
  // setCurrentIndex does not emit activated, so the first account's rights are loaded here
  // explicitly.
  accounts_->setCurrentIndex(0);
  loadRights(accounts_->itemText(0));
}

void SettingsWindow::loadRights(const QString& account) {
  const Accounts::Rights rights = Accounts::loadRights(ctx_.db(), account);
  if (!rights.ok) {
    ctx_.interaction().showMessage(rights.error);
    return;
  }
  // Rows are matched by position. If a table holds fewer rows than the grid, the remaining rows
  // stay unchecked; extra table rows are ignored by the rowCount bound.
  buildRightsGrid();
  for (int k = 0; k < rights.granted.size() && k < rights_->rowCount(); ++k)
    rights_->item(k, 1)->setCheckState(rights.granted[k] ? Qt::Checked : Qt::Unchecked);
  // The discount is shown only when the table returned at least one row, as minimumDiscount comes
  // from its first row.
  if (!rights.granted.isEmpty()) rights_->item(0, 2)->setText(rights.minimumDiscount);
}

void SettingsWindow::saveRights() {
  // Without a chosen account nothing is saved and no message is shown.
  if (accounts_->currentIndex() < 0) return;
  QList<Accounts::RightRow> rows;
  for (int r = 0; r < rights_->rowCount(); ++r)
    rows << Accounts::RightRow{rights_->item(r, 0)->text(), rights_->item(r, 1)->checkState() == Qt::Checked};
  // The discount is passed on exactly as typed, an empty cell included.
  const QString discount = rights_->item(0, 2)->text();
  showAll(ctx_.interaction(), Accounts::saveRights(ctx_, accounts_->currentText(), rows, discount).messages);
}

void SettingsWindow::deleteAccount() {
  // An empty combo gives an empty account name. Accounts checks the caller's rights first, so an
  // administrator named admin gets no message while anyone else is refused.
  const Accounts::Result result = Accounts::deleteAccount(ctx_, accounts_->currentText());
  showAll(ctx_.interaction(), result.messages);
  // Reloading after a delete drops the removed name from the combo and shows the rights of the
  // first remaining account.
  if (result.ok) loadAccounts();
}
