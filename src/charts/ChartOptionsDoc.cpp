/*
 * Holds the settings of a chart as numbered values and moves them to and from a tagged, versioned
 * binary file. One numbering covers numbers, texts and fonts; Value, Text and Font find the
 * storage behind a number, and ReadValue and WriteValue use them to walk the numbers in file
 * order. Opening clears the document, reads the file, scales old measurements, derives the layout
 * values and then binds a database, and a failure at any of these steps puts the defaults back.
 * Saving writes the same sequence in the current version. CalcChartMetrics derives working values
 * from the stored options, and ExpandTitles turns title templates into titles with the names of
 * the chosen members.
 */
#include "charts/ChartOptionsDoc.h"

#include "charts/ChartRecords.h"
#include "database/DocumentTables.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "foundation/TextEncoding.h"
#include "foundation/WordLists.h"
#include "layout/LayoutArchive.h"
#include "layout/LineageRecord.h"
#include "model/ContactsSet.h"
#include "model/IndividualsSet.h"
#include "model/ListsSet.h"
#include "model/ResearchersSet.h"
#include "platform/FileKinds.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// Messages and words.
constexpr int kStrNotOurFile = 41803;
constexpr int kStrNotChartOptions = 660;
constexpr int kStrUnknownVersion = 673;
constexpr int kStrNoDatabase = 674;
constexpr int kStrOpenFailed = 61697;
constexpr int kStrSaveFailed = 43831;
constexpr int kStrOpenNamedDatabase = 43830;
constexpr int kStrPageNumberText = 1783;
constexpr int kStrContinuedText = 1784;
constexpr int kStrNamedEntry = 413;
constexpr int kStrDefaultTitles = 479;
constexpr int kStrOf = 2624;
constexpr int kStrFor = 2796;
constexpr int kStrLegend = 1785;


// Both tags must be exactly four bytes long: WriteWord writes them raw without a length, and
// ReadFile compares them with the four bytes ReadWord returns.
const QByteArray kProductTag("TMRX");
const QByteArray kKindTag("COPT");

// Stands between names while the key is being built. A name may hold a comma of its own, so a
// plain ", " could not be told apart when the last separator is looked up.
const QString kKeySeparator = QStringLiteral("[TMR,]");
const QString kTitleWithKey = QStringLiteral("[DATATYPE] [OF] [KEY]");
const QString kTitleKindOnly = QStringLiteral("[DATATYPE]");
const QString kSharedPrefix = QStringLiteral("Shared");

// Versions from which values are read; the ones whose measurements are
// thousandths of an inch; the one from which the part priority table has
// its fixed length.
constexpr int kMeasureVersion = 3602;
// Hundredths of an inch become thousandths, so a stored 25 is read as 250.
constexpr int kOldMeasureFactor = 10;

// Red sits in the lowest byte, the order of a Windows COLORREF: Rgb(255, 128, 0) gives 255 + 128 *
// 256 = 33023.
constexpr int Rgb(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}

// Values the options base keeps, by file number.
int* BaseValue(CGenOptionsDoc& base, int n)
{
    // The selection is not in number order: 8, 9 and 10 are slots 0 to 2, while 7 is slot 3.
    switch (n) {
    case 7: return &base.m_selection[3];
    case 8: return &base.m_selection[0];
    case 9: return &base.m_selection[1];
    case 10: return &base.m_selection[2];
    case 11: return &base.m_nOrientation;
    case 12: return &base.m_nLayoutValue;
    case 65: return &base.m_nFurther2;
    case 104: return &base.m_nHorzOverlap;
    case 105: return &base.m_nVertOverlap;
    case 106: return &base.m_nFurtherSize;
    case 110: return &base.m_nChartScale;
    case 111: return &base.m_nFurther;
    case 190: return &base.m_details[0];
    case 191: return &base.m_details[1];
    case 199: return &base.m_details[2];
    default: break;
    }
    if (n >= 15 && n <= 18)
        return &base.m_sectors[size_t(n - 15)];
    if (n >= 85 && n <= 103)
        return &base.m_sizes[size_t(n - 85)];
    if (n >= 107 && n <= 109)
        return &base.m_further3[size_t(n - 107)];
    // Slots 0 to 2 belong to 190, 191 and 199, so this run starts at slot 3: 192 goes to 3 and 198
    // to 9.
    if (n >= 192 && n <= 198)
        return &base.m_details[size_t(n - 189)];
    // The frame values the base keeps as its eleven further values.
    static constexpr int kFurther[] = {155, 156, 157, 158, 159, 168, 169, 170, 180, 185, 186};
    // The position in the list is the slot: 168 is the sixth entry and so lives in m_further11[5].
    // Reordering the list would swap stored values.
    for (size_t i = 0; i < std::size(kFurther); ++i) {
        if (kFurther[i] == n)
            return &base.m_further11[i];
    }
    // Null tells Value that the number is kept in m_values instead.
    return nullptr;
}

// The font slots of the document's own fonts.
int OwnFontSlot(int n)
{
    // The slot indexes m_fonts. Numbers 139 and 140 are fonts as well but have members of their
    // own, so they give -1 here and are handled by IsFontValue and Font.
    switch (n) {
    case 78: return 0;
    case 79: return 1;
    case 135: return 2;
    case 136: return 3;
    case 137: return 4;
    case 138: return 5;
    case 141: return 6;
    case 142: return 7;
    case 143: return 8;
    default: return -1;
    }
}

// The version from which a value is in the file, and what an older file
// leaves in it.
struct Gate
{
    int version = 0;
    int older = 0;
};

// A number without an entry gets version 0, which is below any file version, so it is read from
// every file. With the entry for 110, a 3112 file leaves 10000 in it and a 3113 file supplies its
// own value.
Gate GateOf(int n)
{
    switch (n) {
    case 40: return {3106, 0};
    case 41:
    case 42:
    case 43: return {3009, 0};
    case 44: return {3302, 1};
    case 63: return {3604, 1};
    case 79:
    case 80:
    case 81: return {3106, 0};
    case 82: return {3106, 1};
    case 83: return {3106, 0};
    case 84: return {3106, 2};
    case 104:
    case 105: return {3605, 0};
    case 109: return {3113, 0};
    case 110: return {3113, 10000};
    case 111: return {3014, 0};
    case 114:
    case 116:
    case 120: return {3012, 0};
    case 127: return {3014, 0};
    case 133: return {3013, 0};
    case 134: return {3010, 0};
    case 190:
    case 191: return {3017, 0};
    case 199: return {3203, 0};
    default: break;
    }
    if (n >= 192 && n <= 198)
        return {3017, 1};
    return {};
}

