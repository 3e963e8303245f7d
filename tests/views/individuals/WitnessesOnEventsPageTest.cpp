// Witnesses and citations on the events page of the sample family, driven as
// a user drives them: a witness typed into the witness list, given a new
// role and a sentence in the witness dialog, the birth's date cited from a
// source and found again in the citation picker, the record saved; then
// what the database holds and what the page and the preview show.
#include "database/TamrixDoc.h"
#include "individuals/EventCitationItems.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"
#include "ui/RecordViewCitations.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/EventsPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/ParticipantSentenceDialog.h"
#include "views/individuals/RegisterViews.h"
#include "views/individuals/WitnessDialog.h"
#include "views/sources/CitationPickDialog.h"
#include "views/sources/CitationQualityButton.h"
#include "ui/WidgetInput.h"
#include "RecordViewStandIn.h"
#include "SampleFamilyFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

class WitnessesOnEventsPageTest : public SampleFamilyTest
{
protected:
    void SetUp() override
    {
        SampleFamilyTest::SetUp();
        frame->show();
        citations = std::make_unique<CitationsStandIn>(doc);
        citations->OnInitialUpdate();
        RecordViewServices& views = TheRecordViewServices();
        views.openView = [this](CTamrixDoc*, int kind, bool) -> QWidget* {
            return kind == kViewCitations ? citations.get() : nullptr;
        };
        // The user picks the parish register in the source picker.
        views.chooseSource = [this](CTamrixDoc*) { return chosenSource; };
    }
    void TearDown() override
    {
        CEventsPage::SetWitnessDialogRunner(nullptr);
        CEventsPage::SetSentenceDialogRunner(nullptr);
        TheRecordViewServices() = RecordViewServices();
        citations.reset();
        SampleFamilyTest::TearDown();
    }

    CIndividualsView* Open(int person)
    {
        auto* view = qobject_cast<CIndividualsView*>(
            frame->OpenView(kViewIndividuals, &doc, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
        EXPECT_TRUE(view && view->GoToRecord(person, true));
        // The view opens on the summary; these tests work on the events.
        EXPECT_TRUE(view && view->sheet()->SetActivePage(view->eventsPage()));
        return view;
    }
    // Types a name into the witness list's new row and leaves the cell.
    static void TypeWitness(CMyListCtrl* list, const QString& name)
    {
        const int row = list->GetItemCount() - 1;
        ASSERT_TRUE(list->IsNewRecordRow(row));
        CMyEdit* editor = list->EditCell(row, 0, true);
        ASSERT_NE(editor, nullptr);
        Input::keyClicks(editor, name);
        ASSERT_TRUE(list->EndEdit(true));
    }
    QVariantList Row(const QString& sql, const QVariantList& params = {})
    {
        const QList<QVariantList> rows = db->Query(sql, params);
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    std::unique_ptr<CitationsStandIn> citations;
    int chosenSource = 0;
};

} // namespace

TEST_F(WitnessesOnEventsPageTest, AWitnessWithANewRoleAndACitedDateAreStoredAndShown)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    const int witnessPerson = PersonNamed(QStringLiteral("William /Hartwell/"));
    ASSERT_GT(henry, 0);
    ASSERT_GT(witnessPerson, 0);
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Ashby parish register')"));
    chosenSource = int(db->GetLastInsertRowId());
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    const int birth = page->GetSelectedEventID();
    ASSERT_EQ(db->QueryValue(QStringLiteral("SELECT [Tag] FROM [Events] WHERE [ID] = ?"), {birth}).toString(),
        QStringLiteral("BIRT"));
    CMyListCtrl* list = page->witnessList();
    ASSERT_TRUE(list->isEnabled());
    EXPECT_EQ(list->GetItemCount(), 1) << "only the new row";

    // The user types the witness's name into the new row.
    TypeWitness(list, QStringLiteral("William Hartwell"));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("William Hartwell"));
    const int witness = list->GetRowData(0);
    ASSERT_GT(witness, 0);
    EXPECT_EQ(Row(QStringLiteral("SELECT [Event ID], [Ind ID] FROM [Witnesses] WHERE [ID] = ?"), {witness}),
        (QVariantList{birth, witnessPerson}));

