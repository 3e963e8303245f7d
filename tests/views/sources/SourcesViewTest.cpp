// The source window driven as a user would, headless, on a scratch copy of
// the sample family: a source made from a template, its fields, contents,
// text and notes typed and saved, read back from the database, cited, copied
// and merged with its copy; then the rules of the pages one by one.
#include <gtest/gtest.h>

#include "SourceWindowsFixture.h"

#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/QStringPrinter.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "sources/CitationEntry.h"
#include "sources/SourceGeneralRules.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/RatioSplitter.h"
#include "ui/ControlNames.h"
#include "ui/SplitterBar.h"
#include "ui/controls/ColorTabCtrl.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/places/ResearchStatusButton.h"
#include "views/sources/RegisterViews.h"
#include "views/sources/SourcesView.h"
#include "views/sources/SrcContentsPage.h"
#include "views/sources/SrcFormattingPage.h"
#include "views/sources/SrcGeneralPage.h"
#include "views/sources/SrcLinksPage.h"
#include "views/sources/SrcNotesPage.h"
#include "views/sources/SrcSettingsPage.h"
#include "views/sources/SrcTextPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>

#include <memory>

namespace {

// Slot under which CSplitterBar keeps the bar position of the contents page; the splitter test
// clears it and reads it back.
constexpr int kContentsSlot = 18;

// The tests work with offsets in this text: "John Smith" fills 13 to 23 and "Mary Smith" 45 to 55,
// the end being one past the last letter. A change of wording before the names moves them.
const QString kRegisterText = QStringLiteral("1851. Ashby. John Smith, head, labourer, 40. Mary Smith, wife, 38.");

// Adds to the shared fixture what a source needs to be cited: a census template, the Global
// Template, and an event with its individual taken from a citation of the sample. The tests then
// drive the pages of the window and compare with the database through column() and value().
class SourcesViewTest : public SourceWindowsFixture
{
protected:
    void SetUp() override
    {
        SourceWindowsFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the code
        // below would go on with a null db.
        if (HasFatalFailure())
            return;
        // The default name is the title alone, which makes the source's name follow its title.
        // [CD] is filled from the citation: with "folio 12" in [Where In Source] the primary text
        // ends in ", folio 12".
        census = AddTemplate(QStringLiteral("Census return"), 1, [](CSourceTemplateSet& templates) {
            templates.m_TitleLabel = QStringLiteral("Census");
            templates.m_Primary = QStringLiteral("[SOURCE TITLE]<, [CD]>");
            templates.m_Secondary = QStringLiteral("[SOURCE SHORT TITLE]<, [CD]>");
            templates.m_Bibliography = QStringLiteral("[SOURCE TITLE]");
            templates.m_DefaultName = QStringLiteral("[SOURCE TITLE]");
        });
        MakeGlobalTemplate();
        ASSERT_GT(census, 0);
        // An event the sample cites, and its individual.
        const int cited = value(QStringLiteral("SELECT min([ID]) FROM [Citations] WHERE [Data Item Code] = ?"), {kItemEvent}).toInt();
        // min() over no rows gives null, read as 0, so this stops the test when the sample has no
        // citation of an event.
        ASSERT_GT(cited, 0);
        event = value(QStringLiteral("SELECT [Data Item Ref] FROM [Citations] WHERE [ID] = ?"), {cited}).toInt();
        person = value(QStringLiteral("SELECT [Ind Ref] FROM [Citations] WHERE [ID] = ?"), {cited}).toInt();
        frame->show();
    }

    // A column name cannot be bound as a parameter, so it is put into the SQL text; the id is
    // bound.
    QVariant column(const QString& name, int id)
    {
        return value(QStringLiteral("SELECT [%1] FROM [Sources] WHERE [ID] = ?").arg(name), {id});
    }
    // Pending events are handled before the view is returned, so a test starts from a settled
    // window. The EXPECT does not stop a test: a failed cast still returns null.
    CSourcesView* OpenView()
    {
        auto* view = qobject_cast<CSourcesView*>(
            frame->OpenView(kViewSources, &doc, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
        EXPECT_NE(view, nullptr);
        QCoreApplication::processEvents();
        return view;
    }
    // Setting the index alone does not emit activated, the signal Qt keeps for a user's choice, so
    // it is sent as well.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Id of the census template, used both to choose it in the combo and to set it on a source by
    // SQL.
    int census = 0;
    // An event that the sample already cites, and in person the individual of that citation; both
    // are passed to AddCitation so that new citations refer to existing rows.
    int event = 0;
    int person = 0;
};

} // namespace

// One source is carried through the whole test, and each stage builds on the one before: the
// citation added after the save is what the links page lists, what the merge must leave alone and
// what the footnote is made from.
TEST_F(SourcesViewTest, AUserMakesASourceCitesItCopiesItAndMergesTheCopy)
{
    const int sourcesBefore = value(QStringLiteral("SELECT count(*) FROM [Sources]")).toInt();
    CSourcesView* view = OpenView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->OnCommand(kCmdNewRecord));
    ASSERT_TRUE(view->IsAddingRecord());
    CSrcGeneralPage& general = *view->generalPage();
    ASSERT_EQ(view->sheet()->GetActivePage(), &general);

    // The census template: its title label, and the name follows the title.
    const int templateRow = int(general.templateIds().indexOf(census));
    // templateIds() runs parallel to the rows of the combo, so the index of the id is the row to
    // choose; -1 would mean the template is not offered.
    ASSERT_GE(templateRow, 0);
    Choose(general.templateCombo, templateRow);
    EXPECT_EQ(general.labels.at(kLabelTitle)->text(), QStringLiteral("Census:"));
    // The census template sets no qualifier label, so the general text 43201 stands there, while
    // the title label comes from the template.
    EXPECT_EQ(general.labels.at(kLabelQualifier)->text(), ResString(43201) + QLatin1Char(':'));
    // Type() sends textEdited, as keystrokes do and a plain setText() does not; the name is
    // renewed on that signal.
    Type(general.titleEdit, QStringLiteral("1851 census of Ashby de la Zouch"));
    EXPECT_EQ(general.nameEdit->text(), QStringLiteral("1851 census of Ashby de la Zouch"));
    // The field change gave the new source a name: it is stored at once.
    const int source = view->GetShownID();
    ASSERT_GT(source, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Sources]")).toInt(), sourcesBefore + 1);
    Type(general.authorEdit, QStringLiteral("General Register Office"));
    // The date goes in by leaving the field, not by textEdited as the author and the locater do.
    TypeAndLeave(general.dateEdit, QStringLiteral("30 Mar 1851"));
    Type(general.locaterEdit, QStringLiteral("HO 107/2084"));

