/*
 * Shows a document's flags as a checkable list and converts between check marks and flag ids. Fill
 * stores each id in its row under Qt::UserRole, and the other methods rely on that, not on the
 * row's position.
 */
#include "ui/controls/PickerFlagList.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "ui/ControlNames.h"

CPickerFlagList::CPickerFlagList(QWidget* parent)
    : QListWidget(parent)
{
    NameControl(this, u"flagList", 1625);
    setMaximumHeight(70);
    setToolTip(ResString(514));
    connect(this, &QListWidget::itemChanged, this, &CPickerFlagList::flagsChanged);
}

void CPickerFlagList::Fill(CTamrixDoc* document, int cacheFlags)
{
    // Building rows and setting check marks would emit itemChanged, and so flagsChanged, for each
    // step. The blocker holds until the method returns.
    const QSignalBlocker quiet(this);
    clear();
    if (!document)
        return;
    QList<CFlagNameEntry> flags;
    document->Lookups().LoadFlagNames(0, kCacheBestLanguage | cacheFlags, &flags);
    for (const CFlagNameEntry& flag : std::as_const(flags)) {
        // Passing the list as parent appends the row and gives the list its ownership. A flag
        // without a name shows its tag.
        auto* item = new QListWidgetItem(flag.name.isEmpty() ? flag.tag : flag.name, this);
        item->setData(Qt::UserRole, flag.flagId);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

QList<int> CPickerFlagList::CheckedIds() const
{
    QList<int> ids;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->checkState() == Qt::Checked)
            ids.append(item(row)->data(Qt::UserRole).toInt());
    }
    return ids;
}

bool CPickerFlagList::AnyChecked() const
{
    for (int row = 0; row < count(); ++row) {
        if (item(row)->checkState() == Qt::Checked)
            return true;
    }
    return false;
}

void CPickerFlagList::SetCheckedIds(const QList<int>& ids)
{
    const QSignalBlocker quiet(this);
    // Ids that match no row are ignored, and an empty list unchecks every row.
    for (int row = 0; row < count(); ++row)
        item(row)->setCheckState(ids.contains(item(row)->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
}
