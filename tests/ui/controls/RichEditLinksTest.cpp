// The rich edit's record links, field codes and merged view over a real
// family database: what a selected text names and the command text it
// offers, a name in a note opening its individual through the record-opening
// interface, a typed place added level by level, the field code around the
// caret replaced by the dialog's result, and the merged preview that gives
// back the text and selection it stood in for.
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"
#include "ui/Commands.h"

#include "places/PlaceParts.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/DataExchange.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/LinkResolver.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/RichEditLinks.h"

namespace {

using namespace LinkFlags;

// Remembers every record it was asked to open.
class RecordingResolver : public CLinkResolver
{
public:
    struct Opened
    {
        CTamrixDoc* doc;
        int typeCode;
        int id;
    };
    // The installed resolver belongs to whoever holds the unique_ptr, so the records go into a
    // list of the fixture's, which the tests can read directly.
    explicit RecordingResolver(QList<Opened>* opened) : m_opened(opened) {}
    QString DisplayText(CTamrixDoc*, int, int) override { return {}; }
    // Names no record for any text. The tests here rely on OpenRecord alone.
    int Resolve(CTamrixDoc*, int, unsigned, const QString&, const QString&, int& id) override
    {
        id = 0;
        return 0;
    }
    LinkCompletion Complete(CTamrixDoc*, int, unsigned, const QString&) override { return {}; }
    // Reports success without opening anything, so GoToLink can return true with no window
    // present.
    bool OpenRecord(CTamrixDoc* doc, int typeCode, int id) override
    {
        m_opened->append({doc, typeCode, id});
        return true;
    }

private:
    // Not owned. The list must outlive the resolver, which TearDown ensures by putting the
    // previous one back first.
    QList<Opened>* m_opened;
};

class RichEditLinksTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, since doc and db are used right below.
        FamilyDbTest::SetUp();
        AppServices::setActiveDatabase(doc.get());
        mary = AddPersonWithName(db, QStringLiteral("Mary /Ashby/"), 0, QStringLiteral("F"));
        // Bridget and Thomas share a surname on purpose: "Quennell" alone then matches several
        // individuals, while "Mary Ashby" matches one.
        bridget = AddPersonWithName(db, QStringLiteral("Bridget /Quennell/"), 0, QStringLiteral("F"));
        thomas = AddPersonWithName(db, QStringLiteral("Thomas /Quennell/"), 0, QStringLiteral("M"));
        CPlaceParts place;
        // Levels run from the largest area down, the reverse of the written form "Tullamore,
        // Offaly, Ireland".
        place.SetPart(CPlaceParts::kLevel1, QStringLiteral("Ireland"));
        place.SetPart(CPlaceParts::kLevel2, QStringLiteral("Offaly"));
        place.SetPart(CPlaceParts::kLevel3, QStringLiteral("Tullamore"));
        // The callback agrees to each new level, so no question is asked. Store returns the id of
        // a name and not of the place, hence the query that follows.
        const int nameId = place.Store(*db, [](int, const QString&, const QString&) { return true; });
        ASSERT_GT(nameId, 0);
        tullamore = value(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {nameId}).toInt();
        previousResolver = InstallLinkResolver(std::make_unique<RecordingResolver>(&opened));
        edit.SetEditFlags(0);
    }
    void TearDown() override
    {
        // The resolver, the modal flag and the two callbacks are shared by all controls and would
        // carry over into the next test. The callbacks also capture locals of the test by
        // reference, so they must not stay installed after it.
        InstallLinkResolver(std::move(previousResolver));
        CMyRichEditCtrl::SetModalTool(false);
        CMyRichEditCtrl::SetFieldCodeDialog({});
        CMyRichEditCtrl::SetSentenceExpander({});
        AppServices::setActiveDatabase(nullptr);
    }
    // A note with the text, the part given selected.
    void SelectInNote(const QString& text, const QString& part)
    {
        edit.setPlainText(text);
        // An empty part is found at 0 and gives an empty selection, which is how a test asks for a
        // note with nothing selected.
        const int start = int(text.indexOf(part));
        ASSERT_GE(start, 0) << qPrintable(part);
        edit.SetSelection(start, start + int(part.size()));
    }
    qlonglong placeNames(const QString& name)
    {
        return value(QStringLiteral("SELECT count(*) FROM [Place Names] WHERE [Name] = ?"), {name}).toLongLong();
    }

    // The record ids stay 0 until SetUp fills them in.
    int mary = 0, bridget = 0, thomas = 0, tullamore = 0;
    QList<RecordingResolver::Opened> opened;
    std::unique_ptr<CLinkResolver> previousResolver;
    CMyRichEditCtrl edit;
};

