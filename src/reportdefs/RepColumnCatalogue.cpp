/*
 * Offers the columns a list report can show and keeps the list of those chosen. Configure must
 * come first: it turns the table rows of one report type into groups and their name strings into
 * entries, which the other catalogue methods index. A column is copied from an entry by
 * MakeColumn, edited through RepColumnEdit and kept in CRepColumnList, which loads from and stores
 * to the options document. A column finds its group by m_SourceId, an index into the groups of the
 * current report type; Relabel sets it again by kind and variant.
 */
#include "reportdefs/RepColumnCatalogue.h"

#include "platform/db/DbException.h"

#include "reportdefs/RepOptionLookups.h"

#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/ReportTypes.h"

#include <QStringList>

#include <array>

namespace {

// One group of the table: its name, kind and names strings, its choices
// (a database list below 0, a string of choices above) and its switches.
struct ColumnGroupRow
{
    // Configure takes the rows whose type equals the report type, in table order; that order gives
    // the groups their numbers from 1.
    int type;
    int nameId;
    // Kept in each column as m_FieldKind. With the variant it identifies a column, while the group
    // number depends on the report type.
    int kind;
    int namesId;
    // With 0 the group offers no choices at all, not even the default one.
    int source;
    // When 0, OptionsLabel gives an empty text for the group.
    int hasOptions;
    // Lets RowText add " (1)" to a column of the group whose m_FieldSwitch is 0.
    int hasChoices;
};

// Database lists of the choices.
enum : int { kTags = -6, kTagGroups = -5, kEvents = -4, kIndividualFlags = -3, kMediaFlags = -2 };

// Names, column names and choices of the groups live in the language file,
// numbered from these.
constexpr int kGroupName = 49300;
// The kind of the address columns.
constexpr int kAddressKind = 8;
// Each string holds the column names of a group, separated by ";". Inserting or moving a name
// changes the variant of those after it, and with it the meaning of columns already stored.
constexpr int kGroupColumns = 49350;
// The media columns choose media types; the list's media writer keeps a
// medium whose type t has bit 2^(t + 1) of the choices, which is the bit
// of the type's name in this list.
constexpr int kChoiceMedia = 41539;
// In these strings part i, counted from 0, stands for bit 2 << i: the first part is 2, the second
// 4. Bit 1 is taken by the default choice.
constexpr int kChoiceFamily = 49451;
constexpr int kChoiceContact = 49452;
constexpr int kChoiceResearch = 49453;
constexpr int kChoiceCorrespondence = 49454;
constexpr int kChoiceText = 49455;

// clang-format off
constexpr ColumnGroupRow kColumnGroupRows[] = {
    {8, kGroupName + 0, 12, kGroupColumns + 0, 0, 0, 1},
    {8, kGroupName + 1, 2, kGroupColumns + 1, kTags, 1, 1},
    {8, kGroupName + 2, 3, kGroupColumns + 2, kTagGroups, 1, 1},
    {8, kGroupName + 3, 4, kGroupColumns + 3, kIndividualFlags, 1, 1},
    {8, kGroupName + 4, 5, kGroupColumns + 4, kChoiceFamily, 1, 1},
    {8, kGroupName + 5, 6, kGroupColumns + 5, 0, 1, 0},
    {8, kGroupName + 6, 7, kGroupColumns + 6, kEvents, 1, 1},
    {8, kGroupName + 7, 8, kGroupColumns + 7, kChoiceContact, 1, 1},
    {8, kGroupName + 8, 9, kGroupColumns + 8, kChoiceMedia, 1, 1},
    {8, kGroupName + 9, 10, kGroupColumns + 9, kChoiceMedia, 1, 1},
    {8, kGroupName + 10, 11, kGroupColumns + 10, kChoiceMedia, 1, 1},
    {8, kGroupName + 11, 31, kGroupColumns + 11, 0, 0, 1},
    {9, kGroupName + 12, 20, kGroupColumns + 12, 0, 0, 1},
    {9, kGroupName + 13, 21, kGroupColumns + 13, 0, 1, 0},
    {9, kGroupName + 8, 22, kGroupColumns + 8, kChoiceMedia, 1, 1},
    {9, kGroupName + 14, 39, kGroupColumns + 14, kChoiceText, 1, 1},
    {10, kGroupName + 15, 13, kGroupColumns + 15, 0, 0, 1},
    {10, kGroupName + 16, 14, kGroupColumns + 16, 0, 1, 0},
    {10, kGroupName + 8, 15, kGroupColumns + 8, kChoiceMedia, 1, 1},
    {10, kGroupName + 14, 40, kGroupColumns + 17, kChoiceText, 1, 1},
    {11, kGroupName + 17, 16, kGroupColumns + 18, 0, 0, 1},
    {11, kGroupName + 3, 17, kGroupColumns + 3, kMediaFlags, 1, 1},
    {12, kGroupName + 18, 28, kGroupColumns + 19, 0, 0, 1},
    {12, kGroupName + 8, 29, kGroupColumns + 8, kChoiceMedia, 1, 1},
    {12, kGroupName + 7, 8, kGroupColumns + 7, kChoiceContact, 1, 1},
    {13, kGroupName + 19, 30, kGroupColumns + 20, 0, 0, 1},
    {13, kGroupName + 7, 8, kGroupColumns + 7, kChoiceContact, 1, 1},
    {14, kGroupName + 20, 23, kGroupColumns + 21, 0, 0, 1},
    {14, kGroupName + 21, 24, kGroupColumns + 22, kChoiceResearch, 1, 1},
    {15, kGroupName + 22, 25, kGroupColumns + 23, 0, 0, 1},
    {15, kGroupName + 19, 27, kGroupColumns + 24, kChoiceCorrespondence, 1, 1},
    {15, kGroupName + 20, 26, kGroupColumns + 25, kChoiceResearch, 1, 1},
    {15, kGroupName + 21, 35, kGroupColumns + 22, kChoiceResearch, 1, 1},
    {16, kGroupName + 23, 18, kGroupColumns + 26, 0, 0, 1},
    {16, kGroupName + 24, 19, kGroupColumns + 27, 0, 1, 0},
    {17, kGroupName + 6, 33, kGroupColumns + 28, 0, 0, 1},
    {17, kGroupName + 25, 32, kGroupColumns + 29, 0, 1, 0},
    {17, kGroupName + 8, 34, kGroupColumns + 8, kChoiceMedia, 1, 1},
    {19, kGroupName + 26, 36, kGroupColumns + 30, 0, 0, 1},
    {19, kGroupName + 15, 38, kGroupColumns + 31, 0, 0, 0},
    {19, kGroupName + 6, 37, kGroupColumns + 32, kEvents, 1, 1},
};
// clang-format on

// The names that make a column the default one of a new report.
// The kinds of the first column groups of the events and citations lists.
constexpr int kEventColumnsKind = 33;
// DefaultColumns searches by these kinds, so they must match the rows in the table above.
constexpr int kCitationColumnsKind = 36;

// The whole label must match, case included. A group may have no such column, and DefaultRow then
// gives -1.
bool IsDefaultColumnName(const QString& label)
{
    for (const char* name : {"Name", "Short Title", "Reference Name", "Citation", "Mailing Name"}) {
        if (label == QLatin1String(name))
            return true;
    }
    return false;
}

// The position (from 1) of the one bit set; 0 unless exactly one is.
int SingleBitPosition(int bits)
{
    // bits & (bits - 1) clears the lowest bit, so anything left means more than one was set: 6
    // gives 0. For 8 the loop shifts three times and the result is 4.
    if (bits <= 0 || (bits & (bits - 1)) != 0)
        return 0;
    int position = 1;
    while (bits > 1) {
        bits >>= 1;
        ++position;
    }
    return position;
}

QStringList SplitNames(int id)
{
    QString names = ResString(id);
    if (names.isEmpty())
        return {};
    // The closing ";" is added when absent, so the split always ends in one empty piece, which is
    // then dropped. "A;;B" and "A;;B;" both give "A", an empty name and "B".
    if (!names.endsWith(u';'))
        names += u';';
    QStringList parts = names.split(u';');
    parts.removeLast();
    return parts;
}

} // namespace

