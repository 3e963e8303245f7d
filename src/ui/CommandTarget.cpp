/*
 * Finds a widget's command interface by run-time cast; null without one.
 */
#include "ui/CommandTarget.h"

#include <QWidget>

CCommandTarget* CommandTargetOf(QWidget* view)
{
    return dynamic_cast<CCommandTarget*>(view);
}
