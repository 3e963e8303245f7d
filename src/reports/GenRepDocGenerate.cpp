// The report generation run: the options bound to the report, the section
// list built from them, each section written by the writer of its kind with
// the progress window and its Cancel, the second passes and the pagination
// call; and the narrative body with its person list.
//
// A run that is refused, fails or is cancelled answers 0: the caller closes
// the report, so nothing half-written is ever presented as a report.
#include "reports/GenRepDoc.h"

#include "reports/CalendarReport.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/NarrativeRun.h"
#include "reports/RepIndividualEntry.h"
#include "reports/ReportCitationsDb.h"
#include "reports/EventPhrases.h"
#include "reports/RunRecords.h"
#include "reports/run/RepRunContext.h"
#include "reports/run/RepRunner.h"
#include "reports/WrittenBoxHandOver.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "database/VocabularySetup.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "layout/MyDC.h"
#include "layout/RichBoxMeasurer.h"
#include "layout/RichBox.h"
#include "model/DataItems.h"
#include "model/IndividualsSet.h"
#include "model/RecordKinds.h"
#include "platform/AppServices.h"
#include "platform/HeapPrefault.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Messages and texts of the run.
enum : int {
    kStrNoRtfFile = 2243,
    kStrConnectionPeople = 2244,
    kStrListWithoutRecord = 2245,
    kStrNoSections = 2246,
    kStrAllSectionsExcluded = 2247,
    kStrWritingSection = 2248,
    kStrNotWrittenHere = 2249,
    kStrNoPerson = 2250,
    kStrAncestorLoop = 2928,
    kStrGeneratingReport = 2712,
};

// Section flag bits of a run: the section is excluded; it is the first of
// the report.
constexpr int kSectionExcluded = 0x20;
constexpr int kSectionFirst = 0x4;
// Entry flag bits: no entry of its own (excluded), living left out; the two
// together mark a reference-only entry.
constexpr unsigned kEntryExcluded = 0x4;
constexpr unsigned kEntryReferenceOnly = 0x24;

// The progress window's animation while a report is generated.
constexpr int kReportAnimation = 335;
// Generations without a limit: as deep as a family goes.
constexpr int kAllGenerations = 1000;

// A file-name prefix reduced to characters that stay inside the web folder.
QString ReportSafePrefix(const QString& prefix)
{
    QString safe;
    for (const QChar c : prefix) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-')
            safe += c;
    }
    return safe;
}

} // namespace

struct CGenRepDoc::GenerationData
{
    CRepEntryContext context;
    std::unique_ptr<CIndividualsSet> individuals;
    // Every entry the run made (owned), the narrative's own list in order,
    // and the lookup of entries by person.
    std::vector<std::unique_ptr<CRepIndividual>> entries;
    QList<CRepIndividual*> list;
    DenseIdPointers<CRepIndividual> byId;
    // The entries made for people the report only mentions.
    QSet<int> referenceOnly;
    // Entries named in this run as found main-role people without a
    // generation mark (what a reference-only entry becomes when its own
    // entry begins), with the flags the naming left: the header's [KEY]
    // names every section's person before the body, and the body need not
    // read and format the same name again. Emptied as each run starts: a
    // name made before it may be out of date.
    QHash<int, unsigned> namedAsMain;
    // The people the sections' headers name, read a batch at a time while
    // the headers are made.
    CRepEntryRowsAhead rowsAhead;
    // The key person the list was built from (-1: none yet).
    int listKey = -1;
    QList<int> generationCounts;
    std::unique_ptr<CNarrativeRefs> refs;
    std::unique_ptr<CCalendarReport> calendar;
    // The citations the narrative cites: the notes they become (through
    // the report's markup codes) and the rows they are read from; of each
    // event cited, whether it is a marriage and whether it has a date.
    std::shared_ptr<CRepCitationNotes> citationNotes;
    std::unique_ptr<CRepDbCitations> citationRows;
    CRepDbCitations::KnownEventFacts eventFacts;
    // The rows whose cited events' facts were read in one pass.
    const CRepDbCitations* eventFactsReadFor = nullptr;
    // The body's blocks go to the measuring pool as they are written.
    std::unique_ptr<CWrittenBoxHandOver> handOver;
};

void CGenRepDoc::GenerationDataDeleter::operator()(GenerationData* data) const
{
    delete data;
}