// Rebuilds groups and entries from nothing, so entry numbers and group pointers taken before are
// no longer valid. A type that is no list leaves both empty.
void CRepColumnCatalogue::Configure(int reportType)
{
    m_type = reportType;
    m_groups.clear();
    m_entries.clear();
    if (!ReportType::IsList(reportType))
        return;
    // Group 0 stands for the whole catalogue and comes first, so the groups of the table start at
    // 1 and EntriesOfGroup can treat 0 as "all".
    CRepColumnGroup all;
    all.name = ResString(RepStr::kAllGroups);
    all.hasOptions = 0;
    m_groups.append(all);
    for (const ColumnGroupRow& row : kColumnGroupRows) {
        if (row.type != reportType)
            continue;
        CRepColumnGroup group;
        group.name = ResString(row.nameId);
        group.kind = row.kind;
        group.names = row.namesId;
        group.optionSource = row.source;
        group.hasOptions = row.hasOptions;
        group.hasChoices = row.hasChoices;
        m_groups.append(group);
    }
    // The whole catalogue offers the choices of its first group with them.
    const int from = reportType == ReportType::kCitationsList ? 1 : 2;
    // The size test keeps a type with too few groups from being read past its end.
    if (reportType != ReportType::kIndividualsList && m_groups.size() > from) {
        m_groups[0].optionSource = m_groups[from].optionSource;
        m_groups[0].label = m_groups[from].label;
        m_groups[0].secondLabel = m_groups[from].secondLabel;
    }
    if (reportType == ReportType::kIndividualsList || reportType == ReportType::kListsList)
        m_groups[0].hasChoices = 0;

    // Starts at 1 because group 0 has no name string of its own; its entries are those of the
    // other groups.
    for (int g = 1; g < m_groups.size(); ++g) {
        const QStringList names = SplitNames(m_groups[g].names);
        for (int n = 0; n < names.size(); ++n) {
            // A name's position is the sub-kind its cells show, so a sub-kind
            // a list cannot use keeps an empty name that offers no column;
            // contact lists have no names to offer.
            if (names[n].isEmpty() || names[n] == QLatin1String("<Contact Lists>"))
                continue;
            CRepField entry;
            entry.m_Label = names[n];
            entry.m_HeadingLabel = names[n];
            entry.m_SourceId = g;
            entry.m_FieldKind = m_groups[g].kind;
            // n counts the skipped names too, so an empty name in the middle does not renumber the
            // ones after it.
            entry.m_Variant = n;
            m_entries.append(entry);
        }
    }
}

