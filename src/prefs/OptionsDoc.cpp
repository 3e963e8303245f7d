#include "prefs/OptionsDoc.h"

#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "prefs/PrefsProfile.h"
#include "prefs/ProfileFont.h"
#include "prefs/ReopenList.h"
#include "prefs/SystemValues.h"

#include <QDir>

#include <memory>
#include <mutex>

namespace {

// The profile's sections. A stored value is found by section and key together, so changing either
// text loses what users have saved.
const QString kOperation = QStringLiteral("Operation");
const QString kDates = QStringLiteral("Dates");
const QString kNames = QStringLiteral("Names");
const QString kStyle = QStringLiteral("Style");
const QString kWeb = QStringLiteral("Web");
const QString kDisplay = QStringLiteral("Display");

// The size of a view without its borders and caption. MigratedSizeMode also compares stored sizes
// with it, so a change here alters how older profiles are understood.
constexpr int kDefaultViewWidth = 626;
constexpr int kDefaultViewHeight = 363;
// Sixteen bytes a rectangle. LoadDisplay ignores a longer block, which keeps its writes inside
// WndRects.
constexpr int kMaxWndRectsBytes = COptionsDoc::kWindowSlots * 16;
// Texts of the user-interface language for sources without these details.
constexpr int kStrNoPubDate = 41614;
constexpr int kStrNoPublisher = 41615;
constexpr int kStrNoPubPlace = 41616;

// One table row: the profile key, the field it fills and the default. A new option of this type
// needs only a row, as long as its table is used by the load, save, reset and copy code.
template <typename T>
struct Value
{
    const char* name;
    T COptionsDoc::*field;
    T byDefault;
};

using IntValue = Value<int>;
using ColourValue = Value<unsigned>;

// Screen qualifiers, then output qualifiers, as they are read.
const IntValue kDateQualifiers[] = {
    {"About", &COptionsDoc::About, 0}, {"Est", &COptionsDoc::Est, 0}, {"Calc", &COptionsDoc::Calc, 0},
    {"Int", &COptionsDoc::Int, 0}, {"Before", &COptionsDoc::Before, 0}, {"After", &COptionsDoc::After, 0},
    {"From", &COptionsDoc::From, 0}, {"Between", &COptionsDoc::Between, 0}, {"BC", &COptionsDoc::BC, 0},
    {"About1", &COptionsDoc::About1, 1}, {"Est1", &COptionsDoc::Est1, 1}, {"Calc1", &COptionsDoc::Calc1, 2},
    {"Int1", &COptionsDoc::Int1, 1}, {"Before1", &COptionsDoc::Before1, 1}, {"After1", &COptionsDoc::After1, 1},
    {"From1", &COptionsDoc::From1, 0}, {"Between1", &COptionsDoc::Between1, 1}, {"BC1", &COptionsDoc::BC1, 0},
};

const IntValue kDateRules[] = {
    {"CutoffYear", &COptionsDoc::CutoffYear, 1752}, {"DefaultCentury", &COptionsDoc::DefaultCentury, 1},
    {"DoubleDates", &COptionsDoc::DoubleDates, 1}, {"Christening", &COptionsDoc::Christening, 0},
    {"Burial", &COptionsDoc::Burial, 0}, {"SinceUntil", &COptionsDoc::SinceUntil, 1},
    {"LivingYears", &COptionsDoc::LivingYears, 100},
};

// One set of date order values: the screen's or the output's.
struct DateSet
{
    // Each key is followed by the field it fills. LoadDates, SaveToProfile, CopyFrom and
    // ResetDateDefaults all go through these members by hand, so a new one must be added in all
    // four.
    const char* order;
    int COptionsDoc::*orderField;
    const char* sep;
    QString COptionsDoc::*sepField;
    const char* day;
    int COptionsDoc::*dayField;
    const char* month;
    int COptionsDoc::*monthField;
    // The one default that differs between the two sets: 1 for the screen, 3 for the output.
    int monthDefault;
    // A missing key is read as "DEFAULT" and then worked out by ResolveSecondSep.
    const char* second;
    QString COptionsDoc::*secondField;
};

const DateSet kDateSets[] = {
    {"DateOrder", &COptionsDoc::DateOrder, "DateSep", &COptionsDoc::DateSep, "DateDay", &COptionsDoc::DateDay,
     "DateMonth", &COptionsDoc::DateMonth, 1, "DateSecondSep", &COptionsDoc::DateSecondSep},
    {"DateOrder1", &COptionsDoc::DateOrder1, "DateSep1", &COptionsDoc::DateSep1, "DateDay1", &COptionsDoc::DateDay1,
     "DateMonth1", &COptionsDoc::DateMonth1, 3, "DateSecondSep1", &COptionsDoc::DateSecondSep1},
};

// "Display" switches as they are read and written; NoColors follows them.
const IntValue kDisplaySwitches[] = {
    {"MaxApp", &COptionsDoc::MaxApp, 1}, {"MaxAllViews", &COptionsDoc::MaxAllViews, 0},
    {"MaxInds", &COptionsDoc::MaxInds, 0}, {"MaxCharts", &COptionsDoc::MaxCharts, 1},
    {"MaxReports", &COptionsDoc::MaxReports, 1}, {"Gridlines", &COptionsDoc::Gridlines, 0},
    {"DataGridlines", &COptionsDoc::DataGridlines, 0}, {"DialogRememberSize", &COptionsDoc::DialogRememberSize, 0},
    {"AutoCloseOutputViews", &COptionsDoc::AutoCloseOutputViews, 1}, {"NoColors", &COptionsDoc::NoColors, 0},
};

// In the order they are read.
const ColourValue kColours[] = {
    {"Individuals", &COptionsDoc::Individuals, 0x02CCD2FF}, {"EventTags", &COptionsDoc::EventTags, 0x02CCCCFF},
    {"Places", &COptionsDoc::Places, 0x02BED5AA}, {"Citations", &COptionsDoc::Citations, 0x02C2DCEF},
    {"Sources", &COptionsDoc::Sources, 0x02C0D2EC}, {"Research", &COptionsDoc::Research, 0x02C9BAD3},
    {"DataSetup", &COptionsDoc::DataSetup, 0x02A0C8FF}, {"Correspondence", &COptionsDoc::Correspondence, 0x02DCD5E8},
    {"Tools", &COptionsDoc::Tools, 0x02C4D2CB}, {"Project", &COptionsDoc::Project, 0x02D5BEC9},
    {"Search", &COptionsDoc::Search, 0x02C6C69F}, {"Templates", &COptionsDoc::Templates, 0x02BDD5FF},
    {"Lists", &COptionsDoc::Lists, 0x02CCFFFF}, {"Excluded", &COptionsDoc::Excluded, 0x02EAEAEA},
    {"Preview", &COptionsDoc::Preview, 0x02F6FFFF}, {"FieldCodes", &COptionsDoc::FieldCodes, 0x02FF0000},
    {"UnknownCodes", &COptionsDoc::UnknownCodes, 0x02008000}, {"Media", &COptionsDoc::Media, 0x02C0C0C0},
    {"Notes", &COptionsDoc::Notes, 0x02D7D7E6}, {"Researchers", &COptionsDoc::Researchers, 0x02D9C8CC},
    {"Preferences", &COptionsDoc::Preferences, 0x0280C0FF}, {"ChartOptions", &COptionsDoc::ChartOptions, 0x02EFC4C4},
    {"RepOptions", &COptionsDoc::RepOptions, 0x02EED6C1}, {"Import", &COptionsDoc::Import, 0x029DCBDE},
    {"Export", &COptionsDoc::Export, 0x02AEC9C5},
};

// There is no default here, as ResetFontDefaults fills the descriptions. DialogFont has no row: it
// is not stored, and CopyFrom copies it separately.
struct FontValue
{
    const char* name;
    CLogFontEx COptionsDoc::*field;
};

// The stored descriptions, in the order they are read and written.
const FontValue kFonts[] = {
    {"PrimaryFont", &COptionsDoc::PrimaryFont}, {"LabelsFont", &COptionsDoc::LabelsFont},
    {"HeadersFont", &COptionsDoc::HeadersFont}, {"NotesFont", &COptionsDoc::NotesFont},
    {"ListsFont", &COptionsDoc::ListsFont}, {"MarkFont", &COptionsDoc::MarkFont},
    {"DefaultsFont", &COptionsDoc::DefaultsFont}, {"AutoTextFont", &COptionsDoc::AutoTextFont},
};

// Kept in the "Names" section, together with kNameStrings.
const IntValue kNameInts[] = {
    {"ConfirmNewInds", &COptionsDoc::ConfirmNewInds, 0}, {"ConfirmNewPlaces", &COptionsDoc::ConfirmNewPlaces, 0},
    {"SurnameMarks", &COptionsDoc::SurnameMarks, 0}, {"SurnameUpper", &COptionsDoc::SurnameUpper, 0},
    {"IDNumbers", &COptionsDoc::IDNumbers, 0}, {"PlaceLevels", &COptionsDoc::PlaceLevels, 0},
    {"PlaceCommas", &COptionsDoc::PlaceCommas, 0}, {"PlacesPropercase", &COptionsDoc::PlacesPropercase, 0},
    {"IndsPropercase", &COptionsDoc::IndsPropercase, 0}, {"ProcessEmbedded", &COptionsDoc::ProcessEmbedded, 1},
    {"NameYearRange", &COptionsDoc::NameYearRange, 0}, {"IgnoreDiacritics", &COptionsDoc::IgnoreDiacritics, 0},
};

// The "Operation" integers from MeasurementSystem to AllowPlaceOverflow.
const IntValue kOperationInts[] = {
    {"MeasurementSystem", &COptionsDoc::MeasurementSystem, 0}, {"ImageDepth", &COptionsDoc::ImageDepth, 1},
    {"FontBtnDisplay", &COptionsDoc::FontBtnDisplay, 1}, {"ReportFormat", &COptionsDoc::ReportFormat, 1},
    {"Editing", &COptionsDoc::Editing, 0}, {"MaxRTFDPI", &COptionsDoc::MaxRTFDPI, 100},
    {"VideoPreview", &COptionsDoc::VideoPreview, 1}, {"OpenLastDatabase", &COptionsDoc::OpenLastDatabase, 0},
    {"TopLanguages", &COptionsDoc::TopLanguages, 1}, {"FirstIndividual", &COptionsDoc::FirstIndividual, 0},
    {"ShowBlankBasicEvents", &COptionsDoc::ShowBlankBasicEvents, 1},
    {"SortBasicEventsFirst", &COptionsDoc::SortBasicEventsFirst, 0},
    {"HideAttributes", &COptionsDoc::HideAttributes, 0}, {"AllowPlaceOverflow", &COptionsDoc::AllowPlaceOverflow, 0},
};

// Kept in "Style", beside the texts of kStyleTexts.
const IntValue kStyleInts[] = {
    {"StatusBarProgramFlag", &COptionsDoc::StatusBarProgramFlag, 1},
    {"StatusBarOutputFlag", &COptionsDoc::StatusBarOutputFlag, 1},
};

const IntValue kWebInts[] = {
    {"Browser", &COptionsDoc::Browser, 0}, {"VideoPlayer", &COptionsDoc::VideoPlayer, 0},
    {"AudioPlayer", &COptionsDoc::AudioPlayer, 0}, {"ImageViewer", &COptionsDoc::ImageViewer, 0},
    {"FolderPrompt", &COptionsDoc::FolderPrompt, 0}, {"PrefixPrompt", &COptionsDoc::PrefixPrompt, 0},
    {"ConfirmReplace", &COptionsDoc::ConfirmReplace, 1}, {"RemoveExisting", &COptionsDoc::RemoveExisting, 1},
};

// As Value, but the default is plain Latin-1 text that becomes a QString when it is used.
struct StringValue
{
    const char* name;
    QString COptionsDoc::*field;
    const char* byDefault;
};

const StringValue kNameStrings[] = {
    {"IDNumbersPrefix", &COptionsDoc::IDNumbersPrefix, "("},
    {"IDNumbersSuffix", &COptionsDoc::IDNumbersSuffix, ")"},
};

const StringValue kWebStrings[] = {
    {"HomePageText", &COptionsDoc::HomePageText, ""}, {"HomePageURL", &COptionsDoc::HomePageURL, ""},
    {"LocalFolder", &COptionsDoc::LocalFolder, ""}, {"Prefix", &COptionsDoc::Prefix, "tmweb"},
};

// The last folders, in the order they are read, and the last formats.
const StringValue kPaths[] = {
    {"ChartPath", &COptionsDoc::ChartPath, ""}, {"ChartOptionsPath", &COptionsDoc::ChartOptionsPath, ""},
    {"MediaPath", &COptionsDoc::MediaPath, ""}, {"BackupSrcPath", &COptionsDoc::BackupSrcPath, ""},
    {"BackupDestPath", &COptionsDoc::BackupDestPath, ""}, {"RestoreDestPath", &COptionsDoc::RestoreDestPath, ""},
    {"QueryPath", &COptionsDoc::QueryPath, ""}, {"ReportPath", &COptionsDoc::ReportPath, ""},
    {"RepOptionsPath", &COptionsDoc::RepOptionsPath, ""}, {"SaveImagePath", &COptionsDoc::SaveImagePath, ""},
    {"NewDatabasePath", &COptionsDoc::NewDatabasePath, ""}, {"ImportDataPath", &COptionsDoc::ImportDataPath, ""},
    {"ImportGEDCOMPath", &COptionsDoc::ImportGEDCOMPath, ""},
    {"ExportGEDCOMPath", &COptionsDoc::ExportGEDCOMPath, ""}, {"ExportDataPath", &COptionsDoc::ExportDataPath, ""},
};

// ResetAll sets these same defaults by hand, so a change here must be made there too.
const StringValue kLastFormats[] = {
    {"LastOpenFormat", &COptionsDoc::LastOpenFormat, ""}, {"LastSaveFormat", &COptionsDoc::LastSaveFormat, ""},
    {"LastImageFormat", &COptionsDoc::LastImageFormat, "png"},
    {"LastChartType", &COptionsDoc::LastChartType, "tct"}, {"LastReportType", &COptionsDoc::LastReportType, "trt"},
};

// The default is a text in the user's language, looked up by its number at each reset or load, so
// it cannot stand in the table itself.
struct StyleText
{
    const char* name;
    QString COptionsDoc::*field;
    int stringId;
};

const StyleText kStyleTexts[] = {
    {"NoPubPlace", &COptionsDoc::NoPubPlace, kStrNoPubPlace},
    {"NoPublisher", &COptionsDoc::NoPublisher, kStrNoPublisher},
    {"NoPubDate", &COptionsDoc::NoPubDate, kStrNoPubDate},
};

// The table's length is deduced from the array, so rows can be added without a count to keep. The
// default is passed along for a key that is not stored. Colours travel as int and are turned back
// into unsigned with the same bits.
template <typename T, size_t N>
void ReadAll(COptionsDoc& doc, const QString& section, const Value<T> (&values)[N])
{
    for (const Value<T>& value : values)
        doc.*value.field = T(ReadProfileInt(section, QString::fromLatin1(value.name), int(value.byDefault)));
}

// Chosen by the compiler when the table holds StringValue rows, so callers use one name for both
// kinds.
template <size_t N>
void ReadAll(COptionsDoc& doc, const QString& section, const StringValue (&values)[N])
{
    for (const StringValue& value : values)
        doc.*value.field = ReadProfileString(section, QString::fromLatin1(value.name), QString::fromLatin1(value.byDefault));
}

// Writes each row, also where the field equals its default. After a save, a new default in the
// table therefore no longer reaches that user.
template <typename T, size_t N>
void WriteAll(const COptionsDoc& doc, const QString& section, const Value<T> (&values)[N])
{
    for (const Value<T>& value : values)
        WritePrefsInt(section, QString::fromLatin1(value.name), int(doc.*value.field));
}

template <size_t N>
void WriteAll(const COptionsDoc& doc, const QString& section, const StringValue (&values)[N])
{
    for (const StringValue& value : values)
        WritePrefsString(section, QString::fromLatin1(value.name), doc.*value.field);
}

// Changes only the fields in memory; the profile keeps its values until a save.
template <typename T, size_t N>
void ResetAllOf(COptionsDoc& doc, const Value<T> (&values)[N])
{
    for (const Value<T>& value : values)
        doc.*value.field = value.byDefault;
}

template <size_t N>
void ResetAllOf(COptionsDoc& doc, const StringValue (&values)[N])
{
    for (const StringValue& value : values)
        doc.*value.field = QString::fromLatin1(value.byDefault);
}

// Copies only the fields named in the table. A field outside the tables needs its own line in
// CopyFrom.
template <typename T, size_t N>
void CopyAll(COptionsDoc& to, const COptionsDoc& from, const Value<T> (&values)[N])
{
    for (const Value<T>& value : values)
        to.*value.field = from.*value.field;
}

template <size_t N>
void CopyAll(COptionsDoc& to, const COptionsDoc& from, const StringValue (&values)[N])
{
    for (const StringValue& value : values)
        to.*value.field = from.*value.field;
}

// A stored "DEFAULT" second separator follows the first separator, except that
// a month-first order with full month names reads better with a comma before
// the year ("March 5, 1890").
QString ResolveSecondSep(const QString& stored, const QString& sep, int month, int order)
{
    QString value = stored;
    if (value == QLatin1String("DEFAULT"))
        value = sep;
    // This also applies to a stored space, not just to one taken from sep. With order 1 and month
    // 1 a space becomes a comma; with month 3, or with order 0, it stays a space.
    if (value == QLatin1String(" ") && month < 2 && order == 1)
        value = QStringLiteral(",");
    return value;
}

// Translates the sizing mode of the older value "WindowSizePosition".
int MigratedSizeMode(int older, int fixedWidth, int fixedHeight)
{
    // The older mode 0 did not tell a fixed size from the default one, so the size decides: 800 by
    // 363 gives mode 1, 626 by 363 gives mode 0. The older modes 1 and 2 move up by one, and an
    // unknown mode counts as 0.
    switch (older) {
    case 0: return fixedWidth != kDefaultViewWidth || fixedHeight != kDefaultViewHeight ? 1 : 0;
    case 1: return 2;
    case 2: return 3;
    default: return 0;
    }
}

// Only lengthens: a list that is already longer keeps its extra entries.
void PadWithZeros(QList<qint32>& values, qsizetype atLeast)
{
    if (values.size() < atLeast)
        values.resize(atLeast, 0);
}

// Held in a function so that it is ready whenever it is first asked for. It decides the key used
// by LastDatabaseEntry, so it must be set before a document is loaded.
bool& PreReleaseBuild()
{
    static bool preRelease = false;
    return preRelease;
}

std::unique_ptr<COptionsDoc>& Lazy()
{
    static std::unique_ptr<COptionsDoc> doc;
    return doc;
}

// Starts from Reset, so members not set here or by the caller hold the same values in each default
// font.
CLogFontEx ClearedFont(int height, const char* face)
{
    CLogFontEx font;
    font.Reset();
    font.lfHeight = height;
    font.lfFaceName = QString::fromLatin1(face);
    return font;
}

} // namespace

