// The report definition: the report type, the person or record selection,
// every option the report option pages edit, the section list, the content,
// media and list-column selections and the fonts of the report's paragraph
// styles. It is saved on its own as a report option file (.TRO) and a copy
// of it is embedded in every saved report file through the same record.
//
// Option file: "TMRX", "ROPT" and the version as four ASCII digits, then the
// record. Versions 3003 to 3602 are read; 3602 is written. Measurements are
// the options base's (thousandths of an inch, or negated hundredths of a
// millimetre); files before 3602 held them in hundredths of an inch.
//
// Guarantees:
//   * Reading never trusts the file: every count is checked against the
//     bytes left before anything is made, the version must be four digits
//     in range and the report type 1 to 19; anything else refuses the file
//     with a message and leaves the document with no sections or
//     selections. The pedigree choice is clamped to 4 to 6.
//   * Opening binds to the active database; a database the file names is
//     opened only when the user agrees, never silently.
//   * Saving writes a temporary file and renames it over the target only
//     when everything was written: a failed save leaves the old file as it
//     was and reports the failure.
//   * CopyFrom copies every stored member, the bound database and the person
//     selection; sections are copied without their header and footer parts.
#pragma once

#include "reportdefs/RepSelections.h"

#include "layout/GenOptionsDoc.h"
#include "platform/LogFontEx.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CLayoutArchive;
class CLineageStruct;
class CRepSection;

struct CRepOptionsFrameGroup {
    int on = 0, width = 0, lineStyle = 0, choice = 0, count = 0, colour = 0;
    friend bool operator==(const CRepOptionsFrameGroup&, const CRepOptionsFrameGroup&) = default;
};

// The stored values of the report options, one plain copyable block.
struct CRepOptionsValues {
    using FrameGroup = CRepOptionsFrameGroup;

    int m_nFileVersion = 3602;

    // Type and selection.
    int m_ReportType = 1;
    int m_FirstChoice = 0;
    int m_GenerationsMode = 0;
    int m_FirstGeneration = 0, m_LastGeneration = 0;
    int m_SecondChoice = 0;
    int m_ReportSubtype = 0;
    int m_Switch1151 = 0, m_Switch1269 = 0, m_Switch1275 = 0;
    int m_FamilyChoice = 0;
    int m_WebOutput = 0;
    int m_ListOption1279 = 0, m_ListOption1280 = 0, m_ListOption1282 = 0;
    int m_ProjectOption = 0;
    int m_FamilyIndividualMode = 0;
    int m_PedigreeChoice = 4; // generations per pedigree chart, 4 to 6
    int m_SelectionBits = 0;  // 1 saved selection, 2 current record, 4 all records
    int m_FamilyCount = 0;
    int m_LabelWidth = 0, m_LabelHeight = 0;
    int m_LabelsAcross = 0, m_LabelsDown = 0;
    int m_PedigreeNumber = 0;
    QString m_PedigreeText;
    QString m_ReportTypeName;
    int m_ListOptionNumber = 0;

    // Front matter.
    int m_TitlePageOn = 0, m_CompactTitlePage = 0;
    QString m_TitleText, m_SubtitleText, m_AuthorTitleText;
    int m_ContentsOn = 0, m_ContentsSwitch = 0;
    int m_ResearcherId = 0;
    int m_Type9SectionOn = 0, m_Type9SectionSwitch = 0;
    CLogFontEx m_TitleFont, m_SubtitleFont, m_AuthorFont, m_Contents1Font, m_Contents2Font;

    // Back matter.
    int m_IndexEntryForm = 0;
    int m_IndexOn = 0;
    std::array<int, 6> m_IndexSwitch{}; // switches 1 to 6
    int m_IndexColumns = 0;             // the column count less 1
    int m_Endnotes = 0;
    int m_SourcesSectionOn = 0;
    CLogFontEx m_IndexFont;