// Gives indexes into m_entries, in catalogue order; a group number not in use gives an empty list.
QList<int> CRepColumnCatalogue::EntriesOfGroup(int group) const
{
    QList<int> found;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (group == 0 || m_entries[i].m_SourceId == group)
            found.append(i);
    }
    return found;
}

// Gives a row within the group's list, not an entry index. Only for group 0 are the two the same,
// and DefaultColumns still goes through the list.
int CRepColumnCatalogue::DefaultRow(int group) const
{
    const QList<int> listed = EntriesOfGroup(group);
    for (int row = 0; row < listed.size(); ++row) {
        if (IsDefaultColumnName(m_entries[listed[row]].m_Label))
            return row;
    }
    return -1;
}

QList<int> CRepColumnCatalogue::DefaultColumns(int subtype) const
{
    const QList<int> listed = EntriesOfGroup(0);
    QList<int> columns;
    if (m_type == ReportType::kIndividualsList && (subtype == 3 || subtype == 4)) {
        // Labels and envelopes: the address's mailing name, site, two street
        // lines, the town line and the country.
        for (const int variant : {2, 3, 4, 5, 12, 13}) {
            // One search per variant puts the columns in the order of the variants, not of the
            // catalogue. A variant without an entry is left out.
            for (const int entry : listed) {
                if (m_entries[entry].m_FieldKind == kAddressKind && m_entries[entry].m_Variant == variant) {
                    columns.append(entry);
                    break;
                }
            }
        }
        return columns;
    }
    // An event or a citation has no name to stand beside its number: the
    // list opens with what tells one from another.
    const auto columnsOf = [&](int kind, std::initializer_list<int> variants) {
        for (const int variant : variants) {
            for (const int entry : listed) {
                if (m_entries[entry].m_FieldKind == kind && m_entries[entry].m_Variant == variant) {
                    columns.append(entry);
                    break;
                }
            }
        }
        return columns;
    };
    if (m_type == ReportType::kEventsList)
        return columnsOf(kEventColumnsKind, {0, 3, 5, 6, 1}); // number, event, date, place, participants
    if (m_type == ReportType::kCitationsList)
        return columnsOf(kCitationColumnsKind, {0, 2, 3}); // number, citation, cited item
    const int defaultRow = DefaultRow(0);
    if (!listed.isEmpty())
        columns.append(listed[0]);
    // Row 0 is already in as the first column and -1 means no default name, so only a later row
    // adds a second column.
    if (defaultRow > 0)
        columns.append(listed[defaultRow]);
    return columns;
}

