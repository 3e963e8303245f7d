#pragma once

#include "ui/SplitterBar.h"

// A splitter bar between a left and a right group of controls.
class CxSplitterWnd : public CSplitterBar
{
    Q_OBJECT

public:
    explicit CxSplitterWnd(QWidget* parent = nullptr);
    // Also sets the minimum pane sizes to 10 and 10.
    void BindWithControl(QWidget* dialog, QWidget* control);
};