    // The contents: a birth of 1851 added on the new-row line.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->contentsPage()));
    CSrcContentsPage& contents = *view->contentsPage();
    ASSERT_EQ(contents.contentsList->GetItemCount(), 1); // the new-row line
    // Row 0 is the new-row line here. Committing a cell on it stores a contents row and puts a
    // fresh new-row line below, which makes two lines.
    ASSERT_TRUE(contents.CommitCell(0, CSrcContentsPage::kColDate, QStringLiteral("1851  ")));
    EXPECT_EQ(contents.contentsList->GetItemCount(), 2);
    const int contentsRow = contents.contentsList->GetRowData(0);
    ASSERT_GT(contentsRow, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Source Ref] FROM [Source Contents] WHERE [ID] = ?"), {contentsRow}).toInt(), source);
    // The expected text is built from the stored columns with the same formatter, so the test does
    // not depend on how dates are set to be shown.
    EXPECT_EQ(contents.contentsList->GetItemText(0, CSrcContentsPage::kColDate),
        FormatDate(value(QStringLiteral("SELECT [Sort Date] FROM [Source Contents] WHERE [ID] = ?"), {contentsRow}).toInt(),
            value(QStringLiteral("SELECT [Date] FROM [Source Contents] WHERE [ID] = ?"), {contentsRow}).toString(), 16));
    // No edit signal is sent for this field; its text must still have reached [Agency] once the
    // record is saved.
    contents.agencyEdit->setText(QStringLiteral("Home Office"));
    TypeInto(contents.contentsNote, QStringLiteral("Every household of the parish."));

    // The text: a transcript of the household.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->textPage()));
    CSrcTextPage& text = *view->textPage();
    // The first kind button stores 1 in the two lowest bits of [Flags], which is why the check
    // below masks with 3.
    text.kindButtons.at(0)->click();
    TypeInto(text.sourceText, kRegisterText);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    TypeInto(view->notesPage()->generalNote, QStringLiteral("Seen on film at the county record office."));

    // Saved and read again: the database holds what was typed.
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(column(QStringLiteral("Name"), source).toString(), QStringLiteral("1851 census of Ashby de la Zouch"));
    EXPECT_EQ(column(QStringLiteral("Title"), source).toString(), QStringLiteral("1851 census of Ashby de la Zouch"));
    EXPECT_EQ(column(QStringLiteral("Author"), source).toString(), QStringLiteral("General Register Office"));
    EXPECT_EQ(column(QStringLiteral("Locater"), source).toString(), QStringLiteral("HO 107/2084"));
    EXPECT_EQ(column(QStringLiteral("Type"), source).toInt(), census);
    // Nobody typed a level: it came with the template.
    EXPECT_EQ(column(QStringLiteral("Level"), source).toInt(), 1);
    EXPECT_GT(column(QStringLiteral("Sort Date"), source).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("Agency"), source).toString(), QStringLiteral("Home Office"));
    EXPECT_EQ(column(QStringLiteral("Flags"), source).toInt() & 3, 1); // a transcript
    EXPECT_TRUE(column(QStringLiteral("Source Text"), source).toString().contains(QStringLiteral("John Smith, head")));
    // The note type tells the notes of one source apart: G for the one typed on the notes page, C
    // for the one on the contents page.
    EXPECT_TRUE(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'S' AND [Ref] = ? AND [Note Type] = 'G'"),
        {source}).toString().contains(QStringLiteral("county record office")));
    EXPECT_TRUE(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'S' AND [Ref] = ? AND [Note Type] = 'C'"),
        {source}).toString().contains(QStringLiteral("Every household")));

    // Shown again from another source, the pages read it back.
    const int other = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    // Going to another source first makes the pages load this one anew; otherwise the fields might
    // just still hold what was typed.
    ASSERT_TRUE(view->GoToRecord(other, true));
    ASSERT_TRUE(view->GoToRecord(source, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(&general));
    EXPECT_EQ(general.authorEdit->text(), QStringLiteral("General Register Office"));
    EXPECT_EQ(general.dateEdit->text(), FormatDate(column(QStringLiteral("Sort Date"), source).toInt(),
                                            column(QStringLiteral("Date"), source).toString()));
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("1851 census of Ashby de la Zouch"));

    // Cited for an event: the links page lists the citation, and the
    // footnote follows the template.
    CCitationsSet citations(db);
    citations.Open();
    const int citation = citations.AddCitation(kItemEvent, person, 0, 0, 0, 0, 0, event, source);
    ASSERT_GT(citation, 0);
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Where In Source] = 'folio 12' WHERE [ID] = ?"), {citation});
    // The citation was added past the view, so the source is gone to again before the links page
    // is read.
    ASSERT_TRUE(view->GoToRecord(source, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->linksPage()));
    // The source was made in this test, so the citation added above is its only link.
    ASSERT_EQ(view->linksPage()->linksList->GetItemCount(), 1);
    EXPECT_EQ(view->linksPage()->linksList->GetRowData(0), citation);
    EXPECT_EQ(view->linksPage()->linksList->GetItemText(0, CSrcLinksPage::kColKind), ResString(41495));

    // A copy: flagged, named as a copy; then merged back into the source.
    const int copy = view->DuplicateSource();
    ASSERT_GT(copy, source);
    EXPECT_EQ(view->GetShownID(), copy);
    // The copy's name is the original's followed by a space and the resource text for a copy.
    EXPECT_EQ(column(QStringLiteral("Name"), copy).toString(),
        QStringLiteral("1851 census of Ashby de la Zouch ") + ResString(1980, 4));
    // 0x40 is the user flag, set on the copy on top of the flags it takes over: flags of 1 in the
    // source would become 65.
    EXPECT_EQ(column(QStringLiteral("Flags"), copy).toInt(), column(QStringLiteral("Flags"), source).toInt() | 0x40);
    EXPECT_EQ(column(QStringLiteral("Author"), copy), column(QStringLiteral("Author"), source));
    // Gives the copy a citation of its own, so that the merge has something to move.
    const int copyCitation = citations.AddCitation(kItemEvent, person, 0, 0, 0, 0, 0, event, copy);
    ASSERT_GT(copyCitation, 0);
    ASSERT_TRUE(view->GoToRecord(source, true));
    QString askedTitle;
    // Stands in for the picker: it notes the title it would be shown under and returns the copy as
    // the source picked.
    view->SetSourcePickRunner([&](const QString& title, int) {
        askedTitle = title;
        return copy;
    });
    // The answer must be queued before the call, as the question is asked inside it.
    services.messages().Script(IDOK);
    ASSERT_TRUE(view->MergeWithPicked());
    EXPECT_TRUE(askedTitle.contains(QStringLiteral("1851 census")));
    EXPECT_EQ(view->GetShownID(), source);
    // The copy is gone and its citation now points to the source, while the source's own citation
    // is unchanged.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Sources] WHERE [ID] = ?"), {copy}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Source Ref] FROM [Citations] WHERE [ID] = ?"), {copyCitation}).toInt(), source);
    EXPECT_EQ(value(QStringLiteral("SELECT [Source Ref] FROM [Citations] WHERE [ID] = ?"), {citation}).toInt(), source);
    EXPECT_TRUE(NoDanglingReferences(*db));

    // The footnote of the citation, on the source's formatting page and
    // through the formatter.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->formattingPage()));
    // The template's bibliography is only [SOURCE TITLE]; the full stop is added when the text is
    // formatted.
    EXPECT_EQ(view->formattingPage()->texts.at(CSrcFormattingPage::kBibliography)->toPlainText().trimmed(),
        QStringLiteral("1851 census of Ashby de la Zouch."));
    // Moves the set to the citation so that its members are filled from the row, including the
    // "folio 12" written by SQL.
    ASSERT_TRUE(citations.FindByID(citation));
    CSourceTemplateSet templates(db);
    templates.Open();
    const QString footnote = templates.FormatCitation(CSourceTemplateSet::kStyleFootnote, &citations,
        citations.m_WhereInSource, nullptr, nullptr, QString());
    // The Global Template adds the source's general note after it.
    EXPECT_TRUE(footnote.trimmed().startsWith(QStringLiteral("1851 census of Ashby de la Zouch, folio 12."))) << footnote.toStdString();
}