QList<RepColumnChoice> CRepColumnCatalogue::ChoicesOf(int group) const
{
    QList<RepColumnChoice> choices;
    if (group < 0 || group >= m_groups.size() || m_groups[group].optionSource == 0)
        return choices;
    // The default comes first with bit 1, so the choice at index p has bit 2^p. RebuildLabels
    // relies on this to get from a bit back to its text.
    choices.append({ResString(RepStr::kDefaultChoice), 1, QString()});
    const int source = m_groups[group].optionSource;
    if (source > 0) {
        // A part counts only when a ";" follows it; every media type name
        // counts, the last one has none after it.
        const QStringList parts = ResString(source).split(u';');
        // "A;B;" splits into three parts and offers A and B; without the last ";" only A would
        // count. For the media string "A;B" offers both.
        const qsizetype counted = source == kChoiceMedia ? parts.size() : parts.size() - 1;
        int bit = 2;
        for (int i = 0; i < counted; ++i, bit <<= 1)
            choices.append({parts[i], bit, QString()});
    }
    return choices;
}

// Without a database, or for a source that is a string or 0, the result is that of ChoicesOf.
// Database choices of one column share a single bit and are told apart by their third member,
// which goes into the column's selection list.
QList<RepColumnChoice> CRepColumnCatalogue::DatabaseChoicesOf(int group, DbDatabase* db) const
{
    const int source = group >= 0 && group < m_groups.size() ? m_groups[group].optionSource : 0;
    if (!db || (source != kTags && source != kTagGroups && source != kEvents && source != kIndividualFlags
                && source != kMediaFlags))
        return ChoicesOf(group);
    QList<RepColumnChoice> choices{{ResString(RepStr::kDefaultChoice), 1, QString()}};
    if (source == kTags || source == kEvents) {
        // An event column keeps the events whose tags are chosen.
        for (const auto& [tag, name] : RepEventTagChoices(*db))
            choices.append({name, source == kTags ? 2 : 512, tag});
        return choices;
    }
    if (source == kTagGroups) {
        // A roles column keeps the events in which the person takes one of
        // the roles chosen.
        for (const auto& [role, name] : RepEventRoleChoices(*db))
            choices.append({name, 8, role});
        return choices;
    }
    // A flag column keeps the flags whose codes are chosen.
    try {
        // Only this lookup is guarded; a database error while reading tags or roles reaches the
        // caller.
        for (const auto& [code, name] : RepFlagColumnChoices(*db, source == kMediaFlags))
            choices.append({name, 512, code});
    } catch (const DbException&) {
        // A database without the flag names offers the default only.
    }
    return choices;
}

QString CRepColumnCatalogue::OptionsLabel(int group) const
{
    if (group < 0 || group >= m_groups.size() || !m_groups[group].hasOptions)
        return QString();
    // With a label the text reads "<options of> <label>:", otherwise it is the plain one. Both end
    // in a colon.
    if (m_groups[group].label)
        return ResString(RepStr::kOptionsOf) + u' ' + ResString(m_groups[group].label) + u':';
    return ResString(RepStr::kOptionsPlain) + u':';
}

