// Notes: reading and writing through the one service, notes kept in their
// owner's row, deleting with dependants, and the brace markup.
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "model/NoteMarkup.h"
#include "model/NotesSet.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <memory>

namespace {

// The tests work on the FamilyDbTest database with an open CNotesSet. A note is addressed by a key
// of owner type, owner ID and note type, such as I, 1, G, and most tests plant rows by SQL, call
// the set and compare the tables afterwards.
class NotesTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        notesOwned = std::make_unique<CNotesSet>(db);
        notesOwned->Open();
    }
    // Gives each row as owner type, owner ID, note type and text, for example "I1G:Both", in ID
    // order so that lists can be compared directly. The last arg call fills two places in one
    // pass, so a percent sign in the note type is not taken for a placeholder.
    QStringList Rows()
    {
        QStringList rows;
        for (const QVariantList& r : db->Query(QStringLiteral("SELECT [Ref Type], [Ref], [Note Type], [Note] FROM [Notes] "
                                                              "ORDER BY [ID]")))
            rows << QStringLiteral("%1%2%3:%4").arg(r.value(0).toString()).arg(r.value(1).toInt())
                        .arg(r.value(2).toString(), r.value(3).toString());
        return rows;
    }
    std::unique_ptr<CNotesSet> notesOwned;
};

TEST_F(NotesTest, RowsOfOneKeyReadAsOneTextAndWriteBackAsOneRow)
{
    // Rows 4 and 5 share one key; row 6 differs in note type and row 7 in owner, so neither may be
    // read or changed with them.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES "
                               "(4, 'I', 1, 'G', '  First\\cf1 part'), (5, 'I', 1, 'G', 'second part'), "
                               "(6, 'I', 1, 'R', 'research'), (7, 'I', 2, 'G', 'other person')"));
    QString text;
    // The result is the ID of the first row of the key. The texts are joined in ID order with a
    // \line between them, after the leading blanks and the colour word \cf1 have been dropped.
    EXPECT_EQ(notesOwned->GetNoteText(QStringLiteral("I"), 1, QStringLiteral("G"), text), 4);
    EXPECT_EQ(text, QStringLiteral("First part\\line second part"));
    EXPECT_EQ(notesOwned->GetNoteText(QStringLiteral("I"), 3, QStringLiteral("G"), text), 0);
    EXPECT_EQ(text, QString());

    // Rewriting the first row counts as 0, because the result counts rows added or deleted. With
    // this flag row 5 stays, although its text was already part of what GetNoteText returned.
    EXPECT_EQ(notesOwned->SetNoteText(QStringLiteral("I"), 1, QStringLiteral("G"), QStringLiteral("Both"), QString(),
                  CNotesSet::kKeepFurtherRows), 0);
    EXPECT_EQ(count(QStringLiteral("Notes")), 4) << "further rows kept on request";
    EXPECT_EQ(notesOwned->SetNoteText(QStringLiteral("I"), 1, QStringLiteral("G"), QStringLiteral("Both"), QString(), 0), 1)
        << "one further row deleted";
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("I1G:Both"), QStringLiteral("I1R:research"), QStringLiteral("I2G:other person")}));

    // An unchanged text writes nothing, not even the stamp.
    db->Execute(QStringLiteral("UPDATE [Notes] SET [Change Date] = 1.0 WHERE [ID] = 4"));
    // The stamp of 1.0 is planted as a mark: a rewrite with the same text would replace it with
    // the current time.
    EXPECT_EQ(notesOwned->SetNoteText(QStringLiteral("I"), 1, QStringLiteral("G"), QStringLiteral("Both"), QString(), 0), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Change Date] FROM [Notes] WHERE [ID] = 4")).toDouble(), 1.0);

    // A key without a row gets a new one and returns 1. An empty text for a missing row, or an
    // owner without an ID, adds nothing, so the table goes from three rows to four.
    EXPECT_EQ(notesOwned->SetNoteText(QStringLiteral("F"), 9, QStringLiteral("G"), QStringLiteral("New"), QString(), 0), 1);
    EXPECT_EQ(notesOwned->SetNoteText(QStringLiteral("F"), 9, QStringLiteral("R"), QString(), QString(), 0), 0);
    EXPECT_EQ(notesOwned->SetNoteText(QStringLiteral("F"), NO_VALUE, QStringLiteral("G"), QStringLiteral("x"), QString(), 0), 0)
        << "a record not saved yet";
    EXPECT_EQ(count(QStringLiteral("Notes")), 4);
}

