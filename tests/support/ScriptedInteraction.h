#pragma once

#include <QList>
#include <QString>
#include <deque>
#include <variant>

#include "core/Interaction.h"

// The test side of Interaction: questions, input boxes, colour choices and file dialogs are
// answered from a script in the order they come; every message and question is recorded with
// its text, title and icon. A question, input or dialog that the test did not script fails the
// test (QTest::qFail) and is answered "No"/cancel.
class ScriptedInteraction : public Interaction {
 public:
  ScriptedInteraction() = default;
  ~ScriptedInteraction() override;

  // Script the next answers.
  ScriptedInteraction& answerYes();
  ScriptedInteraction& answerNo();
  ScriptedInteraction& answerInput(const QString& text);
  ScriptedInteraction& answerInputCancel();
  ScriptedInteraction& answerFile(const QString& path);  // "" means the dialog was cancelled
  // A folder dialog's answer; "" means it was cancelled.
  ScriptedInteraction& answerFolder(const QString& path);
  ScriptedInteraction& answerColour(quint32 colour);
  ScriptedInteraction& answerColourCancel();

  // What the program showed.
  const QList<Message>& messages() const { return messages_; }
  const QList<Message>& questions() const { return questions_; }
  // The default button of each yes/no question, in order.
  const QList<DefaultButton>& questionDefaults() const { return questionDefaults_; }
  QStringList messageTexts() const;
  Message lastMessage() const { return messages_.isEmpty() ? Message{} : messages_.last(); }
  // The file dialogs' captions and start directories, in order.
  const QStringList& dialogDirectories() const { return dialogDirectories_; }
  void clear();
  // Answers that were scripted but never asked for.
  int unusedAnswers() const { return static_cast<int>(script_.size()); }

  void showMessage(const Message& message) override;
  bool askYesNo(const Message& question, DefaultButton defaultButton) override;
  std::optional<QString> askText(const QString& prompt, const QString& title, const QString& initial) override;
  QString openFileName(const QString& caption, const QString& directory, const QString& filter) override;
  QString saveFileName(const QString& caption, const QString& directory, const QString& filter) override;
  QString chooseFolder(const QString& caption, const QString& directory) override;
  std::optional<quint32> chooseColour(quint32 initial) override;
  // Records the path and reports it opened (failDocuments(true): reports that it could not).
  bool openDocument(const QString& path) override;
  const QStringList& openedDocuments() const { return openedDocuments_; }
  void failDocuments(bool fail) { failDocuments_ = fail; }

  using Interaction::askYesNo;
  using Interaction::showMessage;

 private:
  struct YesNo {
    bool yes;
  };
  struct Input {
    std::optional<QString> text;
  };
  struct File {
    QString path;
  };
  struct Colour {
    std::optional<quint32> colour;
  };
  using Answer = std::variant<YesNo, Input, File, Colour>;

  template <typename T>
  std::optional<T> next(const char* what);

  std::deque<Answer> script_;
  QList<Message> messages_;
  QList<Message> questions_;
  QList<DefaultButton> questionDefaults_;
  QStringList dialogDirectories_;
  QStringList openedDocuments_;
  bool failDocuments_ = false;
};
