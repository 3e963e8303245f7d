/*
 * Turns an event's place into the text of a list cell and writes a typed place back into the
 * event. The detail and the place's name are joined for display and split again on saving. The
 * functions that take a database open an events set for the length of the call and share no state.
 */
#include "views/individuals/EventPlaceCell.h"

#include "foundation/NullValues.h"
#include "model/EventsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/RecordTransaction.h"
#include "places/PlaceDetail.h"
#include "platform/db/DbException.h"
#include "ui/list/MyListCtrl.h"

namespace {

// Full names as the lists show them.
constexpr int kPlaceNameFlags = 32;

} // namespace

QString EventPlaceText(CEventsSet& event)
{
    QString text = event.m_PlaceModifier;
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    if (LongOrZero(event.m_Place) > 0) {
        CPlacesNamesSet places(event.GetDatabase());
        if (places.OpenChecked())
            text += places.GetFullName(event.m_Place, 0, kPlaceNameFlags);
    }
    return text;
}

void RememberEventPlace(CMyListCtrl& list, int row, int column, DbDatabase& db)
{
    // A row outside the list counts as id 0, so no event is looked up and the chosen value becomes
    // 0.
    const int id = row >= 0 && row < list.GetItemCount() ? list.GetRowData(row) : 0;
    CEventsSet event(&db);
    // A witnessed event's row holds minus its id.
    const bool found = id != 0 && event.OpenChecked() && event.FindByID(qAbs(id));
    list.listModel().SetLastChosenValue(column, found ? LongOrZero(event.m_Place) : 0);
}

bool WriteEventPlace(DbDatabase& db, int eventId, int placeName, const QString& typed)
{
    CEventsSet event(&db);
    if (eventId <= 0 || !event.OpenChecked() || !event.FindByID(eventId))
        return false;
    QString place = typed.trimmed();
    QString detail;
    SplitPlaceDetail(place, detail);
    // Nothing named, nothing kept in front of it.
    if (placeName <= 0)
        detail.clear();
    detail = detail.trimmed();
    // A negative placeName is compared and stored as 0. With place 7 and the detail "near" stored,
    // the same pair again returns false without an edit.
    if (LongOrZero(event.m_Place) == qMax(0, placeName) && event.m_PlaceModifier == detail)
        return false;
    try {
        event.Edit();
        event.SetFieldLong(event.m_Place, qMax(0, placeName));
        event.SetFieldText(event.m_PlaceModifier, detail);
        event.Update();
        return true;
    } catch (const DbException& error) {
        event.CancelUpdate();
        ShowOperationError(error);
        return false;
    }
}
