// The option pages of the export and import views, driven through their
// controls: what each click stores in the options and which controls the
// rules leave enabled.
#include <gtest/gtest.h>

#include "../../gedcom/GEDCOMExportSupport.h"
#include "database/BrowserCategories.h"
#include "foundation/DateParser.h"
#include "ui/list/MyListCtrl.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/gedcom/ExportView.h"
#include "ui/MySheet.h"
#include "views/gedcom/ImportPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QHeaderView>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Fixture for the export pages: doc, options and Sql come from the base class, and views work on
// that one options object. A test can therefore click a control and then read the result straight
// from options.
class ExportPagesTest : public GedcomExportTest
{
public:
    void SetUp() override
    {
        // The base set-up runs first, so the rows below are added on top of whatever it prepares.
        GedcomExportTest::SetUp();
        // The researcher ids 4 and 5 differ on purpose from their places in a list. A page that
        // stored the position 2 instead of the id 5 would be caught in GedcomPageTexts.
        Sql(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex], [Name]) VALUES (1, 'F', 'Ann Lee'), (2, 'M', 'Bo Lee')"));
        Sql(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (4, 'Ruth Field'), (5, 'Sam Hope')"));
    }
    // A view on the options of a kind, shown.
    std::unique_ptr<CExportView> View(int kind)
    {
        // The options are set for the kind before the view exists, so OnInitialUpdate loads the
        // controls from them. Values a test needs beyond these must be set after this call. As
        // options is shared, a second call to View also changes the values behind an earlier view.
        options.Initialize(kind);
        auto view = std::make_unique<CExportView>(options, &doc, QString(), actions);
        view->OnInitialUpdate();
        return view;
    }
    // Hooks the view calls for outside work, such as picking people or asking for a file. They are
    // handed over when the view is constructed, so a test fills them in before calling View.
    CExportView::Actions actions;
};

// Two linked switches with a third that depends on both. Sources and citations give three
// reachable states: both on, both off, and sources alone. Only-cited is enabled in the first and
// disabled in the other two. Citations without sources cannot be reached, because each click
// corrects the other switch.
TEST_F(ExportPagesTest, CitationsNeedSourcesAndOnlyCitedNeedsBoth)
{
    auto view = View(CGEDCOMExportOptionsDoc::kKindGedcom);
    CExportContentPage* page = view->contentPage();
    // A check box is looked up by the address of the option it edits, so the test needs no widget
    // names and a null result means that the page has no box for that field.
    QCheckBox* citations = page->box(&options.m_bCitations);
    QCheckBox* sources = page->box(&options.m_bSources);
    QCheckBox* cited = page->box(&options.m_bReferencedSourcesOnly);
    ASSERT_TRUE(citations && sources && cited);
    EXPECT_TRUE(cited->isEnabled());
    // Sources off: citations follow, only-cited is disabled.
    sources->click();
    // The click alone has stored both values; no TransferData(true) is needed for the check boxes
    // here.
    EXPECT_EQ(options.m_bSources, 0);
    EXPECT_EQ(options.m_bCitations, 0);
    EXPECT_FALSE(citations->isChecked());
    EXPECT_FALSE(cited->isEnabled());
    // Citations on: sources follow.
    citations->click();
    // Qt ignores click() on a disabled button, so this also shows that the citations box stayed
    // enabled while sources were off. It is a way back to having both on.
    EXPECT_EQ(options.m_bCitations, 1);
    EXPECT_EQ(options.m_bSources, 1);
    EXPECT_TRUE(sources->isChecked());
    EXPECT_TRUE(cited->isEnabled());
    // Citations off alone leaves sources on, but only-cited disabled.
    citations->click();
    EXPECT_EQ(options.m_bSources, 1);
    EXPECT_FALSE(cited->isEnabled());
    // Media inline follows media.
    page->box(&options.m_bMedia)->click();
    // Clicks toggle, so this sequence relies on media being on after Initialize: the first click
    // turns it off and the second turns it on again.
    EXPECT_FALSE(page->box(&options.m_bMediaInline)->isEnabled());
    page->box(&options.m_bMedia)->click();
    EXPECT_TRUE(page->box(&options.m_bMediaInline)->isEnabled());
}

// Named-only needs two things: the GEDCOM kind and researchers switched on. The loop first shows
// the effect of the kind with researchers on, then that switching them off disables the box for
// both kinds.
TEST_F(ExportPagesTest, OnlyNamedResearchersIsForTheGedcomExportOnly)
{
    for (int kind : {CGEDCOMExportOptionsDoc::kKindGedcom, CGEDCOMExportOptionsDoc::kKindDatabase}) {
        auto view = View(kind);
        CExportContentPage* page = view->contentPage();
        QCheckBox* named = page->box(&options.m_bReferencedResearchersOnly);
        options.m_bResearchers = 1;
        // Loading is needed because the option was set behind the page's back. If the box still
        // showed researchers as off, the click below would turn them on instead of off.
        page->TransferData(false);
        EXPECT_EQ(named->isEnabled(), kind == CGEDCOMExportOptionsDoc::kKindGedcom) << kind;
        page->box(&options.m_bResearchers)->click();
        EXPECT_EQ(options.m_bResearchers, 0);
        EXPECT_FALSE(named->isEnabled()) << kind;
    }
}

