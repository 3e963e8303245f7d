/*
 * Runs the import's note appending against a database fixture and reads the stored rows back. Two
 * notes are seeded by SQL, three appends go through one CNotesSet, and the reading helper makes
 * its own set on the same database, so the checks look at what was stored.
 */
#include <gtest/gtest.h>

#include "gedcom/GEDCOMDoc.h"
#include "model/FamilyDbFixture.h"
#include "model/NotesSet.h"

namespace {

class GEDCOMDocNotesTest : public FamilyDbTest
{
protected:
    QString note(const QString& refType, int ref, const QString& type = QStringLiteral("G"))
    {
        CNotesSet notes(db);
        QString text;
        notes.GetNoteText(refType, ref, type, text);
        return text;
    }
    void addNote(const QString& refType, int ref, const QString& type, const QString& text)
    {
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Flags], [Note]) "
                                   "VALUES (?, ?, ?, 0, ?)"),
            {refType, ref, type, text});
    }
};

// Lines the import cannot place go to the record's general note, after
// what is there, and nowhere else.
TEST_F(GEDCOMDocNotesTest, AppendNoteTextAddsToTheGeneralNoteOnly)
{
    const QString source = QStringLiteral("S");
    addNote(source, 7, QStringLiteral("R"), QStringLiteral("research"));
    addNote(source, 8, QStringLiteral("G"), QStringLiteral("other source"));
    CNotesSet notes(db);

    // The last argument picks the joint: true puts "\line " before the text, false a single blank.
    // Source 7 has no general note yet, so the first text goes in without either.
    EXPECT_EQ(CGEDCOMDoc::AppendNoteText(notes, QStringLiteral("PUBL: London"), source, 7, true), 1);
    EXPECT_EQ(note(source, 7), QStringLiteral("PUBL: London"));
    CGEDCOMDoc::AppendNoteText(notes, QStringLiteral("_TYPE: Book"), source, 7, true);
    EXPECT_EQ(note(source, 7), QStringLiteral("PUBL: London\\line _TYPE: Book"));
    CGEDCOMDoc::AppendNoteText(notes, QStringLiteral("1850"), source, 7, false);
    EXPECT_EQ(note(source, 7), QStringLiteral("PUBL: London\\line _TYPE: Book 1850"));

    EXPECT_EQ(note(source, 7, QStringLiteral("R")), QStringLiteral("research"));
    EXPECT_EQ(note(source, 8), QStringLiteral("other source"));
    EXPECT_EQ(note(QStringLiteral("I"), 7), QString());
    // The two seeded rows plus the one the first append made; the later appends must reuse that
    // row.
    EXPECT_EQ(count(QStringLiteral("Notes")), 3);
}

} // namespace