namespace {

CGenRepDoc::GenerationData& EnsureGenerationData(CGenRepDoc& report,
    std::unique_ptr<CGenRepDoc::GenerationData, CGenRepDoc::GenerationDataDeleter>& data)
{
    if (!data) {
        data.reset(new CGenRepDoc::GenerationData);
        data->context.report = &report;
        data->context.language = ResolveOutputLanguage();
        if (data->context.language <= 0)
            data->context.language = LANG_ENGLISH_US;
        CTamrixDoc* database = report.GetDatabaseDoc();
        data->context.database = database ? database->GetDatabase() : nullptr;
        if (data->context.database) {
            data->individuals = std::make_unique<CIndividualsSet>(data->context.database);
            data->individuals->Open();
            data->context.individuals = data->individuals.get();
        }
        if (CRepOptionsDoc* options = report.Options()) {
            CRepEntrySettings& settings = data->context.settings;
            settings.reportType = options->m_ReportType;
            settings.numberingScheme = options->m_NarrativeChoice[2];
            // The content page's living-persons setting.
            settings.livingMode = options->ContentLevel();
            settings.includePrivate = options->ContentSwitch(2) != 0;
            // People are indexed when the report has an index at all.
            settings.makeIndex = options->m_IndexOn != 0;
            for (const auto& section : options->m_Sections) {
                if (section->m_SectionType == CRepSection::kIndex && !(section->m_nFlags & kSectionExcluded))
                    settings.makeIndex = true;
            }
            settings.personIndex = options->m_IndexSwitch[4] != 0;
            settings.indexLifespan = options->m_IndexSwitch[5] != 0;
            // The index entry form that makes surnames bold in the web
            // index makes them bold in the word processor's index too.
            settings.boldIndexSurnames =
                options->m_IndexEntryForm == 1 || options->m_IndexEntryForm == 2 || options->m_IndexEntryForm == 4;
        }
    }
    return *data;
}

// The entry of a person: the existing one, or a new one named from the
// database (none when the person is not there and no name can be found).
CRepIndividual* ReportEntryOf(CGenRepDoc::GenerationData& data, int id, int role, bool referenceOnly)
{
    if (CRepIndividual* known = data.byId.value(id))
        return known;
    auto entry = std::make_unique<CRepIndividual>(&data.context, role);
    entry->id = id;
    const QString* primaryName = nullptr;
    CIndividualsSet* person
        = data.individuals ? data.rowsAhead.Take(*data.individuals, id, data.byId, primaryName) : nullptr;
    if (!person && data.individuals && data.individuals->FindByID(id))
        person = data.individuals.get();
    const bool found = person != nullptr;
    entry->FormatName(person, primaryName);
    if (found && role == CRepIndividual::kRoleMain)
        data.namedAsMain.insert(id, entry->flags);
    if (referenceOnly) {
        entry->flags |= kEntryReferenceOnly;
        data.referenceOnly.insert(id);
    }
    CRepIndividual* made = entry.get();
    data.entries.push_back(std::move(entry));
    data.byId.insert(id, made);
    return made;
}

// Deletes the entries not in the data's list; a person asked for again
// gets an entry made afresh.
void DropEntriesOutsideList(CGenRepDoc::GenerationData& data)
{
    const QSet<const CRepIndividual*> kept(data.list.cbegin(), data.list.cend());
    std::erase_if(data.entries, [&kept](const std::unique_ptr<CRepIndividual>& entry) {
        return !kept.contains(entry.get());
    });
    data.entries.shrink_to_fit();
    const QSet<int> referenceOnly = std::exchange(data.referenceOnly, {});
    data.byId.clear();
    for (const std::unique_ptr<CRepIndividual>& entry : data.entries) {
        data.byId.insert(entry->id, entry.get());
        if (referenceOnly.contains(entry->id))
            data.referenceOnly.insert(entry->id);
    }
    data.namedAsMain.clear();
    data.namedAsMain.squeeze();
}

} // namespace

int CGenRepDoc::OutputFormatOf(bool html, bool plainText)
{
    if (plainText)
        return kText;
    return html ? kHtml : kRtf;
}

std::array<bool, 5> CGenRepDoc::DeriveDetailSwitches(int flagWord, int reportType)
{
    std::array<bool, 5> d{};
    if (flagWord & (0x1 | 0x4)) {
        d.fill(true);
    } else if (reportType == ReportType::kFamily && (flagWord & 0x2)) {
        d.fill(true);
    } else {
        d[0] = flagWord & 0x8;
        d[1] = d[2] = flagWord & 0x10;
        d[3] = flagWord & 0x40;
        d[4] = flagWord & 0x20;
    }
    if (flagWord & 0x80)
        d[0] = true;
    if (flagWord & 0x100)
        d[1] = d[2] = true;
    if (flagWord & 0x400)
        d[3] = true;
    if (flagWord & 0x200)
        d[4] = true;
    return d;
}