    // In the witness dialog he becomes the family's doctor, a role the
    // birth did not have, with a sentence of its own.
    QString preview;
    CEventsPage::SetWitnessDialogRunner([&](CWitnessDlg& dialog) {
        dialog.TypeRole(QStringLiteral("Doctor"));
        EXPECT_TRUE(dialog.IsPreviewTimerActive());
        dialog.FirePreviewTimer();
        dialog.EditSentence(QStringLiteral("[W] delivered [P] [D+L]."));
        dialog.FirePreviewTimer();
        EXPECT_TRUE(dialog.storeButton()->isEnabled());
        dialog.storeButton()->click();
        EXPECT_EQ(dialog.choiceCombo()->currentText(), QStringLiteral("Doctor"));
        preview = dialog.previewText();
        dialog.okButton()->click();
        return dialog.result() == QDialog::Accepted;
    });
    page->OpenWitnessDialog(0);
    EXPECT_TRUE(preview.startsWith(QStringLiteral("William Hartwell delivered Henry Hartwell")))
        << preview.toStdString();
    EXPECT_TRUE(preview.contains(QStringLiteral("1882"))) << preview.toStdString();
    EXPECT_FALSE(preview.contains(QLatin1Char('['))) << preview.toStdString();
    const QVariantList role = Row(QStringLiteral("SELECT [Role], [Singular], [Template] FROM [Event Roles] "
                                                 "WHERE [Tag] = 'BIRT' AND [Role] = 'DOCTOR'"));
    EXPECT_EQ(role, (QVariantList{QStringLiteral("DOCTOR"), QStringLiteral("Doctor"),
                        QStringLiteral("[W] delivered [P] [D+L].")}));
    // The witness follows the role's sentence rather than a copy of it.
    QVariantList stored = Row(QStringLiteral("SELECT [Role], [Template] FROM [Witnesses] WHERE [ID] = ?"), {witness});
    EXPECT_EQ(stored.value(0).toString(), QStringLiteral("DOCTOR"));
    EXPECT_TRUE(stored.value(1).isNull());
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("Doctor"));
    EXPECT_EQ(list->GetItemText(0, 2), QStringLiteral("0"));

    // The date is cited: the user presses its citation button and picks
    // the register.
    CCitationButton* dateButton = page->citationButton(kCiteButtonDate);
    ASSERT_NE(dateButton, nullptr);
    EXPECT_EQ(dateButton->level(), 0);
    dateButton->click();
    const QVariantList citation = Row(QStringLiteral("SELECT [ID], [Ind Ref], [Source Ref], [Event Ref] FROM [Citations] "
                                                     "WHERE [Data Item Code] = ? AND [Data Item Ref] = ?"),
        {kItemDate, birth});
    ASSERT_EQ(citation.size(), 4);
    EXPECT_EQ(citation[1].toInt(), henry);
    EXPECT_EQ(citation[2].toInt(), chosenSource);
    EXPECT_EQ(citation[3].toInt(), birth);
    EXPECT_EQ(page->GetSelectedEventID(), birth);
    EXPECT_EQ(page->citationButton(kCiteButtonDate)->level(), 1);
    EXPECT_EQ(page->citationButton(kCiteButtonDate)->picture(), 237);
    // The place was not cited; the detail is empty: nothing to cite.
    EXPECT_EQ(page->citationButton(kCiteButtonPlace)->level(), 0);
    EXPECT_EQ(page->citationButton(kCiteButtonDetail)->level(), 6);

    // The citation picker finds it among Henry's date citations.
    CCitationPickDialog picker;
    picker.m_Document = &doc;
    ASSERT_TRUE(picker.Create());
    picker.individualFilter()->SetLinkedRecord(henry);
    picker.kindChoice()->setCurrentIndex(kItemDate + 1);
    picker.RefreshList(true);
    picker.RefreshList(false);
    EXPECT_EQ(picker.m_ListedIDs, (QList<int>{citation[0].toInt()}));
    EXPECT_TRUE(picker.GetItemText(0, 1).contains(QStringLiteral("1882"))) << picker.GetItemText(0, 1).toStdString();

    // Saved and shown again: the rows and the texts agree.
    ASSERT_TRUE(view->SaveRecord());
    view->ShowRecord();
    ASSERT_TRUE(page->SelectSubItem(birth));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("William Hartwell"));
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("Doctor"));
    CEventsSet event(db);
    ASSERT_TRUE(event.OpenChecked() && event.FindByID(birth));
    EXPECT_EQ(event.GetItemSurety(kItemDate, 0), 1);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [Event ID] = ?"), {birth}).toInt(), 1);
}

