// The content page's check-combos store the bits the box builder reads: each
// item ticked on the page of the program's own options window gives boxes
// that show what the item says (the sample family's first man, born 1851
// and died 1922).
#include "support/SampleProgramFixture.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "ui/MySheet.h"
#include "ui/controls/CheckComboBox.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/ContentPage.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class ContentTicksTest : public SampleProgramTest
{
protected:
    CChartOptionsView* Open()
    {
        EXPECT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0)));
        Settle();
        QMdiSubWindow* window = frame->ActiveChildFrame();
        return window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    }
    // The index of the item with that code, or else that text.
    static int ItemOf(const CCheckComboBox& combo, const QString& key)
    {
        for (int i = 0; i < combo.Items().Count(); ++i)
            if (combo.Items().At(i).code == key)
                return i;
        for (int i = 0; i < combo.Items().Count(); ++i)
            if (combo.Items().At(i).text == key)
                return i;
        return -1;
    }
    // The labels and texts of the first man's box in the chart the options
    // window generates; the chart's window is closed again.
    QStringList BoxTexts(CChartOptionsView& view)
    {
        QStringList texts;
        if (!view.OnGenerate())
            return texts;
        Settle();
        QMdiSubWindow* made = frame->ActiveChildFrame();
        auto* chartView = made ? qobject_cast<CGenChartView*>(made->widget()) : nullptr;
        if (!chartView || !chartView->Chart())
            return texts;
        for (const CDrawObj* object : chartView->Chart()->GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (!box || !box->m_pPerson || box->m_pPerson->m_ID != 1)
                continue;
            for (const auto& part : box->m_parts)
                if ((part->m_nFlags & CBoxPart::kKindMask) != CBoxPart::kPicture)
                    texts.append(part->m_strLabel + part->m_strText);
            break;
        }
        chartView->Chart()->SetModifiedFlag(false);
        made->close();
        Settle();
        frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view.parentWidget()));
        return texts;
    }
};

struct Tick {
    int combo;         // names, details, events, event parts, notes
    const char* item;  // its code, or its text
    const char* shown; // a text the box then holds
    const char* absent; // a text it then lacks
};

} // namespace

TEST_F(ContentTicksTest, EachTickShowsWhatItSays)
{
    CChartOptionsView* view = Open();
    ASSERT_NE(view, nullptr);
    view->options().GetLineage().m_Members = {1};
    auto* page = view->page<CContentPage>();
    view->sheet()->SetActivePage(page);
    QApplication::processEvents();
    CChartStyleSet& set = view->options().StyleSets().front();
    // The default style shows the basic events, ticked on the page.
    const int basic = ItemOf(*page->contentCombo(2), QStringLiteral("BIRT"));
    ASSERT_GE(basic, 0);
    EXPECT_EQ(page->contentCombo(2)->Items().At(basic).state, CCheckComboItems::kChecked);
    EXPECT_NE(page->contentCombo(2)->Items().DisplayText(), QString());

    const Tick ticks[] = {
        {0, "ID", "ID 1", ""},
        {1, "Age", "Age", ""},
        {1, "Sex", "Sex", ""},
        {2, "BIRT", "1851", "1922"},
        {2, "DEAT", "1922", "1851"},
        {2, "All events", "1851", ""},
        {3, "Year", "1851", "Mar"},
    };
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(testing::Message() << tick.combo << " " << tick.item);
        // Only the name, and the events with their labels, dates and places.
        for (CChartStyleSet::Content* content : {&set.m_person, &set.m_partner}) {
            content->NameFlags = 8;
            content->NameTypes.clear();
            content->DetailFlags = 0;
            content->DetailItems.clear();
            content->EventFlags = tick.combo == 3 ? 0x400 : 0;
            content->EventTags.clear();
            content->EventParts = tick.combo == 3 ? 0 : 22;
            content->NoteFlags = 0;
        }
        view->LoadPages();
        CCheckComboBox* combo = page->contentCombo(tick.combo);
        const int index = ItemOf(*combo, QString::fromLatin1(tick.item));
        ASSERT_GE(index, 0);
        combo->Items().SetItemState(index, CCheckComboItems::kChecked);
        emit combo->selectionChanged();
        ASSERT_TRUE(view->StorePages());
        const QString texts = BoxTexts(*view).join(u'|');
        EXPECT_TRUE(texts.contains(QString::fromLatin1(tick.shown))) << texts.toStdString();
        if (*tick.absent) {
            EXPECT_FALSE(texts.contains(QString::fromLatin1(tick.absent))) << texts.toStdString();
        }
        EXPECT_TRUE(texts.contains(QStringLiteral("Thomas"))) << "the name line stays";
    }
}
