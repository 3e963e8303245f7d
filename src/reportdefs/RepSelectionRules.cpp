/*
 * Turns a report's selection into readable rows and back, and applies the options that change it.
 * Members share one integer list: a positive number is a record id, -1 stands for a name kept in a
 * parallel list, and other negative numbers are the bitwise complement of a list id or of the
 * report's record kind, the latter meaning all records. The n-th -1 belongs to the n-th name, so
 * code that changes one list must change the other. The remaining functions find record names and
 * set label or envelope layouts.
 */
#include "reportdefs/RepSelectionRules.h"

#include "database/LineageStruct.h"
#include "database/PickerFilters.h"
#include "database/TamrixDoc.h"
#include "model/IndividualsSet.h"
#include "model/ListsSet.h"
#include "model/RecordLookups.h"
#include "platform/db/DbDatabase.h"
#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/ReportTypes.h"

#include <algorithm>
#include <memory>

namespace RepSelectionRules {

RepRecordKind RecordKindOf(int reportType)
{
    const ReportKindRow* row = FindReportKind(reportType);
    return row ? RepRecordKind{row->recordKind, row->recordLetter, row->recordView} : RepRecordKind{};
}

QString RecordName(DbDatabase* db, int reportType, int id)
{
    return RecordName(db, reportType, id, nullptr);
}

// A null database, an id of 0 or less, an unhandled record kind or an empty name all end in a
// bracketed text such as "[Record 12]", so a row is never blank for a record. Passing an
// individuals set saves opening a new one for each name.
QString RecordName(DbDatabase* db, int reportType, int id, CIndividualsSet* people)
{
    const auto missing = [id] { return QStringLiteral("[Record %1]").arg(id); };
    if (!db || id <= 0)
        return missing();
    const int kind = RecordKindOf(reportType).recordKind;
    if (kind != kKindIndividual) {
        QString name;
        switch (kind) {
        // The name with the lowest sequence is taken, and equal sequences are settled by the lower
        // id, so the answer is stable.
        case kKindPlace:
            // A place is called by its first name.
            name = db->QueryValue(QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [Place ID] = ? "
                                                 "ORDER BY [Sequence], [ID] LIMIT 1"),
                          {id})
                       .toString();
            break;
        case kKindSource: name = ::RecordName(*db, QStringLiteral("Sources"), id); break;
        case kKindMedia: name = ::RecordName(*db, QStringLiteral("Multimedia"), id); break;
        case kKindResearcher: name = ::RecordName(*db, QStringLiteral("Researchers"), id); break;
        case kKindCorrespondence: name = ::RecordName(*db, QStringLiteral("Correspondence"), id); break;
        case kKindResearch: name = ::RecordName(*db, QStringLiteral("Research"), id); break;
        case kKindObjective: name = ::RecordName(*db, QStringLiteral("Project Objectives"), id); break;
        case kKindList: name = ::RecordName(*db, QStringLiteral("Lists"), id); break;
        default: break;
        }
        return name.isEmpty() ? missing() : name;
    }
    // The set made here lives until the function returns; a set passed in stays with the caller,
    // though the fallback lookup below may change its current record.
    std::unique_ptr<CIndividualsSet> owned;
    if (!people) {
        owned = std::make_unique<CIndividualsSet>(db);
        owned->Open();
        people = owned.get();
    }
    // As people read it, not the stored form with its surname marks. A
    // caller naming many people has the name read without the whole row.
    QString name;
    bool found = false;
    // The short read is tried first. If it returns false, the person is looked up and the name is
    // formatted from the row, with found set anew by that lookup.
    if (!people->PlainDisplayNameOf(id, name, found)) {
        found = people->FindByID(id);
        if (found)
            name = people->FormatDisplayName(0, CIndividualsSet::kStyleNoPreferences, QString());
    }
    return !found || name.isEmpty() ? missing() : name;
}

// Text that is entirely a number is treated as an id and is not tried as a name: "12" looks up
// person 12, while "12 Smith" fails the conversion and is searched as a name. Of several name
// matches the first is taken, and 0 means nobody was found.
int ResolveTypedIndividual(DbDatabase* db, const QString& text)
{
    const QString typed = text.trimmed();
    if (!db || typed.isEmpty())
        return 0;
    bool number = false;
    const int id = typed.toInt(&number);
    if (number) {
        CIndividualsSet people(db);
        people.Open();
        return people.FindByID(id) ? id : 0;
    }
    IndividualFilter filter;
    filter.nameText = typed;
    const QList<IndividualMatch> found = FindIndividuals(*db, filter);
    return found.isEmpty() ? 0 : found.first().individual;
}

QList<RepSelectionRow> RowsOf(const CLineageStruct& selection, CTamrixDoc* document, int reportType)
{
    DbDatabase* db = document ? document->GetDatabase() : nullptr;
    QList<RepSelectionRow> rows;
    // Counts the names used so far. Members 7, -1, -5, -1 with names a and b give record 7, a,
    // list 4 and b, provided 4 is not the report's record kind.
    int name = 0;
    for (const int member : selection.m_Members) {
        RepSelectionRow row{member, QString()};
        if (member == -1)
            row.text = name < selection.m_MemberNames.size() ? selection.m_MemberNames[name++] : QString();
        else if (member < 0)
            row.text = ~member == RecordKindOf(reportType).recordKind
                           ? ResString(RepStr::kSelectionBits).section(u';', 2, 2)
                       : document ? CListsSet::SelectionLabel(*document, ~member)
                                  : QStringLiteral("[List %1]").arg(~member);
        else
            row.text = RecordName(db, reportType, member);
        rows.append(row);
    }
    return rows;
}