COptionsDoc::COptionsDoc()
{
    // The lists get their full length at once, so each slot can be indexed before anything is
    // loaded.
    SplitterRatios = QList<qint32>(kSplitterSlots, 0);
    LayoutSplitterRatios = QList<qint32>(kSplitterSlots, 0);
    ColumnWidths = QList<qint32>(kColumnWidthSlots, 0);
    LayoutColumnWidths = QList<qint32>(kColumnWidthSlots, 0);
    ResetAll();
    // A new document has nothing to save, whatever the resets above did.
    m_modified = false;
    ReopeningDatabases = false;
    TextExpansion = 0;
}

COptionsDoc::~COptionsDoc()
{
    // A document that was never loaded holds only defaults, and writing those would replace the
    // user's stored paths and layout. One that has already written, or is a copy, is left alone.
    if (m_loaded && !m_exitWritten)
        WriteAtExit();
}

// --- Resets --------------------------------------------------------------------

void COptionsDoc::ResetAll()
{
    // The languages, the last folders and the splitter and column lists are not reset; they keep
    // what they hold.
    ResetFontDefaults(false);
    ResetWindowDefaults();
    ResetColorDefaults();
    ResetDateDefaults();
    ResetNamesOperationStyleWeb();
    LastReportType = QStringLiteral("trt");
    LastChartType = QStringLiteral("tct");
    LastImageFormat = QStringLiteral("png");
    LastOpenFormat.clear();
    LastSaveFormat.clear();
}