// The detail buttons and the record buttons each work on their own group of options, and the
// checks after each click cover both what changes and what has to stay. Citations belong to both
// groups when switching off, since they are a detail that cannot exist without the source records.
TEST_F(ExportPagesTest, DetailAndRecordButtons)
{
    auto view = View(CGEDCOMExportOptionsDoc::kKindGedcom);
    CExportContentPage* page = view->contentPage();
    // Neither detail button sets the living filter, so the 3 must survive both clicks. The
    // defaults button at the end puts it back to 1.
    options.m_nLiving = 3;
    page->TransferData(false);
    page->button(CExportContentPage::kDetailsOff)->click();
    // The list mixes on/off switches with the address and event choices; for the choices, 0 is the
    // index of the first entry.
    for (const int* field : {&options.m_bAlternateEvents, &options.m_bAllParentLinks, &options.m_bAttributes,
             &options.m_bIndividualFlags, &options.m_nAddresses, &options.m_nEvents, &options.m_bAlternateNames,
             &options.m_bIdentifiers, &options.m_bGeneralNotes, &options.m_bResearchNotes, &options.m_bCitations})
        EXPECT_EQ(*field, 0);
    // Sources, researchers and the living filter stay.
    EXPECT_EQ(options.m_bSources, 1);
    EXPECT_EQ(options.m_bResearchers, 1);
    EXPECT_EQ(options.m_nLiving, 3);
    // The combo box has to follow the option, so the button also refreshes the controls and does
    // not just write the values.
    EXPECT_EQ(page->events()->currentIndex(), 0);
    page->button(CExportContentPage::kDetailsOn)->click();
    // Switching details on gives the choices index 1, not their last entry.
    EXPECT_EQ(options.m_nEvents, 1);
    EXPECT_EQ(options.m_nAddresses, 1);
    EXPECT_EQ(options.m_bCitations, 1);
    EXPECT_EQ(options.m_nLiving, 3);
    EXPECT_TRUE(page->box(&options.m_bAlternateNames)->isChecked());

    page->button(CExportContentPage::kRecordsOn)->click();
    for (const int* field : {&options.m_bSources, &options.m_bResearchers, &options.m_bMedia, &options.m_bPlaces,
             &options.m_bCorrespondence, &options.m_bLists, &options.m_bProjects, &options.m_bResearch})
        EXPECT_EQ(*field, 1);
    // The switches that narrow the records or embed the media must be 0 after all records are
    // switched on. Otherwise "all on" would still leave out uncited sources or unnamed
    // researchers.
    EXPECT_EQ(options.m_bReferencedSourcesOnly, 0);
    EXPECT_EQ(options.m_bReferencedResearchersOnly, 0);
    EXPECT_EQ(options.m_bMediaInline, 0);
    page->button(CExportContentPage::kRecordsOff)->click();
    // Citations are in this list although they are missing from the one above: with sources off
    // they have to go too.
    for (const int* field : {&options.m_bSources, &options.m_bResearchers, &options.m_bCitations, &options.m_bMedia,
             &options.m_bPlaces, &options.m_bCorrespondence, &options.m_bLists, &options.m_bProjects, &options.m_bResearch})
        EXPECT_EQ(*field, 0);
    // Alternate names are a detail, so the value set by the details button outlives the record
    // buttons.
    EXPECT_EQ(options.m_bAlternateNames, 1);
    // Defaults: the GEDCOM export's content.
    page->button(CExportContentPage::kDefaults)->click();
    // The defaults reach across both groups. Sources return to 1 from 0, places stay at 0 although
    // the records button had them on before, and the living filter goes from 3 to 1.
    EXPECT_EQ(options.m_bSources, 1);
    EXPECT_EQ(options.m_bPlaces, 0);
    EXPECT_EQ(options.m_nLiving, 1);
    EXPECT_TRUE(view->button(CExportView::kDefaults)->isEnabled());
}

// The stored number is the position in the combo box, so inserting or removing an entry would
// change what saved options mean. The counts at the end guard against that.
TEST_F(ExportPagesTest, ChoicesStoreTheirIndex)
{
    auto view = View(CGEDCOMExportOptionsDoc::kKindGedcom);
    CExportContentPage* page = view->contentPage();
    page->living()->setCurrentIndex(4);
    // Qt sends activated only when the user makes a choice, not on setCurrentIndex, so the test
    // emits the signal itself after moving the index.
    emit page->living()->activated(4);
    page->addresses()->setCurrentIndex(5);
    emit page->addresses()->activated(5);
    EXPECT_EQ(options.m_nLiving, 4);
    EXPECT_EQ(options.m_nAddresses, 5);
    // Five entries make 4 the highest living index, which is the one chosen above. Events run from
    // 0 to 9 and addresses from 0 to 6.
    EXPECT_EQ(page->living()->count(), 5);
    EXPECT_EQ(page->events()->count(), 10);
    EXPECT_EQ(page->addresses()->count(), 7);
}

