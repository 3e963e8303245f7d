// The linked-record edit: plain-field rules (character filter, decimal
// numbers, commit answers) and linked fields over a real database through
// the database-backed resolver (researchers): resolving typed text, asking
// before adding, refusing unknown text, completing a prefix; opening the
// linked record through a resolver that records what it was asked.
#include "model/FamilyDbFixture.h"

#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/DataControlMenu.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/LinkResolver.h"
#include "ui/controls/MyEdit.h"
#include "ui/RecordPickService.h"
#include "model/RecordsetOwner.h"

#include <QLocale>
#include <QMenu>
#include "ui/WidgetInput.h"

namespace {

using namespace LinkFlags;

class MyEditTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        for (const char* name : {"Adams, Ann", "Adamson, Bo", "Baker, Cy", "100% Club"})
            db->Execute(QStringLiteral("INSERT INTO [Researchers] ([Name]) VALUES (?)"), {QString::fromLatin1(name)});
        edit.resize(200, 24);
        QObject::connect(&edit, &CMyEdit::notify, [this](int code, int) { codes << code; });
    }

    // Types as the user would: a focus period, keys, then leaving.
    int TypeAndCommit(const QString& text, bool forced = false)
    {
        edit.BeginFocusPeriod();
        edit.selectAll();
        Input::keyClicks(&edit, text);
        return edit.Commit(forced);
    }

    CMyEdit edit;
    QList<int> codes;
};

TEST_F(MyEditTest, PlainFieldReportsOnlyRealChanges)
{
    edit.SetText(QStringLiteral("same"));
    edit.BeginFocusPeriod();
    EXPECT_EQ(edit.Commit(false), CMyEdit::kUnchanged);
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_EQ(TypeAndCommit(QStringLiteral("other")), CMyEdit::kChanged);
    EXPECT_EQ(codes, QList<int>{kNotifyValueChanged});
    EXPECT_EQ(edit.Commit(false), CMyEdit::kUnchanged) << "no pending change after a commit";
}