void COptionsDoc::ResetNamesOperationStyleWeb()
{
    ResetAllOf(*this, kNameInts);
    ResetAllOf(*this, kNameStrings);
    ResetAllOf(*this, kOperationInts);
    PreviewOptionsFile.clear();
    PreferredFolder.clear();
    // Loaded anew each time, so the texts come in the language in use at the moment of the reset.
    for (const StyleText& text : kStyleTexts)
        this->*text.field = LoadMessageString(text.stringId);
    ResetAllOf(*this, kStyleInts);
    ResetAllOf(*this, kWebInts);
    ResetAllOf(*this, kWebStrings);
    RichTextViewer = 0;
}

void COptionsDoc::ResetWindowDefaults()
{
    // The mode and the fixed size are set first because ResetWindowRects computes the rectangles
    // from them.
    WndSizePosition = 0;
    FixedWidth = kDefaultViewWidth;
    FixedHeight = kDefaultViewHeight;
    ResetWindowRects();
    WndMainRect = WndRect{};
    // NoColors is stored among these switches but belongs to the colours. It is left out so that
    // resetting the windows alone does not bring the colours back.
    for (const IntValue& value : kDisplaySwitches) {
        if (value.field != &COptionsDoc::NoColors)
            this->*value.field = value.byDefault;
    }
}

