// The programs page: for each kind of file, the program's own viewer or the
// one the system offers.
#pragma once

#include "views/prefs/PrefsPage.h"

class CPrefsPrograms : public CPrefsPage
{
    Q_OBJECT

public:
    explicit CPrefsPrograms(COptionsDoc& options, QWidget* parent = nullptr);
};
