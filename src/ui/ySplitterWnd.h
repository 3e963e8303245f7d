#pragma once

#include "ui/SplitterBar.h"

// A splitter bar between a top and a bottom group of controls.
class CySplitterWnd : public CSplitterBar
{
    Q_OBJECT

public:
    explicit CySplitterWnd(QWidget* parent = nullptr);
};
