// A chart box: shows one or two individuals (its person entries). The find
// object dialog asks for the individuals, the flags of the first entry and
// every box of the chart that shows the first entry's individual.
#pragma once

#include "layout/DrawObj.h"

#include <QList>

class CBox : public CDrawObj
{
public:
    // A first entry with this flag is a box the chart marks (the dialog's
    // "marked chart boxes").
    static constexpr int kPersonMarked = 0x200;

    // The individual of entry 0 or 1; 0 for none.
    int GetPersonId(int entry) const { return entry == 0 ? m_firstPersonId : entry == 1 ? m_secondPersonId : 0; }
    int GetFirstPersonFlags() const { return m_firstPersonFlags; }
    // Every box of the chart that shows the first entry's individual, in
    // chart order (this box among them).
    const QList<CBox*>& GetBoxesOfFirstPerson() const { return m_firstPersonBoxes; }

    int m_firstPersonId = 0;
    int m_secondPersonId = 0;
    int m_firstPersonFlags = 0;
    QList<CBox*> m_firstPersonBoxes;
};
