#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

#include "ui/controls/ColorButton.h"
#include "ui/controls/HexColorPicker.h"

namespace {

void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}
void Press(QWidget& widget, QPoint at) { Mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
void Drag(QWidget& widget, QPoint at) { Mouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
void Release(QWidget& widget, QPoint at) { Mouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

QPoint Centre(const CHexColorPicker::Cell& cell)
{
    return QPoint(cell.x, cell.top + cell.height / 2);
}

// The box a cell's outline may cover.
QRect Around(const CHexColorPicker::Cell& cell)
{
    return QRect(cell.x - cell.width / 2 - 4, cell.top - 4, cell.width + 9, cell.height + 10);
}

int CountPixels(const QImage& image, const QRect& box, const QColor& colour)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            count += image.valid(x, y) && image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return count;
}

int CellOfColour(const CHexColorPicker& picker, ColorRef colour)
{
    for (int i = 0; i < int(picker.cells().size()); ++i) {
        if (picker.cells()[size_t(i)].colour == colour)
            return i;
    }
    return -1;
}

struct Call
{
    ColorRef colour;
    quintptr value;
    bool drag;
};

class HexColorPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        picker.resize(picker.sizeHint());
        picker.SetClickCallback([this](ColorRef colour, quintptr value) { calls.push_back({colour, value, false}); }, 7);
        picker.SetDragCallback([this](ColorRef colour, quintptr value) { calls.push_back({colour, value, true}); }, 9);
    }
    QImage Paint() { return picker.grab().toImage(); }

    CHexColorPicker picker;
    std::vector<Call> calls;
};

} // namespace

TEST_F(HexColorPickerTest, LaysOutTheHoneycombTheGreysAndTheLargeHexagons)
{
    ASSERT_EQ(picker.cells().size(), 127u + 1 + 15 + 1);
    struct Case
    {
        int index, x, top, width, height;
        ColorRef colour;
    };
    const Case cases[] = {
        {0, 52, 3, 14, 16, 0x663300},     // first row: 7 cells, shifted by six half-cells
        {6, 136, 3, 14, 16, 0x660000},    // its last cell
        {7, 45, 15, 14, 16, 0x666600},    // second row: 8 cells
        {57, 10, 75, 14, 16, 0x003300},   // the middle row starts at the left edge
        {69, 178, 75, 14, 16, 0x660066},  // and holds 13 cells
        {120, 52, 147, 14, 16, 0x000366}, // the last row
        {126, 136, 147, 14, 16, 0x210095},
        {127, 17, 167, 28, 32, 0xFFFFFF}, // the large white hexagon
        {128, 45, 171, 14, 16, 0xF8F8F8}, // the greys, alternating up and down
        {129, 52, 183, 14, 16, 0xEAEAEA},
        {142, 143, 171, 14, 16, 0x080808},
        {143, 171, 167, 28, 32, 0x000000}, // the large black hexagon
    };
    for (const Case& c : cases) {
        const CHexColorPicker::Cell& cell = picker.cells()[size_t(c.index)];
        EXPECT_EQ(cell.x, c.x) << c.index;
        EXPECT_EQ(cell.top, c.top) << c.index;
        EXPECT_EQ(cell.width, c.width) << c.index;
        EXPECT_EQ(cell.height, c.height) << c.index;
        EXPECT_EQ(cell.colour, c.colour) << c.index;
    }
    // A pointy-top hexagon: corners from the top one clockwise.
    EXPECT_EQ(picker.cells()[0].region,
        QPolygon({QPoint(52, 3), QPoint(59, 7), QPoint(59, 15), QPoint(52, 19), QPoint(45, 15), QPoint(45, 7)}));
    EXPECT_EQ(CHexColorPicker::HexagonPath(100, 10, 19, 18),
        QPolygon({QPoint(100, 10), QPoint(109, 14), QPoint(109, 24), QPoint(100, 28), QPoint(91, 24), QPoint(91, 14)}));
}

TEST_F(HexColorPickerTest, EveryCellIsFoundAtItsCentreAndNothingOutside)
{
    for (int i = 0; i < int(picker.cells().size()); ++i)
        EXPECT_EQ(picker.CellAt(Centre(picker.cells()[size_t(i)])), i);
    EXPECT_EQ(picker.CellAt(QPoint(1, 1)), -1);
    EXPECT_EQ(picker.CellAt(QPoint(198, 100)), -1);
    // Between the white hexagon, the first grey and the last row.
    EXPECT_EQ(picker.CellAt(QPoint(35, 172)), -1);
    // The large hexagons reach as far as their corners.
    EXPECT_EQ(picker.CellAt(QPoint(4, 190)), 127);
    EXPECT_EQ(picker.CellAt(QPoint(184, 183)), 143);
}

TEST_F(HexColorPickerTest, ClicksBeforeTheFirstPaintAreIgnored)
{
    const int red = CellOfColour(picker, 0xFF0000);
    Press(picker, Centre(picker.cells()[size_t(red)]));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(picker.GetColour(), 0u);
    EXPECT_EQ(picker.mouseState(), CHexColorPicker::kMouseNone);
}