// The values that are measurements stored in hundredths of an inch before
// 3602. Value 186 is a measurement of the same page as 181 to 185 and is
// scaled with them.
bool IsOldMeasurement(int n)
{
    // The gated numbers among these (42, 104 and 105) are set to 0 for older files, so scaling
    // does not disturb a value that was filled in rather than read.
    return n == 42 || (n >= 85 && n <= 106) || (n >= 181 && n <= 186);
}

// The index is the value number itself, hence the extra element; slot 0 is unused. Numbers not set
// below default to 0, and SetDefaults takes only the entries that IsNumberValue accepts.
constexpr std::array<int, CChartOptionsDoc::kValueCount + 1> kDefaults = [] {
    std::array<int, CChartOptionsDoc::kValueCount + 1> d{};
    d[7] = 1;
    d[11] = 2;
    d[21] = 1;
    d[41] = 10;
    d[42] = 500;
    d[43] = 1;
    const int colours[12] = {Rgb(255, 192, 192), Rgb(192, 255, 192), Rgb(192, 192, 255), Rgb(255, 192, 128),
        Rgb(255, 160, 255), Rgb(128, 255, 255), Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 128, 0),
        Rgb(208, 0, 208), Rgb(0, 160, 160)};
    for (int i = 0; i < 12; ++i)
        d[size_t(46 + i)] = colours[i];
    d[58] = 3;
    d[63] = 1;
    d[65] = 1;
    d[68] = 4;
    d[73] = 1;
    d[75] = 1;
    d[77] = 2;
    d[82] = 1;
    d[84] = 2;
    // Numbers 85 to 103, in the current unit of thousandths of an inch: sizes[6] makes value 91
    // 3000, or three inches.
    const int sizes[19] = {0, 100, 300, 300, 0, 100, 3000, 250, 250, 250, 250, 250, 250, 250, 250, 2000, 100, 100, 500};
    for (int i = 0; i < 19; ++i)
        d[size_t(85 + i)] = sizes[i];
    d[110] = 10000;
    d[124] = 1;
    d[127] = 1;
    d[130] = 1;
    d[134] = Rgb(0, 0, 128);
    // Numbers 144 to 186 in order. Index 37 is value 181, so the last six entries are the page
    // measurements 500, 100, 500, 100, 0 and 200. Inserting an entry would shift every default
    // after it.
    const int frames[43] = {1, 1, 4, 1, 1, 2, 0, 8, 1, 7, 4, 0, 4, 1, 1, 0, 1, 1, 2, 0, 8, 0, 0, 0, 0, 0,
        Rgb(255, 255, 255), 0, 0, 0, Rgb(255, 255, 255), Rgb(255, 255, 255), 0, 0, 0, 0, 0, 500, 100, 500, 100, 0, 200};
    for (int i = 0; i < 43; ++i)
        d[size_t(144 + i)] = frames[i];
    d[188] = 1;
    for (int n = 192; n <= 198; ++n)
        d[size_t(n)] = 1;
    return d;
}();

// Reset comes first so that fields not named here have a defined state. The callers pass negative
// heights, which by the LOGFONT convention ask for a character height rather than a cell height.
CLogFontEx ArialFont(int weight, int height, bool italic = false, unsigned colour = 0)
{
    CLogFontEx font;
    font.Reset();
    font.lfFaceName = QStringLiteral("Arial");
    font.lfPitchAndFamily = 0x22;
    font.lfCharSet = 1;
    font.lfWeight = weight;
    font.lfHeight = height;
    font.lfItalic = italic;
    font.colour = colour;
    return font;
}

// Serves both a fresh document and files too old to hold a font. Number 79 is the one font with a
// gate, so a 3105 file gets the bold red one from here.
CLogFontEx DefaultFont(int n)
{
    switch (n) {
    case 78: return ArialFont(400, -80);
    case 79: return ArialFont(700, -100, false, unsigned(Rgb(255, 0, 0)));
    case 135: return ArialFont(700, -180);
    case 138: return ArialFont(400, -100);
    case 142: return ArialFont(400, -100, true);
    case 143: return ArialFont(700, -120, true);
    default: return ArialFont(700, -120);
    }
}

// The version word: four ASCII digits; -1 for anything else.
int VersionOfWord(const QByteArray& word)
{
    // The length check also bounds the result to 9999, so the sum cannot overflow. The word "3602"
    // builds up as 3, 36, 360, 3602; a sign or a space makes the whole word invalid.
    if (word.size() != 4)
        return -1;
    int version = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return -1;
        version = version * 10 + (c - '0');
    }
    return version;
}

// A tag or version word as a message shows it.
QString ShownWord(const QByteArray& word)
{
    // A refused word can hold any bytes, so those outside printable ASCII are shown as question
    // marks.
    QString shown;
    for (const char c : word)
        shown += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    return shown;
}

// Takes the integer apart from the low byte up to get the bytes back in file order. The cast to
// unsigned keeps the sign bit out of the shifts. The result means something only if the archive
// has not failed, so ReadFile asks Failed before it judges a word.
QByteArray ReadWord(CLayoutArchive& archive)
{
    const qint32 value = archive.ReadInt();
    QByteArray word(4, '\0');
    for (int i = 0; i < 4; ++i)
        word[i] = char((quint32(value) >> (8 * i)) & 0xFF);
    return word;
}

// Longer words are cut to four bytes but shorter ones are not padded, so a caller must pass at
// least four.
void WriteWord(CLayoutArchive& archive, const QByteArray& word)
{
    archive.WriteRaw(word.left(4));
}

// Only the file name counts, in either case, not the folders above it.
bool StartsWithShared(const QString& path)
{
    return !path.isEmpty() && GetFileBaseName(path).startsWith(kSharedPrefix, Qt::CaseInsensitive);
}

} // namespace

