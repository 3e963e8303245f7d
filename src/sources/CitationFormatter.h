#pragma once

#include "foundation/RtfReader.h"
#include "sources/CitationFieldTable.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class CCitationKeptRows;
class CCitationsSet;
class CContactsSet;
class CIDNameSet;
class CIndividualsSet;
class CNotesSet;
class CPlacesNamesSet;
class CResearchersSet;
class CSourceTemplateSet;
class CSourcesSet;
class DbDatabase;

// The records one citation text is made from. Each set is positioned on its
// row by the caller and only read here; any may be missing, and then its
// fields are empty.
struct CitationRecords
{
    CCitationsSet* citation = nullptr;      // the citation; none for a template preview
    CSourcesSet* document = nullptr;        // the cited source when its template's level is not 1
    CSourcesSet* source = nullptr;          // the higher source, or the cited source of a level-1 template
    CIDNameSet* repository = nullptr;       // a place name, an individual or a researcher
    int repositoryType = 0;                 // 0 individual, 34 place name, 60 researcher
    CSourceTemplateSet* templates = nullptr; // positioned on the template in use
    CPlacesNamesSet* places = nullptr;      // for the place fields
    CContactsSet* contacts = nullptr;       // for the repository's address
};

// Turns a citation template into the text of a footnote, a short footnote,
// a bibliography entry or a source's default name.
//
// A template is literal text with bracketed fields ("[DOC TITLE]"),
// optional groups "<...>" with alternatives "|", format fields and rich-text
// control words. Two passes run: the template, then the Global Template's
// wrapper, whose "[...]" is the first pass's result; the per-field flags
// carry over, so a "[?LEAD TEXT]" of the wrapper does not repeat what the
// template wrote. Empty groups go, capitals and punctuation are tidied.
//
// Guarantees:
// - Nothing throws: structure errors are written into the text as
//   "**WHAT: code **"; unknown field names are written as text.
// - Format and ScanUsage reset all state they use; the records are only
//   read.
// - The output is rich text (RTF control words), or HTML with kHtmlOutput.
// Used on the user-interface thread only; not re-entrant.
class CCitationFormatter : public CRtfReader
{
public:
    // Styles (flags & 7).
    enum : int {
        kStyleSubsequent = 0,
        kStyleFootnote = 1,
        kStyleShort = 2,
        kStyleBibliography = 3,
        kStyleDefaultName = 4,
    };
    // Flag bits above the style.
    enum : unsigned {
        kBrief = 0x8,                 // no notes or texts, no wrapper pass
        kNoLayout = 0x10,             // [CR], [TAB], [NEWL] and formats write nothing
        kNameInitials = 0x10000,      // name option 128
        kShortDates = 0x20000,        // date option 16
        kPlaceOption = 0x40000,       // place option 2 instead of 0x10000
        kBibliographyDash = 0x100000, // repeated authors of a bibliography become a dash
        kNoPlaceholders = 0x200000,   // citation fields of a preview write nothing
        kExpandTexts = 0x400000,      // a report's citation: its lead text, annotation and rationale
                                      // speak of the cited record ([P] its person, [D] its date)
        kHtmlOutput = 0x40000000,     // the report writes HTML
    };
    // Status values of the scanner.
    enum : int { kStatusOk = 0, kStatusFatal = 1, kStatusUnterminated = 3, kStatusBadTable = 5 };

    CCitationFormatter();
    ~CCitationFormatter() override;

    // The texts that stand in for a missing publisher, date and place (the
    // "Style" preferences "NoPublisher", "NoPubDate" and "NoPubPlace").
    void SetFallbackTexts(const QString& publisher, const QString& date, const QString& place);
    // Notes and excerpts are asked of these kept rows (the citation entry's)
    // while they keep rows of the records' database; none: read each time.
    void SetKeptRows(CCitationKeptRows* kept) { m_kept = kept; }

    // Formats the template; the wrapper (the Global Template's text for the
    // style) is the second pass unless empty or in brief mode; detail is the
    // where-in-source text. Returns out.
    QString& Format(QString& out, unsigned flags, const QString& templateText, const QString& wrapperText,
        const QString& detail, const CitationRecords& records);
    // The field kinds the template names, as the usage mask stored in the
    // template's [Flags]: the source's bits for level 1, the document's for
    // the other levels, the repository's always.
    int ScanUsage(unsigned flags, int level, const QString& templateText);