int CGenRepDoc::PrepareGeneration(std::unique_ptr<CRepOptionsDoc> options)
{
    if (!options)
        return 0;
    options->CalcPageMetrics();
    if (!m_pDatabaseDoc)
        m_pDatabaseDoc = options->m_pDatabaseDoc;
    const int format = OutputFormatOf(options->m_WebOutput != 0, m_plainTextOutput);
    // Web pages keep their notes on a page of their own.
    if (RepFormat::Of(format).WritesWebPages())
        options->m_Endnotes = 1;
    // Footnotes are set in the body's font: the general and research notes
    // fonts take a copy of it before the stylesheet is built from them.
    if (!options->m_Endnotes)
        options->m_GeneralNotesFont = options->m_ResearchNotesFont = options->m_BodyFont;
    // Binds the options, takes the margins and the text width, builds the
    // font table, the colour table and the stylesheet and begins a paragraph.
    SetupFromOptions(std::move(options), format);
    CRepOptionsDoc& o = *m_options;
    m_lastKeyIndividual = m_lastPlace = m_lastDate = -1;
    m_keyIndividual = 0;
    m_pageNumber = 1;
    m_drawingMode = 1;
    m_cancelled = 0;
    m_textHeight = m_nPaperHeight - m_marginTop - m_marginBottom;
    // The words of the three sureties, as the database names them.
    if (CTamrixDoc* database = GetDatabaseDoc(); database && database->GetDatabase())
        m_suretyLabels = ReadDatabaseDefaults(*database->GetDatabase()).suretyLabels;

    const int type = o.m_ReportType;
    const int subtype = o.m_ReportSubtype;
    const int selected = int(o.GetLineage().m_Members.size());
    const int relationMode = o.m_SecondChoice;
    m_treeReportA = type == ReportType::kOutline;
    m_treeReportB = type == ReportType::kPedigree && subtype == 2;
    m_treeReportC = type == ReportType::kPedigree && (subtype == 0 || subtype == 1);
    const bool connectionType = type == ReportType::kDescendant || type == ReportType::kOutline;
    m_connectionReport = connectionType && relationMode == 3 && selected == 2;
    if (connectionType && relationMode == 3 && selected != 2) {
        InfoBox(QStringLiteral("%s"), ResString(kStrConnectionPeople));
        return 0;
    }
    if (type >= ReportType::kIndividualsList && type <= ReportType::kEventsList && selected < 1) {
        ErrorBox(QStringLiteral("%s"), ResString(kStrListWithoutRecord));
        return 0;
    }
    // A report about a person needs its person, from the selection or a
    // section of its own; only the whole-database forms go without.
    const bool aboutPeople = type >= ReportType::kAncestor && type <= ReportType::kIndividual;
    const bool wholeDatabase = (type == ReportType::kPedigree || type == ReportType::kFamily) && subtype == 0;
    if (aboutPeople && !wholeDatabase && selected < 1) {
        bool keyed = false;
        for (const auto& section : o.m_Sections)
            keyed = keyed || (section && !(section->m_nFlags & kSectionExcluded) && section->m_KeyId > 0);
        if (!keyed) {
            ErrorBox(QStringLiteral("%s"), ResString(kStrNoPerson));
            return 0;
        }
    }
    if (type == ReportType::kAncestor || type == ReportType::kPedigree)
        o.m_FirstChoice = 0;

    m_separatorText = o.m_PedigreeText;
    m_separatorText.replace(QStringLiteral("[CR]"), GetLineBreak(1));
    m_separatorText.replace(QStringLiteral("[TAB]"), QStringLiteral("\t"));

    const int placement = o.m_CitationPlacement;
    m_notesAfterParagraph = placement == 1 || placement == 2 || placement == 4;
    m_notesAtEnd = placement == 1 || placement == 3 || placement == 4;
    m_notesThird = placement == 1;
    m_detailSwitches = DeriveDetailSwitches(o.m_ContentSets.isEmpty() ? 0 : o.m_ContentSets.at(0).m_EventBits, type);

    m_sentenceFlags[0] = o.m_NarrativeChoice[5] ? 19 : 3;
    m_sentenceFlags[1] = o.m_NarrativeChoice[6] ? 67 : 3;
    if (o.m_NarrativeChoice[6] && type == ReportType::kFamily)
        m_sentenceFlags[0] |= 0x40;

    if (type == ReportType::kFamily || type == ReportType::kIndividual) {
        o.m_GenerationsMode = 1;
        o.m_FirstGeneration = o.m_LastGeneration = 1;
    }

    // The texts every note is wrapped in; web pages get theirs once the
    // page names are known.
    const bool brackets = o.m_NarrativeSwitch[4] != 0;
    const bool endnotes = o.m_Endnotes != 0;
    m_superOpen = QStringLiteral("{\\super ");
    m_superClose = QStringLiteral("}");
    const int h = o.m_GeneralNotesFont.lfHeight;
    m_noteOpen = QStringLiteral("{\n\\super") + (brackets ? QStringLiteral("[") : QString()) + QStringLiteral("\\chftn{")
        + QStringLiteral("\\footnote") + (endnotes ? QStringLiteral("\\ftnalt") : QString())
        + SwitchStyle(kStyleFootnoteText, 1) + QString::asprintf("\\tx%d{\\chftn}.\\tab ", std::abs((h * 9) / 10 * 5));
    m_noteClose = QStringLiteral("}") + (brackets ? QStringLiteral("]") : QString()) + QStringLiteral("}");
    m_footnoteCount = 0;
    return 1;
}

QList<CRepIndividual*> CGenRepDoc::GenerationEntries() const
{
    return m_generation ? m_generation->list : QList<CRepIndividual*>();
}

CRepIndividual* CGenRepDoc::GetIndividual(int id)
{
    GenerationData& data = EnsureGenerationData(*this, m_generation);
    return ReportEntryOf(data, id, CRepIndividual::kRoleMain, true);
}

