// The loading pass's sources, repositories and citations: SOUR records,
// inline sources, the citations of every record and structure, and their
// binding to the data item they cite.
#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/CitationMarkers.h"
#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "gedcom/import/ImportFixups.h"
#include "model/CitationsSet.h"
#include "model/EventsSet.h"
#include "model/NotesSet.h"
#include "model/SourcesSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"

namespace {

constexpr int kSourceDataItem = 65; // the source itself: citations below it bind nowhere else
// CompleteCitation also folds the item codes 19 to 30 into this one, so that a detail of an event
// finds its people the way the event does.
constexpr int kEventDataItem = 16;
constexpr int kRepositoryPlaceName = 34;
// This and the next two are single bits passed to SetFlag, so a source can carry them in any
// combination.
constexpr int kSourceOwnCitation = 8;
constexpr int kSourceOwnSecondary = 0x10;
constexpr int kSourceOwnBibliography = 4;

// CompleteCitation asks this to find citations that stand inside note text: they bind to the
// note's owner instead of the note and leave a footnote marker in the text.
bool IsNoteItem(int code)
{
    for (int note : {1, 2, 4, 5, 9, 10, 13, 14, 17, 18, 33, 35, 36, 37, 38}) {
        if (code == note)
            return true;
    }
    return false;
}

// The text of a line for a rich-text column, after the joiner of its
// continuation ("\line " for CONT).
QString RichPiece(const QString& value, int continuation, int sourceProgram)
{
    // The cleaning runs on a copy and before the "\line " is put in front, so it cannot touch that
    // control word. A continuation other than CONT is joined with nothing between.
    QString piece = value;
    CleanImportedNote(piece, sourceProgram);
    return continuation == kTagCont ? QStringLiteral("\\line ") + piece : piece;
}

// Whether a PAGE value of The Master Genealogist names a page: it speaks of
// a page ("PAGE", "P.", "P ", "PP") or is a number above 0, alone or after
// a first word.
bool IsPageReference(const QString& value)
{
    const QString upper = value.toUpper();
    // "PAGE" counts anywhere, even inside a longer word, while the short forms count only at the
    // very start.
    if (upper.contains(QLatin1String("PAGE")) || upper.startsWith(QLatin1String("P."))
        || upper.startsWith(QLatin1String("P ")) || upper.startsWith(QLatin1String("PP")))
        return true;
    const auto number = [](const QString& text) {
        const QString trimmed = text.trimmed();
        qsizetype end = 0;
        // Stopping at nine digits keeps toInt within range, as 999999999 still fits an int. Text
        // after the digits does not matter: "12-14" reads as 12 and passes, "0" fails.
        while (end < trimmed.size() && end < 9 && trimmed.at(end).isDigit())
            ++end;
        return end > 0 && trimmed.left(end).toInt() > 0;
    };
    if (number(upper))
        return true;
    // The search starts at index 1, so a leading blank is not taken for the end of a first word.
    // "VOL 12" leaves " 12" and passes; "SEE VOL 12" leaves " VOL 12" and fails.
    const qsizetype blank = upper.indexOf(QLatin1Char(' '), 1);
    return blank > 0 && number(upper.mid(blank));
}

} // namespace

// ---- Source records --------------------------------------------------------------

void CGEDCOMLoader::PreAllocateSources()
{
    // Ids are handed out before the records are read, so that a pointer can name a source that
    // comes later in the file. With sources switched off no key enters the map, and
    // OpenSourceRecord then finds id 0 and reports each record as not imported.
    for (const QString& key : m_doc.m_lists.sources) {
        if (m_sourceIds.contains(key)) {
            LogWarning(FormatText(ResString(kMsgDuplicateXref), key + QLatin1Char('@')));
            continue;
        }
        if (m_options.m_bSources)
            m_sourceIds.insert(key, NextIdOf(QStringLiteral("Sources")));
        StepPreAllocation();
    }
}