CChartOptionsDoc::CChartOptionsDoc() : m_pLineage(std::make_unique<CLineageStruct>())
{
    // m_pSelection points at the object that m_pLineage owns. CopyFrom and ClearContents therefore
    // assign into that object; replacing the object would leave this pointer dangling.
    m_pSelection = m_pLineage.get();
    SetDefaults(kKindNone);
    m_bAutoDelete = false;
}

CChartOptionsDoc::~CChartOptionsDoc() = default;

// --- Values --------------------------------------------------------------------------

bool CChartOptionsDoc::IsTextValue(int n)
{
    switch (n) {
    case kTextDatabasePath:
    case kTextBackgroundPicture:
    case kTextSpouseNumber:
    case kTextTitleTemplate:
    case kTextTitle:
    case kTextSubtitleTemplate:
    case kTextSubtitle:
    case kTextLegendTemplate:
    case kTextLegend:
    case kTextPageNumber:
    case kTextContinued: return true;
    default: return false;
    }
}

// Numbers 139 and 140 are added by hand because they have no slot in m_fonts.
bool CChartOptionsDoc::IsFontValue(int n)
{
    return n == 139 || n == 140 || OwnFontSlot(n) >= 0;
}

bool CChartOptionsDoc::IsNumberValue(int n)
{
    // 6, 45 and 112 are the selection, the style sets and the priority table.
    return n >= 4 && n <= kValueCount && n != 6 && n != 45 && n != 112 && !IsTextValue(n) && !IsFontValue(n);
}

// Returns a reference, so reading and setting go through the same lookup: first the chart type,
// then the values the base keeps, then m_values.
int& CChartOptionsDoc::Value(int n)
{
    if (n == 4)
        return m_nChartType;
    // A number that is no number value gets a scratch variable set back to 0, so a write to it is
    // lost instead of landing in another option.
    if (!IsNumberValue(n))
        return m_scratchValue = 0;
    if (int* base = BaseValue(*this, n))
        return *base;
    return m_values[size_t(n)];
}

int CChartOptionsDoc::Value(int n) const
{
    // Read without writing, so that threads laying boxes out may read
    // together: a value that is no number reads 0, as the writable one does.
    if (n != 4 && !IsNumberValue(n))
        return 0;
    // The check above has turned away the numbers that would reach the scratch variable, so this
    // call writes nothing.
    return const_cast<CChartOptionsDoc*>(this)->Value(n);
}

QString& CChartOptionsDoc::Text(int n)
{
    if (n == kTextDatabasePath)
        return m_DatabasePath;
    if (!IsTextValue(n)) {
        m_scratchText.clear();
        return m_scratchText;
    }
    return m_texts[size_t(n)];
}

const QString& CChartOptionsDoc::Text(int n) const
{
    return const_cast<CChartOptionsDoc*>(this)->Text(n);
}

// The two fonts with members of their own are crossed over: 139 is m_font2 and 140 is m_font1. A
// number that is no font gets an emptied scratch font.
CLogFontEx& CChartOptionsDoc::Font(int n)
{
    if (n == 139)
        return m_font2;
    if (n == 140)
        return m_font1;
    const int slot = OwnFontSlot(n);
    if (slot < 0) {
        m_scratchFont = CLogFontEx();
        return m_scratchFont;
    }
    return m_fonts[size_t(slot)];
}

const CLogFontEx& CChartOptionsDoc::Font(int n) const
{
    // Read without writing, as Value: a number that is no font reads an
    // empty font.
    static const CLogFontEx noFont;
    if (!IsFontValue(n))
        return noFont;
    return const_cast<CChartOptionsDoc*>(this)->Font(n);
}

// Index 0, a negative index and one past the end all give the first style. This relies on the list
// never being empty: SetDefaults puts one style in, and ReadStyleSets adds one when a file has
// none.
const CChartStyleSet& CChartOptionsDoc::StyleSet(int index) const
{
    return index > 0 && size_t(index) < m_StyleSets.size() ? m_StyleSets[size_t(index)] : m_StyleSets.front();
}

// --- Defaults and kinds -------------------------------------------------------------

void CChartOptionsDoc::SetDefaultFonts()
{
    for (int n = 1; n <= kValueCount; ++n) {
        if (IsFontValue(n))
            Font(n) = DefaultFont(n);
    }
}

// With kKindNone the present chart type stays and its defaults are applied; any other kind is
// stored first, because the lineage, the title template and the settings at the end depend on it.
// The database path and the file path are left alone.
void CChartOptionsDoc::SetDefaults(int kind)
{
    if (kind != kKindNone)
        m_nChartType = kind;
    ResetLineageForChartKind(*m_pLineage, m_nChartType);
    m_bInverted = 0;

    // Starts at 7 so that the chart type, number 4, is not overwritten by a default.
    for (int n = 7; n <= kValueCount; ++n) {
        if (IsNumberValue(n))
            Value(n) = kDefaults[size_t(n)];
    }
    for (int n = 1; n <= kValueCount; ++n) {
        if (IsTextValue(n) && n != kTextDatabasePath)
            Text(n).clear();
    }
    SetDefaultFonts();
    m_PartPriorityTable = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9};
    m_StyleSets.assign(1, CChartStyleSet());
    m_StyleSets.front().SetDefaults(CChartStyleSet::kCodeDefault, true, true);
    Text(kTextPageNumber) = ResString(kStrPageNumberText);
    Text(kTextContinued) = ResString(kStrContinuedText);
    Text(kTextTitleTemplate) = m_nChartType == kEveryone ? kTitleKindOnly : kTitleWithKey;
    Text(kTextLegendTemplate) = QStringLiteral("[LEGEND]");
    m_nTitlePlacement = 0;
    m_nLegendPlacement = 0;

    // These settings override the general defaults and so must come after the loops above.
    if (m_nChartType == kAncestor) {
        Value(kValueOrientation) = 0;
        Value(kValuePartnerJoin) = 1;
        Value(kValueSpouseBoxes) = 1;
        Value(kValuePartnerOptionB) = 0;
        Value(kValueSiblingOrder) = 1;
    } else if (m_nChartType == kEveryone) {
        Value(kValueAxisMode) = 1;
        Value(kValueDoubleLevels) = 1;
    }
    // Ancestors reached twice are shown twice where the chart climbs.
    if (m_nChartType == kAncestor || m_nChartType == kConvergent || m_nChartType == kEveryone)
        Value(kValueRepeatedDuplicates) = 1;
}