    // An author text formatted for the style (the several-authors flag and
    // the remembered author follow); nameOrder -1 chooses by style.
    QString FormatAuthor(const QString& author, int authorType, int nameOrder);
    // A personal name: without surname marks and with flags, the last word
    // (before a suffix) becomes the surname; then the name formatting of the
    // individuals recordset with those flags.
    QString FormatPersonalName(const QString& name, int flags);

private:
    struct Group
    {
        qsizetype start = 0;
        qsizetype alternativeStart = 0;
        int alternativeFlags = 0; // bit 0 succeeded, bit 2 significant
        int groupFlags = 0;
        QChar lastChar;
        bool capitalize = false;
        bool skippedWhole = false;
        bool keep = false; // a placeholder of a preview keeps the group as written
    };
    enum : int { kSucceeded = 0x1, kSignificant = 0x4 };
    enum : quint32 { kFieldWritten = 0x1, kFieldSuppressed = 0x2 };

    void Begin(unsigned flags, const CitationRecords& records);
    QString RunPass(const QString& text);
    void CleanUp(QString& text) const;
    int ScanTemplate();
    void OpenGroup();
    int CloseGroup();
    void NextAlternative();
    void FailAlternative();
    bool IsSkipping() const { return Destination() == kDestSkip; }
    bool IsKeeping() const;
    // A bracketed field code as the text spells it: what it names and how.
    struct FieldCode
    {
        enum Outcome : int { kField, kTooLong, kUnterminated };
        Outcome outcome = kField;
        qsizetype next = 0; // where reading goes on
        QString codeText;   // "[NAME12]" as written, for an unknown name
        QString numberText;
        int number = 0;
        bool hasNumber = false;
        bool test = false;           // "(NAME)": chooses, writes nothing
        bool suppressBefore = false; // "!NAME"
        bool suppressAfter = false;  // "NAME!"
        bool onlyOnce = false;       // "?NAME" or "NAME?"
        const CitationFieldEntry* entry = nullptr;
    };
    static FieldCode ParseField(const QString& source, qsizetype open);
    const FieldCode& FieldAt(qsizetype open);
    int ReadField();
    int EvaluateField(const FieldCode& field);
    void WriteTextRun(QStringView run, bool colonFollows);
    void WriteValue(QString value, bool test, int code);
    void WriteError(int messageIndex, const QString& what);
    // A citation's own text with its sentence codes expanded for the cited
    // record, as plain text.
    QString ExpandCitedText(const QString& text) const;
    void MarkSucceeded();

    // Values of the fields.
    QString FieldValue(int code, int number);
    QString PlaceValue(CSourcesSet* set, int code);
    QString DateValue(int sortDate, const QString& dateText) const;
    QString RepositoryValue(int code);
    QString NoteOf(const QString& refType, int id, const QString& noteType);
    QString CitationLevelValue(int code, bool& placeholder);
    QString AuthorTypeWord(int type);
    CIndividualsSet* Individuals();
    CNotesSet* Notes();
    DbDatabase* Database() const;

    CitationRecords m_records;
    QString m_detail;
    QString m_firstPass;
    QString m_rememberedAuthor; // when no template set carries it
    QString m_noPublisher;
    QString m_noPubDate;
    QString m_noPubPlace;
    QString m_errorTexts[2];
    QStringList m_authorTypes;
    QStringList m_pluralAuthorTypes;
    QStringList m_nameSuffixes;
    QString m_andWord; // the data language's " and ", loaded on first use
    std::array<quint32, kCitationFieldCount> m_fieldFlags{};
    std::vector<Group> m_groups;
    int m_style = kStyleFootnote;
    bool m_brief = false;
    bool m_noLayout = false;
    bool m_dash = false;
    bool m_noPlaceholders = false;
    bool m_expandTexts = false;
    bool m_tidySeparators = true;
    bool m_html = false;
    bool m_severalAuthors = false;
    bool m_scanning = false;
    int m_nameOption = 0;
    int m_dateOption = 0;
    int m_placeOption = 0x10000;
    int m_usageMask = 0;
    int m_scanLevel = 1;
    int m_keepDepth = 0; // depth of the group a placeholder keeps; 0 none
    std::unique_ptr<CIndividualsSet> m_pIndividuals;
    std::unique_ptr<CNotesSet> m_pNotes;
    DbDatabase* m_pNotesDatabase = nullptr;
    CCitationKeptRows* m_kept = nullptr;
    // The field codes of each text formatted, by the position of their
    // opening bracket; keyed by the exact text, so an edited text is read
    // afresh.
    QHash<QString, QHash<qsizetype, FieldCode>> m_parsedTexts;
    QHash<qsizetype, FieldCode>* m_passFields = nullptr;
    FieldCode m_lastField;
};
