/*
 * Reads and writes single values of the one settings row through a recordset that lives for one
 * call. Each accessor builds its own set, has Open bind the columns the table has, and then checks
 * for a row and for its column before touching the bound member. Ids kept per view kind go through
 * a table that maps a code to a column and a member; the researcher, data folder and marks name
 * their columns directly.
 */
#include "database/SettingsRow.h"

#include "foundation/NullValues.h"
#include "model/TamrixSet.h"
#include "platform/db/DbDatabase.h"

#include <QStringList>

namespace {

struct LastIdColumn
{
    int code;
    const char* column;
    qint32 CTamrixSet::*member;
};

// The column name serves the presence check and the member pointer carries the value, so both must
// name the same field. Code 54, for example, checks "Last Place" and reads m_LastPlace. Codes must
// stay unique, because the search stops at the first match.
constexpr LastIdColumn kLastIdColumns[] = {
    {0, "Last Individual", &CTamrixSet::m_LastIndividual},
    {43, "Last Citation", &CTamrixSet::m_LastCitation},
    {44, "Last Correspondence", &CTamrixSet::m_LastCorrespondence},
    {47, "Last Event Template", &CTamrixSet::m_LastEventTemplate},
    {50, "Last List", &CTamrixSet::m_LastList},
    {51, "Last Media", &CTamrixSet::m_LastMedia},
    {54, "Last Place", &CTamrixSet::m_LastPlace},
    {56, "Last Project", &CTamrixSet::m_LastProject},
    {59, "Last Research Target", &CTamrixSet::m_LastResearchTarget},
    {60, "Last Researcher", &CTamrixSet::m_LastResearcher},
    {62, "Last Source", &CTamrixSet::m_LastSource},
    {63, "Last Source Template", &CTamrixSet::m_LastSourceTemplate},
    {76, "Home Individual", &CTamrixSet::m_HomeIndividual},
    {83, "Last Event Template Group", &CTamrixSet::m_LastEventTemplateGroup},
    {84, "Last Event Template Language", &CTamrixSet::m_LastEventTemplateLanguage},
};

const LastIdColumn* FindLastIdColumn(int code)
{
    for (const LastIdColumn& entry : kLastIdColumns) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

} // namespace

// The restriction has to come before the set opens, since it decides which columns are bound.
// Callers then test GetFieldIndex, which is below 0 for a column left out.
void CSettingsRow::Open(CTamrixSet& settings) const
{
    QStringList columns;
    for (const DbFieldInfo& field : m_database.GetFields(QStringLiteral("Tamrix")))
        columns << field.name;
    settings.RestrictToColumns(columns);
    settings.Open();
}

int CSettingsRow::GetLastRecordID(int code) const
{
    const LastIdColumn* entry = FindLastIdColumn(code);
    if (!entry)
        return 0;
    CTamrixSet settings(&m_database);
    Open(settings);
    if (settings.IsEOF() || settings.GetFieldIndex(QString::fromLatin1(entry->column)) < 0)
        return 0;
    return LongOrZero(settings.*(entry->member));
}

void CSettingsRow::SetLastRecordID(int code, int id) const
{
    const LastIdColumn* entry = FindLastIdColumn(code);
    if (!entry)
        return;
    CTamrixSet settings(&m_database);
    Open(settings);
    if (settings.IsEOF() || !settings.CanUpdate() || settings.GetFieldIndex(QString::fromLatin1(entry->column)) < 0)
        return;
    settings.Edit();
    settings.*(entry->member) = id;
    // Both branches end the edit begun above: a changed id is saved, and an id equal to the stored
    // one is dropped without a write.
    if (settings.IsFieldDirty(&(settings.*(entry->member))))
        settings.Update();
    else
        settings.CancelUpdate();
}

int CSettingsRow::StoredResearcher() const
{
    CTamrixSet settings(&m_database);
    Open(settings);
    if (settings.IsEOF() || settings.GetFieldIndex(QStringLiteral("Researcher ID")) < 0)
        return 0;
    const qint32 id = settings.m_ResearcherID;
    // The null marker, 0 and negative ids all come back as 0; a stored 12 comes back as 12.
    return id == NO_VALUE || id <= 0 ? 0 : id;
}

void CSettingsRow::StoreResearcher(int researcherId) const
{
    CTamrixSet settings(&m_database);
    Open(settings);
    // An empty table is not refused here, unlike in SetLastRecordID, because the branch below adds
    // the row.
    if (!settings.CanUpdate() || settings.GetFieldIndex(QStringLiteral("Researcher ID")) < 0)
        return;
    if (settings.IsEOF()) {
        settings.AddNew();
        settings.m_ResearcherID = researcherId;
        settings.Update();
    } else if (settings.m_ResearcherID != researcherId) {
        settings.Edit();
        settings.m_ResearcherID = researcherId;
        settings.Update();
    }
}

QString CSettingsRow::DataFolder() const
{
    CTamrixSet settings(&m_database);
    Open(settings);
    if (settings.IsEOF() || settings.GetFieldIndex(QStringLiteral("Data Folder")) < 0)
        return QString();
    return settings.m_DataFolder;
}

bool CSettingsRow::ReadMarks(QByteArray& value) const
{
    CTamrixSet settings(&m_database);
    Open(settings);
    // On false the caller's value is left as it was.
    if (settings.IsEOF() || settings.GetFieldIndex(QStringLiteral("Marks")) < 0)
        return false;
    value = settings.m_Marks;
    return true;
}

void CSettingsRow::WriteMarks(const QByteArray& value) const
{
    CTamrixSet settings(&m_database);
    Open(settings);
    if (settings.IsEOF() || !settings.CanUpdate() || settings.GetFieldIndex(QStringLiteral("Marks")) < 0)
        return;
    settings.Edit();
    settings.m_Marks = value;
    // The field is flagged non-null and dirty by hand, so Update writes it without comparing it
    // with the stored bytes.
    settings.SetFieldNull(&settings.m_Marks, false);
    settings.SetFieldDirty(&settings.m_Marks);
    settings.Update();
}
