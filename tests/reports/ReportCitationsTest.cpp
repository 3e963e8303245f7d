// Citation groups of report text turned into notes: one entry per source
// with the places in the source joined, the full form for the first
// citation of a source, the short form after, "Ibid." for a repeated
// source, labels in mixed groups, notes inside notes in parentheses.
#include "reports/MarkupCodes.h"
#include "reports/ReportCitations.h"

#include "foundation/StringLoader.h"
#include "layout/GenDoc.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Citation rows kept in memory; the formatted text names the form, the
// source and the details, so each note shows how it was made.
class MemoryCitations : public CRepCitationSource
{
public:
    void Add(qint32 id, qint32 source, qint32 item, bool ownText, const QString& where)
    {
        m_rows.insert(id, RepCitationRow{id, source, item, ownText, where});
    }
    bool ReadCitation(qint32 id, RepCitationRow& row) override
    {
        if (!m_rows.contains(id))
            return false;
        row = m_rows.value(id);
        return true;
    }
    QString FormatCitation(qint32 citationId, unsigned style, const QString& details, QStringList& values) override
    {
        const qint32 source = m_rows.value(citationId).sourceId;
        values = {QStringLiteral("Source %1").arg(source), details};
        styles.append(style);
        const QString place = details.isEmpty() ? QString() : QStringLiteral(", ") + details;
        switch (style & 7) {
        case 1: return QStringLiteral("Full S%1%2.").arg(source).arg(place);
        case 2: return QStringLiteral("Short S%1%2.").arg(source).arg(place);
        default: return QStringLiteral("Ibid.%1.").arg(place);
        }
    }
    bool Cancelled() override { return cancelled; }

    QList<unsigned> styles;
    bool cancelled = false;

private:
    QMap<qint32, RepCitationRow> m_rows;
};

class ReportCitationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        // Source 1 has three citations, source 2 two with texts of their own.
        rows.Add(11, 1, 16, false, QStringLiteral("p. 4"));
        rows.Add(12, 1, 22, false, QStringLiteral("p. 9"));
        rows.Add(13, 1, 16, false, QStringLiteral("p. 4"));
        rows.Add(21, 2, 16, true, QStringLiteral("folio 3"));
        rows.Add(22, 2, 16, true, QString());
        rows.Add(31, 3, 23, false, QString());
        resolver.m_notes.open = QStringLiteral("<N>");
        resolver.m_notes.close = QStringLiteral("</N>");
        resolver.m_notes.sepOpen = QStringLiteral("<s>");
        resolver.m_notes.sepClose = QStringLiteral("</s>");
        resolver.m_expandGroup = [this](const QString& ids, bool insideNote) { return notes.ExpandGroup(ids, insideNote); };
        notes.m_settings.separator = QStringLiteral("; ");
    }

    QString Resolve(QString text)
    {
        resolver.Apply(text);
        return text;
    }

    MemoryCitations rows;
    QList<qint32> cited;
    CRepMarkupResolver resolver{CGenDoc::kRtf};
    CRepCitationNotes notes{rows, resolver, cited};
};

} // namespace

TEST_F(ReportCitationsTest, GroupsMergeCitationsOfOneSource)
{
    notes.ExpandGroup(QStringLiteral("11;12;13;21;22;99;"), false);
    ASSERT_EQ(notes.m_citationGroup.size(), 3);
    // Source 1 once, its places joined without repeats; source 2 twice,
    // as both its citations have texts of their own; 99 is no citation.
    EXPECT_EQ(notes.m_citationGroup[0].sourceId, 1);
    EXPECT_EQ(notes.m_citationGroup[0].citationId, 11);
    EXPECT_EQ(notes.m_citationGroup[0].details, QStringList({QStringLiteral("p. 4"), QStringLiteral("p. 9")}));
    EXPECT_EQ(notes.m_citationGroup[1].citationId, 21);
    EXPECT_EQ(notes.m_citationGroup[1].details, QStringList({QStringLiteral("folio 3")}));
    EXPECT_EQ(notes.m_citationGroup[2].citationId, 22);
    EXPECT_TRUE(notes.m_citationGroup[2].details.isEmpty());
    EXPECT_EQ(cited, QList<qint32>({11, 21, 22}));
}