bool CChartOptionsDoc::IsSharedFile() const
{
    return StartsWithShared(m_strPathName);
}

// Changes the kind in place. An ordinary file keeps its settings apart from the partner join; a
// shared file is adapted further, because one file serves charts of several kinds. A negative kind
// changes nothing.
void CChartOptionsDoc::ChangeKind(int kind)
{
    if (kind < 0)
        return;
    const bool shared = IsSharedFile();
    // Undoes the swap that WriteFile makes for a shared file. It tests the old kind, so it must
    // run before m_nChartType is set.
    if (shared && m_nChartType == kEveryone && Text(kTextTitleTemplate) == kTitleWithKey)
        Text(kTextTitleTemplate) = kTitleKindOnly;
    // With this flag set, a later ReadFile does not turn m_bAutoDelete on.
    m_bHeldByApplication = 1;
    m_bAutoDelete = false;
    m_nChartType = kind;
    if (kind != kAncestor && kind != kConvergent)
        Value(kValuePartnerJoin) = 0;
    if (!shared)
        return;

    // A shared file follows the kind it is used for.
    if (kind == kAncestor) {
        // Orientation 2 becomes 0 for an ancestor chart, and the other branch turns 0 into 2, so
        // switching there and back returns to 2. Orientations 1 and 3 are kept.
        if (Value(kValueOrientation) == 2)
            Value(kValueOrientation) = 0;
        Value(kValuePartnerJoin) = 1;
        Value(kValueSpouseBoxes) = 1;
    } else {
        if (Value(kValueOrientation) == 0)
            Value(kValueOrientation) = 2;
        // Looks at the axis mode as it was before this change of kind; the line that sets it to 1
        // for kEveryone comes later and must stay after this one.
        Value(kValueSpouseBoxes) = Value(kValueAxisMode) == 2 ? 1 : 0;
    }
    CLineageStruct& lineage = *m_pLineage;
    if (kind == kRelated) {
        lineage.m_AncestorMode = CLineageStruct::kModeInScope;
        lineage.m_DescendantMode = CLineageStruct::kModeInScope;
    } else {
        // Only the mode that belongs to kRelated is undone; any other limit is kept. What was set
        // before a change to kRelated is not remembered, so both modes come back as no limit.
        if (lineage.m_AncestorMode == CLineageStruct::kModeInScope)
            lineage.m_AncestorMode = CLineageStruct::kModeNoLimit;
        if (lineage.m_DescendantMode == CLineageStruct::kModeInScope)
            lineage.m_DescendantMode = CLineageStruct::kModeNoLimit;
    }
    if (kind == kEveryone)
        Value(kValueAxisMode) = 1;
    QStringList titles;
    LoadResStringList(titles, kStrDefaultTitles);
    QString& title = Text(kTextTitleTemplate);
    // Replaces the title only when it is found among the default titles, so wording typed by the
    // user survives. The list is indexed by kind; negative kinds were turned away at the top, and
    // the size check covers the other end.
    if (kind < titles.size() && FindWordInText(titles, title, 0) >= 0)
        title = titles.at(kind);
    while (title.startsWith(QLatin1Char(' ')))
        title.remove(0, 1);
}

// --- Derived values ------------------------------------------------------------------

void CChartOptionsDoc::CalcPageMetrics()
{
    // The base step runs before the chart step, which reads m_bCircular, m_nSectorBits and
    // m_nLayoutValueCopy without setting them.
    CGenOptionsDoc::CalcPageMetrics();
    CalcChartMetrics();
}

