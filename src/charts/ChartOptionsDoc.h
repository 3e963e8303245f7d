// Every setting of one box chart: the chart kind, the person selection,
// titles, layout switches, box contents and styles, detail switches,
// connecting-line settings, colours, sizes, frames and eleven fonts. It is
// saved as a chart option file ("TMRX", "COPT", version 3605; versions from
// 3004 are read) and chart generation takes a full copy of it.
//
// The stored values are named by their numbers in file order, 1 to 199:
// Value(n) for the numbers and colours, Text(n) for the texts and Font(n)
// for the font descriptions. Values the options base keeps (orientation,
// sectors, sizes, the base's selection, detail and further values, its two
// fonts) are reached the same way and live in the base.
//
// Guarantees:
//   * Reading a file refuses, with a message, a wrong product or kind tag, a
//     version that is not four ASCII digits from 3004 to 3605, and a file
//     that is cut short or holds a count or index it cannot hold; a refused
//     file leaves the defaults, never a half-read document.
//   * Every file reads into complete options: a missing or short part
//     priority table is filled up with the defaults, a file without style
//     sets gets the default style, and old measurements are scaled to the
//     current units.
//   * Opening a file never opens another family database without asking:
//     with an active database the options take it; else the user is asked
//     whether to open the one the file names.
//   * Saving writes a temporary file and renames it over the target only
//     when all of it was written, so a failed save leaves the old file.
//   * GetTypeWord and GetChartTypeWord change nothing.
#pragma once

#include "charts/ChartKinds.h"
#include "charts/ChartStyleSet.h"
#include "layout/GenOptionsDoc.h"
#include "platform/LogFontEx.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class CLayoutArchive;
class CLineageStruct;

class CChartOptionsDoc : public CGenOptionsDoc
{
public:
    // Chart kinds.
    enum : int {
        kKindNone = ChartKind::kNone,
        kAncestor = ChartKind::kAncestor,
        kDescendant = ChartKind::kDescendant,
        kRelated = ChartKind::kRelated,
        kConvergent = ChartKind::kConvergent,
        kEveryone = ChartKind::kEveryone,
    };
    static constexpr int kFileVersion = 3605;
    static constexpr int kOldestFileVersion = 3004;
    static constexpr int kFileTypeIndex = 41; // the view kind of chart options
    static constexpr int kValueCount = 199;
    static constexpr int kPriorityCount = 10;
    // The largest number of style sets a file may hold.
    static constexpr int kMaxStyleSets = 1000;
    // Longest key text of the titles before it is cut.
    static constexpr int kMaxKeyText = 100;

    // Named values used by the chart code.
    enum : int {
        kValueChartType = 4,
        kValueDetailMode = 7,
        kValueShowLiving = 8,
        kValueIncludePrivate = 9,
        kValueAlternateEvents = 10,
        kValueOrientation = 11,
        kValueSiblingOrder = 12,
        kValueAxisMode = 13,
        kValueLineStyle = 23,
        kValueSectorTurn = 27,
        kValueSpouseBoxes = 29,
        kValuePartnerJoin = 31,
        kValuePageSections = 37,
        kValueDoubleLevels = 40,
        kValueRepeatedDuplicates = 44,
        kValueColouring = 58,
        kValueDropLabelOnly = 63,
        kValueBlankEventLines = 64,
        kValueLinkMarkMode = 69,
        kValueBoxMarkMode = 70,
        kValueIdWithName = 72,
        kValueNameOption = 74,
        kValuePartnerBoxes = 83,
        kValuePartnerOptionB = 84,
        kValueLargestBoxHeight = 85,
        kValueSmallestBoxHeight = 86,
        kValueLargestBoxWidth = 89,
        kValueSmallestBoxWidth = 90,
        kValuePageOverlapAcross = 104,
        kValuePageOverlapDown = 105,
        kValuePagesAcross = 107,
        kValuePagePlace = 108,
        kValuePageOrder = 109,
        kValueScale = 110,
        kValueAlignLevels = 111,
        kValueTitlePlacement = 117,
        kValueLegendPlacement = 118,
        kValuePageNumberPlace = 130,
        kValueLevelColumn = 132,
        kValueNumberLevels = 133,
        kValueTimeLineColour = 134,
        kValueFirstFrameOn = 187,
        kValueSecondFrameOn = 188,
        kValueThirdFrameOn = 189,
    };
    // Texts.
    enum : int {
        kTextDatabasePath = 5,
        kTextBackgroundPicture = 60,
        kTextSpouseNumber = 76,
        kTextTitleTemplate = 113,
        kTextTitle = 114,
        kTextSubtitleTemplate = 115,
        kTextSubtitle = 116,
        kTextLegendTemplate = 119,
        kTextLegend = 120,
        kTextPageNumber = 129,
        kTextContinued = 131,
    };

    CChartOptionsDoc();
    ~CChartOptionsDoc() override;
    CChartOptionsDoc(const CChartOptionsDoc&) = delete;
    CChartOptionsDoc& operator=(const CChartOptionsDoc&) = delete;