    // Headers and footers.
    CLogFontEx m_OddHeaderFont, m_EvenHeaderFont, m_GenerationHeadingFont, m_FooterFont, m_SectionHeaderFont;
    QString m_OddHeaderText, m_EvenHeaderText;
    int m_GenerationHeadingStyle = 0;
    QString m_FooterText;
    int m_OddHeaderPosition = 0, m_EvenHeaderPosition = 0, m_FooterPosition = 0;
    int m_GenerationHeadingChoice = 0;
    int m_SectionTitleAlignment = 0;
    QString m_SectionTitlePattern;

    // Content and detail.
    QList<CRepContentSet> m_ContentSets;
    int m_ReportContentStyle = 0;
    int m_CitationMode = 0, m_CitationSwitch = 0, m_CitationPlacement = 0;
    QString m_CitationText, m_CitationSeparator;

    QList<CRepField> m_Fields;

    // Calendar.
    int m_ShowBirthdays = 0, m_BirthdayAnnotation = 0, m_FirstWeekday = 0, m_CalendarMonth = 0;
    int m_WeekRowLayout = 0, m_CalendarYear = 0, m_ShowAnniversaries = 0, m_AnniversaryAnnotation = 0;
    int m_AgeLimit = 0;

    // Media.
    QList<CRepMediaSet> m_MediaSets;
    int m_PicturesOnce = 0;
    QString m_TitlePictureText;
    int m_TitlePictureId = 0;
    QStringList m_CalendarPictureTexts;

    // Narrative: switches and choices 1 to 7 at indexes 0 to 6.
    int m_PersonGroupMask1 = 0, m_PersonGroupMask2 = 0;
    int m_NarrativeRadio = 0;
    std::array<int, 7> m_NarrativeSwitch{};
    std::array<int, 7> m_NarrativeChoice{};
    int m_NarrativeIndent1 = 0, m_NarrativeIndent2 = 0;

    // Format.
    int m_TopMargin = 0, m_BottomMargin = 0, m_LeftMargin = 0, m_RightMargin = 0;
    std::array<int, 4> m_FormatSpacing{}; // spacings 1 to 4
    int m_BindingMargin = 0;
    int m_FormatSwitch1 = 0, m_FormatSwitch2 = 0;
    int m_SectionSwitch1280 = 0;  // sections start on odd pages
    int m_NewPagePerPerson = 0;   // 0 no, 1 yes, 2 mixed
    int m_PageNumberPosition = 0, m_PageNumberStyle = 0;
    QString m_FirstPageNumberText;
    int m_PrintDatePosition = 0;
    int m_TreeLineStyle = 0;
    int m_TextSwitchA = 0, m_TextSwitchB = 0, m_TextSwitchC = 0, m_TextSwitchD = 0;
    int m_BodyFormatChoice = 0;
    CLogFontEx m_BodyFont, m_LabelFont, m_GeneralNotesFont, m_ResearchNotesFont, m_PageNumberFont;

    // Frames.
    int m_FramesOn = 0;
    FrameGroup m_FrameA, m_FrameB;
    std::array<int, 4> m_BoxSetting{}, m_BoxValue{};
    std::array<int, 5> m_BoxColour{};

    // Not stored.
    int m_GenerationsCache = 0;
    int m_GenerationSections = 0;
    int m_Variant1 = 0;
    int m_IndexValue = 1;
    int m_FurtherValue = 0;
};

class CRepOptionsDoc : public CGenOptionsDoc, public CRepOptionsValues
{
public:
    static constexpr int kPedigreeChoiceMin = 4;
    static constexpr int kPedigreeChoiceMax = 6;
    // Counts of the default selection arrays.
    static constexpr int kContentSetCount = 6;
    static constexpr int kMediaSetCount = 9;
    static constexpr int kCalendarPictureCount = 13;

    CRepOptionsDoc();
    ~CRepOptionsDoc() override;

    // --- The options base's operations --------------------------------------
    // The base page metrics, then the report type name in the report
    // language.
    void CalcPageMetrics() override;
    bool IsReportOptions() const override { return true; }
    // Makes the document the application's default options of its type and
    // sets the type.
    void ChangeKind(int type) override;
    // Every default of the type (0 keeps the current type).
    void SetDefaults(int type) override;
    void SetReportType(int type);
    void UpdateTypeName();
    void CopyFrom(const CRepOptionsDoc& other);