TEST_F(ExportPagesTest, OtherContentSwitchesAndLanguage)
{
    auto view = View(CGEDCOMExportOptionsDoc::kKindGedcom);
    CExportOtherContentPage* page = view->otherContentPage();
    // The six switches the all-on and all-off buttons act on. The language is on the same page but
    // is checked separately below.
    const int* switches[] = {&options.m_bSourceTemplates, &options.m_bEventTemplates, &options.m_bIndividualFlagDefinitions,
        &options.m_bPlaceFlagDefinitions, &options.m_bMediaFlagDefinitions, &options.m_bIdentifierTypes};
    // All six start at 0 after Initialize, so the ones found after the click must come from the
    // button.
    for (const int* field : switches)
        EXPECT_EQ(*field, 0);
    page->button(CExportOtherContentPage::kAllOn)->click();
    for (const int* field : switches)
        EXPECT_EQ(*field, 1);
    EXPECT_TRUE(page->box(&options.m_bIdentifierTypes)->isChecked());
    // A language of the list is stored by its id, the first entry as 0.
    QComboBox* language = page->language();
    ASSERT_GT(language->count(), 1);
    EXPECT_EQ(language->itemData(0).toInt(), 0);
    int chosen = -1;
    // Finds the first entry with a positive id; the test on chosen ends the loop there. No
    // language is named, so the test does not depend on what the list offers.
    for (int i = 1; i < language->count() && chosen < 0; ++i) {
        if (language->itemData(i).toInt() > 0)
            chosen = i;
    }
    ASSERT_GT(chosen, 0);
    language->setCurrentIndex(chosen);
    // Moving the index in code is not a user choice, so the page is stored explicitly before the
    // option is read.
    page->TransferData(true);
    EXPECT_EQ(options.m_nLanguage, language->itemData(chosen).toInt());
    // An id the list does not hold shows the first entry.
    options.m_nLanguage = 999999;
    page->TransferData(false);
    EXPECT_EQ(language->currentIndex(), 0);
    page->button(CExportOtherContentPage::kAllOff)->click();
    for (const int* field : switches)
        EXPECT_EQ(*field, 0);
    // The unknown 999999 is gone by now. The load fell back to the first entry, whose id is 0, and
    // that is the language left after the all-off click.
    EXPECT_EQ(options.m_nLanguage, 0);
}

// One page serves both kinds and shows different controls for each. For a GEDCOM export the
// destination can further restrict the form and the markers.
TEST_F(ExportPagesTest, OptionsPageByKindAndDestination)
{
    auto gedcom = View(CGEDCOMExportOptionsDoc::kKindGedcom);
    CExportOptionsPage* page = gedcom->optionsPage();
    // isVisibleTo is false for anything on a tab that is not current, so the options page is
    // activated before the checks. Without this, the checks for hidden controls would pass for the
    // wrong reason.
    gedcom->sheet()->SetActivePage(CExportView::kOptionsPage);
    gedcom->show();
    EXPECT_TRUE(page->destination()->isVisibleTo(gedcom.get()));
    EXPECT_TRUE(page->charSet()->isVisibleTo(gedcom.get()));
    EXPECT_FALSE(page->box(&options.m_bUseTemplateFile)->isVisibleTo(gedcom.get()));
    EXPECT_EQ(page->charSet()->count(), 4);

    // Brother's Keeper fixes the form and the markers.
    const int keeper = page->destination()->findText(QStringLiteral("BROSKEEP (Brother's Keeper)"));
    // The entry is found by its text, and it has to lie past index 0 because the first entry
    // stands for no destination.
    ASSERT_GT(keeper, 0);
    page->destination()->setCurrentIndex(keeper);
    emit page->destination()->activated(keeper);
    // The destination is stored twice, as a number and as the text of the entry. Choosing the
    // first entry must reset both.
    EXPECT_EQ(options.m_nDestination, 2);
    EXPECT_EQ(options.m_strDestination, QStringLiteral("BROSKEEP (Brother's Keeper)"));
    // The form is forced to 1 in the options, and the other two form buttons are disabled so the
    // user cannot leave it. The split buttons are not affected.
    EXPECT_EQ(options.m_nForm, 1);
    EXPECT_FALSE(page->markersBox()->isEnabled());
    EXPECT_TRUE(page->formButton(1)->isEnabled());
    EXPECT_FALSE(page->formButton(0)->isEnabled());
    EXPECT_FALSE(page->formButton(2)->isEnabled());
    EXPECT_TRUE(page->splitButton(0)->isEnabled() && page->splitButton(1)->isEnabled());
    // The first entry means none.
    page->destination()->setCurrentIndex(0);
    emit page->destination()->activated(0);
    EXPECT_EQ(options.m_nDestination, 0);
    EXPECT_TRUE(options.m_strDestination.isEmpty());
    // With no destination the restriction is lifted, which the form choice further down depends
    // on.
    EXPECT_TRUE(page->formButton(0)->isEnabled());

    // The line width is kept within its bounds.
    struct Width
    {
        int typed, stored;
    };
    // Storing the page raises 20 to 50, lowers 300 to 255 and keeps 120. The box must show the
    // same number afterwards, so the user sees the width that is really used.
    for (const Width& w : {Width{20, 50}, Width{300, 255}, Width{120, 120}}) {
        page->lineWidth()->setValue(w.typed);
        page->TransferData(true);
        EXPECT_EQ(options.m_nLineWidth, w.stored);
        EXPECT_EQ(page->lineWidth()->value(), w.stored);
    }
    page->formButton(2)->click();
    page->TransferData(true);
    EXPECT_EQ(options.m_nForm, 2);
    // The page's own defaults replace the form 2 and the width 120 set just above with 1 and 70.
    page->defaultsButton()->click();
    EXPECT_EQ(options.m_nForm, 1);
    EXPECT_EQ(options.m_nLineWidth, 70);
    EXPECT_TRUE(page->formButton(1)->isChecked());

    // This reinitialises the options that the first view also refers to, so from here on only the
    // database view is examined.
    auto database = View(CGEDCOMExportOptionsDoc::kKindDatabase);
    database->sheet()->SetActivePage(CExportView::kOptionsPage);
    database->show();
    CExportOptionsPage* other = database->optionsPage();
    EXPECT_FALSE(other->destination()->isVisibleTo(database.get()));
    EXPECT_FALSE(other->formButton(0)->isVisibleTo(database.get()));
    EXPECT_FALSE(other->markersBox()->isVisibleTo(database.get()));
    // These boxes belong to a database export as well. The template file box is the one that was
    // hidden for the GEDCOM kind.
    for (const int* field : {&options.m_bPrivateText, &options.m_bExcludedItems, &options.m_bUseTemplateFile,
             &options.m_bChangeDates})
        EXPECT_TRUE(other->box(field)->isVisibleTo(database.get()));
}