TEST_F(NotesTest, ABlankNoteReadsAsNone)
{
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
                               "('I', 1, 'G', '\\cf1   '), ('I', 2, 'G', '{\\rtf1\\ansi \\par }')"));
    // The old content shows that GetNoteText clears the text when it finds nothing to show, so a
    // caller cannot go on with the previous note.
    QString text = QStringLiteral("stale");
    // Both rows exist, but one holds only a colour word and blanks and the other only an RTF frame
    // with a paragraph mark. A result of 0 therefore means no readable text, not that the key has
    // no row.
    EXPECT_EQ(notesOwned->GetNoteText(QStringLiteral("I"), 1, QStringLiteral("G"), text), 0);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(notesOwned->GetNoteText(QStringLiteral("I"), 2, QStringLiteral("G"), text), 0);
    EXPECT_EQ(text, QString());
}

TEST_F(NotesTest, NotesKeptInTheOwnerRowNeverTouchTheNotesTable)
{
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Sentence]) VALUES (3, 'BIRT', NULL)"));
    // The text lands in the Sentence column of event 3. The result is 0 because no row of the
    // Notes table was added or deleted.
    EXPECT_EQ(notesOwned->SetNoteText(QStringLiteral("E"), 3, QStringLiteral("S"), QStringLiteral("[P] was born"), QString(), 0), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Sentence] FROM [Events] WHERE [ID] = 3")).toString(), QStringLiteral("[P] was born"));
    QString text;
    // Text kept in the owner's row has no note ID, so -1 tells the caller that the key was handled
    // outside the Notes table. Testing for a result above 0 would miss such notes.
    EXPECT_EQ(notesOwned->GetNoteText(QStringLiteral("E"), 3, QStringLiteral("S"), text), -1);
    EXPECT_EQ(text, QStringLiteral("[P] was born"));
    // A citation's X is claimed without a column: the input comes back.
    text = QStringLiteral("as passed");
    EXPECT_EQ(notesOwned->GetNoteText(QStringLiteral("T"), 5, QStringLiteral("X"), text), -1);
    EXPECT_EQ(text, QStringLiteral("as passed"));
    EXPECT_EQ(notesOwned->SetNoteText(QStringLiteral("T"), 5, QStringLiteral("X"), QStringLiteral("x"), QString(), 0), 0);
    // An event tag's letters are claimed only when the tag exists.
    EXPECT_EQ(notesOwned->SetNoteText(QStringLiteral("V"), 77, QStringLiteral("G"), QStringLiteral("tag note"), QString(), 0), 1);
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("V77G:tag note")}));
}

TEST_F(NotesTest, DeletingANoteTakesItsCitationsListEntriesAndMark)
{
    // Notes 4 and 5 have the same owner but different types, and their citations differ only in
    // the item code, 37 against 38. Matching citations by owner alone would take both.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES "
                               "(4, 'P', 7, 'G', 'A port'), (5, 'P', 7, 'R', 'Look'), (6, 'T', 3, 'G', 'cited')"));
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Name]) VALUES (1, 'Register')"));
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'Notes')"));
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Source Ref]) VALUES "
                               "(1, 37, 7, 1), (2, 38, 7, 1), (3, 43, 3, 1)"));
    // A list refers to a note by its ID, and the entry with the negated ID belongs to the same
    // note. Both 4 and -4 have to go with note 4, while 5 stays.
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'O', 4), (1, 'O', -4), (1, 'O', 5)"));
    // The set stands on another note: the kind and owner are the deleted note's.
    ASSERT_TRUE(notesOwned->FindByID(6));
    int deleted = 0;
    // The callable reports success through its result, and deleted keeps the count of the last run
    // for the checks below.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        deleted = notesOwned->DeleteNote(4);
        return deleted > 0;
    }, QStringLiteral("delete note"));
    EXPECT_EQ(deleted, 4) << "the note, its citation of item 37 and both list rows";
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID]) FROM [Citations]")).toString(), QStringLiteral("2,3"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Ref]) FROM [List Links]")).toString(), QStringLiteral("5"));
    // A citation's note keeps the citations of item 43.
    EXPECT_EQ(notesOwned->DeleteNote(6), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID]) FROM [Citations]")).toString(), QStringLiteral("2,3"));
    // Writing a blank text deletes the same way.
    EXPECT_EQ(notesOwned->SetNoteText(QStringLiteral("P"), 7, QStringLiteral("R"), QStringLiteral("{\\rtf1 }"), QString(), 0), 3);
    EXPECT_EQ(count(QStringLiteral("Notes")), 0);
    // Citation 3 is still there after its owner's note has gone, and the sweep has to accept it.
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(NotesTest, ReplaceRefToNothingDeletesWithDependants)
{
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES "
                               "(4, 'I', 7, 'G', 'a'), (5, 'I', 7, 'R', 'b'), (6, 'I', 8, 'G', 'c')"));
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Source Ref]) VALUES (1, 2, 7, 1)"));
    // The result counts the two notes of person 7 and leaves out the citation that was deleted
    // with them. Person 8's note is untouched.
    EXPECT_EQ(notesOwned->ReplaceRef(QStringLiteral("I"), 7, 0), 2);
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("I8G:c")}));
    EXPECT_EQ(count(QStringLiteral("Citations")), 0) << "the research note's citation went with it";
}

