// The browse lists of the record views, kept by the document so that the
// database browser can show what each view is walking through.
#include "database/TamrixDoc.h"

namespace {

struct BrowseListOfKind
{
    int viewKind;
    int code;
};

// The list codes of the view kinds with browse lists; any other kind uses
// the individuals' list.
constexpr BrowseListOfKind kBrowseLists[] = {
    {0, 51}, {16, 62}, {43, 54}, {44, 57}, {51, 56}, {54, 53}, {56, 60}, {59, 59}, {60, 58}, {62, 55},
};
constexpr int kDefaultBrowseList = 51;

} // namespace

int CTamrixDoc::BrowseListCodeOfViewKind(int viewKind)
{
    for (const BrowseListOfKind& entry : kBrowseLists) {
        if (entry.viewKind == viewKind)
            return entry.code;
    }
    return kDefaultBrowseList;
}

void CTamrixDoc::SetBrowseListSet(int viewKind, const QList<int>& ids)
{
    const int code = BrowseListCodeOfViewKind(viewKind);
    CMemorySet* list = GetMemorySet(code);
    Q_ASSERT(list); // every browse-list code lies within the memory-list range
    list->SetIDs(ids);
    emit browseListChanged(code);
}