TEST_F(RichEditLinksTest, SelectedTextOffersTheCommandForWhatItNames)
{
    struct Case
    {
        const char* selected;
        RichEditLink::Kind kind;
        const char* menuText; // empty: starts with "&Go to " and holds the name's words
    };
    // A comma makes a text a place only if something stands before it: "Smithfield, Dublin" is
    // offered as a new place, ",leading comma" as a new individual. An unknown text without a
    // comma also counts as an individual.
    const Case cases[] = {
        {"Mary Ashby", RichEditLink::kIndividual, ""},
        {"Quennell", RichEditLink::kSeveral, "&Go to Quennell"},
        {"Tullamore, Offaly, Ireland", RichEditLink::kPlace, "&Go to the place Tullamore, Offaly, Ireland"},
        {"Smithfield, Dublin", RichEditLink::kNewPlace, "&Add the place Smithfield, Dublin"},
        {"Zebedee Wolfe", RichEditLink::kNewIndividual, "&Add the individual Zebedee Wolfe"},
        {",leading comma", RichEditLink::kNewIndividual, "&Add the individual ,leading comma"},
    };
    for (const Case& test : cases) {
        const QString selected = QString::fromLatin1(test.selected);
        SelectInNote(QStringLiteral("They met ") + selected + QStringLiteral(" there."), selected);
        // The lookup is checked on its own as well as through the control's menu text, so a
        // failure shows which of the two is wrong.
        const RichEditLink link = ResolveRichEditLink(doc.get(), selected);
        EXPECT_EQ(link.kind, test.kind) << test.selected;
        const QString text = edit.GetLinkText();
        if (*test.menuText) {
            EXPECT_EQ(text, QString::fromLatin1(test.menuText)) << test.selected;
        } else {
            // Only the words are checked, which leaves their order and any additions to the menu
            // text open.
            EXPECT_TRUE(text.startsWith(QStringLiteral("&Go to ")) && text.contains(QStringLiteral("Mary"))
                        && text.contains(QStringLiteral("Ashby")))
                << qPrintable(text);
        }
    }
    EXPECT_EQ(ResolveRichEditLink(doc.get(), QStringLiteral("Mary Ashby")).id, mary);
    EXPECT_EQ(ResolveRichEditLink(doc.get(), QStringLiteral("Tullamore, Offaly, Ireland")).id, tullamore);
}

TEST_F(RichEditLinksTest, NoCommandForEmptyOrLongSelectionsOrWhileAModalToolRuns)
{
    SelectInNote(QStringLiteral("Mary Ashby"), QString());
    EXPECT_EQ(edit.GetLinkText(), QString()) << "nothing selected";
    // 80 characters is the first length that is refused, and 79 the last one looked up.
    const QString long80(80, QLatin1Char('x'));
    SelectInNote(long80, long80);
    EXPECT_EQ(edit.GetLinkText(), QString());
    const QString long79(79, QLatin1Char('x'));
    SelectInNote(long79, long79);
    EXPECT_FALSE(edit.GetLinkText().isEmpty()) << "79 characters are still looked up";
    SelectInNote(QStringLiteral("Mary Ashby was born"), QStringLiteral("Mary Ashby"));
    // The flag is static, so it silences this control although it was set on none in particular.
    CMyRichEditCtrl::SetModalTool(true);
    EXPECT_EQ(edit.GetLinkText(), QString());
    CMyRichEditCtrl::SetModalTool(false);
    EXPECT_FALSE(edit.GetLinkText().isEmpty());
}

