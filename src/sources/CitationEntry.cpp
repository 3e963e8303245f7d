#include "sources/CitationEntry.h"

#include "foundation/InlineMarkup.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/ContactsSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/ResearchersSet.h"
#include "model/SourcesSet.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"

namespace {

// The template text of a subsequent short footnote.
constexpr int kStrSubsequentTemplate = 1885;
// The usage bit of the subject (publisher) field.
constexpr int kUsagePublisher = 0x200;
// A local site is the sixth level of a place.
constexpr int kLocalSiteLevel = 6;

} // namespace

CCitationEntry::CCitationEntry() = default;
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
    m_pDatabase = db;
    m_pHigherSources = std::make_unique<CSourcesSet>(db);
    m_pCitedSources = std::make_unique<CSourcesSet>(db);
    m_pPlaces = std::make_unique<CPlacesNamesSet>(db);
    m_pRepositoryPlaces = std::make_unique<CPlacesNamesSet>(db);
    m_pContacts = std::make_unique<CContactsSet>(db);
    m_pIndividuals = std::make_unique<CIndividualsSet>(db);
    m_pResearchers = std::make_unique<CResearchersSet>(db);
    m_pNotes = std::make_unique<CNotesSet>(db);
    for (CIDNameSet* set : std::initializer_list<CIDNameSet*>{m_pHigherSources.get(), m_pCitedSources.get(),
             m_pPlaces.get(), m_pRepositoryPlaces.get(), m_pContacts.get(), m_pIndividuals.get(),
             m_pResearchers.get()})
        set->OpenChecked();
    // The "Style" preferences are read once per database opened: the
    // profile is not read for every citation of a report.
    m_formatter.SetFallbackTexts(Profile::GetProfileString(QStringLiteral("Style"), QStringLiteral("NoPublisher")),
        Profile::GetProfileString(QStringLiteral("Style"), QStringLiteral("NoPubDate")),
        Profile::GetProfileString(QStringLiteral("Style"), QStringLiteral("NoPubPlace")));
}

CIDNameSet* CCitationEntry::FindRepository(int type, int id)
{
    if (id <= 0 || id == NO_VALUE)
        return nullptr;
    CIDNameSet* set = nullptr;
    switch (type) {
    case CSourcesSet::kRepositoryIndividual:
        set = m_pIndividuals.get();
        break;
    case CSourcesSet::kRepositoryPlaceName:
        set = m_pRepositoryPlaces.get();
        break;
    case CSourcesSet::kRepositoryResearcher:
        set = m_pResearchers.get();
        break;
    default:
        return nullptr;
    }
    return set->FindByID(id) ? set : nullptr;
}

QString CCitationEntry::Fallback(CCitationsSet& citation)
{
    QString text = citation.m_LeadText;
    QString note;
    m_pNotes->GetNoteText(QStringLiteral("T"), citation.m_ID, QStringLiteral("G"), note);
    if (!note.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + note;
    return text;
}

QString CCitationEntry::FormatCitation(CSourceTemplateSet& templates, unsigned flags, CCitationsSet* citation,
    const QString& detailText, CSourcesSet* document, CSourcesSet* source, const QString& templateText)
{
    DbDatabase* db = templates.GetDatabase();
    if (!db || !db->IsOpen())
        return QString();
    OpenAuxiliarySets(db);
    const int style = int(flags & 7);
    if (templates.FindOrCreateGlobalTemplate() <= 0)
        return QString();
    QString wrapper = style == CSourceTemplateSet::kStyleSubsequent || style == CSourceTemplateSet::kStyleShort
        ? templates.m_Secondary
        : style == CSourceTemplateSet::kStyleBibliography ? templates.m_Bibliography
        : style == CSourceTemplateSet::kStyleDefaultName  ? templates.m_DefaultName
                                                          : templates.m_Primary;
    QString detail = detailText;
    QString fallback;
    if (citation) {
        if (detail.isEmpty())
            detail = citation->m_WhereInSource;
        fallback = Fallback(*citation);
        CSourcesSet* cited = m_pCitedSources.get();
        if (!cited->FindByID(citation->m_SourceRef))
            return fallback;
        if (LongOrZero(cited->m_Type) == 0) {
            cited->Edit();
            cited->GuessTypeFromTitle();
            cited->Update();
        }
        if (!templates.FindByID(cited->m_Type))
            return fallback;
        document = nullptr;
        source = nullptr;
        if (templates.m_Level == CSourcesSet::kLevelWork) {
            source = cited;
        } else {
            document = cited;
            if (templates.m_Level == CSourcesSet::kLevelPart && m_pHigherSources->FindByID(cited->m_SourceRef))
                source = m_pHigherSources.get();
        }
    }
    CitationRecords records;
    records.citation = citation;
    records.templates = &templates;
    records.places = m_pPlaces.get();
    records.contacts = m_pContacts.get();
    if (document) {
        if (!templates.FindByID(document->m_Type))
            return fallback;
        records.repository = FindRepository(document->m_RepositoryType, document->m_RepositoryRef);
        records.repositoryType = document->m_RepositoryType;
    } else if (source && !templates.FindByID(source->m_Type)) {
        return fallback;
    }
    records.document = document;
    records.source = source;
    // The text for the style: the caller's, else the template's, else the
    // record's own text when it has one for the style.
    QString text = templateText;
    if (text.isEmpty()) {
        switch (style) {
        case CSourceTemplateSet::kStyleSubsequent:
            text = ResString(kStrSubsequentTemplate);
            break;
        case CSourceTemplateSet::kStyleShort:
            text = templates.m_Secondary;
            break;
        case CSourceTemplateSet::kStyleBibliography:
            text = templates.m_Bibliography;
            break;
        case CSourceTemplateSet::kStyleDefaultName:
            text = templates.m_DefaultName;
            if (!text.isEmpty() && !wrapper.contains(QLatin1String("[...]")))
                wrapper.clear();
            break;
        default:
            text = templates.m_Primary;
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
        if (source->m_Publisher.isEmpty() && source->m_Place > 0 && m_pPlaces->FindByID(source->m_Place)
            && m_pPlaces->m_Level == kLocalSiteLevel
            && (m_formatter.ScanUsage(CSourceTemplateSet::kStyleFootnote, 1, templateText) & kUsagePublisher)) {
            keptPublisher = source->m_Publisher;
            keptPlace = source->m_Place;
            source->m_Publisher = m_pPlaces->m_Name;
            source->m_Place = m_pPlaces->m_ParentID;
            substituted = true;
        }
        if (CIDNameSet* repository = FindRepository(source->m_RepositoryType, source->m_RepositoryRef)) {
            records.repository = repository;
            records.repositoryType = source->m_RepositoryType;
        }
    }
    if (style != CSourceTemplateSet::kStyleDefaultName)
        CurlQuotes(text);
    QString out;
    m_formatter.Format(out, flags, text, wrapper, detail, records);
    if (substituted) {
        source->m_Publisher = keptPublisher;
        source->m_Place = keptPlace;
    }
    return out;
}
