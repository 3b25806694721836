// Imports a CSV file of 50,000 contacts into an empty customer book the way the address book's
// 导入表格 does (file chosen, read whole, cut into fields, names checked, every row inserted in
// one transaction with the progress bar moving) and compares it with the sqlite3 shell's .import
// of the same rows into an empty copy of the table, with the same name index, in the same file,
// each side three times in turn, best against best.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "GeneratedStore.h"
#include "StoreGenerator.h"
#include "contacts/ContactImport.h"
#include "contacts/ContactsWindow.h"
#include "core/GbkText.h"

namespace {

constexpr int kRows = 50000;
const QString kName = QStringLiteral("contacts_import_50k");

// Chooses the given file in the open dialog and records what the program shows.
class FileInteraction final : public Interaction {
 public:
  explicit FileInteraction(QString file) : file_(std::move(file)) {}
  void showMessage(const Message& message) override { messages << message.text; }
  bool askYesNo(const Message&, DefaultButton) override { return false; }
  std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
  QString openFileName(const QString&, const QString&, const QString&) override { return file_; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<quint32> chooseColour(quint32) override { return std::nullopt; }

  QStringList messages;

 private:
  QString file_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  using namespace benchstore;

  QTemporaryDir dir;
  QString error;
  if (!dir.isValid() || !generateStore(dir.path(), StoreSize{0, 0, 0, 0}, &error)) {
    return fail(qPrintable(QStringLiteral("contacts_import_50k: no store: ") + error));
  }
  // The program's file: the template's header and the rows in 8-bit Chinese text, CR LF. The
  // shell's file: the same rows in UTF-8.
  QString ours = contactTemplateHeader() + QStringLiteral("\r\n");
  QString theirs = QStringLiteral("类型,用户名,电话,地址,折扣,备注\n");
  for (int n = 0; n < kRows; ++n) {
    const QString line = generatedContactCsvLine(n);
    ours += line + QStringLiteral("\r\n");
    theirs += line + QLatin1Char('\n');
  }
  const QString oursPath = QDir(dir.path()).filePath(QStringLiteral("contacts.csv"));
  const QString theirsPath = QDir(dir.path()).filePath(QStringLiteral("shell.csv"));
  if (!writeBytes(oursPath, toGbk(ours)) || !writeBytes(theirsPath, theirs.toUtf8())) {
    return fail("contacts_import_50k: cannot write the CSV files");
  }

  SystemClock clock;
  FileInteraction interaction(oursPath);
  AppContext ctx(dir.path(), clock, interaction);
  if (!openStore(ctx)) return fail("contacts_import_50k: the store does not open");
  if (!ctx.db().execute(
          QStringLiteral("create table 客户副本 as select 类型,用户名,电话,地址,折扣,备注 from 客户 where 0")) ||
      !ctx.db().execute(QStringLiteral("create index 客户副本_用户名 on 客户副本(用户名)"))) {
    return fail("contacts_import_50k: cannot make the copy of 客户");
  }
  ContactsWindow window(ctx, QStringLiteral("客户"));
  window.show();
  QApplication::processEvents();
  QAction* import = nullptr;
  for (QAction* a : window.findChildren<QAction*>())
    if (a->text() == QStringLiteral("导入表格")) import = a;
  if (!import) return fail("contacts_import_50k: no 导入表格");

  // Each run starts from an empty table; emptying it is not timed.
  const auto countRows = [&](const QString& table) -> qint64 {
    RecordSet count;
    if (!count.prepare(QStringLiteral("select count(*) from ") + table, ctx.db()) || !count.step()) return -1;
    return count.integer(1);
  };
  bool imported = true;
  const auto programOnce = [&]() -> double {
    if (!ctx.db().execute(QStringLiteral("delete from 客户"))) return -1;
    interaction.messages.clear();
    bench::Stopwatch stopwatch;
    import->trigger();
    const double seconds = stopwatch.seconds();
    if (interaction.messages != QStringList{contactImportDoneText(kRows)} ||
        countRows(QStringLiteral("客户")) != kRows) {
      std::fprintf(stderr, "contacts_import_50k: the program said: %s\n",
                   qPrintable(interaction.messages.join(QStringLiteral(" / "))));
      imported = false;
      return -1;
    }
    return seconds;
  };
  const QByteArray shellCommands =
      QStringLiteral(".mode csv\n.import --skip 1 '%1' 客户副本\n").arg(theirsPath).toUtf8();
  const auto shellOnce = [&]() -> double {
    if (!ctx.db().execute(QStringLiteral("delete from 客户副本"))) return -1;
    const double seconds = timeShell({ctx.databasePath()}, shellCommands);
    if (seconds >= 0 && countRows(QStringLiteral("客户副本")) != kRows) {
      imported = false;
      return -1;
    }
    return seconds;
  };
  const bench::Comparison comparison =
      bench::compareAlternately(kName, programOnce, QStringLiteral("sqlite3 shell"), shellOnce);
  if (!imported) return fail("contacts_import_50k: the rows did not arrive");
  if (!comparison.ok) return fail("contacts_import_50k: the program or the sqlite3 shell failed");

  bench::report(kName, QStringLiteral("vs_sqlite3"), comparison.ratio, QStringLiteral("x"), 2);
  return 0;
}