void COptionsDoc::ResetColorDefaults()
{
    NoColors = 0;
    NoShade = 0;
    // The two shade amounts have no profile key here: neither LoadDisplay nor SaveToProfile
    // handles them.
    ShadeAmount = 20;
    TabShadeAmount = 10;
    ResetAllOf(*this, kColours);
}

// Sets the font descriptions in two stages: fixed faces and sizes first, then, when asked, the
// system's faces and colours over them. The QFont objects are not rebuilt, so CreateFonts must
// follow before the new fonts are used for drawing.
void COptionsDoc::ResetFontDefaults(bool useSystemFonts)
{
    PrimaryFont = ClearedFont(-100, "Arial");
    LabelsFont = ClearedFont(-100, "Arial");
    LabelsFont.lfWeight = 700;
    HeadersFont = ClearedFont(-160, "Arial");
    HeadersFont.lfPitchAndFamily = 0x22;
    NotesFont = ClearedFont(-120, "Times New Roman");
    NotesFont.lfPitchAndFamily = 0x12;
    ListsFont = ClearedFont(-90, "Arial");
    MarkFont = ClearedFont(-100, "Arial");
    MarkFont.lfItalic = true;
    MarkFont.colour = 0x0000FF;
    DefaultsFont = ClearedFont(-100, "Arial");
    DefaultsFont.lfItalic = true;
    DefaultsFont.colour = 0x808080;
    AutoTextFont = ClearedFont(-100, "Arial");
    AutoTextFont.lfItalic = true;
    AutoTextFont.colour = 0x008000;
    DialogFont = ClearedFont(-80, "");
    // Follows the system's face even when useSystemFonts is false.
    DialogFont.lfFaceName = SystemGuiFontFace();
    TextExpansion = 0;
    FontBtnDisplay = 1;

    if (useSystemFonts) {
        const QString gui = SystemGuiFontFace();
        LabelsFont.lfFaceName = SystemFontFace();
        // ListsFont is not in this list and keeps Arial; it takes only the system's text colour
        // below.
        for (CLogFontEx* font : {&PrimaryFont, &HeadersFont, &NotesFont, &MarkFont, &DefaultsFont, &AutoTextFont})
            font->lfFaceName = gui;
        NotesFont.lfHeight = 100;
        const unsigned windowText = SystemWindowTextColour();
        for (CLogFontEx* font : {&PrimaryFont, &HeadersFont, &NotesFont, &ListsFont, &AutoTextFont})
            font->colour = windowText;
        LabelsFont.colour = SystemButtonTextColour();
        DefaultsFont.colour = 0x808080;
    }

    // The value 1 stays when no language is set. Otherwise the language gives the code page, and
    // the code page the character set, as in CreateFonts.
    UiCharSet = 1;
    if (Language > 0) {
        UiCodePage = LanguageAnsiCodePage(Language);
        UiCharSet = CharsetFromCodePage(UiCodePage);
    }
}