TEST_F(NotesTest, KindsTypesAndDisplayText)
{
    // The lookup ignores case but needs the whole name: "Captions" is not found and gives 0, the
    // index that stands for a general note below.
    EXPECT_EQ(CNotesSet::GetNoteTypeIndex(QStringLiteral("caption")), 10);
    EXPECT_EQ(CNotesSet::GetNoteTypeIndex(QStringLiteral("CAPTION")), 10);
    EXPECT_EQ(CNotesSet::GetNoteTypeIndex(QStringLiteral("Content")), 15);
    EXPECT_EQ(CNotesSet::GetNoteTypeIndex(QStringLiteral("Captions")), 0);
    // Several indexes share one letter, so the letter does not lead back to the index: 10 and 15
    // both give C. Indexes without a letter of their own, here 0, 1, 9 and 16, fall back to G.
    const struct {
        int index;
        const char* type;
    } types[] = {{10, "C"}, {15, "C"}, {2, "R"}, {0, "G"}, {1, "G"}, {9, "G"}, {16, "G"}};
    for (const auto& t : types) {
        notesOwned->SetNoteTypeFromIndex(t.index);
        EXPECT_EQ(notesOwned->m_NoteType, QLatin1String(t.type)) << t.index;
    }
    // All kinds from 0 to 79 are checked, so a kind wrongly added to the person notes fails just
    // as one left out does.
    for (int kind = 0; kind < 80; ++kind) {
        const bool person = kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 9 || kind == 10 || kind == 13
            || kind == 14 || kind == 17 || kind == 18 || kind == 33;
        EXPECT_EQ(CNotesSet::IsPersonNoteKind(kind), person) << kind;
    }
    // The limit of 250 includes the dots: 300 characters are cut to 247 and "..." is added. A text
    // of exactly 250 is shown whole.
    notesOwned->m_Note = QString(300, QLatin1Char('x'));
    const QString shown = notesOwned->GetDisplayName();
    EXPECT_EQ(shown.size(), 250);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("x...")));
    notesOwned->m_Note = QString(250, QLatin1Char('x'));
    EXPECT_EQ(notesOwned->GetDisplayName(), notesOwned->m_Note);
}

