#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

// Small text routines for names of people and places and for source titles,
// shared by the record editors, pickers, reports and the import code.

// Capitalises every word of a name: "JOHN MCDONALD OF THE ISLES" becomes
// "John McDonald of the Isles". A capital after "Mac" is kept when the name
// was written with one, as are upper-case Roman numerals made of X, V and I
// ("Henry VIII"), and the letter after "Mc" and "O'" is capitalised.
void CapitaliseName(QString& name);

// A stored name marks its surname with "/" and writes a literal slash as
// "\/". EscapeNameSlashes hides the literal slashes so that the name can be
// split at its marks; UnescapeNameSlashes turns them back into "/" (" / " for
// a slash between blanks) and trims blanks at both ends.
void EscapeNameSlashes(QString& name);
// A name without the slashes that mark its surname.
QString WithoutSlashes(QString name);
// A name's search form: combining marks taken off, in capitals.
QString FoldedUpper(const QString& name);
void UnescapeNameSlashes(QString& name);

// The "Names" preferences that decide what a display name carries behind the
// name: the record number between a prefix and a suffix, and the life span.
struct DisplayNameIdOptions
{
    bool idNumbers = false;         // "IDNumbers"
    bool nameYearRange = false;     // "NameYearRange"
    QString prefix = QStringLiteral("(");  // "IDNumbersPrefix"
    QString suffix = QStringLiteral(")");  // "IDNumbersSuffix"
};

// Reads the record number that a display name shows behind the name
// ("John Smith (12)" gives 12 and leaves "John Smith") and strips a life span
// ("John Smith (1800-1870)") when the options show one. A name that is only a
// number ("12", not "012") gives that number and stays as it is. Returns 0
// when no number is found or the options do not show numbers.
int ExtractIdFromDisplayName(QString& name, const DisplayNameIdOptions& options);
// The same with the options of the preferences.
int ExtractIdFromDisplayName(QString& name);
// The "Names" preferences as they stand.
DisplayNameIdOptions CurrentDisplayNameIdOptions();

// Removes a trailing "(digits)" and the blanks before it: tree labels of the
// form "%s (%d)" back to their text.
void StripTrailingNumberInParens(QString& text);

// Removes a trailing parenthesis made only of the characters "123456-" (and
// the blanks before it); true when one was removed.
bool StripTrailingParenthesis(QString& text);

// The name for a copy: "" -> "1", "Smith" -> "Smith 2", "Smith 2" -> "Smith 3".
void IncrementNameSuffix(QString& text);

// The short form of a source title: the part before a colon that introduces a
// subtitle, without a leading article or "Town of"-like words, without a long
// parenthesis inside it.
QString& ShortenTitle(QString& out, QStringView title);

// The first character of every blank-separated word, concatenated.
QString& FormatInitials(QString& out, QStringView text);

// Puts "an " before a text that begins with a small vowel, "a " before any
// other non-empty text.
void PrefixIndefiniteArticle(QString& text);

// Appends the word (after one blank when the text is not empty); false, and
// nothing done, when the word is empty.
bool AppendWord(QString& text, QStringView word);

// Keeps the part before the first capital A to Z, trimmed at both ends.
void CutBeforeFirstCapital(QString& text);

// When the text begins with `opening` and ends with `closing`, removes both
// and returns true; otherwise leaves the text alone.
bool StripEnclosing(QString& text, QStringView opening, QStringView closing);

// Separates a number word from a text: "Main Street 12" gives "12" and leaves
// "Main Street"; "12 Main Street" gives "12" and leaves "Main Street".
// Without a number word the result is empty and the text unchanged.
QString& SplitNumberWord(QString& out, QString& text);

// The index of the gendered form of a word for a sex code: "M" 0, "F" 1,
// "O" 3; an unknown sex gives 0 in mode 1, 1 in mode 0 and 2 in other modes.
int GetGenderIndex(QStringView sex, int unknownMode);

// A letter A-Z or a-z, or any character above 127.
bool IsLetterChar(QChar c);
// A letter, a digit 0-9, or any character above 127.
bool IsWordChar(QChar c);

// The shared buffer that hands texts to list and tree controls: 1,000
// characters and a terminating zero. A text copied in stays valid until the
// next copy; user-interface thread only.
constexpr int kScratchBufferSize = 1000;
// Copies at most 1,000 characters; returns the length copied.
int CopyToScratchBuffer(QStringView text);
// Appends as much of the text as fits; returns the new length.
int AppendToScratchBuffer(QStringView text);
// Removes trailing blanks; returns the remaining length.
int TrimScratchBuffer();
void ClearScratchBuffer();
// The buffer's text; its data is zero-terminated.
QStringView GetScratchBuffer();

// The text without trailing, respectively leading, blanks (only U+0020: names
// keep their tabs and no-break spaces).
QString TrimTrailingBlanks(const QString& text);
QString TrimLeadingBlanks(const QString& text);

// The first "/" at or after `from` that is not escaped by a backslash; -1
// when there is none.
qsizetype FindNameSlash(const QString& text, qsizetype from = 0);

// Replaces every run of blanks by one blank.
void CollapseBlanks(QString& text);

// ---- The typed-name parser ----------------------------------------------------
//
// A person's name is typed in one line ("John (aka Jack) /Smith/, Jr") and
// stored with surname marks; the extra names embedded in it become names of
// their own. The parser is pure: the caller maps the kinds of the extra names
// to its name types and decides how the surname text is stored.

// How the name type stores its names.
enum class TypedNameForm {
    Full,   // given names, surname, suffix: parsed
    Single, // a prefix, nickname or suffix: one part, no surname
    Plain,  // stored as typed (only enclosing surname marks are removed)
};

// The kind of an extra name found inside the typed text.
enum class EmbeddedNameKind {
    Former,   // "(formerly ...)", "(previously ...)"
    Alias,    // "(aka ...)", "(alias ...)", ", aka ..."
    Other,    // any other parenthesis
    Nickname, // a quoted part, or a first word joined by a no-break space
    Suffix,   // a part after a comma
};

struct EmbeddedName
{
    QString text;
    EmbeddedNameKind kind = EmbeddedNameKind::Other;
    bool operator==(const EmbeddedName&) const = default;
};

struct TypedNameOptions
{
    bool embedded = true;         // the save's switch: look for extra names, capitalise
    bool underscores = false;     // "_" stands for a blank
    bool processEmbedded = true;  // the "ProcessEmbedded" preference
    bool properCase = false;      // the "IndsPropercase" preference
};

// What the surname column receives.
enum class TypedSurname {
    Keep,  // no surname was parsed: the stored one stays
    Clear, // the name type has no surname
    Set,   // the text between the marks (TypedName::surname)
};

struct TypedName
{
    QString name;                 // the name to store, with its surname marks
    TypedSurname surnameAction = TypedSurname::Keep;
    QString surname;              // between the marks, particle mark kept
    QList<EmbeddedName> embedded; // in the order found
};

// Guarantees: the result depends only on the arguments; with
// options.embedded or options.processEmbedded off, `embedded` is empty; a
// Full name that is not empty and not a bracketed name leaves with its
// surname closed by a mark (surnameAction Set).
TypedName ParseTypedName(const QString& typed, TypedNameForm form, const TypedNameOptions& options);