void COptionsDoc::ResetDateDefaults()
{
    ResetAllOf(*this, kDateQualifiers);
    ResetAllOf(*this, kDateRules);
    for (const DateSet& set : kDateSets) {
        this->*set.orderField = 0;
        this->*set.sepField = QStringLiteral(" ");
        this->*set.dayField = 1;
        this->*set.monthField = set.monthDefault;
        // Gives the same result as loading an empty profile: "DEFAULT" takes the first separator,
        // a space, and with order 0 ResolveSecondSep leaves it a space.
        this->*set.secondField = QStringLiteral(" ");
    }
}

// --- Loading -------------------------------------------------------------------

void COptionsDoc::LoadDates()
{
    ReadAll(*this, kDates, kDateQualifiers);
    for (const DateSet& set : kDateSets) {
        this->*set.orderField = ReadProfileInt(kDates, QString::fromLatin1(set.order), 0);
        this->*set.sepField = ReadProfileString(kDates, QString::fromLatin1(set.sep), QStringLiteral(" "));
        this->*set.dayField = ReadProfileInt(kDates, QString::fromLatin1(set.day), 1);
        this->*set.monthField = ReadProfileInt(kDates, QString::fromLatin1(set.month), set.monthDefault);
        // The separator, month and order must be read before this, as they decide what "DEFAULT"
        // stands for. SaveToProfile later stores the resolved text, so "DEFAULT" does not come
        // back and the separator stops following the first one.
        const QString stored = ReadProfileString(kDates, QString::fromLatin1(set.second), QStringLiteral("DEFAULT"));
        this->*set.secondField = ResolveSecondSep(stored, this->*set.sepField, this->*set.monthField, this->*set.orderField);
    }
    ReadAll(*this, kDates, kDateRules);
}

void COptionsDoc::LoadDisplay()
{
    ReadAll(*this, kDisplay, kDisplaySwitches);
    // The stored value is not read: LoadPathsAndLayout sets this from the screen at the end of the
    // load.
    NoShade = 0;
    ReadAll(*this, kDisplay, kColours);

    // Read before the sizing mode, since MigratedSizeMode needs both numbers.
    FixedWidth = ReadProfileInt(kDisplay, QStringLiteral("FixedWidth"), kDefaultViewWidth);
    FixedHeight = ReadProfileInt(kDisplay, QStringLiteral("FixedHeight"), kDefaultViewHeight);
    // Here -1 means that the key is missing, as a stored mode is 0 or more. Only then is the older
    // key looked at, and when that is missing too the mode is 0.
    WndSizePosition = ReadProfileInt(kDisplay, QStringLiteral("WndSizePosition"), -1);
    if (WndSizePosition < 0) {
        WndSizePosition = 0;
        const int older = ReadProfileInt(kDisplay, QStringLiteral("WindowSizePosition"), -1);
        if (older >= 0) {
            WndSizePosition = MigratedSizeMode(older, FixedWidth, FixedHeight);
            // Stored at once, so the next start finds the new key and does not translate again. A
            // read-only document only uses the result.
            if (!m_readOnly)
                WritePrefsInt(kDisplay, QStringLiteral("WndSizePosition"), WndSizePosition);
        }
    }

    // The languages are stored under "Operation" but read in this step, because CreateFonts at its
    // end needs Language for the character set.
    Language = ReadProfileInt(kOperation, QStringLiteral("Language"), 0);
    LanguageOutput = ReadProfileInt(kOperation, QStringLiteral("LanguageOutput"), 0);
    // Zero stands for the system's language. The field then holds the language found, and that is
    // what SaveLanguages writes.
    if (Language == 0)
        Language = SystemDefaultLanguage();
    if (LanguageOutput == 0)
        LanguageOutput = SystemDefaultLanguage();
    // Keeps the low 16 bits: 0x10409 gives 0x0409. CopyFrom derives both numbers again in the same
    // way.
    LanguageId = Language & 0xFFFF;
    LanguageOutputId = LanguageOutput & 0xFFFF;

    for (const FontValue& font : kFonts)
        FontFromProfileImage(ReadProfileBinary(kDisplay, QString::fromLatin1(font.name)), this->*font.field);

    // Defaults first, so slots without a stored rectangle still have a usable one.
    ResetWindowRects();
    const QByteArray rects = ReadProfileBinary(kDisplay, QStringLiteral("WndRects"));
    if (rects.size() <= kMaxWndRectsBytes) {
        // Bytes that do not fill a whole rectangle are cut off: 40 bytes become 32, which fill
        // slots 0 and 1.
        const QList<WndRect> stored = RectsFromBytes(rects.left(rects.size() - rects.size() % 16));
        for (qsizetype i = 0; i < stored.size(); ++i)
            WndRects[size_t(i)] = stored.at(i);
    }
    const QByteArray mainRect = ReadProfileBinary(kDisplay, QStringLiteral("WndMainRect"));
    // Any other length leaves the main rectangle as it was.
    if (mainRect.size() == 16)
        WndMainRect = RectsFromBytes(mainRect).value(0);

    ReadProfileDwordArray(kDisplay, QStringLiteral("OpenWindows"), OpenWindows);
    ReadProfileRectArray(kDisplay, QStringLiteral("LayoutRects"), LayoutRects);

    TextExpansion = ReadProfileInt(kDisplay, QStringLiteral("TextExpansion"), 0);
    // Comes last, as it builds the fonts from the descriptions and the language read above.
    CreateFonts();
}

