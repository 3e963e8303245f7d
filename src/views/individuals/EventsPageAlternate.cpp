// The events page's alternate-event link: an event may be a second account
// of another event of the owner; its empty fields show the other's values.
#include "views/individuals/EventsPage.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "individuals/AlternateEvents.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "ui/controls/MyEdit.h"
#include "views/individuals/EventTagPickDialog.h"
#include "views/individuals/IndividualsView.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

enum : int {
    kStrAlternateMissing = 2296,
    kStrAlternateDropped = 2297,
    kStrUnlistedEvent = 2311,
    kStrEventsPageAlternatePickAlternate = 2559,
    kStrReverseAlternate = 2560,
};

// Holds the one runner shared by every page. As a function-local static it is built on first use
// and starts empty, which RunEventPicker takes to mean that the dialog is shown.
CEventsPage::EventPickerRunner& PickerRunner()
{
    static CEventsPage::EventPickerRunner runner;
    return runner;
}

// Shows a control in the alternate style while its value is the alternate's.
void ShowAlternateStyle(QWidget* control, bool alternate)
{
    QFont font = control->font();
    font.setItalic(alternate);
    control->setFont(font);
}

} // namespace

CEventsPage::EventPickerRunner CEventsPage::SetEventPickerRunner(EventPickerRunner runner)
{
    // The old runner is taken out before the slot is overwritten, so the caller can put it back
    // later.
    EventPickerRunner previous = std::move(PickerRunner());
    PickerRunner() = std::move(runner);
    return previous;
}

int CEventsPage::RunEventPicker(CEventTagPickDialog& picker)
{
    if (PickerRunner())
        return PickerRunner()(picker);
    // Any way of closing the dialog other than picking an event gives 0, which callers read as no
    // choice.
    return picker.DoModal() == CPickDialog::kPickOne ? picker.m_ChosenID : 0;
}

// Sets the alternate check from the link of the loaded event, after dropping a link whose other
// event cannot be found.
void CEventsPage::LoadAlternate()
{
    CEventsSet& event = *m_events;
    const int alternate = LongOrZero(event.m_AlternateID);
    if (alternate > 0) {
        // A second set does the search, so the page's own set stays on its row with its pending
        // edit.
        CEventsSet other(event.GetDatabase());
        if (!other.OpenChecked() || !other.FindByID(alternate)) {
            WarnBox(ResString(kStrAlternateMissing) + QStringLiteral(";\r\n") + ResString(kStrAlternateDropped),
                alternate);
            event.m_AlternateID = 0;
            // The cleared link exists only in the pending edit, so the page has to count as
            // changed for a save to write it.
            m_dirty = true;
        }
    }
    m_alternate->setChecked(LongOrZero(event.m_AlternateID) > 0);
}

void CEventsPage::ShowAlternateValues()
{
    CEventsSet& event = *m_events;
    const int alternate = LongOrZero(event.m_AlternateID);
    CEventsSet other(event.GetDatabase());
    const bool linked = alternate > 0 && other.OpenChecked() && other.FindByID(alternate);
    if (linked) {
        // What this account leaves empty, the other account says.
        if (LongOrZero(event.m_SortDate) == 0 && event.m_Date.isEmpty() && LongOrZero(other.m_SortDate) != 0) {
            // Sort date and text are copied together because the comparison for the italic style
            // below needs both to match.
            event.m_SortDate = other.m_SortDate;
            event.m_Date = other.m_Date;
            m_dateEdit->SetText(FormatDate(LongOrZero(event.m_SortDate), event.m_Date));
        }
        if (event.m_Text.isEmpty() && !other.m_Text.isEmpty()) {
            event.m_Text = other.m_Text;
            m_detailEdit->SetText(event.m_Text);
        }
        if (LongOrZero(event.m_Place) == 0 && LongOrZero(other.m_Place) > 0)
            m_placeEdit->SetLinkedRecord(LongOrZero(other.m_Place));
        if (event.m_PlaceModifier.isEmpty() && !other.m_PlaceModifier.isEmpty())
            m_siteEdit->SetText(other.m_PlaceModifier);
    }
    // The styles are worked out after the filling and compare values, not where they came from:
    // with place 0 here and 12 there, the field is linked to 12 and turns italic, and so does a 12
    // the event held itself. Without a link every test is false, which takes off italics left by
    // an event shown earlier.
    const bool sameDate = linked && LongOrZero(event.m_SortDate) == LongOrZero(other.m_SortDate)
        && event.m_Date == other.m_Date;
    ShowAlternateStyle(m_dateEdit, sameDate);
    ShowAlternateStyle(m_detailEdit, linked && !other.m_Text.isEmpty() && m_detailEdit->text() == other.m_Text);
    ShowAlternateStyle(m_placeEdit, linked && LongOrZero(other.m_Place) > 0
            && m_placeEdit->GetLinkedRecord() == LongOrZero(other.m_Place));
    ShowAlternateStyle(m_siteEdit, linked && !other.m_PlaceModifier.isEmpty()
            && m_siteEdit->text() == other.m_PlaceModifier);
}

void CEventsPage::ToggleAlternate(bool ticked)
{
    if (!m_events || m_events->GetEditMode() == dbEditNone)
        return;
    // Marked as changed before the save, since the link is made between events on file and needs
    // this one's id. The id is read only after the save, as a new event has none until then.
    m_dirty = true;
    const bool saved = SaveRecord();
    const int current = GetSelectedEventID();
    if (!saved || current <= 0) {
        // The click has already changed the check, so it is put back when nothing could be linked.
        m_alternate->setChecked(!ticked);
        return;
    }
    DbDatabase& db = *m_events->GetDatabase();
    const CEventTagEntry* entry = CurrentEntry();
    if (ticked) {
        CEventTagPickDialog picker(this);
        picker.m_Document = m_view->database();
        picker.m_IndividualID = OwnerId();
        picker.m_IndividualName = DisplayName(OwnerId());
        // Keeps the event from being offered as an alternate of itself.
        picker.m_ExcludedEvent = current;
        picker.m_Caption = FormatText(ResString(kStrEventsPageAlternatePickAlternate),
            entry ? entry->name : QLatin1Char('[') + m_events->m_Tag + QLatin1Char(']'), OwnerId(),
            picker.m_IndividualName);
        // A result of 0 makes no link, but the refresh at the end still runs.
        const int chosen = RunEventPicker(picker);
        if (chosen > 0)
            LinkAlternateEvent(db, current, chosen);
    } else if (const int linked = LongOrZero(m_events->m_AlternateID); linked > 0) {
        bool reverse = false;
        // For example, if event 7 of a unique type is an alternate of 12, agreeing makes 12 the
        // alternate of 7, and declining leaves the link as it was and ticks the check again.
        if (entry && entry->unique) {
            // A unique type keeps one account: the link may only be turned
            // round.
            QString shown = FormatText(ResString(kStrUnlistedEvent), linked);
            // The question names the other event as the event list shows it; the text with its id
            // remains when the list has no such entry.
            for (int at = 0; at < m_eventList->count(); ++at) {
                if (m_eventList->itemData(at).toInt() == linked)
                    shown = m_eventList->itemText(at);
            }
            reverse = YesNoBox(ResString(kStrReverseAlternate), shown);
            if (!reverse) {
                m_alternate->setChecked(true);
                return;
            }
        }
        UnlinkAlternateEvent(db, current, reverse);
    }
    m_view->RefreshEvents(current);
}
