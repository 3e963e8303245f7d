/*
 * Shows and saves the address and the flags of the place selected in the places view, building on
 * the general contact page. The flags as last loaded are the baseline: a save compares the checked
 * ones with it and writes only the differences. A save either writes at once, or holds the flags
 * until WritePendingRows, after which PendingRowsWritten or PendingRowsLost settles the state.
 */
#include "views/places/PlacesContactPage.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/PlaceFlagsSet.h"
#include "model/PlacesSet.h"
#include "model/RecordTransaction.h"
#include "ui/controls/PickerFlagList.h"
#include "views/places/PlacesView.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

enum : int { kStrPlacesContactCaption = 43802, kStrPlacesContactFlags = 514 };

} // namespace

CPlacesContactPage::CPlacesContactPage(CPlacesView* view)
    : CContactPage(view->places()->GetDatabase(), ResString(kStrPlacesContactCaption))
    , m_view(view)
{
    // A place has one address: no list of them, no kinds or sharing.
    for (QWidget* unused : std::initializer_list<QWidget*>{addressTypeCombo, preferredCheck, historicalCheck, groupCheck,
             groupNameEdit, contactScroll, newButton, deleteButton})
        unused->hide();
    flagList = new CPickerFlagList(this);
    NameControl(flagList, u"flagList", 1625);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // Taken before anything is added, as adding the label raises the row count; the list then
        // goes one row below the label.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(ResString(kStrPlacesContactFlags) + QLatin1Char(':'), this), row, 0);
        grid->addWidget(flagList, row + 1, 0, 1, 4);
    }
    FillFlagList(false);
}

// Filling rebuilds the rows and with them the checks, so a reload saves first, stops if that
// fails, and loads the record again afterwards. The constructor passes false because no record is
// loaded yet.
void CPlacesContactPage::FillFlagList(bool reload)
{
    if (reload && !SaveRecord())
        return;
    flagList->Fill(m_view->database(), kCachePlaceFlags);
    if (reload)
        LoadRecord();
}

// Asks for each listed flag whether the place has it and makes the result the new baseline. A
// place without an id gets an empty baseline and no checks.
void CPlacesContactPage::CheckPlaceFlags()
{
    const int placeId = m_view->GetShownID();
    m_loadedFlags.clear();
    if (placeId > 0) {
        CPlaceFlagsSet flags(m_view->places()->GetDatabase());
        for (int row = 0; row < flagList->count(); ++row) {
            const int flag = flagList->item(row)->data(Qt::UserRole).toInt();
            if (flags.HasFlag(placeId, flag))
                m_loadedFlags << flag;
        }
    }
    flagList->SetCheckedIds(m_loadedFlags);
}

void CPlacesContactPage::LoadRecord()
{
    // The owner must be set before the base loads, or it would load for the place shown before.
    SetOwner(QStringLiteral("P"), m_view->GetShownID());
    CContactPage::LoadRecord();
    CheckPlaceFlags();
}

bool CPlacesContactPage::SaveRecord()
{
    if (!holdsData())
        return true;
    const int placeId = m_view->GetShownID();
    if (SavesWithRecord()) {
        // Taken now, written with the place (WritePendingRows) once a new
        // place has its id.
        if (placeId > 0)
            SetOwner(QStringLiteral("P"), placeId);
        if (!CContactPage::SaveRecord())
            return false;
        m_dueFlags = flagList->CheckedIds();
        // Both lists are sorted so that only their content counts: 7, 3 loaded and 3, 7 checked is
        // no change.
        std::sort(m_dueFlags.begin(), m_dueFlags.end());
        QList<int> loaded = m_loadedFlags;
        std::sort(loaded.begin(), loaded.end());
        m_flagsDue = m_dueFlags != loaded;
        return true;
    }
    // A new place has no address until the general page wrote it.
    if (placeId <= 0)
        return true;
    SetOwner(QStringLiteral("P"), placeId);
    QList<int> checked = flagList->CheckedIds();
    std::sort(checked.begin(), checked.end());
    QList<int> loaded = m_loadedFlags;
    std::sort(loaded.begin(), loaded.end());
    const bool flagsChanged = checked != loaded;
    if (!flagsChanged)
        return CContactPage::SaveRecord();
    // Address and flags succeed together or not at all. The baseline moves only after success, so
    // a failed save still finds the flags changed the next time.
    const bool written = RunAllOrNothing(m_view->places()->GetDatabase(), [&] {
        return CContactPage::SaveRecord() && WriteFlags(placeId, checked);
    });
    if (written)
        m_loadedFlags = checked;
    return written;
}

// Compares each listed flag with the baseline. With 3, 7 loaded and 7, 9 checked, it clears 3,
// sets 9 and leaves 7 alone.
bool CPlacesContactPage::WriteFlags(int placeId, const QList<int>& checked)
{
    CPlaceFlagsSet flags(m_view->places()->GetDatabase());
    for (int row = 0; row < flagList->count(); ++row) {
        const int flag = flagList->item(row)->data(Qt::UserRole).toInt();
        const bool on = checked.contains(flag);
        if (on != m_loadedFlags.contains(flag))
            flags.SetFlag(placeId, flag, on);
    }
    return true;
}

// Writes what SaveRecord held back, the address before the flags. The baseline is not moved here,
// because the rows can still be lost until PendingRowsWritten is called.
bool CPlacesContactPage::WritePendingRows()
{
    const int placeId = m_view->GetShownID();
    if (placeId <= 0)
        return true;
    // A new place was written by the general page before: its address
    // is linked to it.
    SetOwner(QStringLiteral("P"), placeId);
    if (!CContactPage::WritePendingRows())
        return false;
    return !m_flagsDue || WriteFlags(placeId, m_dueFlags);
}

void CPlacesContactPage::PendingRowsWritten()
{
    CContactPage::PendingRowsWritten();
    if (m_flagsDue)
        m_loadedFlags = m_dueFlags;
    m_flagsDue = false;
}

void CPlacesContactPage::PendingRowsLost()
{
    CContactPage::PendingRowsLost();
    // The flags stay as loaded: the next save writes them again.
    m_flagsDue = false;
}