// Follows the start list through its sources: a saved selection, the person picker and a query
// file. The limits and the clear button come last.
TEST_F(ExportPagesTest, GeneralPageStartListAndLimits)
{
    // Of the three ids handed over only 2 is added: 1 is in the list already, and 0 is the value
    // of the trailing row, not a person.
    actions.general.pickIndividuals = [] { return QList<int>{2, 1, 0}; };
    QString queryFile = QStringLiteral("/tmp/Cousins.tqy");
    // The path is captured by reference, so changing queryFile between two clicks changes what the
    // next prompt returns.
    actions.general.promptQueryFile = [&queryFile](QString& path) {
        path = queryFile;
        return true;
    };
    // The view is built by hand because View would call Initialize again after the saved members
    // are set. They have to be set between Initialize and the construction of the view, together
    // with the flag that restores them.
    options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
    options.m_SavedMembers = {1};
    options.m_bRestoreSelection = 1;
    CExportView view(options, &doc, QString(), actions);
    view.OnInitialUpdate();
    CExportGeneralPage* page = view.generalPage();
    QTreeWidget* list = page->startList();
    // The saved start person and the trailing row.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Ann Lee"));
    // Each row keeps its member number in the user role, and 0 marks the trailing row that holds
    // no one yet.
    EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 0);

    page->button(CExportGeneralPage::kPick)->click();
    // The picked people are in the selection at once, without storing the page first.
    EXPECT_EQ(options.GetSelection().m_Members, (QList<int>{1, 2}));
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Bo Lee"));
    // A query file, then the same file again in other letter case.
    page->button(CExportGeneralPage::kQueryFile)->click();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    // New rows go in front of the trailing row: after two people the file sits at index 2 and the
    // trailing row moves to 3.
    EXPECT_EQ(list->topLevelItem(2)->text(0), queryFile);
    queryFile = queryFile.toUpper();
    page->button(CExportGeneralPage::kQueryFile)->click();
    EXPECT_EQ(list->topLevelItemCount(), 4);
    // Picking a file that is listed already adds nothing but makes its existing row current, so
    // the user sees where it is.
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 2);
    page->TransferData(true);
    // A file has no id, so it is stored as -1 with its path in the list of names beside the
    // members. The path keeps the letter case of the first pick.
    EXPECT_EQ(options.GetSelection().m_Members, (QList<int>{1, 2, -1}));
    EXPECT_EQ(options.GetSelection().m_MemberNames, QStringList{QStringLiteral("/tmp/Cousins.tqy")});

    // The limits: the spin and date boxes follow their radio buttons.
    page->ancestorButton(2)->click();
    // The mode is the index of the radio button and is stored by the click. Mode 2 opens the
    // generations box and mode 3 the date box, separately for ancestors and descendants.
    EXPECT_EQ(options.GetSelection().m_AncestorMode, 2);
    EXPECT_TRUE(page->ancestorGenerations()->isEnabled());
    EXPECT_FALSE(page->ancestorDate()->isEnabled());
    page->ancestorGenerations()->setValue(4);
    page->descendantButton(3)->click();
    EXPECT_TRUE(page->descendantDate()->isEnabled());
    page->descendantDate()->setText(QStringLiteral("1900"));
    // Unlike the modes, the typed number and date reach the selection when the page is stored. The
    // date is held as a number, where 0 would mean no limit.
    page->TransferData(true);
    EXPECT_EQ(options.GetSelection().m_AncestorGenerations, 4);
    EXPECT_EQ(options.GetSelection().m_DescendantMode, 3);
    EXPECT_GT(options.GetSelection().m_DescendantDateLimit, 0);

    page->button(CExportGeneralPage::kClear)->click();
    EXPECT_TRUE(options.GetSelection().m_Members.isEmpty());
    // The trailing row remains after clearing, so there is still a place to type a new start
    // person.
    EXPECT_EQ(list->topLevelItemCount(), 1);
}

