/*
 * Computes what the report body pages show, enable and store, from the options document and the
 * selections passed in. Rules come in pairs that must agree: loading and storing sort keys,
 * combining and applying selections, showing and storing sizes, detecting and applying detail
 * presets. The combined edit starts from entry 0, marks what differs in later entries, and
 * afterwards writes back only what is determinate. The functions keep no state of their own, so
 * results change only with their arguments.
 */
#include "reportdefs/RepBodyPageRules.h"

#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"

#include <algorithm>
#include <cmath>

namespace RepBodyPageRules {

// Splits the columns by whether they have a sort position. Positions 0, 5, 2, 5 give the sorted
// columns 2, 1, 3 and leave column 0 available.
SortLists LoadSortLists(const QList<CRepField>& columns)
{
    SortLists lists;
    QList<std::pair<int, int>> keyed; // position, column
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].m_SortPosition > 0)
            keyed.append({columns[i].m_SortPosition, i});
        else
            lists.available.append(i);
    }
    // Positions may have gaps or repeats: their order alone counts, and
    // columns with the same position keep their column order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Any stored direction other than -1 counts as ascending.
    for (const auto& [position, column] : keyed)
        lists.sorted.append({column, columns[column].m_SortDirection == -1 ? -1 : 1});
    return lists;
}

void StoreSortRows(QList<CRepField>& columns, const QList<SortRow>& rows)
{
    // Cleared first, so that a column dropped from the rows loses its old position; its direction
    // is kept.
    for (CRepField& column : columns)
        column.m_SortPosition = 0;
    int position = 0;
    for (const SortRow& row : rows) {
        // Counted before the row is checked, so a skipped row leaves a gap: columns 4, -1, 2 get
        // positions 1 and 3 for the two real ones. LoadSortLists closes such gaps.
        ++position;
        if (row.column < 0 || row.column >= columns.size())
            continue;
        columns[row.column].m_SortPosition = position;
        columns[row.column].m_SortDirection = row.direction == -1 ? -1 : 1;
    }
}

CRepContentSet CombinedContent(const QList<CRepContentSet>& sets)
{
    CRepContentSet combined;
    if (sets.isEmpty())
        return combined;
    // Entry 0 is the base of the comparison, so a single entry comes back unchanged.
    combined = sets.first();
    for (int i = 1; i < sets.size(); ++i)
        combined.MarkDifferences(sets[i]);
    return combined;
}

void ApplyCombinedContent(QList<CRepContentSet>& sets, const CRepContentSet& combined)
{
    for (CRepContentSet& set : sets)
        set.ApplyDeterminate(combined);
}

void SetAllContent(CRepContentSet& set)
{
    for (int* member : {&set.m_TagBits, &set.m_GroupBits, &set.m_EventBits, &set.m_FixedBits, &set.m_ChoiceBitsA,
             &set.m_ChoiceBitsB, &set.m_KindBitsA, &set.m_KindBitsB, &set.m_Mode, &set.m_Flag1, &set.m_Flag2,
             &set.m_Flag3, &set.m_Flag4})
        *member = 1;
}

void SetNoContent(CRepContentSet& set)
{
    // The fixed items and the second choice list are absent here on purpose; both are in the list
    // of SetAllContent. A new member has to be placed in each list separately.
    for (int* member : {&set.m_TagBits, &set.m_GroupBits, &set.m_EventBits, &set.m_ChoiceBitsA, &set.m_KindBitsA,
             &set.m_KindBitsB, &set.m_Mode, &set.m_Flag1, &set.m_Flag2, &set.m_Flag3, &set.m_Flag4})
        *member = 0;
}

ContentEnabling ContentEnablingOf(const CRepContentSet& shown, int selectedIndex)
{
    // A mixed mask shows nothing checked.
    const auto checked = [](int mask) { return mask == Indeterminate::kChoice ? 0 : mask; };
    ContentEnabling e;
    // The bits 0x80 and 0x100 alone do not enable the fixed items: a mask of 0x180 gives false,
    // 0x181 gives true.
    e.fixedItems = (checked(shown.m_EventBits) & ~(0x80 | 0x100)) != 0;
    e.choicesB = checked(shown.m_ChoiceBitsA) != 0;
    e.mode = selectedIndex != 3 && selectedIndex != 4;
    e.flag1 = checked(shown.m_KindBitsA) != 0;
    e.flag2 = checked(shown.m_KindBitsB) != 0;
    return e;
}