// Rebuilds both lists from scratch so that each -1 again has its name at the matching position.
// Names that differ only in case count as duplicates, and empty names, zero members and repeated
// numbers are dropped.
void StoreRows(CLineageStruct& selection, const QList<RepSelectionRow>& rows)
{
    selection.m_Members.clear();
    selection.m_MemberNames.clear();
    for (const RepSelectionRow& row : rows) {
        if (row.member == -1) {
            const bool known = std::any_of(selection.m_MemberNames.cbegin(), selection.m_MemberNames.cend(),
                [&row](const QString& name) { return name.compare(row.text, Qt::CaseInsensitive) == 0; });
            if (!known && !row.text.isEmpty()) {
                selection.m_Members.append(-1);
                selection.m_MemberNames.append(row.text);
            }
        } else if (row.member != 0 && !selection.m_Members.contains(row.member)) {
            selection.m_Members.append(row.member);
        }
    }
}

namespace {

// Adds or removes the stored copy of the selection.
void ApplySaved(CLineageStruct& selection, bool on)
{
    // Tracks the position in the stored names, which pair with the stored -1 members just as the
    // live lists do. It advances for each stored name, even one that is already selected or
    // missing from the selection.
    int name = 0;
    for (const int member : std::as_const(selection.m_StoredMembers)) {
        if (member == -1) {
            const QString path = name < selection.m_StoredMemberNames.size() ? selection.m_StoredMemberNames[name] : QString();
            ++name;
            const qsizetype at = selection.m_MemberNames.indexOf(path);
            if (on && at < 0 && !path.isEmpty()) {
                selection.m_Members.append(-1);
                selection.m_MemberNames.append(path);
            } else if (!on && at >= 0) {
                // The at-th named member is the one to remove.
                int seen = -1;
                // Finds the -1 that belongs to the name at index at. For members 5, -1, 9, -1 and
                // at 1, seen becomes 0 at index 1 and 1 at index 3, so index 3 is removed and the
                // pairing holds.
                for (qsizetype i = 0; i < selection.m_Members.size(); ++i) {
                    if (selection.m_Members[i] == -1 && ++seen == at) {
                        selection.m_Members.removeAt(i);
                        break;
                    }
                }
                selection.m_MemberNames.removeAt(at);
            }
        } else if (on && !selection.m_Members.contains(member)) {
            selection.m_Members.append(member);
        } else if (!on) {
            // Switching off removes a stored member even if it had also been selected by hand,
            // since the list does not record where a member came from.
            selection.m_Members.removeAll(member);
        }
    }
}

} // namespace

// The bit itself is recorded for any option, before the switch decides whether the member list
// changes too.
void ApplyOptionBit(CRepOptionsDoc& options, int bit, bool on)
{
    if (on)
        options.m_SelectionBits |= bit;
    else
        options.m_SelectionBits &= ~bit;
    CLineageStruct& selection = options.GetLineage();
    switch (bit) {
    case kBitSaved:
        ApplySaved(selection, on);
        break;
    case kBitAll: {
        // The complement of the record kind is the marker that RowsOf shows as all records. The
        // contains test keeps it from being added twice.
        const int all = ~RecordKindOf(options.m_ReportType).recordKind;
        if (on && !selection.m_Members.contains(all))
            selection.m_Members.append(all);
        else if (!on)
            selection.m_Members.removeAll(all);
        break;
    }
    default:
        // The current record comes from an open record window; without one
        // the bit adds nothing.
        break;
    }
}

// The subtype is stored in every case; the result tells whether the page layout was overwritten as
// well, so that a caller can refresh what it shows. Going back to another subtype does not restore
// the cleared header texts or the old margins.
bool ApplySubtype(CRepOptionsDoc& options, int subtype)
{
    options.m_ReportSubtype = subtype;
    if (!ReportType::IsList(options.m_ReportType) || (subtype != kSubtypeLabels && subtype != kSubtypeEnvelopes))
        return false;
    options.m_OddHeaderText.clear();
    options.m_EvenHeaderText.clear();
    options.m_FooterText.clear();
    options.m_PageNumberPosition = 0;
    options.m_PrintDatePosition = 0;
    options.m_TopMargin = options.m_BottomMargin = options.m_LeftMargin = options.m_RightMargin = 250;
    options.m_LabelWidth = 4000;
    // Labels form a grid of 2 across and 5 down, 10 in all; envelopes set both counts to 0 and use
    // half the label height, with the same width.
    if (subtype == kSubtypeLabels) {
        options.m_LabelsAcross = 2;
        options.m_LabelsDown = 5;
        options.m_LabelHeight = 2000;
    } else {
        options.m_LabelsAcross = 0;
        options.m_LabelsDown = 0;
        options.m_LabelHeight = 1000;
    }
    return true;
}

// Uses the same condition under which ApplySubtype clears the header and footer texts; a further
// subtype of that sort has to be added in both places.
bool HeadersApply(const CRepOptionsDoc& options)
{
    return !(ReportType::IsList(options.m_ReportType)
             && (options.m_ReportSubtype == kSubtypeLabels || options.m_ReportSubtype == kSubtypeEnvelopes));
}

} // namespace RepSelectionRules