TEST_F(SourcesViewTest, WithoutSourcesTheViewStartsABookAndDropsItUntouched)
{
    // With no source to show, the window has to open on a new one.
    db->Execute(QStringLiteral("DELETE FROM [Sources]"));
    const int book = AddTemplate(QStringLiteral("Book"), 1, [](CSourceTemplateSet& templates) {
        templates.m_QualifierDefault = QStringLiteral("first edition");
    });
    CSourcesView* view = OpenView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsAddingRecord());
    // The new row is not stored yet, so its type and level are read from the members of the view's
    // record set.
    EXPECT_EQ(view->sources()->m_Type, book);
    EXPECT_EQ(view->sources()->m_Level, 1);
    EXPECT_EQ(view->generalPage()->qualifierEdit->text(), QStringLiteral("first edition"));
    // value() gives 0 for an index out of range, so a combo without a selection fails the
    // comparison instead of crashing.
    EXPECT_EQ(view->generalPage()->templateIds().value(view->generalPage()->templateCombo->GetCurSel()), book);
    // The save succeeds but writes nothing: the template and the default qualifier were filled in
    // by the view and do not count as changes.
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Sources]")).toInt(), 0);
}

TEST_F(SourcesViewTest, TheNameFollowsTheTemplateUntilTyped)
{
    const int parish = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    const int copyTemplate = AddTemplate(QStringLiteral("Register copy"), 1, [](CSourceTemplateSet& templates) {
        templates.m_DefaultName = QStringLiteral("Copy of [SOURCE TITLE]");
    });
    // Title and name are made equal because the census template derives the name from the title
    // alone. The stored name is then just what the template would give, and so still counts as a
    // default.
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Type] = ?, [Level] = 1, [Title] = 'Ashby registers', "
                               "[Name] = 'Ashby registers' WHERE [ID] = ?"),
        {census, parish});
    CSourcesView* view = OpenView();
    ASSERT_TRUE(view->GoToRecord(parish, true));
    CSrcGeneralPage& general = *view->generalPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(&general));
    // Still the default name: another template renames it.
    Choose(general.templateCombo, int(general.templateIds().indexOf(copyTemplate)));
    EXPECT_EQ(general.nameEdit->text(), QStringLiteral("Copy of Ashby registers"));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(column(QStringLiteral("Name"), parish).toString(), QStringLiteral("Copy of Ashby registers"));
    EXPECT_EQ(column(QStringLiteral("Type"), parish).toInt(), copyTemplate);
    // A typed name stays through field and template changes.
    ASSERT_TRUE(view->GoToRecord(parish, true));
    // From here the name is the user's own. The census template chosen below would give "Ashby
    // parish registers", yet "My registers" has to stay.
    Type(general.nameEdit, QStringLiteral("My registers"));
    Type(general.titleEdit, QStringLiteral("Ashby parish registers"));
    EXPECT_EQ(general.nameEdit->text(), QStringLiteral("My registers"));
    Choose(general.templateCombo, int(general.templateIds().indexOf(census)));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(column(QStringLiteral("Name"), parish).toString(), QStringLiteral("My registers"));
    EXPECT_EQ(column(QStringLiteral("Title"), parish).toString(), QStringLiteral("Ashby parish registers"));
}