TEST_F(MyEditTest, CharacterFilterDropsRefusedCharacters)
{
    struct Case { int filter; const char* excluded; const char* typed; const char* kept; };
    const Case cases[] = {
        {CMyEdit::kFilterDigits, "", "a1b2 3", "123"},
        {CMyEdit::kFilterLetters | CMyEdit::kFilterBlanks, "", "a1 b2", "a b"},
        {CMyEdit::kFilterPunctuation, "", "a,b.", ",."},
        {0, "x", "axbx", "ab"},
        {0, "", "any 1,", "any 1,"},
    };
    for (const Case& test : cases) {
        edit.clear();
        edit.SetCharacterFilter(test.filter);
        edit.SetExcludedCharacters(QString::fromLatin1(test.excluded));
        Input::keyClicks(&edit, QString::fromLatin1(test.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(test.kept)) << test.typed;
    }
}

TEST_F(MyEditTest, DecimalFieldsDropTrailingZeros)
{
    QLocale::setDefault(QLocale::c());
    edit.SetCharacterFilter(CMyEdit::kFilterDecimalNumber);
    struct Case { const char* typed; const char* shown; };
    for (const Case& test : {Case{"12.50", "12.5"}, Case{"3.000", "3"}, Case{"0", "0"}, Case{"7", "7"},
                             Case{"0.125", "0.125"}}) {
        edit.clear();
        TypeAndCommit(QString::fromLatin1(test.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(test.shown)) << test.typed;
    }
    QLocale::setDefault(QLocale::system());
}

TEST_F(MyEditTest, LinkedFieldResolvesTypedTextToItsRecord)
{
    edit.SetLinkType(kLinkResearchers | kOpenBits);
    EXPECT_EQ(edit.GetTypeCode(), kCodeResearchers);
    EXPECT_EQ(TypeAndCommit(QStringLiteral("baker, cy")), CMyEdit::kChanged);
    EXPECT_EQ(edit.GetLinkedRecord(), 3);
    EXPECT_EQ(edit.text(), QStringLiteral("Baker, Cy")) << "shown as stored";
    EXPECT_EQ(count(QStringLiteral("Researchers")), 4);
    edit.SetLinkedRecord(2);
    EXPECT_EQ(edit.text(), QStringLiteral("Adamson, Bo"));
    edit.SetText(QString());
    EXPECT_EQ(edit.GetLinkedRecord(), 0) << "an emptied field links nothing";
}

TEST_F(MyEditTest, UnknownTextAsksBeforeAddingAndRefusesOnNo)
{
    edit.SetLinkType(kLinkResearchers);
    messages().Script(7); // No
    EXPECT_EQ(TypeAndCommit(QStringLiteral("Zed")), CMyEdit::kRefused);
    EXPECT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(count(QStringLiteral("Researchers")), 4);
    EXPECT_TRUE(edit.HasPendingChange()) << "the user stays in the field";
    EXPECT_EQ(edit.text(), QStringLiteral("Zed"));

    messages().Script(6); // Yes
    EXPECT_EQ(edit.Commit(false), CMyEdit::kChanged);
    EXPECT_EQ(count(QStringLiteral("Researchers")), 5);
    EXPECT_EQ(edit.GetLinkedRecord(), 5);
    // In the stored form of researchers' names: the one word is the surname.
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Researchers] WHERE [ID] = 5")).toString(), QStringLiteral("/Zed/"));
}

TEST_F(MyEditTest, FieldsThatMayNotCreateClearUnknownText)
{
    struct Case { unsigned flags; int answer; const char* left; };
    // kNoCreate: cleared and cancelled; kMustExist: cleared by the commit.
    for (const Case& test : {Case{kNoCreate, CMyEdit::kUnchanged, ""}, Case{kMustExist, CMyEdit::kUnchanged, ""}}) {
        CMyEdit field;
        field.SetLinkType(kLinkResearchers | test.flags);
        field.BeginFocusPeriod();
        Input::keyClicks(&field, QStringLiteral("Nobody"));
        EXPECT_EQ(field.Commit(false), test.answer);
        EXPECT_EQ(field.text(), QString::fromLatin1(test.left));
        EXPECT_EQ(field.GetLinkedRecord(), 0);
    }
    EXPECT_TRUE(messages().Messages().isEmpty()) << "no question where nothing may be added";
    EXPECT_EQ(count(QStringLiteral("Researchers")), 4);
    // A prefix resolves in a field that may not create.
    CMyEdit field;
    field.SetLinkType(kLinkResearchers | kNoCreate);
    field.BeginFocusPeriod();
    Input::keyClicks(&field, QStringLiteral("Bak"));
    field.Commit(false);
    EXPECT_EQ(field.GetLinkedRecord(), 3);
}

TEST_F(MyEditTest, TypingCompletesAPrefixWithTheRestSelected)
{
    edit.SetLinkType(kLinkResearchers);
    edit.BeginFocusPeriod();
    Input::keyClicks(&edit, QStringLiteral("ada"));
    EXPECT_EQ(edit.text(), QStringLiteral("adams, Ann"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("ms, Ann"));
    Input::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("ada")) << "Backspace removes the completion and does not complete";
    Input::keyClicks(&edit, QStringLiteral("mso"));
    EXPECT_EQ(edit.text(), QStringLiteral("adamson, Bo"));
    // LIKE's own characters are literal.
    edit.clear();
    Input::keyClicks(&edit, QStringLiteral("100%"));
    EXPECT_EQ(edit.text(), QStringLiteral("100% Club"));
    edit.clear();
    Input::keyClicks(&edit, QStringLiteral("_d"));
    EXPECT_EQ(edit.text(), QStringLiteral("_d"));
}

// Counts lookups, so that the no-match memo can be seen.
class CountingResolver : public CLinkResolver
{
public:
    QString DisplayText(CTamrixDoc*, int, int id) override { return id == 7 ? QStringLiteral("Seven") : QString(); }
    int Resolve(CTamrixDoc*, int, unsigned, const QString& text, const QString&, int& id) override
    {
        resolved << text;
        id = text.isEmpty() ? 7 : 0;
        return text.isEmpty() ? 1 : 0;
    }
    LinkCompletion Complete(CTamrixDoc*, int, unsigned, const QString& prefix) override
    {
        completed << prefix;
        return {};
    }
    bool OpenRecord(CTamrixDoc*, int typeCode, int id) override
    {
        opened << qMakePair(typeCode, id);
        return true;
    }
    QStringList resolved, completed;
    QList<QPair<int, int>> opened;
};

class ScopedResolver
{
public:
    explicit ScopedResolver(CountingResolver*& out)
    {
        auto made = std::make_unique<CountingResolver>();
        out = made.get();
        m_previous = InstallLinkResolver(std::move(made));
    }
    ~ScopedResolver() { InstallLinkResolver(std::move(m_previous)); }

private:
    std::unique_ptr<CLinkResolver> m_previous;
};

TEST_F(MyEditTest, APrefixThatFoundNothingIsNotLookedUpAgain)
{
    CountingResolver* resolver = nullptr;
    ScopedResolver scope(resolver);
    edit.SetLinkType(kLinkSources);
    edit.BeginFocusPeriod();
    Input::keyClicks(&edit, QStringLiteral("xyz"));
    EXPECT_EQ(resolver->completed, QStringList{"x"});
    edit.clear();
    Input::keyClicks(&edit, QStringLiteral("q"));
    EXPECT_EQ(resolver->completed.last(), QStringLiteral("q")) << "a shorter text forgets the memo";
}

TEST_F(MyEditTest, OpeningChoosesWithoutARecordAndOpensWithOne)
{
    CountingResolver* resolver = nullptr;
    ScopedResolver scope(resolver);
    edit.SetLinkType(kLinkSources | kOpenBits);
    EXPECT_EQ(edit.OpenCommandText(), edit.GetChooseText());
    edit.OpenLinkedRecord();
    EXPECT_EQ(resolver->resolved, QStringList{QString()}) << "no record: the picker";
    EXPECT_EQ(edit.GetLinkedRecord(), 7);
    EXPECT_EQ(edit.text(), QStringLiteral("Seven"));
    EXPECT_TRUE(codes.contains(kNotifyValueChanged));
    EXPECT_EQ(edit.OpenCommandText(), edit.GetOpenText());
    edit.OpenLinkedRecord();
    ASSERT_EQ(resolver->opened.size(), 1);
    EXPECT_EQ(resolver->opened[0], qMakePair(int(kCodeSources), 7));
    // A field without a link type leaves opening to its owner.
    CMyEdit plain;
    QList<int> plainCodes;
    QObject::connect(&plain, &CMyEdit::notify, [&](int code, int) { plainCodes << code; });
    plain.OpenLinkedRecord();
    EXPECT_EQ(plainCodes, QList<int>{kNotifyOpen});
}

TEST_F(MyEditTest, ReadOnlyRulesAndDeleteOnAReadOnlyLink)
{
    edit.SetLinkType(kLinkResearchers | kReadOnlyPositive);
    edit.SetLinkedRecord(3);
    EXPECT_TRUE(edit.IsFieldReadOnly());
    edit.BeginFocusPeriod();
    Input::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(edit.text(), QStringLiteral("Baker, Cy"));
    EXPECT_TRUE(codes.contains(kNotifyTypingRefused));
    // Delete empties the link and the commit reports the change.
    edit.ClearValue();
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(edit.Commit(false), CMyEdit::kChanged);
    EXPECT_EQ(edit.GetLinkedRecord(), 0);
}

TEST_F(MyEditTest, CriteriaModeKeepsWildcardsAndNegation)
{
    edit.SetLinkType(kLinkResearchers | kCriteria | kNoCreate);
    EXPECT_EQ(TypeAndCommit(QStringLiteral("*")), CMyEdit::kChanged);
    EXPECT_EQ(edit.text(), QStringLiteral("*"));
    EXPECT_EQ(edit.GetLinkedRecord(), 0);
    TypeAndCommit(QStringLiteral("!Baker, Cy"));
    EXPECT_EQ(edit.GetLinkedRecord(), -3);
    EXPECT_EQ(edit.text(), QStringLiteral("!Baker, Cy"));
    edit.SetText(QStringLiteral("Baker, Cy"));
    EXPECT_EQ(edit.text(), QStringLiteral("!Baker, Cy"));

    // The "!" alone decides, also when the record typed is the one the field
    // already holds.
    struct Case
    {
        const char* typed;
        int linked;
        const char* shown;
    };
    const Case cases[] = {
        {"Baker, Cy", 3, "Baker, Cy"},    // the negation typed away
        {"!baker, cy", -3, "!Baker, Cy"}, // and typed again
        {"!Baker, Cy", -3, "!Baker, Cy"}, // unchanged
        {"Adams, Ann", 1, "Adams, Ann"},
        {"!Adams, Ann", -1, "!Adams, Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeAndCommit(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.GetLinkedRecord(), c.linked);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
    }
}

} // namespace

namespace {

// One place, "York, England" (name 9), and what the field asked for.
class PlaceResolver : public CLinkResolver
{
public:
    QString DisplayText(CTamrixDoc*, int, int id) override { return id == 9 ? QStringLiteral("York, England") : QString(); }
    int Resolve(CTamrixDoc*, int, unsigned, const QString& text, const QString&, int& id) override
    {
        resolved << text;
        const bool found = QStringLiteral("York, England").startsWith(text, Qt::CaseInsensitive) && !text.isEmpty();
        id = found ? 9 : 0;
        return found ? 1 : 0;
    }
    LinkCompletion Complete(CTamrixDoc*, int, unsigned, const QString& prefix) override
    {
        completed << prefix;
        if (QStringLiteral("York, England").startsWith(prefix, Qt::CaseInsensitive))
            return {9, QStringLiteral("York, England")};
        return {};
    }
    bool OpenRecord(CTamrixDoc*, int, int) override { return false; }
    QStringList resolved, completed;
};

TEST_F(MyEditTest, PlaceFieldsKeepATypedDetailApart)
{
    struct Case
    {
        const char* what;
        unsigned flags;
        const char* typed;
        const char* asked;  // what the place lookup was given
        int answer;
        const char* detail;
        const char* shown;
    };
    const Case cases[] = {
        {"a detail before the place", 0, "near York", "York", CMyEdit::kChanged, "near", "near York, England"},
        {"a house and street", 0, "12 high street, York", "York", CMyEdit::kChanged, "12 high street,",
         "12 high street, York, England"},
        {"no detail", 0, "York", "York", CMyEdit::kChanged, "", "York, England"},
        {"small letters name the place", 0, "york", "york", CMyEdit::kChanged, "", "York, England"},
        {"a header field splits nothing", kHeaderField, "near York", "near York", CMyEdit::kRefused, "", "near York"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto made = std::make_unique<PlaceResolver>();
        PlaceResolver* resolver = made.get();
        auto previous = InstallLinkResolver(std::move(made));
        CMyEdit field;
        field.SetLinkType(kLinkPlaceNames | c.flags);
        field.BeginFocusPeriod();
        field.SetLastKey(0); // typed without completion: the commit alone resolves
        field.SetText(QString::fromUtf8(c.typed));
        EXPECT_EQ(field.Commit(false), c.answer);
        EXPECT_EQ(resolver->resolved.value(0), QString::fromUtf8(c.asked));
        EXPECT_EQ(field.GetDetailText(), QString::fromUtf8(c.detail));
        EXPECT_EQ(field.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(field.GetLinkedRecord(), c.answer == CMyEdit::kChanged ? 9 : 0);
        InstallLinkResolver(std::move(previous));
    }
}

TEST_F(MyEditTest, ResolvingPlaceTextSplitsTheDetailAndLooksUpTheRest)
{
    auto made = std::make_unique<PlaceResolver>();
    PlaceResolver* resolver = made.get();
    auto previous = InstallLinkResolver(std::move(made));
    CMyEdit field;
    field.SetLinkType(kLinkPlaceNames);
    EXPECT_EQ(field.ResolvePlaceText(QStringLiteral("near York")), 1);
    EXPECT_EQ(resolver->resolved, QStringList{QStringLiteral("York")});
    EXPECT_EQ(field.GetDetailText(), QStringLiteral("near"));
    EXPECT_EQ(field.GetLinkedRecord(), 9);
    EXPECT_EQ(field.text(), QStringLiteral("near York, England"));
    // The current place stays without a lookup when its name was typed.
    EXPECT_EQ(field.ResolvePlaceText(QStringLiteral("York, England")), 1);
    EXPECT_EQ(resolver->resolved.size(), 1);
    EXPECT_EQ(field.GetDetailText(), QString());
    // An unknown place is refused (the user corrects it).
    EXPECT_EQ(field.ResolvePlaceText(QStringLiteral("Leeds")), 0);
    EXPECT_EQ(resolver->resolved.last(), QStringLiteral("Leeds"));
    InstallLinkResolver(std::move(previous));
}

TEST_F(MyEditTest, APlaceCompletesAfterItsDetail)
{
    auto made = std::make_unique<PlaceResolver>();
    PlaceResolver* resolver = made.get();
    auto previous = InstallLinkResolver(std::move(made));
    edit.SetLinkType(kLinkPlaceNames);
    edit.BeginFocusPeriod();
    Input::keyClicks(&edit, QStringLiteral("near Yo"));
    EXPECT_EQ(edit.text(), QStringLiteral("near York, England"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("rk, England"));
    EXPECT_EQ(resolver->completed.last(), QStringLiteral("Yo")) << "only the place is completed";
    EXPECT_FALSE(resolver->completed.contains(QStringLiteral("near Yo")));
    EXPECT_EQ(edit.Commit(false), CMyEdit::kChanged);
    EXPECT_EQ(edit.GetDetailText(), QStringLiteral("near"));
    EXPECT_EQ(edit.GetLinkedRecord(), 9);
    EXPECT_EQ(edit.text(), QStringLiteral("near York, England"));
    InstallLinkResolver(std::move(previous));
}

// York as PlaceResolver has it; any other place is offered as new and the
// user cancels the question.
class CancelledNewPlaceResolver : public PlaceResolver
{
public:
    int Resolve(CTamrixDoc* doc, int type, unsigned flags, const QString& text, const QString& prompt, int& id) override
    {
        const int answer = PlaceResolver::Resolve(doc, type, flags, text, prompt, id);
        return answer == 1 ? 1 : -1;
    }
};

// The place picker, cancelled.
class CancelledPlacePicker : public CRecordPickService
{
public:
    bool PicksType(int typeCode) const override { return typeCode == kCodePlaceNames; }
    int PickRecord(const RecordPickRequest&, int& id) override
    {
        ++picked;
        id = 0;
        return -1;
    }
    bool EditPlaceParts(CTamrixDoc*, int, QString&, int&, QWidget*) override { return false; }
    int picked = 0;
};

// A place look-up the user cancels (the question before a new place is
// made, or the picker a cut-down name offers) leaves the field as he found
// it: its place, its detail and its text; a form field reports no change.
TEST_F(MyEditTest, ACancelledPlaceLookUpLeavesTheFieldAsItWas)
{
    // Put back however the test ends.
    struct Restore
    {
        std::unique_ptr<CLinkResolver> resolver;
        ~Restore()
        {
            SetRecordPickService(nullptr);
            InstallLinkResolver(std::move(resolver));
        }
    } restore{InstallLinkResolver(std::make_unique<CancelledNewPlaceResolver>())};
    CancelledPlacePicker picker;
    SetRecordPickService(&picker);
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "a list cell's editor" : "a form field");
        CMyEdit field;
        QList<int> told;
        QObject::connect(&field, &CMyEdit::notify, [&told](int code, int) { told << code; });
        field.SetLinkType(kLinkPlaceNames);
        field.SetInPlaceMode(inPlace);
        // A cell's editor is given the place and the cell's whole text; a
        // form field shows its place with its detail.
        if (inPlace) {
            field.SetLinkedRecord(9);
            field.SetText(QStringLiteral("near York, England"));
        } else {
            field.SetLinkedRecord(9, QStringLiteral("near"));
        }
        ASSERT_EQ(field.text(), QStringLiteral("near York, England"));
        const int expected = inPlace ? CMyEdit::kChanged : CMyEdit::kUnchanged;

        // An unknown place typed; the question before it is made, cancelled.
        field.BeginFocusPeriod();
        field.SetLastKey(0);
        field.SetText(QStringLiteral("near Leeds, England"));
        EXPECT_EQ(field.Commit(false), expected);
        EXPECT_EQ(field.text(), QStringLiteral("near York, England"));
        EXPECT_EQ(field.GetLinkedRecord(), 9);

        // The name cut down by a deletion: the picker, cancelled.
        field.show(); // an in-place editor hid itself on the commit
        field.BeginFocusPeriod();
        field.setCursorPosition(int(field.text().size()));
        Input::keyClick(&field, Qt::Key_Backspace);
        ASSERT_EQ(field.text(), QStringLiteral("near York, Englan"));
        const int pickedBefore = picker.picked;
        EXPECT_EQ(field.Commit(false), expected);
        EXPECT_EQ(picker.picked, pickedBefore + 1);
        EXPECT_EQ(field.text(), QStringLiteral("near York, England"));
        EXPECT_EQ(field.GetLinkedRecord(), 9);
        EXPECT_EQ(told.count(kNotifyValueChanged), inPlace ? 2 : 0);
    }
}

// A place-name field holds the name's id, but marks are kept on places: the
// field marks, and shows the mark of, the place its name belongs to.
TEST_F(MyEditTest, APlaceNameFieldMarksThePlaceItsNameBelongsTo)
{
    const auto insert = [this](const QString& sql, const QVariantList& params = {}) {
        db->Execute(sql, params);
        return int(db->GetLastInsertRowId());
    };
    const int york = insert(QStringLiteral("INSERT INTO [Places] ([Level]) VALUES (1)"));
    const int leeds = insert(QStringLiteral("INSERT INTO [Places] ([Level]) VALUES (1)"));
    // Leeds's name comes first: its id is York's place id.
    const QString addName = QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Name]) VALUES (?, 1, ?)");
    const int leedsName = insert(addName, {leeds, QStringLiteral("Leeds")});
    const int yorkName = insert(addName, {york, QStringLiteral("York")});
    const int placeless = insert(addName, {0, QStringLiteral("Nowhere")});
    ASSERT_EQ(leedsName, york);
    const auto marked = [this](int id) { return doc->SetRecordMark(id, kCodePlaces, CRecordsetOwner::kMarkQuery); };

    CMyEdit field;
    field.SetDocument(doc.get());
    field.SetLinkType(kLinkPlaceNames);
    field.SetLinkedRecord(leedsName);
    EXPECT_FALSE(field.IsRecordMarked());
    field.ToggleMark();
    EXPECT_EQ(marked(leeds), 1);
    EXPECT_EQ(marked(york), 0);
    EXPECT_EQ(doc->SetRecordMark(leedsName, kCodePlaceNames, CRecordsetOwner::kMarkQuery), 0);
    EXPECT_TRUE(field.IsRecordMarked());

    // Shown afresh, each name shows its own place's mark.
    CMyEdit other;
    other.SetDocument(doc.get());
    other.SetLinkType(kLinkPlaceNames);
    other.SetLinkedRecord(yorkName);
    EXPECT_FALSE(other.IsRecordMarked());
    other.SetLinkedRecord(leedsName);
    EXPECT_TRUE(other.IsRecordMarked());

    field.ToggleMark();
    EXPECT_EQ(marked(leeds), 0);
    EXPECT_FALSE(field.IsRecordMarked());
    // A name without a place has nothing to mark.
    field.SetLinkedRecord(placeless);
    field.ToggleMark();
    EXPECT_FALSE(field.IsRecordMarked());
    EXPECT_EQ(marked(york), 0);
    EXPECT_EQ(marked(leeds), 0);
    EXPECT_EQ(marked(0), 0);
}

TEST_F(MyEditTest, OpeningALinkedRecordGoesThroughTheInstalledOpener)
{
    db->Execute(QStringLiteral("INSERT INTO [Places] ([Level]) VALUES (1)"));
    const int place = int(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Name]) VALUES (?, 1, 'York')"), {place});
    const int name = int(db->GetLastInsertRowId());
    QList<QPair<int, int>> opened;
    SetRecordOpener([&](CTamrixDoc* doc, int kind, int id) {
        EXPECT_EQ(doc, this->doc.get());
        opened << qMakePair(kind, id);
        return true;
    });
    struct Case
    {
        unsigned type;
        int id;
        QPair<int, int> expected;
    };
    // A place name opens its place.
    const Case cases[] = {
        {kLinkResearchers, 3, {kCodeResearchers, 3}},
        {kLinkPlaceNames, name, {kCodePlaces, place}},
        {kLinkSources, 12, {kCodeSources, 12}},
    };
    for (const Case& c : cases) {
        opened.clear();
        CMyEdit field;
        field.SetLinkType(c.type | kOpenBits);
        field.SetLinkedRecord(c.id);
        field.SetText(QStringLiteral("shown")); // a record without a name still shows something
        ASSERT_EQ(field.GetLinkedRecord(), c.id);
        field.OpenLinkedRecord();
        EXPECT_EQ(opened, (QList<QPair<int, int>>{c.expected}));
    }
    // A place name without a place opens nothing.
    opened.clear();
    EXPECT_FALSE(GetLinkResolver().OpenRecord(doc.get(), kCodePlaceNames, name + 100));
    EXPECT_TRUE(opened.isEmpty());
    SetRecordOpener({});
    EXPECT_FALSE(GetLinkResolver().OpenRecord(doc.get(), kCodeResearchers, 3)) << "no main window: nothing opens";
}

