/*
 * Keeps the settings of one report: fills them with the defaults of a report type, expands the
 * placeholders of header texts, copies them, and reads and writes them as an option file.
 * Serialize serves both directions, so the order of its calls is the layout of the file, and
 * version tests fill in what older files do not hold. SaveBytes and LoadBytes put a header of two
 * tags and a version around it, and the document methods at the end connect these bytes with the
 * disk and with a database. Errors in the data are collected in the archive's failed state, which
 * LoadBytes tests once at the end before it reports them and empties the lists.
 */
#include "reportdefs/RepOptionsDoc.h"

#include "layout/LineageRecord.h"
#include "reportdefs/RepColumnCatalogue.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/ReportTypes.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ContactsSet.h"
#include "model/ResearchersSet.h"
#include "layout/FontRecord.h"
#include "layout/LayoutArchive.h"
#include "platform/FileKinds.h"
#include "platform/AppServices.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"

#include <QIODevice>
#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Message texts.
constexpr int kStrPrintLine = 1603;
constexpr int kStrNotOurFile = 41803;
constexpr int kStrNotReportOptions = 2492;
constexpr int kStrUnreadableVersion = 2493;
constexpr int kStrNoDatabase = 2322;
constexpr int kStrCannotOpen = 61697;
constexpr int kStrCannotSave = 41574;
constexpr int kStrBadReportType = 47970;
constexpr int kStrOpenNamedDatabase = 47971;

// Each tag must be exactly four characters: TagWord takes an array of five with the terminator,
// and LoadBytes expects the version at byte 8.
constexpr char kProductTag[] = "TMRX";
constexpr char kKindTag[] = "ROPT";
// The footer text the first program versions wrote into every file.
constexpr char kOldPrintLine[] = "Printed by Tamrix 3.0";

// The smallest records, for checking counts against the bytes left.
constexpr qint64 kSectionMinBytes = 87;
// These minimums must not exceed the size of the smallest real record, or RecordIo::Count would
// refuse good files whose last records are small.
constexpr qint64 kContentSetMinBytes = 56;
constexpr qint64 kFieldMinBytes = 52;
constexpr qint64 kMediaSetMinBytes = 52;
constexpr qint64 kStringMinBytes = 1;

