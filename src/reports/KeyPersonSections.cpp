#include "reports/KeyPersonSections.h"

#include "reports/FamilyLinks.h"

#include "database/LineageStruct.h"
#include "database/OutputRun.h"
#include "database/SelectionSource.h"
#include "database/TamrixDoc.h"
#include "foundation/GenerationHeading.h"
#include "foundation/StringLoader.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/RepSectionList.h"
#include "reportdefs/RepSelectionRules.h"
#include "reportdefs/ReportTypes.h"
#include "reports/NarrativeRun.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

namespace KeyPersonSections {

namespace {

// No family reaches this deep: "every generation" for the walks.
constexpr int kKeyWalkAllGenerations = 1000;
enum : int { kStrKeyDetail = 2854, kStrGenerationWord = 427, kStrQueryFoundNone = 416 };

CSelectionSource& KeySelectionSource()
{
    // The installed source (the query documents') when there is one.
    CSelectionSource* installed = COutputRun::InstallSelectionSource(nullptr);
    COutputRun::InstallSelectionSource(installed);
    return installed ? *installed : COutputRun::DocumentSelectionSource();
}

QString KeyDetailText(const QString& name)
{
    QString format;
    LoadResString(format, kStrKeyDetail, kResOutput);
    return format.contains(QLatin1String("%s")) ? QString(format).replace(QLatin1String("%s"), name) : name;
}

// The individuals of one selection entry, in order.
QList<int> KeyEntryPeople(const CLineageStruct& lineage, qsizetype index, int& queryIndex, CTamrixDoc& document,
    QStringList* errors)
{
    const int entry = lineage.m_Members.at(index);
    QList<int> ids;
    if (entry >= 0) {
        if (entry > 0)
            ids.append(entry);
        return ids;
    }
    if (entry == -1) {
        const QString path = lineage.m_MemberNames.value(queryIndex++);
        // A query file that is gone is passed over without a word.
        if (path.isEmpty() || !QFileInfo::exists(path))
            return ids;
        QString error;
        if (!KeySelectionSource().QueryMembers(document, path, ids, error) || ids.isEmpty()) {
            if (errors) {
                QString none;
                errors->append(error.isEmpty() ? LoadResString(none, kStrQueryFoundNone) : error);
            }
            ids.clear();
        }
        return ids;
    }
    if (!KeySelectionSource().ListMembers(document, -1 - entry, ids))
        ids.clear();
    return ids;
}

// The partner a family is told under: its husband, or its wife without one.
int FamilyKey(DbDatabase& db, int familyId)
{
    const QList<QVariantList> rows =
        db.Query(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {familyId});
    if (rows.isEmpty())
        return 0;
    const int father = rows.first().value(0).toInt();
    return father > 0 ? father : rows.first().value(1).toInt();
}

// The families reached from a person: going up, the families the person
// and the ancestors are children of; going down, the families the person
// and the descendants are partners in.
QList<int> KeyFamiliesReached(DbDatabase& db, int id, bool ancestors, int generations)
{
    const QList<QList<int>> lines = ancestors ? CRepNarrativeRun::CollectAncestors(db, id, generations + 1)
                                              : CRepNarrativeRun::CollectDescendants(db, id, generations);
    QList<int> families;
    for (qsizetype g = 0; g < lines.size(); ++g) {
        if (ancestors && g >= generations)
            break;
        for (const int person : lines.at(g)) {
            const QList<QVariantList> rows = ancestors
                ? QList<QVariantList>{{PreferredParentLink(db, person, false).familyId}}
                : db.Query(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1 "
                                          "ORDER BY [ID]"),
                      {person});
            for (const QVariantList& row : rows) {
                const int family = row.value(0).toInt();
                if (family > 0 && !families.contains(family))
                    families.append(family);
            }
        }
    }
    return families;
}

int KeyGenerationCount(DbDatabase& db, int id, bool ancestors)
{
    return int((ancestors ? CRepNarrativeRun::CollectAncestors(db, id, kKeyWalkAllGenerations)
                          : CRepNarrativeRun::CollectDescendants(db, id, kKeyWalkAllGenerations))
            .size());
}

CRepSection& AppendKeySection(CRepOptionsDoc& options, int type, int id, bool& added)
{
    auto made = std::make_unique<CRepSection>();
    made->m_SectionType = type;
    made->m_KeyId = id;
    made->m_NewPage = options.m_NewPagePerPerson == 1 ? 1 : 0;
    options.m_Sections.push_back(std::move(made));
    added = true;
    return *options.m_Sections.back();
}

// The key person and generation sections of the options by type, key and
// generation, for a rebuild that adds thousands: each is found without
// going through all the others. Only appending may change the list while
// it is used.
class KeySectionIndex
{
public:
    explicit KeySectionIndex(const CRepOptionsDoc& options)
    {
        for (int i = 0; i < int(options.m_Sections.size()); ++i) {
            const CRepSection& s = *options.m_Sections[size_t(i)];
            Appended(s.m_SectionType, s.m_KeyId, s.m_Generation, i);
        }
    }
    // As RepSectionList::FindSection: the first section that matches.
    int Find(int type, int key, int generation) const
    {
        return m_first.value(KeyOf(type, key, generation), -1);
    }
    void Appended(int type, int key, int generation, int at)
    {
        if (type != CRepSection::kKeyPerson && type != CRepSection::kGeneration)
            return;
        const quint64 key64 = KeyOf(type, key, generation);
        if (!m_first.contains(key64))
            m_first.insert(key64, at);
    }

private:
    // The generation counts for generation sections only.
    static quint64 KeyOf(int type, int key, int generation)
    {
        const quint64 g = type == CRepSection::kGeneration ? quint64(quint32(generation)) & 0xFFFFFFull : 0;
        return (quint64(type == CRepSection::kGeneration ? 1 : 0) << 63) | (g << 32) | quint32(key);
    }
    QHash<quint64, int> m_first;
};

} // namespace