TEST_F(MyEditTest, TheContextMenuOffersTheFieldsCommands)
{
    edit.SetLinkType(kLinkResearchers | kOpenBits);
    edit.SetLinkedRecord(3);
    ASSERT_EQ(edit.text(), QStringLiteral("Baker, Cy"));
    std::unique_ptr<QMenu> menu = MakeDataControlMenu(&edit);
    const auto action = [&](int command) { return menu->findChild<QAction*>(QStringLiteral("cmd%1").arg(command)); };
    ASSERT_TRUE(action(kCmdCut));
    EXPECT_FALSE(action(kCmdCut)->isEnabled()) << "nothing selected to cut";
    EXPECT_TRUE(action(kCmdSelectAll)->isEnabled());
    EXPECT_EQ(action(kCmdOpen)->text(), edit.GetOpenText());
    EXPECT_EQ(action(kCmdMark)->text(), edit.GetMarkText());
    EXPECT_FALSE(action(kCmdNotes)->isEnabled()) << "a researcher field has no F5 action";
    // Choosing runs the command on the field.
    action(kCmdMark)->trigger();
    EXPECT_NE(doc->SetRecordMark(3, kCodeResearchers, CRecordsetOwner::kMarkQuery), 0);
    action(kCmdSelectAll)->trigger();
    EXPECT_EQ(edit.selectedText(), QStringLiteral("Baker, Cy"));
    // Read-only: nothing that changes the text.
    COptionsDoc locked;
    locked.Editing = 1;
    SetOptionsDoc(&locked);
    menu = MakeDataControlMenu(&edit);
    EXPECT_FALSE(action(kCmdPaste)->isEnabled());
    EXPECT_FALSE(action(kCmdDelete)->isEnabled());
    EXPECT_TRUE(action(kCmdCopy)->isEnabled()) << "copying the selection stays";
    SetOptionsDoc(nullptr);
}

