// The style page: what a source citation says where its source has no place,
// publisher or date of publication, and the status bar's language flags.
#pragma once

#include "views/prefs/PrefsPage.h"

class CPrefsStyle : public CPrefsPage
{
    Q_OBJECT

public:
    explicit CPrefsStyle(COptionsDoc& options, QWidget* parent = nullptr);
};
