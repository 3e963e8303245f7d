/*
 * Keeps the sections of a report definition in order and creates the ones that can be made without
 * key people. Sections live in the options' vector of unique pointers, and an index into it is
 * valid only until the next insertion, removal or move. SetSection finds or makes a section and
 * hands it to MoveSection, which asks NaturalPlace for the target when no fixed one is given.
 * PrepareSectionsWithoutPeople builds on these for family and list reports, while calendars fill
 * their month sections directly.
 */
#include "reportdefs/RepSectionList.h"

#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include "database/LineageStruct.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/ReportTypes.h"

#include <algorithm>

namespace RepSectionList {

namespace {

using Sections = std::vector<std::unique_ptr<CRepSection>>;

bool IsTrailingBackMatter(int type)
{
    return type == CRepSection::kSources || type == CRepSection::kIndex;
}

// The index the section at from takes at its natural place, counted in the
// list without it; from itself when its type has no natural place.
int NaturalPlace(const Sections& sections, int from)
{
    // The types are collected without the moving section because MoveSection erases it before
    // inserting; the result is thus directly the insertion index.
    std::vector<int> others;
    for (int i = 0; i < int(sections.size()); ++i)
        if (i != from)
            others.push_back(sections[size_t(i)]->m_SectionType);
    const int count = int(others.size());
    switch (sections[size_t(from)]->m_SectionType) {
    case CRepSection::kContents:
        return 0;
    case CRepSection::kSecondContents:
        return (count > 0 && others.front() == CRepSection::kContents) ? 1 : 0;
    // Steps back over the sources and index at the end. With other sections of body, body,
    // sources, index, place runs 4, 3, 2 and the endnotes go to index 2, right after the body.
    case CRepSection::kEndnotes: {
        int place = count;
        while (place > 0 && IsTrailingBackMatter(others[size_t(place - 1)]))
            --place;
        return place;
    }
    case CRepSection::kSources:
        // Sources go in front of an index only when that index is the last of the others: body,
        // index gives 1, while body alone also gives 1, the end of the list.
        return (count > 0 && others.back() == CRepSection::kIndex) ? count - 1 : count;
    case CRepSection::kIndex:
        return count;
    default:
        // Returning the present index makes MoveSection leave a body section where it is.
        return from;
    }
}

// Title and list label come from the same text number but are loaded with different options. A
// type without a case, such as kKeyPerson, gets an empty title and detail, since both strings are
// assigned after the switch.
void GiveDefaultTexts(CRepSection& section)
{
    QString title, label;
    const auto both = [&](int titleId, int labelId) {
        LoadResString(title, titleId, kResOutput);
        LoadResString(label, labelId, kResBrackets);
    };
    switch (section.m_SectionType) {
    // The words are the report texts "Contents" and "Sources" (the
    // language file gives the other numbers to other texts).
    case CRepSection::kContents: both(41945, 41945); break;
    case CRepSection::kSources: both(41944, 41944); break;
    case CRepSection::kIndex: both(2797, 2797); break;
    case CRepSection::kListBody:
        title = QStringLiteral("[REPTYPE]");
        LoadResString(label, 432, kResParens);
        section.m_NewPage = 0;
        break;
    case CRepSection::kEndnotes: both(472, 472); break;
    case CRepSection::kSecondContents: both(41945, 41945); break;
    case CRepSection::kCalendarMonth:
        LoadResString(title, 563, kResOutput);
        label = QStringLiteral("(Body)");
        section.m_NewPage = 0;
        break;
    default: break;
    }
    section.m_Title = title;
    section.m_Detail = label;
}

// The output language's slot of the month names.
constexpr int kOutputSlot = 2;

// Years up to 99 carry an era word so that a short number is recognisable as a year: -44 gives
// "44", two spaces and the BC word, 99 gives the AD word after it, and 100 is printed alone.
QString CalendarYearText(int year)
{
    if (year < 0)
        return QString::asprintf("%d  ", -year) + GetEraWordBC(0);
    if (year > 99)
        return QString::asprintf("%d", year);
    return QString::asprintf("%d  ", year) + GetEraWordAD(0);
}

void PrepareCalendar(CRepOptionsDoc& options)
{
    Sections& sections = options.m_Sections;
    const int chosen = options.m_CalendarMonth;
    // Months other than the chosen one are dropped first, so sections left from an earlier
    // full-year setup do not remain. With 0, no month is removed.
    if (chosen > 0) {
        std::erase_if(sections, [chosen](const std::unique_ptr<CRepSection>& s) {
            return s->m_SectionType == CRepSection::kCalendarMonth && s->m_KeyId != chosen;
        });
    }
    QString detailFormat;
    LoadResString(detailFormat, 2854, kResOutput);
    // A choice of 3 makes first and last both 3, one pass of the loop; a value outside 1 to 12
    // runs through all twelve months.
    const int first = chosen > 0 && chosen <= 12 ? chosen : 1;
    const int last = chosen > 0 && chosen <= 12 ? chosen : 12;
    for (int month = first; month <= last; ++month) {
        // A month that already has a section is reused, which keeps its id, margins, new-page flag
        // and header texts; just the key number, generation, detail and title are renewed below.
        int at = FindSection(options, CRepSection::kCalendarMonth, month);
        if (at < 0) {
            auto made = std::make_unique<CRepSection>();
            made->m_SectionType = CRepSection::kCalendarMonth;
            made->m_NewPage = 1;
            made->m_KeyId = month;
            sections.push_back(std::move(made));
            at = int(sections.size()) - 1;
        }
        CRepSection& section = *sections[size_t(at)];
        QString name;
        GetMonthName(name, month, 1, kOutputSlot, 0);
        section.m_KeyNumber = month;
        section.m_Generation = 0;
        // The mark is replaced as plain text, not through a printf call, so other percent signs in
        // the loaded string do no harm. Without the mark the month name stands alone.
        section.m_Detail = detailFormat.contains(QLatin1String("%s")) ? QString(detailFormat).replace(QLatin1String("%s"), name)
                                                                      : name;
        QString title = options.m_SectionTitlePattern;
        title.replace(QLatin1String("[MONTH]"), name);
        title.replace(QLatin1String("[YEAR]"), CalendarYearText(options.m_CalendarYear));
        section.m_Title = title;
    }
}

} // namespace

bool PrepareSectionsWithoutPeople(CRepOptionsDoc& options)
{
    if (options.m_ReportType == ReportType::kCalendar) {
        PrepareCalendar(options);
        return true;
    }
    // Family groups with nobody chosen list every family of the database:
    // one body section without a key person stands for them all.
    if (options.m_ReportType == ReportType::kFamily && options.m_ReportSubtype == 0) {
        const QList<int>& chosen = options.GetLineage().m_Members;
        // Only positive ids count as a choice, and none_of is also true for an empty list.
        if (std::none_of(chosen.begin(), chosen.end(), [](int id) { return id > 0; })) {
            Sections& sections = options.m_Sections;
            for (auto it = sections.begin(); it != sections.end();) {
                const CRepSection& s = **it;
                // Sections tied to a person are left over from an earlier selection. One with key
                // 0 is kept, so a repeated call finds the catch-all section below and does not add
                // a second.
                const bool personal = (s.m_SectionType == CRepSection::kKeyPerson
                                          || s.m_SectionType == CRepSection::kGeneration)
                    && s.m_KeyId != 0;
                it = personal ? sections.erase(it) : it + 1;
            }
            if (FindSection(options, CRepSection::kKeyPerson, 0) < 0) {
                auto section = std::make_unique<CRepSection>();
                section->m_SectionType = CRepSection::kKeyPerson;
                section->m_Title = CRepOptionsDoc::GetReportTypeName(options.m_ReportType);
                sections.push_back(std::move(section));
                // The new body section was appended, possibly behind sources or index; reordering
                // puts these after it again.
                ReorderSections(options, false);
            }
            return true;
        }
    }
    if (ReportType::IsList(options.m_ReportType)) {
        // SetSection reuses an existing list body in place. A new one first gets the default
        // title, which the pattern then overwrites.
        const int at = SetSection(options, CRepSection::kListBody, true, kNaturalPlace);
        if (at >= 0 && at < int(options.m_Sections.size()))
            options.m_Sections[size_t(at)]->m_Title = options.m_SectionTitlePattern;
        return true;
    }
    return false;
}

int FindSection(const CRepOptionsDoc& options, int type, int key, int generation)
{
    const Sections& sections = options.m_Sections;
    for (int i = 0; i < int(sections.size()); ++i) {
        const CRepSection& s = *sections[size_t(i)];
        if (s.m_SectionType == type && s.m_KeyId == key
            && (type != CRepSection::kGeneration || s.m_Generation == generation))
            return i;
    }
    return -1;
}

// The target index counts in the list after the section has been taken out. Moving index 0 to 2 in
// A, B, C, D leaves B, C, D and then gives B, C, A, D, so the section ends exactly at index 2.
int MoveSection(CRepOptionsDoc& options, int from, int to)
{
    Sections& sections = options.m_Sections;
    const int count = int(sections.size());
    if (from < 0 || from >= count)
        return -1;
    // The two special positions are negative numbers and must be resolved before the range test
    // below.
    if (to == kNaturalPlace)
        to = NaturalPlace(sections, from);
    else if (to == kLast)
        to = count - 1;
    if (to < 0 || to >= count || to == from)
        return to;
    std::unique_ptr<CRepSection> moving = std::move(sections[size_t(from)]);
    sections.erase(sections.begin() + from);
    sections.insert(sections.begin() + to, std::move(moving));
    return to;
}

void ReorderSections(CRepOptionsDoc& options, bool keepFront)
{
    // The order matters. The index goes to the end first, sources then settle before it, and
    // endnotes step back over both. Endnotes, index, body, sources thus becomes body, endnotes,
    // sources, index. Likewise the contents must be in front before the second contents looks for
    // them there.
    std::vector<int> types = {CRepSection::kIndex, CRepSection::kSources, CRepSection::kEndnotes};
    if (!keepFront) {
        types.push_back(CRepSection::kContents);
        types.push_back(CRepSection::kSecondContents);
    }
    for (int type : types) {
        const Sections& sections = options.m_Sections;
        // The search is repeated for each type because the previous move may have shifted the
        // indexes. Only the first section of a type is moved.
        const auto it = std::find_if(sections.begin(), sections.end(),
            [type](const std::unique_ptr<CRepSection>& s) { return s->m_SectionType == type; });
        if (it != sections.end())
            MoveSection(options, int(it - sections.begin()), kNaturalPlace);
    }
}

int SetSection(CRepOptionsDoc& options, int type, bool add, int position)
{
    Sections& sections = options.m_Sections;
    for (int i = 0; i < int(sections.size());) {
        if (sections[size_t(i)]->m_SectionType != type) {
            ++i;
            continue;
        }
        // An existing section keeps its title, label and new-page flag; adding it again changes
        // nothing but its position.
        if (add)
            return MoveSection(options, i, position);
        // The index is not advanced after the erase, since the next section has slid into this
        // slot.
        sections.erase(sections.begin() + i);
    }
    if (!add)
        return -1;
    auto made = std::make_unique<CRepSection>();
    made->m_SectionType = type;
    made->m_NewPage = 1;
    // Must follow the new-page assignment, because the defaults set the flag back to 0 for a list
    // body or a calendar month.
    GiveDefaultTexts(*made);
    sections.push_back(std::move(made));
    const int index = MoveSection(options, int(sections.size()) - 1, position);
    const int at = index >= 0 ? index : int(sections.size()) - 1;
    // When contents are newly made, a body section directly behind them is set to start a new
    // page, so it does not run on below the contents. This overrides the 0 that a list body gets
    // by default. Back matter or another contents section behind them keeps its own flag.
    if (position == kNaturalPlace && (type == CRepSection::kContents || type == CRepSection::kSecondContents)
        && at + 1 < int(sections.size())) {
        CRepSection& next = *sections[size_t(at + 1)];
        switch (next.m_SectionType) {
        case CRepSection::kIncludedDocument: case CRepSection::kKeyPerson: case CRepSection::kGeneration:
        case CRepSection::kListBody: case CRepSection::kCalendarMonth:
            next.m_NewPage = 1;
            break;
        default: break;
        }
    }
    return index;
}

} // namespace RepSectionList
