// The find settings' way into the record windows: a note or a field found
// in the database opens the window of its record on the page that shows it,
// and the page's field of the hit (a formatted text, or a one-line field
// such as a name or a title) becomes the field searched.
#pragma once

#include "queries/FindSettings.h"

#include <memory>

class CFindField;

class CFindHitOpener
{
public:
    CFindHitOpener();
    ~CFindHitOpener();
    CFindHitOpener(const CFindHitOpener&) = delete;
    CFindHitOpener& operator=(const CFindHitOpener&) = delete;

    // Installs one opener for the program's find settings; once at start-up.
    static void Install();
    // The field of the hit's page; none when its window or page cannot be
    // opened or shows no formatted text.
    CFindField* Open(const CFindSettings::Hit& hit);

private:
    std::unique_ptr<CFindField> m_field;
};