TEST_F(SourcesViewTest, LevelsRepositoriesAndAuthorTypesOnTheGeneralPage)
{
    const int work = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    const int chapterTemplate = AddTemplate(QStringLiteral("Chapter"), 2, [](CSourceTemplateSet& templates) {
        // -1 means that no author type applies, so the choice is hidden and the label set below is
        // shown instead.
        templates.m_AuthorTypeDefault = -1;
        templates.m_AuthorLabel = QStringLiteral("Written by");
    });
    CSourcesSet sources(db);
    sources.Open();
    // No name is given, so [Name] stays null and the page has to derive one to show. The higher
    // source is set through m_SourceRef.
    sources.AddNew();
    sources.m_Type = chapterTemplate;
    sources.m_Level = 2;
    sources.m_SourceRef = work;
    sources.Update();
    // The part was inserted last, so it has the highest id.
    const int part = value(QStringLiteral("SELECT max([ID]) FROM [Sources]")).toInt();
    const QString workName = column(QStringLiteral("Name"), work).toString();

    CSourcesView* view = OpenView();
    ASSERT_TRUE(view->GoToRecord(part, true));
    CSrcGeneralPage& general = *view->generalPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(&general));
    // A part: its higher source, no repository.
    EXPECT_FALSE(general.higherSourceEdit->isHidden());
    EXPECT_TRUE(general.repositoryEdit->isHidden());
    EXPECT_TRUE(general.repositoryKindCombo->isHidden());
    // At level 2 the repository fields are hidden, and their label carries another text, 575 with
    // a capital.
    EXPECT_EQ(general.labels.at(kLabelRepository)->text(), ResString(575, kResCapital) + QLatin1Char(':'));
    // No author type but a label: the label stands in the choice's place.
    EXPECT_TRUE(general.authorTypeCombo->isHidden());
    EXPECT_FALSE(general.labels.at(kLabelAuthor)->isHidden());
    EXPECT_EQ(general.labels.at(kLabelAuthor)->text(), QStringLiteral("Written by:"));
    // Unnamed, it shows a name derived from its higher source, which a
    // save does not store.
    EXPECT_TRUE(general.nameEdit->text().contains(workName)) << general.nameEdit->text().toStdString();
    // Gives the save something to write; otherwise the null name checked below would prove little.
    Type(general.authorEdit, QStringLiteral("J. Smith"));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_TRUE(column(QStringLiteral("Name"), part).isNull());
    EXPECT_TRUE(column(QStringLiteral("Author Type"), part).isNull());
    EXPECT_EQ(column(QStringLiteral("Author"), part).toString(), QStringLiteral("J. Smith"));

    // A published work: the repository, whose kind "researcher" clears it.
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Repository Type] = 34, [Repository Ref] = "
                               "(SELECT min([ID]) FROM [Place Names]) WHERE [ID] = ?"),
        {work});
    // The repository was set by SQL, so the work is loaded after it. Kind 34 shows as item 1 of
    // the combo.
    ASSERT_TRUE(view->GoToRecord(work, true));
    EXPECT_TRUE(general.higherSourceEdit->isHidden());
    EXPECT_FALSE(general.repositoryEdit->isHidden());
    EXPECT_EQ(general.repositoryKindCombo->currentIndex(), 1);
    Choose(general.repositoryKindCombo, 2);
    EXPECT_TRUE(general.repositoryEdit->text().isEmpty());
    ASSERT_TRUE(view->SaveRecord());
    // Item 2 stores kind 60. The reference is read with toInt(), which gives 0 for null too, so
    // either form counts as no repository.
    EXPECT_EQ(column(QStringLiteral("Repository Type"), work).toInt(), 60);
    EXPECT_EQ(column(QStringLiteral("Repository Ref"), work).toInt(), 0);
}