const CRepColumnGroup* CRepColumnCatalogue::GroupOf(const CRepField& column) const
{
    // The pointer leads into m_groups, so it holds only until the next Configure. A column
    // numbered for another report type can find a wrong group here; Relabel corrects the number
    // first.
    return column.m_SourceId >= 0 && column.m_SourceId < m_groups.size() ? &m_groups[column.m_SourceId] : nullptr;
}

CRepField CRepColumnCatalogue::MakeColumn(int entry, int markerChoice, const QString& qualifier, bool brackets,
                                          int selectBits, const QString& selectList) const
{
    // An entry out of range gives a column with the default values instead of failing.
    CRepField column = entry >= 0 && entry < m_entries.size() ? m_entries[entry] : CRepField();
    // The switch is the reverse of the marker choice: 0 is stored as 1, and 1 as 0. RepColumnEdit
    // turns it back the same way.
    column.m_FieldSwitch = markerChoice == 0 ? 1 : 0;
    column.m_Qualifier = qualifier;
    // A qualifier in a column of group 1 gets brackets even when not asked for; without a
    // qualifier the flag is always cleared.
    if (!qualifier.isEmpty() && (brackets || column.m_SourceId == 1))
        column.m_FieldFlags |= CRepField::kFlagBrackets;
    else
        column.m_FieldFlags &= ~CRepField::kFlagBrackets;
    column.m_OldChoice = -1;
    column.m_SelectBits = selectBits;
    column.m_SelectList = selectList;
    column.m_ShownLabel = column.m_Label;
    RebuildLabels(column);
    return column;
}

CRepField CRepColumnCatalogue::LineBreak()
{
    CRepField column;
    // Kind 0 with variant -1 is what marks a line break: RowText checks both, Relabel passes over
    // it by its kind, and Store keeps it like any other column.
    column.m_FieldKind = 0;
    column.m_Variant = -1;
    column.m_FieldSwitch = 0;
    column.m_OldChoice = -1;
    column.m_Label = QStringLiteral("[LINE BREAK]");
    column.m_ShownLabel = QString(18, u'-');
    return column;
}

void CRepColumnCatalogue::RebuildLabels(CRepField& column) const
{
    // Starts from the plain label, not the shown one, so repeated calls do not pile up prefixes.
    // The heading starts from its present text and changes only when a single choice names the
    // column.
    QString shown = column.m_Label;
    QString heading = column.m_HeadingLabel;
    const CRepColumnGroup* group = GroupOf(column);
    // The list has a ";" before and after each item, so two of them mean one item: ";ab;" gives
    // "ab", while ";ab;cd;" has three and names none.
    const bool oneTag = column.m_SelectList.count(u';') == 2;
    const QString tag = oneTag ? column.m_SelectList.mid(1, column.m_SelectList.size() - 2) : QString();
    // A value of 1 is the default choice alone and leaves the label plain.
    if (group && column.m_SelectBits > 1) {
        const int kind = column.m_FieldKind;
        // The kinds in these two branches are those whose choices come from a database. A flag
        // column is named by the flag alone; the others put the item before their label.
        if ((kind == 4 || kind == 17) && oneTag) {
            shown = heading = tag;
        } else if ((kind == 2 || kind == 3 || kind == 7 || kind == 37) && oneTag) {
            shown = tag + u' ' + shown;
            // Bits of 4 give position 3 and the text at index 2, the second part of the choice
            // string. Several bits give 0 and change nothing.
            heading = shown;
        } else if (const int position = SingleBitPosition(column.m_SelectBits); position > 1) {
            const QList<RepColumnChoice> choices = ChoicesOf(column.m_SourceId);
            // A database column with several items also gets here, but ChoicesOf holds only the
            // default for it, so the test fails and the label stays plain.
            if (position - 1 < choices.size()) {
                shown = choices[position - 1].text + u' ' + shown;
                heading = shown;
            }
        }
    }
    column.m_ShownLabel = shown;
    column.m_HeadingLabel = heading;
}

