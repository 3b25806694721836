#pragma once

#include <QList>
#include <QString>
#include <memory>

// Runs one regular expression over one text and answers questions about the matches.
// The callers cut text records into fields with patterns such as "(.*?),(.*?)\n": lazy groups
// separated by a fixed character and ended by a line break.
//
// Engine: QRegularExpression (PCRE2) with these guarantees, whatever PCRE2's build defaults are:
// - the dot matches any character except LF; CR is an ordinary character for it, so a group that
//   reaches the end of a CR LF line keeps the CR when the pattern ends with the escape "\n";
// - "\n" in a pattern is the escape for LF; CR and LF written literally must occur literally;
// - multiline anchors ^ and $ match at LF line breaks;
// - a character outside the Basic Multilingual Plane (a surrogate pair) counts as one character.
//
// Global matching finds all non-overlapping matches from left to right; after an empty match the
// search moves on by one character, so an empty match never stalls it.
//
// Copying a matcher gives a second handle on the same state: a Run through either handle is seen
// by both. The state is released with the last handle.
class PatternMatcher {
 public:
  PatternMatcher();

  // Compiles `pattern` (ignore case = !caseSensitive) and runs it over `subject` at once.
  // Returns false for an invalid pattern, and then there are no matches. A run replaces
  // everything of the previous run. A subject with unpaired surrogates is matched (and its
  // groups are taken) with those code units replaced by U+FFFD.
  bool Run(const QString& pattern, const QString& subject, bool caseSensitive = false, bool multiline = true,
           bool global = true);

  // Number of matches of the last run; 0 when none or when nothing was run.
  int MatchCount() const;

  // Text captured by group `groupNumber` (1-based; 0 gives the whole match) in match
  // `matchNumber` (1-based). Empty for a group that captured nothing and for numbers out of range.
  QString Group(int matchNumber, int groupNumber) const;

  // Number of capturing groups of the first match (the pattern's group count); 0 without match.
  int GroupCount() const;

  // The pattern and subject of the last run ("" before the first run).
  QString Pattern() const;
  QString Subject() const;

 private:
  struct State {
    QString pattern;
    QString subject;
    bool caseSensitive = false;
    bool multiline = true;
    bool global = true;
    int groups = 0;  // capturing groups of the pattern
    int matches = 0;
    // Per match, (groups + 1) pairs of start and length; start -1 for a group that took part in
    // no capture.
    QList<qsizetype> spans;
  };
  std::shared_ptr<State> state_;
};