// A typed date limit is stored as often as the page is stored (leaving the
// page, then the view's command): the box keeps the date as typed, and a
// load shows the date again.
TEST_F(ExportPagesTest, ADateLimitOutlivesRepeatedStores)
{
    auto view = View(CGEDCOMExportOptionsDoc::kKindGedcom);
    CExportGeneralPage* page = view->generalPage();
    page->ancestorButton(3)->click();
    page->descendantButton(3)->click();
    page->ancestorDate()->setText(QStringLiteral("1750"));
    page->descendantDate()->setText(QStringLiteral("12 May 1900"));
    struct Limit
    {
        QLineEdit* edit;
        const int* stored;
        QString typed;
    };
    // The pointers in limits aim at fields of this object, so the loop sees fresh values after
    // each store without asking for the selection again.
    const CLineageStruct& selection = options.GetSelection();
    const Limit limits[] = {{page->ancestorDate(), &selection.m_AncestorDateLimit, QStringLiteral("1750")},
        {page->descendantDate(), &selection.m_DescendantDateLimit, QStringLiteral("12 May 1900")}};
    // A single store would not show the problem guarded against here: a store that changed the
    // text in the box would feed the changed text to the next one.
    for (int store = 0; store < 3; ++store) {
        ASSERT_TRUE(page->TransferData(true));
        for (const Limit& limit : limits) {
            // ParseDate works on a copy made for each round, so the typed text used for the
            // comparison below stays as it was.
            QString text = limit.typed;
            EXPECT_EQ(*limit.stored, ParseDate(text, 0, nullptr, QString())) << store;
            EXPECT_GT(*limit.stored, 0);
            EXPECT_EQ(limit.edit->text(), limit.typed) << store;
        }
    }
    // A load writes the box anew from the stored number, possibly in another form than was typed.
    // The text is therefore only required not to be empty, and storing it must give the same
    // number again.
    page->TransferData(false);
    const int stored = selection.m_AncestorDateLimit;
    EXPECT_FALSE(page->ancestorDate()->text().isEmpty());
    ASSERT_TRUE(page->TransferData(true));
    EXPECT_EQ(selection.m_AncestorDateLimit, stored);
    // An emptied box is no limit.
    page->ancestorDate()->clear();
    // An empty box is valid input: the store succeeds with 0 and leaves the descendant limit
    // alone.
    ASSERT_TRUE(page->TransferData(true));
    EXPECT_EQ(selection.m_AncestorDateLimit, 0);
    EXPECT_GT(selection.m_DescendantDateLimit, 0);
}

