// The items of the find dialog's scope tree, top to bottom: what each item
// says, the bit it adds to the scope mask when checked, its depth, the code
// it adds to the scope text and its drawing flags. The dialog shows them;
// the search reads only the bits and codes.
#pragma once

#include <QList>
#include <QString>

struct FindScopeItem
{
    int text;     // string id
    quint32 bit;  // scope-mask bit
    int level;    // depth in the tree, 0 at the top
    const char* code; // "" when the item adds no code
    int flags;    // 8 the active-field item, 2 a parent of the database items, 4 a field
};

// The 129 items in tree order.
const QList<FindScopeItem>& FindScopeItems();

// The scope text of a set of checked codes: ";" before the first and after
// each; empty when there is none.
QString FindScopeText(const QList<QString>& codes);