void COptionsDoc::LoadNamesStyleWeb()
{
    ReadAll(*this, kNames, kNameInts);
    ReadAll(*this, kNames, kNameStrings);

    // This brings in OpenLastDatabase, which LoadPathsAndLayout needs, so this step must run
    // before that one.
    ReadAll(*this, kOperation, kOperationInts);
    PreviewOptionsFile = ReadProfileString(kOperation, QStringLiteral("PreviewOptionsFile"), QString());
    PreferredFolder = ReadProfileString(kOperation, QStringLiteral("PreferredFolder"), QString());

    // The text in the user's language is handed over as the default for a user who has stored
    // none.
    for (const StyleText& text : kStyleTexts)
        this->*text.field = ReadProfileString(kStyle, QString::fromLatin1(text.name), LoadMessageString(text.stringId));
    ReadAll(*this, kStyle, kStyleInts);
    RichTextViewer = ReadProfileInt(kOperation, QStringLiteral("RichTextViewer"), 0);
    ReadAll(*this, kWeb, kWebInts);
    ReadAll(*this, kWeb, kWebStrings);
    LoadSpellingOptions();
}

void COptionsDoc::LoadPathsAndLayout()
{
    // The last run ended normally when it stored CleanExit 1 and took away
    // the mark it left at its start.
    CleanExit = ReadProfileInt(kOperation, QStringLiteral("CleanExit"), 0);
    // The read-only test comes first, so a copy leaves no mark of a started run. A true answer
    // overrules a stored CleanExit of 1.
    if (!m_readOnly && Profile::MarkRunStarted())
        CleanExit = 0;

    // The list is written again as the databases open.
    const QString stored = ReadProfileString(kOperation, LastDatabaseEntry(), QString());
    LastDatabase = SplitReopenList(stored);
    // The stored list is emptied even when the databases are not to be reopened; the copy in
    // LastDatabase is what this run works with.
    if (!stored.isEmpty() && !m_readOnly)
        WritePrefsString(kOperation, LastDatabaseEntry(), QString());
    // Dropped only after the stored entry has been dealt with, so switching the option off also
    // clears an old list.
    if (OpenLastDatabase == 0)
        LastDatabase.clear();

    ReadAll(*this, kOperation, kPaths);
    ReadAll(*this, kOperation, kLastFormats);

    ReadProfileDwordArray(kDisplay, QStringLiteral("SplitterRatios"), SplitterRatios);
    ReadProfileDwordArray(kDisplay, QStringLiteral("LayoutSplitterRatios"), LayoutSplitterRatios);
    ReadProfileDwordArray(kDisplay, QStringLiteral("ColumnWidths"), ColumnWidths);
    ReadProfileDwordArray(kDisplay, QStringLiteral("LayoutColumnWidths"), LayoutColumnWidths);
    // A stored list may be shorter than the number of slots, or missing. The missing slots read as
    // 0, and code can index up to the slot count.
    PadWithZeros(SplitterRatios, kSplitterSlots);
    PadWithZeros(LayoutSplitterRatios, kSplitterSlots);
    PadWithZeros(ColumnWidths, kColumnWidthSlots);
    PadWithZeros(LayoutColumnWidths, kColumnWidthSlots);
    // Stored rectangles count only while windows keep their own size.
    if (WndSizePosition == 0 || WndSizePosition == 1)
        ResetWindowRects();

    // The whole folder: a path cut to a length limit would name another one.
    TempPath = QDir::tempPath();
    // Replaces the 0 that LoadDisplay set.
    NoShade = ScreenHasColourTable() ? 1 : 0;
}

void COptionsDoc::LoadFromProfile()
{
    // The order matters: the last step uses WndSizePosition from LoadDisplay and OpenLastDatabase
    // from LoadNamesStyleWeb.
    LoadDates();
    LoadDisplay();
    LoadNamesStyleWeb();
    LoadPathsAndLayout();
    // Called once the stored paths and layout are all in their fields.
    RememberPathsAndLayout();
    // Set after the steps above, so the destructor writes back only a document that was loaded to
    // the end.
    m_loaded = true;
    m_exitWritten = false;
    m_modified = false;
}

void COptionsDoc::LoadFromProfileAsCopy()
{
    // Must be set before loading, since the load itself would otherwise write to the profile: the
    // translated sizing mode, the emptied database list and the mark of a started run.
    m_readOnly = true;
    LoadFromProfile();
    // Must come after loading, because LoadFromProfile clears it. It keeps the destructor from
    // writing.
    m_exitWritten = true;
}

// --- Saving and copying ----------------------------------------------------------

