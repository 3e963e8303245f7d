/*
 * Answers the list comparators' reads of rows and display texts, using whichever document is
 * active. InstallDocumentSortSource registers ActiveSource, which finds or makes the document's
 * source in a map; that source then reads by table and ID. Column lists and sort recordsets are
 * gathered on demand and kept until ReleaseSortRecordsets. The reading methods check that the
 * database is open and turn a DbException into false or an empty string, so a failed read does not
 * break off the sort.
 */
#include "database/DocSortRecordSource.h"

#include "database/TamrixDoc.h"
#include "foundation/ListSort.h"
#include "foundation/RtfPlainTextReader.h"
#include "model/ContactsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/ProjectSet.h"
#include "model/ResearchSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbSchema.h"
#include "platform/db/DbStatement.h"

#include <map>

namespace {

// One sort source per open document, made on first use and dropped with it.
std::map<const CTamrixDoc*, std::unique_ptr<CDocSortRecordSource>>& sources()
{
    static std::map<const CTamrixDoc*, std::unique_ptr<CDocSortRecordSource>> map;
    return map;
}

CSortRecordSource* ActiveSource()
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    if (!doc || !doc->GetDatabase() || !doc->GetDatabase()->IsOpen())
        return nullptr;
    auto& map = sources();
    auto it = map.find(doc);
    if (it == map.end()) {
        it = map.emplace(doc, std::make_unique<CDocSortRecordSource>(doc)).first;
        // The entry must go with the document, or a later document allocated at the same address
        // would find the old source. The captured pointer serves only as a key.
        QObject::connect(doc, &QObject::destroyed, [doc] { sources().erase(doc); });
    }
    return it->second.get();
}

} // namespace

CDocSortRecordSource::CDocSortRecordSource(CTamrixDoc* doc)
    : m_pDoc(doc)
{
}

CDocSortRecordSource::~CDocSortRecordSource() = default;

bool CDocSortRecordSource::ReadSortRow(const QString& table, int id, QVariantHash& row)
{
    DbDatabase* db = m_pDoc->GetDatabase();
    if (!db || !db->IsOpen())
        return false;
    try {
        auto columns = m_columns.find(table);
        if (columns == m_columns.end()) {
            // A missing table is not remembered and is checked again on the next call, while a
            // known one skips this check until its columns are released.
            if (!db->HasTable(table))
                return false;
            QStringList names;
            for (const DbFieldInfo& field : db->GetFields(table))
                names << field.name;
            columns = m_columns.insert(table, names);
        }
        if (!columns->contains(QStringLiteral("ID")))
            return false;
        DbStatement& stmt = db->CachedStatement(
            QStringLiteral("SELECT * FROM %1 WHERE [ID] = ?").arg(DbQuoteName(table)));
        // If an earlier call threw after stepping, the cached statement is still in mid-run, and
        // SQLite refuses to bind values to it in that state.
        stmt.Reset();
        stmt.Bind(1, id);
        const bool found = stmt.Step();
        if (found) {
            // Cleared only on a hit, so a miss leaves the caller's row as it was.
            row.clear();
            for (int i = 0; i < stmt.ColumnCount(); ++i)
                row.insert(stmt.ColumnName(i), stmt.Value(i));
        }
        // Ends the read after its one row; an unfinished statement would keep SQLite's read
        // transaction open.
        stmt.Reset();
        return found;
    } catch (const DbException&) {
        return false;
    }
}

CIDNameSet* CDocSortRecordSource::SortSet(const QString& table)
{
    auto it = m_sets.find(table);
    if (it != m_sets.end())
        return it->get();
    DbDatabase* db = m_pDoc->GetDatabase();
    std::shared_ptr<CIDNameSet> set;
    if (table == QLatin1String("Sources"))
        set = std::make_shared<CSourcesSet>(db);
    else if (table == QLatin1String("Source Templates"))
        set = std::make_shared<CSourceTemplateSet>(db);
    else if (table == QLatin1String("Research"))
        set = std::make_shared<CResearchSet>(db);
    else if (table == QLatin1String("Project Objectives"))
        set = std::make_shared<CProjectSet>(db);
    else if (table == QLatin1String("Contacts"))
        set = std::make_shared<CContactsSet>(db);
    if (set && !set->OpenChecked())
        set.reset();
    // Null is stored too, so a table without a set, or one whose set did not open, is not tried
    // again until the release. The map owns the set, and the returned pointer lasts no longer than
    // its entry.
    m_sets.insert(table, set);
    return set.get();
}

QString CDocSortRecordSource::GetDisplayName(const QString& table, int id)
{
    if (!m_pDoc->GetDatabase() || !m_pDoc->GetDatabase()->IsOpen())
        return QString();
    try {
        // FindByID places the set on the record that GetDisplayName then reads. An ID not found
        // gives an empty string; only a null set falls through to [Name].
        if (CIDNameSet* set = SortSet(table))
            return set->FindByID(id) ? set->GetDisplayName() : QString();
    } catch (const DbException&) {
        return QString();
    }
    // A table without a recordset of its own shows its [Name].
    QVariantHash row;
    return ReadSortRow(table, id, row) ? row.value(QStringLiteral("Name")).toString() : QString();
}

QString CDocSortRecordSource::GetFullPlaceName(int placeNameId)
{
    DbDatabase* db = m_pDoc->GetDatabase();
    if (!db || !db->IsOpen())
        return QString();
    try {
        CPlacesNamesSet names(db);
        return names.GetFullName(placeNameId, -1, 0);
    } catch (const DbException&) {
        return QString();
    }
}

QString CDocSortRecordSource::GetCaptionNote(int mediaId)
{
    DbDatabase* db = m_pDoc->GetDatabase();
    if (!db || !db->IsOpen())
        return QString();
    try {
        // The lowest [ID] wins when several notes match: of notes 12 and 40, note 12 is the
        // caption.
        const QVariant note = db->QueryValue(
            QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'M' AND [Ref] = ? AND [Note Type] = 'C' "
                           "ORDER BY [ID] LIMIT 1"),
            {mediaId});
        return CRtfPlainTextReader::ToPlainText(note.toString());
    } catch (const DbException&) {
        return QString();
    }
}

void CDocSortRecordSource::ReleaseSortRecordsets()
{
    m_sets.clear();
    m_columns.clear();
}

void InstallDocumentSortSource()
{
    // Registers the function, not a source, so the active document is looked up anew whenever it
    // is called.
    SetSortRecordSourceProvider(&ActiveSource);
}