void CGEDCOMLoader::OpenSourceRecord()
{
    const QString& key = m_reader.GetXrefText();
    const int id = m_sourceIds.value(key, 0);
    // Id 0 means the key was given no id. A row already stored under the id means an earlier
    // record had the same key: both map to one id, and the first one stored wins.
    if (id <= 0 || m_db->QueryValue(QStringLiteral("SELECT 1 FROM [Sources] WHERE [ID] = ?"), {id}).isValid()) {
        ReportNotImported(0);
        return;
    }
    CSourcesSet& source = *m_sources;
    source.AddNew();
    source.m_ID = id;
    // Name and title both start from the value on the record line; the lines below add to these
    // columns and do not replace them.
    source.m_Name = m_reader.GetValue().trimmed();
    source.m_Title = m_reader.GetValue().trimmed();
    source.m_Researcher = m_stampResearcher;
    m_sourceOpen = true;
    m_inlineSource = false;
    // Level 0 marks a source record: OpenCitation refuses to open while this is 0 or more, and
    // HandleCitationLine treats 0 as having no citation to fill.
    m_sourLevel = 0;
    m_recordId = id;
    m_recordOpen = true;
    m_context[0] = {Ref::Source, id, kSourceDataItem};
}

// Takes one line below an open source. True means the line is dealt with, even if its value was
// dropped after a logged error; false hands it back, with m_reason set where a bad value or a
// lacking pointer is the cause. The columns are only filled here: CompleteSource writes the row.
bool CGEDCOMLoader::HandleSourceRecordLine(int tag)
{
    const GedcomImportTags& t = m_tags;
    CSourcesSet& source = *m_sources;
    if (!m_sourceOpen)
        return false;
    const int level = m_level;
    const QString& value = m_reader.GetValue();
    const bool cont = m_continuation != 0;
    const int parent = m_reader.GetTagCodeAt(level - 1);
    const int grand = level >= 2 ? m_reader.GetTagCodeAt(level - 2) : kTagNone;
    const bool top = level == 1;
    const auto append = [&](QString& column) { column += m_joiner + value; };
    if (top && tag == t.titl) {
        append(source.m_Title);
        return true;
    }
    if (top && tag == t.abbr) {
        source.m_ShortName += value;
        return true;
    }
    if (top && tag == t.nameExt) {
        source.m_Name += value;
        return true;
    }
    if (top && tag == t.auth) {
        // A new author line replaces an earlier one, and only continuations add to it.
        if (cont)
            append(source.m_Author);
        else
            source.m_Author = value;
        // An author with " of " after at least one character, such as "Register of Deeds", gets
        // type 1, but only while no type is set. An explicit type line below the author overwrites
        // this guess.
        if (source.m_AuthorType == 0 && source.m_Author.indexOf(QLatin1String(" of "), 1) > 0)
            source.m_AuthorType = 1;
        return true;
    }
    // The export names a source's template on its _TYPE line, and its
    // level on _LEVEL.
    if (top && tag == t.typeExt && !cont) {
        // A template found here makes m_Type nonzero, which stops CompleteSource from choosing a
        // type by the cited event.
        const int found = SourceTemplateOfName(value.trimmed());
        if (found <= 0) {
            m_reason = kReasonBadValue;
            return false;
        }
        source.m_Type = found;
        return true;
    }
    if (level == 2 && parent == t.auth && tag == t.typeExt && !cont) {
        QStringList words;
        LoadResStringList(words, kMsgAuthorTypes);
        // The value is escaped so that its punctuation is matched literally, and the match must
        // cover a whole list entry, in any case. The position in the list is the number stored, so
        // the order of the kMsgAuthorTypes words matters.
        const int index = int(words.indexOf(QRegularExpression(QRegularExpression::escape(value.trimmed()),
            QRegularExpression::CaseInsensitiveOption)));
        if (index < 0) {
            m_reason = kReasonBadValue;
            return false;
        }
        source.m_AuthorType = index;
        return true;
    }
    if (top && tag == t.publ) {
        append(source.m_Publisher);
        return true;
    }
    if (level == 2 && parent == t.publ && tag == t.publisher) {
        // The publisher line replaces whatever the text of its parent line had put in this column.
        if (cont)
            append(source.m_Publisher);
        else
            source.m_Publisher = value;
        return true;
    }
    if (!cont && ((level == 2 && parent == t.publ && (tag == t.pubDate || tag == t.pubOrigDate))
                     || (top && (tag == t.date || tag == t.created || tag == t.pubDate || tag == t.startDate
                                    || tag == t.stopDate || tag == t.pubOrigDate)))) {
        QString text = value.trimmed();
        // "unknown" is accepted but leaves the date columns as they were, so it does not wipe out
        // a date from another line.
        if (text.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0)
            return true;
        int sortDate = 0;
        ConvertDate(text, sortDate);
        // The original publication date has columns of its own. The other date tags share m_Date
        // and m_SortDate, so the last of them read stays.
        if (tag == t.pubOrigDate) {
            source.m_PubOriginalDate = text;
            source.m_PubOriginalSortDate = sortDate;
        } else {
            source.m_Date = text;
            source.m_SortDate = sortDate;
        }
        return true;
    }
    if (top && tag == t.qual && !cont) {
        source.m_Qualifier = value;
        return true;
    }
    if (top && tag == t.mediExt && !cont) {
        source.m_MediaType = value;
        return true;
    }
    if (top && tag == t.refn && !cont) {
        // Repeated lines are collected in one column: "A1" and "B2" become "A1; B2".
        if (!source.m_ExternalStorage.isEmpty())
            source.m_ExternalStorage += QStringLiteral("; ");
        source.m_ExternalStorage += value;
        return true;
    }
    if (top && tag == t.sourExt && !cont) {
        const QString& pointer = m_reader.GetPointerText();
        if (pointer.isEmpty()) {
            m_reason = kReasonNoPointer;
            return false;
        }
        const int higher = m_sourceIds.value(pointer, 0);
        if (higher <= 0) {
            LogError(kMsgNoSuchHigherSource, QStringLiteral("_SOUR"));
            return true;
        }
        // A source is never its own higher source, nor below one of its
        // own parts.
        for (int step = higher, guard = 0; step > 0 && guard < 1000; ++guard) {
            if (step == source.m_ID) {
                LogError(kMsgSelfLink, QStringLiteral("_SOUR"));
                return true;
            }
            step = m_db->QueryValue(QStringLiteral("SELECT [Source Ref] FROM [Sources] WHERE [ID] = ?"), {step}).toInt();
        }
        source.m_SourceRef = higher;
        return true;
    }
    if (top && tag == t.level && !cont) {
        source.m_Level = LeadingNumber(value);
        return true;
    }
    if (top && tag == t.text) {
        // A second text line starts a new rich-text line, while continuations get their joiner
        // from RichPiece.
        if (!cont && !source.m_SourceText.isEmpty())
            source.m_SourceText += QStringLiteral("\\line ");
        source.m_SourceText += RichPiece(value, m_continuation, m_doc.m_sourceProgram);
        return true;
    }
    if (level == 2 && parent == t.text && tag == t.typeExt && !cont) {
        const int kind = CNotesSet::GetNoteTypeIndex(value.trimmed());
        // Only the note types 3 to 6 are valid for a source text; they are stored as 0 to 3, so
        // type 5 becomes 2.
        if (kind < 3 || kind > 6) {
            m_reason = kReasonBadValue;
            return false;
        }
        source.SetTextKind(kind - 3);
        return true;
    }
    if (top && tag == t.data && !cont) {
        m_context[1] = {Ref::Source, source.m_ID, kSourceDataItem};
        return true;
    }
    if (level == 2 && parent == t.data && tag == t.even && !cont) {
        // This row is written at once, before the source's own row, which works because the
        // source's id is already fixed.
        m_db->Execute(QStringLiteral("INSERT INTO [Source Contents] ([Source Ref], [Event]) VALUES (?, ?)"),
            {source.m_ID, value});
        // The row id must be read before any other insert. It is kept in the context for the DATE
        // line one level down, and code -1 keeps citations from binding to it.
        m_context[2] = {Ref::None, int(m_db->GetLastInsertRowId()), -1};
        return true;
    }
    if (level == 3 && parent == t.even && grand == t.data && tag == t.date && !cont && m_context[2].id > 0) {
        QString text = value.trimmed();
        int sortDate = 0;
        ConvertDate(text, sortDate);
        m_db->Execute(QStringLiteral("UPDATE [Source Contents] SET [Date] = ?, [Sort Date] = ? WHERE [ID] = ?"),
            {text, sortDate, m_context[2].id});
        return true;
    }
    if (level == 2 && parent == t.data && tag == t.agnc && !cont) {
        source.m_Agency = value;
        return true;
    }
    if (top && tag == t.repo && !cont) {
        const QString& pointer = m_reader.GetPointerText();
        if (pointer.isEmpty()) {
            m_reason = kReasonNoPointer;
            return false;
        }
        const int name = m_repositoryIds.value(pointer, 0);
        if (name <= 0) {
            LogError(kMsgNoSuchRepository, QStringLiteral("REPO"));
            return true;
        }
        // The reference and its type belong together: the type tells which kind of row the id
        // stands for.
        source.m_RepositoryRef = name;
        source.m_RepositoryType = kRepositoryPlaceName;
        return true;
    }
    // Call numbers are taken below the repository as well as directly below the source. A further
    // one starts a new rich-text line, a continuation takes the reader's joiner.
    if (tag == t.caln && (parent == t.repo || parent == kTagSour || level == 1)) {
        if (!cont && !source.m_Locater.isEmpty())
            source.m_Locater += QStringLiteral("\\line ");
        source.m_Locater += cont ? m_joiner + value : value;
        return true;
    }
    // The medium may stand under the repository, under its call number, or under a call number
    // directly below the source. Several are collected, so "Book" and "Film" give "Book; Film".
    if (tag == t.medi && !cont && (parent == t.repo || (parent == t.caln && (grand == t.repo || level == 2)))) {
        if (!source.m_MediaType.isEmpty())
            source.m_MediaType += QStringLiteral("; ");
        source.m_MediaType += value;
        return true;
    }
    if (top && tag == t.templ)
        return true;
    if (level == 2 && parent == t.templ && (tag == t.citation1 || tag == t.citation2 || tag == t.bibliography)) {
        // One tag picks both the column and the flag bit set below, so a template text and the
        // mark that the source has its own stay in step.
        QString& column = tag == t.citation1 ? source.m_CitationText
            : tag == t.citation2            ? source.m_SecondaryCitationText
                                            : source.m_BibliographyText;
        if (cont)
            append(column);
        else
            column = value;
        source.SetFlag(tag == t.citation1 ? kSourceOwnCitation
                : tag == t.citation2      ? kSourceOwnSecondary
                                          : kSourceOwnBibliography,
            true);
        return true;
    }
    // Surety says nothing about a source as such, so the line is consumed without effect;
    // HandleCitationLine is where it counts.
    if (tag == t.surety || tag == t.suretyExt)
        return true;
    return false;
}

