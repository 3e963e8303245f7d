/*
 * Translates between a stored correspondent (a kind and an id) and the record a linked edit holds.
 * Individuals and researchers keep their ids both ways. A place goes in as the id of its shown
 * name and comes back as the place that name belongs to, so setting and reading must use the same
 * kind.
 */
#include "views/research/CorrespondentLink.h"

#include "model/CorrespondenceSet.h"
#include "places/PlaceLookups.h"
#include "research/CorrespondenceLog.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"

namespace {

unsigned LinkTypeOfKind(int kind)
{
    switch (CorrespondentKind(kind)) {
    case CCorrespondenceSet::kIndividual: return LinkFlags::kLinkIndividuals;
    case CCorrespondenceSet::kPlace: return LinkFlags::kLinkPlaceNames;
    default: return LinkFlags::kLinkResearchers;
    }
}

} // namespace

void SetCorrespondentKind(CMyEdit& edit, int kind)
{
    edit.SetLinkType(LinkTypeOfKind(kind) | LinkFlags::kNoCreate | LinkFlags::kOpenPositive);
    edit.SetLinkedRecord(0);
    edit.clear();
}

void SetCorrespondentLink(CMyEdit& edit, DbDatabase* db, int kind, int id)
{
    edit.SetLinkType(LinkTypeOfKind(kind) | LinkFlags::kNoCreate | LinkFlags::kOpenPositive);
    if (id > 0 && db && CorrespondentKind(kind) == CCorrespondenceSet::kPlace)
        id = ShownNameOfPlace(*db, id);
    edit.SetLinkedRecord(id > 0 ? id : 0);
}

int CorrespondentOfEdit(CMyEdit& edit, DbDatabase* db, int kind)
{
    const int linked = edit.GetLinkedRecord();
    // No linked record gives 0 before any place lookup is tried.
    if (linked <= 0)
        return 0;
    if (db && CorrespondentKind(kind) == CCorrespondenceSet::kPlace)
        return PlaceOfName(*db, linked);
    return linked;
}
