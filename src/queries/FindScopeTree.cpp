/*
 * Holds the find dialog's scope tree as one flat list and turns checked codes into the text in
 * which a search looks them up. The list runs top to bottom, and an item's parent is the nearest
 * earlier item with a smaller level, so the order of the appends is the shape of the tree.
 * BuildItems runs once, on the first call of FindScopeItems, and calls AddAddress for places,
 * researchers and correspondence, which share the same eight address fields. FindScopeText puts
 * the checked codes between semicolons, so that a code can be found as a whole.
 */
#include "queries/FindScopeTree.h"

namespace {

// Bits of the tree's items (the note bits and the two top ones are the
// search's; the others only mark what the user checked).
constexpr quint32 kActive = 0x1;
constexpr quint32 kDatabase = 0x2;
constexpr quint32 kIndividuals = 0x4;
constexpr quint32 kPlaces = 0x8;
constexpr quint32 kSources = 0x20;
constexpr quint32 kCitations = 0x40;
constexpr quint32 kMedia = 0x80;
constexpr quint32 kResearchers = 0x100;
constexpr quint32 kCorrespondence = 0x200;
constexpr quint32 kTargets = 0x400;
constexpr quint32 kObjectives = 0x800;
// Many items carry this bit or kField, so the mask cannot tell which of them was checked; the code
// in the scope text does that.
constexpr quint32 kGroup = 0x1000;
constexpr quint32 kField = 0x2000;
constexpr quint32 kNotes = 0x100000;
constexpr quint32 kGeneralNotes = 0x200000;
constexpr quint32 kResearchNotes = 0x400000;

// The contact's note (the program's 698 names field codes).
constexpr int kStrAddressNote = 42503;

// The address fields that places, researchers and correspondence share, by
// the code's last letter.
constexpr int kAddressTexts[] = {41887, 41888, 41889, 41588, 41890, 41591, 41891, kStrAddressNote};
// The three code arrays run parallel to kAddressTexts: index 3 pairs string 41588 with P2P, R2P
// and O2P. A field added or moved in one array has to be added or moved in all four.
constexpr const char* kPlaceAddress[] = {"P2A", "P2B", "P2Z", "P2P", "P2F", "P2E", "P2W", "P2N"};
constexpr const char* kResearcherAddress[] = {"R2A", "R2B", "R2Z", "R2P", "R2F", "R2E", "R2W", "R2N"};
constexpr const char* kCorrespondenceAddress[] = {"O2A", "O2B", "O2Z", "O2P", "O2F", "O2E", "O2W", "O2N"};

// A group of address fields under its own sub-group item.
void AddAddress(QList<FindScopeItem>& items, const char* const (&codes)[8])
{
    // The group goes in at level 2 and its fields at level 3, so the last level 1 item before the
    // call must be the record kind the address belongs to.
    items.append({41643, kGroup, 2, "", 4});
    for (int i = 0; i < 8; ++i)
        items.append({kAddressTexts[i], kField, 3, codes[i], 4});
}

QList<FindScopeItem> BuildItems()
{
    // Levels alone place an item: I2G at level 4 lies under 2904 (3), 41510 (2), 462 (1) and 41599
    // (0). A group usually has an empty code, but the one with I3 adds a code of its own.
    QList<FindScopeItem> items = {
        {41892, kActive, 0, "", 8},
        {41599, kDatabase, 0, "", 2},
        {41893, kNotes, 1, "", 0},
        {617, kGeneralNotes, 2, "", 0},
        {618, kResearchNotes, 2, "", 0},
        // Individuals.
        {462, kIndividuals, 1, "", 2},
        {41510, kGroup, 2, "", 0},
        {41523, kField, 3, "I2N", 4},
        {2904, kGroup, 3, "", 0},
        {41513, kField, 4, "I2G", 4},
        {470, kField, 4, "I2R", 4},
        {41762, kGroup, 2, "I3", 0},
        {433, kGroup, 2, "", 0},
        {41513, kField, 3, "I4G", 4},
        {470, kField, 3, "I4R", 4},
        {463, kGroup, 2, "", 0},
        {41513, kField, 3, "I5G", 4},
        {470, kField, 3, "I5R", 4},
        {473, kGroup, 2, "", 0},
        {41884, kField, 3, "I6D", 0},
        {41885, kField, 3, "I6P", 0},
        {41756, kField, 3, "I6T", 0},
        {41886, kField, 3, "I6L", 0},
        {2893, kGroup, 3, "", 0},
        {2894, kField, 4, "I6G", 0},
        {2895, kField, 4, "I6R", 0},
        {41643, kGroup, 2, "", 0},
        {41887, kField, 3, "I7A", 4},
        {41888, kField, 3, "I7B", 4},
        {41889, kField, 3, "I7Z", 4},
        {41588, kField, 3, "I7P", 4},
        {41890, kField, 3, "I7F", 4},
        {41591, kField, 3, "I7E", 4},
        {41891, kField, 3, "I7W", 4},
        {kStrAddressNote, kField, 3, "I7N", 4},
        {2896, kGroup, 2, "", 0},
        {2897, kField, 3, "I8G", 0},
        {2898, kField, 3, "I8R", 0},
        // Places.
        {464, kPlaces, 1, "", 0},
        {2901, kField, 2, "P1A", 0},
        {2902, kGroup, 2, "", 0},
        {41513, kField, 3, "P1G", 4},
        {470, kField, 3, "P1R", 4},
    };
    // The address has to come here, before the group with P3G and P3R, because the list is shown
    // in the order it is appended.
    AddAddress(items, kPlaceAddress);
    items.append({2903, kGroup, 2, "", 0});
    items.append({41513, kField, 3, "P3G", 4});
    items.append({470, kField, 3, "P3R", 4});
    // Sources.
    items.append({466, kSources, 1, "", 0});
    const FindScopeItem sources[] = {{430, kField, 2, "S1T", 4}, {41523, kField, 2, "S1N", 4},
        {41727, kField, 2, "S1A", 4}, {2905, kField, 2, "S1Q", 4}, {41617, kField, 2, "S1U", 4},
        {41641, kField, 2, "S1D", 4}, {2906, kField, 2, "S1O", 4}, {2907, kField, 2, "S1L", 4},
        {2908, kField, 2, "S2T", 4}, {2112, kField, 2, "S2X", 4}, {622, kField, 2, "S2V", 4},
        {2909, kField, 2, "S2A", 4}, {41767, kField, 2, "S2C", 4}, {2910, kGroup, 2, "", 0},
        {41513, kField, 3, "S3G", 4}, {470, kField, 3, "S3R", 4}};
    for (const FindScopeItem& item : sources)
        items.append(item);
    // Citations and media.
    const FindScopeItem citationsAndMedia[] = {{465, kCitations, 1, "", 0}, {2911, kField, 2, "C2W", 4},
        {628, kField, 2, "C2L", 4}, {629, kField, 2, "C2A", 4}, {1905, kField, 2, "C2R", 4},
        {467, kMedia, 1, "", 0}, {2111, kField, 2, "M1F", 4}, {2110, kField, 2, "M1R", 4},
        {2912, kField, 2, "M1Q", 4}, {2112, kField, 2, "M1X", 4}, {430, kField, 2, "M1T", 4},
        {41646, kField, 2, "M1C", 4}, {2913, kField, 2, "M1D", 4}, {438, kField, 2, "M1N", 4}};
    for (const FindScopeItem& item : citationsAndMedia)
        items.append(item);
    // Researchers and correspondence.
    const FindScopeItem researchers[] = {{469, kResearchers, 1, "", 0}, {41523, kField, 2, "R1N", 4},
        {2914, kField, 2, "R1L", 4}, {2915, kField, 2, "R1I", 4}, {472, kField, 2, "R1G", 4}};
    for (const FindScopeItem& item : researchers)
        items.append(item);
    AddAddress(items, kResearcherAddress);
    // Four items share the code O2D, so checking one of them or all four selects the same scope.
    // J1D is shared by two items further down in the same way.
    const FindScopeItem correspondence[] = {{468, kCorrespondence, 1, "", 0}, {41641, kField, 2, "O2D", 4},
        {1837, kField, 2, "O2D", 4}, {2916, kField, 2, "O2D", 4}, {2917, kField, 2, "O2D", 4}};
    for (const FindScopeItem& item : correspondence)
        items.append(item);
    AddAddress(items, kCorrespondenceAddress);
    // Research targets and project objectives.
    const FindScopeItem research[] = {{470, kTargets, 1, "", 0}, {438, kField, 2, "T1D", 4},
        {551, kGroup, 2, "", 4}, {438, kField, 3, "T2N", 4}, {2410, kField, 3, "T2D", 4},
        {2411, kField, 3, "T2C", 4}, {538, kField, 3, "T2S", 4}, {539, kField, 3, "T2R", 4},
        {2918, kField, 3, "T2L", 4}, {626, kField, 3, "T2F", 4}, {471, kObjectives, 1, "", 0},
        {41523, kField, 2, "J1N", 4}, {2410, kField, 2, "J1D", 4}, {2411, kField, 2, "J1C", 4},
        {438, kField, 2, "J1D", 4}};
    for (const FindScopeItem& item : research)
        items.append(item);
    return items;
}

} // namespace

const QList<FindScopeItem>& FindScopeItems()
{
    // A function static is built on the first call and lives to the end of the program, so callers
    // may keep the reference and pointers to the items.
    static const QList<FindScopeItem> items = BuildItems();
    return items;
}

// For I2G and P1A the result is ";I2G;P1A;". The semicolons at both ends let a test for ";P1A;"
// succeed for the first and last code too.
QString FindScopeText(const QList<QString>& codes)
{
    // Without this test an empty set would give ";;" instead of an empty text.
    if (codes.isEmpty())
        return QString();
    return QLatin1Char(';') + codes.join(QLatin1Char(';')) + QLatin1Char(';');
}