// Ends a source record or an inline source and writes its row. It resets the citation level, so a
// citation still open must go through CompleteCitation first or its level is lost. The cited event
// text is taken and cleared before the early returns, so it cannot reach the next source.
void CGEDCOMLoader::CompleteSource()
{
    m_sourLevel = -1;
    m_citationLevel = -1;
    const QString cited = m_citedEventText;
    m_citedEventText.clear();
    if (!m_sourceOpen)
        return;
    m_sourceOpen = false;
    CSourcesSet& source = *m_sources;
    if (source.GetEditMode() == dbEditNone)
        return;
    // Only a source without a template gets its type from the event; for an inline source this is
    // the event its citation named.
    if (source.m_Type == 0)
        source.SetTypeFromEventTag(cited);
    source.CompleteImportedSource();
    // The flag is raised for this Update alone, because the same record set serves later edits.
    // The change date comes from the imported record.
    source.m_UpdateOptions |= kUpdateKeepStamps;
    source.m_ChangeDate = m_recordChange;
    source.Update();
    source.m_UpdateOptions &= ~kUpdateKeepStamps;
}

// ---- Citations -------------------------------------------------------------------

bool CGEDCOMLoader::OpenCitation()
{
    // Called for a SOUR line at level 1 or deeper. It opens a citation and, when the line holds a
    // title instead of a pointer, an inline source beside it; the lines below fill both, and
    // CompleteCitation and CompleteSource write them.
    const int level = m_level;
    if (m_sourLevel >= 0 || m_recordTag == kTagSour)
        return false; // a citation cannot stand in a source or another citation
    if (!m_options.m_bCitations) {
        // The lines below are skipped too, as they would otherwise reach the handlers with no
        // citation open.
        SkipSubtree();
        return true;
    }
    // Something above must be citable: a citation that could name no data
    // item would name a wrong one.
    int b = level - 1;
    // Levels whose code is negative cannot be cited and are passed over. With -1 at level 2 and 16
    // at level 1, a SOUR at level 3 binds to level 1.
    while (b > 0 && m_context[size_t(b)].code < 0)
        --b;
    if (m_context[size_t(b)].code < 0)
        return false;
    const QString& pointer = m_reader.GetPointerText();
    int source = 0;
    if (!pointer.isEmpty()) {
        source = m_sourceIds.value(pointer, 0);
        if (source <= 0) {
            LogError(kMsgNoSuchSource, QStringLiteral("SOUR"));
            SkipSubtree();
            return true;
        }
    } else {
        const QString title = m_reader.GetValue().trimmed();
        if (title.isEmpty()) {
            m_reason = kReasonEmptyValue;
            return false;
        }
        CSourcesSet& inline_ = *m_sources;
        // Titles share the map with the record keys, so two citations giving the same title lead
        // to one source: the second opens the stored row for editing and adds none.
        source = m_sourceIds.value(title, 0);
        if (source > 0 && inline_.FindByID(source)) {
            inline_.Edit();
        } else {
            source = NextIdOf(QStringLiteral("Sources"));
            inline_.AddNew();
            inline_.m_ID = source;
            inline_.m_Level = 1;
            inline_.m_Title = title;
            inline_.m_Name = title;
            inline_.m_Researcher = m_stampResearcher;
            m_sourceIds.insert(title, source);
        }
        m_sourceOpen = true;
        m_inlineSource = true;
    }
    CCitationsSet& citation = *m_citations;
    citation.AddNew();
    citation.m_ID = NextIdOf(QStringLiteral("Citations"));
    // The columns start at 0 because the detail lines and CompleteCitation test the person
    // references against 0 to see whether a place is still free.
    for (qint32* column : {&citation.m_IndRef, &citation.m_IndRef2, &citation.m_IndRef3, &citation.m_EventRef,
             &citation.m_DataItemRef, &citation.m_DataItemCode, &citation.m_Sequence, &citation.m_Flags})
        *column = 0;
    citation.m_SourceRef = source;
    // In a family record the person stays 0 here, and CompleteCitation fills it from the people of
    // the event.
    if (m_recordTag == m_tags.indi)
        citation.m_IndRef = m_recordId;
    if ((m_recordTag == m_tags.indi || m_recordTag == m_tags.fam) && m_context[1].ref == Ref::Event)
        citation.m_EventRef = m_context[1].id;
    citation.m_Researcher = m_stampResearcher;
    // Code -1 makes the climb to a citable item pass over the citation itself, and setting
    // m_sourLevel blocks a second citation inside this one.
    m_context[size_t(level)] = {Ref::Citation, citation.m_ID, -1};
    m_sourLevel = level;
    m_citationOpen = true;
    return true;
}