TEST_F(ReportCitationsTest, IdListsThatHoldNoCitation)
{
    struct Case {
        const char* ids;
        qsizetype entries;
    };
    const Case cases[] = {
        {"", 0}, {"0;11;", 0}, {"x11;", 0}, {"-11;", 0}, {"99;", 0}, {"11", 1}, {"11;;12;", 1}, {"31;11;", 2},
    };
    for (const Case& c : cases) {
        const QString note = notes.ExpandGroup(QString::fromLatin1(c.ids), false);
        EXPECT_EQ(notes.m_citationGroup.size(), c.entries) << c.ids;
        EXPECT_EQ(note.isEmpty(), c.entries == 0) << c.ids;
    }
}

TEST_F(ReportCitationsTest, FullThenShortThenIbid)
{
    const QString text = Resolve(QStringLiteral(
        "Born[TMR*][TMR+]11;[TMR-][TMR.] Wed[TMR*][TMR+]12;[TMR-][TMR.] Died[TMR*][TMR+]31;[TMR-][TMR.] Buried[TMR*][TMR+]13;[TMR-][TMR.]"));
    // The first note of source 1 is full; the next note of the same source
    // at another place, holding every value of the last, takes the "Ibid."
    // form of the template; after another source the short form comes back.
    EXPECT_EQ(text, QStringLiteral("Born.<N>Full S1, p. 4.</N> Wed.<N>Ibid., p. 9.</N> Died.<N>Full S3.</N> Buried.<N>Short S1, p. 4.</N>"));
    // The same citation twice running reads "Ibid.".
    EXPECT_EQ(Resolve(QStringLiteral("Again[TMR*][TMR+]13;[TMR-][TMR.]")), QStringLiteral("Again.<N>Ibid.</N>"));
    EXPECT_EQ(cited, QList<qint32>({11, 12, 31, 13, 13}));
}

TEST_F(ReportCitationsTest, NoIbidAfterANoteOfSeveralCitations)
{
    Resolve(QStringLiteral("A[TMR+]31;[TMR-]"));
    EXPECT_EQ(Resolve(QStringLiteral("B[TMR+]12;31;[TMR-]")), QStringLiteral("B<N>Full S1, p. 9; Short S3.</N>"));
    EXPECT_EQ(notes.m_lastNoteSource, 0);
    EXPECT_EQ(notes.m_lastGroupNote, QStringLiteral("Full S1, p. 9; Short S3."));
    // Source 3 ended that note, yet the next note of it is not "Ibid.".
    EXPECT_EQ(Resolve(QStringLiteral("C[TMR+]31;[TMR-]")), QStringLiteral("C<N>Short S3.</N>"));
}

TEST_F(ReportCitationsTest, SameShortFormOfANewPlaceUsesTheIbidTemplate)
{
    // A note of the same source at another place: the values of the last
    // note are all present, so the "Ibid." form of the template is taken.
    Resolve(QStringLiteral("A[TMR+]11;[TMR-]"));
    EXPECT_EQ(Resolve(QStringLiteral("B[TMR+]12;[TMR-]")), QStringLiteral("B<N>Ibid., p. 9.</N>"));
}

TEST_F(ReportCitationsTest, StylesFollowTheOptions)
{
    struct Case {
        int mode;
        bool a, b, c;
        unsigned first;
    };
    const Case cases[] = {
        {1, false, false, false, 1u},
        {2, false, false, false, 1u | 8u},
        {1, true, false, false, 1u | 0x20000u},
        {1, false, true, false, 1u | 0x10000u},
        {1, false, false, true, 1u | 0x40000u},
    };
    for (const Case& c : cases) {
        MemoryCitations local;
        local.Add(5, 7, 16, false, QString());
        QList<qint32> localCited;
        CRepMarkupResolver localResolver(CGenDoc::kRtf);
        CRepCitationNotes localNotes(local, localResolver, localCited);
        localNotes.m_settings.mode = c.mode;
        localNotes.m_settings.switchA = c.a;
        localNotes.m_settings.switchB = c.b;
        localNotes.m_settings.switchC = c.c;
        localNotes.ExpandGroup(QStringLiteral("5;"), false);
        ASSERT_FALSE(local.styles.isEmpty());
        EXPECT_EQ(local.styles.first(), c.first) << c.mode;
        // The short form kept for later notes has the same option bits.
        EXPECT_EQ(local.styles.at(1), (c.first & ~7u) | 2u) << c.mode;
    }
}

