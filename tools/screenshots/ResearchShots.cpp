// Pictures of the research windows on the sample family: the correspondence
// log and details, a project with its objectives (general page and tree),
// a research target with its searches and links, a researcher, and the four
// research pickers.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "foundation/SortDate.h"
#include "model/ResearchSet.h"
#include "platform/db/DbDatabase.h"
#include "ui/MySheet.h"
#include "ui/controls/MyEdit.h"
#include "views/research/CorrespondenceDetailsPage.h"
#include "views/research/CorrespondencePickDialog.h"
#include "views/research/CorrespondenceView.h"
#include "views/research/ProjectPickDialog.h"
#include "views/research/ProjectView.h"
#include "views/research/ResearchPickDialog.h"
#include "views/research/ResearchView.h"
#include "views/research/ResearcherPickDialog.h"
#include "views/research/ResearchersView.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// A little research on the sample family, made once for every picture.
void SeedResearch(DbDatabase& db)
{
    // Both ShootPages and ShootPicker call this each time, so the 'Smith ancestry' objective,
    // inserted below, serves as the mark that the data is already there. INSERT OR IGNORE alone
    // would skip only rows that break a constraint.
    if (db.QueryValue(QStringLiteral("SELECT count(*) FROM [Project Objectives] WHERE [Name] = 'Smith ancestry'")).toInt() > 0)
        return;
    // The lowest positive person id stands in for the placeholders below: the Main ID of the
    // research target and the correspondent of letter 1.
    const int person = db.QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals] WHERE [ID] > 0")).toInt();
    // Rows come before the links that refer to their ids. The objectives form a tree in which
    // Hierarchy spells the Sequence values from the root down: objective 4 has sequence 0 under
    // objective 3 (sequence 1) under objective 1 (sequence 0), which gives ' 0 1 0' at level 2.
    // Rows added here must keep Parent ID, Level and Hierarchy in step.
    const char* const rows[] = {
        "INSERT OR IGNORE INTO [Researchers] ([ID], [Name], [Surname], [Languages]) VALUES (1, 'Ann /Green/', 'Green', 'English')",
        "INSERT OR IGNORE INTO [Project Objectives] ([ID], [Name], [Parent ID], [Sequence], [Level], [Priority], [Status],"
        " [Complete], [Hierarchy]) VALUES (1, 'Smith ancestry', 0, 0, 0, 1, 1, 25, ' 0'),"
        " (2, 'Find the baptism', 1, 0, 1, 3, 4, 100, ' 0 0'), (3, 'Find the burial', 1, 1, 1, 3, 1, 50, ' 0 1'),"
        " (4, 'Search the parish registers', 3, 0, 2, 2, 0, 0, ' 0 1 0')",
        "INSERT OR IGNORE INTO [Research] ([ID], [Name], [Type], [Main ID]) VALUES (1, 'Baptism', 0, ?)",
        "INSERT OR IGNORE INTO [Project to Research Links] ([Project Ref], [Research Ref], [Sequence]) VALUES (2, 1, 0)",
        "INSERT OR IGNORE INTO [Correspondence] ([ID], [SR], [Type], [Correspondent Type], [Correspondent], [Name]) VALUES"
        " (1, '1', 3, 0, ?, 'Asking for the register'), (2, '0', 1, 60, 1, 'Reply from the archive'),"
        " (3, '0', 5, 60, 1, 'Visit to the record office')",
        "INSERT OR IGNORE INTO [Project to Correspondence Links] ([Project Ref], [Correspondence Ref], [Sequence])"
        " VALUES (2, 1, 0)",
        // The researcher's address (also the correspondent's of letters 2 and
        // 3) and a picture.
        "INSERT OR IGNORE INTO [Contacts] ([ID], [Group], [Address 1], [Address 2], [Telephone], [E-Mail]) VALUES"
        " (9001, 0, '12 Archive Road', 'Leicester', '0116 255 5555', 'ann.green@example.org')",
        "INSERT OR IGNORE INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence], [Address Type],"
        " [Preferred]) VALUES ('R', 1, 9001, 0, 1, 1)",
        "INSERT OR IGNORE INTO [Multimedia] ([ID], [Name], [Media Type]) VALUES (9001, 'Ann Green', 0)",
        "INSERT OR IGNORE INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) VALUES ('R', 1, 9001, 1)",
    };
    for (const char* sql : rows) {
        const QString text = QString::fromUtf8(sql);
        // A question mark anywhere in the text makes the statement bind the person, and just that
        // one value. A row added to the table may therefore hold one placeholder at most, and no
        // question mark inside a quoted string.
        db.Execute(text, text.contains(QLatin1Char('?')) ? QVariantList{person} : QVariantList{});
    }
    // This statement stands apart from the table because it binds three values where the loop can
    // bind one. They fill the start of search 1, then the start and stop of search 2; the stop of
    // search 1 is a literal 0. The doubled quote in Bishop''s is SQL's way to write one
    // apostrophe.
    db.Execute(QStringLiteral("INSERT OR IGNORE INTO [Searches] ([ID], [Research ID], [Sequence], [Start Date], [Stop Date],"
                              " [Priority], [Where In Repository]) VALUES (1, 1, 0, ?, 0, 3, 'Parish registers'),"
                              " (2, 1, 1, ?, ?, 2, 'Bishop''s transcripts')"),
        {MakeSortDate(2020, 2, 1, 2), MakeSortDate(2020, 2, 5, 2), MakeSortDate(2020, 2, 9, 2)});
}