TEST_F(WitnessesOnEventsPageTest, WitnessRowsAreDeletedWithTheirCitationsAndReordered)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    CMyListCtrl* list = page->witnessList();
    TypeWitness(list, QStringLiteral("William Hartwell"));
    const QString second = QStringLiteral("Joseph Carver");
    ASSERT_GT(PersonNamed(QStringLiteral("Joseph /Carver/")), 0);
    TypeWitness(list, second);
    ASSERT_EQ(list->GetItemCount(), 3);
    const int first = list->GetRowData(0);
    const int other = list->GetRowData(1);
    // The user drags the second above the first.
    list->MoveRow(1, 0);
    page->ReorderWitnesses();
    EXPECT_EQ(list->GetRowData(0), other);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Sequence] FROM [Witnesses] WHERE [ID] = ?"), {other}).toInt(), 0);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Sequence] FROM [Witnesses] WHERE [ID] = ?"), {first}).toInt(), 1);
    // Emptying a name cell deletes that witness, after the user agrees.
    CCitationsSet cite(db);
    cite.AddCitation(kItemWitness, henry, 0, 0, 0, 0, 0, first, 0);
    messages().Script(IDOK);
    CMyEdit* editor = list->EditCell(1, 0, true);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    Input::keyClick(editor, Qt::Key_Delete);
    list->EndEdit(true);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [ID] = ?"), {first}).toInt(), 0);
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Code] = 31 AND "
                                            "[Data Item Ref] = ?"), {first}).toInt(), 0);
    EXPECT_EQ(list->GetItemCount(), 2);
}

TEST_F(WitnessesOnEventsPageTest, TheParticipantSentenceDialogGivesTheEventAVariant)
{
    const int henry = PersonNamed(QStringLiteral("Henry /Hartwell/"));
    CIndividualsView* view = Open(henry);
    ASSERT_NE(view, nullptr);
    CEventsPage* page = view->eventsPage();
    const int birth = page->GetSelectedEventID();
    messages().Script(IDYES); // the new variant is wanted
    QString preview;
    CEventsPage::SetSentenceDialogRunner([&](CEventRoleDlg& dialog) {
        dialog.choiceCombo()->setEditText(QStringLiteral("Home birth"));
        dialog.choiceCombo()->lineEdit()->textEdited(QStringLiteral("Home birth"));
        dialog.EditSentence(QStringLiteral("[P] was born at home [D+L]."));
        dialog.FirePreviewTimer();
        preview = dialog.previewText();
        dialog.okButton()->click();
        return dialog.result() == QDialog::Accepted;
    });
    page->sentenceButton()->click();
    EXPECT_TRUE(preview.startsWith(QStringLiteral("Henry Hartwell was born at home"))) << preview.toStdString();
    EXPECT_EQ(page->sentenceEdit()->toPlainText(), QStringLiteral("[P] was born at home [D+L]."));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Type] FROM [Events] WHERE [ID] = ?"), {birth}).toString(),
        QStringLiteral("HOME BIRTH"));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Forward] FROM [Event Templates] WHERE [Tag] = 'BIRT' AND [Name] = "
                                            "'HOME BIRTH'")).toString(),
        QStringLiteral("[P] was born at home [D+L]."));
    // The variant says it: the event stores no sentence of its own.
    EXPECT_TRUE(db->QueryValue(QStringLiteral("SELECT [Sentence] FROM [Events] WHERE [ID] = ?"), {birth}).isNull());
}