void COptionsDoc::SaveToProfile()
{
    // Writes what the options hold, table by table. The last folders and formats, splitters,
    // column widths and window rectangles are not written here.
    WriteAll(*this, kDates, kDateQualifiers);
    for (const DateSet& set : kDateSets) {
        WritePrefsInt(kDates, QString::fromLatin1(set.order), this->*set.orderField);
        WritePrefsString(kDates, QString::fromLatin1(set.sep), this->*set.sepField);
        WritePrefsInt(kDates, QString::fromLatin1(set.day), this->*set.dayField);
        WritePrefsInt(kDates, QString::fromLatin1(set.month), this->*set.monthField);
        // Stores the resolved separator, never the word "DEFAULT" that a missing key stands for.
        WritePrefsString(kDates, QString::fromLatin1(set.second), this->*set.secondField);
    }
    WriteAll(*this, kDates, kDateRules);

    WriteAll(*this, kDisplay, kDisplaySwitches);
    WritePrefsInt(kDisplay, QStringLiteral("NoShade"), NoShade);
    WriteAll(*this, kDisplay, kColours);
    WritePrefsInt(kDisplay, QStringLiteral("WndSizePosition"), WndSizePosition);
    WritePrefsInt(kDisplay, QStringLiteral("FixedWidth"), FixedWidth);
    WritePrefsInt(kDisplay, QStringLiteral("FixedHeight"), FixedHeight);
    SaveFonts();
    WritePrefsInt(kDisplay, QStringLiteral("TextExpansion"), TextExpansion);

    WriteAll(*this, kNames, kNameInts);
    WriteAll(*this, kNames, kNameStrings);
    WriteAll(*this, kOperation, kOperationInts);
    WritePrefsString(kOperation, QStringLiteral("PreferredFolder"), PreferredFolder);
    WritePrefsString(kOperation, QStringLiteral("PreviewOptionsFile"), PreviewOptionsFile);
    SaveLanguages();
    for (const StyleText& text : kStyleTexts)
        WritePrefsString(kStyle, QString::fromLatin1(text.name), this->*text.field);
    WriteAll(*this, kStyle, kStyleInts);
    WritePrefsInt(kOperation, QStringLiteral("RichTextViewer"), RichTextViewer);
    WriteAll(*this, kWeb, kWebInts);
    WriteAll(*this, kWeb, kWebStrings);
    // Flushed after the last value; only then does the document count as unmodified.
    FlushPrefsProfile();
    m_modified = false;
}

void COptionsDoc::SaveFonts()
{
    // Stores the descriptions, not the QFont objects. Mark, default and automatic text carry the
    // size and face that CreateFonts or AlignStyleFonts last gave them.
    for (const FontValue& font : kFonts)
        WritePrefsBinary(kDisplay, QString::fromLatin1(font.name), FontProfileImage(this->*font.field));
}

// Separate from SaveToProfile, so the languages can be stored without the other options.
void COptionsDoc::SaveLanguages()
{
    WritePrefsInt(kOperation, QStringLiteral("Language"), Language);
    WritePrefsInt(kOperation, QStringLiteral("LanguageOutput"), LanguageOutput);
}

// Takes over another document's options in memory. The QFont objects, the reopen list, the open
// windows and the Layout lists stay as they are here, so CreateFonts must follow for changed fonts
// to be seen.
void COptionsDoc::CopyFrom(const COptionsDoc& other)
{
    CopyAll(*this, other, kDateQualifiers);
    for (const DateSet& set : kDateSets) {
        this->*set.orderField = other.*set.orderField;
        this->*set.sepField = other.*set.sepField;
        this->*set.dayField = other.*set.dayField;
        this->*set.monthField = other.*set.monthField;
        this->*set.secondField = other.*set.secondField;
    }
    CopyAll(*this, other, kDateRules);
    Language = other.Language;
    LanguageOutput = other.LanguageOutput;
    LanguageId = Language & 0xFFFF;
    LanguageOutputId = LanguageOutput & 0xFFFF;
    CopyAll(*this, other, kDisplaySwitches);
    NoShade = other.NoShade;
    CopyAll(*this, other, kColours);
    WndSizePosition = other.WndSizePosition;
    FixedWidth = other.FixedWidth;
    FixedHeight = other.FixedHeight;
    for (const FontValue& font : kFonts)
        (this->*font.field).Copy(other.*font.field);
    DialogFont.Copy(other.DialogFont);
    TextExpansion = other.TextExpansion;
    // Placed after the mode and the fixed size, which ResetWindowRects reads. In the other modes
    // this document keeps its own rectangles.
    if (WndSizePosition == 0 || WndSizePosition == 1)
        ResetWindowRects();
    CopyAll(*this, other, kNameInts);
    CopyAll(*this, other, kNameStrings);
    CopyAll(*this, other, kOperationInts);
    PreferredFolder = other.PreferredFolder;
    PreviewOptionsFile = other.PreviewOptionsFile;
    for (const StyleText& text : kStyleTexts)
        this->*text.field = other.*text.field;
    CopyAll(*this, other, kStyleInts);
    RichTextViewer = other.RichTextViewer;
    CopyAll(*this, other, kWebInts);
    CopyAll(*this, other, kWebStrings);
    CopyAll(*this, other, kPaths);
    CopyAll(*this, other, kLastFormats);
    // Built anew at the full length: a shorter source leaves zeros at the end, and a longer one is
    // cut, so no index runs past either list.
    SplitterRatios = QList<qint32>(kSplitterSlots, 0);
    for (qsizetype i = 0; i < qMin<qsizetype>(kSplitterSlots, other.SplitterRatios.size()); ++i)
        SplitterRatios[i] = other.SplitterRatios.at(i);
    ColumnWidths = QList<qint32>(kColumnWidthSlots, 0);
    for (qsizetype i = 0; i < qMin<qsizetype>(kColumnWidthSlots, other.ColumnWidths.size()); ++i)
        ColumnWidths[i] = other.ColumnWidths.at(i);
    TempPath = other.TempPath;
    // Lets SaveModified write the copied options when the program ends.
    m_modified = true;
}

bool COptionsDoc::SaveModified(bool exiting)
{
    // Writes only at exit, only after a change and only for the application's own document. A
    // working copy being edited therefore cannot overwrite the profile.
    if (exiting && m_modified && AppServices::options() == this)
        SaveToProfile();
    return true;
}

void COptionsDoc::WriteAtExit()
{
    // Set before the read-only test, so the destructor does not call this again for either kind of
    // document.
    m_exitWritten = true;
    if (m_readOnly)
        return;
    SavePathsAndLayout();
    // The order guards the record of a normal end: CleanExit is stored and flushed before the
    // run's mark is removed. If the process dies in between, the mark remains and the next start
    // counts this run as not ended normally.
    WritePrefsInt(kOperation, QStringLiteral("CleanExit"), 1);
    FlushPrefsProfile();
    Profile::MarkRunEnded();
}

// --- Fonts -----------------------------------------------------------------------