// Measurements of files before the current version were hundredths of an
// inch; a value that would overflow keeps the largest the type holds.
int TimesTen(int value)
{
    // The product is formed in 64 bits, so it cannot overflow before the clamp. 25 becomes 250,
    // and 300000000 becomes 2147483647 instead of wrapping round to a negative number.
    const qint64 scaled = qint64(value) * 10;
    return int(std::clamp<qint64>(scaled, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Reads or writes the values of a record in file order.
class RecordIo
{
public:
    // Holds the archive by reference and keeps no position of its own. Several of these objects
    // can therefore follow one another on the same archive, as the narrative and format parts do.
    RecordIo(CLayoutArchive& archive, int version) : m_archive(archive), m_version(version) {}

    bool Storing() const { return m_archive.IsStoring(); }
    bool Failed() const { return m_archive.Failed(); }
    int Version() const { return m_version; }
    CLayoutArchive& Archive() { return m_archive; }

    void Int(int& value)
    {
        if (Storing())
            m_archive.WriteInt(value);
        else
            value = m_archive.ReadInt();
    }
    void Ints(std::initializer_list<int*> values)
    {
        for (int* value : values)
            Int(*value);
    }
    // A value files hold from a version on; older ones give the fallback.
    void IntSince(int since, int& value, int fallback)
    {
        // Storing always writes the value, because files are written in the current version only.
        // For an older file nothing is read, so the values after it stay in step.
        if (Storing() || m_version >= since)
            Int(value);
        else
            value = fallback;
    }
    void Text(QString& value)
    {
        if (Storing())
            m_archive.WriteString(value);
        else
            value = m_archive.ReadString();
    }
    void TextSince(int since, QString& value, const QString& fallback)
    {
        if (Storing() || m_version >= since)
            Text(value);
        else
            value = fallback;
    }
    // After a failure the font keeps the value it had.
    void Font(CLogFontEx& font)
    {
        // The font record every layout file keeps, its bytes checked before
        // the font takes them.
        if (Storing())
            WriteFontRecord(m_archive, font);
        else if (!m_archive.Failed())
            ReadFontRecord(m_archive, font);
    }
    void Fonts(std::initializer_list<CLogFontEx*> fonts)
    {
        for (CLogFontEx* font : fonts)
            Font(*font);
    }
    // A count of records each at least minBytes long: written from the
    // list, read and checked against the bytes left (-1 when refused).
    qint64 Count(qint64 size, qint64 minBytes)
    {
        // When reading, the size passed in is ignored. A refused count of -1 makes the callers'
        // loops run zero times, so they need no check of their own.
        if (Storing()) {
            m_archive.WriteInt(int(size));
            return size;
        }
        return m_archive.ReadCount(minBytes);
    }

private:
    CLayoutArchive& m_archive;
    int m_version;
};

// The coded person-group masks of files before 3600.
int DecodeGroupMask(int code, bool second)
{
    // The second table has an extra entry, 48 at code 5, so from there on the same code means
    // different masks: code 6 is 24 in the first table and 40 in the second. Codes outside a table
    // give 0, an empty mask.
    static constexpr int kFirst[] = {0, 2047, 122, 8, 32, 40, 24, 56, 88};
    static constexpr int kSecond[] = {0, 2047, 122, 8, 32, 48, 40, 24, 56, 88};
    if (code <= 0)
        return 0;
    if (second)
        return code < int(std::size(kSecond)) ? kSecond[code] : 0;
    return code < int(std::size(kFirst)) ? kFirst[code] : 0;
}

CLogFontEx MakeFont(const char* face, int height, int weight = 400, bool italic = false)
{
    // Reset comes first so that the fields not named below have defined values too.
    CLogFontEx font;
    font.Reset();
    font.lfFaceName = QLatin1String(face);
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    // Only the exact name Arial gives 34; any other face gets 18. SetDefaults overrides this for
    // the index font.
    font.lfPitchAndFamily = QLatin1String(face) == QLatin1String("Arial") ? 34 : 18;
    font.colour = 0;
    font.letterCase = CLogFontEx::kCaseAsTyped;
    return font;
}

constexpr int kBold = 700;

qint32 TagWord(const char (&tag)[5])
{
    // The four characters are read with the first one as the lowest byte, whatever the machine's
    // byte order. "TMRX" becomes 0x58524D54, the number LoadBytes compares with the first integer
    // it reads.
    return qFromLittleEndian<qint32>(tag);
}

} // namespace

CRepOptionsDoc::CRepOptionsDoc() : m_pLineage(std::make_unique<CLineageStruct>())
{
    // The selection starts as a second pointer to the lineage object that m_pLineage owns.
    // CopyFrom assigns into that object instead of replacing it, so this pointer stays valid.
    m_pSelection = m_pLineage.get();
    SetDefaults(ReportType::kAncestor);
}

// Defined here because the owning pointers can only be destroyed where CLineageStruct and
// CRepSection are complete types.
CRepOptionsDoc::~CRepOptionsDoc() = default;

bool CRepOptionsDoc::IsTypeGroupB(int type)
{
    return ReportType::IsList(type);
}

QString CRepOptionsDoc::DefaultFooterText()
{
    // The version token goes into the text unexpanded, so a stored footer carries the token and no
    // version number. ExpandHeaderTokens leaves it alone.
    return FormatText(ResString(kStrPrintLine, kResOutput), QStringLiteral("Tamrix [TAMRIXVERSION]"));
}

QString CRepOptionsDoc::GetTypeName(int type)
{
    // A type without a row, or a row without a name id, gives an empty text, so callers must not
    // take the first letter unchecked. This is the word for [TYPE] and [DATATYPE];
    // GetReportTypeName gives the one for [REPTYPE].
    const ReportKindRow* row = FindReportKind(type);
    return row && row->typeNameId ? ResString(row->typeNameId, kResOutput) : QString();
}

QString CRepOptionsDoc::GetReportTypeName(int type)
{
    const ReportKindRow* row = FindReportKind(type);
    return row && row->reportNameId ? ResString(row->reportNameId, kResOutput) : QString();
}

void CRepOptionsDoc::CalcPageMetrics()
{
    CGenOptionsDoc::CalcPageMetrics();
    UpdateTypeName();
}

void CRepOptionsDoc::UpdateTypeName()
{
    // The stored name is derived from the type but is not refreshed when the type is set, so it
    // has to be brought up to date through here.
    m_ReportTypeName = GetTypeName(m_ReportType);
}

QString CRepOptionsDoc::ExpandHeaderTokens(const QString& pattern) const
{
    // The word [PAGE] stands for in the report language. The one language
    // file carries the interface's and the reports' words, and the
    // interface already gives 2134 to a zoom entry.
    constexpr int kStrPageWord = 2138;
    constexpr int kStrOfWord = 2624;
    constexpr int kStrForWord = 2796;
    QString text = pattern;
    // Without an opening bracket there is no token, so the many plain texts skip all the
    // replacements and the string lookups.
    if (!text.contains(u'['))
        return text;
    // The title texts go in first because they may hold tokens themselves, which the lines below
    // then expand. A title may use [SUBTITLE], but a subtitle that uses [TITLE] keeps it, as that
    // replacement is already done.
    text.replace(QLatin1String("[TITLE]"), m_TitleText);
    text.replace(QLatin1String("[SUBTITLE]"), m_SubtitleText);
    text.replace(QLatin1String("[AUTHORTITLE]"), m_AuthorTitleText);
    const QString typeName = GetTypeName(m_ReportType);
    // A header or title that begins with the type word begins as a heading
    // does ("Family", where a section title reads "Thomas Hartwell family").
    for (const QLatin1String token : {QLatin1String("[TYPE]"), QLatin1String("[DATATYPE]")}) {
        // This must run before the general replacements, which would put in the word as it is.
        // With the word "family", the pattern "[TITLE]" first becomes "[DATATYPE]" and then
        // "Family". An empty word is left to those replacements, since it has no first letter.
        if (text.startsWith(token) && !typeName.isEmpty())
            text.replace(0, token.size(), typeName.at(0).toUpper() + typeName.mid(1));
    }
    text.replace(QLatin1String("[TYPE]"), typeName);
    text.replace(QLatin1String("[DATATYPE]"), typeName);
    text.replace(QLatin1String("[REPTYPE]"), GetReportTypeName(m_ReportType));
    text.replace(QLatin1String("[OF]"), ResString(kStrOfWord, kResOutput));
    text.replace(QLatin1String("[FOR]"), ResString(kStrForWord, kResOutput));
    text.replace(QLatin1String("[PAGE]"), ResString(kStrPageWord, kResOutput));
    // The database is asked only when one of these two tokens is present.
    if (!text.contains(QLatin1String("[RESEARCHER]")) && !text.contains(QLatin1String("[ADDRESS]")))
        return text;
    QString name;
    QString address;
    // Without a database, a researcher id or a matching record both texts stay empty, and the
    // tokens vanish from the header instead of being printed.
    DbDatabase* db = m_pDatabaseDoc ? m_pDatabaseDoc->GetDatabase() : nullptr;
    if (db && m_ResearcherId > 0) {
        CResearchersSet researchers(db);
        if (researchers.OpenChecked() && researchers.FindByID(m_ResearcherId)) {
            name = researchers.FormatName(0, 0);
            CContactsSet contacts(db);
            address = contacts.GetPreferredAddress(QStringLiteral("R"), m_ResearcherId);
        }
    }
    text.replace(QLatin1String("[RESEARCHER]"), name);
    text.replace(QLatin1String("[ADDRESS]"), address);
    return text;
}

void CRepOptionsDoc::ChangeKind(int type)
{
    SetReportType(type);
}

void CRepOptionsDoc::SetReportType(int type)
{
    // Only the type changes here. The values that belong to the new type come from SetDefaults,
    // which has to be called for them.
    m_bHeldByApplication = 1;
    m_ReportType = type;
}

// --- Defaults ---------------------------------------------------------------------

void CRepOptionsDoc::SetDefaults(int type)
{
    // Type 0 resets the values but keeps the current report type. From here on the local type is
    // the real one, so the tests below never see that 0.
    if (type != 0)
        m_ReportType = type;
    type = m_ReportType;

    // Type and selection.
    m_GenerationsMode = 0;
    m_SecondChoice = 0;
    m_WebOutput = 0;
    m_ListOption1279 = m_ListOption1280 = m_ListOption1282 = 0;
    m_FamilyIndividualMode = 0;
    m_SelectionBits = 2;
    m_LabelsAcross = 2;
    m_FirstChoice = 1;
    m_FirstGeneration = m_LastGeneration = 1;
    m_Switch1151 = m_Switch1269 = m_Switch1275 = 1;
    m_FamilyChoice = 1;
    m_ProjectOption = 1;
    m_PedigreeChoice = 4;
    m_FamilyCount = 4;
    m_LabelWidth = 4000;
    m_LabelHeight = 2000;
    m_LabelsDown = 5;
    m_PedigreeNumber = 1;
    m_PedigreeText.clear();
    ReturnAddress().clear();
    m_TitleText.clear();
    m_SubtitleText.clear();
    m_AuthorTitleText.clear();
    m_ListOptionNumber = 0;
    m_TitlePageOn = m_CompactTitlePage = m_ContentsOn = m_ContentsSwitch = m_Type9SectionOn = 0;
    m_Type9SectionSwitch = 1;
    // Without a database the id is 0, which ExpandHeaderTokens takes as no researcher.
    m_ResearcherId = m_pDatabaseDoc ? m_pDatabaseDoc->GetCurrentResearcher() : 0;

    // Fonts.
    m_TitleFont = MakeFont("Arial", -240, kBold);
    m_SubtitleFont = MakeFont("Arial", -140, kBold);
    m_AuthorFont = MakeFont("Arial", -120, kBold);
    m_Contents1Font = MakeFont("Arial", -140, kBold);
    m_Contents2Font = MakeFont("Arial", -120, kBold);
    // The two notes fonts start equal to the body font. SerializeFormat keeps the same rule for
    // files that have no notes fonts.
    m_BodyFont = m_GeneralNotesFont = m_ResearchNotesFont = MakeFont("Times New Roman", -120);
    m_LabelFont = MakeFont("Arial", -120, kBold);
    m_IndexFont = MakeFont("Times New Roman", -100);
    // Replaces the 18 that MakeFont gives this face.
    m_IndexFont.lfPitchAndFamily = 34;
    m_OddHeaderFont = m_EvenHeaderFont = MakeFont("Arial", -120, kBold);
    m_SectionHeaderFont = MakeFont("Arial", -180, kBold);
    m_GenerationHeadingFont = MakeFont("Arial", -160, kBold, true);
    m_FooterFont = MakeFont("Arial", -80);
    m_PageNumberFont = MakeFont("Arial", -80);
    PictureTitleFont() = CaptionFont() = MakeFont("Arial", -80);

    // Sections and back matter.
    m_Sections.clear();
    m_IndexColumns = 2;
    m_IndexEntryForm = 0;
    m_IndexOn = 0;
    m_IndexSwitch = {1, 0, 1, 1, 1, 0};
    m_Endnotes = 1;
    m_SourcesSectionOn = 0;
    m_BodyFormatChoice = 1;

    // Headers and footers.
    m_FooterText = DefaultFooterText();
    m_OddHeaderPosition = m_EvenHeaderPosition = m_FooterPosition = 0;
    m_GenerationHeadingChoice = 0;
    m_SectionTitleAlignment = 0;
    m_GenerationHeadingStyle = 2;
    m_SectionTitlePattern.clear();

    // Content sets.
    m_ContentSets.clear();
    // Calendars and list reports keep the content sets empty; each other type, family reports
    // included, gets one set per kind in the last branch below.
    const bool list = IsTypeGroupB(type);
    if (type == ReportType::kFamily) {
        m_SectionTitlePattern = QStringLiteral("[KEY] [DATATYPE]");
        m_CitationPlacement = 0;
    }
    if (type == ReportType::kCalendar) {
        m_SectionTitlePattern = QStringLiteral("[MONTH] [YEAR]");
        m_GenerationHeadingStyle = 1;
        m_GenerationHeadingChoice = 1;
        m_FooterText.clear();
        // The three body fonts are changed together to keep them equal, here and in the type
        // defaults that set another height.
        m_BodyFont.lfHeight = m_GeneralNotesFont.lfHeight = m_ResearchNotesFont.lfHeight = -100;
        m_GenerationHeadingFont.lfItalic = false;
        m_GenerationHeadingFont.lfHeight = -120;
        m_SelectionBits = 4;
    } else if (list) {
        m_SectionTitlePattern = QStringLiteral("[TITLE]");
        m_SelectionBits = 4;
    } else {
        for (int kind = 0; kind < kContentSetCount; ++kind) {
            CRepContentSet set;
            set.SetDefaults(type, kind);
            m_ContentSets.append(set);
        }
    }

    // The base's content and detail values.
    ContentLevel() = 1;
    // These accessors return references into the base's values, so assigning to the call sets the
    // stored value.
    ContentSwitch(1) = ContentSwitch(2) = 0;
    ContentSwitch(3) = 1;
    m_CitationMode = type == ReportType::kCitationsList ? 0 : 1;
    m_CitationSwitch = 0;
    m_ReportContentStyle = 0;
    DetailSwitchA() = DetailSwitchB() = DetailSwitchC() = 0;
    // On for a new report; Serialize uses the same 1 for files that do not hold these switches.
    for (int n = 1; n <= 7; ++n)
        DetailSwitch(n) = 1;
    m_CitationPlacement = type == ReportType::kFamily ? 0 : 1;
    m_CitationText.clear();
    m_CitationSeparator = QStringLiteral("; ");

    // Fields and calendar.
    m_Fields.clear();
    m_ShowBirthdays = 1;
    m_BirthdayAnnotation = 1;
    m_FirstWeekday = 0;
    m_CalendarMonth = 0;
    m_WeekRowLayout = 0;
    // The year is taken once, at this moment, and then saved with the options, so a stored
    // calendar keeps its year when it is opened later.
    m_CalendarYear = QDate::currentDate().year();
    m_ShowAnniversaries = 0;
    m_AnniversaryAnnotation = 1;
    m_AgeLimit = 100;
    m_CalendarPictureTexts.clear();

    // Media.
    m_PicturesOnce = 1;
    m_TitlePictureText.clear();
    m_TitlePictureId = 0;
    PictureMode() = 1;
    m_MediaSets.clear();
    const auto addMediaSet = [this, type](int index) {
        CRepMediaSet set;
        set.SetDefaults(type, index);
        m_MediaSets.append(set);
    };
    // A calendar has just two media sets, made with indexes 8 and 9 but standing at positions 0
    // and 1 of the list. Code that looks for a calendar's set must not take the index for the
    // position.
    if (type == ReportType::kCalendar) {
        addMediaSet(8);
        addMediaSet(9);
    } else {
        for (int index = 0; index < kMediaSetCount; ++index)
            addMediaSet(index);
    }

    // Narrative.
    m_NarrativeIndent1 = 0;
    m_NarrativeIndent2 = 250;
    m_PersonGroupMask1 = 24;
    m_PersonGroupMask2 = 32;
    m_NarrativeRadio = 0;
    m_NarrativeSwitch = {0, 0, 0, 0, 0, 1, 1};
    m_NarrativeChoice = {0, 0, 0, 0, 0, 1, 2};

    // Format.
    m_TopMargin = m_BottomMargin = m_LeftMargin = m_RightMargin = 1000;
    // Margins and spacings are in thousandths of an inch: the margins of 1000 are one inch and 250
    // is a quarter of an inch. Files in the older unit are converted by SerializeFormat.
    m_FormatSpacing = {250, 250, 100, 250};
    m_BindingMargin = 0;
    m_FormatSwitch2 = 0;
    m_SectionSwitch1280 = m_NewPagePerPerson = 0;
    m_PageNumberPosition = 3;
    m_PageNumberStyle = 0;
    m_FirstPageNumberText = QStringLiteral("[PAGE] 1");
    m_FormatSwitch1 = 0;
    m_PrintDatePosition = 0;
    m_TreeLineStyle = 4;
    m_TextSwitchA = m_TextSwitchB = m_TextSwitchC = 0;
    m_TextSwitchD = 1;

    // Frames.
    m_FramesOn = 0;
    m_FrameA = {0, 500, 1, 7, 4, 0};
    m_FrameB = {0, 500, 1, 1, 4, 0};
    m_further11 = {200, 200, 1, 0, 8, 0, 6, 4, 0, 0, 0xE6E6E6};
    m_BoxSetting.fill(0);
    m_BoxValue.fill(0);
    m_BoxColour = {0, 0, 0, 0, 0xFFFFFF};

    // The values of the type come after the common ones because they override some of them, and
    // because the small label font is worked out from the body font set above.
    SetTypeDefaults(type);

    // Not stored.
    m_IndexValue = 1;
    m_FurtherValue = 0;
}

void CRepOptionsDoc::SetTypeDefaults(int type)
{
    // The text holds a backslash and the letter n, not a line feed. The header below has the same
    // words without that mark.
    const QString lineageTitle = QStringLiteral("[DATATYPE] [OF] \\n[KEY]");
    const QString lineageHeader = QStringLiteral("[DATATYPE] [OF] [KEY]");
    const auto lineageTexts = [&] {
        m_TitleText = lineageTitle;
        m_OddHeaderText = m_EvenHeaderText = lineageHeader;
    };
    const auto smallLabelFont = [this] {
        m_LabelFont.lfWeight = 400;
        // Seven tenths of the body height: -120 gives -84. The multiplication has to come first,
        // since 7 / 10 alone is 0 in integers, and the body font must already have its height.
        m_LabelFont.lfHeight = m_BodyFont.lfHeight * 7 / 10;
    };
    switch (type) {
    case ReportType::kAncestor:
        lineageTexts();
        m_BodyFont.lfHeight = m_GeneralNotesFont.lfHeight = m_ResearchNotesFont.lfHeight = -120;
        m_OddHeaderPosition = m_EvenHeaderPosition = 0;
        m_NarrativeChoice[5] = m_NarrativeChoice[6] = 2;
        // Ancestor and descendant reports are the two types that start with an index; the common
        // defaults leave it off.
        m_IndexOn = 1;
        m_NarrativeChoice[2] = 3;
        m_NarrativeChoice[0] = m_NarrativeChoice[1] = 0;
        m_NarrativeIndent2 = 0;
        break;
    case ReportType::kPedigree:
        lineageTexts();
        m_BodyFont.lfHeight = m_GeneralNotesFont.lfHeight = m_ResearchNotesFont.lfHeight = -100;
        m_LabelFont.lfHeight = -100;
        // A pedigree gets a quarter of the usual margins and, above, smaller body and label fonts,
        // which leaves more room on the page.
        m_TopMargin = m_BottomMargin = m_LeftMargin = m_RightMargin = 250;
        m_OddHeaderPosition = m_EvenHeaderPosition = 1;
        m_SectionTitleAlignment = 1;
        m_TreeLineStyle = 1;
        m_ReportSubtype = 1;
        m_NarrativeIndent1 = m_NarrativeIndent2 = 0;
        m_NarrativeChoice[2] = 6;
        m_NarrativeChoice[0] = m_NarrativeChoice[1] = 0;
        m_NarrativeSwitch[5] = 0;
        m_NarrativeChoice[5] = m_NarrativeChoice[6] = 0;
        m_FormatSpacing[3] = 250;
        // Replaces the common masks 24 and 32.
        m_PersonGroupMask1 = 1;
        m_PersonGroupMask2 = 0;
        m_PrintDatePosition = 2;
        break;
    case ReportType::kDescendant:
        lineageTexts();
        m_NarrativeChoice[5] = 1;
        m_NarrativeChoice[6] = 2;
        m_NarrativeIndent2 = 0;
        m_IndexOn = 1;
        m_NarrativeChoice[2] = 2;
        m_NarrativeChoice[0] = 1;
        m_NarrativeChoice[1] = 2;
        break;
    case ReportType::kOutline:
        lineageTexts();
        m_NarrativeIndent1 = m_NarrativeIndent2 = 0;
        m_FormatSpacing[3] = 250;
        m_NarrativeSwitch[5] = 0;
        m_NarrativeChoice[5] = 1;
        m_NarrativeChoice[6] = 2;
        m_TreeLineStyle = 1;
        break;
    case ReportType::kFamily:
        m_TitleText = QStringLiteral("[DATATYPE]");
        // The headers are copies of the title made at this moment. Changing the title later does
        // not change them.
        m_OddHeaderText = m_EvenHeaderText = m_TitleText;
        smallLabelFont();
        m_ReportSubtype = 1;
        m_NarrativeSwitch[5] = 0;
        m_NarrativeIndent2 = 0;
        BaseBox(kBaseBoxSpacing2) = BaseBox(kBaseBoxSetting3) = BaseBox(kBaseBoxValue2) = 0;
        m_TreeLineStyle = 1;
        m_Endnotes = 1;
        m_PrintDatePosition = 2;
        m_NewPagePerPerson = 1;
        break;
    case ReportType::kIndividual:
        // Here the title is the key alone, without the type word that the lineage titles begin
        // with.
        m_TitleText = QStringLiteral("[KEY]");
        m_OddHeaderText = m_EvenHeaderText = m_TitleText;
        smallLabelFont();
        m_NarrativeChoice[5] = m_NarrativeChoice[6] = 2;
        m_NarrativeChoice[4] = 2;
        break;
    case ReportType::kCalendar:
        m_TitleText = QStringLiteral("[DATATYPE]");
        // The list gets one empty text for each calendar picture, so that a picture's text can be
        // set by its index at once. Other types keep the empty list from SetDefaults.
        m_CalendarPictureTexts = QStringList(kCalendarPictureCount, QString());
        m_BoxSetting[1] = m_BoxSetting[2] = 1;
        m_TopMargin = 700;
        m_BottomMargin = m_LeftMargin = m_RightMargin = 250;
        m_NarrativeIndent1 = m_NarrativeIndent2 = 0;
        m_PageNumberPosition = 0;
        m_TextSwitchB = 1;
        m_Endnotes = 1;
        break;
    case ReportType::kBare:
        m_TitleText.clear();
        // The header texts have to be cleared here because SetDefaults does not touch them;
        // otherwise those of the type before would stay. The footer and the section title pattern
        // were filled or cleared there and end up empty as well.
        m_OddHeaderText.clear();
        m_EvenHeaderText.clear();
        m_GenerationHeadingStyle = 0;
        m_SectionTitlePattern.clear();
        m_FooterText.clear();
        BaseBox(kBaseBoxSpacing2) = BaseBox(kBaseFrameOn) = 0;
        BaseBox(kBaseBoxSetting1) = BaseBox(kBaseBoxValue1) = 0;
        BaseBox(kBaseBoxSetting2) = BaseBox(kBaseBoxSetting3) = BaseBox(kBaseBoxValue2) = 0;
        break;
    default:
        // All list reports share the values below. A type that is neither a list nor named above
        // keeps the common defaults.
        if (!IsTypeGroupB(type))
            break;
        m_TitleText = QStringLiteral("[DATATYPE]");
        m_OddHeaderText = m_EvenHeaderText = m_TitleText;
        m_Endnotes = 1;
        m_NarrativeIndent1 = m_NarrativeIndent2 = 0;
        m_FormatSpacing[3] = 250;
        m_ReportSubtype = 2;
        BaseBox(kBaseBoxSpacing1) = BaseBox(kBaseBoxSpacing2) = 0;
        BaseBox(kBaseBoxSetting3) = BaseBox(kBaseBoxValue2) = 0;
        m_PrintDatePosition = 2;
        m_ListOption1279 = 1;
        break;
    }
}

// --- Copy ---------------------------------------------------------------------------

void CRepOptionsDoc::CopyFrom(const CRepOptionsDoc& other)
{
    // Without this test a copy onto itself would clear its own sections below before reading them.
    if (&other == this)
        return;
    CopyOptions(other);
    // Assigns just the values part of the other document. Its sections and its lineage object are
    // held by owning pointers and need copies of their own.
    static_cast<CRepOptionsValues&>(*this) = other;
    *m_pLineage = *other.m_pLineage;
    // Both documents then refer to the same open database; no second one is opened.
    m_pDatabaseDoc = other.m_pDatabaseDoc;
    m_DatabasePath = other.m_DatabasePath;
    // Sections are copied without their header and footer parts, which
    // each report builds again for itself.
    m_Sections.clear();
    for (const auto& section : other.m_Sections) {
        auto copy = std::make_unique<CRepSection>();
        copy->CopyFrom(*section);
        m_Sections.push_back(std::move(copy));
    }
}

void CRepOptionsDoc::DeleteContents()
{
    // Empties the lists only. Single values and texts that were read before a failure keep what
    // was read.
    m_Sections.clear();
    m_ContentSets.clear();
    m_MediaSets.clear();
    m_Fields.clear();
    m_CalendarPictureTexts.clear();
}

// --- The option file ----------------------------------------------------------------

QByteArray CRepOptionsDoc::SaveBytes()
{
    CLayoutArchive archive;
    archive.WriteRaw(QByteArray(kProductTag, 4));
    archive.WriteRaw(QByteArray(kKindTag, 4));
    // The number must have four digits, because LoadBytes takes exactly bytes 8 to 11 as the
    // version and the first value follows at byte 12.
    archive.WriteRaw(QByteArray::number(ReportVersion::kCurrent));
    // Serialize also brings the stored database path up to date, which is why saving is not a
    // const method.
    Serialize(archive, ReportVersion::kCurrent);
    return archive.Bytes();
}

bool CRepOptionsDoc::LoadBytes(const QByteArray& bytes, const QString& path)
{
    CLayoutArchive archive(bytes, nullptr);
    // Every refusal goes through here, so a failed load leaves no half-read lists behind.
    const auto refuse = [this] {
        DeleteContents();
        return false;
    };
    // A file shorter than the tag counts as a foreign file too, through the archive's failed
    // state. The kind tag is tested separately, so a file of the same program but another kind
    // gets its own message.
    if (archive.ReadInt() != TagWord(kProductTag) || archive.Failed()) {
        ErrorBox(ResString(kStrNotOurFile), path);
        return refuse();
    }
    if (archive.ReadInt() != TagWord(kKindTag) || archive.Failed()) {
        ErrorBoxRes(kStrNotReportOptions);
        return refuse();
    }
    // The version is four ASCII digits; anything else is no version at all.
    const QByteArray digits = bytes.mid(8, 4);
    // The value is not used: the call moves the archive past the version, whose characters were
    // taken from the bytes above. A file that ends before this point is caught by the size test
    // that follows.
    archive.ReadInt();
    // Testing each character matters because toInt alone would accept a sign or blanks, as in
    // "+360". The size test comes first, as an empty text would pass all_of.
    const bool allDigits = digits.size() == 4
        && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int version = allDigits ? digits.toInt() : -1;
    if (version < ReportVersion::kOldest || version > ReportVersion::kCurrent) {
        QString shown;
        // The bytes may be anything, so those that cannot be printed are shown as question marks:
        // "3", "1", a control byte and "x" read as "31?x".
        for (char c : digits)
            shown += (c >= 0x20 && c < 0x7F) ? QChar(QLatin1Char(c)) : QChar(u'?');
        ErrorBox(ResString(kStrUnreadableVersion), shown);
        return refuse();
    }
    m_nFileVersion = version;
    // A reason left from an earlier load would otherwise be shown for a failure of another cause.
    m_refusal.clear();
    Serialize(archive, version);
    if (archive.Failed()) {
        // The finished message is passed as an argument to "%s", so a percent sign in it is not
        // taken for a format.
        if (!m_refusal.isEmpty())
            ErrorBox(QStringLiteral("%s"), m_refusal);
        else
            ErrorBoxRes(kStrCannotOpen, path);
        return refuse();
    }
    return true;
}

void CRepOptionsDoc::Serialize(CLayoutArchive& archive, int version)
{
    // When storing, the version passed in is ignored and the current one used, so a file never
    // holds a mixture of layouts.
    RecordIo io(archive, archive.IsStoring() ? int(ReportVersion::kCurrent) : version);
    const bool loading = !io.Storing();
    // Leaves the reason for LoadBytes and fails the archive. The caller has to return right after
    // it, which ends the reading early.
    const auto refuseType = [&] {
        m_refusal = FormatMessage(ResString(kStrBadReportType), m_ReportType);
        archive.Fail(m_refusal);
    };

    io.Int(m_ReportType);
    // The failed state is tested before the type, so that a file cut short is reported as
    // unreadable and not as one with a wrong type.
    if (loading && !archive.Failed() && !ReportType::IsValid(m_ReportType))
        return refuseType();
    // With a database attached its present path is written. Without one the path that was loaded
    // goes back into the file unchanged.
    if (io.Storing() && m_pDatabaseDoc)
        m_DatabasePath = m_pDatabaseDoc->GetPathName();
    io.Text(m_DatabasePath);
    if (io.Storing())
        WriteLineageRecord(archive, *m_pLineage);
    else
        ReadLineageRecord(archive, *m_pLineage, io.Version());
    // The order here is fixed by the files that exist. Moving, adding or removing a value shifts
    // everything after it, so a new value needs a version of its own and one of the Since calls.
    io.Ints({&m_FirstChoice, &m_GenerationsMode, &m_FirstGeneration, &m_LastGeneration, &m_SecondChoice, &m_Switch1151,
        &m_Switch1269});
    io.Int(m_FamilyChoice);
    // Older files may hold any number other than 0 here; all of these are taken as choice 1.
    if (loading && version < ReportVersion::kDetailSwitches && m_FamilyChoice != 0)
        m_FamilyChoice = 1;
    io.Ints({&m_Switch1275, &m_ReportSubtype, &m_WebOutput, &m_ListOption1279, &m_ListOption1280});
    io.IntSince(ReportVersion::kListOption1282, m_ListOption1282, 0);
    io.IntSince(ReportVersion::kProjectOption, m_ProjectOption, 1);
    io.Ints({&m_FamilyIndividualMode, &m_PedigreeChoice, &m_SelectionBits});
    // A value outside the range is moved to the nearest limit instead of refusing the whole file.
    if (loading)
        m_PedigreeChoice = std::clamp(m_PedigreeChoice, int(kPedigreeChoiceMin), int(kPedigreeChoiceMax));
    // Files of this age hold the number for every report type, so it has to be read even when it
    // is not used, or the following values would be read from the wrong place.
    if (loading && version < ReportVersion::kListOption1282) {
        // The old individuals list came in kinds: the kind is now a type.
        const int oldKind = archive.ReadInt();
        if (m_ReportType == ReportType::kIndividualsList) {
            // The kind counts on from the individuals list: kind 2 is the type two places after
            // it. The sum is made in 64 bits and held between 0 and kLast + 1, so a huge kind ends
            // just past the last type and is refused below.
            m_ReportType = int(std::clamp<qint64>(qint64(m_ReportType) + oldKind, 0, ReportType::kLast + 1));
            if (!archive.Failed() && !ReportType::IsValid(m_ReportType))
                return refuseType();
            // The value 1 stays as it is; any other gains the bit that SetDefaults gives the type.
            // For a list 2 becomes 6 and 0 becomes 4.
            if (m_SelectionBits != 1)
                m_SelectionBits |= IsTypeGroupB(m_ReportType) ? 4 : 2;
        } else if (m_SelectionBits == 0) {
            // For the other types an empty selection takes the common default.
            m_SelectionBits = 2;
        }
    }
    io.Ints({&m_FamilyCount, &m_LabelWidth, &m_LabelHeight, &m_LabelsAcross, &m_LabelsDown});
    // Tied to the current version itself. When that number is raised, this line needs a constant
    // for the version that brought in the address, or files of that version would be read without
    // it.
    io.TextSince(ReportVersion::kCurrent, ReturnAddress(), QString());
    io.Int(m_PedigreeNumber);
    io.Text(m_PedigreeText);
    io.Text(m_ReportTypeName);
    io.IntSince(ReportVersion::kListOptionNumber, m_ListOptionNumber, 0);

    // Front matter.
    io.Ints({&m_TitlePageOn, &m_CompactTitlePage});
    io.Text(m_TitleText);
    io.Text(m_SubtitleText);
    io.Ints({&m_ContentsOn, &m_ContentsSwitch});
    io.Text(m_AuthorTitleText);
    io.Int(m_ResearcherId);
    io.Fonts({&m_TitleFont, &m_SubtitleFont, &m_AuthorFont, &m_Contents1Font, &m_Contents2Font});
    io.Ints({&m_Type9SectionOn, &m_Type9SectionSwitch});

    // Sections.
    const qint64 sections = io.Count(qint64(m_Sections.size()), kSectionMinBytes);
    if (loading) {
        m_Sections.clear();
        // The loop stops at the first record that fails, so a damaged file does not fill the list
        // up to its count.
        for (qint64 i = 0; i < sections && !archive.Failed(); ++i) {
            auto section = std::make_unique<CRepSection>();
            section->Serialize(archive);
            // The section's link to its options is not in the file and is set to this document,
            // which must therefore outlive the section.
            section->m_Options = this;
            m_Sections.push_back(std::move(section));
        }
    } else {
        for (const auto& section : m_Sections)
            section->Serialize(archive);
    }

    // Back matter and headers.
    io.Ints({&m_IndexColumns, &m_IndexEntryForm, &m_IndexSwitch[4], &m_IndexSwitch[3], &m_IndexOn, &m_IndexSwitch[0],
        &m_IndexSwitch[2], &m_IndexSwitch[1], &m_IndexSwitch[5], &m_Endnotes, &m_SourcesSectionOn});
    io.Font(m_IndexFont);
    io.Int(m_BodyFormatChoice);
    io.Fonts({&m_OddHeaderFont, &m_EvenHeaderFont, &m_GenerationHeadingFont, &m_FooterFont, &m_SectionHeaderFont});
    io.Text(m_OddHeaderText);
    io.Text(m_EvenHeaderText);
    io.Int(m_GenerationHeadingStyle);
    io.Text(m_FooterText);
    // Only the exact old text is replaced. A footer that differs by one character counts as the
    // user's own and stays.
    if (loading && m_FooterText == QLatin1String(kOldPrintLine))
        m_FooterText = DefaultFooterText();
    io.Ints({&m_OddHeaderPosition, &m_EvenHeaderPosition, &m_FooterPosition, &m_GenerationHeadingChoice,
        &m_SectionTitleAlignment});
    io.Text(m_SectionTitlePattern);
    io.IntSince(ReportVersion::kCitationTexts, m_CitationPlacement, 1);
    io.TextSince(ReportVersion::kCitationTexts, m_CitationText, QString());
    io.TextSince(ReportVersion::kCitationTexts, m_CitationSeparator, QStringLiteral("; "));

    // Content sets.
    const qint64 contentSets = io.Count(m_ContentSets.size(), kContentSetMinBytes);
    if (loading)
        m_ContentSets.clear();
    // One loop serves both directions: reading builds a set and appends it, as the list is empty
    // then, while writing goes through the sets by index.
    for (qint64 i = 0; i < contentSets && !archive.Failed(); ++i) {
        if (loading) {
            CRepContentSet set;
            set.Serialize(archive, version);
            m_ContentSets.append(set);
        } else {
            m_ContentSets[i].Serialize(archive, version);
        }
    }
    io.Ints({&ContentLevel(), &ContentSwitch(1), &ContentSwitch(2), &ContentSwitch(3)});
    io.Ints({&m_CitationMode, &m_CitationSwitch, &m_ReportContentStyle, &m_ShowBirthdays, &m_BirthdayAnnotation,
        &m_FirstWeekday, &m_CalendarMonth, &m_WeekRowLayout, &m_CalendarYear, &m_ShowAnniversaries,
        &m_AnniversaryAnnotation, &m_AgeLimit});

    // List columns.
    const qint64 fields = io.Count(m_Fields.size(), kFieldMinBytes);
    if (loading)
        m_Fields.clear();
    // Needed for older files, whose flag columns hold a flag's id where the column now holds a
    // name or tag. Writing passes no lookup.
    const FieldNameLookup lookup = [this](int kind, int id) { return LookUpFieldName(kind, id); };
    for (qint64 i = 0; i < fields && !archive.Failed(); ++i) {
        if (loading) {
            CRepField field;
            field.Serialize(archive, version, lookup);
            // The position is numbered again from the order in the file.
            field.m_Position = int(i);
            m_Fields.append(field);
        } else {
            m_Fields[i].Serialize(archive, version);
        }
    }
    // This waits until the type is final, since an old individuals list may have changed its type
    // above and the catalogue depends on it. After a failure the columns are about to be dropped,
    // so the step is skipped.
    if (loading && !archive.Failed()) {
        CRepColumnCatalogue catalogue;
        catalogue.Configure(m_ReportType);
        for (CRepField& field : m_Fields)
            catalogue.Relabel(field);
    }
    io.IntSince(ReportVersion::kDetailSwitches, DetailSwitchA(), 0);
    io.IntSince(ReportVersion::kDetailSwitches, DetailSwitchB(), 0);
    // The fallbacks, 0 for the lettered switches and 1 for the numbered ones, match the defaults
    // of a new report.
    for (int n = 1; n <= 7; ++n)
        io.IntSince(ReportVersion::kDetailSwitches, DetailSwitch(n), 1);
    io.IntSince(ReportVersion::kDetailSwitchC, DetailSwitchC(), 0);

    // Media.
    const qint64 mediaSets = io.Count(m_MediaSets.size(), kMediaSetMinBytes);
    if (loading)
        m_MediaSets.clear();
    for (qint64 i = 0; i < mediaSets && !archive.Failed(); ++i) {
        if (loading) {
            CRepMediaSet set;
            set.Serialize(archive);
            m_MediaSets.append(set);
        } else {
            m_MediaSets[i].Serialize(archive);
        }
    }
    io.Ints({&m_PicturesOnce, &PictureMode()});
    io.Text(m_TitlePictureText);
    io.Int(m_TitlePictureId);
    io.Fonts({&PictureTitleFont(), &CaptionFont()});
    const qint64 pictureTexts = io.Count(m_CalendarPictureTexts.size(), kStringMinBytes);
    if (loading)
        m_CalendarPictureTexts.clear();
    // The number of texts comes from the file, so a loaded list can be shorter or longer than the
    // one SetDefaults makes for a calendar.
    for (qint64 i = 0; i < pictureTexts && !archive.Failed(); ++i) {
        if (loading)
            m_CalendarPictureTexts.append(archive.ReadString());
        else
            archive.WriteString(m_CalendarPictureTexts[i]);
    }

    // The version is taken from io, which gives the current one when storing. The narrative part
    // must come before the format part, both for the file order and because the latter converts
    // the indents read here.
    SerializeNarrative(archive, io.Version());
    SerializeFormat(archive, io.Version());
}

void CRepOptionsDoc::SerializeNarrative(CLayoutArchive& archive, int version)
{
    RecordIo io(archive, version);
    const bool loading = !io.Storing();
    if (loading && version < ReportVersion::kPersonGroupMasks) {
        // The codes are read in two separate statements, which fixes their order. Codes 6 and 4,
        // for example, give the masks 24 and 32 of a new report.
        m_PersonGroupMask1 = DecodeGroupMask(archive.ReadInt(), false);
        m_PersonGroupMask2 = DecodeGroupMask(archive.ReadInt(), true);
    } else {
        io.Ints({&m_PersonGroupMask1, &m_PersonGroupMask2});
    }
    // The file order does not follow the array indexes, and choices and switches are mixed.
    // Sorting this list by index would misread every existing file.
    io.Ints({&m_NarrativeRadio, &m_NarrativeSwitch[0], &m_NarrativeSwitch[1], &m_NarrativeChoice[2],
        &m_NarrativeChoice[0], &m_NarrativeSwitch[3], &m_NarrativeChoice[1], &m_NarrativeSwitch[5],
        &m_NarrativeSwitch[4], &m_NarrativeSwitch[6], &m_NarrativeSwitch[2]});
    // Two old switches become one choice: 2 when the first is 0, 1 when only the second is 0, and
    // 0 when both are set. The other choice did not exist and takes 2. Both layouts use two
    // integers here.
    if (loading && version < ReportVersion::kClauseChoices) {
        const int first = archive.ReadInt();
        const int second = archive.ReadInt();
        m_NarrativeChoice[5] = first == 0 ? 2 : second == 0 ? 1 : 0;
        m_NarrativeChoice[6] = 2;
    } else {
        io.Ints({&m_NarrativeChoice[5], &m_NarrativeChoice[6]});
    }
    io.Ints({&m_NarrativeChoice[3], &m_NarrativeChoice[4], &m_NarrativeIndent1, &m_NarrativeIndent2});
}

void CRepOptionsDoc::SerializeFormat(CLayoutArchive& archive, int version)
{
    RecordIo io(archive, version);
    const bool loading = !io.Storing();
    io.Ints({&m_TopMargin, &m_BottomMargin, &m_LeftMargin, &m_RightMargin, &m_FormatSpacing[0], &m_FormatSpacing[1],
        &m_BindingMargin, &m_FormatSwitch2, &m_FormatSpacing[2], &m_FormatSpacing[3], &m_SectionSwitch1280,
        &m_NewPagePerPerson, &m_PageNumberPosition, &m_PageNumberStyle});
    io.Text(m_FirstPageNumberText);
    io.Ints({&m_FormatSwitch1, &m_PrintDatePosition, &m_TreeLineStyle, &m_TextSwitchA, &m_TextSwitchC, &m_TextSwitchB});
    io.IntSince(ReportVersion::kTextSwitchD, m_TextSwitchD, 1);
    io.Fonts({&m_BodyFont, &m_LabelFont});
    // The body font has to be read before this point, as the line above does, because older files
    // have no other notes fonts to offer.
    if (loading && version < ReportVersion::kNotesFonts) {
        m_GeneralNotesFont = m_BodyFont;
        m_ResearchNotesFont = m_BodyFont;
    } else {
        io.Fonts({&m_GeneralNotesFont, &m_ResearchNotesFont});
    }
    io.Font(m_PageNumberFont);
    io.Ints({&m_FramesOn, &m_FrameA.on, &m_FrameA.width, &m_FrameA.lineStyle, &m_FrameA.choice, &m_FrameA.count,
        &m_FrameB.on, &m_FrameB.width, &m_FrameB.lineStyle, &m_FrameB.choice, &m_FrameB.count});
    for (int& value : m_further11)
        io.Int(value);
    io.Ints({&m_BoxSetting[0], &m_BoxValue[0], &m_BoxSetting[1], &m_BoxValue[1], &m_BoxSetting[2], &m_BoxValue[2],
        &m_BoxSetting[3], &m_BoxValue[3]});
    // All these measurements must have been read by now, the indents by SerializeNarrative, and
    // each is scaled once. The test names the current version, so raising that number needs a
    // constant for the version that changed the unit; otherwise 250 in a file already converted
    // would become 2500.
    if (loading && version < ReportVersion::kCurrent) {
        for (int* measure : {&m_TopMargin, &m_BottomMargin, &m_LeftMargin, &m_RightMargin, &m_FormatSpacing[0],
                 &m_FormatSpacing[1], &m_FormatSpacing[2], &m_FormatSpacing[3], &m_BindingMargin, &m_FrameA.width,
                 &m_FrameB.width, &m_NarrativeIndent1, &m_NarrativeIndent2, &BaseBox(kBaseBoxSpacing1),
                 &BaseBox(kBaseBoxSpacing2)})
            *measure = TimesTen(*measure);
    }
    io.Ints({&m_FrameA.colour, &m_FrameB.colour});
    for (int& colour : m_BoxColour)
        io.Int(colour);
}

QString CRepOptionsDoc::LookUpFieldName(int fieldKind, int id) const
{
    // Only these two kinds name a flag by id. For others an empty text is returned without asking
    // the database.
    if (fieldKind != CRepField::kKindIndividualFlag && fieldKind != CRepField::kKindRecord)
        return QString();
    // While a file is being loaded the document may have no database yet, since OnOpenDocument
    // attaches it after LoadBytes. The active database serves in that case, and with none open the
    // name stays empty.
    CTamrixDoc* database = m_pDatabaseDoc ? m_pDatabaseDoc : AppServices::activeDatabase();
    DbDatabase* db = database ? database->GetDatabase() : nullptr;
    if (!db || !db->IsOpen())
        return QString();
    // The converted column selects the flag by what its cells compare: an
    // individual flag by its name, a media flag by its tag, each from the
    // flag's first row.
    const QString sql = fieldKind == CRepField::kKindIndividualFlag
        ? QStringLiteral("SELECT [Name] FROM [Flag Names] WHERE [Flag ID] = ? ORDER BY [Language], [ID] LIMIT 1")
        : QStringLiteral("SELECT [Tag] FROM [Media Flag Names] WHERE [Flag ID] = ? ORDER BY [Language], [ID] LIMIT 1");
    // QList::value returns an empty value for an index outside the list, so an id without a flag
    // gives an empty text.
    return db->Query(sql, {id}).value(0).value(0).toString();
}

// --- Documents ----------------------------------------------------------------------

bool CRepOptionsDoc::OnNewDocument()
{
    CTamrixDoc* database = AppServices::activeDatabase();
    // Nothing in the document is changed when no open database is there to attach.
    if (!database || !database->GetDatabase() || !database->GetDatabase()->IsOpen())
        return false;
    m_pDatabaseDoc = database;
    m_DatabasePath = database->GetPathName();
    return true;
}

bool CRepOptionsDoc::OnOpenDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorBoxRes(kStrCannotOpen, path);
        return false;
    }
    // The whole file is read and closed before anything is checked, so it is not held open while
    // messages or the question below wait for an answer.
    const QByteArray bytes = file.readAll();
    file.close();
    // LoadBytes has already told the user why and emptied the lists.
    if (!LoadBytes(bytes, path))
        return false;

    // An open database serves; the database the file names is opened only
    // when the user agrees.
    CTamrixDoc* database = AppServices::activeDatabase();
    // The conditions are tested in this order so that the user is asked only when no database is
    // active and the file names one.
    if (!database && !m_DatabasePath.isEmpty() && YesNoBox(ResString(kStrOpenNamedDatabase), m_DatabasePath)) {
        database = AppServices::openDatabaseFile(m_DatabasePath);
        // Set only after a successful opening, so it marks a database that is open because of this
        // document.
        if (database)
            m_bOpenedOwnDatabase = 1;
    }
    if (!database) {
        // Reached both when the user declines and when the named database cannot be opened. The
        // options themselves were read, but their lists are dropped again.
        ErrorBoxRes(kStrNoDatabase);
        DeleteContents();
        return false;
    }
    // This may be another database than the one the file names. The path read from the file stays
    // until the next save writes the path of the attached one.
    m_pDatabaseDoc = database;
    return true;
}

