// The database document's lookups: each member answers through the lookup
// caches the document owns (CLookupCaches), the loaders on its database.
#include "database/TamrixDoc.h"

// The connection is fetched at each call and handed to the loader, so a load works on the database
// the document has at that moment.
bool CTamrixDoc::LoadEventTags(int language, int flags)
{
    return m_LookupCaches.LoadEventTags(GetDatabase(), language, flags);
}

// The target list is passed on as it comes, and filling it is left to the caches.
bool CTamrixDoc::LoadIdentifierTypes(int language, int flags, QList<CIdentTypeEntry>* target)
{
    return m_LookupCaches.LoadIdentifierTypes(GetDatabase(), language, flags, target);
}

bool CTamrixDoc::LoadFlagNames(int language, int flags, QList<CFlagNameEntry>* target)
{
    return m_LookupCaches.LoadFlagNames(GetDatabase(), language, flags, target);
}

// Returns nothing, so a caller cannot tell from the call whether the slots were loaded.
void CTamrixDoc::LoadNameTypeSlots()
{
    m_LookupCaches.LoadNameTypeSlots(GetDatabase());
}

void CTamrixDoc::LoadLookupCaches()
{
    m_LookupCaches.LoadLookupCaches(GetDatabase());
}

// No database is passed here or in the const lookups below: they answer from what the caches hold,
// so the matching load has to come first.
int CTamrixDoc::FindIdentTypeIndex(int typeId) const
{
    return m_LookupCaches.FindIdentTypeIndex(typeId);
}

int CTamrixDoc::GetEventTagType(int typeId) const
{
    return m_LookupCaches.GetEventTagType(typeId);
}

QString CTamrixDoc::GetEventTagAbbrev(int typeId) const
{
    return m_LookupCaches.GetEventTagAbbrev(typeId);
}

int CTamrixDoc::FindEventTagByName(const QString& tag) const
{
    return m_LookupCaches.FindEventTagByName(tag);
}

QString CTamrixDoc::GetEventTagName(int typeId, int flags) const
{
    return m_LookupCaches.GetEventTagName(typeId, flags);
}

void CTamrixDoc::FillEventTagCombo(CComboBoxItems& combo, int flags) const
{
    m_LookupCaches.FillEventTagCombo(combo, flags);
}

// Passes on the caches' own reference without copying the list; a caller that needs the entries
// beyond a later load should take a copy.
const QList<CFlagNameEntry>& CTamrixDoc::GetFlagNameCache(int table, bool output) const
{
    return m_LookupCaches.GetFlagNameCache(table, output);
}

QString CTamrixDoc::GetFlagName(int flagId, int flags) const
{
    return m_LookupCaches.GetFlagName(flagId, flags);
}

QString CTamrixDoc::GetFlagNames(int flagId, int flags) const
{
    return m_LookupCaches.GetFlagNames(flagId, flags);
}

int CTamrixDoc::GetNameTypeSlot(int slot) const
{
    return m_LookupCaches.GetNameTypeSlot(slot);
}

int CTamrixDoc::FindEventTemplate(const QString& tag, const QString& name) const
{
    return m_LookupCaches.FindEventTemplate(tag, name);
}

// The events set is const here and in ResolveFamilyRole, and the result comes back in two parts,
// the bool and the value behind index.
bool CTamrixDoc::ResolveEventRole(int individualId, const CEventsSet& events, int* index) const
{
    return m_LookupCaches.ResolveEventRole(individualId, events, index);
}

bool CTamrixDoc::ResolveFamilyRole(int individualId, const CEventsSet& events, int* index) const
{
    return m_LookupCaches.ResolveFamilyRole(individualId, events, index);
}

// Takes the events set as non-const, unlike the role lookups above, so callers should not count on
// it being unchanged afterwards.
void CTamrixDoc::MarkUsedEventTags(int individualId, CEventsSet& events)
{
    m_LookupCaches.MarkUsedEventTags(individualId, events);
}

// Needs the connection as well as the tag record, so unlike the lookups it depends on the
// document's database.
void CTamrixDoc::PropagateEventTagValues(const CEventTagsSet& tagRecord)
{
    m_LookupCaches.PropagateEventTagValues(GetDatabase(), tagRecord);
}

void CTamrixDoc::FillRoleSet(CMemorySet& set, int flag) const
{
    m_LookupCaches.FillRoleSet(set, flag);
}

void CTamrixDoc::ResetLookupRunCounters()
{
    m_LookupCaches.ResetLookupRunCounters();
}
