#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "../app/AppDriver.h"
#include "ReportsTestHelpers.h"
#include "app/PictureButton.h"
#include "reports/LogWindow.h"
#include "reports/PeriodSalesWindow.h"
#include "reports/TurnoverWindow.h"

namespace {

void clickButton(MainWindow& w, const QString& name) {
  auto* button = w.findChild<PictureButton*>(name);
  QVERIFY2(button, qPrintable(name));
  QTest::mouseClick(button, Qt::LeftButton);
}

template <typename T>
int openWindows() {
  int n = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<T*>(top) && top->isVisible()) ++n;
  return n;
}

}  // namespace

class TestReportWindows : public QObject {
  Q_OBJECT

 private slots:
  // The three report windows open beside the main window, once each, and go at logout, so that
  // no stored data stays on screen for the next person.
  void openedOnceAndClosedAtLogout() {
    TestContext t;
    t.createStore();
    MainWindow w(t.ctx());
    showAndLogIn(w, QStringLiteral("admin"), QStringLiteral("123"));

    clickButton(w, QStringLiteral("图形按钮营业额"));
    clickButton(w, QStringLiteral("图形按钮日记"));
    QAction* sales = menuItem(w, QStringLiteral("产品销售明细"), QStringLiteral("查看报表"));
    QVERIFY(sales);
    sales->trigger();
    QVERIFY(w.turnoverWindow() && w.turnoverWindow()->isVisible());
    QVERIFY(w.periodSalesWindow() && w.periodSalesWindow()->isVisible());
    QVERIFY(w.logWindow() && w.logWindow()->isVisible());
    QVERIFY(!w.turnoverWindow()->isModal() && !w.logWindow()->isModal() && !w.periodSalesWindow()->isModal());
    QCOMPARE(w.logWindow()->windowTitle(), QStringLiteral("运行日记"));
    QTRY_VERIFY(!w.logWindow()->isReading());
    QVERIFY(w.logWindow()->statusText(1).toInt() > 0);  // the login row at least

    // Opening again shows the window that is open.
    LogWindow* log = w.logWindow();
    clickButton(w, QStringLiteral("图形按钮日记"));
    QCOMPARE(w.logWindow(), log);
    QCOMPARE(openWindows<LogWindow>(), 1);

    // A closed window is gone; the next opening makes a new one.
    QVERIFY(w.turnoverWindow()->close());
    QTRY_VERIFY(!w.turnoverWindow());
    clickButton(w, QStringLiteral("图形按钮营业额"));
    QVERIFY(w.turnoverWindow() && w.turnoverWindow()->isVisible());

    QAction* logOut = menuItem(w, QStringLiteral("   系统   "), QStringLiteral("注销系统"));
    QVERIFY(logOut);
    logOut->trigger();
    QVERIFY(!w.turnoverWindow());
    QVERIFY(!w.periodSalesWindow());
    QVERIFY(!w.logWindow());
    QCOMPARE(openWindows<TurnoverWindow>() + openWindows<PeriodSalesWindow>() + openWindows<LogWindow>(), 0);
    waitForLogin(w);
    QCOMPARE(t.ui().messages(), QList<Message>());
  }
};

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
