// An everyone chart in the compact arrangement, generated from the Charts
// menu's options window: a man with two wives; the second wife's parents
// head the tree that stays, and his tree stands beside her inside it. The
// family is added for the picture only and taken out again afterwards.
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
#include "ui/MySheet.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/LayoutPage.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

#include <array>

namespace {

// Adds a small family to the database, drives the options window to generate its compact chart,
// and takes the picture of the main window. The registered function opens a transaction, inserts
// the rows, drops the cached graph and works through the windows, letting events run between the
// steps so that each window is ready for the next. Whatever fails on the way leaves the view null,
// and the shot is then saved without a window. Both views are closed before the rollback, and the
// graph is dropped once more after it.
void SettleCompactShot()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void AddTwoWivesFamily(DbDatabase& db)
{
    // Aaron has Jonas and Mira with Edna (family 9101) and Bruno with Lotte (9102). Lotte, 9003,
    // is also a child of Otto and Hilde (9103), beside Karl; that double role is what joins the
    // two trees.
    const char* people[][3] = {{"9001", "Aaron /Quill/", "M"}, {"9002", "Edna /Hart/", "F"},
        {"9003", "Lotte /Wren/", "F"}, {"9004", "Jonas /Quill/", "M"}, {"9005", "Bruno /Quill/", "M"},
        {"9006", "Mira /Quill/", "F"}, {"9007", "Otto /Wren/", "M"}, {"9008", "Hilde /Wren/", "F"},
        {"9009", "Karl /Wren/", "M"}};
    for (const auto& p : people)
        db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (?, ?, ?)"),
            {QString::fromLatin1(p[0]).toInt(), QString::fromLatin1(p[1]), QString::fromLatin1(p[2])});
    for (const auto& f : {std::array<int, 3>{9101, 9001, 9002}, std::array<int, 3>{9102, 9001, 9003},
             std::array<int, 3>{9103, 9007, 9008}}) {
        db.Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, ?, ?)"), {f[0], f[1], f[2]});
        // The couple is stored twice, in the family's own columns and as one link row per spouse,
        // so each family takes three inserts.
        for (const int spouse : {f[1], f[2]})
            db.Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
                {spouse, f[0]});
    }
    for (const auto& c : {std::array<int, 2>{9004, 9101}, std::array<int, 2>{9006, 9101}, std::array<int, 2>{9005, 9102},
             std::array<int, 2>{9009, 9103}, std::array<int, 2>{9003, 9103}})
        db.Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, 256)"),
            {c[0], c[1]});
}

const ShotRegistration chartCompactShot("chart-compact", [](const ShotContext& context) {
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    if (!db) {
        SaveShot(nullptr, "chart-compact-arrangement");
        return;
    }
    // Opened before the first insert, so that the rollback at the end removes every row. No return
    // may be added between the two.
    db->BeginTrans();
    AddTwoWivesFamily(*db);
    // A graph built earlier would not know the new persons.
    context.doc->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
    CGenChartView* view = nullptr;
    CChartOptionsView* options = nullptr;
    context.frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kEveryone, 0));
    SettleCompactShot();
    if (QMdiSubWindow* window = context.frame->ActiveChildFrame())
        options = qobject_cast<CChartOptionsView*>(window->widget());
    if (options) {
        auto* layout = options->page<CLayoutPage>();
        options->sheet()->SetActivePage(layout);
        SettleCompactShot();
        // click() sends the clicked signal as a user's click does; setChecked() would not.
        if (auto* compact = layout->control<QRadioButton>(1148))
            compact->click();
        options->options().GetLineage().m_Members = {9001};
        if (options->OnGenerate()) {
            SettleCompactShot();
            // As large as the workspace, without leaving the workspace in
            // its maximised mode for the windows opened after this picture.
            if (QMdiSubWindow* made = context.frame->ActiveChildFrame()) {
                // The generated chart is expected in the active window by now; with another kind
                // of window there the cast gives null and no picture is taken.
                view = qobject_cast<CGenChartView*>(made->widget());
                made->showNormal();
                made->setGeometry(context.frame->mdiArea()->rect());
            }
        }
    }
    if (view && view->Chart()) {
        SettleCompactShot();
        view->SetZoomFactor(0.9f, false, true);
        // The loop does not stop at the first match: if the person has several boxes, the last one
        // ends up in the centre.
        for (CDrawObj* object : view->Chart()->GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson && box->m_pPerson->m_ID == 9001)
                view->CentreOnObject(object);
        SettleCompactShot();
        SaveShot(context.frame, "chart-compact-arrangement");
        context.frame->CloseView(view);
    } else {
        SaveShot(nullptr, "chart-compact-arrangement");
    }
    if (options)
        context.frame->CloseView(options);
    SettleCompactShot();
    // Comes after the views are closed, so that no window is left showing persons who are gone.
    db->Rollback();
    context.doc->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
});

} // namespace
