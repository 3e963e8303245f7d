// A picture placed beside the text, run from the real main window: the
// person's photograph set on the media page to stand at the left with the
// text flowing around it; Run; the report window shows it at the top of
// Thomas's entry with his text narrowed beside it, and the saved RTF frames
// it from the paragraph it floats in.
#include "ReportRunFixture.h"

#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/ReportTypes.h"
#include "views/reports/RepBodyPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

constexpr int kFloatThomas = 1, kFloatClara = 8;

class FloatingPictureRunTest : public ReportRunFixture
{
protected:
    void AddPhotograph(int person)
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(QColor(90, 140, 200));
        const QString path = dir.filePath(QStringLiteral("person%1.png").arg(person));
        ASSERT_TRUE(image.save(path));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Title]) "
                                   "VALUES ('Thomas Hartwell', 1, ?, 'Thomas at Ashby')"),
            {path});
        const int media = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES ('I', ?, ?, 1)"),
            {person, media});
    }
    // The media page: the person's own pictures, one of them, photographs,
    // at the left with the text flowing around, 1.5 inches wide.
    static void SetPicturesBesideTheText(CRepOptionsView* view)
    {
        auto* media = view->page<CRepMediaPage>();
        ASSERT_NE(media, nullptr);
        ASSERT_TRUE(view->sheet()->SetActivePage(media));
        media->control<QRadioButton>(1875)->click();
        Choose(media->control<QComboBox>(1734), 1);
        Choose(media->control<QComboBox>(1798), 1);
        Choose(media->control<QComboBox>(1196), 2);
        Choose(media->control<QComboBox>(1061), 1);
        media->control<QLineEdit>(1729)->setText(QStringLiteral("1.5"));
        media->control<QLineEdit>(1729)->editingFinished();
    }
    static void Choose(QComboBox* combo, int index)
    {
        ASSERT_NE(combo, nullptr);
        ASSERT_LT(index, combo->count());
        combo->setCurrentIndex(index);
        Settle();
    }
};

TEST_F(FloatingPictureRunTest, ThePersonsPhotographStandsAtTheLeftWithTheTextBesideIt)
{
    AddPhotograph(kFloatThomas);
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kFloatThomas);
    view->individualsPage()->generationsGroup()->button(1)->click();
    view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
    view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("1"));

    SetPicturesBesideTheText(view);

    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    auto* report = dynamic_cast<CGenRepDoc*>(window->Doc());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(view->options().m_MediaSets[0].m_MediaPosition, 2);

    CPictureBox* picture = nullptr;
    CRichBox* thomas = nullptr;
    for (CDrawObj* object : report->GetObjects()) {
        if (auto* found = dynamic_cast<CPictureBox*>(object); found && !picture)
            picture = found;
        if (auto* box = dynamic_cast<CRichBox*>(object); box && picture && !thomas
            && box->m_text.contains(QStringLiteral("was born 14")))
            thomas = box;
    }
    ASSERT_NE(picture, nullptr) << "the photograph is placed";
    ASSERT_NE(thomas, nullptr) << "Thomas's entry follows his photograph";
    EXPECT_TRUE(picture->IsFloating());
    EXPECT_EQ(picture->GetTotalWidth(), 150);
    ASSERT_TRUE(report->IsPaginated());
    const int page = picture->m_nFirstPage;
    const PageRect area = report->PageRecord(page)->m_TextArea;
    EXPECT_EQ(picture->m_nXOnPage, 0) << "at the left of the column";
    const PageRect placed{area.left, area.top + picture->m_nYOnPage, area.left + picture->GetTotalWidth(),
        area.top + picture->m_nYOnPage + picture->GetTotalHeight()};
    // Thomas's text starts beside the picture, narrowed by it.
    ASSERT_FALSE(thomas->m_pieceRects.isEmpty());
    EXPECT_EQ(thomas->m_nFirstPage, page);
    const PageRect first = thomas->m_pieceRects.first();
    EXPECT_GE(first.left, placed.right);
    EXPECT_LT(first.top, placed.bottom);
    EXPECT_EQ(first.right, area.right);
    for (const PageRect& piece : thomas->m_pieceRects)
        EXPECT_FALSE(piece.left < placed.right && piece.top < placed.bottom && placed.top < piece.bottom);
    EXPECT_EQ(picture->m_pAnchor, thomas);

    // The saved RTF frames the picture from the paragraph it floats in (its
    // frame line's half width left of the column), 1.5 inches wide, and the
    // paragraph follows it.
    const QString rtf = QString::fromUtf8(SavedAs(window, QStringLiteral("floating.rtf")));
    const qsizetype frame = rtf.indexOf(QStringLiteral("\\pard\\pvpara\\phmrg\\posnegx-14\\posnegy0\\absw2160"));
    ASSERT_GE(frame, 0) << rtf.mid(rtf.indexOf(QStringLiteral("posneg")) - 200, 400).toStdString();
    EXPECT_GT(rtf.indexOf(QStringLiteral("{\\pict"), frame), frame);
    EXPECT_GT(rtf.indexOf(QStringLiteral("was born 14"), frame), rtf.indexOf(QStringLiteral("{\\pict"), frame));
}

