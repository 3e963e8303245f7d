// The User page of the spelling options: the words of the user dictionary,
// which can also be moved into the main dictionary.
#pragma once

#include "views/prefs/SpellWordsPage.h"

class CPrPgeSpellOptions_User : public CSpellWordsPage
{
    Q_OBJECT
public:
    explicit CPrPgeSpellOptions_User(QWidget* parent = nullptr) : CSpellWordsPage(true, parent) {}
};
