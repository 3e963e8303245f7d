#include "sources/CitationEntry.h"

#include "foundation/InlineMarkup.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/ContactsSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/RecordTransaction.h"
#include "model/ResearchersSet.h"
#include "model/SourcesSet.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

namespace {

// The template text of a subsequent short footnote.
constexpr int kStrSubsequentTemplate = 1885;
// The usage bit of the subject (publisher) field.
constexpr int kUsagePublisher = 0x200;
// A local site is the sixth level of a place.
constexpr int kLocalSiteLevel = 6;
// Records that keep a set of their own at most.
constexpr qsizetype kMostKeptRows = 512;
// "The record could not be saved.", as any failed save says it.
constexpr int kStrRefusedSave = 1842;

} // namespace

CCitationEntry::CCitationEntry()
{
    m_formatter.SetKeptRows(&m_kept);
}
CCitationEntry::~CCitationEntry() = default;

CCitationEntry& InstallCitationFormatting()
{
    auto entry = std::make_unique<CCitationEntry>();
    CCitationEntry& installed = *entry;
    InstallCitationService(std::move(entry));
    return installed;
}

int CCitationEntry::ScanUsage(unsigned flags, int level, const QString& text)
{
    return m_formatter.ScanUsage(flags, level, text);
}

void CCitationEntry::OpenAuxiliarySets(DbDatabase* db)
{
    if (m_pDatabase == db && m_pCitedSources)
        return;
    m_kept.Clear();
    m_keptRows.clear();
    m_unsavedGuesses.clear();
    m_globalNotAdded = false;
    m_refusedSaveShown = false;
    m_pDatabase = db;
    m_pHigherSources = std::make_unique<CSourcesSet>(db);
    m_pCitedSources = std::make_unique<CSourcesSet>(db);
    m_pPlaces = std::make_unique<CPlacesNamesSet>(db);
    m_pRepositoryPlaces = std::make_unique<CPlacesNamesSet>(db);
    m_pContacts = std::make_unique<CContactsSet>(db);
    m_pIndividuals = std::make_unique<CIndividualsSet>(db);
    m_pResearchers = std::make_unique<CResearchersSet>(db);
    m_pNotes = std::make_unique<CNotesSet>(db);
    m_pTemplates = std::make_unique<CSourceTemplateSet>(db);
    for (CIDNameSet* set : std::initializer_list<CIDNameSet*>{m_pHigherSources.get(), m_pCitedSources.get(),
             m_pPlaces.get(), m_pRepositoryPlaces.get(), m_pContacts.get(), m_pIndividuals.get(),
             m_pResearchers.get(), m_pTemplates.get()})
        set->OpenChecked();
    // The "Style" preferences are read once per database opened: the
    // profile is not read for every citation of a report.
    m_formatter.SetFallbackTexts(Profile::GetProfileString(QStringLiteral("Style"), QStringLiteral("NoPublisher")),
        Profile::GetProfileString(QStringLiteral("Style"), QStringLiteral("NoPubDate")),
        Profile::GetProfileString(QStringLiteral("Style"), QStringLiteral("NoPubPlace")));
}

std::unique_ptr<CIDNameSet> CCitationEntry::MakeSet(KeptKind kind) const
{
    switch (kind) {
    case KeptKind::Source:
        return std::make_unique<CSourcesSet>(m_pDatabase);
    case KeptKind::Template:
        return std::make_unique<CSourceTemplateSet>(m_pDatabase);
    case KeptKind::Individual:
        return std::make_unique<CIndividualsSet>(m_pDatabase);
    case KeptKind::PlaceName:
        return std::make_unique<CPlacesNamesSet>(m_pDatabase);
    case KeptKind::Researcher:
        return std::make_unique<CResearchersSet>(m_pDatabase);
    }
    return nullptr;
}