TEST_F(ReportCitationsTest, ModeZeroRecordsCitationsWithoutNotes)
{
    notes.m_settings.mode = 0;
    EXPECT_EQ(Resolve(QStringLiteral("Born[TMR*][TMR+]11;31;[TMR-][TMR.]")), QStringLiteral("Born."));
    EXPECT_EQ(cited, QList<qint32>({11, 31}));
    EXPECT_TRUE(rows.styles.isEmpty());
}

TEST_F(ReportCitationsTest, CitationsInsideANoteOrInTheText)
{
    // Inside a note body a group is written in parentheses, its own
    // parentheses made brackets and its last stop cut.
    rows.Add(41, 4, 16, false, QStringLiteral("(vol. 2)"));
    EXPECT_EQ(Resolve(QStringLiteral("x[TMR^]A note[TMR+]41;[TMR-][TMR_]")), QStringLiteral("x<N>A note (Full S4, [vol. 2])</N>"));
    notes.m_settings.inText = true;
    EXPECT_EQ(Resolve(QStringLiteral("Born[TMR*][TMR+]11;[TMR-][TMR.]")), QStringLiteral("Born. (Full S1, p. 4)"));
}

TEST_F(ReportCitationsTest, MixedGroupsAreLabelled)
{
    notes.m_settings.labelText = QStringLiteral("[LABEL]:[TAB]");
    // An event, then a date, then a place: each change of kind labelled,
    // the event not, as an event group starts with its kind.
    EXPECT_EQ(Resolve(QStringLiteral("x[TMR+]21;12;31;[TMR-]")),
              QStringLiteral("x<N>Full S2, folio 3; Date:\tFull S1, p. 9; Place:\tFull S3.</N>"));
    // A group of one kind has no labels.
    EXPECT_EQ(Resolve(QStringLiteral("y[TMR+]31;[TMR-]")), QStringLiteral("y<N>Short S3.</N>"));
}

TEST_F(ReportCitationsTest, OneNotePerCitation)
{
    notes.m_settings.onePerCitation = true;
    resolver.m_notes.onePerCitation = true;
    const QString refs = notes.WrapCitationRefs({11, 31}, false);
    EXPECT_EQ(refs, QStringLiteral("[TMR+]11;[TMR-][TMR+]31;[TMR-]"));
    EXPECT_EQ(notes.WrapCitationRefs({11, 31}, true), QStringLiteral("[TMR$][TMR+]11;[TMR-][TMR+]31;[TMR-][TMR%]"));
    EXPECT_EQ(Resolve(QStringLiteral("Born[TMR*]") + refs + QStringLiteral("[TMR.]")),
              QStringLiteral("Born.<N>Full S1, p. 4.</N><s>,</s><N>Full S3.</N>"));
}

// The no-separator code a citation's text may hold goes from its note;
// other brackets stay.
TEST_F(ReportCitationsTest, NotesDropTheNoSeparatorCode)
{
    struct Case {
        qint32 id;
        const char* where;
        const char* expected;
    };
    const Case cases[] = {
        {41, "[NOSEP]p. 1", "Born.<N>Full S4, p. 1.</N>"},
        {51, "p. 2[NOSEP] and [NOSEP]3", "Born.<N>Full S5, p. 2 and 3.</N>"},
        {61, "[box 2]", "Born.<N>Full S6, [box 2].</N>"},
    };
    for (const Case& c : cases) {
        rows.Add(c.id, c.id / 10, 16, false, QString::fromLatin1(c.where));
        EXPECT_EQ(Resolve(QStringLiteral("Born[TMR*][TMR+]%1;[TMR-][TMR.]").arg(c.id)), QString::fromLatin1(c.expected))
            << c.where;
    }
}