bool WantsGenerationSections(int reportType)
{
    return reportType == ReportType::kAncestor || reportType == ReportType::kDescendant;
}

namespace {

// With a set and an index (a rebuild of many sections) the names and the
// sections are found in them; without, as a single call does.
bool AddSections(CRepOptionsDoc& options, DbDatabase& db, int id, int entry, int& counter, bool forceTitles,
    CIndividualsSet* people, KeySectionIndex* index)
{
    const auto find = [&options, index](int type, int key, int generation) {
        return index ? index->Find(type, key, generation) : RepSectionList::FindSection(options, type, key, generation);
    };
    const auto append = [&options, index](int type, int key, int generation, bool& added) -> CRepSection& {
        CRepSection& made = AppendKeySection(options, type, key, added);
        if (index)
            index->Appended(type, key, generation, int(options.m_Sections.size()) - 1);
        return made;
    };
    bool added = false;
    const int type = options.m_ReportType;
    const QString name = RepSelectionRules::RecordName(&db, type, id, people);
    ++counter;

    int at = find(CRepSection::kKeyPerson, id, 0);
    bool isNew = false;
    CRepSection* heading = nullptr;
    if (at < 0) {
        heading = &append(CRepSection::kKeyPerson, id, 0, added);
        isNew = true;
    } else {
        heading = options.m_Sections[size_t(at)].get();
    }
    heading->m_nFlags |= CRepSection::kFlagKept;
    heading->m_KeyNumber = counter;
    heading->m_Generation = 0;
    heading->m_Detail = KeyDetailText(name);
    if (forceTitles || isNew) {
        QString title = options.ExpandHeaderTokens(options.m_SectionTitlePattern);
        title.replace(QStringLiteral("[KEY]"), name);
        title.replace(QStringLiteral("[KEYNUM]"), QString::number(entry + 1));
        heading->m_Title = title.trimmed().isEmpty() ? QStringLiteral("[%1]").arg(name) : title;
    }
    // A heading that is not printed leaves its new page to it alone.
    const bool quietHeading = (heading->m_Title.isEmpty() || heading->m_Title.startsWith(QLatin1Char('[')))
        && heading->m_NewPage == 1;

    int first = 1, last = 0;
    if (options.m_GenerationSections) {
        if (options.m_GenerationsMode == 1) {
            first = options.m_FirstGeneration;
            last = options.m_LastGeneration;
        } else {
            // Every generation of the person's ancestors, or of the
            // descendants less one when the first choice leaves the last
            // out; an ancestor report has no such choice.
            const bool ancestors = type == ReportType::kAncestor;
            last = KeyGenerationCount(db, id, ancestors);
            if (!ancestors && options.m_FirstChoice > 0 && last > 1)
                --last;
        }
    }
    QString generationWord;
    LoadResString(generationWord, kStrGenerationWord, kResOutput);
    const bool severalChosen = options.GetLineage().m_Members.size() >= 2;
    for (int g = std::max(first, 1); g <= last; ++g) {
        at = find(CRepSection::kGeneration, id, g);
        CRepSection& section = at < 0 ? append(CRepSection::kGeneration, id, g, added)
                                      : *options.m_Sections[size_t(at)];
        section.m_nFlags |= CRepSection::kFlagKept;
        section.m_KeyId = id;
        section.m_KeyNumber = counter;
        section.m_SectionType = CRepSection::kGeneration;
        section.m_Generation = g;
        if (options.m_NewPagePerPerson != 2)
            section.m_NewPage = options.m_NewPagePerPerson == 1 ? 1 : 0;
        if (g == std::max(first, 1) && quietHeading)
            section.m_NewPage = 0;
        if (options.m_GenerationHeadingStyle != 1) {
            QString title;
            section.m_Title = FormatGenerationHeading(title, options.m_GenerationHeadingStyle, g,
                type == ReportType::kAncestor);
        }
        section.m_Detail = severalChosen ? QStringLiteral("[%1 %2 - %3]").arg(generationWord).arg(g).arg(name)
                                         : QStringLiteral("[%1 %2]").arg(generationWord).arg(g);
        section.m_GenerationText = QString::number(g);
    }
    return added;
}

} // namespace

