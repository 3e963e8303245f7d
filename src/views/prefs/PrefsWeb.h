// The web page: the home page and the folder and names of web output.
#pragma once

#include "views/prefs/PrefsPage.h"

class CPrefsWeb : public CPrefsPage
{
    Q_OBJECT

public:
    explicit CPrefsWeb(COptionsDoc& options, QWidget* parent = nullptr);
    void OnBrowseLocalFolder();
};