void COptionsDoc::CreateFonts()
{
    // Rebuilds all the fonts from their descriptions, so it must be called again after a
    // description or the language changes.
    DeleteFonts();
    UiCharSet = 1;
    if (Language > 0) {
        UiCodePage = LanguageAnsiCodePage(Language);
        UiCharSet = CharsetFromCodePage(UiCodePage);
    }
    HeadersFontObject = CreatePointFont(HeadersFont);
    PrimaryFontObject = CreatePointFont(PrimaryFont);
    DialogFontObject = CreatePointFont(DialogFont);
    LabelsFontObject = CreatePointFont(LabelsFont);
    NotesFontObject = CreatePointFont(NotesFont);
    ListsFontObject = CreatePointFont(ListsFont);

    // Each style is drawn in the size and face of the base it is used with;
    // the description keeps the last base's.
    const auto styled = [](CLogFontEx& style, const CLogFontEx& base) {
        style.lfHeight = base.lfHeight;
        style.lfFaceName = base.lfFaceName;
        return CreatePointFont(style);
    };
    // The order of these lines decides what the descriptions hold afterwards. MarkFont ends with
    // the size and face of PrimaryFont, while DefaultsFont and AutoTextFont end with those of
    // ListsFont. SaveFonts would store exactly that.
    MarkHeadersFontObject = styled(MarkFont, HeadersFont);
    MarkListsFontObject = styled(MarkFont, ListsFont);
    MarkNotesFontObject = styled(MarkFont, NotesFont);
    MarkPrimaryFontObject = styled(MarkFont, PrimaryFont);
    DefaultsLabelsFontObject = styled(DefaultsFont, LabelsFont);
    DefaultsPrimaryFontObject = styled(DefaultsFont, PrimaryFont);
    DefaultsListsFontObject = styled(DefaultsFont, ListsFont);
    AutoTextLabelsFontObject = styled(AutoTextFont, LabelsFont);
    AutoTextPrimaryFontObject = styled(AutoTextFont, PrimaryFont);
    AutoTextListsFontObject = styled(AutoTextFont, ListsFont);
    FontsCreated = true;
}

void COptionsDoc::DeleteFonts()
{
    // Holds each font object that CreateFonts makes; a new one must be added in both places.
    for (QFont* font : {&HeadersFontObject, &PrimaryFontObject, &DialogFontObject, &LabelsFontObject,
                        &NotesFontObject, &ListsFontObject, &MarkHeadersFontObject, &MarkListsFontObject,
                        &MarkNotesFontObject, &MarkPrimaryFontObject, &DefaultsLabelsFontObject,
                        &DefaultsPrimaryFontObject, &DefaultsListsFontObject, &AutoTextLabelsFontObject,
                        &AutoTextPrimaryFontObject, &AutoTextListsFontObject})
        *font = QFont();
    FontsCreated = false;
}

void COptionsDoc::AlignStyleFonts()
{
    // Gives all three styles the size and face of PrimaryFont, undoing what the last base in
    // CreateFonts left. Weight, slant and colour stay.
    for (CLogFontEx* style : {&MarkFont, &DefaultsFont, &AutoTextFont}) {
        style->lfHeight = PrimaryFont.lfHeight;
        style->lfFaceName = PrimaryFont.lfFaceName;
    }
}

// --- Window rectangles -------------------------------------------------------------

bool COptionsDoc::GetDefaultViewSize(int slot, int& width, int& height)
{
    // Both sizes are set for any slot, and a slot with its own size then changes one of them: slot
    // 0 gives 626 by 463, slot 16 gives 726 by 363. The result tells whether the slot has its own
    // size.
    width = kDefaultViewWidth;
    height = kDefaultViewHeight;
    switch (slot) {
    case 0: height = 463; return true;
    case 9: width = 500; return true;
    case 10:
    case 16: width = 726; return true;
    case 13: height = 479; return true;
    default: return false;
    }
}

void COptionsDoc::ResetWindowRects()
{
    const SystemValues& system = GetSystemValues();
    // The border and frame count on both sides. With a border of 1, a frame of 3 and a caption of
    // 20, sides is 8, and slot 0 becomes 634 wide and 491 high (463 + 20 + 8).
    const int sides = 2 * (system.borderWidth + system.frameWidth);
    for (int slot = 0; slot < kWindowSlots; ++slot) {
        int width = FixedWidth;
        int height = FixedHeight;
        // Only mode 1 uses the fixed size for each slot; in the other modes the slot's default
        // replaces it.
        if (WndSizePosition != 1)
            GetDefaultViewSize(slot, width, height);
        WndRects[size_t(slot)] = WndRect{0, 0, width + sides, height + system.captionHeight + sides};
    }
}

// --- The process-wide document -------------------------------------------------------

QString COptionsDoc::LastDatabaseEntry()
{
    // The two kinds of build keep separate lists, so trying a pre-release does not change what the
    // released program reopens.
    return PreReleaseBuild() ? QStringLiteral("LastBetaDatabase") : QStringLiteral("LastDatabase");
}

void COptionsDoc::SetPreReleaseBuild(bool preRelease)
{
    // Affects later calls of LastDatabaseEntry only; a list that is already loaded stays as it is.
    PreReleaseBuild() = preRelease;
}

COptionsDoc& GetOptionsDoc()
{
    if (COptionsDoc* doc = AppServices::options())
        return *doc;
    // Text is measured on worker threads too: the stand-in is made once,
    // whichever thread asks first.
    static std::once_flag made;
    auto& own = Lazy();
    std::call_once(made, [&own] {
        // A stand-in for code without the application: it is no run of the
        // program, so it marks nothing in the profile and owes it nothing
        // when the process ends.
        own = std::make_unique<COptionsDoc>();
        // Set before the load, which would otherwise write to the profile. The exit flag comes
        // after it, because loading clears that flag.
        own->m_readOnly = true;
        own->LoadFromProfile();
        own->m_exitWritten = true;
    });
    return *own;
}

void SetOptionsDoc(COptionsDoc* doc)
{
    // The document set here is the one GetOptionsDoc returns and the only one SaveModified writes.
    AppServices::setOptions(doc);
}