CIDNameSet* CCitationEntry::KeptRow(KeptKind kind, int id, CIDNameSet& shared, const CIDNameSet* other)
{
    // While the database stays as it is each record met keeps a set of its
    // own on its row, so that citations of sources in turn look none up
    // again; a record that is also the other record keeps the shared set.
    CIDNameSet* set = &shared;
    if (m_kept.Keeping() && id > 0 && !(other && other->m_ID == id)) {
        const qint64 key = (qint64(kind) << 32) | quint32(id);
        std::unique_ptr<CIDNameSet>& kept = m_keptRows[key];
        if (!kept && qsizetype(m_keptRows.size()) <= kMostKeptRows) {
            kept = MakeSet(kind);
            if (!kept->OpenChecked())
                kept.reset();
        }
        if (kept)
            set = kept.get();
        else
            m_keptRows.erase(key);
    }
    const bool found = m_kept.Locate(*set, id);
    // A record's own set stays on its row and only its members are read
    // from now on: its statements go back to the connection for the next
    // record's set, which would otherwise prepare them again.
    if (set != &shared)
        set->ReleaseStatements();
    return found ? set : nullptr;
}

CSourcesSet* CCitationEntry::SourceRow(int id, CSourcesSet& shared, const CSourcesSet* other)
{
    return static_cast<CSourcesSet*>(KeptRow(KeptKind::Source, id, shared, other));
}

CIDNameSet* CCitationEntry::FindRepository(int type, int id, CIDNameSet** emptied)
{
    if (id <= 0 || id == NO_VALUE)
        return nullptr;
    CIDNameSet* set = nullptr;
    KeptKind kind = KeptKind::PlaceName;
    switch (type) {
    case CSourcesSet::kRepositoryIndividual:
        set = m_pIndividuals.get();
        kind = KeptKind::Individual;
        break;
    case CSourcesSet::kRepositoryPlaceName:
        set = m_pRepositoryPlaces.get();
        break;
    case CSourcesSet::kRepositoryResearcher:
        set = m_pResearchers.get();
        kind = KeptKind::Researcher;
        break;
    default:
        return nullptr;
    }
    if (CIDNameSet* found = KeptRow(kind, id, *set, nullptr))
        return found;
    // A missing repository leaves the shared set of its kind without a row.
    if (emptied) {
        m_kept.Locate(*set, id);
        *emptied = set;
    }
    return nullptr;
}

