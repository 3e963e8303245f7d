// The fixture of the tests that drive the individual view's pages on the
// sample family: the view opened on a person, cells typed and chosen as a
// user does, and rows read back from the database.
#pragma once

#include "model/ScriptedIndividualPicker.h"
#include "SampleFamilyFixture.h"
#include "ui/RecordPickService.h"
#include "ui/WidgetInput.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/EventsPage.h"
#include "views/individuals/IndividualsView.h"

#include <gtest/gtest.h>

#include <QLineEdit>

// The place details dialog as a user fills it: the place name and the
// detail chosen there.
class PlacePartsStandIn : public CRecordPickService
{
public:
    bool PicksType(int) const override { return false; }
    int PickRecord(const RecordPickRequest&, int& id) override
    {
        id = 0;
        return 0;
    }
    bool EditPlaceParts(CTamrixDoc*, int nameId, QString& detail, int& chosenName, QWidget*) override
    {
        shownName = nameId;
        detail = chosenDetail;
        chosenName = chosen;
        return true;
    }
    int shownName = 0;
    int chosen = 0;
    QString chosenDetail;
};

// The place pickers as a user who changes his mind: the place picker and
// the place details dialog are both cancelled.
class CancelledPlacePickers : public CRecordPickService
{
public:
    bool PicksType(int typeCode) const override { return typeCode == LinkFlags::kCodePlaceNames; }
    int PickRecord(const RecordPickRequest&, int& id) override
    {
        ++picked;
        id = 0;
        return -1;
    }
    bool EditPlaceParts(CTamrixDoc*, int, QString&, int& chosenName, QWidget*) override
    {
        ++detailed;
        chosenName = 0;
        return false;
    }
    int picked = 0;
    int detailed = 0;
};

class IndividualPagesTest : public SampleFamilyTest
{
protected:
    void SetUp() override
    {
        SampleFamilyTest::SetUp();
        // A picker that would wait for the user cancels instead.
        previousPicker = InstallIndividualPicker(std::make_unique<CScriptedIndividualPicker>());
        frame->show();
    }
    void TearDown() override
    {
        CIndividualsView::SetIndividualPickerRunner(nullptr);
        CEventsPage::SetEventPickerRunner(nullptr);
        InstallIndividualPicker(std::move(previousPicker));
        SampleFamilyTest::TearDown();
    }
    std::unique_ptr<CIndividualPicker> previousPicker;
    CIndividualsView* Open(int person)
    {
        auto* view = qobject_cast<CIndividualsView*>(
            frame->OpenView(kViewIndividuals, &doc, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
        EXPECT_TRUE(view && view->GoToRecord(person, true));
        return view;
    }
    QVariantList Row(const QString& sql, const QVariantList& params = {})
    {
        const QList<QVariantList> rows = db->Query(sql, params);
        return rows.isEmpty() ? QVariantList() : rows.first();
    }
    int Value(const QString& sql, const QVariantList& params = {})
    {
        return db->QueryValue(sql, params).toInt();
    }
    // Types into a list cell and leaves it.
    static void TypeInCell(CMyListCtrl* list, int row, int column, const QString& text)
    {
        CMyEdit* editor = list->EditCell(row, column, true);
        ASSERT_NE(editor, nullptr);
        Input::keyClicks(editor, text);
        ASSERT_TRUE(list->EndEdit(true));
    }
    // Chooses an entry of a list cell's drop list.
    static void ChooseInCell(CMyListCtrl* list, int row, int column, const QString& text)
    {
        const QStringList choices = list->GetColumnChoices(column);
        ASSERT_TRUE(choices.contains(text)) << text.toStdString();
        list->SetCurrentCell(row, column);
        ASSERT_TRUE(list->EditComboCell(row, column, choices, true));
        list->EndComboEdit(text, int(choices.indexOf(text)), 13);
    }
    static void TypeAndEnter(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        Input::keyClicks(edit, text);
        Input::keyClick(edit, Qt::Key_Return);
    }
};

