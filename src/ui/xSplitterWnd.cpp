/*
 * Sets up a horizontal bar whose minimum pane sizes are fixed before binding.
 */
#include "ui/xSplitterWnd.h"

CxSplitterWnd::CxSplitterWnd(QWidget* parent)
    : CSplitterBar(Qt::Horizontal, parent)
{
}

void CxSplitterWnd::BindWithControl(QWidget* dialog, QWidget* control)
{
    SetMinPaneSizes(10, 10);
    CSplitterBar::BindWithControl(dialog, control);
}
