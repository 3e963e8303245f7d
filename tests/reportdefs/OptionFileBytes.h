// Report option files written by the tests from the byte layout of each
// file version, independently of the document's own writer: a source
// document gives the values, a shape says what to write differently (a
// damaged count, a type out of range, the old coded forms).
#pragma once

#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include "database/LineageStruct.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QtEndian>

#include <map>
#include <optional>
#include <string>

// Produces the bytes of a report option file for a chosen version, taking the values from a
// CRepOptionsDoc. OptionFileShape holds the version and the deviations from the source document,
// and OptionFileWriter walks the layout once from top to bottom, appending to one buffer. The
// version decides at each branch whether a value is present, which form it takes and how strings
// and measurements are encoded. Values have no tags in the file, so the order of the calls in
// Write is the format itself.
struct OptionFileShape {
    int version = 3602;
    std::optional<qint32> type;             // written instead of the source's type
    qint32 oldListKind = 0;                 // the word before 3021
    std::optional<qint32> pedigreeChoice;
    // The keys must match the names given to Count; one that matches none has no effect. Just the
    // number changes, while the real elements are still written after it, so count and content
    // disagree on purpose.
    std::map<std::string, qint32> counts;   // "members", "names", "sections", "parts", "contents",
                                            // "fields", "media", "pictures": written instead
    QByteArray versionDigits;               // written instead of the version's digits
    QByteArray kindTag = "ROPT";
    QByteArray productTag = "TMRX";
    // Takes the place of a non-zero choice; a zero in the source is still written as 0.
    qint32 oldFamilyChoice = 5;             // before 3017 (any non-zero reads as 1)
    // Written before 3600 where newer files have the two person group masks.
    qint32 oldMaskCode1 = 5, oldMaskCode2 = 5;
    // Written before 3106 where newer files have narrative choices 5 and 6.
    qint32 oldClauseA = 1, oldClauseB = 0;
    // Coded content choices of files before 3600 (tag, group, choice A,
    // choice B, event, fixed, mode, kind A, kind B).
    std::array<qint32, 9> contentCodes = {7, 2, 3, 0, 4, 3, 1, 2, 8};
    qint32 oldFieldChoice = 1;
    // The stored selection word of fields (by index) before 3600, where it
    // holds the id of a record the column selected; 0 for the others.
    std::map<int, qint32> oldFieldBits;
};

// The buffer is not cleared between calls, so use one writer for one file.
class OptionFileWriter
{
public:
    // The shape is copied, so a temporary may be passed in.
    explicit OptionFileWriter(const OptionFileShape& shape) : m_shape(shape), m_v(shape.version) {}