// Fills the open citation, and an inline source with it, from one line. Lines are recognised by
// their distance from m_sourLevel, so the same tag means different things one, two or three levels
// below the SOUR line.
bool CGEDCOMLoader::HandleCitationLine(int tag)
{
    const GedcomImportTags& t = m_tags;
    // Tested before the check for an open citation, so it also works where none is open. Surety 0
    // to 3 becomes level 2 to 5, for example 3 becomes 5; other numbers leave the level as it was.
    if (tag == t.surety || tag == t.suretyExt) {
        if (m_continuation != 0)
            return true;
        const int number = LeadingNumber(m_reader.GetValue());
        if (number >= 0 && number <= 3)
            m_citationLevel = number + 2;
        return true;
    }
    if (tag == kTagSour && m_continuation == 0 && m_level >= 1)
        return OpenCitation();
    // Both -1 (no citation) and 0 (a source record) end here.
    if (m_sourLevel <= 0 || !m_citationOpen || m_level < m_sourLevel)
        return false;
    CCitationsSet& citation = *m_citations;
    const QString& value = m_reader.GetValue();
    const bool cont = m_continuation != 0;
    const int level = m_level;
    if (level == m_sourLevel) {
        // The SOUR line's own continuations go on with an inline title.
        if (cont && tag == kTagSour && m_inlineSource && m_sourceOpen)
            m_sources->m_Title += (m_continuation == kTagCont ? QStringLiteral("\r\n") : m_joiner) + value;
        return cont && tag == kTagSour;
    }
    const int parent = m_reader.GetTagCodeAt(level - 1);
    const bool underCitation = level == m_sourLevel + 1;
    const bool underData = level == m_sourLevel + 2 && parent == t.data;
    const bool underDetail = level == m_sourLevel + 2 && parent == t.detail;
    const int program = m_doc.m_sourceProgram;
    const auto excerpt = [&] {
        // While the excerpt is still empty the id is queued, so that SplitExcerpts can find the
        // citation after the pass.
        if (citation.m_ExcerptText.isEmpty())
            m_excerptCitations.append(citation.m_ID);
        citation.m_ExcerptText += RichPiece(value, m_continuation, program);
    };
    if (underCitation && tag == t.citation && !cont) {
        // This text replaces the inline title. When the citation points to a source record no
        // source is open, and the text is dropped.
        if (m_sourceOpen)
            m_sources->m_Title = value;
        return true;
    }
    // The Master Genealogist writes excerpts as PAGE lines: only a page
    // reference is the place in the source, the rest (its continuations
    // too) is text of the citation.
    const bool pageAsText = underCitation && tag == t.page && program == kProgramTmg
        && (cont || !IsPageReference(value));
    if (underCitation && tag == t.page && !pageAsText) {
        citation.m_WhereInSource += m_joiner + value;
        return true;
    }
    if (underCitation && (tag == t.text || pageAsText)) {
        // Three destinations: for these two programs the text is the place in the source, an
        // inline source keeps it as its own text, and otherwise it is an excerpt of the citation.
        if (program == kProgramGenerations || program == kProgramReunion) {
            citation.m_WhereInSource += m_joiner + value;
        } else if (m_inlineSource && m_sourceOpen) {
            if (!cont && !m_sources->m_SourceText.isEmpty())
                m_sources->m_SourceText += QStringLiteral("\\line ");
            m_sources->m_SourceText += RichPiece(value, m_continuation, program);
        } else {
            excerpt();
        }
        return true;
    }
    if (underCitation && tag == t.data)
        return true;
    if (underData && tag == t.text) {
        excerpt();
        return true;
    }
    if (underData && !cont && (tag == t.date || tag == t.created || tag == t.pubDate || tag == t.pubOrigDate
                                  || tag == t.startDate || tag == t.stopDate)) {
        QString text = value.trimmed();
        int sortDate = 0;
        ConvertDate(text, sortDate);
        // The date has no column in a citation, so it follows the place as written: "p. 12" and "3
        // MAY 1850" give "p. 12, 3 MAY 1850".
        if (!citation.m_WhereInSource.isEmpty())
            citation.m_WhereInSource += QStringLiteral(", ");
        citation.m_WhereInSource += value.trimmed();
        return true;
    }
    if (underCitation && (tag == t.quay || tag == t.quayExt) && !cont) {
        // Stored two higher than read, so 3 becomes 5. A value of 300 gives 302 and is cut to 255
        // with a warning; a negative sum becomes 0 without one.
        const int support = LeadingNumber(value) + 2;
        if (support > 255)
            LogWarning(FormatText(ResString(kMsgValueClamped), m_reader.GetTag().toString(), value, QStringLiteral("255")));
        citation.m_Support = quint8(std::clamp(support, 0, 255));
        return true;
    }
    if (underCitation && tag == t.even && !cont) {
        m_citedEventText = value.trimmed();
        // With an inline source open the text waits for CompleteSource. Otherwise the cited source
        // is already stored and is updated at once, but only if it has no type; moving m_sources
        // is possible here because no source is being edited.
        if (!m_sourceOpen && !m_citedEventText.isEmpty()) {
            CSourcesSet& source = *m_sources;
            if (source.FindByID(citation.m_SourceRef) && source.m_Type == 0) {
                source.Edit();
                source.SetTypeFromEventTag(m_citedEventText);
                source.Update();
            }
        }
        return true;
    }
    if (underCitation && (tag == t.detail || tag == t.embed))
        return true;
    if (tag == t.embed && level > 2)
        return true;
    if (underDetail && !cont) {
        if (tag == t.credibility) {
            const int credibility = LeadingNumber(value);
            if (credibility > 255)
                LogWarning(FormatText(ResString(kMsgValueClamped), QStringLiteral("_CREDIBILITY"), value,
                    QStringLiteral("255")));
            // Unlike the support value above, this one is stored without an offset.
            citation.m_Credibility = quint8(std::clamp(credibility, 0, 255));
            return true;
        }
        if (tag == t.flags) {
            citation.SetFlagsFromText(value);
            return true;
        }
        if (tag == t.sequence) {
            citation.m_Sequence = LeadingNumber(value);
            return true;
        }
        if (tag == t.subm || tag == t.subExt) {
            const int researcher = m_researcherIds.value(m_reader.GetPointerText(), 0);
            // The researcher set by OpenCitation stays when the pointer leads nowhere.
            if (researcher <= 0) {
                LogError(kMsgNoSuchSubmitter, QStringLiteral("SUBM"));
                return true;
            }
            citation.m_Researcher = researcher;
            return true;
        }
        // The names and the other individuals the citation names: the
        // names are found by their text once every name row exists.
        if (tag == t.name) {
            m_detailNames.append({citation.m_ID, 1, value});
            return true;
        }
        if (tag == t.indi) {
            const int person = m_individualIds.value(m_reader.GetPointerText(), 0);
            // The first person named takes the second reference and the next one the third. For an
            // unknown person, or when both are taken, the slot stays 0 and the name line below is
            // dropped.
            m_detailSlot = 0;
            if (person > 0 && citation.m_IndRef2 == 0) {
                citation.m_IndRef2 = person;
                m_detailSlot = 2;
            } else if (person > 0 && citation.m_IndRef3 == 0) {
                citation.m_IndRef3 = person;
                m_detailSlot = 3;
            }
            return true;
        }
    }
    if (level == m_sourLevel + 3 && parent == t.indi && m_reader.GetTagCodeAt(level - 2) == t.detail && !cont
        && tag == t.name) {
        if (m_detailSlot > 0)
            m_detailNames.append({citation.m_ID, m_detailSlot, value});
        return true;
    }
    if (underCitation && tag == t.obje && !cont) {
        return false; // media are not cited through a citation
    }
    return false;
}