int LastContentButton(const CRepOptionsDoc& options)
{
    switch (options.m_ReportType) {
    case ReportType::kOutline: return 2;
    case ReportType::kPedigree:
        // m_PedigreeChoice matters for subtypes 0 to 2 only; any other subtype ends at button 4.
        if (options.m_ReportSubtype >= 0 && options.m_ReportSubtype <= 2) {
            switch (options.m_PedigreeChoice) {
            case 4: return 3;
            case 6: return 5;
            default: return 4;
            }
        }
        return 4;
    default: return 4;
    }
}

bool MediaPairJoins(int reportType)
{
    switch (reportType) {
    case ReportType::kPedigree: case ReportType::kOutline: case ReportType::kFamily: case ReportType::kCalendar:
        return false;
    default: return !CRepOptionsDoc::IsTypeGroupB(reportType);
    }
}

CRepMediaSet CombinedMedia(QList<CRepMediaSet>& sets, int reportType)
{
    CRepMediaSet combined;
    if (sets.isEmpty())
        return combined;
    combined = sets.first();
    const bool pair = MediaPairJoins(reportType);
    for (int i = 1; i < sets.size(); ++i) {
        // Entries 6 and 7 must not mark differences when they take no part, or members the other
        // entries agree on would look mixed.
        if ((i == 6 || i == 7) && !pair)
            continue;
        combined.MarkDifferences(sets[i]);
    }
    return combined;
}

void ApplyCombinedMedia(QList<CRepMediaSet>& sets, const CRepMediaSet& combined, int reportType)
{
    const bool pair = MediaPairJoins(reportType);
    for (int i = 0; i < sets.size(); ++i) {
        // The same entries are skipped as in CombinedMedia. Their values were never compared, so
        // writing the combined ones would overwrite settings unseen.
        if ((i == 6 || i == 7) && !pair)
            continue;
        sets[i].ApplyDeterminate(combined);
    }
}

double MediaSizeShown(int stored, bool metric)
{
    // A hundredth of an inch is 0.254 mm: 250 is shown as 63.5 mm or 2.5 inches.
    return metric ? stored * 0.254 : stored * 0.01;
}

int MediaSizeStored(double shown, bool metric)
{
    // Truncated toward zero after adding a half, as the stored form always was.
    return int(shown * (metric ? 3.937008 : 100.0) + 0.5);
}

MediaEnabling MediaEnablingOf(const CRepOptionsDoc& options, const CRepMediaSet& shown, int selectedIndex)
{
    // The cast lets PictureMode() be called on a non-const document; its result is only read here.
    CRepOptionsDoc& doc = const_cast<CRepOptionsDoc&>(options);
    MediaEnabling e;
    const bool pictures = doc.PictureMode() != 0;
    e.mediaOn = pictures;
    e.picturesOnce = pictures;
    // Any value but 0 opens the controls, so a mixed switch does too; the title picture below
    // needs exactly 1.
    bool condition = pictures && shown.m_MediaOn != 0;
    // For type group B, entry 1 loses its switch and all that depends on it, but picturesOnce
    // still follows the picture mode.
    if (options.IsTypeGroupB() && selectedIndex == 1) {
        e.mediaOn = false;
        condition = false;
    }
    e.modes = condition;
    // With a negative index the sizes do not depend on the placement mode; for a single entry they
    // need mode 1.
    e.size = condition && (selectedIndex < 0 || shown.m_MediaMode == 1);
    e.sizeB = condition && (selectedIndex < 0 || shown.m_MediaModeB == 1);
    e.choices = condition;
    e.flag = condition && selectedIndex != 7 && selectedIndex != 8;
    e.titlePicture = pictures && options.m_TitlePageOn && selectedIndex == CRepMediaSet::kTitlePageIndex
                     && shown.m_MediaOn == 1;
    return e;
}

// Any preset other than 1 is applied as preset 2. Both write every setting named here, so nothing
// of the earlier preset remains.
void ApplyNarrativePreset(CRepOptionsDoc& o, int preset)
{
    const bool first = preset == 1;
    auto& choice = o.m_NarrativeChoice;
    auto& on = o.m_NarrativeSwitch;
    choice[2] = first ? 1 : 2;
    choice[0] = 1;
    on[3] = first ? 1 : 0;
    choice[1] = 2;
    on[5] = first ? 0 : 1;
    on[4] = first ? 1 : 0;
    on[6] = 1;
    on[2] = 0;
    choice[5] = first ? 0 : 1;
    choice[3] = first ? 1 : 0;
    choice[4] = 0;
    // A pedigree report keeps the indents it had.
    if (o.m_ReportType != ReportType::kPedigree) {
        o.m_NarrativeIndent1 = first ? 250 : 0;
        o.m_NarrativeIndent2 = first ? 0 : 250;
    }
    on[0] = on[1] = 0;
    o.m_PersonGroupMask1 = 24;
    o.m_PersonGroupMask2 = first ? 56 : 32;
    o.m_NarrativeRadio = 0;
    o.m_ReportContentStyle = first ? 3 : 2;
}