TEST_F(ReportCitationsTest, WrappingIdLists)
{
    EXPECT_EQ(notes.WrapCitationRefs({11, 31}, false), QStringLiteral("[TMR+]11;31;[TMR-]"));
    EXPECT_EQ(notes.WrapCitationRefs({11, 31}, true), QStringLiteral("[TMR$]11;31;[TMR%]"));
    EXPECT_EQ(notes.WrapCitationRefs({}, false), QString());
    notes.m_settings.mode = 0;
    EXPECT_EQ(notes.WrapCitationRefs({11}, false), QString());
    EXPECT_EQ(cited, QList<qint32>({11}));
}

TEST_F(ReportCitationsTest, CancelLeavesNoNote)
{
    rows.cancelled = true;
    EXPECT_EQ(Resolve(QStringLiteral("Born[TMR*][TMR+]11;[TMR-][TMR.]")), QStringLiteral("Born."));
    EXPECT_TRUE(cited.isEmpty());
}

TEST_F(ReportCitationsTest, ListOfSourcesSortedWithoutRepeats)
{
    // Bibliography texts name the source; citations 11, 12 and 13 share
    // source 1, so it is listed once; 99 is no citation.
    class Bibliography : public MemoryCitations
    {
    public:
        QString FormatCitation(qint32 citationId, unsigned style, const QString&, QStringList& values) override
        {
            values.clear();
            styles.append(style);
            static const QMap<qint32, QString> titles = {{11, QStringLiteral("Parish")}, {12, QStringLiteral("Parish")},
                {21, QStringLiteral("Census")}, {31, QStringLiteral("almanac")}};
            return titles.value(citationId) + ((style & 0x100000) ? QStringLiteral(" (dash)") : QString());
        }
    } list;
    list.Add(11, 1, 16, false, QString());
    list.Add(12, 1, 16, false, QString());
    list.Add(21, 2, 16, false, QString());
    list.Add(31, 3, 16, false, QString());
    RepCitationSettings settings;
    settings.switchB = true;
    const QStringList entries = BuildSourcesList(list, {11, 31, 99, 21, 12}, settings, QStringLiteral("|"));
    // Code-point order puts capitals first; every entry after the first
    // may dash a repeated author.
    EXPECT_EQ(entries, QStringList({QStringLiteral("Census|"), QStringLiteral("Parish (dash)|"), QStringLiteral("almanac (dash)|")}));
    // Sorting texts without layout, in the bibliography form with the
    // options' bits.
    EXPECT_EQ(list.styles.first(), 3u | 0x10u | 0x10000u);
    settings.mode = 2;
    list.styles.clear();
    BuildSourcesList(list, {11}, settings, QString());
    EXPECT_EQ(list.styles, QList<unsigned>({11u | 0x10u | 0x10000u, 11u | 0x10000u}));
    EXPECT_TRUE(BuildSourcesList(list, {}, settings, QString()).isEmpty());
}

TEST_F(ReportCitationsTest, IbidKeepsItsDotBeforeTheNextCitationAndInParentheses)
{
    // First in a note of two: the separator follows the dot.
    Resolve(QStringLiteral("A[TMR+]11;[TMR-]"));
    EXPECT_EQ(Resolve(QStringLiteral("B[TMR+]13;31;[TMR-]")), QStringLiteral("B<N>Ibid.; Full S3.</N>"));
    // In the text, in parentheses: the dot stays; other citations lose
    // their end mark there.
    notes.m_settings.inText = true;
    EXPECT_EQ(Resolve(QStringLiteral("C[TMR+]21;[TMR-]")), QStringLiteral("C (Full S2, folio 3)"));
    EXPECT_EQ(Resolve(QStringLiteral("D[TMR+]21;[TMR-]")), QStringLiteral("D (Ibid.)"));
}
