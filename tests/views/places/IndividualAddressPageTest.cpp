// The address page as the individual window hosts it, driven headless on a
// scratch copy of the sample family: an address typed for one person is
// written when the user moves to another, never shown for that other, and
// found again when the window is opened anew.
#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "ui/MySheet.h"
#include "views/individuals/IndNotesPage.h"
#include "views/individuals/IndividualsView.h"
#include "views/places/ContactPage.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

class IndividualAddressPageTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        first = db->QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Individuals] WHERE [ID] > 0")).toInt();
        second = db->QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Individuals] WHERE [ID] > ?"), {first}).toInt();
        ASSERT_GT(second, first);
    }
    void TearDown() override
    {
        view.reset();
        SampleDocumentTest::TearDown();
    }
    void Open(int person)
    {
        view.reset();
        view = std::make_unique<CIndividualsView>(doc);
        view->resize(900, 640);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        ASSERT_TRUE(view->GoToRecord(person, true));
    }
    CContactPage* AddressPage()
    {
        for (CMyPage* page : view->sheet()->allPages()) {
            if (auto* contact = qobject_cast<CContactPage*>(page))
                return contact;
        }
        return nullptr;
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->textEdited(text);
    }
    QStringList Addresses(int person)
    {
        QStringList out;
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT c.[Address 1], IFNULL(c.[Zip/Postal Code], '') FROM [Contact Links] l JOIN [Contacts] c "
                                "ON c.[ID] = l.[Contact Ref] WHERE l.[Ref Type] = 'I' AND l.[Ref] = ? ORDER BY l.[Sequence]"),
                 {person}))
            out << row.value(0).toString() + QLatin1Char('|') + row.value(1).toString();
        return out;
    }

    int first = 0;
    int second = 0;
    std::unique_ptr<CIndividualsView> view;
};

} // namespace

TEST_F(IndividualAddressPageTest, AnAddressTypedForOnePersonIsTheirsAndIsShownAgainAfterReopening)
{
    Open(first);
    CContactPage* page = AddressPage();
    ASSERT_NE(page, nullptr);
    // The addresses come just before the notes.
    const QList<CMyPage*> pages = view->sheet()->allPages();
    EXPECT_EQ(pages.indexOf(page) + 1, pages.indexOf(view->notesPage()));
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_TRUE(page->isNewContact());
    ASSERT_TRUE(Addresses(first).isEmpty());

    Type(page->address1Edit, QStringLiteral("5 Church Lane"));
    Type(page->postalCodeEdit, QStringLiteral("LE65 2AB"));
    // Moving to the next person saves the address for the one shown.
    ASSERT_TRUE(view->GoToRecord(second, true));
    EXPECT_EQ(Addresses(first), QStringList{QStringLiteral("5 Church Lane|LE65 2AB")});
    EXPECT_TRUE(Addresses(second).isEmpty());
    EXPECT_TRUE(page->isNewContact());
    EXPECT_TRUE(page->address1Edit->text().isEmpty()) << "another person's address is not shown";
    // Looking at the second person wrote nothing for them.
    ASSERT_TRUE(view->GoToRecord(first, true));
    EXPECT_TRUE(Addresses(second).isEmpty());

    view->SaveRecord();
    Open(first);
    page = AddressPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_EQ(page->address1Edit->text(), QStringLiteral("5 Church Lane"));
    EXPECT_EQ(page->postalCodeEdit->text(), QStringLiteral("LE65 2AB"));
    EXPECT_EQ(page->tabMark(), 1);
}