void CGenRepDoc::FreeGenerationData()
{
    m_generation.reset();
    m_runSections.clear();
}

int CGenRepDoc::Generate(std::unique_ptr<CRepOptionsDoc> options, QObject* caller)
{
    // A report of thousands of people grows the heap by as many pages.
    const ScopedHeapPrefault prefault;
    m_caller = caller;
    // Without a printer the reference device gives the page metrics, so a
    // report generates on any machine.
    GetPrinterMetrics();
    if (!PrepareGeneration(std::move(options)))
        return 0;
    CRepOptionsDoc& o = *m_options;
    if (o.m_Sections.empty()) {
        ErrorBox(QStringLiteral("%s"), ResString(kStrNoSections));
        return 0;
    }
    // The options' own tokens of the header and footer lines filled in;
    // the person's are filled in for each section.
    for (QString* text : {&o.m_OddHeaderText, &o.m_EvenHeaderText, &o.m_FooterText})
        *text = o.ExpandHeaderTokens(*text);
    const bool listReport = CRepOptionsDoc::IsTypeGroupB(o.m_ReportType);
    m_headersFootersOn = !(listReport && (o.m_ReportSubtype == 3 || o.m_ReportSubtype == 4));
    if (!m_nameSource) {
        m_nameSource = [this](int id) {
            // Header texts escape what they insert: the name as read.
            CRepIndividual* entry = id > 0 ? GetIndividual(id) : nullptr;
            return entry ? entry->fullNameAsRead : QString();
        };
    }

    // The key person of the report: the first section's that has one.
    for (const auto& section : o.m_Sections) {
        if (section->m_nFlags & kSectionExcluded)
            continue;
        m_keyIndividual = section->m_KeyId;
        if (section->m_KeyId > 0)
            break;
    }
    GenerationData& data = EnsureGenerationData(*this, m_generation);
    // What the body's writers read again and again is kept for this run
    // alone: the next run reads what changed in between.
    data.namedAsMain.clear();
    if (data.context.database) {
        // A report written as it is laid out keeps little of any person.
        data.context.runRecords = std::make_shared<CRepRunRecords>(*data.context.database, m_streamed != nullptr);
        data.context.phraseTexts = std::make_shared<CRepPhraseTexts>();
    }
    const auto dropRunRecords = qScopeGuard([this] {
        if (m_generation) {
            m_generation->context.runRecords.reset();
            m_generation->context.phraseTexts.reset();
        }
    });
    if (o.m_ReportType == ReportType::kCalendar) {
        data.calendar = std::make_unique<CCalendarReport>(*this);
        QList<int> chosen;
        if (CTamrixDoc* database = GetDatabaseDoc()) {
            QStringList problems;
            chosen = CCalendarReport::SelectedIndividuals(
                *database, o.GetLineage().m_Members, o.GetLineage().m_MemberNames, &problems);
            for (const QString& problem : std::as_const(problems))
                InfoBox(QStringLiteral("%s"), problem);
        }
        const QList<CalendarPerson> people = CCalendarReport::ReadCalendarPeople(
            data.context.database, chosen,
            [&data](const QList<int>& ids) {
                // An entry made earlier gives its name; the others are
                // read together, without entries of their own.
                QHash<int, QString> names;
                QList<int> unnamed;
                for (const int id : ids) {
                    if (const CRepIndividual* known = data.byId.value(id))
                        names.insert(id, known->plainName);
                    else
                        unnamed.append(id);
                }
                names.insert(CRepIndividual::PlainNamesOf(data.context, unnamed, CRepIndividual::kRoleMain));
                return names;
            },
            data.calendar.get());
        data.calendar->CollectCalendarEntries(people);
    }

    // The sections the run writes: copies of those not excluded.
    ReportPageSettings pageSettings;
    pageSettings.paperWidth = m_nPaperWidth;
    pageSettings.paperHeight = m_nPaperHeight;
    pageSettings.leftMargin = m_marginLeft;
    pageSettings.topMargin = m_marginTop;
    pageSettings.rightMargin = m_marginRight;
    pageSettings.bottomMargin = m_marginBottom;
    pageSettings.gutter = m_gutter;
    pageSettings.mirrorMargins = m_mirrorMargins;
    m_runSections.clear();
    m_runRecords = RunRecordLists();
    // The options and the format are settled for the run from here on.
    m_headerTextsBeforeKey.clear();
    m_sameHeaderParts = SameHeaderParts();
    // The sections' own people, whom their headers name in this order.
    QList<int> keyPeople;
    for (const auto& source : o.m_Sections) {
        if (!(source->m_nFlags & kSectionExcluded) && source->m_SectionType != CRepSection::kCalendarMonth
            && source->m_KeyId > 0)
            keyPeople.append(source->m_KeyId);
    }
    data.rowsAhead.Expect(keyPeople);
    const auto dropRowsAhead = qScopeGuard([&data] { data.rowsAhead.Clear(); });
    int current = 0;
    for (const auto& source : o.m_Sections) {
        if (source->m_nFlags & kSectionExcluded)
            continue;
        if (m_connectionReport) {
            const bool heading = source->m_SectionType == CRepSection::kKeyPerson;
            if (heading && !m_runSections.isEmpty()) {
                m_secondPerson = source->m_KeyId;
                continue;
            }
            if (source->m_SectionType == CRepSection::kGeneration && m_secondPerson > 0)
                continue;
        }
        auto copy = std::make_unique<CRepSection>();
        copy->CopyFrom(*source);
        // The options' own tokens ([TYPE], [DATATYPE], ...) filled in; the
        // person's are filled in when the title is written.
        copy->m_Title = o.ExpandHeaderTokens(copy->m_Title);
        // A calendar month's key is its month, not a person to carry on.
        if (copy->m_SectionType == CRepSection::kCalendarMonth)
            ;
        else if (copy->m_KeyId > 0)
            current = copy->m_KeyId;
        else
            copy->m_KeyId = current;
        if (m_runSections.isEmpty()) {
            copy->m_nFlags |= kSectionFirst;
            if (Format().WritesWebPages())
                copy->m_NewPage = 1;
            else if (!o.m_TitlePageOn)
                copy->m_NewPage = 0;
        } else {
            copy->m_nFlags &= ~kSectionFirst;
        }
        CRepSection* section = AddReportSection(std::move(copy));
        section->BeginSection(this, m_options.get(), pageSettings);
        BuildHeaderParts(*section);
        m_runSections.append(section);
    }
    data.rowsAhead.Clear();
    m_headerTextsBeforeKey.clear();
    m_sameHeaderParts = SameHeaderParts();
    if (m_runSections.isEmpty()) {
        ErrorBox(QStringLiteral("%s"), ResString(kStrAllSectionsExcluded));
        return 0;
    }
    // A report written as it is laid out is never shown or saved as a
    // report: the run's copies of the sections are all it reads, and a
    // report of everyone would keep each person's section twice.
    if (m_streamed)
        decltype(o.m_Sections)().swap(o.m_Sections);

    // A report of a section a person tells its key people in the order of
    // the sections: their events are read ahead, a batch of people at a time.
    if (data.context.runRecords && o.m_ReportType == ReportType::kIndividual) {
        QList<int> told;
        for (const CRepSection* section : std::as_const(m_runSections)) {
            if (section->m_SectionType == CRepSection::kKeyPerson)
                told.append(section->m_KeyId);
        }
        data.context.runRecords->TellInOrder(told);
    }

    m_currentSection = m_runSections.first();
    m_title = TitleAsWords(m_keyIndividual);
    m_webPrefix = ReportSafePrefix(ExpandHeaderText(m_webPrefix, m_keyIndividual, 0, true, 4).remove(u' '));
    if (m_webPrefix.isEmpty())
        m_webPrefix = QStringLiteral("tmweb");
    Format().SetNoteMarkup(*this, o.m_NarrativeSwitch[4] != 0);
    // Citations become the report's notes and fill its list of sources.
    if (data.context.database) {
        data.citationNotes = InstallReportCitations(*this, *data.context.database, true);
        data.citationRows = std::make_unique<CRepDbCitations>(*data.context.database, Format().WritesWebPages());
        data.citationRows->KeepCitedRecordsForRun();
    }
    if (o.m_TitlePageOn)
        WriteTitlePage();
    m_reportNote.clear();

    // Output files: a title page of its own takes file 0.
    m_fileCounter = (o.m_TitlePageOn && !o.m_CompactTitlePage) ? 1 : 0;
    for (qsizetype i = 0; i < m_runSections.size(); ++i) {
        if (i > 0 && m_runSections[i]->m_NewPage == 1)
            ++m_fileCounter;
        m_runSections[i]->m_PageGroup = m_fileCounter;
    }
    const int lastFile = m_fileCounter;
    m_fileCounter = 0;

    CProgressWnd& progress = AppServices::progress();
    progress.ClearCancel();
    progress.SetCaption(ResString(kStrGeneratingReport));
    progress.Reset();
    progress.SetAnimation(kReportAnimation);
    progress.SetRange(int(m_runSections.size()));
    progress.SetMessageFormat(ResString(kStrWritingSection, kResEllipsis));
    progress.Show();
    const auto cancelRun = [this, &progress, &data]() {
        data.handOver.reset();
        m_writtenMeasurer.reset();
        m_cancelled = 1;
        progress.Close();
        AppServices::pumpMessages();
        // The cancel ended this run; the next one starts afresh.
        progress.ClearCancel();
        return 0;
    };

    const bool perGeneration = o.m_GenerationSections != 0;
    m_nBoxesMeasuredWhileWritten = 0;
    data.handOver = std::make_unique<CWrittenBoxHandOver>(*this);
    for (qsizetype i = 0; i < m_runSections.size(); ++i) {
        CRepSection* section = m_runSections[i];
        if (AppServices::pumpMessagesWhenDue() != 0)
            return cancelRun();
        progress.SetMessage(section->m_Title);
        progress.StepIt();
        m_currentSection = section;
        if (i > 0 && section->m_NewPage == 1 && section->m_SectionType != CRepSection::kCalendarMonth)
            StartNewPage(o.m_SectionSwitch1280 != 0);
        bool force = false;
        switch (section->m_SectionType) {
        case CRepSection::kIncludedDocument: WriteDocumentSection(); break;
        case CRepSection::kContents: WriteContentsSection(); break;
        case CRepSection::kKeyPerson:
            m_keyIndividual = section->m_KeyId;
            if (data.context.runRecords)
                data.context.runRecords->ReadAheadOf(section->m_KeyId);
            WriteChapterHeading();
            force = Format().WritesWebPages();
            if (perGeneration)
                break;
            [[fallthrough]];
        case CRepSection::kGeneration: {
            FlushText(true, force);
            force = false;
            data.refs = std::make_unique<CNarrativeRefs>();
            data.refs->report = this;
            data.refs->language = data.context.language;
            const int written = GenerateNarrativeBody();
            data.refs.reset();
            if (!written)
                return cancelRun();
            break;
        }
        case CRepSection::kSources: WriteSourcesSection(); break;
        case CRepSection::kIndex: WriteIndexSection(); break;
        case CRepSection::kListBody: {
            CTamrixDoc* database = GetDatabaseDoc();
            if (!database)
                return cancelRun();
            CProgressWnd::ScopedState keepProgress(progress);
            if (!WriteListSection(*database))
                return cancelRun();
            break;
        }
        case CRepSection::kEndnotes: WriteEndnotesSection(); break;
        case CRepSection::kSecondContents: WriteContentsListSection(); break;
        case CRepSection::kCalendarMonth:
            if (data.calendar)
                data.calendar->WriteCalendarSection(*section, CCalendarReport::GridStyleOf(o));
            break;
        default: break;
        }
        FlushText(true, force);
        data.handOver->HandOverWritten();
        // Saved straight to a file: the pages before this section's are
        // written and let go.
        if (m_streamed && !WriteLaidOutPages(data.handOver.get(), false))
            return cancelRun();
    }
    FlushText(true, false);
    data.calendar.reset();
    // Written pages were numbered as they were laid out.
    if (!m_streamed)
        NumberNotesThroughReport();

    m_outputFileCount = std::max(lastFile, m_pageIndex) + 1;
    m_pageNames.clear();
    if (Format().WritesWebPages()) {
        for (int f = 0; f < m_outputFileCount; ++f)
            m_pageNames.append(QString::asprintf("%s%02d", qPrintable(m_webPrefix), o.m_PedigreeNumber + f));
    }
    for (CRepSection* section : std::as_const(m_runSections)) {
        m_currentSection = section;
        if (section->m_SectionType == CRepSection::kSources) {
            FillSourcesSection();
            FlushText(true, false);
        } else if (section->m_SectionType == CRepSection::kEndnotes) {
            GatherEndnotes(true);
            FlushText(true, false);
        }
    }

    m_nDrawingWidth = m_nPaperWidth;
    m_nDrawingHeight = m_nPaperHeight * m_pageNumber;
    // The title names the first chosen record; list reports other than
    // the individuals list name nobody.
    int titleKey = o.GetLineage().m_Members.isEmpty() ? 0 : std::max(0, o.GetLineage().m_Members.first());
    if (listReport && o.m_ReportType != ReportType::kIndividualsList)
        titleKey = 0;
    m_title = TitleAsWords(titleKey);

    // A report about people names them by its sections' key people; a
    // list report has told its records itself, a calendar names nobody.
    if (!listReport && o.m_ReportType != ReportType::kCalendar) {
        m_runRecords.recordKind = kKindIndividual;
        for (const CRepSection* section : std::as_const(m_runSections))
            if (section->m_KeyId > 0)
                m_runRecords.AppendSelected(section->m_KeyId);
    }

    // What the sections' entries kept goes before the pages are laid out:
    // nothing after the body reads it, and a report of everyone makes an
    // entry for every person. The last list stays the run's entries; the
    // records the writers read again are the body's alone.
    data.context.runRecords.reset();
    data.context.phraseTexts.reset();
    DropEntriesOutsideList(data);

    if (m_streamed) {
        // The last pages are laid out and written.
        const bool written = WriteLaidOutPages(data.handOver.get(), true);
        data.handOver.reset();
        if (!written)
            return cancelRun();
    } else {
        m_writtenMeasurer = data.handOver->TakeMeasurer();
        data.handOver.reset();
        if (NeedsPaginationForOutput()) {
            CMyDC dc;
            if (!Paginate(dc) || m_cancelled)
                return cancelRun();
        } else if (m_buildContents) {
            // The contents pagination would have built: a web page's entries
            // link to output pages, which generation has set.
            m_buildContents();
        }
    }
    m_writtenMeasurer.reset();
    SetModifiedFlag(false);
    progress.Close();
    AppServices::pumpMessages();
    return 1;
}