// Puts the citation's marker into the note at this context level, once per citation: an existing
// marker for the same id ends the work. The search gets a copy of the text, so it cannot alter the
// note.
void CGEDCOMLoader::AppendFootnoteMarker(int level, int citation)
{
    LevelContext& note = m_context[size_t(level)];
    // The suffix names the citation level (2 to 5); the cited item's mark
    // is set again after the pass and keeps the two in line.
    const int suffix = m_citationLevel > 1 ? m_citationLevel : 0;
    // Text still pending is changed in memory and reaches the database when the note itself is
    // stored.
    if (note.textPending) {
        QString probe = note.text;
        int number = 0, suffixIndex = 0, phrase = 0, position = 0;
        if (!LocateFootnoteMarker(probe, citation, number, suffixIndex, phrase, position))
            InsertFootnoteMarker(note.text, citation, suffix, -1);
        return;
    }
    // A note stored already (a record's note met by a pointer): its row
    // takes the marker.
    if (note.id <= 0 || !m_notes->FindByID(note.id))
        return;
    QString probe = m_notes->m_Note;
    int number = 0, suffixIndex = 0, phrase = 0, position = 0;
    if (LocateFootnoteMarker(probe, citation, number, suffixIndex, phrase, position))
        return;
    m_notes->Edit();
    InsertFootnoteMarker(m_notes->m_Note, citation, suffix, -1);
    m_notes->Update();
}