// The browser hands people by id and a category by -1 minus its code.
TEST_F(ExportPagesTest, BrowserButtonTakesWhatTheBrowserHands)
{
    Sql(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type]) VALUES (3, 'Cousins', 'I')"));
    // Person ids are positive and a category is made negative, so both fit into one list of
    // numbers and can be told apart by their sign.
    const int cousins = -1 - EncodeRefTypeCode(3, kSubtypeUserList);
    QList<int> handed{2, cousins, 1};
    int runs = 0;
    // The hook reads handed by reference, so the test changes what the browser gives between
    // clicks. The counter shows that the hook was really asked.
    actions.general.pickFromBrowser = [&] {
        ++runs;
        return handed;
    };
    auto view = View(CGEDCOMExportOptionsDoc::kKindGedcom);
    CExportGeneralPage* page = view->generalPage();
    QTreeWidget* list = page->startList();
    // Writes each row as number=text, so one comparison covers the order, the stored numbers, the
    // shown names and the trailing row.
    const auto rows = [list] {
        QStringList out;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            out << QStringLiteral("%1=%2").arg(list->topLevelItem(row)->data(0, Qt::UserRole).toInt()).arg(list->topLevelItem(row)->text(0));
        return out;
    };
    page->button(CExportGeneralPage::kClear)->click();
    // The trailing row's text is read from the list and not written out here, so the wording may
    // change without breaking the test.
    const QString trailing = list->topLevelItem(0)->text(0);
    // The button waits for the browser's record list to change; other
    // windows' changes leave it off.
    EXPECT_FALSE(page->button(CExportGeneralPage::kBrowser)->isEnabled());
    CDatabaseBrowser browser(doc);
    // The sender decides: neither the browser's tree nor an unknown sender enables the button,
    // while its record list does.
    view->OnUpdate(browser.tree(), 0, nullptr);
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_FALSE(page->button(CExportGeneralPage::kBrowser)->isEnabled());
    view->OnUpdate(browser.list(), 0, nullptr);
    ASSERT_TRUE(page->button(CExportGeneralPage::kBrowser)->isEnabled());
    page->button(CExportGeneralPage::kBrowser)->click();
    // The rows keep the order in which the browser handed them over, with the category between the
    // two people and the trailing row last.
    const QStringList expected{"2=Bo Lee", QStringLiteral("%1=Cousins").arg(cousins), "1=Ann Lee", "0=" + trailing};
    EXPECT_EQ(rows(), expected);
    // What the list holds already is not taken twice; a cancelled pick
    // hands nothing.
    handed = {1, cousins};
    page->button(CExportGeneralPage::kBrowser)->click();
    handed.clear();
    page->button(CExportGeneralPage::kBrowser)->click();
    // The hook ran for the repeated and the empty pick too, so the rows are unchanged because
    // nothing new was taken, not because the button was off.
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(rows(), expected);
    page->TransferData(true);
    EXPECT_EQ(options.GetSelection().m_Members, (QList<int>{2, cousins, 1}));

    // Without a browser to ask, the button stays off.
    actions.general.pickFromBrowser = nullptr;
    auto plain = View(CGEDCOMExportOptionsDoc::kKindGedcom);
    // This is the same update that enabled the button before; the missing hook is the difference.
    plain->OnUpdate(browser.list(), 0, nullptr);
    EXPECT_FALSE(plain->generalPage()->button(CExportGeneralPage::kBrowser)->isEnabled());
}

// The start list's column keeps the width the user gave it, for every
// start list made afterwards.
TEST_F(ExportPagesTest, StartListColumnKeepsItsStoredWidth)
{
    // The widths are kept per slot by the class and not by a list, so they outlive a view and even
    // a test. Setting 0, meaning no stored width, makes the first list start from the default.
    CMyListCtrl::SetSlotWidth(CExportGeneralPage::kStartListWidthSlot, 0);
    auto first = View(CGEDCOMExportOptionsDoc::kKindGedcom);
    QHeaderView* header = first->generalPage()->startList()->header();
    EXPECT_EQ(header->sectionSize(0), CExportGeneralPage::kDefaultStartListWidth);
    header->resizeSection(0, 212);
    // Resizing the section stores the width at once; the view does not have to be closed or saved
    // first.
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(CExportGeneralPage::kStartListWidthSlot), 212);
    // Another slot's width is not touched.
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(CExportGeneralPage::kStartListWidthSlot + 1), 0);
    auto second = View(CGEDCOMExportOptionsDoc::kKindGedcom);
    EXPECT_EQ(second->generalPage()->startList()->header()->sectionSize(0), 212);
    // A width put back from elsewhere is applied on request.
    CMyListCtrl::SetSlotWidth(CExportGeneralPage::kStartListWidthSlot, 180);
    // Changing the slot does not by itself promise to move a column that is already shown, so the
    // page is asked to apply it. The column goes from 212 to 180, and the slot must still hold 180
    // afterwards.
    second->generalPage()->ApplyColumnWidths();
    EXPECT_EQ(second->generalPage()->startList()->header()->sectionSize(0), 180);
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(CExportGeneralPage::kStartListWidthSlot), 180);
}

TEST_F(ExportPagesTest, TypedStartListRowsNameAPersonOrGo)
{
    // Gives both people a principal name row for the look-up by typed name. The surname stands
    // between slashes, as in GEDCOM, yet the test types the name without them.
    Sql(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname], [Principal], [Flags], [Type]) "
                       "VALUES (1, 'Ann /Lee/', 'Lee', 1, 2, 1), (2, 'Bo /Lee/', 'Lee', 1, 2, 1)"));
    options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
    CExportView view(options, &doc, QString(), actions);
    view.OnInitialUpdate();
    CExportGeneralPage* page = view.generalPage();
    QTreeWidget* list = page->startList();
    const auto rows = [list] {
        QStringList out;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            out << QStringLiteral("%1=%2").arg(list->topLevelItem(row)->data(0, Qt::UserRole).toInt()).arg(list->topLevelItem(row)->text(0));
        return out;
    };
    // Setting the text stands in for a finished edit. The events are processed before returning,
    // so that work the list has queued for the edit is done when the rows are read.
    const auto type = [list](int row, const QString& text) {
        list->topLevelItem(row)->setText(0, text);
        QCoreApplication::processEvents();
    };
    page->button(CExportGeneralPage::kClear)->click();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_TRUE(list->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    const QString trailing = list->topLevelItem(0)->text(0);
    // A number is the person's id; a name is looked up.
    type(0, QStringLiteral("2"));
    // The typed 2 has become the person's name with the id behind it, and a new trailing row has
    // appeared below.
    EXPECT_EQ(rows(), (QStringList{"2=Bo Lee", "0=" + trailing}));
    type(1, QStringLiteral("Ann Lee"));
    EXPECT_EQ(rows(), (QStringList{"2=Bo Lee", "1=Ann Lee", "0=" + trailing}));
    // No one of that number or name: the row goes, the trailing row stays.
    type(2, QStringLiteral("77"));
    // The unknown number was typed into the trailing row itself, which must come back with its
    // original number and text.
    EXPECT_EQ(rows(), (QStringList{"2=Bo Lee", "1=Ann Lee", "0=" + trailing}));
    type(0, QStringLiteral("Nobody Known"));
    // Typing an unknown name over Bo Lee removes that row; the earlier person is not restored.
    EXPECT_EQ(rows(), (QStringList{"1=Ann Lee", "0=" + trailing}));
    page->TransferData(true);
    EXPECT_EQ(options.GetSelection().m_Members, QList<int>{1});
}