    QByteArray Write(CRepOptionsDoc& d)
    {
        Raw(m_shape.productTag);
        Raw(m_shape.kindTag);
        // The test is for null, not for empty: a non-null empty array leaves the digits out
        // altogether, while the untouched default writes the version number.
        Raw(m_shape.versionDigits.isNull() ? QByteArray::number(m_v) : m_shape.versionDigits);
        Int(m_shape.type.value_or(d.m_ReportType));
        Str(d.m_DatabasePath);

        const CLineageStruct& l = d.GetLineage();
        // Lists are a count followed by their elements. The loop runs over the real elements, even
        // when the shape has replaced the count.
        Int(Count("members", l.m_Members.size()));
        for (int m : l.m_Members)
            Int(m);
        Int(Count("names", l.m_MemberNames.size()));
        for (const QString& n : l.m_MemberNames)
            Str(n);
        for (int value : {l.m_AncestorMode, l.m_AncestorDateLimit, l.m_AncestorGenerations, l.m_DescendantMode,
                 l.m_DescendantDateLimit, l.m_DescendantGenerations, l.m_RelationFilter, l.m_UpwardMode,
                 l.m_UpwardGenerations, l.m_DownwardMode, l.m_DownwardGenerations, l.m_LimitSwitch})
            Int(value);
        // Sits between the limit switch and the option bits, so it cannot be moved to the end of
        // the block.
        if (m_v >= 3600)
            Int(l.m_OptionChoice);
        Int(l.m_OptionBits);

        Ints({d.m_FirstChoice, d.m_GenerationsMode, d.m_FirstGeneration, d.m_LastGeneration, d.m_SecondChoice,
            d.m_Switch1151, d.m_Switch1269});
        // With a source value of 1, a 3016 file gets the 5 from the shape and a 3017 file gets the
        // 1.
        Int(m_v < 3017 && d.m_FamilyChoice ? m_shape.oldFamilyChoice : d.m_FamilyChoice);
        Ints({d.m_Switch1275, d.m_ReportSubtype, d.m_WebOutput, d.m_ListOption1279, d.m_ListOption1280});
        // Versions from 3021 have this value, earlier ones have the old list kind further down. A
        // file holds one or the other, at different places.
        if (m_v >= 3021)
            Int(d.m_ListOption1282);
        if (m_v >= 3300)
            Int(d.m_ProjectOption);
        Ints({d.m_FamilyIndividualMode, m_shape.pedigreeChoice.value_or(d.m_PedigreeChoice), d.m_SelectionBits});
        if (m_v < 3021)
            Int(m_shape.oldListKind);
        Ints({d.m_FamilyCount, d.m_LabelWidth, d.m_LabelHeight, d.m_LabelsAcross, d.m_LabelsDown});
        if (m_v >= 3602)
            Str(d.ReturnAddress());
        Int(d.m_PedigreeNumber);
        Str(d.m_PedigreeText);
        Str(d.m_ReportTypeName);
        if (m_v >= 3022)
            Int(d.m_ListOptionNumber);
        Ints({d.m_TitlePageOn, d.m_CompactTitlePage});
        Str(d.m_TitleText);
        Str(d.m_SubtitleText);
        Ints({d.m_ContentsOn, d.m_ContentsSwitch});
        Str(d.m_AuthorTitleText);
        Int(d.m_ResearcherId);
        for (const CLogFontEx* f : {&d.m_TitleFont, &d.m_SubtitleFont, &d.m_AuthorFont, &d.m_Contents1Font,
                 &d.m_Contents2Font})
            Font(*f);
        Ints({d.m_Type9SectionOn, d.m_Type9SectionSwitch});

        // The cast turns the container's size into the signed type that Count takes.
        Int(Count("sections", qsizetype(d.m_Sections.size())));
        for (const auto& s : d.m_Sections) {
            Ints({s->m_nSectionId, s->m_nFlags, s->m_SectionType, s->m_KeyId, s->m_Generation});
            Str(s->m_GenerationText);
            Int(s->m_NewPage);
            Str(s->m_Title);
            Str(s->m_Detail);
            // The two zeros hold places in the layout that have no source value here; without them
            // the margins would move up by eight bytes.
            Ints({s->m_SectionOption, 0, 0, s->m_LeftMargin, s->m_TopMargin, s->m_RightMargin, s->m_BottomMargin,
                s->m_Gutter, s->m_MirrorMargins, s->m_OuterLeft, s->m_OuterRight});
            // All four lists ask for "parts", so one replaced count affects each of them in each
            // section.
            for (const QStringList* parts : {&s->m_OddHeader, &s->m_EvenHeader, &s->m_OddFooter, &s->m_EvenFooter}) {
                Int(Count("parts", parts->size()));
                for (const QString& p : *parts)
                    Str(p);
            }
        }
        // The index switches are stored out of index order, 4, 3, 0, 2, 1, 5, with m_IndexOn
        // between 3 and 0. The names are no guide to the file position.
        const auto& ix = d.m_IndexSwitch;
        Ints({d.m_IndexColumns, d.m_IndexEntryForm, ix[4], ix[3], d.m_IndexOn, ix[0], ix[2], ix[1], ix[5],
            d.m_Endnotes, d.m_SourcesSectionOn});
        Font(d.m_IndexFont);
        Int(d.m_BodyFormatChoice);
        for (const CLogFontEx* f : {&d.m_OddHeaderFont, &d.m_EvenHeaderFont, &d.m_GenerationHeadingFont,
                 &d.m_FooterFont, &d.m_SectionHeaderFont})
            Font(*f);
        Str(d.m_OddHeaderText);
        Str(d.m_EvenHeaderText);
        Int(d.m_GenerationHeadingStyle);
        Str(d.m_FooterText);
        Ints({d.m_OddHeaderPosition, d.m_EvenHeaderPosition, d.m_FooterPosition, d.m_GenerationHeadingChoice,
            d.m_SectionTitleAlignment});
        Str(d.m_SectionTitlePattern);
        if (m_v >= 3100) {
            Int(d.m_CitationPlacement);
            Str(d.m_CitationText);
            Str(d.m_CitationSeparator);
        }

        Int(Count("contents", d.m_ContentSets.size()));
        for (const CRepContentSet& c : d.m_ContentSets) {
            Int(c.m_Kind);
            // Both forms take nine integers. The older one ignores the source's bits and gives
            // each content set the same codes from the shape.
            if (m_v >= 3600) {
                Ints({c.m_TagBits, c.m_GroupBits, c.m_ChoiceBitsA, c.m_ChoiceBitsB, c.m_EventBits, c.m_FixedBits,
                    c.m_Mode, c.m_KindBitsA, c.m_KindBitsB});
                // The three lists came with 3601, so a 3600 file has the bits without them.
                if (m_v >= 3601) {
                    Str(c.m_TagList);
                    Str(c.m_GroupList);
                    Str(c.m_EventList);
                }
            } else {
                for (qint32 code : m_shape.contentCodes)
                    Int(code);
            }
            Ints({c.m_Flag1, c.m_Flag2, c.m_Flag3, c.m_Flag4});
        }
        Ints({d.ContentLevel(), d.ContentSwitch(1), d.ContentSwitch(2), d.ContentSwitch(3)});
        Ints({d.m_CitationMode, d.m_CitationSwitch, d.m_ReportContentStyle, d.m_ShowBirthdays, d.m_BirthdayAnnotation,
            d.m_FirstWeekday, d.m_CalendarMonth, d.m_WeekRowLayout, d.m_CalendarYear, d.m_ShowAnniversaries,
            d.m_AnniversaryAnnotation, d.m_AgeLimit});

        Int(Count("fields", d.m_Fields.size()));
        // The index is needed because oldFieldBits is keyed by a field's position.
        for (qsizetype i = 0; i < d.m_Fields.size(); ++i) {
            const CRepField& f = d.m_Fields[i];
            Ints({f.m_SourceId, f.m_FieldKind, f.m_Variant, f.m_FieldOptionA});
            Str(f.m_HeadingLabel);
            Str(f.m_Label);
            Str(f.m_ShownLabel);
            Ints({f.m_FieldOptionB, f.m_SortDirection, f.m_SortPosition, f.m_FieldSwitch, f.m_FieldFlags});
            Int(m_v < 3600 ? m_shape.oldFieldChoice : f.m_OldChoice);
            const auto oldBits = m_shape.oldFieldBits.find(int(i));
            // From 3600 on the source's bits are written; before that, the ID the shape gives for
            // this index, or 0. With {2: 15} in a 3500 file, fields 0 and 1 get 0 and field 2 gets
            // 15.
            Int(m_v >= 3600 ? f.m_SelectBits : oldBits == m_shape.oldFieldBits.end() ? 0 : oldBits->second);
            Str(f.m_SelectList);
            Int(f.m_FieldOptionE);
            if (m_v >= 3017)
                Str(f.m_Qualifier);
        }
        if (m_v >= 3017) {
            Ints({d.DetailSwitchA(), d.DetailSwitchB()});
            for (int n = 1; n <= 7; ++n)
                Int(d.DetailSwitch(n));
        }
        if (m_v >= 3203)
            Int(d.DetailSwitchC());

        Int(Count("media", d.m_MediaSets.size()));
        // Thirteen integers for each set, in file order: choice A comes after the position, not
        // before choice B.
        for (const CRepMediaSet& m : d.m_MediaSets)
            Ints({m.m_Index, m.m_MediaOn, m.m_MediaChoiceB, m.m_MediaChoiceC, m.m_MediaPosition, m.m_MediaChoiceA,
                m.m_MediaMode, m.m_MediaSize, m.m_MediaModeB, m.m_MediaSizeB, m.m_MediaFlag, m.m_MediaSelect,
                m.m_MediaFlagB});
        Ints({d.m_PicturesOnce, d.PictureMode()});
        Str(d.m_TitlePictureText);
        Int(d.m_TitlePictureId);
        Font(d.PictureTitleFont());
        Font(d.CaptionFont());
        Int(Count("pictures", d.m_CalendarPictureTexts.size()));
        for (const QString& t : d.m_CalendarPictureTexts)
            Str(t);

        // Two integers either way, so the offsets after them do not depend on this branch.
        if (m_v >= 3600)
            Ints({d.m_PersonGroupMask1, d.m_PersonGroupMask2});
        else
            Ints({m_shape.oldMaskCode1, m_shape.oldMaskCode2});
        const auto& sw = d.m_NarrativeSwitch;
        const auto& ch = d.m_NarrativeChoice;
        // The switches and choices are interleaved and out of index order. Choices 5 and 6 follow
        // in the version branch, and 3 and 4 after that.
        Ints({d.m_NarrativeRadio, sw[0], sw[1], ch[2], ch[0], sw[3], ch[1], sw[5], sw[4], sw[6], sw[2]});
        if (m_v >= 3106)
            Ints({ch[5], ch[6]});
        else
            Ints({m_shape.oldClauseA, m_shape.oldClauseB});
        // Indents go through Measure: 1250 is written as 125 before 3602 and as 1250 from then on.
        // The division drops the last digit, so 1255 also becomes 125.
        Ints({ch[3], ch[4], Measure(d.m_NarrativeIndent1), Measure(d.m_NarrativeIndent2)});

        const auto& sp = d.m_FormatSpacing;
        Ints({Measure(d.m_TopMargin), Measure(d.m_BottomMargin), Measure(d.m_LeftMargin), Measure(d.m_RightMargin),
            Measure(sp[0]), Measure(sp[1]), Measure(d.m_BindingMargin), d.m_FormatSwitch2, Measure(sp[2]),
            Measure(sp[3]), d.m_SectionSwitch1280, d.m_NewPagePerPerson, d.m_PageNumberPosition,
            d.m_PageNumberStyle});
        Str(d.m_FirstPageNumberText);
        Ints({d.m_FormatSwitch1, d.m_PrintDatePosition, d.m_TreeLineStyle, d.m_TextSwitchA, d.m_TextSwitchC,
            d.m_TextSwitchB});
        if (m_v >= 3004)
            Int(d.m_TextSwitchD);
        Font(d.m_BodyFont);
        Font(d.m_LabelFont);
        // The two note fonts stand between the label font and the page number font, so an older
        // file goes straight from one to the other.
        if (m_v >= 3111) {
            Font(d.m_GeneralNotesFont);
            Font(d.m_ResearchNotesFont);
        }
        Font(d.m_PageNumberFont);
        const auto& a = d.m_FrameA;
        const auto& b = d.m_FrameB;
        Ints({d.m_FramesOn, a.on, Measure(a.width), a.lineStyle, a.choice, a.count, b.on, Measure(b.width),
            b.lineStyle, b.choice, b.count});
        // Of the eleven box values just the first two are measurements; scaling the others would
        // corrupt them in files before 3602.
        for (int i = 0; i < 11; ++i)
            Int(i <= 1 ? Measure(d.BaseBox(i)) : d.BaseBox(i));
        Ints({d.m_BoxSetting[0], d.m_BoxValue[0], d.m_BoxSetting[1], d.m_BoxValue[1], d.m_BoxSetting[2],
            d.m_BoxValue[2], d.m_BoxSetting[3], d.m_BoxValue[3]});
        // The frame colours are kept apart from the other frame values and come here, ahead of the
        // box colours.
        Ints({a.colour, b.colour});
        for (int c : d.m_BoxColour)
            Int(c);
        return m_bytes;
    }

private:
    // Gives the count to write: the shape's number if it has one under this name, otherwise the
    // real size. The replacement is not checked, so a negative or far too large count can be
    // written.
    qint32 Count(const char* name, qsizetype actual) const
    {
        const auto it = m_shape.counts.find(name);
        return it == m_shape.counts.end() ? qint32(actual) : it->second;
    }
    // Files before 3602 held measurements in hundredths of an inch.
    int Measure(int value) const { return m_v < 3602 ? value / 10 : value; }
    void Raw(const QByteArray& bytes) { m_bytes += bytes; }
    void Int(qint32 value)
    {
        char b[4];
        // Fixes the byte order, so the file is the same on any host.
        qToLittleEndian(value, b);
        m_bytes.append(b, 4);
    }
    // Braced values are evaluated and written from left to right, so a call reads in file order.
    void Ints(std::initializer_list<qint32> values)
    {
        for (qint32 v : values)
            Int(v);
    }
    // Older files hold 8-bit strings; the newest the UTF-16 form.
    void Str(const QString& text)
    {
        if (m_v < 3602) {
            const QByteArray latin = text.toLatin1();
            // The byte 0xFF announces a two-byte length, so one byte can count no further than
            // 254. A length of 254 is written as FE, 255 as FF FF 00 and 300 as FF 2C 01.
            if (latin.size() < 255) {
                m_bytes.append(char(latin.size()));
            } else {
                m_bytes.append('\xFF');
                char b[2];
                qToLittleEndian(quint16(latin.size()), b);
                m_bytes.append(b, 2);
            }
            m_bytes += latin;
            return;
        }
        // Three marker bytes, then the number of UTF-16 units in one byte, then two bytes for each
        // unit, low byte first: "ab" becomes FF FE FF 02 61 00 62 00.
        m_bytes.append("\xFF\xFE\xFF", 3);
        m_bytes.append(char(text.size())); // the texts of the tests are short
        for (QChar c : text) {
            char b[2];
            qToLittleEndian(c.unicode(), b);
            m_bytes.append(b, 2);
        }
    }
    void Font(const CLogFontEx& font)
    {
        // CLogFontEx writes to a stream, so the font goes into a buffer of its own first and is
        // then appended like any other bytes.
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        font.Write(stream);
        m_bytes += bytes;
    }

    OptionFileShape m_shape;
    int m_v;
    QByteArray m_bytes;
};