TEST_F(HexColorPickerTest, ClickAndDragChooseColoursAndReportThemPaletteRelative)
{
    Paint();
    ASSERT_TRUE(picker.isPainted());
    const int red = CellOfColour(picker, 0xFF0000);
    const int green = CellOfColour(picker, 0x00FF00);
    const int grey = CellOfColour(picker, 0x808080);
    Press(picker, Centre(picker.cells()[size_t(red)]));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].colour, 0x02FF0000u);
    EXPECT_EQ(calls[0].value, 7u);
    EXPECT_FALSE(calls[0].drag);
    EXPECT_EQ(picker.GetColour(), 0xFF0000u);
    EXPECT_EQ(picker.mouseState(), CHexColorPicker::kMouseDown);

    // Dragging over the same colour says nothing; over another it drags.
    Drag(picker, Centre(picker.cells()[size_t(red)]) + QPoint(1, 0));
    EXPECT_EQ(calls.size(), 1u);
    Drag(picker, Centre(picker.cells()[size_t(green)]));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].colour, 0x0200FF00u);
    EXPECT_EQ(calls[1].value, 9u);
    EXPECT_TRUE(calls[1].drag);

    // After the release a move is no drag; the same colour clicked again
    // calls nothing.
    Release(picker, Centre(picker.cells()[size_t(green)]));
    EXPECT_EQ(picker.mouseState(), CHexColorPicker::kMouseReleased);
    Drag(picker, Centre(picker.cells()[size_t(grey)]));
    EXPECT_EQ(calls.size(), 2u);
    Press(picker, Centre(picker.cells()[size_t(green)]));
    EXPECT_EQ(calls.size(), 2u);
    // A click outside every cell changes nothing.
    Press(picker, QPoint(1, 1));
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(picker.GetColour(), 0x00FF00u);
}

TEST_F(HexColorPickerTest, PaintsEachCellAndOutlinesTheSelectedColour)
{
    picker.SetColour(0x02FF0000); // the palette-relative bit is no part of the colour
    QImage image = Paint();
    const int red = CellOfColour(picker, 0xFF0000);
    EXPECT_EQ(picker.outlinedCells(), std::vector<int>{red});
    for (int i : {0, 57, 126, 127, 135, 143, red}) {
        const CHexColorPicker::Cell& cell = picker.cells()[size_t(i)];
        EXPECT_EQ(image.pixelColor(Centre(cell)), ToQColor(cell.colour)) << i;
    }
    // The outline: white over the top corner, a black one a pixel down and
    // right of it; around no other cell.
    const CHexColorPicker::Cell& cell = picker.cells()[size_t(red)];
    EXPECT_EQ(image.pixelColor(cell.x, cell.top - 2), QColor(Qt::white));
    EXPECT_GT(CountPixels(image, Around(cell), Qt::white), 20);
    EXPECT_GT(CountPixels(image, Around(cell), Qt::black), 5);
    const CHexColorPicker::Cell& other = picker.cells()[0];
    EXPECT_EQ(CountPixels(image, Around(other), Qt::white), 0);
    EXPECT_EQ(CountPixels(image, Around(other), Qt::black), 0);

    // The same colour again changes nothing; a colour no cell has leaves no
    // outline.
    picker.SetColour(0xFF0000);
    EXPECT_EQ(picker.GetColour(), 0x02FF0000u);
    picker.SetColour(0x123456);
    EXPECT_EQ(picker.GetColour(), 0x123456u);
    image = Paint();
    EXPECT_TRUE(picker.outlinedCells().empty());
    EXPECT_EQ(CountPixels(image, Around(cell), Qt::white), 0);
    EXPECT_EQ(CountPixels(image, Around(cell), Qt::black), 0);
    // The white and the black hexagon are outlined like any cell.
    picker.SetColour(0x000000);
    Paint();
    EXPECT_EQ(picker.outlinedCells(), std::vector<int>{143});
}

TEST(ColorButton, ShowsItsColourAndReportsItOrTheNearestPaletteColour)
{
    struct Case
    {
        bool reportNearest;
        ColorRef expected;
    };
    for (const Case& c : {Case{true, 0x02336699u}, Case{false, 0x00336699u}}) {
        CColorButton swatch(nullptr, c.reportNearest, !c.reportNearest);
        swatch.resize(40, 20);
        std::vector<std::pair<ColorRef, quintptr>> calls;
        swatch.SetClickCallback([&](ColorRef colour, quintptr value) { calls.emplace_back(colour, value); }, 3);
        swatch.SetColour(0x336699);
        EXPECT_EQ(swatch.nearestColour(), 0u); // nothing painted yet
        const QImage image = swatch.grab().toImage();
        EXPECT_EQ(image.pixelColor(20, 10), QColor(0x99, 0x66, 0x33));
        EXPECT_EQ(image.pixelColor(0, 0), QColor(0x99, 0x66, 0x33));
        EXPECT_EQ(swatch.nearestColour(), 0x02336699u);
        Press(swatch, QPoint(5, 5));
        Mouse(swatch, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
        ASSERT_EQ(calls.size(), 1u) << c.reportNearest;
        EXPECT_EQ(calls[0].first, c.expected);
        EXPECT_EQ(calls[0].second, 3u);
    }
}
