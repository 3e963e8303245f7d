#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Word lists: texts whose items are separated by ";" (or another set of
// separators) split into arrays, searched for words, compared and joined.

// Splits text at any of the separator characters and appends the items to out
// (which is not emptied); returns the number appended. An item is appended
// when keepEmpty is set or it is not empty, with prefix before and suffix
// after it. The text is treated as if followed by the whole separator set, so
// with keepEmpty a trailing separator gives a trailing empty item, and a set
// of n separators gives n-1 further empty items at the end.
int SplitToArray(QStringList& out, const QString& text, const QString& separators,
                 const QString& prefix = QString(), const QString& suffix = QString(), bool keepEmpty = false);

// Option bits of FindWordInText.
enum : unsigned {
    kFindPartOnly = 0x01,      // a word as long as the whole text is skipped
    kFindUpper = 0x02,         // the text upper-cased
    kFindPadBlanks = 0x04,     // the text enclosed in single blanks
    kFindDotsAsBlanks = 0x08,  // every "." in the text becomes a blank
    kFindAtEnd = 0x10,         // the word must end the text
    kFindBeforeOf = 0x20,      // the word must be followed directly by "OF "
};

// The index of the first word of the list found in the text, -1 when none.
// The text is prepared by the options (dots to blanks, then trimmed, then
// blank-enclosed, then upper case); the words are used as given, so callers
// prepare them to match. Empty words are never found.
int FindWordInText(const QStringList& words, const QString& text, unsigned options = 0);

// Kind bits of a token.
enum : int {
    kTokenWord = 1,
    kTokenPunct = 2,
    kTokenSpace = 4,   // always with kTokenPunct
    kTokenStop = 8,    // one of ",;:." -- always with kTokenPunct
};

struct TextToken
{
    int start = 0;
    int length = 0;
    int kind = 0;
    bool operator==(const TextToken&) const = default;
};

// Fills tokens (emptied first) and returns their number. A word is a maximal
// run of characters that are neither white space nor punctuation (the
// apostrophe, "^", "`" and "~" belong to words); every white-space and every
// punctuation character is a token of its own.
int TokeniseText(const QString& text, QList<TextToken>& tokens);

// The first word token of text that FindWordInText finds in the list with
// the text blank-enclosed and upper-cased; empty when none.
QString& FindListedPhrase(QString& out, const QStringList& words, const QString& text);

// target becomes a copy of source.
void CopyStringListToArray(const QStringList& source, QStringList& target);

// Three-way: the difference of the item counts when they differ, else the
// code-unit comparison of the first pair of items that differ; 0 when equal.
int CompareStringArrays(const QStringList& first, const QStringList& second);

// All items concatenated without separator.
QString& JoinStrings(QString& out, const QStringList& items);

// 1 when every non-empty item of first has a non-empty item at the same index
// in second (beyond its end counts as empty), else 0.
int ListCoversItems(const QStringList& first, const QStringList& second);

// text followed by separator when text is not empty, else empty.
QString& AppendIfNotEmpty(QString& out, const QString& text, const QString& separator);

// Appends item to list (preceded by separator when the list is not empty)
// unless the list, being at least as long as the item, already contains the
// item as a substring.
QString& AppendUnique(QString& list, const QString& item, const QString& separator);

// enclosure + text + enclosure.
QString& EncloseText(QString& out, const QString& text, const QString& enclosure);
