/*
 * Writes or reads a person selection as a fixed sequence: members, names, twelve settings, list
 * choice and option bits. Nothing in the stream names a field, so both branches must keep the same
 * order.
 */
#include "reportdefs/LineageRecord.h"

#include "reportdefs/ReportTypes.h"

#include "database/LineageStruct.h"
#include "layout/LayoutArchive.h"

void SerializeLineage(CLayoutArchive& archive, CLineageStruct& lineage, int version)
{
    // One array drives both directions, so its order is the file order; moving an entry makes
    // existing files read into the wrong settings.
    int* const settings[] = {&lineage.m_AncestorMode, &lineage.m_AncestorDateLimit, &lineage.m_AncestorGenerations,
        &lineage.m_DescendantMode, &lineage.m_DescendantDateLimit, &lineage.m_DescendantGenerations,
        &lineage.m_RelationFilter, &lineage.m_UpwardMode, &lineage.m_UpwardGenerations, &lineage.m_DownwardMode,
        &lineage.m_DownwardGenerations, &lineage.m_SexFilter};
    if (archive.IsStoring()) {
        archive.WriteInt(int(lineage.m_Members.size()));
        for (int member : std::as_const(lineage.m_Members))
            archive.WriteInt(member);
        archive.WriteInt(int(lineage.m_MemberNames.size()));
        for (const QString& name : std::as_const(lineage.m_MemberNames))
            archive.WriteString(name);
        lineage.m_SavedMembers = lineage.m_Members;
        lineage.m_SavedMemberNames = lineage.m_MemberNames;
        for (int* value : settings)
            archive.WriteInt(*value);
        archive.WriteInt(lineage.m_ListChoice);
        archive.WriteInt(lineage.m_OptionBits);
        return;
    }
    lineage.m_SavedMembers.clear();
    lineage.m_SavedMemberNames.clear();
    // The argument is the least number of bytes an element takes: 4 for an int here, 1 for a
    // string below.
    const qint64 members = archive.ReadCount(4);
    for (qint64 i = 0; i < members && !archive.Failed(); ++i)
        lineage.m_SavedMembers.append(archive.ReadInt());
    const qint64 names = archive.ReadCount(1);
    for (qint64 i = 0; i < names && !archive.Failed(); ++i)
        lineage.m_SavedMemberNames.append(archive.ReadString());
    for (int* value : settings)
        *value = archive.ReadInt();
    // Older files hold no list choice; reading one anyway would take the option bits in its place
    // and shift all that follows.
    lineage.m_ListChoice = version >= ReportVersion::kPersonGroupMasks ? archive.ReadInt() : 0;
    lineage.m_OptionBits = archive.ReadInt();
}
