// Family reports run from the real main window on the sample family: with
// nobody chosen, the family lists of the whole database (one sheet per
// family, in the order the families were entered); with a person, that
// person's family sheet. The saved text is read through.
#include "ReportRunFixture.h"
#include "ui/ControlNames.h"

#include "views/reports/RepBodyPages.h"

#include "layout/DrawTable.h"
#include "layout/MyDC.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/ReportTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

constexpr int kListThomas = 1;
constexpr int kListArthur = 9;
constexpr int kListSecondWife = 27;

class FamilyListRunTest : public ReportRunFixture
{
protected:
    static void ChooseSubtype(CRepOptionsView* view, int index)
    {
        QComboBox* combo = view->individualsPage()->subtypeCombo();
        ASSERT_GT(combo->count(), index);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Nobody chosen: the current record switched off and the list cleared,
    // as the user does for the whole database.
    static void ChooseNobody(CRepOptionsView* view)
    {
        CRepIndividualsPage* selection = view->individualsPage();
        ASSERT_TRUE(view->sheet()->SetActivePage(selection));
        if (QCheckBox* current = selection->bitBox(2); current && current->isChecked())
            current->click();
        selection->clearButton()->click();
        Settle();
    }
    // The spouse choice as the user makes it on the selection page.
    static void ChooseFamilies(CRepOptionsView* view, int choice)
    {
        auto* combo = view->findChild<QComboBox*>(QStringLiteral("familyCombo"));
        ASSERT_NE(combo, nullptr);
        ASSERT_GT(combo->count(), choice);
        combo->setCurrentIndex(choice);
        emit combo->activated(choice);
    }
    int SheetCount(CGenRepView* window) const
    {
        int tables = 0;
        for (CDrawObj* object : window->Document()->Doc()->GetObjects())
            tables += dynamic_cast<CTableBox*>(object) != nullptr ? 1 : 0;
        return tables;
    }
    // "Thomas Hartwell" for a person id, as the individuals window names them.
    QString NameOf(int id) const
    {
        CIndividualsSet individuals(db);
        individuals.Open();
        return id > 0 && individuals.FindByID(id) ? individuals.FormatDisplayName(0, 3, QString()) : QString();
    }
};

TEST_F(FamilyListRunTest, WholeDatabaseGivesEveryFamilyOnceInOrder)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
    ASSERT_NE(view, nullptr);
    ChooseSubtype(view, 0); // family groups
    ChooseNobody(view);
    ChooseFamilies(view, 1); // the spouse chosen (the family's own)
    ASSERT_EQ(view->options().m_ReportSubtype, 0);
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    const QList<QVariantList> families =
        db->Query(QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] ORDER BY [ID]"));
    ASSERT_GT(families.size(), 3);
    EXPECT_EQ(SheetCount(window), families.size());

    const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("families.txt")));
    // Each family's father then mother, every family once and in order.
    qsizetype at = 0;
    for (const QVariantList& family : families) {
        const QString father = NameOf(family.at(1).toInt());
        const QString mother = NameOf(family.at(2).toInt());
        ASSERT_FALSE(father.isEmpty());
        const qsizetype fatherAt = text.indexOf(QStringLiteral("Husband\t") + father, at);
        ASSERT_GE(fatherAt, 0) << father.toStdString() << " after " << at << "\n" << text.toStdString();
        at = fatherAt;
        if (!mother.isEmpty()) {
            const qsizetype motherAt = text.indexOf(QStringLiteral("Wife\t") + mother, at);
            ASSERT_GE(motherAt, 0) << mother.toStdString();
            at = motherAt;
        }
    }
    ExpectGolden(SavedAs(window, QStringLiteral("families.txt")), "family-lists.txt");
    ExpectGolden(SavedAs(window, QStringLiteral("families.rtf")), "family-lists.rtf");
}

TEST_F(FamilyListRunTest, PersonGivesTheFamilySheetOfThatPerson)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kListThomas);
    ChooseFamilies(view, 1);
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(SheetCount(window), 1);
    ExpectGolden(SavedAs(window, QStringLiteral("thomas.txt")), "family-sheet-of-thomas.txt");
}

TEST_F(FamilyListRunTest, CancelHalfWayPresentsNoReport)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
    ASSERT_NE(view, nullptr);
    ChooseSubtype(view, 0);
    ChooseNobody(view);
    ChooseFamilies(view, 1);
    const int windows = int(frame->mdiArea()->subWindowList().size());
    // A few sheets in, the progress window's Cancel is pressed.
    AppServices::cancelAfterPumps(8);
    QPushButton* run = view->button(CRepOptionsView::kRun);
    run->click();
    Settle();
    AppServices::cancelAfterPumps(-1);
    EXPECT_EQ(int(frame->mdiArea()->subWindowList().size()), windows);
    EXPECT_EQ(qobject_cast<CRepOptionsView*>(frame->mdiArea()->activeSubWindow()->widget()), view);
}

// The form style (family groups): every person's unknown events as empty
// rows, empty child rows after the children and the footer for the one who
// fills the sheet in; the family sheet style has none of these.
TEST_F(FamilyListRunTest, FamilyGroupsAreFormsToFillIn)
{
    const auto sheet = [this](int subtype) -> QByteArray {
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
        EXPECT_NE(view, nullptr);
        if (!view)
            return {};
        ChoosePerson(view, kListArthur);
        ChooseSubtype(view, subtype);
        ChooseFamilies(view, 1);
        CGenRepView* window = Run(view);
        EXPECT_NE(window, nullptr) << messages.join(u'|').toStdString();
        if (!window)
            return {};
        EXPECT_EQ(SheetCount(window), 1);
        return SavedAs(window, QStringLiteral("sheet%1.txt").arg(subtype));
    };
    ExpectGolden(sheet(1), "family-sheet-of-arthur.txt");
    ExpectGolden(sheet(0), "family-form-of-arthur.txt");
}

