// The media picker over a few media records: the column the field choice
// shows, each filter, the linked-kind rules, the picture preview and adding
// a record from a chosen file (also under a failing write).
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "support/WriteFaults.h"
#include "views/media/MediaPickDialog.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/PickerFlagList.h"
#include "ui/WidgetInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Checks the media picker against three records whose differences make every filter give a known
// answer. SetUp writes the records, one caption note, one family, two links and one flag; Open
// then creates a picker over them and Listed reads back the IDs it shows. The tests set the
// picker's controls directly and call its handlers where Qt would not report a change made by
// code. The last test also adds records, first without permission, then with it, and then under
// failing writes.
class MediaPickDialogTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // Of the three media files only this one is written to disk. The "missing files" case
        // therefore expects records 2 and 3, and the preview of record 2 stays empty.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("wedding.png"))));
        const struct
        {
            int id;
            const char* name;
            const char* file;
            const char* title;
            int type;
            // Record 1 alone has setting 1, which is what the "setting 1" case looks for.
            int setting;
        } media[] = {
            {1, "Wedding", "wedding.png", "The wedding", 1, 1},
            {2, "Census 1881", "gone/census.png", "Census page", 1, 0},
            {3, "Interview", "talk.wav", "Grandmother speaks", 2, 0},
        };
        for (const auto& m : media)
            db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [File Name], [Title], [Media Type], [Setting])"
                                       " VALUES (?, ?, ?, ?, ?, ?)"),
                        {m.id, QString::fromLatin1(m.name), dir.filePath(QString::fromLatin1(m.file)),
                         QString::fromLatin1(m.title), m.type, m.setting});
        // A caption is a row of the notes table with reference type 'M' and note type 'C'. Record
        // 3 alone has one, so the caption cases can find nothing else.
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('M', 3, 'C', 'Recorded in 1970')"));
        // Individual 1 is the father of family 7. Medium 2 is linked to the family and medium 1 to
        // the individual, so a filter that includes his families differs from one that does not.
        db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father]) VALUES (7, 1)"));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', 1, 1), ('F', 7, 2)"));
        db->Execute(QStringLiteral("INSERT INTO [Media Flag Names] ([Flag ID], [Name], [Language]) VALUES (5, 'Restored', 0)"));
        db->Execute(QStringLiteral("INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (3, 5)"));
    }

    // The callback runs before Create, for members such as m_AllowNew that have to be set by the
    // time the controls are made. The creation is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    std::unique_ptr<CMediaPickDialog> Open(const std::function<void(CMediaPickDialog&)>& before = {})
    {
        auto picker = std::make_unique<CMediaPickDialog>();
        picker->m_Caption = QStringLiteral("Media");
        if (before)
            before(*picker);
        EXPECT_TRUE(picker->Create());
        return picker;
    }

    // An empty result still puts a message row in the list, so m_Empty decides first and the ID
    // list is read only when records were found.
    static QList<int> Listed(CMediaPickDialog& picker)
    {
        return picker.m_Empty ? QList<int>{} : picker.m_ListedIDs;
    }
};

TEST_F(MediaPickDialogTest, ListsEveryRecordWithTypeAndTheFieldChosen)
{
    auto picker = Open();
    // The names in order are Census 1881, Interview and Wedding, which gives records 2, 3 and 1.
    EXPECT_EQ(Listed(*picker), (QList<int>{2, 3, 1})) << "by name";
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Media  (3)"));
    // The resource is one text with the type names separated by semicolons, indexed by media type.
    // Row 1 is record 3 of type 2, so it shows types[2]; row 0 is record 2 of type 1.
    const QStringList types = ResString(41539).split(QLatin1Char(';'));
    ASSERT_GT(types.size(), 2);
    EXPECT_EQ(picker->List().GetItemText(1, 1), types[2]);
    EXPECT_EQ(picker->List().GetItemText(0, 1), types[1]);
    EXPECT_EQ(picker->List().GetItemText(2, 3), QStringLiteral("Wedding"));
    // The notes field shows the caption note in the fourth column.
    picker->FieldChoiceCombo()->setCurrentIndex(CMediaPickDialog::kFieldNotes);
    picker->OnApply();
    // The row is looked up by record ID because the list may be sorted differently once another
    // field is chosen.
    EXPECT_EQ(picker->List().GetItemText(picker->List().FindItemByData(3), 3), QStringLiteral("Recorded in 1970"));
    EXPECT_EQ(picker->List().GetColumnHeader(3), ResString(41646));
    picker->FieldChoiceCombo()->setCurrentIndex(CMediaPickDialog::kFieldTitle);
    picker->OnApply();
    // The titles Census page, Grandmother speaks and The wedding happen to give the same order as
    // the names, so the cell text below is what tells the two fields apart.
    EXPECT_EQ(Listed(*picker), (QList<int>{2, 3, 1})) << "by title";
    EXPECT_EQ(picker->List().GetItemText(0, 3), QStringLiteral("Census page"));
    picker->List().OnHeaderClick(0);
    EXPECT_EQ(Listed(*picker), (QList<int>{1, 2, 3})) << "by id";
}

