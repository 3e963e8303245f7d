/*
 * Draws a data item's citation level as an icon and tooltip. ShowLevel does the drawing for the
 * constructor, for SetState and, through SetState, for UpdateFromRecord, which first records a
 * citation from the document's selection.
 */
#include "views/sources/CitationQualityButton.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"
#include "sources/CitationButtonState.h"
#include "ui/ProgramIcons.h"

#include <QIcon>

CCitationButton::CCitationButton(QWidget* parent)
    : CIconButton(parent)
{
    ShowLevel(0);
}

void CCitationButton::ShowLevel(int level)
{
    const CitationButtonState state = CitationButtonStateOfLevel(level);
    // The level kept is the one the state reports, not the argument.
    m_level = state.level;
    m_picture = state.picture;
    // The theme's picture of the level; where the theme has none, the
    // style's, so that the button never stands blank.
    const QStyle::StandardPixmap fallback = state.level == 0 ? QStyle::SP_MessageBoxQuestion
        : state.level == 6                                   ? QStyle::SP_DialogResetButton
                                                             : QStyle::SP_DialogApplyButton;
    SetIcons(ThemeIcon(state.icon.toLatin1().constData(), fallback));
    setToolTip(state.tooltip > 0 ? ResString(state.tooltip) : QString());
}

void CCitationButton::SetState(CIDNameSet* record, int dataItemCode, const QString& itemText)
{
    const CitationButtonState state = GetCitationButtonState(record, dataItemCode, itemText);
    ShowLevel(state.level);
}

bool CCitationButton::UpdateFromRecord(CTamrixDoc& document, CEventsSet& event, int dataItemCode)
{
    // Outside a selection mode, or for a negative item code, nothing is cited and the button stays
    // as it was.
    if (document.GetSelectionMode() == 0 || dataItemCode < 0)
        return false;
    const int added = document.UpdateSelectionEntry(dataItemCode, LongOrZero(event.m_Primary),
        LongOrZero(event.m_Spouse), LongOrZero(event.m_Other), event.m_ID);
    event.RaiseItemSurety(dataItemCode, 1);
    // The "*" stands in for the item's text so that the item does not count as empty. The button
    // is refreshed even when no citation was added.
    SetState(&event, dataItemCode, QStringLiteral("*"));
    return added > 0;
}