bool AddKeyPersonSections(CRepOptionsDoc& options, DbDatabase& db, int id, int entry, int& counter, bool forceTitles)
{
    return AddSections(options, db, id, entry, counter, forceTitles, nullptr, nullptr);
}

bool PrepareSections(CRepOptionsDoc& options, CTamrixDoc& document, bool forceTitles, QStringList* errors)
{
    if (RepSectionList::PrepareSectionsWithoutPeople(options))
        return false;
    DbDatabase* db = document.GetDatabase();
    if (!db)
        return false;
    const int type = options.m_ReportType;
    // A connection between two people is one route told in one piece:
    // sections ending at the last generation would cut it short.
    const bool connection = type == ReportType::kDescendant && options.m_SecondChoice == 3
        && options.GetLineage().m_Members.size() == 2;
    options.m_GenerationSections = WantsGenerationSections(type) && !connection ? 1 : 0;
    auto& sections = options.m_Sections;
    for (auto& section : sections)
        if (section->m_SectionType == CRepSection::kKeyPerson || section->m_SectionType == CRepSection::kGeneration)
            section->m_nFlags &= ~CRepSection::kFlagKept;

    const CLineageStruct& lineage = options.GetLineage();
    bool added = false;
    int counter = 0;
    int queryIndex = 0;
    const bool withRelatives = (type == ReportType::kFamily || type == ReportType::kIndividual)
        && options.m_FamilyIndividualMode > 0;
    const int depth = options.m_GenerationsMode == 1 ? std::max(options.m_FirstGeneration, 1) : kKeyWalkAllGenerations;
    // Every key person's name is sought in one set, opened once, and each
    // section in an index of them.
    std::unique_ptr<CIndividualsSet> people;
    if (!lineage.m_Members.isEmpty()) {
        people = std::make_unique<CIndividualsSet>(db);
        people->Open();
    }
    KeySectionIndex index(options);
    for (qsizetype i = 0; i < lineage.m_Members.size(); ++i) {
        for (const int id : KeyEntryPeople(lineage, i, queryIndex, document, errors)) {
            added |= AddSections(options, *db, id, int(i), counter, forceTitles, people.get(), &index);
            if (!withRelatives)
                continue;
            const bool ancestors = options.m_FamilyIndividualMode == 1;
            for (const int family : KeyFamiliesReached(*db, id, ancestors, depth)) {
                if (type == ReportType::kFamily) {
                    const int key = FamilyKey(*db, family);
                    if (key > 0)
                        added |= AddSections(options, *db, key, int(i), counter, forceTitles, people.get(), &index);
                    continue;
                }
                // Individual reports take both partners of each family.
                const QList<QVariantList> rows = db->Query(
                    QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family});
                for (const QVariant& partner : rows.value(0))
                    if (partner.toInt() > 0)
                        added |= AddSections(options, *db, partner.toInt(), int(i), counter, forceTitles,
                                             people.get(), &index);
            }
        }
    }

    // Sections of people no longer chosen go, from the end; the default
    // section stays.
    for (qsizetype i = qsizetype(sections.size()) - 1; i >= 0; --i) {
        const CRepSection& s = *sections[size_t(i)];
        const bool body = s.m_SectionType == CRepSection::kKeyPerson || s.m_SectionType == CRepSection::kGeneration;
        if (body && !(s.m_nFlags & (CRepSection::kFlagKept | CRepSection::kFlagDefault)))
            sections.erase(sections.begin() + i);
    }
    if (added)
        RepSectionList::ReorderSections(options, false);

    // A report about nobody keeps one default section to be written.
    const bool nobody = lineage.m_Members.isEmpty();
    if (nobody && ((type == ReportType::kPedigree && options.m_ReportSubtype != 2) || type == ReportType::kFamily)) {
        options.m_ReportSubtype = 0;
        if (sections.size() > 1)
            sections.erase(sections.begin() + 1, sections.end());
        if (sections.empty())
            sections.push_back(std::make_unique<CRepSection>());
        CRepSection& only = *sections.front();
        only.m_SectionType = CRepSection::kKeyPerson;
        only.m_KeyId = 0;
        only.m_KeyNumber = 0;
        only.m_Title.clear();
        only.m_NewPage = options.m_NewPagePerPerson == 1 ? 1 : 0;
        only.m_nFlags |= CRepSection::kFlagDefault;
    }
    return added;
}

} // namespace KeyPersonSections