// The flags start as 256 + 64 + 2. The save has to drop 256, keep the user flag 64 and the text
// kind 2, and add 8 for a footnote of the source's own, which gives 74; going back to the
// template's footnote takes the 8 away again.
TEST_F(SourcesViewTest, SettingsTextAndFormattingPages)
{
    const int source = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Type] = ?, [Level] = 1, [Title] = 'Ashby census', "
                               "[Flags] = 256 + 64 + 2, [Source Text] = ? WHERE [ID] = ?"),
        {census, kRegisterText, source});
    CCitationsSet citations(db);
    citations.Open();
    // Two citations, so that each of the two excerpts belongs to its own and the one that remains
    // can be told by its id.
    const int first = citations.AddCitation(kItemEvent, person, 0, 0, 0, 0, 0, event, source);
    const int second = citations.AddCitation(kItemEvent, person, 0, 0, 0, 0, 0, event, source);
    const int john = int(kRegisterText.indexOf(QStringLiteral("John")));
    const int mary = int(kRegisterText.indexOf(QStringLiteral("Mary")));
    // Start is the first letter and Stop one past the last: 13 to 23 for John Smith, 45 to 55 for
    // Mary Smith.
    db->Execute(QStringLiteral("INSERT INTO [Excerpts] ([Citation Ref], [Ref], [Ref Type], [Start], [Stop]) VALUES "
                               "(?, ?, 'S', ?, ?), (?, ?, 'S', ?, ?)"),
        {first, source, john, john + 10, second, source, mary, mary + 10});

    CSourcesView* view = OpenView();
    ASSERT_TRUE(view->GoToRecord(source, true));
    // Settings: the bits above 0x80 go, the user flag stays.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->settingsPage()));
    EXPECT_TRUE(view->settingsPage()->flagBox->isChecked());
    EXPECT_FALSE(view->settingsPage()->highlightBox->isChecked());
    view->settingsPage()->shortNameEdit->setText(QStringLiteral("Ashby 1851"));

    // Text: typing inside John's excerpt lengthens it; deleting Mary's
    // whole excerpt removes its row at the save.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->textPage()));
    CSrcTextPage& text = *view->textPage();
    // The value 2 in the low bits of the flags is the second kind button.
    EXPECT_TRUE(text.kindButtons.at(1)->isChecked());
    QTextCursor cursor(text.sourceText->document());
    // Position 17 is just after "John", inside the excerpt. Two letters more move its end from 23
    // to 25 and everything after it by two.
    cursor.setPosition(john + 4);
    cursor.insertText(QStringLiteral("ny"));
    // Mary's excerpt now starts at 47, hence mary + 2. The selection runs to 59 and takes "Mary
    // Smith, " with it, so nothing of the excerpt is left.
    cursor.setPosition(mary + 2);
    cursor.setPosition(mary + 14, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    EXPECT_EQ(text.excerpts(), (QList<TrackedExcerpt>{{john, john + 12, first}}));

    // Formatting: an own footnote typed in edit mode.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->formattingPage()));
    CSrcFormattingPage& formatting = *view->formattingPage();
    // Previewed without a citation, the citation's fields show as placeholders.
    const QString preview = formatting.texts.at(CSrcFormattingPage::kFootnote)->toPlainText();
    EXPECT_TRUE(preview.contains(QStringLiteral("Ashby census<, [CD]>"))) << preview.toStdString();
    // Outside edit mode the page shows a preview, and the choice of an own text cannot be changed.
    EXPECT_FALSE(formatting.ownChoices.at(0)->isEnabled());
    formatting.SetEditMode(true);
    // In edit mode the editor shows the text with its fields, here still the template's, so the
    // own-text box is not ticked.
    EXPECT_EQ(formatting.texts.at(CSrcFormattingPage::kFootnote)->toPlainText(), QStringLiteral("[SOURCE TITLE]<, [CD]>"));
    EXPECT_FALSE(formatting.ownChoices.at(0)->isChecked());
    // Typing over the template's text is enough to make it the source's own; the box ticks itself.
    TypeInto(formatting.texts.at(CSrcFormattingPage::kFootnote), QStringLiteral("The Ashby census<, [CD]>"));
    EXPECT_TRUE(formatting.ownChoices.at(0)->isChecked());

    ASSERT_TRUE(view->SaveRecord());
    // 256 is gone, 64 and 2 have stayed, and 8 now marks the own footnote.
    EXPECT_EQ(column(QStringLiteral("Flags"), source).toInt(), 64 + 8 + 2);
    EXPECT_EQ(column(QStringLiteral("Short Name"), source).toString(), QStringLiteral("Ashby 1851"));
    EXPECT_TRUE(column(QStringLiteral("Citation Text"), source).toString().contains(QStringLiteral("The Ashby census")));
    // group_concat puts all remaining rows into one string, so a second excerpt left behind would
    // show here. Expected is the first citation with 13-25.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Citation Ref] || ':' || [Start] || '-' || [Stop]) FROM [Excerpts] "
                                   "WHERE [Ref] = ?"),
                  {source})
                  .toString(),
        QStringLiteral("%1:%2-%3").arg(first).arg(john).arg(john + 12));
    EXPECT_TRUE(column(QStringLiteral("Source Text"), source).toString().contains(QStringLiteral("Johnny Smith")));

    // Back to the template's footnote: at once, and stored null.
    ASSERT_TRUE(view->GoToRecord(source, true));
    EXPECT_TRUE(formatting.ownChoices.at(0)->isChecked());
    // The page is still in edit mode after the reload, so the template's raw text appears rather
    // than a preview.
    ASSERT_TRUE(formatting.UseTemplateText(CSrcFormattingPage::kFootnote));
    EXPECT_FALSE(formatting.ownChoices.at(0)->isChecked());
    EXPECT_EQ(formatting.texts.at(CSrcFormattingPage::kFootnote)->toPlainText(), QStringLiteral("[SOURCE TITLE]<, [CD]>"));
    ASSERT_TRUE(view->SaveRecord());
    // Bit 8 has gone with the own footnote, which leaves 66, and [Citation Text] is null and not
    // an empty text.
    EXPECT_EQ(column(QStringLiteral("Flags"), source).toInt(), 64 + 2);
    EXPECT_TRUE(column(QStringLiteral("Citation Text"), source).isNull());
}

TEST_F(SourcesViewTest, ContentsRowsAreOrderedAndDeletedOnlyWhenConfirmed)
{
    const int source = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    // Cleared so that the rows made below start at index 0 and are the only ones of this source.
    db->Execute(QStringLiteral("DELETE FROM [Source Contents] WHERE [Source Ref] = ?"), {source});
    CSourcesView* view = OpenView();
    ASSERT_TRUE(view->GoToRecord(source, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->contentsPage()));
    CSrcContentsPage& contents = *view->contentsPage();
    // Each commit goes to the new-row line, which moves down by one as a row is stored; hence rows
    // 0, 1 and 2, and four lines at the end.
    ASSERT_TRUE(contents.CommitCell(0, CSrcContentsPage::kColDate, QStringLiteral("1850")));
    ASSERT_TRUE(contents.CommitCell(1, CSrcContentsPage::kColEvent, QStringLiteral("NOTAG")));
    ASSERT_TRUE(contents.CommitCell(2, CSrcContentsPage::kColDate, QStringLiteral("1870")));
    ASSERT_EQ(contents.contentsList->GetItemCount(), 4);
    const int a = contents.contentsList->GetRowData(0);
    const int b = contents.contentsList->GetRowData(1);
    const int c = contents.contentsList->GetRowData(2);
    EXPECT_EQ(value(QStringLiteral("SELECT [Event] FROM [Source Contents] WHERE [ID] = ?"), {b}).toString(), QStringLiteral("NOTAG"));
    // An unknown place is refused and nothing is stored.
    EXPECT_FALSE(contents.CommitCell(0, CSrcContentsPage::kColJurisdiction, QStringLiteral("Nowhere at all, Atlantis")));
    // The column reads as 0, whether null or zero: the refused text left no place behind.
    EXPECT_EQ(value(QStringLiteral("SELECT [Jurisdiction] FROM [Source Contents] WHERE [ID] = ?"), {a}).toInt(), 0);
    // The list's order becomes the rows' order.
    contents.contentsList->MoveRow(2, 0);
    // The rows were a, b, c; moving the third to the front gives c, a, b. The save writes these
    // positions to [Sequence], counted from 0.
    ASSERT_TRUE(view->SaveRecord());
    const auto sequence = [&](int id) {
        return value(QStringLiteral("SELECT [Sequence] FROM [Source Contents] WHERE [ID] = ?"), {id}).toInt();
    };
    EXPECT_EQ(sequence(c), 0);
    EXPECT_EQ(sequence(a), 1);
    EXPECT_EQ(sequence(b), 2);
    // A refused deletion leaves every row; a confirmed one takes one.
    ASSERT_TRUE(view->GoToRecord(source, true));
    // Loaded again, the list follows the stored sequence, so c is first and row 1 is a.
    ASSERT_EQ(contents.contentsList->GetRowData(0), c);
    // The answer is queued for the confirmation that DeleteContentsRow asks for; cancelling makes
    // it return false.
    services.messages().Script(IDCANCEL);
    EXPECT_FALSE(contents.DeleteContentsRow(1));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Source Contents] WHERE [Source Ref] = ?"), {source}).toInt(), 3);
    services.messages().Script(IDOK);
    EXPECT_TRUE(contents.DeleteContentsRow(1));
    // The inner query sorts by id, so the joined text has a fixed order. Row 1 was a, which leaves
    // b and c.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Source Contents] WHERE [Source Ref] = ? "
                                   "ORDER BY [ID])"),
                  {source}).toString(),
        QStringLiteral("%1,%2").arg(b).arg(c));
    // Two stored rows and the new-row line.
    EXPECT_EQ(contents.contentsList->GetItemCount(), 3);
}