// Binds the open citation to the item it cites, completes its people and writes it. The contexts
// above this level must still be those of the citation's surroundings, since the cited item is
// looked up there again.
void CGEDCOMLoader::CompleteCitation(int level)
{
    m_citationOpen = false;
    CCitationsSet& citation = *m_citations;
    if (citation.GetEditMode() == dbEditNone)
        return;
    // The nearest structure above that citations may cite.
    int b = level - 1;
    while (b > 0 && m_context[size_t(b)].code < 0)
        --b;
    const LevelContext& item = m_context[size_t(b)];
    int code = item.code;
    citation.m_DataItemCode = code;
    citation.m_DataItemRef = item.id;
    // Codes 19 to 30 are details of an event, so the reference becomes the event's id while
    // m_DataItemCode keeps the detail. Code 22 in event 40 is stored as item 22 with reference 40,
    // and its people are then looked up as for an event.
    if (code >= 19 && code <= 30) {
        citation.m_DataItemRef = citation.m_EventRef;
        code = kEventDataItem;
    }
    if (code == kEventDataItem && citation.m_IndRef == 0) {
        // An event still open is read from its record set; one already closed has left its people
        // in m_eventPeople.
        const EventPeople event = m_eventOpen
            ? EventPeople{m_events->m_Primary, m_events->m_Spouse, m_events->m_Other}
            : m_eventPeople;
        // The other person, if there is one, comes first: primary 3, spouse 4 and other 9 give 9,
        // 3, 4; without the other they give 3, 4. References filled by detail lines are kept, and
        // negative ids become 0.
        if (event.other > 0) {
            citation.m_IndRef = event.other;
            if (citation.m_IndRef2 == 0)
                citation.m_IndRef2 = std::max(event.primary, 0);
            if (citation.m_IndRef3 == 0)
                citation.m_IndRef3 = std::max(event.spouse, 0);
        } else {
            citation.m_IndRef = std::max(event.primary, 0);
            if (citation.m_IndRef2 == 0)
                citation.m_IndRef2 = std::max(event.spouse, 0);
        }
    }
    // Code 33 on a media context is excepted, so such a citation keeps the media's own id.
    if (IsNoteItem(code) && !(code == 33 && item.ref == Ref::Media)) {
        if (b > 0) {
            citation.m_DataItemRef = m_context[size_t(b - 1)].id;
        } else {
            // A note record has nothing above it, so its owner comes from m_noteOwners by the
            // note's id and serves as both data item and person.
            const NoteOwner owner = m_noteOwners.value(item.id);
            citation.m_DataItemRef = owner.ref;
            citation.m_IndRef = owner.ref;
        }
        AppendFootnoteMarker(b, citation.m_ID);
    }
    if (citation.m_Researcher == 0)
        citation.m_Researcher = m_stampResearcher;
    const int id = citation.m_ID;
    // When InsertNewCitation returns false the citation is written here instead, with the record's
    // change date.
    if (!InsertNewCitation(citation)) {
        citation.m_UpdateOptions |= kUpdateKeepStamps;
        citation.m_ChangeDate = m_recordChange;
        citation.Update();
        citation.m_UpdateOptions &= ~kUpdateKeepStamps;
    }
    // The level is only noted now and applied by SplitExcerpts. It is then reset, so the next
    // citation does not inherit it.
    if (m_citationLevel > 1)
        m_citedLevels.append({id, m_citationLevel});
    m_citationLevel = -1;
}