// Derives the effective settings into members of their own, so the stored options that are written
// to the file keep what the user chose. It can be run again after any change of options.
void CChartOptionsDoc::CalcChartMetrics()
{
    // Marker modes: which of the five marks each mode turns on.
    static constexpr int kMarkSets[13] = {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0x03, 0x07, 0x0F, 0x1F, 0x06, 0x0E, 0x1E};
    // Unpacks a mode into five flags, lowest bit first. Mode 6 is 0x03 and gives 1, 1, 0, 0, 0;
    // mode 10 is 0x06 and gives 0, 1, 1, 0, 0. The summary follows the first mark alone, so it is
    // 0 for mode 10. A mode outside 0 to 12 turns all marks off.
    const auto expand = [](int mode, std::array<int, 5>& marks, int& summary) {
        const int bits = mode >= 0 && mode < 13 ? kMarkSets[mode] : 0;
        for (size_t i = 0; i < marks.size(); ++i)
            marks[i] = (bits >> i) & 1;
        summary = marks[0];
    };
    expand(Value(kValueBoxMarkMode), m_boxMarks, m_bBoxMarks);
    expand(Value(kValueLinkMarkMode), m_lineMarks, m_bLineMarks);

    // Trailing spaces are removed before one is added, so repeated runs do not pile them up. A
    // text of nothing but spaces ends up empty and gets none.
    QString& spouseNumber = Text(kTextSpouseNumber);
    while (spouseNumber.endsWith(QLatin1Char(' ')))
        spouseNumber.chop(1);
    if (!spouseNumber.isEmpty())
        spouseNumber += QLatin1Char(' ');

    m_nCounterA = m_nCounterB = 0;
    m_nLineStyle = Value(kValueLineStyle);
    m_nEffectivePageSections = Value(kValuePageSections);
    m_nTitlePlacement = Value(kValueTitlePlacement);
    m_nLegendPlacement = Value(kValueLegendPlacement);
    m_nEffectiveAxisMode = Value(kValueAxisMode);
    const int orientation = Value(kValueOrientation);
    // Axis mode 2 holds only for a chart that is not circular and has orientation 1 or 3;
    // otherwise it falls back to 0.
    if (m_nEffectiveAxisMode == 2 && (m_bCircular || (orientation != 1 && orientation != 3)))
        m_nEffectiveAxisMode = 0;
    // An ancestor chart counts as inverted at any orientation but 0, the other kinds only at 0.
    m_bInverted = orientation != 0 ? (m_nChartType == kAncestor) : (m_nChartType != kAncestor);
    // The rest is for circular charts. For others the sector span and start angle keep their
    // earlier values and should not be read.
    if (!m_bCircular)
        return;

    m_nEffectivePageSections = 0;
    // Each of the four low bits stands for a quadrant, so 3 is the pair 1 and 2, and 9 is the pair
    // 8 and 1, which meet where the circle closes.
    const int sectors = m_nSectorBits;
    const auto in = [sectors](std::initializer_list<int> set) { return std::find(set.begin(), set.end(), sectors) != set.end(); };
    // Styles 2 to 5 resolve to 0 or 1 by the half of the circle in use. Style 2 with sectors 3
    // becomes 1 and with sectors 12 becomes 0; style 5 does the reverse, and 3 and 4 are such a
    // pair for the other two halves. Sets that fit neither half, such as 15, keep the style number
    // as it is.
    switch (m_nLineStyle) {
    case 2:
        if (in({1, 2, 3}))
            m_nLineStyle = 1;
        else if (in({4, 8, 12}))
            m_nLineStyle = 0;
        break;
    case 3:
        if (in({1, 8, 9}))
            m_nLineStyle = 0;
        else if (in({2, 4, 6}))
            m_nLineStyle = 1;
        break;
    case 4:
        if (in({1, 8, 9}))
            m_nLineStyle = 1;
        else if (in({2, 4, 6}))
            m_nLineStyle = 0;
        break;
    case 5:
        if (in({1, 2, 3}))
            m_nLineStyle = 0;
        else if (in({4, 8, 12}))
            m_nLineStyle = 1;
        break;
    default: break;
    }

    // The constants are single precision, as the stored charts measured them.
    const double pi = double(3.14159265358979f);
    const bool turned = Value(kValueSectorTurn) != 0;
    m_dSectorSpan = pi;
    // One quadrant spans 90 degrees and two neighbours 180, or 225 when turned. Every other set
    // gets the full circle.
    if (in({1, 2, 4, 8}))
        m_dSectorSpan = pi / 2;
    else if (in({3, 6, 9, 12}))
        m_dSectorSpan = turned ? pi * 5 / 4 : pi;
    else
        m_dSectorSpan = 2 * pi;
    if (in({1, 3}))
        m_dStartAngle = 0;
    else if (in({2, 6}))
        m_dStartAngle = pi / 2;
    else if (in({8, 9}))
        m_dStartAngle = 3 * pi / 2;
    else if (in({4, 12}))
        m_dStartAngle = pi;
    else
        // The whole circle, and the sets of opposite or three quadrants,
        // which are laid out as one: never an angle left from before.
        m_dStartAngle = m_nLayoutValueCopy == 3 ? 0 : pi;
    // Turning moves the start back by 22.5 degrees. For a neighbouring pair, whose span grew by
    // 45, this adds 22.5 at each end. A start of 0 becomes negative and is wrapped to 337.5
    // degrees.
    if (turned) {
        m_dStartAngle -= pi / 8;
        if (m_dStartAngle < 0)
            m_dStartAngle += 2 * pi;
    }
    // A circular chart has only placements 0 to 2 of these, so 3 is treated as 1 and 4 as 2. The
    // stored options keep their value.
    for (int* placement : {&m_nTitlePlacement, &m_nLegendPlacement}) {
        if (*placement == 3)
            *placement = 1;
        else if (*placement == 4)
            *placement = 2;
    }
}

// --- Copy --------------------------------------------------------------------------------

void CChartOptionsDoc::CopyFrom(const CChartOptionsDoc& other)
{
    // Without this check a copy onto itself would clear the style sets it is about to read.
    if (this == &other)
        return;
    CopyOptions(other);
    m_nChartType = other.m_nChartType;
    *m_pLineage = *other.m_pLineage;
    m_values = other.m_values;
    m_texts = other.m_texts;
    m_fonts = other.m_fonts;
    // The styles are rebuilt one by one through CChartStyleSet::Copy. The derived values further
    // down are copied as they stand, so no recalculation is needed here.
    m_StyleSets.clear();
    m_StyleSets.reserve(other.m_StyleSets.size());
    for (const CChartStyleSet& set : other.m_StyleSets) {
        m_StyleSets.emplace_back();
        m_StyleSets.back().Copy(set);
    }
    m_PartPriorityTable = other.m_PartPriorityTable;
    m_nFileVersion = other.m_nFileVersion;
    m_boxMarks = other.m_boxMarks;
    m_bBoxMarks = other.m_bBoxMarks;
    m_lineMarks = other.m_lineMarks;
    m_bLineMarks = other.m_bLineMarks;
    m_bInverted = other.m_bInverted;
    m_nLineStyle = other.m_nLineStyle;
    m_nEffectiveAxisMode = other.m_nEffectiveAxisMode;
    m_nEffectivePageSections = other.m_nEffectivePageSections;
    m_nTitlePlacement = other.m_nTitlePlacement;
    m_nLegendPlacement = other.m_nLegendPlacement;
    m_nCounterA = other.m_nCounterA;
    m_nCounterB = other.m_nCounterB;
    m_dSectorSpan = other.m_dSectorSpan;
    m_dStartAngle = other.m_dStartAngle;
}

// --- The file ---------------------------------------------------------------------------

void CChartOptionsDoc::WriteValue(CLayoutArchive& archive, int n)
{
    if (IsTextValue(n))
        archive.WriteString(Text(n));
    else if (IsFontValue(n))
        WriteFontRecord(archive, Font(n));
    else
        archive.WriteInt(Value(n));
}