    // --- The stored values --------------------------------------------------------
    // Value n of the numbers and colours (a scratch value for other numbers).
    int& Value(int n);
    int Value(int n) const;
    // Text n (5, 60, 76, 113-116, 119, 120, 129, 131; a scratch text else).
    QString& Text(int n);
    const QString& Text(int n) const;
    // Font n (78, 79, 135-143; a scratch font else).
    CLogFontEx& Font(int n);
    const CLogFontEx& Font(int n) const;
    static bool IsNumberValue(int n);
    static bool IsTextValue(int n);
    static bool IsFontValue(int n);

    int ChartType() const { return m_nChartType; }
    CLineageStruct& GetLineage() { return *m_pLineage; }
    const CLineageStruct& GetLineage() const { return *m_pLineage; }
    std::vector<CChartStyleSet>& StyleSets() { return m_StyleSets; }
    const std::vector<CChartStyleSet>& StyleSets() const { return m_StyleSets; }
    // Style set index; an index the options do not hold gives the default
    // style (there is always one).
    const CChartStyleSet& StyleSet(int index) const;
    QList<int>& PartPriorityTable() { return m_PartPriorityTable; }
    const QList<int>& PartPriorityTable() const { return m_PartPriorityTable; }

    // --- Operations ------------------------------------------------------------------
    // Resets every stored value for the kind (0 keeps the current kind).
    void SetDefaults(int kind) override;
    // Switches an open document to another kind; negative kinds are ignored.
    void ChangeKind(int kind) override;
    // The base's page metrics and then the chart's derived values.
    void CalcPageMetrics() override;
    // The base copy and every value here, the derived values included.
    virtual void CopyFrom(const CChartOptionsDoc& other);

    // The option file (the archive's direction decides). A refused file
    // leaves the archive failed; its message is shown here for a wrong tag
    // or version, else the caller shows the archive's message.
    void Serialize(CLayoutArchive& archive);
    // Opens a chart option file and settles the database the options are
    // used with (see the guarantees). False, with the message shown, when
    // the file is refused or no database is found.
    bool OnOpenDocument(const QString& path);
    // Writes the file through a temporary file; false, with a message, when
    // it could not be written (the old file is left as it was).
    bool OnSaveDocument(const QString& path);
    // A new document for the active database; false when none is open.
    bool OnNewDocument();
    // The file in its newest form, as OnSaveDocument writes it.
    QByteArray SaveBytes();

    // Fills the title, subtitle and legend texts from their templates.
    void ExpandTitles();
    // The names of the key persons joined into one text (see ExpandTitles).
    QString BuildKeyText() const;
    // Replaces the title tokens in text.
    void ExpandTokens(QString& text, const QString& keyText) const;
    // The [TYPE] and [CHARTTYPE] words of the current kind.
    QString& GetTypeWord(QString& out) const;
    QString& GetChartTypeWord(QString& out) const;
    // The caption string of the current kind.
    int CaptionStringId() const;
    // The window caption's word of a chart kind ("Descendant chart").
    static int CaptionStringIdOfKind(int kind);

    // --- Document state ------------------------------------------------------------
    QString m_strPathName;
    bool m_bModified = false;
    // The framework's delete-with-last-view switch.
    bool m_bAutoDelete = false;
    int m_nFileTypeIndex = kFileTypeIndex;
    int m_nFileVersion = kFileVersion;

    // --- Derived values -----------------------------------------------------------
    std::array<int, 5> m_boxMarks{};
    int m_bBoxMarks = 0;
    std::array<int, 5> m_lineMarks{};
    int m_bLineMarks = 0;
    int m_bInverted = 0;
    int m_nLineStyle = 0;
    int m_nEffectiveAxisMode = 0;
    int m_nEffectivePageSections = 0;
    int m_nTitlePlacement = 0;
    int m_nLegendPlacement = 0;
    int m_nCounterA = 0;
    int m_nCounterB = 0;
    double m_dSectorSpan = 0.0;
    double m_dStartAngle = 0.0;

private:
    void ReadFile(CLayoutArchive& archive);
    void WriteFile(CLayoutArchive& archive);
    void ReadValue(CLayoutArchive& archive, int n);
    void WriteValue(CLayoutArchive& archive, int n);
    void ReadStyleSets(CLayoutArchive& archive);
    void ReadPriorityTable(CLayoutArchive& archive);
    void ConvertOldMeasurements();
    void SetDefaultFonts();
    void CalcChartMetrics();
    bool BindDatabase();
    // Empty options of the kind: no key persons, no database path.
    void ClearContents(int kind);
    bool IsSharedFile() const;

    int m_nChartType = kKindNone;
    std::unique_ptr<CLineageStruct> m_pLineage;
    std::array<int, kValueCount + 1> m_values{};
    std::array<QString, kValueCount + 1> m_texts;
    std::array<CLogFontEx, 9> m_fonts{}; // 78, 79, 135-138, 141-143
    std::vector<CChartStyleSet> m_StyleSets;
    QList<int> m_PartPriorityTable;
    bool m_bRefusalShown = false; // the last read showed why it refused the file
    int m_scratchValue = 0;
    QString m_scratchText;
    CLogFontEx m_scratchFont;
};