void CRepColumnCatalogue::Relabel(CRepField& column) const
{
    if (column.m_FieldKind <= 0)
        return;
    const CRepField* entry = nullptr;
    for (const CRepField& e : m_entries) {
        // Kind and variant must both match. An entry of the column's own group wins at once;
        // otherwise the first match is used and the column moves to that group. Without a match it
        // stays as it was.
        if (e.m_FieldKind != column.m_FieldKind || e.m_Variant != column.m_Variant)
            continue;
        if (!entry || e.m_SourceId == column.m_SourceId)
            entry = &e;
        if (e.m_SourceId == column.m_SourceId)
            break;
    }
    if (!entry)
        return;
    const QString& heading = column.m_HeadingLabel;
    // A heading is the user's own if it differs, apart from case, from both the plain and the
    // shown label. This must be tested before the labels are replaced below.
    const bool ownHeading = !heading.isEmpty() && heading.compare(column.m_Label, Qt::CaseInsensitive) != 0
        && heading.compare(column.m_ShownLabel, Qt::CaseInsensitive) != 0;
    // heading is a reference to the column's member, which is about to be overwritten, so the text
    // has to be copied.
    const QString kept = heading;
    column.m_SourceId = entry->m_SourceId;
    column.m_Label = entry->m_Label;
    column.m_ShownLabel = entry->m_Label;
    column.m_HeadingLabel = entry->m_Label;
    RebuildLabels(column);
    if (ownHeading)
        column.m_HeadingLabel = kept;
}

QString CRepColumnCatalogue::RowText(const CRepField& column, bool withParentheses) const
{
    if (column.m_Variant == -1 && column.m_FieldKind == 0)
        return column.m_ShownLabel;
    QString text = column.m_ShownLabel;
    if (column.m_FieldFlags & CRepField::kFlagCapitals)
        text = text.toUpper();
    // Compared without case, so capitals alone do not make the heading appear. A column shown as
    // "Name" with the heading "Full name" and a bracketed qualifier x reads: Name "Full name" [x].
    if (column.m_HeadingLabel.compare(text, Qt::CaseInsensitive) != 0)
        text += QStringLiteral(" \"") + column.m_HeadingLabel + u'"';
    if (!column.m_Qualifier.isEmpty()) {
        if (column.m_FieldFlags & CRepField::kFlagBrackets)
            text += QStringLiteral(" [") + column.m_Qualifier + u']';
        else
            text += QStringLiteral(" {") + column.m_Qualifier + u'}';
    }
    const CRepColumnGroup* group = GroupOf(column);
    if (column.m_FieldSwitch == 0 && group && group->hasChoices)
        text += QStringLiteral(" (1)");
    // The star takes precedence: a column with both flags shows no parentheses.
    if (column.m_FieldFlags & CRepField::kFlagStar)
        text += QStringLiteral(" *");
    else if (withParentheses && (column.m_FieldFlags & CRepField::kFlagParentheses))
        text = u'(' + text + u')';
    return text;
}

// --- The column properties ------------------------------------------------------

RepColumnEdit RepColumnEdit::From(const CRepField* column, const CRepColumnCatalogue& catalogue)
{
    // Copies a column into the editable form that ApplyTo writes back. A missing column, or one
    // whose group is not found, comes back early with little more than a name to show.
    RepColumnEdit edit;
    const CRepColumnGroup* group = column ? catalogue.GroupOf(*column) : nullptr;
    if (!column || !group || group->kind == 0) {
        // Line breaks and columns of no kind cannot be edited.
        if (column && column->m_Variant == -1) {
            edit.heading = column->m_HeadingLabel;
            edit.name = column->m_Label;
        } else {
            edit.name = ResString(RepStr::kNotEditable);
        }
        return edit;
    }
    edit.editable = true;
    edit.groupName = group->name;
    edit.heading = column->m_HeadingLabel;
    edit.qualifier = column->m_Qualifier;
    edit.name = column->m_Label;
    edit.shownLabel = column->m_ShownLabel;
    edit.capitals = column->m_FieldFlags & CRepField::kFlagCapitals;
    edit.brackets = column->m_FieldFlags & CRepField::kFlagBrackets;
    edit.mark = column->m_FieldFlags & CRepField::kFlagStar;
    edit.parentheses = column->m_FieldFlags & CRepField::kFlagParentheses;
    edit.markerChoice = column->m_FieldSwitch == 0 ? 1 : 0;
    edit.selectBits = column->m_SelectBits;
    edit.selectList = column->m_SelectList;
    return edit;
}

