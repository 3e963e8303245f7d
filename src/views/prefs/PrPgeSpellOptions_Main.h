// The Main page of the spelling options: the words of the main dictionary.
#pragma once

#include "views/prefs/SpellWordsPage.h"

class CPrPgeSpellOptions_Main : public CSpellWordsPage
{
    Q_OBJECT
public:
    explicit CPrPgeSpellOptions_Main(QWidget* parent = nullptr) : CSpellWordsPage(false, parent) {}
};
