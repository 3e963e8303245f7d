// The correspondent field of the correspondence windows: one linked-record
// edit whose records follow the correspondent kind (individuals, places or
// researchers). A place is linked through its shown name, so the edit can
// offer and complete place names; the record stored is the place.
#pragma once

class CMyEdit;
class DbDatabase;

// Sets the edit to link records of the kind and shows the correspondent.
void SetCorrespondentLink(CMyEdit& edit, DbDatabase* db, int kind, int id);
// Only the kind of records the edit links; the shown record is cleared.
void SetCorrespondentKind(CMyEdit& edit, int kind);
// The correspondent the edit names: an individual, a place or a
// researcher; 0 for none.
int CorrespondentOfEdit(CMyEdit& edit, DbDatabase* db, int kind);