TEST_F(RichEditLinksTest, NameInANoteOpensItsIndividual)
{
    SelectInNote(QStringLiteral("Witness: Mary Ashby, spinster."), QStringLiteral("Mary Ashby"));
    ASSERT_TRUE(edit.GoToLink());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].doc, doc.get());
    EXPECT_EQ(opened[0].typeCode, kCodeIndividuals);
    EXPECT_EQ(opened[0].id, mary);

    SelectInNote(QStringLiteral("Born in Tullamore, Offaly, Ireland."), QStringLiteral("Tullamore, Offaly, Ireland"));
    ASSERT_TRUE(edit.GoToLink());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].typeCode, kCodePlaces);
    EXPECT_EQ(opened[1].id, tullamore);
    // The three individuals come from SetUp. Following a link to a known record must not create
    // another.
    EXPECT_EQ(count(QStringLiteral("Individuals")), 3) << "nothing added";
}

TEST_F(RichEditLinksTest, OpenLinkedCommandOnAFocusedNoteOpensWhatTheSelectionNames)
{
    constexpr int kOpen = kCmdOpen;
    edit.setPlainText(QStringLiteral("Witness: Mary Ashby."));
    // setPlainText leaves no selection, so the command has nothing to name and stays disabled.
    EXPECT_FALSE(CRecordViewCommands::Update(kOpen, &edit, false).enabled) << "nothing selected";
    SelectInNote(QStringLiteral("Witness: Mary Ashby."), QStringLiteral("Mary Ashby"));
    const CommandState state = CRecordViewCommands::Update(kOpen, &edit, false);
    ASSERT_TRUE(state.enabled);
    // The command shows the same text as the control's own menu entry, so both have to come from
    // one lookup.
    EXPECT_EQ(state.text, edit.GetLinkText());
    ASSERT_TRUE(CRecordViewCommands::Run(kOpen, &edit, false));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].typeCode, kCodeIndividuals);
    EXPECT_EQ(opened[0].id, mary);
}

TEST_F(RichEditLinksTest, TypedPlaceIsAddedLevelByLevelOnlyWhenConfirmed)
{
    COptionsDoc options;
    options.ConfirmNewPlaces = 1;
    SetOptionsDoc(&options);
    // An ASSERT leaves the test early, so the pointer is withdrawn in a destructor. Being declared
    // after options, this object is destroyed before it.
    struct Restore
    {
        ~Restore() { SetOptionsDoc(nullptr); }
    } restore;
    SelectInNote(QStringLiteral("Moved to Smithfield, Dublin, Ireland."), QStringLiteral("Smithfield, Dublin, Ireland"));
    // Cancelling the first question ends the whole request: no level is stored, not even the
    // larger one, and no record is opened.
    messages().Script({IDCANCEL});
    EXPECT_FALSE(edit.GoToLink());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(placeNames(QStringLiteral("Dublin")), 0);
    EXPECT_EQ(placeNames(QStringLiteral("Smithfield")), 0);

    // Two answers for two unknown levels, Dublin and Smithfield. Ireland is known from SetUp and
    // needs no question.
    messages().Script({IDOK, IDOK});
    ASSERT_TRUE(edit.GoToLink());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].typeCode, kCodePlaces);
    EXPECT_EQ(placeNames(QStringLiteral("Dublin")), 1);
    EXPECT_EQ(placeNames(QStringLiteral("Smithfield")), 1);
    EXPECT_EQ(placeNames(QStringLiteral("Ireland")), 1) << "the known country is reused";
    // The record opened has to be the place of the smallest level, not that of Dublin or Ireland.
    EXPECT_EQ(value(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [Name] = 'Smithfield'")).toInt(),
              opened[0].id);
}

