// Everyone charts generated from the Charts menu's options window, for two
// small families added for the pictures only and taken out again: two
// brothers marrying two sisters (each couple's partners in lines of their
// own, brought together), and a man with two wives whose three childless
// children of the second hang on two rows, the middle one below a junction
// point and still linked to both parents.
#include "Shots.h"

#include "charts/Box.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "model/RecordsetOwner.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <array>
#include <vector>

namespace {

void SettleFamilyPairShot()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct ShotPerson {
    int id;
    const char* name;
    const char* sex;
};

void AddShotFamilies(DbDatabase& db, const std::vector<ShotPerson>& people, const std::vector<std::array<int, 3>>& families,
    const std::vector<std::array<int, 2>>& children)
{
    for (const ShotPerson& p : people)
        db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (?, ?, ?)"),
            {p.id, QString::fromLatin1(p.name), QString::fromLatin1(p.sex)});
    for (const auto& f : families) {
        db.Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, ?, ?)"), {f[0], f[1], f[2]});
        for (const int spouse : {f[1], f[2]})
            db.Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
                {spouse, f[0]});
    }
    for (const auto& c : children)
        db.Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, 256)"),
            {c[0], c[1]});
}

// Generates the everyone chart of the person in the arrangement and saves
// its picture centred on the person.
void ShootEveryoneChart(const ShotContext& context, int person, int arrangement, const char* name)
{
    CGenChartView* view = nullptr;
    CChartOptionsView* options = nullptr;
    context.frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kEveryone, 0));
    SettleFamilyPairShot();
    if (QMdiSubWindow* window = context.frame->ActiveChildFrame())
        options = qobject_cast<CChartOptionsView*>(window->widget());
    if (options) {
        options->options().Value(13) = arrangement;
        options->options().GetLineage().m_Members = {person};
        if (options->OnGenerate()) {
            SettleFamilyPairShot();
            if (QMdiSubWindow* made = context.frame->ActiveChildFrame()) {
                view = qobject_cast<CGenChartView*>(made->widget());
                made->showNormal();
                made->setGeometry(context.frame->mdiArea()->rect());
            }
        }
    }
    if (view && view->Chart()) {
        SettleFamilyPairShot();
        view->SetZoomFactor(0.8f, false, true);
        for (CDrawObj* object : view->Chart()->GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson && box->m_pPerson->m_ID == person)
                view->CentreOnObject(object);
        SettleFamilyPairShot();
        SaveShot(context.frame, name);
        context.frame->CloseView(view);
    } else {
        SaveShot(nullptr, name);
    }
    if (options)
        context.frame->CloseView(options);
    SettleFamilyPairShot();
}

const ShotRegistration chartFamilyPairShot("chart-family-pairs", [](const ShotContext& context) {
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    if (!db) {
        SaveShot(nullptr, "chart-family-pairs");
        SaveShot(nullptr, "chart-junction-lines");
        return;
    }
    db->BeginTrans();
    // Carl x Dora: Ben, Dan. Hugo x Iris: Fay, Gail. Ben x Fay: Jack.
    // Dan x Gail: Kate.
    AddShotFamilies(*db,
        {{9301, "Carl /Gray/", "M"}, {9302, "Dora /Gray/", "F"}, {9303, "Ben /Gray/", "M"}, {9304, "Dan /Gray/", "M"},
            {9305, "Hugo /Vale/", "M"}, {9306, "Iris /Vale/", "F"}, {9307, "Fay /Vale/", "F"}, {9308, "Gail /Vale/", "F"},
            {9309, "Jack /Gray/", "M"}, {9310, "Kate /Gray/", "F"}},
        {{9401, 9301, 9302}, {9402, 9305, 9306}, {9403, 9303, 9307}, {9404, 9304, 9308}},
        {{9303, 9401}, {9304, 9401}, {9307, 9402}, {9308, 9402}, {9309, 9403}, {9310, 9404}});
    // Paul x Ann: Bob. Paul x Beth: Cid, Dirk, Eve.
    AddShotFamilies(*db,
        {{9501, "Paul /Three/", "M"}, {9502, "Ann /One/", "F"}, {9503, "Beth /Two/", "F"}, {9504, "Bob /Three/", "M"},
            {9505, "Cid /Three/", "M"}, {9506, "Dirk /Three/", "M"}, {9507, "Eve /Three/", "F"}},
        {{9601, 9501, 9502}, {9602, 9501, 9503}}, {{9504, 9601}, {9505, 9602}, {9506, 9602}, {9507, 9602}});
    context.doc->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
    ShootEveryoneChart(context, 9309, 0, "chart-family-pairs");
    ShootEveryoneChart(context, 9501, 0, "chart-junction-lines");
    db->Rollback();
    context.doc->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
});

} // namespace