TEST_F(MediaPickDialogTest, EachFilterAsATableOfCases)
{
    struct Case
    {
        const char* what;
        std::function<void(CMediaPickDialog&)> set;
        QList<int> listed;
    };
    // Typed text is applied by a timer. Firing it by hand runs the query at once, so the case does
    // not have to wait.
    auto typed = [](int field, const char* text) {
        return [field, text](CMediaPickDialog& p) {
            p.FieldChoiceCombo()->setCurrentIndex(field);
            Input::keyClicks(p.NameFilterEdit(), QString::fromLatin1(text));
            p.FireRequeryTimer();
        };
    };
    // Wraps a change of one of the other filters and then applies it, since such a change does not
    // requery by itself.
    auto apply = [](auto change) {
        return [change](CMediaPickDialog& p) {
            change(p);
            p.OnApply();
        };
    };
    // The expected IDs stand in list order, which is by name, so the missing files are {2, 3} and
    // the individual with his families {2, 1}. Typed text matches from the beginning and without
    // regard to case: "cen" finds "Census 1881". A leading star lets it match further in, so
    // "*1970" finds "Recorded in 1970" while "1970" finds nothing.
    const Case cases[] = {
        {"name prefix", typed(CMediaPickDialog::kFieldName, "cen"), {2}},
        {"title prefix", typed(CMediaPickDialog::kFieldTitle, "grand"), {3}},
        {"caption note anywhere", typed(CMediaPickDialog::kFieldNotes, "*1970"), {3}},
        {"caption note beginning", typed(CMediaPickDialog::kFieldNotes, "1970"), {}},
        {"id", [](auto& p) { Input::keyClicks(p.IdFilterEdit(), QStringLiteral("2")); }, {2}},
        {"type sound", apply([](CMediaPickDialog& p) { p.MediaTypeCombo()->setCurrentIndex(3); }), {3}},
        {"setting 1", apply([](CMediaPickDialog& p) { p.SettingCombo()->setCurrentIndex(2); }), {1}},
        {"links none", apply([](CMediaPickDialog& p) { p.LinksCountEdit()->setText(QStringLiteral("0")); }), {3}},
        {"flag", apply([](CMediaPickDialog& p) { p.FlagList()->item(0)->setCheckState(Qt::Checked); }), {3}},
        {"missing files", apply([](CMediaPickDialog& p) { p.MissingFilesCheck()->setChecked(true); }), {2, 3}},
        {"individual with his families", apply([](CMediaPickDialog& p) {
             p.LinkedKindCombo()->setCurrentIndex(1);
             // Qt reports a choice as activated only when the user makes it, not after
             // setCurrentIndex, so the handler is called directly.
             p.OnLinkedKindChanged(1);
             // Individual 1 brings in medium 1 by his own link and medium 2 through family 7,
             // where he is the father.
             p.RecordIdEdit()->setText(QStringLiteral("1"));
         }), {2, 1}},
        {"the individual alone", apply([](CMediaPickDialog& p) {
             p.LinkedKindCombo()->setCurrentIndex(2);
             p.OnLinkedKindChanged(2);
             p.RecordIdEdit()->setText(QStringLiteral("1"));
         }), {1}},
        {"any family", apply([](CMediaPickDialog& p) {
             // With no record ID given, the filter accepts a link to any family; only medium 2 has
             // one.
             p.LinkedKindCombo()->setCurrentIndex(5);
             p.OnLinkedKindChanged(5);
         }), {2}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case gets a new picker, so the filter of one case cannot narrow the result of the
        // next.
        auto picker = Open();
        test.set(*picker);
        EXPECT_EQ(Listed(*picker), test.listed);
        if (test.listed.isEmpty()) {
            // Media are no one: the list says it found no records.
            EXPECT_EQ(picker->List().GetItemText(0, 3), ResString(2976));
            // Were the two texts equal, the check above could not tell which of the messages the
            // list shows.
            EXPECT_NE(ResString(2976), ResString(416));
        }
    }
}

TEST_F(MediaPickDialogTest, ALinkedKindOfAnotherTypeForgetsTheRecord)
{
    auto picker = Open();
    EXPECT_FALSE(picker->RecordIdEdit()->isEnabled());
    picker->LinkedKindCombo()->setCurrentIndex(1);
    picker->OnLinkedKindChanged(1);
    EXPECT_TRUE(picker->RecordIdEdit()->isEnabled());
    picker->RecordIdEdit()->setText(QStringLiteral("1"));
    // Kind 3 is still chosen through an individual's ID, so the number stays. Only the type code
    // changes, to 'F', because the links are now looked for on that individual's families.
    picker->OnLinkedKindChanged(3);
    EXPECT_EQ(picker->RecordIdEdit()->text(), QStringLiteral("1")) << "still an individual";
    EXPECT_EQ(picker->m_LinkedTypeCode, QStringLiteral("F")) << "the families of the individual";
    // A place ID and an individual's ID are unrelated numbers. A kept "1" would silently filter by
    // place 1, so the edit must be emptied.
    picker->OnLinkedKindChanged(7);
    EXPECT_TRUE(picker->RecordIdEdit()->text().isEmpty()) << "a place is another record";
    EXPECT_EQ(picker->m_LinkedTypeCode, QStringLiteral("P"));
    picker->OnLinkedKindChanged(0);
    EXPECT_FALSE(picker->RecordIdEdit()->isEnabled());
}

TEST_F(MediaPickDialogTest, TheRecordNameEditShowsAndPicksTheLinkedRecord)
{
    // Two sources, of which only number 9 has a medium linked, so the filter result shows which
    // source was taken.
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Name]) VALUES (9, 'Parish register'), (10, 'Census')"));
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('S', 9, 3)"));
    auto picker = Open();
    CMyEdit* name = picker->RecordNameEdit();
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->isEnabled()) << "no kind chosen";
    picker->LinkedKindCombo()->setCurrentIndex(8);
    picker->OnLinkedKindChanged(8);
    EXPECT_TRUE(name->isEnabled());
    EXPECT_EQ(name->GetLinkFlags(), 0x8000080u) << "an existing source";
    EXPECT_EQ(picker->m_LinkedTypeCode, QStringLiteral("S"));

    // A source named in the edit: the ID edit shows it and the list follows.
    name->BeginFocusPeriod();
    name->setText(QStringLiteral("Parish"));
    // Committing completes the typed "Parish" to the source whose name begins that way, and the
    // edit then hands its ID on to the ID edit.
    EXPECT_EQ(name->Commit(false), CMyEdit::kChanged);
    EXPECT_EQ(name->text(), QStringLiteral("Parish register"));
    EXPECT_EQ(picker->RecordIdEdit()->text(), QStringLiteral("9"));
    EXPECT_TRUE(picker->ApplyButton()->isEnabled()) << "a filter change waits for Apply";
    picker->OnApply();
    EXPECT_EQ(Listed(*picker), QList<int>({3}));

    // An ID typed shows that record's name.
    picker->RecordIdEdit()->setText(QStringLiteral("10"));
    // setText stands for typing here, so the handler that looks up the name for the number is
    // called by hand.
    picker->OnRecordIdChanged();
    EXPECT_EQ(name->text(), QStringLiteral("Census"));
    EXPECT_EQ(picker->m_LinkedRecordID, 10);

    // A place is another kind of record: both edits are emptied; the place
    // edit links places by their place ID.
    picker->OnLinkedKindChanged(7);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(picker->RecordIdEdit()->text().isEmpty());
    EXPECT_EQ(name->GetTypeCode(), 54);
    // Clearing goes back to no linked kind, and without a kind neither edit has a record type to
    // look in.
    picker->OnClear();
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(picker->RecordIdEdit()->isEnabled());
}