TEST_F(RichEditLinksTest, FieldCodeAroundTheCaretIsFound)
{
    struct Case
    {
        const char* text;
        int start, end;
        bool found;
        const char* code;
    };
    // In "Born [D] in [L]." the first code covers positions 5 to 8, its end exclusive. A caret at
    // 6 or 7 is inside, and one at 5 is still before the bracket. In "Two [D[L] here" the search
    // to the right from 5 meets the "[" at 6 before any "]", so the first bracket encloses
    // nothing.
    const Case cases[] = {
        {"Born [D] in [L].", 6, 6, true, "[D]"},   // inside
        {"Born [D] in [L].", 7, 7, true, "[D]"},   // before the closing bracket
        {"Born [D] in [L].", 5, 5, false, ""},     // a caret before "[" is not inside
        {"Born [D] in [L].", 5, 8, true, "[D]"},   // a selection starting at "["
        {"Born [D] in [L].", 9, 9, false, ""},     // between codes
        {"Born [D] in [L].", 2, 2, false, ""},     // no code to the left
        {"Open [D and more", 7, 7, false, ""},     // never closed
        {"Two [D[L] here", 5, 5, false, ""},       // another code opens first
        {"", 0, 0, false, ""},
    };
    for (const Case& test : cases) {
        const QString text = QString::fromLatin1(test.text);
        int codeStart = -1, codeEnd = -1;
        const bool found = FindEnclosingFieldCode(text, test.start, test.end, codeStart, codeEnd);
        EXPECT_EQ(found, test.found) << test.text << " at " << test.start;
        if (found) {
            // codeEnd lies one past the closing bracket, so the difference is the length with both
            // brackets: 8 - 5 = 3 for "[D]".
            EXPECT_EQ(text.mid(codeStart, codeEnd - codeStart), QString::fromLatin1(test.code)) << test.text;
        }
    }
    // From the caret at 1 the closing bracket is 60 characters away, at position 61, so the search
    // gives up before reaching it.
    const QString farClose = QStringLiteral("[") + QString(60, QLatin1Char('x')) + QStringLiteral("]");
    int codeStart = 0, codeEnd = 0;
    EXPECT_FALSE(FindEnclosingFieldCode(farClose, 1, 1, codeStart, codeEnd)) << "50 characters at most";
    // An S followed by a digit is protected, while an S followed by letters is an ordinary code.
    EXPECT_TRUE(IsProtectedFieldCode(QStringLiteral("[S1]")));
    EXPECT_FALSE(IsProtectedFieldCode(QStringLiteral("[SID]")));
    EXPECT_FALSE(IsProtectedFieldCode(QStringLiteral("[D]")));
}

TEST_F(RichEditLinksTest, FieldCodeDialogReplacesTheCodeOrInsertsBeforeAProtectedOne)
{
    QStringList given;
    QString answer;
    // Stands in for the dialog: it notes the code it was given, then either cancels or hands back
    // the answer of the case through the same string.
    CMyRichEditCtrl::SetFieldCodeDialog([&](int flags, QString& code, QWidget*) {
        EXPECT_EQ(flags, int(CMyRichEditCtrl::kSentence));
        given << code;
        // Returning false means cancelled, and the control must then leave the text as it was.
        if (answer.isEmpty())
            return false;
        code = answer;
        return true;
    });
    struct Case
    {
        const char* text;
        int caret;
        const char* answer; // empty: cancelled
        const char* given;
        const char* result;
    };
    // In the third case the caret at 7 lies inside "[S1]", which starts at 6. Because that code is
    // protected, the dialog gets an empty code, and the answer goes in at 6, before the bracket
    // and not at the caret.
    const Case cases[] = {
        {"Born [D] in [L].", 6, "[DD]", "[D]", "Born [DD] in [L]."},
        {"Born [D] in [L].", 0, "[P]", "", "[P]Born [D] in [L]."},
        {"Cited [S1] here", 7, "[P]", "", "Cited [P][S1] here"},
        {"Born [D] in [L].", 6, "", "[D]", "Born [D] in [L]."},
    };
    edit.SetEditFlags(CMyRichEditCtrl::kSentence);
    for (const Case& test : cases) {
        given.clear();
        answer = QString::fromLatin1(test.answer);
        edit.setPlainText(QString::fromLatin1(test.text));
        edit.SetSelection(test.caret, test.caret);
        edit.InsertFieldCode();
        // Comparing the whole list also proves that the dialog was asked exactly once, even where
        // the code it got was empty.
        EXPECT_EQ(given, QStringList{QString::fromLatin1(test.given)}) << test.text;
        EXPECT_EQ(edit.toPlainText(), QString::fromLatin1(test.result)) << test.text;
    }
    // A plain note has no field codes.
    given.clear();
    // Without the sentence flag the dialog must not be called at all, so the list stays empty.
    edit.SetEditFlags(0);
    edit.InsertFieldCode();
    EXPECT_TRUE(given.isEmpty());
}

