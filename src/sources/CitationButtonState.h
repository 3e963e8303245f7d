#pragma once

#include <QString>

class CIDNameSet;

// What the citation quality button beside a data item shows: the item's
// citation level as a picture and a tooltip. The widget asks this and only
// draws.
struct CitationButtonState
{
    // 0 not cited, 1 to 5 cited at that level, 6 nothing to cite.
    int level = 0;
    // The program's picture of the level (486, 237-240, 236, 490) and the
    // themed icon that draws it.
    int picture = 0;
    QString icon;
    // The string id of the tooltip: 2880 not cited, 2881 cited, 0 (none)
    // for an empty item.
    int tooltip = 0;
};

// The state for a record's data item (a negative code: an item the record
// cannot cite); an empty item text shows that there is nothing to cite,
// whatever level is stored.
CitationButtonState GetCitationButtonState(CIDNameSet* record, int dataItemCode, const QString& itemText);
// The picture and tooltip of a level (0 to 6; other values as 0).
CitationButtonState CitationButtonStateOfLevel(int level);