TEST_F(MediaPickDialogTest, TheChosenPictureIsPreviewed)
{
    auto picker = Open();
    ASSERT_TRUE(picker->ShowPictureCheck());
    EXPECT_TRUE(picker->ShowPictureCheck()->isChecked());
    picker->resize(700, 500);
    picker->show();
    picker->List().SetCurrentCell(picker->List().FindItemByData(1), 1, true, true);
    EXPECT_EQ(picker->m_ChosenID, 1);
    EXPECT_FALSE(picker->PreviewFrame()->pixmap().isNull());
    // Record 2 is chosen straight after a record with a picture, so an old preview left standing
    // would be noticed.
    picker->List().SetCurrentCell(picker->List().FindItemByData(2), 1, true, true);
    EXPECT_EQ(picker->m_ChosenID, 2);
    EXPECT_TRUE(picker->PreviewFrame()->pixmap().isNull()) << "the file is gone";
}

TEST_F(MediaPickDialogTest, AddWritesTheRecordAndItsCaption)
{
    {
        auto picker = Open();
        EXPECT_FALSE(picker->AddButton()->isEnabled());
        // Without m_AllowNew the method itself refuses as well as the button: it returns 0 and the
        // table still has three records.
        EXPECT_EQ(picker->AddMediaFromFile(dir.filePath(QStringLiteral("wedding.png")), 1, {}, {}, 0, {}), 0);
        EXPECT_EQ(count(QStringLiteral("Multimedia")), 3);
    }
    auto picker = Open([](CMediaPickDialog& p) { p.m_AllowNew = true; });
    EXPECT_TRUE(picker->AddButton()->isEnabled());
    const int added = picker->AddMediaFromFile(dir.filePath(QStringLiteral("wedding.png")), 1, QStringLiteral("Wedding day"),
                                               QStringLiteral("The church door"), 196506122, QStringLiteral("Both families"));
    // Records 1 to 3 exist already, so a new ID has to be above 3; a refused or failed add would
    // give 0.
    ASSERT_GT(added, 3);
    // Adding also ends the dialog as a pick of the new record, so a caller needs no separate path
    // for added and chosen media.
    EXPECT_EQ(picker->result(), CPickDialog::kPickOne);
    EXPECT_EQ(picker->m_ChosenID, added);
    const QVariantList row = db->Query(QStringLiteral("SELECT [Name], [File Name], [Media Type], [Title], [Description],"
                                                      " [Creation Sort Date] FROM [Multimedia] WHERE [ID] = ?"), {added}).value(0);
    // The name comes from the file name without its folder, and the title is kept in its own
    // column.
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("wedding.png"));
    EXPECT_EQ(row.value(1).toString(), dir.filePath(QStringLiteral("wedding.png")));
    EXPECT_EQ(row.value(2).toInt(), 1);
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("Wedding day"));
    EXPECT_EQ(row.value(4).toString(), QStringLiteral("The church door"));
    EXPECT_EQ(row.value(5).toInt(), 196506122);
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'M' AND [Ref] = ? AND [Note Type] = 'C'"), {added})
                  .toString(), QStringLiteral("Both families"));

    // A record with a caption takes a row in the media table and one in the notes. A failure at
    // the second must undo the first, or a medium would stay behind without its caption. Each
    // attempt opens its own picker, and an ID above 0 counts as success.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        auto again = Open([](CMediaPickDialog& p) { p.m_AllowNew = true; });
        return again->AddMediaFromFile(dir.filePath(QStringLiteral("x.png")), 1, QStringLiteral("X"), {}, 0,
                                       QStringLiteral("A caption")) > 0;
    }, QStringLiteral("add a media record"));
}

} // namespace
