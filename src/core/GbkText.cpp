#include "core/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char* kGbkName = "GB18030";
}  // namespace

bool gbkCodecAvailable() {
  static const bool available = QStringEncoder(kGbkName).isValid() && QStringDecoder(kGbkName).isValid();
  return available;
}

QByteArray toGbk(const QString& text) {
  // A converter keeps state between calls, so each call uses a fresh one; this keeps the
  // function safe to call from several threads.
  QStringEncoder encoder(kGbkName);
  if (!encoder.isValid()) return {};
  QByteArray bytes = encoder.encode(text);
  return bytes;
}

QString fromGbk(const QByteArray& bytes) {
  QStringDecoder decoder(kGbkName);
  if (!decoder.isValid()) return {};
  QString text = decoder.decode(bytes);
  return text;
}
