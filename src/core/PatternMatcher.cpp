#include "core/PatternMatcher.h"

#include <QRegularExpression>

namespace {

// The subject with every unpaired surrogate replaced by U+FFFD, so that PCRE2 (which works in
// UTF mode) accepts it; valid texts are returned unchanged (shared, not copied).
QString validUtf16(const QString& subject) {
  if (subject.isValidUtf16()) {
    return subject;
  }
  QString fixed = subject;
  const qsizetype n = fixed.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = fixed.at(i);
    if (c.isHighSurrogate() && i + 1 < n && fixed.at(i + 1).isLowSurrogate()) {
      ++i;
    } else if (c.isSurrogate()) {
      fixed[i] = QChar::ReplacementCharacter;
    }
  }
  return fixed;
}

}  // namespace

PatternMatcher::PatternMatcher() : state_(std::make_shared<State>()) {}

bool PatternMatcher::Run(const QString& pattern, const QString& subject, bool caseSensitive, bool multiline,
                         bool global) {
  State& s = *state_;
  s.pattern = pattern;
  s.subject = validUtf16(subject);
  s.caseSensitive = caseSensitive;
  s.multiline = multiline;
  s.global = global;
  s.groups = 0;
  s.matches = 0;
  s.spans.clear();

  QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
  if (!caseSensitive) {
    options |= QRegularExpression::CaseInsensitiveOption;
  }
  if (multiline) {
    options |= QRegularExpression::MultilineOption;
  }
  // "(*LF)" makes LF the only newline, whatever the PCRE2 build's default: the dot then refuses
  // LF only (CR stays an ordinary character) and ^ $ of multiline mode break at LF.
  // DotMatchesEverythingOption stays off.
  const QRegularExpression re(QStringLiteral("(*LF)") + pattern, options);
  if (!re.isValid()) {
    return false;
  }
  const int groups = re.captureCount();

  const QString& text = s.subject;
  const qsizetype size = text.size();
  qsizetype offset = 0;
  QList<qsizetype> spans;
  int matches = 0;
  while (offset <= size) {
    // The subject is valid UTF-16 (see validUtf16), so PCRE2 need not check it on every call.
    const QRegularExpressionMatch m =
        re.match(text, offset, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
    if (!m.hasMatch()) {
      break;
    }
    ++matches;
    for (int g = 0; g <= groups; ++g) {
      spans.append(m.capturedStart(g));
      spans.append(m.capturedLength(g));
    }
    if (!global) {
      break;
    }
    qsizetype end = m.capturedEnd(0);
    if (m.capturedLength(0) == 0) {
      // An empty match: move on by one character (a surrogate pair is one character).
      if (end + 1 < size && text.at(end).isHighSurrogate() && text.at(end + 1).isLowSurrogate()) {
        end += 2;
      } else {
        end += 1;
      }
    }
    offset = end;
  }

  s.groups = groups;
  s.matches = matches;
  s.spans = std::move(spans);
  return true;
}

int PatternMatcher::MatchCount() const {
  return state_->matches;
}

QString PatternMatcher::Group(int matchNumber, int groupNumber) const {
  const State& s = *state_;
  if (matchNumber < 1 || matchNumber > s.matches || groupNumber < 0 || groupNumber > s.groups) {
    return {};
  }
  const qsizetype stride = 2 * (qsizetype(s.groups) + 1);
  const qsizetype at = (matchNumber - 1) * stride + 2 * qsizetype(groupNumber);
  const qsizetype start = s.spans.at(at);
  if (start < 0) {
    return {};
  }
  return s.subject.mid(start, s.spans.at(at + 1));
}

int PatternMatcher::GroupCount() const {
  return state_->matches > 0 ? state_->groups : 0;
}

QString PatternMatcher::Pattern() const {
  return state_->pattern;
}

QString PatternMatcher::Subject() const {
  return state_->subject;
}
