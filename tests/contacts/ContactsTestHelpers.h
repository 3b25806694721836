#pragma once

// Small helpers shared by the address book tests: filling a book, finding controls and menu
// items by name, clicking the tree and the grid like a user.

#include <QAction>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "GridTexts.h"
#include "TestContext.h"
#include "contacts/ContactsWindow.h"
#include "ui/GridControl.h"

// How a failed comparison shows a message: its text, title and icon.
inline char* toString(const Message& m) {
  return qstrdup(QStringLiteral("[%1 | %2 | %3]").arg(m.text, m.title).arg(int(m.icon)).toUtf8().constData());
}

namespace contacts_test {

struct Row {
  QString category;
  QString name;
  QString phone;
  QString address = {};
  QString discount = {};
  QString remark = {};
};

// Adds contacts to a book directly, in the order given.
inline void addContacts(TestContext& t, const QString& table, const QList<Row>& rows) {
  for (const Row& r : rows) {
    const bool customers = table == QStringLiteral("客户");
    const QString sql = customers ? QStringLiteral(
                                        "insert into 客户(类型,用户名,电话,地址,折扣,备注,操作员) "
                                        "values(?1,?2,?3,?4,?5,?6,'admin')")
                                  : QStringLiteral(
                                        "insert into 供应商(类型,用户名,电话,地址,备注,操作员) "
                                        "values(?1,?2,?3,?4,?5,'admin')");
    QVariantList values{r.category, r.name, r.phone, r.address};
    if (customers) values << r.discount;
    values << r.remark;
    QVERIFY2(t.db().execute(sql, values), qPrintable(t.db().lastError()));
  }
}

inline void addCategoryRow(TestContext& t, const QString& table, const QString& name) {
  QVERIFY(t.db().execute(QStringLiteral("insert into %1(父名称) values(?1)").arg(table), {name}));
}

// Adds `count` customers named 客户0, 客户1, ... in one statement.
inline void addManyCustomers(TestContext& t, int count) {
  QVERIFY(t.db().execute(QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i+1<?1) "
                                        "insert into 客户(类型,用户名,电话,地址,折扣,备注,操作员) "
                                        "select '未分类','客户'||i,'138'||i,'城东','9','','admin' from n"),
                         {count}));
}

template <typename T>
T* child(QWidget& w, const QString& name) {
  T* found = w.findChild<T*>(name);
  if (!found) qWarning("no control %s", qPrintable(name));
  return found;
}

inline QAction* menuItem(QWidget& w, const QString& text) {
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == text) return a;
  qWarning("no menu item %s", qPrintable(text));
  return nullptr;
}

inline void trigger(QWidget& w, const QString& text) {
  QAction* a = menuItem(w, text);
  QVERIFY(a);
  a->trigger();
}

inline GridControl* grid(QWidget& w) {
  return child<GridControl>(w, QStringLiteral("高级表格1"));
}

inline QTreeWidget* tree(QWidget& w) {
  return child<QTreeWidget>(w, QStringLiteral("树型框1"));
}

inline QTreeWidgetItem* treeItem(QWidget& w, const QString& text) {
  const QList<QTreeWidgetItem*> items = tree(w)->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return items.value(0);
}

// Clicks a tree item as a user does (the mouse, not the selection model).
inline void clickTreeItem(QWidget& w, const QString& text) {
  QTreeWidget* t = tree(w);
  QTreeWidgetItem* item = treeItem(w, text);
  QVERIFY2(item, qPrintable(text));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
}

// Waits until the window's read has ended and every row is in the grid.
inline bool waitForRead(ContactsWindow& w) {
  if (!w.isReading()) return true;
  QSignalSpy done(&w, &ContactsWindow::readingFinished);
  return done.wait(20000) || !w.isReading();
}

// The centre of grid cell (row, column) in the view's viewport.
inline QPoint cellCentre(GridControl& g, int row, int column) {
  return g.view()->visualRect(g.model().viewIndex(row, column)).center();
}

inline void clickCell(GridControl& g, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(g.view()->viewport(), button, {}, cellCentre(g, row, column));
}

// A double click as the window system delivers it: press, release, double click, release.
inline void doubleClickCell(GridControl& g, int row, int column) {
  const QPoint pos = cellCentre(g, row, column);
  QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, pos);
  QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, pos);
  QTest::mouseRelease(g.view()->viewport(), Qt::LeftButton, {}, pos);
}

// The texts of grid columns 1.. of every data row.
inline QList<QStringList> gridRows(GridControl& g) {
  QList<QStringList> rows;
  for (int r = 1; r < g.rowCount(); ++r) {
    QStringList cells;
    for (int c = 1; c < g.columnCount(); ++c) cells << g.text(r, c);
    rows << cells;
  }
  return rows;
}

inline Message plain(const QString& text, const QString& title = {}, MessageIcon icon = MessageIcon::None) {
  return Message{text, title, icon};
}

}  // namespace contacts_test

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace contacts_test {

struct ModalWatch {
  bool seen = false;  // the dialog came
  bool done = false;  // the watch has ended
};

// Runs `act` on the modal dialog of class T once it is open (inside its own event loop), then
// closes it unless `act` did. The watch ends when the dialog has come or after `patienceMs`.
template <typename T>
std::shared_ptr<ModalWatch> onNextModal(std::function<void(T&)> act, int patienceMs = 2000) {
  auto watch = std::make_shared<ModalWatch>();
  auto* timer = new QTimer;
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, waited, watch, act, patienceMs] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    *waited += timer->interval();
    if (!dialog && *waited < patienceMs) return;
    timer->stop();
    timer->deleteLater();
    watch->done = true;
    if (!dialog) return;
    watch->seen = true;
    act(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  timer->start(5);
  return watch;
}

}  // namespace contacts_test