QString CCitationEntry::Fallback(CCitationsSet& citation)
{
    QString text = citation.m_LeadText;
    const QString note = m_kept.NoteText(*m_pNotes, QStringLiteral("T"), citation.m_ID, QStringLiteral("G"));
    if (!note.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + note;
    return text;
}

void CCitationEntry::GiveGuessedTemplate(CSourcesSet& cited)
{
    // Either way the set's members hold the guess, saved or only on the row
    // as read, so that the text does not depend on whether the file took it.
    m_kept.Forget(cited);
    if (!m_unsavedGuesses.contains(cited.m_ID) && SaveGuessedTemplate(cited))
        return;
    m_unsavedGuesses.insert(cited.m_ID);
    cited.GuessTypeFromTitle();
}

bool CCitationEntry::SaveGuessedTemplate(CSourcesSet& cited)
{
    try {
        // A transaction of its own brings an engine error back here, the
        // edit cancelled, instead of a message from the save at each try or
        // a failure of whatever operation has one open around the text.
        CRecordTransaction transaction(m_pDatabase);
        cited.Edit();
        cited.GuessTypeFromTitle();
        cited.Update();
        transaction.Commit();
        return true;
    } catch (const DbException& error) {
        // Rolled back by now; an edit still open (the guess's own look-up
        // failed) gives the members back their stored values.
        cited.CancelUpdate();
        ShowRefusedSave(error);
        return false;
    }
}

void CCitationEntry::ShowRefusedSave(const DbException& error)
{
    if (m_refusedSaveShown)
        return;
    m_refusedSaveShown = true;
    MessageBoxRes(kMessageStop, kStrRefusedSave, error.GetDescription());
}

CCitationKeptRows::GlobalTexts CCitationEntry::ReadGlobalTemplate(CSourceTemplateSet& templates)
{
    // A database that cannot take the Global Template (opened read-only, or
    // the engine refuses it) wraps citations in the texts it would have
    // been added with: the texts do not depend on whether the file could be
    // written.
    if (templates.FindGlobalTemplate() > 0 || (!m_globalNotAdded && AddGlobalTemplate(templates)))
        return {templates.m_Primary, templates.m_Secondary, templates.m_Bibliography, templates.m_DefaultName};
    return CSourceTemplateSet::NewGlobalTemplateTexts();
}

bool CCitationEntry::AddGlobalTemplate(CSourceTemplateSet& templates)
{
    try {
        // As for a guessed template: an engine error comes back here, the
        // row not added, instead of a message at each citation or the end
        // of an operation that has a transaction open around the text.
        CRecordTransaction transaction(m_pDatabase);
        const int id = templates.FindOrCreateGlobalTemplate();
        transaction.Commit();
        if (id > 0)
            return true;
    } catch (const DbException& error) {
        templates.CancelUpdate();
        ShowRefusedSave(error);
    }
    // Refused, or a file opened read-only that adds nothing: not asked again.
    m_globalNotAdded = true;
    return false;
}

QString CCitationEntry::FormatCitation(CSourceTemplateSet& templates, unsigned flags, CCitationsSet* citation,
    const QString& detailText, CSourcesSet* document, CSourcesSet* source, const QString& templateText)
{
    DbDatabase* db = templates.GetDatabase();
    if (!db || !db->IsOpen())
        return QString();
    OpenAuxiliarySets(db);
    m_kept.Refresh(db);
    const int style = int(flags & 7);
    // A citation is formatted on the entry's own template set, whose row is
    // kept from one citation to the next; a source or a template without a
    // citation reads the caller's set, left on the row it was formatted with.
    CSourceTemplateSet* tplRow = citation ? m_pTemplates.get() : &templates;
    const auto findTemplate = [&](int id) {
        if (!citation)
            return templates.FindByID(id);
        CIDNameSet* found = KeptRow(KeptKind::Template, id, *m_pTemplates, nullptr);
        if (found)
            tplRow = static_cast<CSourceTemplateSet*>(found);
        return found != nullptr;
    };
    const CCitationKeptRows::GlobalTexts* global = citation ? m_kept.Global() : nullptr;
    CCitationKeptRows::GlobalTexts globalRead;
    if (!global) {
        globalRead = ReadGlobalTemplate(templates);
        if (citation)
            m_kept.KeepGlobal(globalRead.primary, globalRead.secondary, globalRead.bibliography, globalRead.defaultName);
        global = &globalRead;
    }
    QString wrapper = style == CSourceTemplateSet::kStyleSubsequent || style == CSourceTemplateSet::kStyleShort
        ? global->secondary
        : style == CSourceTemplateSet::kStyleBibliography ? global->bibliography
        : style == CSourceTemplateSet::kStyleDefaultName  ? global->defaultName
                                                          : global->primary;
    QString detail = detailText;
    QString fallback;
    if (citation) {
        if (detail.isEmpty())
            detail = citation->m_WhereInSource;
        fallback = Fallback(*citation);
        CSourcesSet* cited = SourceRow(citation->m_SourceRef, *m_pCitedSources, nullptr);
        if (!cited)
            return fallback;
        if (LongOrZero(cited->m_Type) == 0)
            GiveGuessedTemplate(*cited);
        if (!findTemplate(cited->m_Type))
            return fallback;
        document = nullptr;
        source = nullptr;
        if (tplRow->m_Level == CSourcesSet::kLevelWork) {
            source = cited;
        } else {
            document = cited;
            if (tplRow->m_Level == CSourcesSet::kLevelPart)
                source = SourceRow(cited->m_SourceRef, *m_pHigherSources, cited);
        }
    }
    CitationRecords records;
    records.citation = citation;
    records.places = m_pPlaces.get();
    records.contacts = m_pContacts.get();
    if (document) {
        if (!findTemplate(document->m_Type))
            return fallback;
        records.repository = FindRepository(document->m_RepositoryType, document->m_RepositoryRef, nullptr);
        records.repositoryType = document->m_RepositoryType;
    } else if (source && !findTemplate(source->m_Type)) {
        return fallback;
    }
    records.document = document;
    records.source = source;
    CSourceTemplateSet& tpl = *tplRow;
    records.templates = &tpl;
    // The text for the style: the caller's, else the template's, else the
    // record's own text when it has one for the style.
    QString text = templateText;
    if (text.isEmpty()) {
        switch (style) {
        case CSourceTemplateSet::kStyleSubsequent:
            text = ResString(kStrSubsequentTemplate);
            break;
        case CSourceTemplateSet::kStyleShort:
            text = tpl.m_Secondary;
            break;
        case CSourceTemplateSet::kStyleBibliography:
            text = tpl.m_Bibliography;
            break;
        case CSourceTemplateSet::kStyleDefaultName:
            text = tpl.m_DefaultName;
            if (!text.isEmpty() && !wrapper.contains(QLatin1String("[...]")))
                wrapper.clear();
            break;
        default:
            text = tpl.m_Primary;
            break;
        }
        if (CSourcesSet* primary = document ? document : source) {
            if (style == CSourceTemplateSet::kStyleFootnote && primary->HasFlag(CSourcesSet::kOwnFootnote))
                text = primary->m_CitationText;
            else if (style == CSourceTemplateSet::kStyleShort && primary->HasFlag(CSourcesSet::kOwnShortFootnote))
                text = primary->m_SecondaryCitationText;
            else if (style == CSourceTemplateSet::kStyleBibliography && primary->HasFlag(CSourcesSet::kOwnBibliography))
                text = primary->m_BibliographyText;
        }
    }
    // A source whose publisher is missing and whose place is a local site:
    // the site stands in for the publisher and its parent for the place.
    QString keptPublisher;
    int keptPlace = 0;
    bool substituted = false;
    if (source) {
        if (source->m_Publisher.isEmpty() && source->m_Place > 0 && m_kept.Locate(*m_pPlaces, source->m_Place)
            && m_pPlaces->m_Level == kLocalSiteLevel
            && (m_formatter.ScanUsage(CSourceTemplateSet::kStyleFootnote, 1, templateText) & kUsagePublisher)) {
            keptPublisher = source->m_Publisher;
            keptPlace = source->m_Place;
            source->m_Publisher = m_pPlaces->m_Name;
            source->m_Place = m_pPlaces->m_ParentID;
            substituted = true;
        }
        CIDNameSet* emptied = nullptr;
        if (CIDNameSet* repository = FindRepository(source->m_RepositoryType, source->m_RepositoryRef, &emptied)) {
            records.repository = repository;
            records.repositoryType = source->m_RepositoryType;
        } else if (emptied && records.repository && records.repositoryType == source->m_RepositoryType) {
            // The document's repository of the same kind stood on the set
            // that look-up emptied: it shows as none, as it always has.
            records.repository = emptied;
        }
    }
    if (style != CSourceTemplateSet::kStyleDefaultName)
        CurlQuotes(text);
    // The author a bibliography's dash repeats belongs to the caller's set.
    if (&tpl != &templates)
        tpl.m_RememberedAuthor = templates.m_RememberedAuthor;
    QString out;
    m_formatter.Format(out, flags, text, wrapper, detail, records);
    if (&tpl != &templates)
        templates.m_RememberedAuthor = tpl.m_RememberedAuthor;
    if (substituted) {
        source->m_Publisher = keptPublisher;
        source->m_Place = keptPlace;
    }
    return out;
}