// One save covers the general, notes, contents and text pages, and a write failing anywhere in it
// must leave the database as it was. The save is therefore repeated, each time from a fresh load,
// until one goes through; the checks at the end look for traces of the passes that failed.
TEST_F(SourcesViewTest, SavingEveryPageIsAllOrNothingAtEveryRowWrite)
{
    const int source = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Source Text] = ? WHERE [ID] = ?"), {kRegisterText, source});
    CCitationsSet citations(db);
    citations.Open();
    const int cited = citations.AddCitation(kItemEvent, person, 0, 0, 0, 0, 0, event, source);
    db->Execute(QStringLiteral("INSERT INTO [Excerpts] ([Citation Ref], [Ref], [Ref Type], [Start], [Stop]) VALUES (?, ?, 'S', 20, 30)"),
        {cited, source});
    CSourcesView* view = OpenView();
    ASSERT_NE(view, nullptr);
    // Numbers the passes. It goes into the typed texts, so each pass has a real change on each
    // page and the texts of two passes can be told apart.
    int run = 0;
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        ++run;
        // A failed pass leaves edits in the view, so they are dropped and the set is reopened
        // before the source is loaded again.
        view->CancelRecord();
        view->sources()->Reopen();
        if (!view->GoToRecord(source, true) || !view->sheet()->SetActivePage(view->generalPage()))
            return false;
        Type(view->generalPage()->authorEdit, QStringLiteral("Clerk, pass %1").arg(run));
        if (!view->sheet()->SetActivePage(view->notesPage()))
            return false;
        TypeInto(view->notesPage()->generalNote, QStringLiteral("General, pass %1").arg(run));
        TypeInto(view->notesPage()->researchNote, QStringLiteral("Research, pass %1").arg(run));
        if (!view->sheet()->SetActivePage(view->contentsPage()))
            return false;
        TypeInto(view->contentsPage()->contentsNote, QStringLiteral("Contents, pass %1").arg(run));
        if (!view->sheet()->SetActivePage(view->textPage()))
            return false;
        QTextCursor cursor(view->textPage()->sourceText->document());
        cursor.setPosition(0);
        // The number is padded to three digits, so the prefix "[001] " is six characters long in
        // each pass and shifts the excerpt by the same amount.
        cursor.insertText(QStringLiteral("[%1] ").arg(run, 3, 10, QLatin1Char('0')));
        return view->SaveRecord();
    });
    EXPECT_GE(writes, 5); // three notes, the excerpt and the source
    // run still holds the number of the last pass, whose texts are the ones to be found.
    EXPECT_EQ(column(QStringLiteral("Author"), source).toString(), QStringLiteral("Clerk, pass %1").arg(run));
    // 20 plus one prefix of six. A second prefix kept from a failed pass would give 32.
    EXPECT_EQ(value(QStringLiteral("SELECT [Start] FROM [Excerpts] WHERE [Citation Ref] = ?"), {cited}).toInt(), 26);
    // One row for each note typed, however many passes there were.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'S' AND [Ref] = ?"), {source}).toInt(), 3);
}

TEST_F(SourcesViewTest, TheLinksPageNeverDeletes)
{
    const int source = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    const int uses = value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Source Ref] = ?"), {source}).toInt();
    ASSERT_GT(uses, 0);
    CSourcesView* view = OpenView();
    ASSERT_TRUE(view->GoToRecord(source, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->linksPage()));
    CSrcLinksPage& links = *view->linksPage();
    // One line for each citation of the source.
    EXPECT_EQ(links.linksList->GetItemCount(), uses);
    EXPECT_EQ(links.tabMark(), 1);
    services.messages().Clear();
    // Sends the delete request the list itself would send, with the id of its first row, without a
    // key press.
    emit links.linksList->notify(ListNotification{kNotifyDelete, 0, 0, QString(), links.linksList->GetRowData(0)});
    ASSERT_EQ(services.messages().Messages().size(), 1);
    // One message appears, but it is not a question: there is no answer by which a citation could
    // be deleted from here.
    EXPECT_NE(services.messages().Messages().at(0).function, QStringLiteral("ConfirmBox"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Source Ref] = ?"), {source}).toInt(), uses);
    // Parts only: none.
    Choose(links.whatCombo, 2);
    // Item 2 limits the list to parts, and this source has none, so the citations drop out as
    // well.
    EXPECT_EQ(links.linksList->GetItemCount(), 0);
}

TEST_F(SourcesViewTest, TheHeaderGoesToATypedIdOrName)
{
    const int first = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Name] = 'Ashby parish registers' WHERE [ID] = ?"), {first});
    // Only a name is given; the new row has the highest id, by which it is found next.
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Ashby vestry minutes')"));
    const int second = value(QStringLiteral("SELECT max([ID]) FROM [Sources]")).toInt();
    ASSERT_NE(first, second);
    CSourcesView* view = OpenView();
    ASSERT_TRUE(view->GoToRecord(first, true));
    ASSERT_TRUE(view->GoToTypedId(QString::number(second)));
    EXPECT_EQ(view->GetShownID(), second);
    services.messages().Clear();
    EXPECT_FALSE(view->GoToTypedId(QStringLiteral("99999")));
    EXPECT_EQ(view->GetShownID(), second);
    // After an unknown number the field goes back to the source still shown, so number and page
    // agree.
    EXPECT_EQ(view->numberField()->text(), QString::number(second));
    ASSERT_EQ(services.messages().Messages().size(), 1);
    const QString name = column(QStringLiteral("Name"), first).toString();
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(view->GoToTypedName(name));
    EXPECT_EQ(view->GetShownID(), first);
    EXPECT_FALSE(view->GoToTypedName(QStringLiteral("No such source at all")));
    EXPECT_EQ(view->GetShownID(), first);
    // The messages are not cleared in between: one is from the unknown number, the other from the
    // unknown name.
    EXPECT_EQ(services.messages().Messages().size(), 2);
}

