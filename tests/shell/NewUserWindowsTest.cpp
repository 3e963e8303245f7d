// The record windows as a new user meets them in the running program on a
// copy of the sample family: keys typed into the real fields, commands
// reached from the main window, and what lands in the database.
#include "support/SampleProgramFixture.h"

#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "ui/FrameHost.h"
#include "ui/WidgetInput.h"
#include "views/sources/SourcesView.h"
#include "views/sources/SrcGeneralPage.h"

#include <QLineEdit>

namespace {

class NewUserWindowsTest : public SampleProgramTest
{
protected:
    template <typename View>
    View* Open(int kind)
    {
        QWidget* widget = frame->OpenView(kind, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
        Settle();
        return qobject_cast<View*>(widget);
    }
    QString Text(const QString& sql, const QVariantList& params = {})
    {
        return db->QueryValue(sql, params).toString();
    }
};

} // namespace

TEST_F(NewUserWindowsTest, TextTypedIntoASourcesFieldsIsKeptAsTyped)
{
    auto* view = Open<CSourcesView>(kViewSources);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GoToRecord(1, true));
    CSrcGeneralPage* page = view->generalPage();
    ASSERT_NE(page, nullptr);
    const QString title = page->titleEdit->text();
    ASSERT_EQ(title, QStringLiteral("Parish registers of St Helen, Ashby de la Zouch, 1850-1890"));

    struct Case {
        QLineEdit* edit;
        const char* column;
    };
    for (const Case& field : {Case{page->titleEdit, "Title"}, Case{page->subjectEdit, "Publisher"},
             Case{page->locaterEdit, "Locater"}, Case{page->qualifierEdit, "Qualifier"}}) {
        SCOPED_TRACE(field.column);
        field.edit->setFocus();
        field.edit->setText(QStringLiteral("Birth registers"));
        // Words with spaces typed at the end, then a word typed mid-text.
        field.edit->end(false);
        Input::keyClicks(field.edit, QStringLiteral(" of the parish"));
        EXPECT_EQ(field.edit->text(), QStringLiteral("Birth registers of the parish"));
        field.edit->setCursorPosition(5);
        Input::keyClicks(field.edit, QStringLiteral(" and death"));
        EXPECT_EQ(field.edit->text(), QStringLiteral("Birth and death registers of the parish"));
        EXPECT_EQ(field.edit->cursorPosition(), 15);
    }
    ASSERT_TRUE(view->SaveRecord());
    for (const char* column : {"Title", "Publisher", "Locater", "Qualifier"}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(Text(QStringLiteral("SELECT [%1] FROM [Sources] WHERE [ID] = 1").arg(QLatin1String(column))),
            QStringLiteral("Birth and death registers of the parish"));
    }
    // The author, untouched, keeps what it held.
    EXPECT_EQ(page->authorEdit->text(), Text(QStringLiteral("SELECT coalesce([Author], '') FROM [Sources] WHERE [ID] = 1")));
}
