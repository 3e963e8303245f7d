// Citations of a report as notes: the citation ids a generated paragraph
// carries in "[TMR+]12;15;[TMR-]" groups become note texts, one entry per
// source with the places in the source joined, the first citation of a
// source in its full form, later ones short, and "Ibid." where a note
// repeats the source of the note before it.
//
// The citation rows and their formatting come through CRepCitationSource,
// so the grouping and the "Ibid." rule stand apart from the database.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class CRepMarkupResolver;

// One entry of the citation group being formatted.
struct CRepCitation
{
    qint32 citationId = 0;
    qint32 sourceId = 0;
    qint32 dataItemCode = 0;
    QStringList details; // distinct places in the source, in order of arrival
    bool ownText = false;
};

// What the notes read of one citation row.
struct RepCitationRow
{
    qint32 id = 0;
    qint32 sourceId = 0;
    qint32 dataItemCode = 0;
    bool ownText = false; // a lead text or a citation note of its own
    QString whereInSource;
};

class CRepCitationSource
{
public:
    virtual ~CRepCitationSource() = default;
    // False when there is no citation of that id.
    virtual bool ReadCitation(qint32 id, RepCitationRow& row) = 0;
    // The citation's text in a style (1 full note, 2 short note, 0 the
    // short form once more for "Ibid.", plus option bits) with the joined
    // details; values receives the field values the text was made from.
    virtual QString FormatCitation(qint32 citationId, unsigned style, const QString& details, QStringList& values) = 0;
    // True when the user cancelled: notes come out empty.
    virtual bool Cancelled() { return false; }
};

// The report options the notes read.
struct RepCitationSettings
{
    int mode = 1;               // 0 no citations in the text, 1 notes, 2 brief notes
    bool inText = false;        // citations in parentheses in the text
    bool onePerCitation = false; // one note per citation
    QString labelText;          // the label template ("[LABEL]", "[CR]", "[TAB]")
    QString separator;          // between two citations in one note
    bool switchA = false, switchB = false, switchC = false;
    QString lineBreak;          // the format's line-break text for "[CR]"
};

class CRepCitationNotes
{
public:
    CRepCitationNotes(CRepCitationSource& source, CRepMarkupResolver& resolver, QList<qint32>& citedCitations);

    // The note text of a group's id list ("12;15;"); empty when no id is
    // a citation.
    QString ExpandGroup(const QString& ids, bool insideNote);
    void AddCitationToGroup(qint32 citationId);
    // The note of entry index of the group, or of all entries for -1.
    QString FormatCitationNote(int index, bool insideNote);
    // The label template with its codes expanded for a data item code.
    QString FormatCitationLabel(int dataItemCode) const;
    // The "[TMR+]...[TMR-]" wrapping of citation ids found for a fact
    // ("12;15;"); deferred ids go behind the next sentence anchor.
    QString WrapCitationRefs(const QList<qint32>& ids, bool defer);

    RepCitationSettings m_settings;
    QList<CRepCitation> m_citationGroup;
    QSet<qint32> m_citedSources;
    qint32 m_lastNoteSource = 0;
    QString m_lastShortCitation;
    QStringList m_lastCitationItems;
    QString m_lastGroupNote;

private:
    QString NoteOfEntry(const CRepCitation& entry, bool firstInNote);
    unsigned StyleFor(const CRepCitation& entry);

    CRepCitationSource& m_source;
    CRepMarkupResolver& m_resolver;
    QList<qint32>& m_citedCitations;
};

// The list of sources of a report: one bibliography entry per distinct text
// of the cited citations, in code-point order; a repeated author after the
// first entry may become a dash (the formatter's choice). Each text ends
// with lineEnd.
QStringList BuildSourcesList(CRepCitationSource& source, const QList<qint32>& citedCitations,
    const RepCitationSettings& settings, const QString& lineEnd);
