/*
 * Answers Interaction's dialogs from a first-in, first-out script and records what was shown. Each
 * answer* method appends one typed entry to script_. Each ask, open or choose method records its
 * inputs, then next<T> takes the front entry, which must be of the matching kind. A wrong or
 * missing entry fails the test through QTest::qFail, and the call returns No, cancel or an empty
 * path. clear() empties the records but not script_, so leftover answers stay for later calls and
 * are counted by unusedAnswers.
 */
#include "ScriptedInteraction.h"

#include <QTest>

ScriptedInteraction::~ScriptedInteraction() = default;

ScriptedInteraction& ScriptedInteraction::answerYes() {
  script_.emplace_back(YesNo{true});
  return *this;
}
ScriptedInteraction& ScriptedInteraction::answerNo() {
  script_.emplace_back(YesNo{false});
  return *this;
}
ScriptedInteraction& ScriptedInteraction::answerInput(const QString& text) {
  script_.emplace_back(Input{text});
  return *this;
}
ScriptedInteraction& ScriptedInteraction::answerInputCancel() {
  script_.emplace_back(Input{std::nullopt});
  return *this;
}
ScriptedInteraction& ScriptedInteraction::answerFile(const QString& path) {
  script_.emplace_back(File{path});
  return *this;
}
ScriptedInteraction& ScriptedInteraction::answerFolder(const QString& path) {
  // Stored as a File, so a folder answer is consumed by whichever file or folder dialog comes
  // next.
  script_.emplace_back(File{path});
  return *this;
}
ScriptedInteraction& ScriptedInteraction::answerColour(quint32 colour) {
  script_.emplace_back(Colour{colour});
  return *this;
}
ScriptedInteraction& ScriptedInteraction::answerColourCancel() {
  script_.emplace_back(Colour{std::nullopt});
  return *this;
}

QStringList ScriptedInteraction::messageTexts() const {
  QStringList out;
  for (const auto& m : messages_) out << m.text;
  return out;
}

void ScriptedInteraction::clear() {
  messages_.clear();
  questions_.clear();
  questionDefaults_.clear();
  dialogDirectories_.clear();
  openedDocuments_.clear();
}

template <typename T>
std::optional<T> ScriptedInteraction::next(const char* what) {
  // On a type mismatch the front entry stays in place, so every later call of another kind also
  // fails until that entry is consumed.
  if (script_.empty() || !std::holds_alternative<T>(script_.front())) {
    QTest::qFail(qPrintable(QStringLiteral("unscripted %1").arg(QLatin1String(what))), __FILE__, __LINE__);
    return std::nullopt;
  }
  T answer = std::get<T>(script_.front());
  script_.pop_front();
  return answer;
}

void ScriptedInteraction::showMessage(const Message& message) {
  messages_.append(message);
}

bool ScriptedInteraction::askYesNo(const Message& question, DefaultButton defaultButton) {
  questions_.append(question);
  questionDefaults_.append(defaultButton);
  const auto a = next<YesNo>("question");
  // A missing answer counts as "No".
  return a && a->yes;
}

std::optional<QString> ScriptedInteraction::askText(const QString& prompt, const QString& title, const QString&) {
  // The input box's prompt is recorded among the questions with no icon; the initial text is
  // ignored.
  questions_.append(Message{prompt, title, MessageIcon::None});
  const auto a = next<Input>("input box");
  return a ? a->text : std::nullopt;
}

QString ScriptedInteraction::openFileName(const QString&, const QString& directory, const QString&) {
  dialogDirectories_ << directory;
  const auto a = next<File>("open-file dialog");
  return a ? a->path : QString();
}

QString ScriptedInteraction::saveFileName(const QString&, const QString& directory, const QString&) {
  dialogDirectories_ << directory;
  const auto a = next<File>("save-file dialog");
  return a ? a->path : QString();
}

QString ScriptedInteraction::chooseFolder(const QString&, const QString& directory) {
  dialogDirectories_ << directory;
  const auto a = next<File>("folder dialog");
  return a ? a->path : QString();
}

std::optional<quint32> ScriptedInteraction::chooseColour(quint32) {
  const auto a = next<Colour>("colour picker");
  return a ? a->colour : std::nullopt;
}

bool ScriptedInteraction::openDocument(const QString& path) {
  openedDocuments_ << path;
  // Reports success unless failDocuments(true) was set.
  return !failDocuments_;
}