TEST_F(NotesTest, BracedPassages)
{
    // The notice about a missing brace is taken from the string resources, so the expected texts
    // follow its wording.
    const QString missing = ResString(1903);
    // Markers are escaped braces, \{ and \}, unless the plain text flag makes bare braces count. A
    // passage is removed with one of the blanks around it. A passage that is never closed stays
    // visible behind a star, and a literal brace, written \\\{, comes out as \{ unless literals
    // are kept. A closing brace too many is reported only after an earlier passage, as in the case
    // with x, y and z.
    const struct {
        const char* text;
        int flags;
        QString expected;
    } cases[] = {
        {"no braces", 0, QStringLiteral("no braces")},
        {"before \\{private\\} after", 0, QStringLiteral("before after")},
        {"before \\{private\\} after", kBracesKeepPassages, QStringLiteral("before private after")},
        {"start \\{open end", 0, QStringLiteral("start *open end")},
        {"start \\{open end", kBracesKeepPassages, QStringLiteral("start *") + missing + QStringLiteral(" *open end")},
        {"a \\\\\\{literal\\\\\\} b", 0, QStringLiteral("a \\{literal\\} b")},
        {"a \\\\\\{literal\\\\\\} b", kBracesKeepLiterals, QStringLiteral("a \\\\\\{literal\\\\\\} b")},
        {"\\{keep \\\\\\} this\\}", kBracesKeepPassages, QStringLiteral("keep \\} this")},
        {"lone \\} close", 0, QStringLiteral("lone \\} close")}, // no opening brace: unchanged
        {"x \\{a\\} y \\} z", 0, QStringLiteral("x y *\\{ ") + missing + QStringLiteral(" *\\} z")},
        {"plain {secret} text", kBracesPlainText, QStringLiteral("plain text")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterBracedText(QString::fromUtf8(c.text), c.flags), c.expected) << c.text << " flags " << c.flags;
}

TEST_F(NotesTest, MarkupOfOtherProgramsAndOlderFiles)
{
    // Bare braces become escaped ones because a note is RTF, where a bare brace opens or closes a
    // group. With the plain text flag they can stay as they are.
    EXPECT_EQ(ConvertImportedNoteMarkup(QStringLiteral("a {b} c"), kSourceTmg, 0), QStringLiteral("a \\{b\\} c"));
    EXPECT_EQ(ConvertImportedNoteMarkup(QStringLiteral("a {b} c"), kSourceTmg, kMarkupPlainText), QStringLiteral("a {b} c"));
    // Two notations change in one pass: the double brackets become passage braces, and the bold
    // marks in angle quotes become \b and \b0, each with the blank that ends an RTF control word.
    EXPECT_EQ(ConvertImportedNoteMarkup(QStringLiteral("[[x]] \u00abb\u00bby\u00ab/b\u00bb"), kSourceLegacy, 0),
        QStringLiteral("\\{x\\} \\b y\\b0 "));
    EXPECT_EQ(ConvertImportedNoteMarkup(QStringLiteral("[[x]]"), kSourceLegacy, kMarkupPlainText), QStringLiteral("{x}"));
    // The target decides how the same passage is written: double brackets, bare braces or the
    // escaped braces unchanged.
    EXPECT_EQ(ConvertNoteMarkupForExport(QStringLiteral("a \\{b\\}"), kSourceLegacy, 0), QStringLiteral("a [[b]]"));
    EXPECT_EQ(ConvertNoteMarkupForExport(QStringLiteral("a \\{b\\}"), kSourceRootsMagic, 0), QStringLiteral("a {b}"));
    EXPECT_EQ(ConvertNoteMarkupForExport(QStringLiteral("a \\{b\\}"), kSourceTamrix, 0), QStringLiteral("a \\{b\\}"));
    // For this target the markers go but the passage stays, so the export alone does not hide the
    // text; FilterBracedText without flags would remove it.
    EXPECT_EQ(ConvertNoteMarkupForExport(QStringLiteral("a \\{b\\}"), 1, 0), QStringLiteral("a b"));
    EXPECT_EQ(ConvertNoteMarkupForExport(QStringLiteral("a {b}"), 1, kMarkupPlainText), QStringLiteral("a b"));

    // In the second note three closing brackets follow the b. The last two form the marker and the
    // first belongs to the passage, which gives \{b]\}.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
                               "('I', 1, 'G', 'x [[private]] y'), ('I', 2, 'G', 'a [[b]]] c'), ('I', 3, 'G', 'none')"));
    // Only rows whose text changed are counted, so the note without brackets is left out.
    EXPECT_EQ(notesOwned->ConvertBracketMarkers(), 2);
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("I1G:x \\{private\\} y"), QStringLiteral("I2G:a \\{b]\\} c"),
                          QStringLiteral("I3G:none")}));
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', 4, 'G', '  ')"));
    // The note of two blanks is the only one purged; the three converted notes stay.
    EXPECT_EQ(notesOwned->PurgeEmptyNotes(), 1);
    EXPECT_EQ(count(QStringLiteral("Notes")), 3);
}

} // namespace
