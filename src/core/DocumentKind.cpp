#include "core/DocumentKind.h"

#include <array>

#include "core/Clock.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/UnixTime.h"

namespace {

struct KindInfo {
  const char16_t* name;
  const char* prefix;
  const char16_t* table;
};

constexpr std::array<KindInfo, 8> kKinds = {{
    {u"采购", "CG", u"采购"},
    {u"销售", "XS", u"销售"},
    {u"客户退货", "KFTF", u"退货"},
    {u"客户换货", "KFHH", u"换货"},
    {u"供应商退货", "GYSTF", u"退货"},
    {u"供应商换货", "GYSHH", u"换货"},
    {u"收款单", "SK", u"开单"},
    {u"付款单", "FK", u"开单"},
}};

const KindInfo& info(DocumentKind kind) {
  return kKinds.at(static_cast<size_t>(kind) - 1);
}

const QString kDaySection = QStringLiteral("当天");
const QString kCountSection = QStringLiteral("次数");

QString todayText(const Clock& clock) {
  return QString::number(clock.now().date().day());
}

}  // namespace

QString documentKindName(DocumentKind kind) {
  return QString::fromUtf16(info(kind).name);
}
QString documentKindPrefix(DocumentKind kind) {
  return QString::fromLatin1(info(kind).prefix);
}

bool documentKindFromName(const QString& name, DocumentKind* kind) {
  for (size_t i = 0; i < kKinds.size(); ++i) {
    if (name == QString::fromUtf16(kKinds[i].name)) {
      if (kind) *kind = static_cast<DocumentKind>(i + 1);
      return true;
    }
  }
  return false;
}

QString NextDailySequence(const Settings& settings, const Clock& clock, DocumentKind kind) {
  if (settings.read(kDaySection, kDaySection) != todayText(clock)) return QStringLiteral("1");
  return QString::number(settings.readNumber(kCountSection, documentKindName(kind)) + 1);
}

QString documentKindTable(DocumentKind kind) {
  return QString::fromUtf16(info(kind).table);
}

QString NextDailySequence(const Settings& settings, const Clock& clock, DocumentKind kind, Database& db) {
  const qint64 counted = NextDailySequence(settings, clock, kind).toLongLong();
  // Today's numbers of the kind are its prefix and a ten-digit stamp of today, so they lie in
  // one range of texts, which the index on 订单号 reads without passing the other days.
  const QDate today = clock.now().date();
  const QString prefix = documentKindPrefix(kind);
  const QString from = prefix + QString::number(UnixTime::fromDateTime(QDateTime(today, QTime(0, 0))));
  const QString to = prefix + QString::number(UnixTime::fromDateTime(QDateTime(today.addDays(1), QTime(0, 0))));
  RecordSet rs;
  if (from.size() != prefix.size() + 10 || to.size() != prefix.size() + 10 ||
      !rs.prepare(QStringLiteral("select max(cast(substr(订单号,?3) as integer)) from %1 "
                                 "where 订单号>=?1 and 订单号<?2")
                      .arg(quoteIdentifier(documentKindTable(kind))),
                  db, {from, to, prefix.size() + 11}) ||
      !rs.step())
    return QString::number(counted);
  return QString::number(qMax(counted, rs.integer(1) + 1));
}

bool AdvanceDailySequence(const Settings& settings, const Clock& clock, DocumentKind kind, QString* error) {
  // Held from the read to the last write: two programs advancing the same counter at once would
  // otherwise both read the same number and one step would be lost.
  const Settings::Lock lock(settings);
  const QString today = todayText(clock);
  if (settings.read(kDaySection, kDaySection) != today) {
    // A new day restarts every kind: the other kinds' counters of an earlier day are cleared,
    // so that each kind's first document of the day is number 1 and the number shown when a
    // window opens is the number its document stores.
    for (size_t i = 0; i < kKinds.size(); ++i) {
      const auto other = static_cast<DocumentKind>(i + 1);
      if (other != kind && !settings.read(kCountSection, documentKindName(other)).isEmpty() &&
          !settings.write(kCountSection, documentKindName(other), QStringLiteral("0"), error))
        return false;
    }
    return settings.write(kCountSection, documentKindName(kind), QStringLiteral("1"), error) &&
           settings.write(kDaySection, kDaySection, today, error);
  }
  return settings.write(kCountSection, documentKindName(kind),
                        QString::number(settings.readNumber(kCountSection, documentKindName(kind)) + 1), error);
}

QString composeOrderNumber(DocumentKind kind, qint64 openingStamp, const QString& sequence) {
  return documentKindPrefix(kind) + QString::number(openingStamp) + sequence;
}