// Opens one view and saves a picture for each of its pages, matching names to pages by position,
// so the order of names must follow the order of the tabs. A goTo of 0 or less leaves the view on
// the record it opens with.
template <typename View>
void ShootPages(const ShotContext& context, const QList<const char*>& names, int goTo)
{
    // Each name is reported by itself, so that the failure count covers every picture that will be
    // absent.
    if (!context.doc) {
        for (const char* name : names)
            SaveShot(nullptr, name);
        return;
    }
    // The rows must be in the database before the view is built and initialised, so that it can
    // find them when it loads.
    SeedResearch(*context.doc->GetDatabase());
    View view(*context.doc);
    view.resize(980, 620);
    view.OnInitialUpdate();
    view.show();
    if (goTo > 0)
        view.GoToRecord(goTo, true);
    // The shorter of the two lists ends the loop. Two names, as for the researchers, give pages 0
    // and 1 even if the sheet has more.
    for (int page = 0; page < names.size() && page < view.sheet()->GetPageCount(); ++page) {
        view.sheet()->SetActivePage(page);
        // The newly chosen page gets its pending layout and paint events before the picture is
        // taken.
        QApplication::processEvents();
        SaveShot(&view, names.at(page));
    }
    view.CancelRecord();
}

// Saves one picture of a picker dialog. Caption, document and size are set before Create, and the
// dialog is opened with show() instead of being run modally, so control comes straight back here
// for the picture.
template <typename Picker>
void ShootPicker(const ShotContext& context, const char* name, const QString& caption)
{
    if (!context.doc) {
        SaveShot(nullptr, name);
        return;
    }
    SeedResearch(*context.doc->GetDatabase());
    Picker picker;
    picker.m_Caption = caption;
    picker.m_Document = context.doc;
    picker.resize(700, 480);
    picker.Create();
    picker.show();
    QApplication::processEvents();
    SaveShot(&picker, name);
}

// Letter 2 is chosen because its correspondent is the seeded researcher, whose address gives the
// contact page something to show.
const ShotRegistration correspondence("research-correspondence", [](const ShotContext& context) {
    ShootPages<CCorrespondenceView>(context, {"research-correspondence-log", "research-correspondence-details",
            "research-correspondence-contact", "research-correspondence-links"},
        2);
});
// Objective 2 is the one that the seed links to both a research target and a letter, so those two
// pages have a row each.
const ShotRegistration projects("research-projects", [](const ShotContext& context) {
    ShootPages<CProjectView>(context, {"research-project-general", "research-project-research", "research-project-correspondence",
            "research-project-tree"},
        2);
});
// Target 1 carries the two seeded searches and the link to objective 2.
const ShotRegistration targets("research-targets", [](const ShotContext& context) {
    ShootPages<CResearchView>(context, {"research-target", "research-target-searches", "research-target-links"}, 1);
});
const ShotRegistration researchers("research-researchers", [](const ShotContext& context) {
    ShootPages<CResearchersView>(context, {"research-researcher-general", "research-researcher-contact"}, 1);
});
// ShootPicker seeds the data itself, so these pictures don't depend on another research shot
// having run first.
const ShotRegistration pickers("research-pickers", [](const ShotContext& context) {
    ShootPicker<CCorrespondencePickDialog>(context, "picker-correspondence", QStringLiteral("Choose correspondence"));
    ShootPicker<CProjectPickDialog>(context, "picker-objective", QStringLiteral("Choose a project objective"));
    ShootPicker<CResearchPickDialog>(context, "picker-research-target", QStringLiteral("Choose a research target"));
    ShootPicker<CResearcherPickDialog>(context, "picker-researcher", QStringLiteral("Choose a researcher"));
});

} // namespace
