// The chart's title box: made at generation when the options place a
// title, measured from the options' texts and fonts, and put above the
// boxes (placements 1 and 3) or below them (2 and 4).
//
// Guarantees:
//   * A chart has at most one title box; laying the chart out again places
//     the same box again and moves the boxes by the title's room only once.
//   * No title box is made when the placement is 0 or both texts are empty.
#pragma once

class CGenChartDoc;
class CMyDC;
class CTitleBox;

// Makes (or finds) and places the chart's title box; null when none.
CTitleBox* PlaceChartTitle(CGenChartDoc& chart, CMyDC& dc);
