#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Every message box, yes/no question, input box, colour choice and file dialog of the program
// goes through this interface. Windows get the real one (message boxes and dialogs); tests get a
// scripted one that answers from a script and records every message.

enum class MessageIcon { None, Information, Warning, Critical, Question };

// What a step of the program wants the user to see: the exact sentence, the title (empty
// means the default title "信息：") and the icon.
struct Message {
  QString text;
  QString title;
  MessageIcon icon = MessageIcon::None;

  bool operator==(const Message&) const = default;
};

// The result of an action of the logic layer: success or not, and the message to show
// (empty text: show nothing).
struct Outcome {
  bool ok = true;
  Message message;

  static Outcome success(const QString& text = {}, MessageIcon icon = MessageIcon::None, const QString& title = {}) {
    return Outcome{true, Message{text, title, icon}};
  }
  static Outcome failure(const QString& text, MessageIcon icon = MessageIcon::None, const QString& title = {}) {
    return Outcome{false, Message{text, title, icon}};
  }
  bool hasMessage() const { return !message.text.isEmpty(); }
};

class Interaction {
 public:
  static constexpr const char* kDefaultTitle = "信息：";

  virtual ~Interaction() = default;

  // A message box with an OK button.
  virtual void showMessage(const Message& message) = 0;
  void showMessage(const QString& text, MessageIcon icon = MessageIcon::None, const QString& title = {}) {
    showMessage(Message{text, title, icon});
  }
  // Shows the outcome's message when it has one.
  void show(const Outcome& outcome) {
    if (outcome.hasMessage()) showMessage(outcome.message);
  }

  // Which button of a question Enter presses.
  enum class DefaultButton { Yes, No };

  // A question with Yes and No buttons; true only for Yes. Yes is the default button, except for
  // questions whose safe answer is No (clearing a whole table), which give DefaultButton::No.
  virtual bool askYesNo(const Message& question, DefaultButton defaultButton) = 0;
  bool askYesNo(const Message& question) { return askYesNo(question, DefaultButton::Yes); }
  bool askYesNo(const QString& text, MessageIcon icon = MessageIcon::None, const QString& title = {}) {
    return askYesNo(Message{text, title, icon});
  }

  // An input box; nothing when the user cancels.
  virtual std::optional<QString> askText(const QString& prompt, const QString& title, const QString& initial = {}) = 0;
  // An input box for a password: what is typed is not shown on screen. Nothing when cancelled.
  virtual std::optional<QString> askSecret(const QString& prompt, const QString& title) {
    return askText(prompt, title);
  }

  // File dialogs; an empty text when the user cancels. filter uses the toolkit's form,
  // for example "CSV文件 (*.csv)".
  virtual QString openFileName(const QString& caption, const QString& directory, const QString& filter) = 0;
  virtual QString saveFileName(const QString& caption, const QString& directory, const QString& filter) = 0;

  // A folder dialog; an empty text when the user cancels. Without a desktop to ask (this base),
  // it is cancelled.
  virtual QString chooseFolder(const QString& caption, const QString& directory) {
    Q_UNUSED(caption);
    Q_UNUSED(directory);
    return {};
  }

  // A colour picker; colours are Windows colour numbers (0x00BBGGRR). Nothing when cancelled.
  virtual std::optional<quint32> chooseColour(quint32 initial) = 0;

  // Opens a document (the user guide) in the desktop's program for it; false when it cannot be
  // opened. Without a desktop to ask (this base), nothing opens.
  virtual bool openDocument(const QString& path) {
    Q_UNUSED(path);
    return false;
  }
};