// Reads one value, or fills it in when the file is older than the value. In that case nothing is
// taken from the archive, as reading would shift everything after it. The filled-in value can
// differ from the default of a new document: 127 defaults to 1 but is 0 for files before 3014.
void CChartOptionsDoc::ReadValue(CLayoutArchive& archive, int n)
{
    const Gate gate = GateOf(n);
    if (gate.version > m_nFileVersion) {
        if (IsTextValue(n))
            Text(n).clear();
        else if (IsFontValue(n))
            Font(n) = DefaultFont(n);
        else
            Value(n) = gate.older;
        return;
    }
    if (IsTextValue(n))
        Text(n) = archive.ReadString();
    else if (IsFontValue(n))
        ReadFontRecord(archive, Font(n));
    else
        Value(n) = archive.ReadInt();
}

// The order of the writes is the file format and has to match ReadFile step by step. It also
// changes the document: the version, the database path and some options are adjusted as they are
// written.
void CChartOptionsDoc::WriteFile(CLayoutArchive& archive)
{
    m_nFileVersion = kFileVersion;
    WriteWord(archive, kProductTag);
    WriteWord(archive, kKindTag);
    WriteWord(archive, QByteArray::number(kFileVersion));
    archive.WriteInt(m_nChartType);
    // The path only matters when the file names persons of that database.
    if (m_pLineage->m_Members.isEmpty())
        m_DatabasePath.clear();
    else if (m_pDatabaseDoc)
        m_DatabasePath = m_pDatabaseDoc->GetPathName();
    archive.WriteString(m_DatabasePath);
    WriteLineageRecord(archive, *m_pLineage);
    if (Value(kValueSpouseBoxes) > 1)
        Value(kValueSpouseBoxes) = 1;
    // The numbers 45 and 112 are left out of the three runs; the style sets and the priority table
    // are written in their places.
    for (int n = 7; n <= 44; ++n)
        WriteValue(archive, n);
    archive.WriteInt(qint32(m_StyleSets.size()));
    for (CChartStyleSet& set : m_StyleSets)
        set.Serialize(archive);
    for (int n = 46; n <= 111; ++n)
        WriteValue(archive, n);
    archive.WriteInt(qint32(m_PartPriorityTable.size()));
    for (const int entry : std::as_const(m_PartPriorityTable))
        archive.WriteInt(entry);
    // A shared file stores the title template with the key, so that other kinds can use it;
    // ChangeKind takes the key out again when it leaves kEveryone.
    if (m_nChartType == kEveryone && IsSharedFile() && Text(kTextTitleTemplate) == kTitleKindOnly)
        Text(kTextTitleTemplate) = kTitleWithKey;
    for (int n = 113; n <= kValueCount; ++n)
        WriteValue(archive, n);
}

// Depends on the file version and the chart type, so both must be read before it. If the count
// cannot be read, the old list stays.
void CChartOptionsDoc::ReadStyleSets(CLayoutArchive& archive)
{
    // The shortest style record is well over 64 bytes.
    const qint64 count = archive.ReadCount(64, kMaxStyleSets);
    if (archive.Failed())
        return;
    m_StyleSets.clear();
    // Files of 3004 lacked the style that later files keep fourth: it starts
    // as a copy of the third.
    const bool insertFourth = count > 2 && m_nFileVersion == 3004;
    for (qint64 i = 0; i < count && !archive.Failed(); ++i) {
        m_StyleSets.emplace_back();
        m_StyleSets.back().Serialize(archive);
        // The copy takes the fourth place, and the file's own fourth style then becomes the fifth.
        if (insertFourth && i == 2)
            m_StyleSets.push_back(m_StyleSets[2]);
    }
    if (archive.Failed())
        return;
    // Files before 3600 have one style too many. For kRelated the third is dropped and the fourth,
    // given the name and rule of the marked class, moves into its place; for other kinds the
    // fourth is dropped, which for a 3004 file is the copy inserted above. The reference to the
    // fourth must not be used after the erase.
    if (m_nFileVersion < 3600 && m_StyleSets.size() >= 4) {
        if (m_nChartType == kRelated) {
            CChartStyleSet& fourth = m_StyleSets[3];
            fourth.m_strName = CChartStyleSet::ListDisplayName(CChartStyleSet::kCodeMarkedClass);
            fourth.m_nRuleId = -1 - CChartStyleSet::kCodeMarkedClass;
            m_StyleSets.erase(m_StyleSets.begin() + 2);
        } else {
            m_StyleSets.erase(m_StyleSets.begin() + 3);
        }
    }
    // A file without styles still draws its boxes with the default style.
    if (m_StyleSets.empty()) {
        m_StyleSets.emplace_back();
        m_StyleSets.front().SetDefaults(CChartStyleSet::kCodeDefault, true, true);
    }
}

// Fills a local table first, so a failed read leaves the present table untouched.
void CChartOptionsDoc::ReadPriorityTable(CLayoutArchive& archive)
{
    const qint64 count = archive.ReadCount(4);
    QList<int> table;
    for (qint64 i = 0; i < count && !archive.Failed(); ++i)
        table.append(archive.ReadInt());
    if (archive.Failed())
        return;
    // Every content category of a box part has a priority: a short table is
    // filled up from the defaults.
    static constexpr int kDefaultPriorities[kPriorityCount] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9};
    // A table of seven entries gets 7, 8 and 9 for the last three. A longer table keeps its extra
    // entries.
    for (qsizetype i = table.size(); i < kPriorityCount; ++i)
        table.append(kDefaultPriorities[i]);
    m_PartPriorityTable = table;
}

// Must run once for each file read, after all values are in. The version is not changed here, so a
// second call would multiply by ten again.
void CChartOptionsDoc::ConvertOldMeasurements()
{
    if (m_nFileVersion >= kMeasureVersion)
        return;
    for (int n = 1; n <= kValueCount; ++n) {
        if (IsOldMeasurement(n))
            Value(n) *= kOldMeasureFactor;
    }
}