TEST_F(ExportPagesTest, GedcomPageTexts)
{
    auto view = View(CGEDCOMExportOptionsDoc::kKindGedcom);
    CExportGEDCOMPage* page = view->gedcomPage();
    // None, then the two researchers by name.
    ASSERT_EQ(page->submitter()->count(), 3);
    // Index 2 is Sam Hope, as the names are sorted after the empty choice, so the stored value
    // must be his id 5.
    page->submitter()->setCurrentIndex(2);
    page->copyright()->setText(QStringLiteral("(c) the Lees"));
    page->headerNote()->setPlainText(QStringLiteral("For the cousins"));
    // Saving through the view stores the page without calling its TransferData here.
    view->SavePages();
    EXPECT_EQ(options.m_nSubmitter, 5);
    EXPECT_EQ(options.m_strCopr, QStringLiteral("(c) the Lees"));
    EXPECT_EQ(options.m_strHeaderNote, QStringLiteral("For the cousins"));
    // The way back: id 4 is set in the options and loading must select the matching name.
    options.m_nSubmitter = 4;
    view->LoadPages();
    EXPECT_EQ(page->submitter()->currentText(), QStringLiteral("Ruth Field"));
}

// --- Import pages ------------------------------------------------------------

class ImportPagesTest : public ::testing::Test
{
public:
    // Plain options with no source opened; the import pages are built straight on them, without a
    // view or a database.
    CGEDCOMImportOptionsDoc options;
};

