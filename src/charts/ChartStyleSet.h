// How a chart box looks and what it shows: frame, corners, fills, shadow and
// colours, eight font descriptions, the content settings of its person and
// partner sections, the pictures, fixed texts and icons it adds, and the rule
// that says which boxes a style applies to. The chart options hold a list of
// these: the first is the default style of every box, every later one is
// merged over a copy of it for the boxes its rule matches.
//
// A style set holds a value when the value is not -1 (frame, content and
// picture values), not 0 (the two frame margins), or when its mark is set in
// m_nSetMask (colours and fonts). Merging copies only held values.
//
// Guarantees:
//   * Serialize writes the newest record (its own version 3602) and reads
//     every older one, turning old content choices into the current flags
//     and lists, old margins into thousandths of an inch and old rule kinds
//     into list codes.
//   * Reading checks every count against the bytes left and refuses a
//     record version it does not know; a refused or short record leaves the
//     archive failed.
//   * Merging the same set twice adds no fixed text or icon twice.
#pragma once

#include "platform/LogFontEx.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QFont>

#include <array>
#include <optional>

class CLayoutArchive;
class CMyDC;

class CChartStyleSet
{
public:
    static constexpr int kVersion = 3602;
    static constexpr int kFontCount = 8;

    // Rule kinds.
    enum : int { kRuleList = 0, kRulePerson = 1, kRuleEventType = 2 };
    // Parts of Merge.
    enum : int { kPartAll = -1, kPartPerson = 128, kPartFamily = 256, kPartPartner = 512 };
    // List codes of the built-in styles.
    enum : int { kCodeDefault = 100, kCodeSecondClass = 103, kCodeFirstClass = 105, kCodeMarkedClass = 107 };
    // Marks of m_nSetMask.
    enum : quint32 {
        kMarkDefaultA = 0x0001,
        kMarkDefaultB = 0x0002,
        kMarkFont5 = 0x0004,
        kMarkFont6 = 0x0008,
        kMarkFont7 = 0x0010,
        kMarkFill = 0x0020,
        kMarkFrame = 0x0040,
        kMarkMarker = 0x0080,
        kMarkShadow = 0x0100,
        kMarkFont0 = 0x0200,
        kMarkFont1 = 0x0400,
        kMarkFont2 = 0x0800,
        kMarkFont3 = 0x1000,
        kMarkFont4 = 0x2000,
        kOwnMarks = 0x3FFF, // the marks the operations here set and clear
    };
    // Key bits of chart generation: the first rule set that applies gets 64,
    // each later one the next higher bit.
    static constexpr quint32 kFirstKeyBit = 64;

    // The content settings of a person or partner section.
    struct Content
    {
        int NameFlags = 8;
        QString NameTypes;
        int DetailFlags = 0;
        QString DetailItems;
        int EventFlags = 0x400;
        QString EventTags;
        int EventParts = 1;
        int NoteFlags = 0;
        friend bool operator==(const Content&, const Content&) = default;
    };
    // The fixed texts and icons one section adds.
    struct Extras
    {
        QStringList FixedTexts;
        QStringList IconFiles;
        QList<int> IconNumbers;
        friend bool operator==(const Extras&, const Extras&) = default;
    };

    CChartStyleSet() = default;

    // The file record (see the guarantees).
    void Serialize(CLayoutArchive& archive);

    // Resets the set for list code code (above 0: the set takes the list's
    // name and rule id; below 0: a rule set), its format and its content.
    void SetDefaults(int code, bool resetFormat, bool resetContent);
    // Every stored value, the rule, the name and the marks; the key bit stays.
    void Copy(const CChartStyleSet& other);
    // Takes over what other holds, for the part (kPart...).
    void Merge(const CChartStyleSet& other, int part);
    // The text in the letter case of the font of that slot (0 to 7; any
    // other slot is taken as 0).
    void ApplyCase(QString& out, const QString& text, int slot) const;

    // The key bit after the one given last (0 when none was given yet); 0
    // when the bits are used up, so that a chart never wraps a key word
    // around into bits that mean something else.
    static quint32 NextKeyBit(quint32 lastGiven);

    // The name of a built-in list code as styles show it.
    static QString ListDisplayName(int code);

    // Equal in every value the record stores.
    bool SameStoredValues(const CChartStyleSet& other) const;

    int m_nRuleKind = kRuleList;
    int m_nRuleId = 0;
    QString m_strName;
    quint32 m_nKeyBit = 0; // given during one chart generation; not saved
    int m_nCornersA = 1;
    int m_nCornersB = 1;
    int m_nFillA = -1;
    int m_nFillB = -1;
    int m_nFrameStyle = -1;
    int m_nFrameOption = -1;
    int m_nShadowSide = -1;
    int m_nFrameWidth = -1;
    int m_nMarkerWidth = -1;
    int m_nShadowDepth = 0;
    int m_nMarginA = 0;
    int m_nMarginB = 0;
    quint32 m_crFill = 0xFFFFFFFFu;
    quint32 m_crFrame = 0xFFFFFFFFu;
    quint32 m_crMarker = 0xFFFFFFFFu;
    quint32 m_crShadow = 0xFFFFFFFFu;
    std::array<CLogFontEx, kFontCount> m_fonts{};
    Content m_person;
    Content m_partner;
    Extras m_personExtras;
    Extras m_partnerExtras;
    Extras m_familyExtras;
    std::array<int, 3> m_personPictures{};
    std::array<int, 3> m_partnerPictures{};
    std::array<int, 3> m_familyPictures{};
    quint32 m_nSetMask = 0;

    // --- Drawing fonts: made for one drawing or measuring pass ---------------------
    // Screen fonts of the eight descriptions at the drawing's zoom (1 with
    // fixedSize or on a printer) times scale, the four reduced fonts (slots
    // 0, 1, 2 and 5 at two thirds of their height) and the frame sizes in
    // device units. When the first or the second font cannot be made no
    // further one is made; FontsMade() is true either way until FreeFonts.
    void CreateFonts(const CMyDC& dc, bool fixedSize, double scale);
    void FreeFonts();
    bool FontsMade() const { return m_bFontsMade; }
    // Slot 0-7 (none outside); reduced font 0-3 for slots 0, 1, 2 and 5.
    const std::optional<QFont>& ScreenFont(int slot) const;
    const std::optional<QFont>& ReducedFont(int index) const;
    // The reduced descriptions of the last CreateFonts.
    const std::array<CLogFontEx, 4>& ReducedDescriptions() const { return m_reducedDescriptions; }
    int m_nScaledFrameWidth = 0;
    int m_nScaledMarkerWidth = 0;
    int m_nScaledShadowDepth = 0;
    int m_nScaledMarginA = 0;
    int m_nScaledMarginB = 0;

private:
    std::array<std::optional<QFont>, kFontCount> m_screenFonts;
    std::array<std::optional<QFont>, 4> m_reducedFonts;
    std::array<CLogFontEx, 4> m_reducedDescriptions{};
    bool m_bFontsMade = false;

    void ReadOldChoices(CLayoutArchive& archive);
    void WriteContent(CLayoutArchive& archive, const Content& content) const;
    void ReadContent(CLayoutArchive& archive, Content& content);
    void WriteExtras(CLayoutArchive& archive, const Extras& extras) const;
    bool ReadExtras(CLayoutArchive& archive, Extras& extras);
    std::array<int*, 10> FrameValues();
};