// A picture of a later entry stands before that entry's text, after the
// text of the entry before it.
TEST_F(FloatingPictureRunTest, APictureOfALaterEntryFollowsTheEntryBeforeIt)
{
    AddPhotograph(kFloatClara);
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kFloatThomas);
    view->individualsPage()->generationsGroup()->button(1)->click();
    view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("2"));
    view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("2"));
    SetPicturesBesideTheText(view);
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    auto* report = dynamic_cast<CGenRepDoc*>(window->Doc());
    ASSERT_NE(report, nullptr);
    const QList<CDrawObj*>& objects = report->GetObjects();
    qsizetype at = -1;
    for (qsizetype i = 0; i < objects.size(); ++i)
        if (dynamic_cast<CPictureBox*>(objects[i]) && at < 0)
            at = i;
    ASSERT_GT(at, 0) << "Clara's photograph is placed";
    auto* before = dynamic_cast<CRichBox*>(objects[at - 1]);
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->m_text.contains(QStringLiteral("Henry Hartwell"))) << before->m_text.toStdString();
    EXPECT_FALSE(before->m_text.contains(QStringLiteral("born 17\u00a0January 1885")));
    ASSERT_LT(at + 1, objects.size());
    auto* after = dynamic_cast<CRichBox*>(objects[at + 1]);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->m_text.contains(QStringLiteral("born 17\u00a0January 1885"))) << after->m_text.toStdString();
}

// A section's own places: the pictures of the section's entries in a row
// before its first entry, in a gallery after its last, or at the size of the
// picture area before its entries. A descendant report has a section for
// each generation: Thomas's photograph goes with the first, Clara's with the
// second, each once, the entries' texts whole between them.
TEST_F(FloatingPictureRunTest, SectionPlacesPutTheEntriesPicturesBeforeOrAfterThemAll)
{
    AddPhotograph(kFloatThomas);
    AddPhotograph(kFloatClara);
    struct Case {
        int position;
        bool beforeTheEntries;
        bool fullPage;
    };
    const Case cases[] = {{6, true, false}, {7, false, false}, {8, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
        ASSERT_NE(view, nullptr);
        ChoosePerson(view, kFloatThomas);
        view->individualsPage()->generationsGroup()->button(1)->click();
        view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
        view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("2"));
        auto* media = view->page<CRepMediaPage>();
        ASSERT_NE(media, nullptr);
        ASSERT_TRUE(view->sheet()->SetActivePage(media));
        media->control<QRadioButton>(1875)->click();
        Choose(media->control<QComboBox>(1734), 1);
        Choose(media->control<QComboBox>(1798), 1);
        Choose(media->control<QComboBox>(1196), c.position);
        // Pictures may show again: each is placed once by its place alone.
        auto* once = media->control<QCheckBox>(1728);
        ASSERT_NE(once, nullptr);
        if (once->isChecked())
            once->click();
        CGenRepView* window = Run(view);
        ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
        EXPECT_EQ(view->options().m_MediaSets[0].m_MediaPosition, c.position);
        auto* report = dynamic_cast<CGenRepDoc*>(window->Doc());
        ASSERT_NE(report, nullptr);
        const QList<CDrawObj*>& objects = report->GetObjects();
        QList<qsizetype> pictures;
        for (qsizetype i = 0; i < objects.size(); ++i) {
            if (dynamic_cast<CPictureBox*>(objects[i]))
                pictures.append(i);
        }
        // The first block from `from` on that holds the text.
        const auto block = [&](const char* text, qsizetype from = 0) {
            for (qsizetype i = from; i < objects.size(); ++i) {
                auto* box = dynamic_cast<CRichBox*>(objects[i]);
                if (box && box->m_text.contains(QString::fromUtf8(text)))
                    return i;
            }
            return qsizetype(-1);
        };
        const qsizetype thomas = block("{\\b Thomas Hartwell}");
        const qsizetype second = block("Second Generation");
        const qsizetype william = block("{\\b William Hartwell}", second);
        const qsizetype clara = block("{\\b Clara Hartwell}", second);
        ASSERT_GE(thomas, 0);
        ASSERT_GT(second, thomas);
        ASSERT_GT(william, second);
        ASSERT_GT(clara, william);
        ASSERT_EQ(pictures.size(), 2) << "Thomas's and Clara's photographs, once each";
        if (c.beforeTheEntries) {
            EXPECT_LT(pictures[0], thomas) << "Thomas's before the first generation";
            EXPECT_GT(pictures[1], thomas);
            EXPECT_LT(pictures[1], william) << "Clara's before the second generation's first entry";
        } else {
            EXPECT_GT(pictures[0], thomas);
            EXPECT_LT(pictures[0], second) << "Thomas's after the first generation";
            EXPECT_GT(pictures[1], clara) << "Clara's after the second generation's last entry";
        }
        const int width = static_cast<CPictureBox*>(objects[pictures[0]])->GetTotalWidth();
        if (c.fullPage) {
            EXPECT_EQ(width, report->m_pictureWidth) << "as wide as the picture area";
        } else {
            EXPECT_LT(width, report->m_pictureWidth / 2);
        }
    }
}

} // namespace