TEST_F(SourcesViewTest, TheHeaderFieldsLookUpWhatTheUserTypesAndLeaves)
{
    const int first = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Name] = 'Ashby parish registers' WHERE [ID] = ?"), {first});
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Ashby vestry minutes')"));
    const int second = value(QStringLiteral("SELECT max([ID]) FROM [Sources]")).toInt();
    CSourcesView* view = OpenView();
    ASSERT_TRUE(view->GoToRecord(first, true));
    // TypeAndLeave marks the field as modified and then emits editingFinished; the lookup needs
    // both, as the last case of this test shows.
    TypeAndLeave(view->numberField(), QString::number(second));
    EXPECT_EQ(view->GetShownID(), second);
    // Enter alone does not move: only leaving the field looks the number up.
    view->numberField()->setText(QString::number(first));
    emit view->numberField()->returnPressed();
    EXPECT_EQ(view->GetShownID(), second);
    EXPECT_FALSE(view->nameField()->isReadOnly());
    TypeAndLeave(view->nameField(), QStringLiteral("Ashby parish registers"));
    EXPECT_EQ(view->GetShownID(), first);
    // A field left unchanged looks nothing up.
    view->numberField()->setText(QString::number(second));
    // The field holds the other source's number but is not marked as modified, so leaving it must
    // not move the view.
    view->numberField()->setModified(false);
    emit view->numberField()->editingFinished();
    EXPECT_EQ(view->GetShownID(), first);
}

TEST_F(SourcesViewTest, TheCurrentSourceModeFollowsTheShownSourceAndNeverANewOne)
{
    const int first = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Ashby vestry minutes')"));
    const int second = value(QStringLiteral("SELECT max([ID]) FROM [Sources]")).toInt();
    CSourcesView* view = OpenView();
    ASSERT_TRUE(view->GoToRecord(first, true));
    CColorTabCtrl* tabs = view->sheet()->GetTabControl();
    // Kept to check later that switching the mode off restores the same caption.
    const QString plainCaption = view->frameTitle();
    EXPECT_EQ(view->CommandLabel(kCmdCurrentSource), ResString(44901));
    EXPECT_EQ(tabs->iconIndex(), 0);
    EXPECT_EQ(doc.SourceFocus().Source(), 0);

    // Switching on sets both values of the document's source focus to the shown id and changes the
    // tab strip's picture, the window caption and the command's label.
    ASSERT_TRUE(view->IsCommandEnabled(kCmdCurrentSource));
    ASSERT_TRUE(view->OnCommand(kCmdCurrentSource));
    EXPECT_TRUE(view->isCurrentSourceMode());
    EXPECT_EQ(doc.SourceFocus().Source(), first);
    EXPECT_EQ(doc.SourceFocus().Mode(), first);
    EXPECT_EQ(tabs->iconIndex(), 1);
    EXPECT_EQ(view->frameTitle(),
        doc.GetTitle() + QStringLiteral(": ") + ResString(466) + QStringLiteral(" - ") + ResString(44902).toUpper());
    EXPECT_EQ(view->CommandLabel(kCmdCurrentSource), ResString(44900));

    // Moving on makes the next source the current one.
    ASSERT_TRUE(view->OnCommand(kCmdNextRecord));
    // The source added above has to be the next record; the checks that follow rely on it.
    ASSERT_EQ(view->GetShownID(), second);
    EXPECT_EQ(doc.SourceFocus().Source(), second);

    // A click on the tab strip's picture switches the mode off.
    const QPointF picture(tabs->width() - 4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, picture, tabs->mapToGlobal(picture), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    // sendEvent delivers the press at once, so its effect can be checked without running the event
    // loop.
    QCoreApplication::sendEvent(tabs, &press);
    EXPECT_FALSE(view->isCurrentSourceMode());
    EXPECT_EQ(tabs->iconIndex(), 0);
    EXPECT_EQ(doc.SourceFocus().Source(), 0);
    EXPECT_EQ(doc.SourceFocus().Mode(), 0);
    EXPECT_EQ(view->frameTitle(), plainCaption);

    // A new source ends the mode; a new row cannot start it.
    ASSERT_TRUE(view->OnCommand(kCmdCurrentSource));
    // The mode must really be on before the new record is started, or its ending would prove
    // nothing.
    ASSERT_EQ(doc.SourceFocus().Source(), second);
    ASSERT_TRUE(view->OnCommand(kCmdNewRecord));
    ASSERT_TRUE(view->IsAddingRecord());
    EXPECT_FALSE(view->isCurrentSourceMode());
    EXPECT_EQ(doc.SourceFocus().Source(), 0);
    EXPECT_FALSE(view->IsCommandEnabled(kCmdCurrentSource));
    // Besides the disabled command, a direct call is refused too: a source not yet stored has no
    // id to focus on.
    EXPECT_FALSE(view->SetCurrentSourceMode(true));
    EXPECT_EQ(tabs->iconIndex(), 0);
    EXPECT_EQ(doc.SourceFocus().Source(), 0);

    // Closing the window in the mode leaves no current source behind.
    ASSERT_TRUE(view->GoToRecord(first, true));
    ASSERT_TRUE(view->SetCurrentSourceMode(true));
    ASSERT_EQ(doc.SourceFocus().Source(), first);
    // The focus belongs to the document, which outlives the window, so closing has to clear it.
    // The view pointer is not used after this.
    frame->CloseView(view);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc.SourceFocus().Source(), 0);
}

TEST_F(SourcesViewTest, TheViewsOwnCommandsNameTheSource)
{
    CSourcesView* view = OpenView();
    // The ampersand marks the shortcut letter of the menu entry.
    EXPECT_EQ(view->CommandLabel(kCmdDuplicateItem), QStringLiteral("&Duplicate this source"));
    EXPECT_EQ(view->CommandLabel(kCmdMergeRecord), ResString(2435));
    EXPECT_EQ(view->CommandLabel(kCmdClearKindMarks), ResString(2434));
}

