// The places of the title page's objects: the title, subtitle and author
// texts spread down the page with equal gaps, and the title picture sized
// by its media setting and placed in the flow of the texts or centred on
// the page.
#pragma once

#include <QRect>

struct RepTitlePageInput
{
    int usableHeight = 0;  // the page height less the top and bottom margins
    int spacing = 0;       // vertical spacing between objects
    int pictureSpacing = 0; // horizontal spacing between pictures
    int textWidth = 0, pictureWidth = 0;
    bool compact = false;  // the body continues on the title page
    // Sizes of the texts as laid out; a missing text has no size.
    bool hasSubtitle = false, hasAuthor = false;
    QSize title, subtitle, author;
    // The picture, when there is one: its own size and the media setting.
    bool hasPicture = false;
    QSize pictureSize;
    int position = 0;          // 0 top centre ... 10 centred on the page
    int widthMode = 0, widthSize = 0;   // widthSize in page units
    int heightMode = 0, heightSize = 0;
};

struct RepTitlePagePlaces
{
    QRect title, subtitle, author, picture;
    int flowY = 0; // where the body continues
};

RepTitlePagePlaces LayOutTitlePage(const RepTitlePageInput& in);