// Checks the product tag, the kind tag and the version before it touches any option. A refusal
// shows its own message, sets m_bRefusalShown to stop a second one, and fails the archive so that
// the caller sees it.
void CChartOptionsDoc::ReadFile(CLayoutArchive& archive)
{
    m_bRefusalShown = false;
    if (!m_bHeldByApplication)
        m_bAutoDelete = true;
    const QByteArray product = ReadWord(archive);
    if (!archive.Failed() && product != kProductTag) {
        ErrorBox(ResString(kStrNotOurFile), m_strPathName);
        m_bRefusalShown = true;
        archive.Fail(FormatText(ResString(kStrNotOurFile), m_strPathName));
        return;
    }
    const QByteArray kind = ReadWord(archive);
    if (!archive.Failed() && kind != kKindTag) {
        ErrorBox(ResString(kStrNotChartOptions));
        m_bRefusalShown = true;
        archive.Fail(ResString(kStrNotChartOptions));
        return;
    }
    const QByteArray versionWord = ReadWord(archive);
    // A file that ends within the first three words leaves here without a message; OnOpenDocument
    // then shows the general one.
    if (archive.Failed())
        return;
    const int version = VersionOfWord(versionWord);
    // A word that is not four digits comes as -1 and is refused here too, shown as its characters
    // rather than as a number.
    if (version < kOldestFileVersion || version > kFileVersion) {
        const QString shown = version < 0 ? ShownWord(versionWord) : QString::number(version);
        ErrorBox(ResString(kStrUnknownVersion), shown);
        m_bRefusalShown = true;
        archive.Fail(FormatText(ResString(kStrUnknownVersion), shown));
        return;
    }
    // Must be set before the values are read, because the gates, the style sets and the scaling
    // all go by it.
    m_nFileVersion = version;

    m_nChartType = archive.ReadInt();
    // No message box here: m_bRefusalShown stays false, so OnOpenDocument shows this text with its
    // own message.
    if (!archive.Failed() && m_nChartType != kKindNone && !FindChartKind(m_nChartType)) {
        archive.Fail(QStringLiteral("The chart kind %1 is not known.").arg(m_nChartType));
        return;
    }
    m_DatabasePath = archive.ReadString();
    ReadLineageRecord(archive, *m_pLineage, m_nFileVersion);
    for (int n = 7; n <= 44 && !archive.Failed(); ++n)
        ReadValue(archive, n);
    if (Value(kValueSpouseBoxes) > 1)
        Value(kValueSpouseBoxes) = 1;
    ReadStyleSets(archive);
    for (int n = 46; n <= 111 && !archive.Failed(); ++n)
        ReadValue(archive, n);
    ReadPriorityTable(archive);
    for (int n = 113; n <= kValueCount && !archive.Failed(); ++n)
        ReadValue(archive, n);
    if (archive.Failed())
        return;
    // Scaling comes before the metrics, which would otherwise be worked out from measurements ten
    // times too small.
    ConvertOldMeasurements();
    CalcPageMetrics();
}

void CChartOptionsDoc::Serialize(CLayoutArchive& archive)
{
    if (archive.IsStoring())
        WriteFile(archive);
    else
        ReadFile(archive);
}

// Not const, because WriteFile adjusts the document while it writes.
QByteArray CChartOptionsDoc::SaveBytes()
{
    CLayoutArchive archive;
    Serialize(archive);
    return archive.Bytes();
}

// An active database wins, even if the file names another one. Otherwise the user is asked whether
// to open the named one. Returns false, after a message, when no database is bound.
bool CChartOptionsDoc::BindDatabase()
{
    if (CTamrixDoc* active = AppServices::activeDatabase()) {
        m_pDatabaseDoc = active;
        return true;
    }
    if (!m_DatabasePath.isEmpty()) {
        const QString path = ToLocalPath(m_DatabasePath, GetFileDirectory(m_strPathName));
        if (YesNoBox(ResString(kStrOpenNamedDatabase), path)) {
            CTamrixDoc* opened = AppServices::openDatabaseFile(path);
            m_bOpenedOwnDatabase = 1;
            // When the call returns no document, a database that has become active in the meantime
            // is taken instead.
            if (!opened)
                opened = AppServices::activeDatabase();
            if (opened) {
                m_pDatabaseDoc = opened;
                return true;
            }
        }
    }
    InfoBox(ResString(kStrNoDatabase));
    return false;
}

void CChartOptionsDoc::ClearContents(int kind)
{
    *m_pLineage = CLineageStruct();
    m_DatabasePath.clear();
    // The kind is set here and SetDefaults gets kKindNone, so this also works when the kind itself
    // is kKindNone.
    m_nChartType = kind;
    SetDefaults(kKindNone);
    m_nFileVersion = kFileVersion;
}

bool CChartOptionsDoc::OnOpenDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorBox(ResString(kStrOpenFailed), path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // Reading replaces the chart type, so the old one is kept to restore the document after a
    // failure.
    const int kindBefore = m_nChartType;
    ClearContents(kindBefore);
    m_bModified = true;
    // Set before reading, because the messages in ReadFile and the path lookup in BindDatabase use
    // it.
    m_strPathName = path;
    // An empty file is accepted and opens as the defaults of the present kind.
    if (!bytes.isEmpty()) {
        CLayoutArchive archive(bytes, nullptr);
        Serialize(archive);
        if (archive.Failed()) {
            // The tag and version checks show their own message.
            if (!m_bRefusalShown)
                ErrorBox(ResString(kStrOpenFailed) + QStringLiteral("\n%s"), path, archive.ErrorMessage());
            // A failed read may have replaced some of the options, so everything goes back to
            // defaults.
            ClearContents(kindBefore);
            return false;
        }
    }
    m_bModified = false;
    // Options without a database are not kept: the open fails even though the file itself was
    // read.
    if (!BindDatabase()) {
        ClearContents(kindBefore);
        return false;
    }
    return true;
}

bool CChartOptionsDoc::OnSaveDocument(const QString& path)
{
    // Only an options file of its own kind is ever replaced.
    if (!CheckSaveTarget(path, FileKind::ChartOptions))
        return false;
    const QString previousPath = m_strPathName;
    m_strPathName = path; // the shared-file rule looks at the name written
    // The bytes are complete before the file is opened, after the path is set.
    const QByteArray bytes = SaveBytes();
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves the earlier file as
    // it was. The document also gets its previous path back.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_strPathName = previousPath;
        ErrorBox(ResString(kStrSaveFailed), path);
        return false;
    }
    m_bModified = false;
    return true;
}

