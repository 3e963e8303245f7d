// The controls the individual window's own pages make are named by words,
// their numbers kept for the layout and the dialog data: none is named by a
// number, and each numbered control is found by its number. (The media
// strip and the address page come from the media and research windows.)
#include "IndividualPagesFixture.h"

#include "ui/ControlNames.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"
#include "views/individuals/IndividualsView.h"
#include "views/media/MediaButton.h"
#include "views/research/OwnedContactPage.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

TEST_F(IndividualPagesTest, EveryControlOfTheIndividualPagesIsNamedByAWord)
{
    CIndividualsView* view = Open(PersonNamed(QStringLiteral("Henry /Hartwell/")));
    ASSERT_NE(view, nullptr);
    const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    int numbered = 0;
    for (int index = 0; index < view->sheet()->GetPageCount(); ++index) {
        CMyPage* page = view->sheet()->GetPage(index);
        ASSERT_TRUE(view->sheet()->SetActivePage(page));
        if (dynamic_cast<COwnedContactPage*>(page))
            continue;
        for (const QWidget* control : page->findChildren<QWidget*>()) {
            // The media strip: the media button and the buttons beside it.
            const QWidget* parent = control->parentWidget();
            if (parent != page && parent->findChild<CMediaButton*>(QString(), Qt::FindDirectChildrenOnly))
                continue;
            EXPECT_FALSE(number.match(control->objectName()).hasMatch())
                << page->caption().toStdString() << ": " << control->metaObject()->className() << " "
                << control->objectName().toStdString();
            const int id = ControlId(control);
            if (id == 0)
                continue;
            ++numbered;
            EXPECT_FALSE(control->objectName().isEmpty()) << id;
            EXPECT_NE(FindControlWidget(page, id), nullptr) << id;
        }
    }
    EXPECT_GT(numbered, 100);
}

} // namespace