bool NarrativeIndentsEnabled(const CRepOptionsDoc& options)
{
    switch (options.m_ReportType) {
    case ReportType::kPedigree: return options.m_ReportSubtype == 2;
    case ReportType::kFamily: return false;
    default: return true;
    }
}

int DetailPresetShown(CRepOptionsDoc& o)
{
    bool all = true;
    // The seven switches are tested before A and B, so with all of them on the result is
    // kDetailAll whatever A and B hold.
    for (int n = 1; n <= 7; ++n)
        all = all && o.DetailSwitch(n) != 0;
    if (all)
        return kDetailAll;
    if (o.DetailSwitchA() && o.DetailSwitchB())
        return kDetailFew;
    return kDetailNone;
}

// A and B always get the opposite of the seven switches, which is how DetailPresetShown tells the
// presets apart. Every preset but kDetailAll is applied like kDetailFew.
void ApplyDetailPreset(CRepOptionsDoc& o, int preset)
{
    const bool all = preset == kDetailAll;
    o.DetailSwitchA() = all ? 0 : 1;
    o.DetailSwitchB() = all ? 0 : 1;
    o.DetailSwitchC() = 0;
    for (int n = 1; n <= 7; ++n)
        o.DetailSwitch(n) = all ? 1 : 0;
}

void ClearDetailSwitches(CRepOptionsDoc& o)
{
    for (int n = 1; n <= 7; ++n)
        o.DetailSwitch(n) = 0;
}

DetailEnabling DetailEnablingOf(const CRepOptionsDoc& o)
{
    DetailEnabling e;
    e.citationSwitch = o.m_CitationMode != 0;
    // The separator depends on these controls, so it can never be enabled without them.
    e.citationControls = !o.IsTypeGroupB() && o.m_CitationMode != 0 && o.m_CitationSwitch == 0;
    e.separator = e.citationControls && o.m_CitationPlacement < 4;
    return e;
}

bool FootnotesAllowed(const CRepOptionsDoc& o)
{
    if (o.m_WebOutput)
        return false;
    if (o.m_ReportType == ReportType::kFamily)
        return false;
    // A pedigree report has footnotes only with subtype 2, the same subtype that enables its
    // narrative indents.
    return o.m_ReportType != ReportType::kPedigree || o.m_ReportSubtype == 2;
}

void FollowBodyFontWithNotes(CRepOptionsDoc& o)
{
    if (o.m_Endnotes)
        return;
    for (CLogFontEx* notes : {&o.m_GeneralNotesFont, &o.m_ResearchNotesFont}) {
        // The assignment below replaces the whole font, so what the notes keep must be saved first
        // and put back. The sample width and height are kept as well. A member added to the font
        // type would follow the body font unless it is saved here.
        const unsigned colour = notes->colour;
        const int letterCase = notes->letterCase;
        const double scale = notes->referenceScale;
        const int width = notes->sampleWidth, height = notes->sampleHeight;
        *notes = o.m_BodyFont;
        notes->colour = colour;
        notes->letterCase = letterCase;
        notes->referenceScale = scale;
        notes->sampleWidth = width;
        notes->sampleHeight = height;
    }
}

bool GenerationHeadingUsed(int reportType)
{
    return reportType == ReportType::kAncestor || reportType == ReportType::kDescendant
           || reportType == ReportType::kCalendar;
}

CalendarEnabling CalendarEnablingOf(const CRepOptionsDoc& o)
{
    CalendarEnabling e;
    e.birthdayAnnotation = o.m_ShowBirthdays != 0;
    // The age limit belongs to annotation 2 alone and stays off while birthdays are hidden.
    e.ageLimit = o.m_ShowBirthdays != 0 && o.m_BirthdayAnnotation == 2;
    e.anniversaryAnnotation = o.m_ShowAnniversaries != 0;
    return e;
}

} // namespace RepBodyPageRules
