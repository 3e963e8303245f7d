#pragma once

#include "model/IDNameSet.h"

#include <QList>
#include <QString>

#include <memory>

class CSourceTemplateSet;

// What the source picker is asked when a typed source name needs the
// user's choice. The GUI installs the real dialog, tests scripted answers;
// until one is installed every pick is cancelled.
struct SourcePickRequest
{
    QString prompt;      // the picker's prompt text
    QString filter;      // the typed text, as the list's name filter
    bool mayAdd = false; // the picker may offer to add a source
};

class CSourcePicker
{
public:
    virtual ~CSourcePicker() = default;
    // The chosen source, negated when the picker added it; 0 for none.
    virtual int Pick(const SourcePickRequest& request) = 0;
};

CSourcePicker& GetSourcePicker();
std::unique_ptr<CSourcePicker> InstallSourcePicker(std::unique_ptr<CSourcePicker> picker);

// One row of a source's usage list: the using record, its kind, a detail
// (the data item cited, the sub-source's template, the research wording)
// and its display name.
struct SourceLinkRow
{
    int id = 0;
    QString kind;
    QString detail;
    QString name;
};

// The recordset on [Sources]: sources, their levels, flags and own citation
// texts, the find-or-add lookup of typed names, the publication facts line,
// the copy into another database, and the operations that reach beyond the
// table: delete, merge, the usage list, and the completion of sources read
// from GEDCOM files.
//
// Guarantees:
// - A save stores empty texts as null and [Source Ref] and [Repository Ref]
//   as 0 when none.
// - The display name of an unnamed part follows its higher sources and
//   stops on a loop in that chain.
// - A delete removes the source's citations through the citation delete
//   (their excerpts, notes, list links and the levels they gave) and what
//   else the source owns, and clears every other reference to it; a merge
//   moves every reference of the merged source to the kept one. Both run as
//   one all-or-nothing operation: an engine error at any write leaves the
//   database as it was.
// Used on the user-interface thread only.
class CSourcesSet : public CIDNameSet
{
public:
    // [Flags] bits.
    enum : int {
        kTextKindMask = 0x03,       // the kind of [Source Text]: 0 evidence ... 3 abstract
        kOwnBibliography = 0x04,    // [Bibliography Text] replaces the template's
        kOwnFootnote = 0x08,        // [Citation Text] replaces the template's footnote
        kOwnShortFootnote = 0x10,   // [Secondary Citation Text] replaces the short footnote
        kUserFlag = 0x40,
        kHighlighted = 0x80,
    };
    // Levels.
    enum : int { kLevelWork = 1, kLevelPart = 2, kLevelUnpublished = 3 };
    // Options of FindOrAddByName (with those of the base).
    enum : int { kFindAlwaysPick = 0x01, kFindPickOnly = 0x04, kFindEmptyIsNone = 0x08 };
    // What ListSourceLinks lists, and how.
    enum : int { kLinksAll = 1, kLinksCitations = 2, kLinksParts = 4, kLinksResearch = 8 };
    enum : int { kLinksCountOnly = 1, kLinksFirstOnly = 2 };
    // Repository kinds of [Repository Type].
    enum : int { kRepositoryIndividual = 0, kRepositoryPlaceName = 34, kRepositoryResearcher = 60 };

    explicit CSourcesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    void AddNew() override;
    void Update() override;
    QString GetDisplayName() override;
    int FindOrAddByName(const QString& text, int options) override;
    // Deletes the source with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;

    int FindOrAddByName(const QString& text, int options, int templateId);
    void SetFlag(int bits, bool on);
    bool HasFlag(int bits) const { return (m_Flags & bits) != 0; }
    void SetTextKind(int kind);
    int GetTextKind() const { return m_Flags & kTextKindMask; }
    // The texts a note-type letter ("F", "S", "B", "E") names.
    int SetTextByNoteType(int id, const QString& letter, const QString& text);
    int GetTextByNoteType(int id, const QString& letter, QString& text);
    // The publication line of GEDCOM export: original date "; reprint",
    // place, publisher and date with their separators.
    QString FormatPublicationFacts(int placeStyle);
    // Adds a copy of the other database's current source with its
    // template, place and repository mapped (unmapped ids become 0); the
    // new ID, 0 on an error.
    int CopyFromOtherDatabase(CSourcesSet& other, const QHash<int, int>& placeMap,
        const QHash<int, int>& repositoryMap, const QHash<int, int>& templateMap);
    void ClearTemplateDefaults();
    // The defaults of the old template leave the row, those of the new come in.
    void ApplyTemplateChange(CSourceTemplateSet& templates, int newTemplate, int oldTemplate);

    // Deletes the source (0: the current row); flag 1 asks first and
    // reports. The rows deleted or changed; 0 when nothing was deleted.
    int DeleteRecord(int id, int flags);
    // Folds the merged source into the kept one; false when nothing changed.
    bool MergeSources(int keptId, int mergedId);
    // The records that use the current source (see kLinks...); the count.
    int ListSourceLinks(int what, int options, QList<SourceLinkRow>* rows);

    // Completion of sources read from GEDCOM files: the current row, held
    // in add or edit mode by the caller, who saves it.
    void SetTypeFromEventTag(const QString& tag);
    void GuessTypeFromTitle();
    void CompleteImportedSource();
    // Splits a date off the end of text; the sort date, 0 when none.
    static int SplitTrailingDate(QString& text, QString& dateText);

    QString m_RefType; // [Ref Type]
    qint32 m_Level = 0; // [Level]
    QString m_Title; // [Title]
    QString m_ShortName; // [Short Name]
    qint32 m_Type = 0; // [Type]
    QString m_TypeText; // [Type Text]
    QString m_Agency; // [Agency]
    qint32 m_AuthorType = 0; // [Author Type]
    QString m_Author; // [Author]
    QString m_Qualifier; // [Qualifier]
    QString m_Publisher; // [Publisher]
    qint32 m_Place = 0; // [Place]
    qint32 m_SortDate = 0; // [Sort Date]
    QString m_Date; // [Date]
    qint32 m_PubOriginalSortDate = 0; // [Pub Original Sort Date]
    QString m_PubOriginalDate; // [Pub Original Date]
    qint32 m_SourceRef = 0; // [Source Ref]
    qint32 m_RepositoryType = kRepositoryPlaceName; // [Repository Type]
    qint32 m_RepositoryRef = 0; // [Repository Ref]
    QString m_Locater; // [Locater]
    QString m_MediaType; // [Media Type]
    QString m_SourceText; // [Source Text]
    qint32 m_Flags = 0; // [Flags]
    QString m_CitationText; // [Citation Text]
    QString m_SecondaryCitationText; // [Secondary Citation Text]
    QString m_BibliographyText; // [Bibliography Text]
    QString m_ExternalStorage; // [External Storage]

private:
    QString DefaultNameOf(CSourceTemplateSet& templates);
    QString* TextOfLetter(const QString& letter);
    int MergeInto(int keptId, int mergedId);
};