// Media and research are shared tables that refer to a source by a type and an id. The first
// source has a medium and an open search; the second has neither, so what the page shows after
// moving on must be cleared.
TEST_F(SourcesViewTest, TheGeneralPageShowsTheSourcesMediaAndResearch)
{
    const int first = value(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Ashby vestry minutes')"));
    const int second = value(QStringLiteral("SELECT max([ID]) FROM [Sources]")).toInt();
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type]) VALUES ('Register page', 1), "
                               "('Vestry book', 1)"));
    const int page = value(QStringLiteral("SELECT min([ID]) FROM [Multimedia] WHERE [Name] = 'Register page'")).toInt();
    const int book = value(QStringLiteral("SELECT min([ID]) FROM [Multimedia] WHERE [Name] = 'Vestry book'")).toInt();
    // The second link is of type I, to the individual. Ids of individuals and sources come from
    // separate tables and may be equal, so the page must go by the type as well.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) VALUES "
                               "('S', ?, ?, 1), ('I', ?, ?, 1)"),
        {first, page, person, book});
    // Research about the first source, its search still open.
    db->Execute(QStringLiteral("INSERT INTO [Research] ([ID], [Type], [Main ID], [Sub ID]) VALUES (71, 3, ?, 0)"), {first});
    // The search refers to the research by the number 71, which is why that row was inserted with
    // a fixed id.
    db->Execute(QStringLiteral("INSERT INTO [Searches] ([Research ID], [Start Date], [Stop Date]) VALUES (71, 0, 0)"));
    CSourcesView* view = OpenView();
    ASSERT_TRUE(view->GoToRecord(first, true));
    CSrcGeneralPage& general = *view->generalPage();
    EXPECT_EQ(general.refType(), QStringLiteral("S"));
    EXPECT_EQ(general.mediaIds(), QList<int>{page});
    EXPECT_EQ(general.shownMediaId(), page);
    // Status 2 goes with the open search; the second source, without research, shows 0 and another
    // tooltip.
    EXPECT_EQ(general.researchButton->status(), 2);
    EXPECT_EQ(general.researchButton->toolTip(), ResString(2160));
    ASSERT_TRUE(view->GoToRecord(second, true));
    EXPECT_TRUE(general.mediaIds().isEmpty()) << "the individual's medium is not the source's";
    EXPECT_EQ(general.researchButton->status(), 0);
    EXPECT_EQ(general.researchButton->toolTip(), ResString(41883));
}

TEST_F(SourcesViewTest, TheContentsAndNotesSplittersKeepTheirPlace)
{
    // The stored ratio outlives a view, so one left from earlier is cleared; 0 counts as nothing
    // stored.
    CSplitterBar::StoreRatio(kContentsSlot, 0.0);
    CSourcesView* view = OpenView();
    // A set size gives the splitter a definite height to divide.
    view->resize(900, 700);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->contentsPage()));
    QCoreApplication::processEvents();
    CRatioSplitter& contents = *view->contentsPage()->splitter;
    EXPECT_EQ(ControlId(&contents), 2268);
    // The list may be the upper pane itself or lie inside it; a widget is not its own ancestor, so
    // both cases are asked for.
    EXPECT_TRUE(contents.widget(0)->isAncestorOf(view->contentsPage()->contentsList)
        || contents.widget(0) == view->contentsPage()->contentsList);
    EXPECT_TRUE(contents.widget(1)->isAncestorOf(view->contentsPage()->agencyEdit));
    // Nothing stored: the list and the note share the height evenly.
    EXPECT_NEAR(contents.BarRatio(0), 0.5, 0.02);
    // A drag stores the new place; a taller window keeps it.
    const int room = contents.sizes().value(0) + contents.sizes().value(1);
    // A quarter of the height shared by the two panes, so the stored ratio should come out near
    // 0.25.
    contents.MoveBar(0, room / 4);
    const double dragged = CSplitterBar::StoredRatio(kContentsSlot);
    EXPECT_NEAR(dragged, contents.BarRatio(0), 0.001);
    EXPECT_NEAR(dragged, 0.25, 0.05);
    view->resize(900, 1000);
    QCoreApplication::processEvents();
    // Makes sure the panes really grew; otherwise an unchanged ratio would say nothing.
    EXPECT_GT(contents.sizes().value(0) + contents.sizes().value(1), room);
    EXPECT_NEAR(contents.BarRatio(0), dragged, 0.02);
    // Opened again, the page takes the stored place.
    view->CancelRecord();
    frame->CloseView(view);
    QCoreApplication::processEvents();
    view = OpenView();
    view->resize(900, 700);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->contentsPage()));
    QCoreApplication::processEvents();
    // The first page went with its window, so the splitter is fetched again from the new view.
    CRatioSplitter& again = *view->contentsPage()->splitter;
    EXPECT_NEAR(again.BarRatio(0), dragged, 0.02);
    // Reset layout: the ratio is forgotten and the height shared evenly.
    ASSERT_TRUE(view->OnCommand(kCmdResetTreeWidth));
    EXPECT_NEAR(again.BarRatio(0), 0.5, 0.02);
    // Back to 0, the value for nothing stored, and not to a stored 0.5.
    EXPECT_EQ(CSplitterBar::StoredRatio(kContentsSlot), 0.0);

    // The notes side by side: their bar keeps no slot, and a reset halves the width.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    QCoreApplication::processEvents();
    CRatioSplitter& notes = *view->notesPage()->splitter;
    ASSERT_EQ(notes.count(), 2);
    EXPECT_EQ(notes.orientation(), Qt::Horizontal);
    const int width = notes.sizes().value(0) + notes.sizes().value(1);
    // A fifth of the width, far enough from the middle for the reset below to make a difference.
    notes.MoveBar(0, width / 5);
    EXPECT_LT(notes.BarRatio(0), 0.3);
    EXPECT_EQ(CSplitterBar::StoredRatio(kContentsSlot), 0.0) << "the notes' bar is not the contents' one";
    // The same command as on the contents page, now given with the notes page active, so it is the
    // notes' bar that must return to the middle.
    ASSERT_TRUE(view->OnCommand(kCmdResetTreeWidth));
    EXPECT_NEAR(notes.BarRatio(0), 0.5, 0.02);
}