namespace {

CRepOptionsDoc::FileWriter& TestFileWriter()
{
    // Created on the first call and shared by all option documents. It starts empty, which means
    // that the file is written normally.
    static CRepOptionsDoc::FileWriter writer;
    return writer;
}

} // namespace

CRepOptionsDoc::FileWriter CRepOptionsDoc::SetFileWriterForTests(FileWriter writer)
{
    // The writer set before is returned, so a test can put it back when it is done.
    return std::exchange(TestFileWriter(), std::move(writer));
}

bool CRepOptionsDoc::OnSaveDocument(const QString& path)
{
    // Only an options file of its own kind is ever replaced.
    if (!CheckSaveTarget(path, FileKind::ReportOptions))
        return false;
    // The bytes are complete in memory before the target is touched.
    const QByteArray bytes = SaveBytes();
    // The bytes go to a temporary file that replaces the old one only when
    // all of them were written.
    QSaveFile file(path);
    // A writer set for tests must return the number of bytes it wrote; a smaller number makes the
    // save fail as a full disk would.
    const auto write = [&file, &bytes] {
        return TestFileWriter() ? TestFileWriter()(file, bytes) : file.write(bytes);
    };
    // The order matters: commit runs only after every byte was written. When an earlier step fails
    // it is never called, and QSaveFile discards the temporary file and leaves the old one as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || write() != bytes.size() || !file.commit()) {
        ErrorBox(ResString(kStrCannotSave), path);
        return false;
    }
    return true;
}