void RepColumnEdit::ApplyTo(CRepField& column, const CRepColumnCatalogue& catalogue, bool fromChoices) const
{
    column.m_Qualifier = qualifier;
    // Only the four flags edited here are cleared; other bits of the column pass through
    // unchanged.
    int flags = column.m_FieldFlags & ~(CRepField::kFlagCapitals | CRepField::kFlagStar | CRepField::kFlagParentheses
                                          | CRepField::kFlagBrackets);
    if (capitals)
        flags |= CRepField::kFlagCapitals;
    if (mark)
        flags |= CRepField::kFlagStar;
    if (parentheses)
        flags |= CRepField::kFlagParentheses;
    // The same rule as in MakeColumn, so an edited column cannot differ from a new one.
    if (!qualifier.isEmpty() && (brackets || column.m_SourceId == 1))
        flags |= CRepField::kFlagBrackets;
    column.m_FieldFlags = flags;
    column.m_FieldSwitch = markerChoice == 1 ? 0 : 1;
    column.m_OldChoice = -1;
    column.m_SelectBits = selectBits;
    column.m_SelectList = selectList;
    // Needs the new selection, so it follows those assignments. It may also replace the heading,
    // which is why the typed heading is set after it; with fromChoices the rebuilt one stays.
    catalogue.RebuildLabels(column);
    if (!fromChoices)
        column.m_HeadingLabel = heading;
}

// --- The chosen columns ------------------------------------------------------------

void CRepColumnList::Load(const CRepOptionsDoc& options)
{
    Clear();
    for (const CRepField& column : options.m_Fields)
        Append(column);
}

void CRepColumnList::Store(CRepOptionsDoc& options) const
{
    options.m_Fields.clear();
    // Reset and worked out again on each store: one column of the kinds below with variant 1 is
    // enough to set it.
    options.m_Variant1 = 0;
    // Follows the rows, so columns are stored in list order and removed ones are left out.
    for (const int index : m_rows) {
        const CRepField& column = m_working[index];
        options.m_Fields.append(column);
        switch (column.m_FieldKind) {
        // These are the kinds whose choices are media types, and kind 16.
        case 9: case 10: case 11: case 15: case 16: case 22: case 29: case 34:
            if (column.m_Variant == 1)
                options.m_Variant1 = 1;
            break;
        default:
            break;
        }
    }
}

void CRepColumnList::Clear()
{
    m_working.clear();
    m_rows.clear();
}

// Adds the column to the working list and a row that points to it. m_Position is the index in the
// working list, which differs from the returned row once a row has been removed.
int CRepColumnList::Append(const CRepField& column)
{
    m_working.append(column);
    m_working.last().m_Position = int(m_working.size()) - 1;
    m_rows.append(int(m_working.size()) - 1);
    return int(m_rows.size()) - 1;
}

bool CRepColumnList::RemoveRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // Only the row goes; the column stays in m_working so that the indexes held by other rows
    // remain right. After three appends, removing row 1 leaves the indexes 0 and 2, and the next
    // column gets index 3 in row 2.
    m_rows.removeAt(row);
    return true;
}

CRepField* CRepColumnList::ColumnOfRow(int row)
{
    // The pointer leads into m_working, so a later Append or Clear may invalidate it. A row out of
    // range gives null.
    return row >= 0 && row < m_rows.size() ? &m_working[m_rows[row]] : nullptr;
}

const CRepField* CRepColumnList::ColumnOfRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_working[m_rows[row]] : nullptr;
}