    // Type names in the report language: for "[TYPE]" and "[DATATYPE]", and
    // for "[REPTYPE]"; empty for type 18 and unknown types.
    static QString GetTypeName(int type);
    static QString GetReportTypeName(int type);
    // A header or footer pattern with the tokens the options know replaced,
    // in this order: [TITLE], [SUBTITLE], [AUTHORTITLE], [TYPE] and
    // [DATATYPE], [REPTYPE], the report language's words for [OF], [FOR] and
    // [PAGE], and the researcher's name and preferred address for
    // [RESEARCHER] and [ADDRESS] (empty when the researcher is not in the
    // bound database). Section and report tokens are left for later.
    QString ExpandHeaderTokens(const QString& pattern) const;

    // --- Documents -------------------------------------------------------------
    // Binds to the active database; false when none is open.
    bool OnNewDocument();
    // Reads the option file and binds to a database (see above); false, with
    // the reason shown, when the file cannot be used.
    bool OnOpenDocument(const QString& path);
    bool OnSaveDocument(const QString& path);
    // Tests put a failing writer in the way of the temporary file; none:
    // the file's own write. Returns the writer before.
    using FileWriter = std::function<qint64(QIODevice& file, const QByteArray& bytes)>;
    static FileWriter SetFileWriterForTests(FileWriter writer);
    // The option file's bytes and their reader; path names the file in
    // messages. A refused file leaves no sections or selections.
    QByteArray SaveBytes();
    bool LoadBytes(const QByteArray& bytes, const QString& path);
    // The record inside an option or report file; version is the file's.
    void Serialize(CLayoutArchive& archive, int version);
    // Empties the sections and selections (after a refused file).
    void DeleteContents();

    // The sections in order; owned.
    std::vector<std::unique_ptr<CRepSection>> m_Sections;

    static bool IsTypeGroupB(int type);
    bool IsTypeGroupB() const { return IsTypeGroupB(m_ReportType); }
    // The print line of new reports and of old files' default footer.
    static QString DefaultFooterText();

    CLineageStruct& GetLineage() { return *m_pLineage; }
    const CLineageStruct& GetLineage() const { return *m_pLineage; }

    // The base's values by their report meaning.
    int& ContentLevel() { return m_selection[0]; }
    int& ContentSwitch(int n) { return m_selection[size_t(n)]; } // 1 to 3
    int& DetailSwitchA() { return m_details[0]; }
    int& DetailSwitchB() { return m_details[1]; }
    int& DetailSwitchC() { return m_details[2]; }
    int& DetailSwitch(int n) { return m_details[size_t(n + 2)]; } // 1 to 7
    int& PictureMode() { return m_nFurther; }
    // The base box values in the order of the file: spacings 1 and 2, frame
    // on, setting 1, value 1, setting 2, setting 3, value 2, colours 1 to 3.
    int& BaseBox(int index) { return m_further11[size_t(index)]; }
    CLogFontEx& PictureTitleFont() { return m_font1; }
    CLogFontEx& CaptionFont() { return m_font2; }
    QString& ReturnAddress() { return m_ReportText; }
    enum : int {
        kBaseBoxSpacing1 = 0,
        kBaseBoxSpacing2 = 1,
        kBaseFrameOn = 2,
        kBaseBoxSetting1 = 3,
        kBaseBoxValue1 = 4,
        kBaseBoxSetting2 = 5,
        kBaseBoxSetting3 = 6,
        kBaseBoxValue2 = 7,
        kBaseBoxColour1 = 8,
    };

private:
    void SetTypeDefaults(int type);
    void SerializeNarrative(CLayoutArchive& archive, int version);
    void SerializeFormat(CLayoutArchive& archive, int version);
    // Names of individual flags and tags of media flags for old list
    // columns, from the bound or active database.
    QString LookUpFieldName(int fieldKind, int id) const;

    std::unique_ptr<CLineageStruct> m_pLineage;
    // Why the last read refused the record (a report type out of range);
    // empty for a damaged file.
    QString m_refusal;
};