// Must run after all records are loaded, because it looks up citations, cited items and name rows
// that may have been stored in any order.
void CGEDCOMLoader::SplitExcerpts()
{
    // Each excerpt read becomes excerpt rows; then the cited items take
    // the levels their citations gave, now that every row exists.
    CCitationsSet& citation = *m_citations;
    for (int id : std::as_const(m_excerptCitations)) {
        if (citation.FindByID(id))
            citation.SplitExcerptText();
    }
    for (const auto& [id, level] : std::as_const(m_citedLevels)) {
        if (citation.FindByID(id))
            citation.MarkDataItemCited(level, citation.m_Researcher, false);
    }
    // A name a citation names is the name row of that text of its person.
    static const char* const kNameColumns[] = {"", "[Name Ref]", "[Name Ref2]", "[Name Ref3]"};
    static const char* const kPersonColumns[] = {"", "[Ind Ref]", "[Ind Ref2]", "[Ind Ref3]"};
    for (const DetailName& name : std::as_const(m_detailNames)) {
        // Column names cannot be bound as parameters, so they are put in by arg, while the text
        // and the id are bound. The lowest id wins among equal names, no match gives NULL, and a
        // citation without that person is left alone.
        const QString sql = QStringLiteral("UPDATE [Citations] SET %1 = (SELECT n.[ID] FROM [Individual Names] n "
                                           "WHERE n.[Ind ID] = [Citations].%2 AND n.[Name] = ? ORDER BY n.[ID] LIMIT 1) "
                                           "WHERE [ID] = ? AND %2 > 0")
                                .arg(QLatin1String(kNameColumns[name.slot]), QLatin1String(kPersonColumns[name.slot]));
        m_db->Execute(sql, {name.text, name.citation});
    }
    m_detailNames.clear();
}