TEST_F(RichEditLinksTest, MergedViewShowsTheExpansionAndGivesBackTextAndSelection)
{
    // Collects all four numeric arguments of each call, so its size also tells how often the
    // expander ran.
    QList<int> owners;
    CMyRichEditCtrl::SetSentenceExpander(
        [&](const QString& sentence, int owner, int sample1, int sample2, unsigned options) {
            owners << owner << sample1 << sample2 << int(options);
            // The expander has to receive the text with its codes, not an earlier expansion.
            EXPECT_TRUE(sentence.contains(QStringLiteral("[D]")));
            return QStringLiteral("{\\rtf1 *Born 3 May 1851 in Tullamore.}");
        });
    edit.SetEditFlags(CMyRichEditCtrl::kSentence | CMyRichEditCtrl::kMergedExtra);
    edit.SetOwnerRecord(mary);
    edit.SetSampleIds(bridget, thomas);
    edit.setPlainText(QStringLiteral("Born [D] in [L]."));
    // Selects "[D]", so that leaving the preview has a range to bring back that differs from the
    // default.
    edit.SetSelection(5, 8);

    edit.ToggleMergedView(true);
    EXPECT_TRUE(edit.IsMergedViewShown());
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Born 3 May 1851 in Tullamore.")) << "leading * dropped";
    EXPECT_EQ(owners, (QList<int>{mary, bridget, thomas, 0xC0400}));

    // true works as a switch: it shows the preview, or leaves it if it is already shown. false
    // only ever leaves it.
    edit.ToggleMergedView(true); // already shown: leaves it
    EXPECT_FALSE(edit.IsMergedViewShown());
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Born [D] in [L]."));
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 8);

    edit.ToggleMergedView(false); // not shown: nothing
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Born [D] in [L]."));
    // Still the four values of one call, so leaving the preview did not expand the sentence again.
    EXPECT_EQ(owners.size(), 4);
}

TEST_F(RichEditLinksTest, DataIsNeverExchangedWithThePreview)
{
    CMyRichEditCtrl::SetSentenceExpander([](const QString&, int, int, int, unsigned) {
        return QStringLiteral("{\\rtf1 Born 3 May 1851.}");
    });
    edit.SetEditFlags(CMyRichEditCtrl::kSentence);
    edit.setPlainText(QStringLiteral("Born [D]."));
    edit.ToggleMergedView(true);
    ASSERT_EQ(edit.toPlainText(), QStringLiteral("Born 3 May 1851."));
    QString stored;
    // Saving has to leave the preview before it reads the control. Otherwise the expanded sentence
    // would replace the template with its codes in the stored value.
    CDataExchange save(true);
    DDX_RichText(save, &edit, stored);
    EXPECT_TRUE(stored.contains(QStringLiteral("[D]"))) << qPrintable(stored);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Born [D]."));
    EXPECT_FALSE(stored.contains(QStringLiteral("1851")));
    // The save does not bring the preview back afterwards: the control goes on showing the text
    // with its codes.
    EXPECT_FALSE(edit.IsMergedViewShown());
}

TEST_F(RichEditLinksTest, MergedViewOfOtherTextsIsEmptyAndSourceTemplatesAskTheirOwner)
{
    // The flags are 0 from SetUp, so this text is neither a sentence nor a source template. Its
    // preview is empty, but the text itself is kept and comes back.
    edit.setPlainText(QStringLiteral("A plain note."));
    edit.ToggleMergedView(true);
    EXPECT_EQ(edit.toPlainText(), QString());
    edit.ToggleMergedView(false);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("A plain note."));

    edit.SetEditFlags(CMyRichEditCtrl::kSourceTemplate);
    edit.setPlainText(QStringLiteral("[SOURCE TITLE], [PUB DATE]"));
    QList<bool> asked;
    // For a source template the control only emits this signal and leaves its own text alone, so
    // the receiver has to show the preview.
    QObject::connect(&edit, &CMyRichEditCtrl::mergedViewAsked, [&](CMyRichEditCtrl* control, bool show) {
        EXPECT_EQ(control, &edit);
        asked << show;
    });
    edit.ToggleMergedView(true);
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("[SOURCE TITLE], [PUB DATE]")) << "the owner previews it";
    // Since the control never entered a preview of its own, there is nothing to leave and no
    // second signal is sent.
    edit.ToggleMergedView(false);
    EXPECT_EQ(asked.size(), 1) << "not shown: nothing to leave";
}

} // namespace
