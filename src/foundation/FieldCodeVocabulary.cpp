/*
 * Keeps two tables of field-code names and answers a lookup with the name's position in its list.
 * Each table starts empty and is filled from its constant array by the first load or lookup; the
 * lookups call the loader themselves, so callers need no order of calls. Since the position is the
 * answer, inserting, removing or moving an entry shifts the numbers callers receive.
 */
#include "foundation/FieldCodeVocabulary.h"

#include <QHash>

namespace {

// Sentence codes in the order of the sentence formatter's table; the two empty
// entries are never matched.
const char* const kSentenceCodes[] = {
    "BOLD", "UNDL", "ITAL", "", "", "A", "AP", "AS", "AO", "AW", "AI", "C", "CHILD",
    "COMMENT", "CR", "D", "DD", "DM", "DY", "D+L", "E", "ET", "G", "TMRf", "I", "IN",
    "L", "LN", "N", "O", "P", "PID", "R", "S", "SID", "sic", "T", "TAB", "W", "WW",
    "WR", "WWR", "*", "...", "<", ">", "[", "]", "\\", ".", "|",
};

// Citation-template field names in the order of the citation formatter's table.
const char* const kCitationCodes[] = {
    "BOLD", "UNDL", "ITAL", "", "", "DOC TITLE", "DOC SHORT TITLE", "DOC PLACE",
    "DOC PLACE INV", "DOC COUNTRY", "DOC STATE", "DOC COUNTY", "DOC TOWNSHIP",
    "DOC CITY", "DOC LOCAL SITE", "DOC AUTHOR", "DOC AUTHOR TYPE", "DOC SUBJECT",
    "DOC DATE", "DOC ORIGINAL DATE", "DOC COPY DATE", "DOC LOCATER", "DOC QUALIFIER",
    "DOC NOTES", "DOC TEXT", "NEWL", "SOURCE TITLE", "SOURCE SHORT TITLE",
    "SOURCE AUTHOR", "SOURCE AUTHOR TYPE", "SOURCE LOCATER", "SOURCE QUALIFIER",
    "SOURCE NOTES", "SOURCE TEXT", "TEMPLATE", "PUBLISHER", "PUB DATE",
    "PUB ORIGINAL DATE", "PUB PLACE", "PUB PLACE INV", "REPOSITORY",
    "REPOSITORY PLACE", "REPOSITORY PLACE INV", "REPOSITORY ADDRESS", "REPOSITORY URL",
    "REPOSITORY EMAIL", "REPOSITORY COUNTRY", "REPOSITORY STATE", "REPOSITORY COUNTY",
    "REPOSITORY TOWNSHIP", "REPOSITORY CITY", "REPOSITORY LOCAL SITE",
    "REPOSITORY NOTES", "ANNOTATION", "LEAD TEXT", "CD", "EXCERPT", "CR", "TAB", "*",
    "COMMENT", "...", "CITATION DETAIL", "CITATION ID", "DOC ID", "SOURCE ID",
    "RATIONALE", "sic", "<", ">", "[", "]", "\\", "|",
};

// Upper-case name -> index of its first entry.
using Vocabulary = QHash<QString, int>;

template <std::size_t N>
void fill(Vocabulary& vocabulary, const char* const (&names)[N])
{
    if (!vocabulary.isEmpty())
        return;
    for (std::size_t i = 0; i < N; ++i) {
        // Keys are upper-cased, so the entry "sic" is stored as "SIC" and a lookup of "sic" gives
        // -1.
        const QString name = QString::fromLatin1(names[i]).toUpper();
        // An empty entry takes up a position without becoming a key, which leaves "A" at index 5
        // in the sentence list. For a repeated name the first position stands.
        if (!name.isEmpty() && !vocabulary.contains(name))
            vocabulary.insert(name, int(i));
    }
}

Vocabulary& sentenceVocabulary()
{
    static Vocabulary vocabulary;
    return vocabulary;
}

Vocabulary& citationVocabulary()
{
    static Vocabulary vocabulary;
    return vocabulary;
}

} // namespace

void LoadSentenceFieldCodes()
{
    fill(sentenceVocabulary(), kSentenceCodes);
}

int FindSentenceFieldCode(const QString& code)
{
    LoadSentenceFieldCodes();
    return code.isEmpty() ? -1 : sentenceVocabulary().value(code, -1);
}

QStringList SentenceFieldCodeNames()
{
    QStringList names;
    // Walks the array because a QHash has no order, and to hand out "sic" in its listed spelling
    // instead of the upper-case key.
    for (const char* name : kSentenceCodes) {
        const QString code = QString::fromLatin1(name);
        // A single character must be a letter: "C" stays, "|" goes. "..." passes on its length.
        if (code.size() > 1 || (code.size() == 1 && code.at(0).isLetter()))
            names.append(code);
    }
    return names;
}

void LoadCitationFieldCodes()
{
    fill(citationVocabulary(), kCitationCodes);
}

int FindCitationFieldCode(const QString& code)
{
    LoadCitationFieldCodes();
    return code.isEmpty() ? -1 : citationVocabulary().value(code, -1);
}