bool CChartOptionsDoc::OnNewDocument()
{
    CTamrixDoc* active = AppServices::activeDatabase();
    // Unlike opening, this does not offer to open a database; one must already be active and
    // loaded.
    if (!active || !active->GetDatabase())
        return false;
    m_pDatabaseDoc = active;
    m_DatabasePath = active->GetPathName();
    m_bModified = false;
    return true;
}

// --- Titles --------------------------------------------------------------------------------

QString CChartOptionsDoc::BuildKeyText() const
{
    // Joins the names of the chosen members into one phrase. An entry of 0 or more is a person's
    // number, -1 is an entry with a name of its own, and anything lower is a list: -2 is list 1
    // and -5 is list 4.
    QString key;
    CIndividualsSet* people = m_pDatabaseDoc ? m_pDatabaseDoc->Tables().m_pIndividualsSet.get() : nullptr;
    // Moves on only at entries of -1, so the names in m_MemberNames belong to those entries in
    // order.
    qsizetype nextName = 0;
    const int nameFlags = Value(kValueIncludePrivate) ? 0 : CIndividualsSet::kNameNoHidden;
    const int nameStyle = Value(kValueIdWithName) ? 19 : 3;
    for (const int entry : m_pLineage->m_Members) {
        QString name;
        if (entry >= 0) {
            try {
                if (people && people->FindByID(entry))
                    name = people->FormatDisplayName(nameFlags, nameStyle, QString());
            } catch (const DbException&) {
                name.clear(); // a person that cannot be read is left out of the key
            }
        } else if (entry == -1) {
            name = ResString(kStrNamedEntry) + QLatin1Char(' ') + m_pLineage->m_MemberNames.value(nextName++);
        } else if (m_pDatabaseDoc) {
            // -(entry + 1) cannot overflow, whatever a file holds.
            name = CListsSet::GetListName(*m_pDatabaseDoc, -(entry + 1));
        }
        if (name.isEmpty())
            continue;
        // Escaped before joining, so that the separators themselves are not altered.
        EscapeRtfSpecials(name);
        if (!key.isEmpty())
            key += kKeySeparator;
        key += name;
    }
    // Three names A, B and C become "A, B" followed by the word for "and" and C. With a single
    // name there is no separator and the key stays as it is.
    const qsizetype last = key.lastIndexOf(kKeySeparator);
    if (last > 0) {
        QString andWord;
        GetSentenceWord(andWord, SW_AND, 0, 2);
        key.replace(last, kKeySeparator.size(), andWord);
        key.replace(kKeySeparator, QStringLiteral(", "));
    }
    // The dots come on top of the limit, so the result can be three characters longer than
    // kMaxKeyText.
    if (key.size() > kMaxKeyText)
        key = key.left(kMaxKeyText) + QStringLiteral("...");
    return key;
}

// Expands copies of the templates, which keep their tokens, so this can be repeated after a change
// of kind or members. The key is built once for all three texts.
void CChartOptionsDoc::ExpandTitles()
{
    const QString key = BuildKeyText();
    const std::pair<int, int> pairs[] = {
        {kTextTitleTemplate, kTextTitle}, {kTextSubtitleTemplate, kTextSubtitle}, {kTextLegendTemplate, kTextLegend}};
    for (const auto& [from, to] : pairs) {
        QString text = Text(from);
        ExpandTokens(text, key);
        Text(to) = text;
    }
}

// Fills the caller's string and returns it. A kind without a row gives an empty word, which
// removes the token from a title.
QString& CChartOptionsDoc::GetTypeWord(QString& out) const
{
    const ChartKindRow* row = FindChartKind(m_nChartType);
    out = row ? ResString(row->typeWordId, kResOutput) : QString();
    return out;
}

QString& CChartOptionsDoc::GetChartTypeWord(QString& out) const
{
    const ChartKindRow* row = FindChartKind(m_nChartType);
    out = row ? ResString(row->chartTypeWordId, kResOutput) : QString();
    return out;
}

int CChartOptionsDoc::CaptionStringId() const
{
    return CaptionStringIdOfKind(m_nChartType);
}

int CChartOptionsDoc::CaptionStringIdOfKind(int kind)
{
    const ChartKindRow* row = FindChartKind(kind);
    return row ? row->captionId : kChartNoKindCaptionId;
}

// Replaces the tokens in the text in place. A token whose value is not available is replaced by
// nothing rather than left standing.
void CChartOptionsDoc::ExpandTokens(QString& text, const QString& keyText) const
{
    QString typeWord;
    GetTypeWord(typeWord);
    QString chartTypeWord;
    GetChartTypeWord(chartTypeWord);
    QString researcher;
    QString address;
    // The database is asked only when the text holds one of these two tokens.
    if (m_pDatabaseDoc && (text.contains(QLatin1String("[RESEARCHER]")) || text.contains(QLatin1String("[ADDRESS]")))) {
        const int id = m_pDatabaseDoc->LoadCurrentResearcher();
        try {
            if (id > 0 && m_pDatabaseDoc->GetDatabase()) {
                CResearchersSet researchers(m_pDatabaseDoc->GetDatabase());
                researchers.Open();
                if (researchers.FindByID(id))
                    researcher = researchers.FormatName(0, 3);
            }
            if (CContactsSet* contacts = m_pDatabaseDoc->Tables().m_pContactsSet.get())
                address = contacts->GetPreferredAddress(QStringLiteral("R"), std::max(id, 0));
        } catch (const DbException&) {
            researcher.clear(); // the title shows what could be read
        }
    }
    // The tokens are replaced in this order, so text put in by one can still be changed by a later
    // one. The key comes last, which keeps brackets in a member's name from being taken for a
    // token.
    const std::pair<const char*, QString> tokens[] = {
        {"[TYPE]", typeWord},
        {"[DATATYPE]", typeWord},
        {"[CHARTTYPE]", chartTypeWord},
        {"[OF]", ResString(kStrOf, kResOutput)},
        {"[FOR]", ResString(kStrFor, kResOutput)},
        {"[LEGEND]", ResString(kStrLegend, kResOutput)},
        {"[RESEARCHER]", researcher},
        {"[ADDRESS]", address},
        {"[KEY]", keyText},
    };
    for (const auto& [token, replacement] : tokens)
        text.replace(QLatin1String(token), replacement);
}
