#include "ui/controls/ViewButton.h"

#include <QIcon>

CViewButton::CViewButton(QWidget* parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(false);
    UpdatePicture();
    connect(this, &QToolButton::toggled, this, [this] { UpdatePicture(); });
}

void CViewButton::SetCheck(bool checked)
{
    const bool blocked = blockSignals(true);
    setChecked(checked);
    blockSignals(blocked);
    UpdatePicture();
}

void CViewButton::UpdatePicture()
{
    // Two pictures: a plain list while no browse list is in force, a list
    // with a check once one is.
    const QIcon icon = QIcon::fromTheme(isChecked() ? QStringLiteral("view-filter") : QStringLiteral("view-list-details"));
    if (!icon.isNull())
        setIcon(icon);
    else
        setText(isChecked() ? QStringLiteral("\u2611") : QStringLiteral("\u2630"));
}
