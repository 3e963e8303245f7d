// The small button beside a data item of a record page: its picture and
// tooltip tell whether the item is cited and at which level, and a click
// starts citing it. The state comes from the citation core
// (CitationButtonState.h); the button only draws it.
#pragma once

#include "ui/controls/IconButton.h"

#include <QString>

class CEventsSet;
class CIDNameSet;
class CTamrixDoc;

class CCitationButton : public CIconButton
{
    Q_OBJECT

public:
    explicit CCitationButton(QWidget* parent = nullptr);

    // Shows the record's level of the item; the no-data picture when the
    // item's text is empty, not cited for a negative item.
    void SetState(CIDNameSet* record, int dataItemCode, const QString& itemText);
    // After the events page changed an item of the event: while the
    // document focuses a source, that source cites the item (once), the
    // item's level is raised to 1 at least and the button shows it.
    // True when a citation was made.
    bool UpdateFromRecord(CTamrixDoc& document, CEventsSet& event, int dataItemCode);

    // The level shown (6: nothing to cite).
    int level() const { return m_level; }
    // The picture shown (the program's number of the level's icon).
    int picture() const { return m_picture; }

private:
    void ShowLevel(int level);

    int m_level = 0;
    int m_picture = 0;
};
