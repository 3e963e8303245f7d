/*
 * Computes the rectangles of the title page's texts and picture without drawing anything.
 * LayOutTitlePage first subtracts the heights and spacings from the usable height, then shares
 * what is left as equal gaps, and finally walks down the page placing the objects in order. A
 * picture centred on the page takes no part in this flow.
 */
#include "reports/TitlePage.h"

#include <algorithm>

namespace {

constexpr int kPictureOnPage = 10;

// The picture modes 3 to 5 share the width among two, three or four pictures side by side, less
// the spacing between them: a width of 650 with spacing 10 gives 320, 210 or 155. The default
// keeps the picture's own width, capped at the available one.
int TitlePictureWidth(const RepTitlePageInput& in)
{
    const int s = in.pictureSpacing;
    switch (in.widthMode) {
    case 1: return in.widthSize;
    case 2: return in.pictureWidth;
    case 3: return (in.pictureWidth - s) / 2;
    case 4: return (in.pictureWidth - 2 * s) / 3;
    case 5: return (in.pictureWidth - 3 * s) / 4;
    case 6: return in.textWidth;
    default: return std::min(in.pictureSize.width(), in.pictureWidth);
    }
}

// Works like the width, but on the height passed in: the whole page for a picture centred on it,
// otherwise what the texts have left.
int TitlePictureHeight(const RepTitlePageInput& in, int usable)
{
    const int s = in.pictureSpacing;
    switch (in.heightMode) {
    case 1: return in.heightSize;
    case 2: return usable;
    case 3: return (usable - s) / 2;
    case 4: return (usable - 2 * s) / 3;
    case 5: return (usable - 3 * s) / 4;
    default: return std::min(in.pictureSize.height(), usable);
    }
}

} // namespace

RepTitlePagePlaces LayOutTitlePage(const RepTitlePageInput& in)
{
    RepTitlePagePlaces out;
    const int h = in.usableHeight;
    const int g = in.spacing;
    const int titleHeight = std::min(in.title.height(), h);
    int rest = h - titleHeight;
    // The title always counts, even without a height, because it is always placed.
    int count = 1;
    int subtitleHeight = 0, authorHeight = 0;
    if (in.hasSubtitle) {
        if (titleHeight > 0)
            rest -= g;
        subtitleHeight = std::min(in.subtitle.height(), rest);
        rest -= subtitleHeight;
        count = 2;
    }
    if (in.hasAuthor) {
        if (titleHeight > 0 || subtitleHeight > 0)
            rest -= g;
        authorHeight = std::min(in.author.height(), rest);
        rest -= authorHeight;
        count += 1;
    }
    const bool inFlow = in.hasPicture && in.position != kPictureOnPage;
    QSize picture;
    if (in.hasPicture) {
        int usable = h;
        if (inFlow) {
            rest -= g;
            usable = rest;
        }
        int width = TitlePictureWidth(in);
        int height = TitlePictureHeight(in, usable);
        if (width <= 0)
            width = 100;
        if (height <= 0)
            height = 100;
        picture = QSize(width, height);
        if (inFlow) {
            rest -= height;
            count += 1;
        }
    }
    // Without a remainder the gaps vanish and the objects close up at the top, a plain spacing
    // apart.
    if (in.compact)
        rest = 0;
    // There is one gap more than there are objects, for the space above the first and below the
    // last. With height 1000, spacing 20, a title of 100 and a subtitle of 50, 830 remain and each
    // gap is 276.
    const int gap = rest / (count + 1);

    int y = gap;
    int placed = 0;
    // Moves y past the object, adding the spacing and gap only when another object follows, so y
    // ends at the bottom edge of the last one.
    const auto place = [&](QRect& rect, QSize size, bool centreText) {
        rect = QRect(centreText ? (in.textWidth - size.width()) / 2 : 0, y, size.width(), size.height());
        y += size.height();
        if (++placed < count)
            y += g + gap;
    };
    // Called at each place in the order where a picture may stand; positions 0 to 9 each occur in
    // exactly one of the lists, so the picture is placed once.
    const auto pictureAt = [&](std::initializer_list<int> positions) {
        if (inFlow && std::find(positions.begin(), positions.end(), in.position) != positions.end())
            place(out.picture, picture, false);
    };
    pictureAt({0, 6, 7});
    place(out.title, QSize(in.title.width(), titleHeight), true);
    pictureAt({2, 3, 4});
    if (in.hasSubtitle)
        place(out.subtitle, QSize(in.subtitle.width(), subtitleHeight), true);
    pictureAt({5});
    if (in.hasAuthor)
        place(out.author, QSize(in.author.width(), authorHeight), true);
    pictureAt({1, 8, 9});
    out.flowY = y;

    if (in.hasPicture) {
        if (!inFlow) {
            out.picture = QRect((in.pictureWidth - picture.width()) / 2, (h - picture.height()) / 2, picture.width(),
                                picture.height());
        } else {
            // Placing set the left edge to 0; only now does the position decide between left,
            // centre and right, within the picture width and not the text width.
            int left = 0;
            switch (in.position) {
            case 0: case 1: case 4: case 5: left = (in.pictureWidth - picture.width()) / 2; break;
            case 3: case 7: case 9: left = in.pictureWidth - picture.width(); break;
            default: left = 0; break;
            }
            out.picture.moveLeft(left);
        }
    }
    // In compact mode the body starts one spacing below the last object; otherwise the value is 0.
    out.flowY = in.compact ? out.flowY + g : 0;
    return out;
}