int CGEDCOMLoader::SourceTemplateOfName(const QString& name)
{
    // Every template by its whole name, then by the name cut before a
    // bracket or colon ("Census (UK)" is also "Census"), the whole names
    // first.
    if (!m_sourceTemplateNamesRead) {
        // Set before the query, so an empty table is not read again on each call. Templates added
        // after the first call are not seen.
        m_sourceTemplateNamesRead = true;
        const auto rows =
            m_db->Query(QStringLiteral("SELECT [Name], [ID] FROM [Source Templates] WHERE [Name] IS NOT NULL ORDER BY [ID]"));
        for (const QVariantList& row : rows) {
            // The rows come in id order, so of two equal names the lower id is kept.
            if (!m_sourceTemplateNames.contains(row[0].toString()))
                m_sourceTemplateNames.insert(row[0].toString(), row[1].toInt());
        }
        for (const QVariantList& row : rows) {
            const QString whole = row[0].toString();
            qsizetype cut = whole.size();
            // The earliest of the three marks decides: "Census (UK): 1851" is cut at index 7 and,
            // without the trailing blank, becomes "Census". A name that starts with a mark leaves
            // nothing and adds no entry.
            for (const QChar mark : {u'(', u'[', u':'}) {
                const qsizetype at = whole.indexOf(mark);
                if (at >= 0)
                    cut = std::min(cut, at);
            }
            const QString shortName = WithoutTrailingBlanks(whole.left(cut));
            if (shortName != whole && !shortName.isEmpty() && !m_sourceTemplateNames.contains(shortName))
                m_sourceTemplateNames.insert(shortName, row[1].toInt());
        }
    }
    // 0 stands for no such template, which the caller reports as a bad value.
    return m_sourceTemplateNames.value(name, 0);
}