// The preferred spouse (the family the principal marks as preferred) leads
// the sheet with the couple's children; the spouse chosen without a choice
// is the first.
TEST_F(FamilyListRunTest, ThePreferredSpouseLeadsTheSheet)
{
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"),
        {kListThomas, kListSecondWife});
    const int family = int(db->GetLastInsertRowId());
    const QString link = QStringLiteral(
        "INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, ?)");
    db->Execute(link, {kListThomas, family, 2}); // his preferred family
    db->Execute(link, {kListSecondWife, family, 0});
    const auto sheet = [this](int choice) -> QByteArray {
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
        EXPECT_NE(view, nullptr);
        if (!view)
            return {};
        ChoosePerson(view, kListThomas);
        ChooseSubtype(view, 1);
        ChooseFamilies(view, choice);
        CGenRepView* window = Run(view);
        EXPECT_NE(window, nullptr) << messages.join(u'|').toStdString();
        if (!window)
            return {};
        return SavedAs(window, QStringLiteral("choice%1.txt").arg(choice));
    };
    ExpectGolden(sheet(2), "family-sheet-preferred-spouse.txt");
    ExpectGolden(sheet(1), "family-sheet-first-spouse.txt");
}

// With the sources of events asked for on the content page, the sheet's
// event rows carry their citations' note marks and the notes list them.
TEST_F(FamilyListRunTest, SheetRowsCiteTheirSourcesWhenAsked)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kListThomas);
    ChooseSubtype(view, 1);
    ChooseFamilies(view, 1);
    auto* content = view->page<CRepContentPage>();
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(content));
    content->control<QRadioButton>(1488)->click();
    content->control<QCheckBox>(1888)->click();
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    const QString rtf = QString::fromUtf8(SavedAs(window, QStringLiteral("cited.rtf")));
    // Each birth's cell: its date, the note's number raised, its place.
    const char* const births[] = {"14\\u160\\'a0March 1851", "3\\u160\\'a0February 1877",
        "21\\u160\\'a0July 1879", "8\\u160\\'a0September 1882", "17\\u160\\'a0January 1885"};
    int number = 0;
    for (const char* birth : births) {
        const QString cell =
            QString::fromLatin1(birth) + QStringLiteral("{\n\\super %1}, Ashby de la Zouch").arg(++number);
        EXPECT_TRUE(rtf.contains(cell)) << cell.toStdString();
    }
    EXPECT_FALSE(rtf.contains(QStringLiteral("{\n\\super 6}")));
    // The deaths and the marriage have no sources: their cells stay plain.
    EXPECT_TRUE(rtf.contains(
        QStringLiteral("2\\u160\\'a0November 1922, Ashby de la Zouch, Leicestershire, England\\cell")));
    const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("cited.txt")));
    EXPECT_EQ(text.mid(text.indexOf(QStringLiteral("Notes\n"))).toStdString(),
        "Notes\n"
        "1.\tChurch of St Helen, Parish registers of St Helen, Ashby de la \n"
        "Zouch, 1850-1890, Baptisms, 1851.\n"
        "2.\tAshby parish registers, Baptisms, 1877.\n"
        "3.\tAshby parish registers, Baptisms, 1879.\n"
        "4.\tAshby parish registers, Baptisms, 1882.\n"
        "5.\tAshby parish registers, Baptisms, 1885.\n");
}


// A value longer than its cell wraps inside the cell on the drawn page:
// nothing is drawn to the right of the sheet.
TEST_F(FamilyListRunTest, LongValuesWrapInsideTheSheet)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kListThomas);
    ChooseSubtype(view, 1);
    ChooseFamilies(view, 1);
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    auto* report = dynamic_cast<CGenRepDoc*>(window->Doc());
    ASSERT_NE(report, nullptr);
    CTableBox* sheet = nullptr;
    for (CDrawObj* object : report->GetObjects())
        sheet = sheet ? sheet : dynamic_cast<CTableBox*>(object);
    ASSERT_NE(sheet, nullptr);
    QImage image(report->m_nPaperWidth, report->m_nPaperHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    report->DrawPage(dc, nullptr, 1, nullptr);
    painter.end();
    ASSERT_TRUE(report->IsPaginated());
    ASSERT_EQ(sheet->m_nFirstPage, 1);
    const CRepPage* record = report->PageRecord(1);
    ASSERT_NE(record, nullptr);
    // The sheet stands in the text area, as wide as it is.
    const int right = record->m_TextArea.right;
    const int top = record->m_TextArea.top + sheet->m_nYOnPage;
    const int bottom = sheet->m_nPageCount > 1 ? record->m_TextArea.bottom : top + sheet->m_nHeight;
    ASSERT_LT(right + 4, image.width());
    int inside = 0, outside = 0;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) >= 160)
                continue;
            if (x > right + 3)
                ++outside;
            else
                ++inside;
        }
    }
    EXPECT_GT(inside, 1000) << "the sheet is drawn";
    EXPECT_EQ(outside, 0);
}

} // namespace
