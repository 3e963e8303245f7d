/*
 * Gives the shared splitter bar a vertical orientation and adds nothing else.
 */
#include "ui/ySplitterWnd.h"

CySplitterWnd::CySplitterWnd(QWidget* parent)
    : CSplitterBar(Qt::Vertical, parent)
{
}
