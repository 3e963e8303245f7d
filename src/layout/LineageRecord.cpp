/*
 * Converts a lineage selection to and from its archive record: two counted lists, then a fixed run
 * of integers. The integers carry no names, so the field lists of the writer and the reader must
 * stay in the same order. A write or a successful read also leaves the stored copies equal to the
 * current lists.
 */
#include "layout/LineageRecord.h"

#include "database/LineageStruct.h"
#include "layout/LayoutArchive.h"

namespace {

// The first version whose selection record holds the option choice.
constexpr int kOptionChoiceVersion = 3600;

} // namespace

void WriteLineageRecord(CLayoutArchive& archive, CLineageStruct& lineage)
{
    lineage.m_StoredMembers = lineage.m_Members;
    lineage.m_StoredMemberNames = lineage.m_MemberNames;
    archive.WriteInt(qint32(lineage.m_Members.size()));
    for (const int entry : std::as_const(lineage.m_Members))
        archive.WriteInt(entry);
    archive.WriteInt(qint32(lineage.m_MemberNames.size()));
    for (const QString& name : std::as_const(lineage.m_MemberNames))
        archive.WriteString(name);
    for (const int value : {lineage.m_AncestorMode, lineage.m_AncestorDateLimit, lineage.m_AncestorGenerations,
             lineage.m_DescendantMode, lineage.m_DescendantDateLimit, lineage.m_DescendantGenerations,
             lineage.m_RelationFilter, lineage.m_UpwardMode, lineage.m_UpwardGenerations, lineage.m_DownwardMode,
             lineage.m_DownwardGenerations, lineage.m_LimitSwitch, lineage.m_OptionChoice, lineage.m_OptionBits})
        archive.WriteInt(value);
}

bool ReadLineageRecord(CLayoutArchive& archive, CLineageStruct& lineage, int fileVersion)
{
    // A failed count is -1, so the loop runs zero times; each member takes 4 bytes.
    const qint64 entryCount = archive.ReadCount(4);
    QList<int> entries;
    for (qint64 i = 0; i < entryCount && !archive.Failed(); ++i)
        entries.append(archive.ReadInt());
    // The shortest name is its one-byte length.
    const qint64 nameCount = archive.ReadCount(1);
    QStringList names;
    for (qint64 i = 0; i < nameCount && !archive.Failed(); ++i)
        names.append(archive.ReadString());
    for (int* field : {&lineage.m_AncestorMode, &lineage.m_AncestorDateLimit, &lineage.m_AncestorGenerations,
             &lineage.m_DescendantMode, &lineage.m_DescendantDateLimit, &lineage.m_DescendantGenerations,
             &lineage.m_RelationFilter, &lineage.m_UpwardMode, &lineage.m_UpwardGenerations,
             &lineage.m_DownwardMode, &lineage.m_DownwardGenerations, &lineage.m_LimitSwitch})
        *field = archive.ReadInt();
    // Records below version 3600 have no such integer; reading one there would take the bytes of
    // m_OptionBits instead.
    lineage.m_OptionChoice = fileVersion >= kOptionChoiceVersion ? archive.ReadInt() : 0;
    lineage.m_OptionBits = archive.ReadInt();
    // The lists are assigned only after the whole record was read, so a failure keeps the old
    // ones; the integer fields have already been overwritten by then.
    if (archive.Failed())
        return false;
    lineage.m_StoredMembers = entries;
    lineage.m_StoredMemberNames = names;
    lineage.m_Members = entries;
    lineage.m_MemberNames = names;
    return true;
}

