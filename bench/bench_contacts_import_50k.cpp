// Imports a CSV file of 50,000 contacts into an empty customer book the way the address book's
// 导入表格 does (file chosen, read whole, cut into fields, names checked, every row inserted in
// one transaction with the progress bar moving) and compares it with the sqlite3 shell's .import
// of the same rows into an empty copy of the table, with the same name index, in the same file,
// each side three times in turn, best against best.

#include <QAction>
#include <QApplication>

#include "GeneratedStore.h"
#include "ImportComparison.h"
#include "StoreGenerator.h"
#include "contacts/ContactImport.h"
#include "contacts/ContactsWindow.h"
#include "core/GbkText.h"

namespace {

constexpr int kRows = 50000;
const QString kName = QStringLiteral("contacts_import_50k");

}  // namespace

int main(int argc, char** argv) {
  bench::offscreenByDefault();
  QApplication app(argc, argv);
  using namespace benchstore;

  GeneratedStore store;
  if (!store.create(StoreSize{0, 0, 0, 0}, "contacts_import_50k")) return 1;
  AppContext& ctx = store.ctx();
  // The program's file: the template's header and the rows in 8-bit Chinese text, CR LF. The
  // shell's file: the same rows in UTF-8.
  QString ours = contactTemplateHeader() + QStringLiteral("\r\n");
  QString theirs = QStringLiteral("类型,用户名,电话,地址,折扣,备注\n");
  for (int n = 0; n < kRows; ++n) {
    const QString line = generatedContactCsvLine(n);
    ours += line + QStringLiteral("\r\n");
    theirs += line + QLatin1Char('\n');
  }
  const ImportComparison comparison{kName, QStringLiteral("客户"), QStringLiteral("客户副本"),
                                    store.path(QStringLiteral("shell.csv")), kRows};
  store.interaction.fileToOpen = store.path(QStringLiteral("contacts.csv"));
  if (!writeBytes(store.interaction.fileToOpen, toGbk(ours)) || !writeBytes(comparison.shellFile, theirs.toUtf8())) {
    return fail("contacts_import_50k: cannot write the CSV files");
  }
  if (!makeEmptyCopy(ctx.db(), comparison, QStringLiteral("类型,用户名,电话,地址,折扣,备注"), QStringLiteral("用户名")))
    return fail("contacts_import_50k: cannot make the copy of 客户");
  ContactsWindow window(ctx, QStringLiteral("客户"));
  window.show();
  QApplication::processEvents();
  QAction* import = nullptr;
  for (QAction* a : window.findChildren<QAction*>())
    if (a->text() == QStringLiteral("导入表格")) import = a;
  if (!import) return fail("contacts_import_50k: no 导入表格");

  QStringList& messages = store.interaction.messages;
  return compareImportWithShell(ctx, comparison, [&]() -> double {
    messages.clear();
    bench::Stopwatch stopwatch;
    import->trigger();
    const double seconds = stopwatch.seconds();
    if (messages != QStringList{contactImportDoneText(kRows)}) {
      std::fprintf(stderr, "contacts_import_50k: the program said: %s\n",
                   qPrintable(messages.join(QStringLiteral(" / "))));
      return -1;
    }
    return seconds;
  });
}
