// Marks of the database document: the mark operation, the [Marks] value of
// the settings row, and the marked lists.
#include "database/OpenDocumentFixture.h"

#include "database/MarkedRecords.h"
#include "prefs/OptionsDoc.h"

#include "database/BrowserCategories.h"
#include "model/MemorySet.h"
#include "model/RecordKinds.h"
#include "model/RecordTypes.h"
#include "model/ViewKind.h"
#include "model/RecordsetOwner.h"

#include <QtEndian>

#include <algorithm>

namespace {

// Sets, clears and queries marks through the document and checks the keys in memory, the stored
// value and the lists built from them. A mark is one number, the record's id times 16 plus a kind
// from 0 to 15, so event tag 5 of kind 15 is 95. Changing the marks makes the lists stale and the
// stored value out of date; these are two separate states, ended by a refresh and by a save. The
// helpers reach the stored bytes directly, so a test can plant a value for LoadMarks or see
// exactly what SaveMarks wrote.
class MarkedRecordsTest : public OpenDocumentTest
{
protected:

    // Reads the bytes from the table and not from the marks in memory, so it shows only what has
    // been saved.
    QByteArray storedMarks() { return value(QStringLiteral("SELECT [Marks] FROM [Tamrix]")).toByteArray(); }
    // Changes the table alone; the marks in memory stay as they are until LoadMarks is called.
    void storeMarks(const QByteArray& blob)
    {
        db->Execute(QStringLiteral("UPDATE [Tamrix] SET [Marks] = ?"), {blob});
    }
    // Lays the words out one after another, lowest byte first on any machine: 192 becomes C0 00 00
    // 00. The buffer may start uninitialized because the loop fills all four bytes of every word.
    static QByteArray blobOf(const QList<quint32>& words)
    {
        QByteArray blob(4 * words.size(), Qt::Uninitialized);
        for (int i = 0; i < words.size(); ++i)
            qToLittleEndian<quint32>(words.at(i), blob.data() + 4 * i);
        return blob;
    }
};

TEST_F(MarkedRecordsTest, MarkOperationsFollowTheirFlags)
{
    // Toggle: an unmarked individual 12 becomes key 192, then unmarked again.
    EXPECT_EQ(doc->SetRecordMark(12, kTypeIndividual, 0), 1);
    EXPECT_TRUE(doc->Marks().GetMarks().contains(192u));
    // value() also returns 0 for a key that is not there, so this line proves something only after
    // the contains() check above it.
    EXPECT_EQ(doc->Marks().GetMarks().value(192u), 0u);
    EXPECT_EQ(doc->SetRecordMark(12, kTypeIndividual, 0), 0);
    EXPECT_TRUE(doc->Marks().GetMarks().isEmpty());

    // Add is idempotent; query tells; remove says whether it removed.
    EXPECT_EQ(doc->SetRecordMark(7, kTypeEvent, CTamrixDoc::kMarkAdd), 1);
    // The result is the state after the call, so a second add returns 1 again and not 0 for
    // nothing done.
    EXPECT_EQ(doc->SetRecordMark(7, kTypeEvent, CTamrixDoc::kMarkAdd), 1);
    EXPECT_EQ(doc->SetRecordMark(7, kTypeEvent, CTamrixDoc::kMarkQuery), 1);
    EXPECT_EQ(doc->SetRecordMark(8, kTypeEvent, CTamrixDoc::kMarkQuery), 0);
    // Here 1 means that a mark was taken away, not that the record is still marked; the query
    // after it returns 0.
    EXPECT_EQ(doc->SetRecordMark(7, kTypeEvent, CTamrixDoc::kMarkRemove), 1);
    EXPECT_EQ(doc->SetRecordMark(7, kTypeEvent, CTamrixDoc::kMarkQuery), 0);

    // Notes (52) cannot be marked; id 0 is never marked.
    EXPECT_EQ(doc->SetRecordMark(3, kViewNotes, CTamrixDoc::kMarkAdd), 0);
    EXPECT_EQ(doc->SetRecordMark(0, kTypeIndividual, CTamrixDoc::kMarkAdd), 0);
    EXPECT_TRUE(doc->Marks().GetMarks().isEmpty());
}

TEST_F(MarkedRecordsTest, RemovingAnUnmarkedRecordChangesNothing)
{
    doc->Marks().RefreshMarkedLists(); // lists fresh, nothing to write
    ASSERT_FALSE(doc->Marks().AreMarkedListsStale());
    ASSERT_FALSE(doc->Marks().HaveMarksChanged());
    // With nothing to remove, both states must stay as they were. Otherwise a call without effect
    // would cause a rebuild of the lists and a save.
    EXPECT_EQ(doc->SetRecordMark(4, kTypeIndividual, CTamrixDoc::kMarkRemove), 0);
    EXPECT_FALSE(doc->Marks().AreMarkedListsStale());
    EXPECT_FALSE(doc->Marks().HaveMarksChanged());
}

TEST_F(MarkedRecordsTest, EveryMarkableTypeHasItsKind)
{
    // Each pair is a record type and the kind it is stored under. With id 3, type 0 gives key 48
    // and type 47 gives 15 + 48 = 63.
    const struct { int type; int kind; } cases[] = {
        {0, 0}, {3, 1}, {6, 2}, {12, 3}, {16, 4}, {42, 5}, {54, 6}, {34, 7},
        {43, 8}, {62, 9}, {51, 10}, {44, 11}, {56, 12}, {59, 13}, {60, 14}, {47, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(doc->SetRecordMark(3, c.type, CTamrixDoc::kMarkAdd), 1);
        EXPECT_TRUE(doc->Marks().GetMarks().contains(quint32(c.kind + 16 * 3)));
    }
    // All marks share one id, so two types with the same kind would fall on one key and the count
    // would drop below 16.
    EXPECT_EQ(doc->Marks().GetMarks().size(), 16);
}

TEST_F(MarkedRecordsTest, ClearingAKindClearsItsGroup)
{
    // Nine marks on the same id. Clearing the individuals removes six of them, and the three named
    // below remain.
    for (int type : {0, 3, 6, 12, 16, 42, 54, 34, 47})
        doc->SetRecordMark(5, type, CTamrixDoc::kMarkAdd);
    // Clearing works on kinds, so the id is 0 here, although 0 is refused when a mark is added.
    EXPECT_EQ(doc->SetRecordMark(0, kTypeIndividual, CTamrixDoc::kMarkClear), 1);
    // Places, place names and event tags stay.
    EXPECT_EQ(doc->Marks().GetMarks().size(), 3);
    EXPECT_EQ(doc->SetRecordMark(5, kTypePlace, CTamrixDoc::kMarkQuery), 1);
    EXPECT_EQ(doc->SetRecordMark(5, kTypePlaceName, CTamrixDoc::kMarkQuery), 1);
    EXPECT_EQ(doc->SetRecordMark(5, kTypeEventTag, CTamrixDoc::kMarkQuery), 1);

    // Clearing the places takes the place names with them, so the count falls from three to one,
    // the event tag.
    EXPECT_EQ(doc->SetRecordMark(0, kTypePlace, CTamrixDoc::kMarkClear), 1);
    EXPECT_EQ(doc->Marks().GetMarks().size(), 1);

    EXPECT_EQ(doc->SetRecordMark(0, kTypeAll, CTamrixDoc::kMarkClear), 1);
    EXPECT_TRUE(doc->Marks().GetMarks().isEmpty());
    EXPECT_TRUE(doc->Marks().HaveMarksChanged());
}

TEST_F(MarkedRecordsTest, MarkedListsAreRebuiltWithTheHint)
{
    QList<int> hints;
    QObject::connect(doc.get(), &CTamrixDoc::updateHint, [&hints](QObject*, int hint, QObject*) { hints << hint; });
    EXPECT_EQ(doc->SetRecordMark(5, kTypeEventTag, CTamrixDoc::kMarkAdd), 1);
    EXPECT_TRUE(doc->Marks().GetMarks().contains(95u));
    doc->SetRecordMark(2, kTypeIndividual, CTamrixDoc::kMarkAdd);
    // Only this last call asks for a refresh. The two marks before it leave the lists stale, which
    // is why three marks give a single hint.
    doc->SetRecordMark(9, kTypeIndividual, CTamrixDoc::kMarkAdd | CTamrixDoc::kMarkRefreshLists);
    ASSERT_EQ(hints.size(), 1);
    EXPECT_EQ(hints.at(0), CTamrixDoc::kHintMarkedLists);
    EXPECT_FALSE(doc->Marks().AreMarkedListsStale());

    // The code of a marked list is 64 plus the kind: 79 for event tags of kind 15, and 64 for
    // individuals of kind 0.
    CMemorySet* tags = doc->Marks().GetMemorySet(79);
    ASSERT_NE(tags, nullptr);
    ASSERT_EQ(tags->GetRowCount(), 1);
    EXPECT_EQ(tags->GetRow(1).id, 5);
    // The ids are sorted because the test does not rely on the order in which marks reach the
    // list.
    QList<qint32> people = doc->Marks().GetMemorySet(64)->GetIDs();
    std::sort(people.begin(), people.end());
    EXPECT_EQ(people, (QList<qint32>{2, 9}));
    // A kind without marks has an empty list, not a null one.
    EXPECT_EQ(doc->Marks().GetMemorySet(65)->GetRowCount(), 0);

    // Category "L" shows the event-tag list as category 16; refreshing a
    // fresh set of lists sends nothing.
    CMemorySet* shown = doc->Marks().GetMarkedListForCategory(QStringLiteral("L"));
    EXPECT_EQ(shown, tags);
    EXPECT_EQ(shown->m_nCategory, 16);
    EXPECT_EQ(shown->m_RecordKind, 18); // category 16 shows event tags, not notes
    EXPECT_EQ(doc->Marks().GetMarkedListForCategory(QStringLiteral("B"))->m_nCategory, 6);
    EXPECT_EQ(doc->Marks().GetMarkedListForCategory(QStringLiteral("N")), nullptr);
    EXPECT_EQ(hints.size(), 1);
}

TEST_F(MarkedRecordsTest, MemorySetsByCode)
{
    // These two codes lie outside the range of lists and give null, so a caller must check the
    // pointer.
    EXPECT_EQ(doc->Marks().GetMemorySet(40), nullptr);
    EXPECT_EQ(doc->Marks().GetMemorySet(83), nullptr);
    // The output lists and the navigation history sit below the result
    // lists, with negative category numbers.
    ASSERT_NE(doc->Marks().GetMemorySet(44), nullptr);
    EXPECT_EQ(doc->Marks().GetMemorySet(44)->m_nCategory, -1);
    // The codes checked here fit code minus 45: 44 gives -1, 41 gives -4 and 51 gives 6.
    EXPECT_EQ(doc->Marks().GetMemorySet(41)->m_nCategory, -4);
    CMemorySet* list = doc->Marks().GetMemorySet(51);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_nCategory, 6);
    // The second call returns the same object, so a pointer taken earlier still shows the current
    // list.
    EXPECT_EQ(doc->Marks().GetMemorySet(51), list);

    // The ids keep the order they were given in, unlike the marked lists, which are compared after
    // sorting.
    CMemorySet* events = doc->Marks().ShowIdList(16, {30, 10, 20});
    EXPECT_EQ(events, doc->Marks().GetMemorySet(62));
    EXPECT_EQ(events->GetIDs(), (QList<qint32>{30, 10, 20}));
    EXPECT_EQ(events->m_RecordKind, 17);
    // FindID also moves the current row: 10 is the second id, and rows count from 1. A miss
    // returns false and leaves the row where it was.
    EXPECT_TRUE(events->FindID(10));
    EXPECT_EQ(events->GetCurrentRow(), 2);
    EXPECT_FALSE(events->FindID(11));
    EXPECT_EQ(events->GetCurrentRow(), 2);
    // A category that has no list of its own falls back to list 51 instead of returning null.
    EXPECT_EQ(doc->Marks().ShowIdList(99, {1}), doc->Marks().GetMemorySet(51));
}

TEST_F(MarkedRecordsTest, StoredValueLoads)
{
    const struct { QByteArray blob; int marks; } cases[] = {
        {blobOf({CMarkedRecords::kMarksSignature, 192}), 1},
        {blobOf({CMarkedRecords::kMarksSignature, 192, 95}), 2},
        {blobOf({0x12345678, 192}), 0},          // no signature
        {blobOf({CMarkedRecords::kMarksSignature}), 0}, // signature only
        {QByteArray("\xA3\xCB\x31", 3), 0},       // too short
        {QByteArray(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blob.toHex().toStdString());
        // A null byte array stands for SQL NULL, which has to load as no marks just like a value
        // that is too short.
        if (c.blob.isNull())
            db->Execute(QStringLiteral("UPDATE [Tamrix] SET [Marks] = NULL"));
        else
            storeMarks(c.blob);
        // Each load replaces the marks in memory. The second case leaves two, so the third would
        // not come out as 0 if a rejected value kept the old ones.
        doc->Marks().LoadMarks();
        EXPECT_EQ(doc->Marks().GetMarks().size(), c.marks);
        // The lists are stale after every load, even one that finds nothing, because they were
        // built from the earlier marks.
        EXPECT_TRUE(doc->Marks().AreMarkedListsStale());
    }
    // Key 192 is 12 times 16 with kind 0, so after loading it individual 12 must answer as marked.
    storeMarks(blobOf({CMarkedRecords::kMarksSignature, 192}));
    doc->Marks().LoadMarks();
    EXPECT_EQ(doc->SetRecordMark(12, kTypeIndividual, CTamrixDoc::kMarkQuery), 1);
    EXPECT_EQ(doc->Marks().GetMarks().value(192u), 0u);
}

TEST_F(MarkedRecordsTest, MalformedValueIsReplacedAtTheNextSave)
{
    storeMarks(blobOf({0x12345678, 192}));
    doc->Marks().LoadMarks();
    doc->SetRecordMark(3, kTypeFamily, CTamrixDoc::kMarkAdd);
    doc->Marks().SaveMarks();
    // The new value holds the signature and key 51 only. The 192 of the rejected value is not
    // carried over.
    EXPECT_EQ(storedMarks(), blobOf({CMarkedRecords::kMarksSignature, 3 + 16 * 3}));
    EXPECT_FALSE(doc->Marks().HaveMarksChanged());
}

TEST_F(MarkedRecordsTest, ManyMarksSurviveClosingAndOpening)
{
    // Far more than a fixed 2,048-byte value (511 marks) could hold.
    QSet<quint32> keys;
    for (int id = 1; id <= 1500; ++id) {
        ASSERT_EQ(doc->SetRecordMark(id, kTypeIndividual, CTamrixDoc::kMarkAdd), 1);
        keys.insert(quint32(16 * id));
    }
    for (int id = 1; id <= 300; ++id) {
        doc->SetRecordMark(id, kTypeEventTag, CTamrixDoc::kMarkAdd);
        // Event tags use the same ids as the first 300 people, and the kind keeps them apart: id 1
        // gives 16 for the person and 31 for the tag.
        keys.insert(quint32(15 + 16 * id));
    }
    const QString path = db->GetName();
    // No SaveMarks call comes before this, so closing the document is what must write the marks.
    doc->OnCloseDocument();
    // The document goes away together with its connection, so db must not be used from here on;
    // the path was read beforehand for that reason.
    doc.reset();

    // The stored value: the signature, then one little-endian key per mark.
    {
        DbDatabase check;
        check.Open(path, kDbOpenReadOnly);
        const QByteArray blob = check.QueryValue(QStringLiteral("SELECT [Marks] FROM [Tamrix]")).toByteArray();
        // 1,800 marks and the signature take 7,204 bytes. The assertion stops the test before the
        // loop could read past the end of a shorter value.
        ASSERT_EQ(blob.size(), 4 * (1 + 1800));
        EXPECT_EQ(qFromLittleEndian<quint32>(blob.constData()), CMarkedRecords::kMarksSignature);
        QSet<quint32> stored;
        for (int i = 1; i <= 1800; ++i)
            stored.insert(qFromLittleEndian<quint32>(blob.constData() + 4 * i));
        // The keys are compared as sets because their order in the stored value is not part of the
        // rule.
        EXPECT_EQ(stored, keys);
        check.Close();
    }

    CTamrixDoc reopened;
    auto connection = std::make_unique<DbDatabase>();
    connection->Open(path);
    reopened.SetDatabase(std::move(connection));
    ASSERT_TRUE(reopened.OpenRecordsets());
    // The marks come back through the normal opening calls; the test never calls LoadMarks itself.
    ASSERT_TRUE(reopened.ReloadLookupTables());
    EXPECT_EQ(reopened.Marks().GetMarks().size(), 1800);
    EXPECT_EQ(reopened.SetRecordMark(1500, kTypeIndividual, CTamrixDoc::kMarkQuery), 1);
    EXPECT_EQ(reopened.SetRecordMark(300, kTypeEventTag, CTamrixDoc::kMarkQuery), 1);
    // 301 is one past the last marked event tag, so it must come back unmarked.
    EXPECT_EQ(reopened.SetRecordMark(301, kTypeEventTag, CTamrixDoc::kMarkQuery), 0);
    reopened.Marks().RefreshMarkedLists();
    EXPECT_EQ(reopened.Marks().GetMemorySet(64)->GetRowCount(), 1500);
    EXPECT_EQ(reopened.Marks().GetMemorySet(79)->GetRowCount(), 300);
}

TEST_F(MarkedRecordsTest, ReloadingLookupTablesKeepsUnsavedMarks)
{
    // This mark exists only in memory. If the reload read the stored value again without regard to
    // unsaved changes, key 336 would be lost.
    doc->SetRecordMark(21, kTypeIndividual, CTamrixDoc::kMarkAdd);
    doc->ReloadLookupTables();
    EXPECT_EQ(doc->SetRecordMark(21, kTypeIndividual, CTamrixDoc::kMarkQuery), 1);
}

} // namespace

namespace {

// A null list comes back as an empty one, so a caller that must tell the two apart has to check
// the pointer itself, as the source list is checked below.
QList<qint32> SortedIds(const CMemorySet* set)
{
    QList<qint32> ids = set ? set->GetIDs() : QList<qint32>();
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(MarkedRecordsTest, TheBrowsersMarkedListsByCode)
{
    doc->SetRecordMark(9, kTypeIndividual, CRecordsetOwner::kMarkAdd);
    doc->SetRecordMark(2, kTypeIndividual, CRecordsetOwner::kMarkAdd);
    doc->SetRecordMark(7, kTypePlace, CRecordsetOwner::kMarkAdd);
    // The lists are refreshed before they are handed out.
    ASSERT_TRUE(doc->Marks().AreMarkedListsStale());
    EXPECT_EQ(SortedIds(doc->Marks().GetMarkedListSet(MarkedListCode(kKindIndividual))), (QList<qint32>{2, 9}));
    EXPECT_FALSE(doc->Marks().AreMarkedListsStale());
    EXPECT_EQ(SortedIds(doc->Marks().GetMarkedListSet(MarkedListCode(kKindPlace))), (QList<qint32>{7}));
    ASSERT_NE(doc->Marks().GetMarkedListSet(MarkedListCode(kKindSource)), nullptr);
    EXPECT_TRUE(doc->Marks().GetMarkedListSet(MarkedListCode(kKindSource))->GetIDs().isEmpty());
    // The removal makes the lists stale again, and the next call rebuilds them without 9.
    doc->SetRecordMark(9, kTypeIndividual, CRecordsetOwner::kMarkRemove);
    EXPECT_EQ(SortedIds(doc->Marks().GetMarkedListSet(MarkedListCode(kKindIndividual))), (QList<qint32>{2}));
    // Codes that name no marked records of a type; notes have no marks of
    // their own.
    for (int code : {0, int(kCodeMarkedGroup), MarkedListCode(kKindNote), MarkedListCode(kKindEventTag), 79, 110,
             EncodeRefTypeCode(3, kSubtypeUserList)})
        EXPECT_EQ(doc->Marks().GetMarkedListSet(code), nullptr) << code;
}

} // namespace