// Each case starts from everything on, turns one switch off and compares all the boxes with the
// expected set. The special rules for the flags follow after the table.
TEST_F(ImportPagesTest, ContentRules)
{
    CImportContentPage page(options);
    page.TransferData(false);
    const auto enabled = [&page](const int* field) { return page.box(field)->isEnabled(); };
    struct Case
    {
        int* off;               // the switch the user turns off
        QList<int*> cleared;    // switches the rules clear with it
    };
    CGEDCOMImportOptionsDoc& o = options;
    // The cleared lists include indirect effects. Turning event templates off clears events, and
    // without events citations and research go as well, just as in the last case.
    const Case cases[] = {
        {&o.m_bIndividuals, {&o.m_bEvents, &o.m_bCitations, &o.m_bCorrespondence, &o.m_bLists, &o.m_bResearch, &o.m_bSources}},
        {&o.m_bPlaces, {&o.m_bEvents, &o.m_bSources, &o.m_bCitations, &o.m_bResearch}},
        {&o.m_bEventTemplates, {&o.m_bEvents, &o.m_bCitations, &o.m_bResearch}},
        {&o.m_bSourceTemplates, {&o.m_bSources, &o.m_bCitations, &o.m_bResearch}},
        {&o.m_bIndividualFlags, {&o.m_bRecordFlags}},
        {&o.m_bEvents, {&o.m_bCitations, &o.m_bResearch}},
    };
    // The switches with a box of their own. Place flags and media flags are left out because they
    // share the box of the individual flags, and are checked further down.
    const QList<int*> all = {&o.m_bIndividuals, &o.m_bPlaces, &o.m_bEventTemplates, &o.m_bSourceTemplates,
        &o.m_bIdentifierTypes, &o.m_bIndividualFlags, &o.m_bMedia, &o.m_bProjects, &o.m_bEvents, &o.m_bSources,
        &o.m_bCitations, &o.m_bCorrespondence, &o.m_bResearch, &o.m_bRecordFlags, &o.m_bLists};
    for (const Case& c : cases) {
        // Starting again from all on keeps the switches cleared by one case from leaking into the
        // next.
        page.button(CImportContentPage::kAllOn)->click();
        for (int* field : all) {
            EXPECT_EQ(*field, 1);
            EXPECT_TRUE(enabled(field));
        }
        page.box(c.off)->click();
        EXPECT_EQ(*c.off, 0);
        for (int* field : all) {
            const bool cleared = c.cleared.contains(field);
            if (field != c.off) {
                EXPECT_EQ(*field, cleared ? 0 : 1) << int(c.off - &o.m_bIndividuals) << ' ' << int(field - &o.m_bIndividuals);
                // A cleared switch is also disabled, so the user cannot turn it on while what it
                // needs is off. The others must keep both their value and their box.
                EXPECT_EQ(enabled(field), !cleared);
            }
        }
        // Back on: the boxes are enabled again, the cleared switches stay off.
        page.box(c.off)->click();
        for (int* field : c.cleared) {
            EXPECT_EQ(*field, 0);
        }
        // Events can be chosen again here because places and event templates, which they also
        // need, were never turned off in this case.
        if (c.off == &o.m_bIndividuals) {
            EXPECT_TRUE(enabled(&o.m_bEvents));
        }
    }
    // Flags set on records: possible with places or media alone, never
    // without the flag definitions.
    page.button(CImportContentPage::kAllOn)->click();
    page.box(&o.m_bIndividuals)->click();
    // Individuals are off, but places and media can still carry flags. The switch falls only when
    // media, the last of the three, is turned off below.
    EXPECT_EQ(o.m_bRecordFlags, 1);
    page.box(&o.m_bPlaces)->click();
    EXPECT_EQ(o.m_bRecordFlags, 1);
    page.box(&o.m_bMedia)->click();
    EXPECT_EQ(o.m_bRecordFlags, 0);
    EXPECT_FALSE(enabled(&o.m_bRecordFlags));
    // The flag-definitions box stands for the three kinds.
    page.button(CImportContentPage::kAllOff)->click();
    EXPECT_EQ(o.m_bPlaceFlags, 0);
    page.box(&o.m_bIndividualFlags)->click();
    // One click sets all three flag fields, so the box never leaves the definitions half chosen.
    EXPECT_EQ(o.m_bPlaceFlags, 1);
    EXPECT_EQ(o.m_bMediaFlags, 1);
    // Notes are on even though all-off was clicked before.
    EXPECT_EQ(o.m_bNotes, 1);
    // Only the boxes no rule touches stay enabled after all-off.
    for (int* field : {&o.m_bEvents, &o.m_bSources, &o.m_bCitations, &o.m_bResearch, &o.m_bCorrespondence, &o.m_bLists})
        EXPECT_FALSE(enabled(field));
    // These seven need no other switch, so they are the starting points from which the rest can be
    // enabled again.
    for (int* field : {&o.m_bIndividuals, &o.m_bPlaces, &o.m_bEventTemplates, &o.m_bSourceTemplates, &o.m_bIdentifierTypes,
             &o.m_bMedia, &o.m_bProjects})
        EXPECT_TRUE(enabled(field));
}

// radio takes the group and then the button. Groups 0 and 1 hold yes/no options with "once" as
// button 0, so the button index is the reverse of the stored value. Groups 2 and 3 store the index
// itself.
TEST_F(ImportPagesTest, OptionsPageValues)
{
    CImportOptionsPage page(options);
    options.m_bUnrecognisedTagsOnce = 0;
    options.m_nEventTemplateMode = 1;
    page.TransferData(false);
    // The stored 0 selects button 1 in group 0, while the event template mode 1 selects button 1
    // in group 2.
    EXPECT_TRUE(page.radio(0, 1)->isChecked());
    EXPECT_TRUE(page.radio(1, 0)->isChecked());
    EXPECT_TRUE(page.radio(2, 1)->isChecked());
    EXPECT_TRUE(page.radio(3, 2)->isChecked());
    EXPECT_TRUE(page.box(&options.m_bParseNames)->isEnabled());
    page.radio(0, 0)->click();
    page.radio(1, 1)->click();
    page.radio(3, 0)->click();
    page.box(&options.m_bKeepRecordNumbers)->click();
    page.box(&options.m_bNoteLineBreaks)->click();
    page.TransferData(true);
    // Button 0 in group 0 gives 1, and button 1 in group 1 gives 0. Button 0 in group 3 gives mode
    // 0.
    EXPECT_EQ(options.m_bUnrecognisedTagsOnce, 1);
    EXPECT_EQ(options.m_bProblemsOnce, 0);
    // Group 2 was not clicked, so the store must write back the 1 that was loaded.
    EXPECT_EQ(options.m_nEventTemplateMode, 1);
    EXPECT_EQ(options.m_nSourceTemplateMode, 0);
    EXPECT_EQ(options.m_bKeepRecordNumbers, 1);
    EXPECT_EQ(options.m_bNoteLineBreaks, 1);
    // A family database as the source: names are not parsed.
    options.m_bSourceIsGEDCOM = 0;
    // The page has to be loaded again, because the source kind was changed in the options and not
    // through a control.
    page.TransferData(false);
    EXPECT_FALSE(page.box(&options.m_bParseNames)->isEnabled());
}

} // namespace
