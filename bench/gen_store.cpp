// Writes a large store for trying the program by hand or timing it:
//   gen_store DIR [items] [customers] [suppliers] [logRows] [seed] [sales]
#include <QCoreApplication>
#include <cstdio>

#include "StoreGenerator.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: gen_store DIR [items] [customers] [suppliers] [logRows] [seed] [sales]\n");
    return 2;
  }
  StoreSize size;
  size.items = args.value(2, QStringLiteral("1000")).toLongLong();
  size.customers = args.value(3, QStringLiteral("100")).toLongLong();
  size.suppliers = args.value(4, QStringLiteral("100")).toLongLong();
  size.logRows = args.value(5, QStringLiteral("100")).toLongLong();
  size.seed = args.value(6, QStringLiteral("20261213")).toULongLong();
  size.sales = args.value(7, QStringLiteral("0")).toLongLong();
  QString error;
  if (!generateStore(args[1], size, &error)) {
    std::fprintf(stderr, "gen_store: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
