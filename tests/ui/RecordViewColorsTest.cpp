// The colours of a record view, its sheet, the sheet's tabs and its pages
// from one record colour, the preferences' shading amounts, the colours-off
// switch, the palette-display flag and the darker-background flag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ResearchersTestView.h"
#include "database/TamrixDoc.h"
#include "platform/ScopedAppServices.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/ColorTabCtrl.h"

namespace {

QColor Rgb(int red, int green, int blue)
{
    return QColor(red, green, blue);
}

// The colour less amount on each channel, kept within 0-255.
QColor Less(const QColor& colour, int amount)
{
    return QColor(qBound(0, colour.red() - amount, 255), qBound(0, colour.green() - amount, 255),
        qBound(0, colour.blue() - amount, 255));
}

class RecordViewColorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&options);
        ASSERT_TRUE(doc.OnNewDocument(dir.filePath(QStringLiteral("Colours.tdb"))));
    }
    void TearDown() override
    {
        view.reset();
        doc.OnCloseDocument();
        SetOptionsDoc(nullptr);
    }

    QTemporaryDir dir;
    COptionsDoc options;
    ScopedAppServices services;
    CTamrixDoc doc;
    std::unique_ptr<CResearchersTestView> view;
};

} // namespace

TEST_F(RecordViewColorsTest, TheDefaultAmountsAreThePreferencesOwn)
{
    COptionsDoc fresh;
    EXPECT_EQ(fresh.ShadeAmount, 20);
    EXPECT_EQ(fresh.TabShadeAmount, 10);
    EXPECT_EQ(fresh.NoShade, 0);
    fresh.ShadeAmount = 3;
    fresh.TabShadeAmount = 4;
    fresh.NoShade = 1;
    fresh.ResetAll();
    EXPECT_EQ(fresh.ShadeAmount, 20);
    EXPECT_EQ(fresh.TabShadeAmount, 10);
    EXPECT_EQ(fresh.NoShade, 0);
    fresh.LoadFromProfile();
    EXPECT_EQ(fresh.NoShade, 0) << "the test screen shows more than 256 colours";
}

// Each row: the preferences and the flags the colour is set with, and the
// colours that come out of it for the view, the sheet, the tabs and the pages.
TEST_F(RecordViewColorsTest, ShadesTheRecordColourByThePreferences)
{
    const QColor colour = Rgb(200, 180, 160);
    const QColor face = QApplication::palette().color(QPalette::Button);
    struct Case {
        const char* what;
        int shade;
        int tabShade;
        bool noColors;
        bool noShade;
        int flags;
        QColor viewColour;  // the view's colour
        QColor viewBrush;   // what the view paints with
        QColor sheetBrush;  // what the sheet paints with
        QColor tabFace;     // the current tab and the pages
        QColor otherTabs;
        QColor strip;
    };
    const Case cases[] = {
        {"default amounts", 20, 10, false, false, 0, Rgb(180, 160, 140), Rgb(180, 160, 140), Rgb(180, 160, 140),
            colour, Rgb(190, 170, 150), Rgb(180, 160, 140)},
        {"darker flag", 20, 10, false, false, 1, Rgb(180, 160, 140), Rgb(140, 120, 100), Rgb(140, 120, 100), colour,
            Rgb(190, 170, 150), Rgb(140, 120, 100)},
        {"other amounts", 50, 30, false, false, 0, Rgb(150, 130, 110), Rgb(150, 130, 110), Rgb(150, 130, 110),
            colour, Rgb(170, 150, 130), Rgb(150, 130, 110)},
        {"palette display", 20, 10, false, true, 0, colour, colour, colour, colour, colour, colour},
        {"palette display, darker", 20, 10, false, true, 1, colour, Less(colour, 40), Less(colour, 40), colour, colour,
            Less(colour, 40)},
        {"colours off", 20, 10, true, false, 0, face, face, face, face, face, face},
        {"colours off, darker", 20, 10, true, false, 1, face, Less(face, 40), Less(face, 40), face, face,
            Less(face, 40)},
    };
    for (const Case& c : cases) {
        options.ShadeAmount = c.shade;
        options.TabShadeAmount = c.tabShade;
        options.NoColors = c.noColors;
        options.NoShade = c.noShade;
        view = std::make_unique<CResearchersTestView>(doc);
        view->OnInitialUpdate();
        view->SetBackColor(colour, c.flags);
        EXPECT_EQ(view->backColor(), c.viewColour) << c.what;
        EXPECT_EQ(view->brushColor(), c.viewBrush) << c.what;
        EXPECT_EQ(view->palette().color(QPalette::Window), c.viewBrush) << c.what;
        EXPECT_EQ(view->sheet()->brushColor(), c.sheetBrush) << c.what;
        EXPECT_EQ(view->sheet()->colorFlags(), c.flags) << c.what;
        CColorTabCtrl* tabs = view->sheet()->GetTabControl();
        EXPECT_EQ(tabs->faceColor(), c.tabFace) << c.what;
        EXPECT_EQ(tabs->tabColor(), c.otherTabs) << c.what;
        EXPECT_EQ(tabs->stripColor(), c.strip) << c.what;
        for (CMyPage* page : view->sheet()->allPages())
            EXPECT_EQ(page->palette().color(QPalette::Window), c.tabFace) << c.what;
    }
}

// Channels stop at 0; a colour set again with other flags is taken.
TEST_F(RecordViewColorsTest, DarkChannelsStopAtBlackAndNewFlagsCount)
{
    view = std::make_unique<CResearchersTestView>(doc);
    view->OnInitialUpdate();
    view->SetBackColor(Rgb(10, 30, 200), 0);
    EXPECT_EQ(view->backColor(), Rgb(0, 10, 180));
    EXPECT_EQ(view->sheet()->GetTabControl()->tabColor(), Rgb(0, 20, 190));
    view->SetBackColor(Rgb(10, 30, 200), 1);
    EXPECT_EQ(view->brushColor(), Rgb(0, 0, 140));
    EXPECT_EQ(view->sheet()->brushColor(), Rgb(0, 0, 140));
    view->SetBackColor(Rgb(10, 30, 200), 0);
    EXPECT_EQ(view->brushColor(), Rgb(0, 10, 180));
    EXPECT_EQ(view->sheet()->GetTabControl()->stripColor(), Rgb(0, 10, 180));
}