QString CGenRepDoc::TitleAsWords(int keyIndividual)
{
    QString title = ExpandHeaderText(m_options ? m_options->m_TitleText : QString(), keyIndividual, 0, true, 4);
    if (!Format().WritesWebPages())
        return title;
    // The header expansion writes for web pages already escaped.
    title.replace(QLatin1String("&#92;"), QLatin1String("\\"));
    title.replace(QLatin1String("&#91;"), QLatin1String("["));
    title.replace(QLatin1String("&quot;"), QLatin1String("\""));
    title.replace(QLatin1String("&lt;"), QLatin1String("<"));
    title.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return title.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

int CGenRepDoc::GenerateNarrativeBody()
{
    if (m_cancelled || !m_options || !m_currentSection)
        return 0;
    CRepOptionsDoc& o = *m_options;
    GenerationData& data = EnsureGenerationData(*this, m_generation);
    const int key = m_currentSection->m_KeyId;
    m_keyIndividual = key;
    const int type = o.m_ReportType;

    if (!data.context.database) {
        ErrorBox(QStringLiteral("%s"), FormatMessage(ResString(kStrNotWrittenHere), QString()));
        return 0;
    }
    // Every writer of the body cites through the same references: the
    // narrative, tree entries, pedigree charts and family sheets.
    m_fieldCitations = nullptr;
    if (data.citationNotes && data.citationRows) {
        const bool withPrivate = o.ContentSwitch(2) != 0;
        m_fieldCitations = [&data, withPrivate](int dataItem, int recordId) {
            QList<qint32> ids;
            // An event cited nowhere has no citations to share with its
            // date or place: its facts need not be read.
            if ((dataItem == kItemDate || dataItem == kItemPlace)
                && data.citationRows->MayBeCited(kItemEvent, recordId)) {
                // The citations of an event as a whole go with its date, or
                // with its place when it has none; a marriage's follow the
                // marriage itself.
                CRepDbCitations::EventFacts facts;
                bool known = data.eventFacts.Find(recordId, facts);
                if (!known && data.citationRows->CitedRecordsRead()
                    && data.eventFactsReadFor != data.citationRows.get()) {
                    // Once every cited record is known, the facts of every
                    // event cited as a whole are read in one pass.
                    data.eventFactsReadFor = data.citationRows.get();
                    data.citationRows->ReadCitedEventFacts(data.eventFacts);
                    known = data.eventFacts.Find(recordId, facts);
                }
                if (!known) {
                    facts = data.citationRows->ReadEventFacts(recordId);
                    data.eventFacts.Keep(recordId, facts);
                }
                if (!facts.first && (dataItem == kItemDate) == facts.second)
                    ids = data.citationRows->CitationIdsOf(kItemEvent, recordId, withPrivate);
            }
            data.citationRows->AppendCitationIdsOf(dataItem, recordId, withPrivate, ids);
            return ids.isEmpty() ? QString() : data.citationNotes->WrapCitationRefs(ids, false);
        };
    }
    const std::shared_ptr<void> dropFieldCitations(nullptr, [this](void*) { m_fieldCitations = nullptr; });
    RepRunContext context{*this, o, *data.context.database, Format(), *m_currentSection};
    return RepRunner::For(type, o.m_ReportSubtype, key, m_connectionReport != 0).Run(context);
}

int CGenRepDoc::WriteNarrativeEntries(const std::function<int(const QList<CRepIndividual*>&)>& select)
{
    CRepOptionsDoc& o = *m_options;
    GenerationData& data = EnsureGenerationData(*this, m_generation);
    const int key = m_currentSection->m_KeyId;
    const int type = o.m_ReportType;
    if (key != data.listKey) {
        data.list.clear();
        data.listKey = key;
        QList<QList<int>> lines;
        const int generations = o.m_GenerationsMode == 1 ? std::max(o.m_LastGeneration, 1) : kAllGenerations;
        const bool includePrivate = data.context.settings.includePrivate;
        if (type == ReportType::kAncestor || type == ReportType::kPedigree) {
            lines = CRepNarrativeRun::CollectAncestors(*data.context.database, key, generations, includePrivate);
        } else if (type == ReportType::kDescendant || type == ReportType::kOutline) {
            int loopPerson = 0;
            lines = CRepNarrativeRun::CollectDescendants(*data.context.database, key, generations, includePrivate,
                                                         &loopPerson);
            if (loopPerson > 0) {
                // A person who descends from itself: the walk would never
                // end, so the run stops with the person named.
                ErrorBox(QStringLiteral("%s"), FormatMessage(ResString(kStrAncestorLoop), loopPerson));
                data.listKey = 0;
                m_cancelled = 1;
                return 0;
            }
        } else if (key > 0) {
            lines = {{key}};
        }
        data.generationCounts = QList<int>(2, 0);
        int next = 1;
        for (int g = 0; g < lines.size(); ++g) {
            int inGeneration = 0;
            for (const int id : lines.at(g)) {
                CRepIndividual* entry = ReportEntryOf(data, id, CRepIndividual::kRoleMain, false);
                if (data.referenceOnly.remove(id)) {
                    // Mentioned before: now an entry of its own, named as a
                    // main entry. A name made that way earlier in this run
                    // (no mark since) is the name again: it is kept.
                    entry->flags = 0;
                    entry->role = CRepIndividual::kRoleMain;
                    const auto named = data.namedAsMain.constFind(id);
                    const bool marked = data.context.settings.generationMarkMode > 0 && entry->generationMark != 0;
                    if (named != data.namedAsMain.cend() && !marked) {
                        entry->flags = named.value();
                    } else {
                        const bool found = data.individuals && data.individuals->FindByID(id);
                        entry->FormatName(found ? data.individuals.get() : nullptr);
                    }
                }
                entry->generation = g + 1;
                entry->generationMark = g + 1;
                entry->numberInGeneration = ++inGeneration;
                entry->numberValue = next;
                entry->number = CBigInt128(next);
                entry->label = QString::number(next);
                // The number the entry shows, in the options' numbering system.
                entry->FormatNumbering();
                ++next;
                data.list.append(entry);
            }
            if (data.generationCounts.size() <= g + 1)
                data.generationCounts.resize(g + 2);
            data.generationCounts[g + 1] = inGeneration;
        }
        CRepNarrativeRun::NumberEntries(*data.context.database, data.list, type, data.context.settings.numberingScheme,
                                        data.context.settings.includePrivate);
    }

    // Who gets an entry of their own in this section.
    const bool perGeneration = o.m_GenerationSections != 0;
    for (CRepIndividual* entry : std::as_const(data.list)) {
        entry->flags &= ~kEntryExcluded;
        if (perGeneration)
            continue;
        if (type == ReportType::kFamily || type == ReportType::kIndividual) {
            if (entry->generation != 1)
                entry->flags |= kEntryExcluded;
        } else if (o.m_GenerationsMode == 1
                   && (entry->generation < o.m_FirstGeneration || entry->generation > o.m_LastGeneration)) {
            entry->flags |= kEntryExcluded;
        }
    }

    if (!select(data.list))
        return 0;

    m_narrativeFirstPage = m_pageNumber;
    const CEventTagCache& tags = GetDatabaseDoc()->Lookups().GetEventTagCache(true);
    if (tags.entries.isEmpty())
        GetDatabaseDoc()->Lookups().LoadEventTags(0, kCacheBestLanguage | kCacheOutput);
    CRepNarrativeRun run(*this, *data.context.database, GetDatabaseDoc()->Lookups().GetEventTagCache(true), data.context);
    run.resolveMarkup = true;
    run.citations = m_fieldCitations;
    const CRepNarrativeRun::EntryLookup entryOf = [&data](int id, int role) {
        return ReportEntryOf(data, id, role, true);
    };
    // The section's own pictures stand before its first entry (and its
    // heading) and after its last.
    const bool sectionPictures = type != ReportType::kFamily;
    if (sectionPictures) {
        QList<CRepIndividual*> written;
        for (CRepIndividual* entry : std::as_const(data.list)) {
            if (!(entry->flags & kEntryReferenceOnly)
                && (!perGeneration || entry->generation == m_currentSection->m_Generation))
                written.append(entry);
        }
        PlaceSectionPicturesBefore(written);
    }
    // The people of a section of many are told in the list's order: their
    // events are read ahead, a batch of people at a time.
    const auto toldHere = [perGeneration, this](const CRepIndividual* entry) {
        return !(entry->flags & kEntryReferenceOnly)
            && (!perGeneration || entry->generation == m_currentSection->m_Generation);
    };
    CRepRunRecords* const readAhead = type != ReportType::kFamily ? data.context.runRecords.get() : nullptr;
    QList<int> told;
    if (readAhead) {
        for (const CRepIndividual* entry : std::as_const(data.list)) {
            if (toldHere(entry))
                told.append(entry->id);
        }
    }
    const bool ownOrder = told.size() > 1;
    if (ownOrder)
        readAhead->TellInOrder(told);
    // A section of one generation opens with its heading before its first
    // entry.
    bool headingPending = perGeneration;
    for (CRepIndividual* entry : std::as_const(data.list)) {
        if (!toldHere(entry))
            continue;
        if (ownOrder)
            readAhead->ReadAheadOf(entry->id);
        if (headingPending) {
            WriteBodyHeading();
            headingPending = false;
        }
        if (AppServices::pumpMessagesWhenDue() != 0) {
            m_cancelled = 1;
            return 0;
        }
        if (type == ReportType::kFamily) {
            WriteEntry(entry);
        } else {
            PlaceEntryPictures(*entry);
            run.WritePerson(*entry, entryOf);
            if (m_cancelled)
                return 0;
        }
        if (data.handOver)
            data.handOver->HandOverWritten();
        m_runRecords.AppendWritten(entry->id);
    }
    if (sectionPictures)
        PlaceSectionPicturesAfter();
    if (AppServices::pumpMessagesWhenDue() != 0) {
        m_cancelled = 1;
        return 0;
    }
    return 1;
}