// Every link type the fields offer finds its table through the record-kind
// registry: a record typed by its name is resolved to its id and shown by
// its name again, in the table of its own kind only.
TEST_F(MyEditTest, EveryLinkTypeResolvesAndShowsRecordsOfItsOwnTable)
{
    struct Case {
        unsigned flag;
        const char* table;
        bool typedName = true; // a letter is typed as its date and subject
    };
    const Case cases[] = {
        {kLinkObjectives, "Project Objectives"}, {kLinkEventTags, "Event Tags"}, {kLinkSources, "Sources"},
        {kLinkSourceTemplates, "Source Templates"}, {kLinkResearchers, "Researchers"}, {kLinkMedia, "Multimedia"},
        {kLinkResearch, "Research"}, {kLinkCorrespondence, "Correspondence", false},
    };
    CDbLinkResolver resolver;
    int next = 900;
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        SCOPED_TRACE(c.table);
        const int code = LinkTypeCode(c.flag);
        EXPECT_EQ(CDbLinkResolver::TableOf(code), table);
        // A row of this table, and one of the same id in every other table
        // that has none with that name.
        const int id = ++next;
        db->Execute(QStringLiteral("INSERT INTO [%1] ([ID], [Name]) VALUES (?, ?)").arg(table),
            {id, QStringLiteral("Quillfern %1").arg(id)});
        EXPECT_EQ(resolver.DisplayText(doc.get(), code, id), QStringLiteral("Quillfern %1").arg(id));
        if (!c.typedName)
            continue;
        int found = 0;
        EXPECT_EQ(resolver.Resolve(doc.get(), code, kNoCreate, QStringLiteral("Quillfern %1").arg(id), QString(), found), 1);
        EXPECT_EQ(found, id);
        found = 0;
        EXPECT_NE(resolver.Resolve(doc.get(), code, kNoCreate, QStringLiteral("Quillfern %1").arg(id - 1), QString(), found), 1)
            << "another table's record";
    }
    EXPECT_TRUE(CDbLinkResolver::TableOf(kCodeUnknown).isEmpty());
    EXPECT_TRUE(CDbLinkResolver::TableOf(-1).isEmpty());
}

} // namespace
