/*
 * Fills the dialog's facts from one file. Inspect clears the old results, takes time and size from
 * the file system and passes Count to ReadFamilyDatabase, which chooses the connection, runs the
 * callback and closes what it opened itself. WriteStructureReport goes the same way with another
 * callback. Database errors caught here become messages, and callers see only false or empty
 * counts.
 */
#include "database/DatabaseInfo.h"

#include "database/DatabaseReports.h"
#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace {

constexpr int kStrNotFamilyDatabase = 41788;
constexpr int kCollatingOrderGeneral = 1033;

// Compares with IsSameFile rather than by text and passes over documents whose database is not
// open. Null means that no open document holds the file.
CTamrixDoc* DocumentHolding(const QString& path)
{
    for (CTamrixDoc* document : CTamrixDoc::OpenDocuments()) {
        if (document->GetDatabase() && document->GetDatabase()->IsOpen()
            && IsSameFile(document->GetDatabase()->GetName(), path))
            return document;
    }
    return nullptr;
}

} // namespace

const QList<CDatabaseInfo::TableField>& CDatabaseInfo::Tables()
{
    static const QList<TableField> tables = {
        {"Individuals", 1978}, {"Families", 1979}, {"Events", 1980}, {"Individual Names", 1983},
        {"Child to Family Links", 2002}, {"Event Tags", 1999}, {"Place Names", 2005}, {"Places", 1987},
        {"Research", 1995}, {"Researchers", 1892}, {"Sources", 1990}, {"Notes", 1891},
        {"Spouse to Family Links", 2003}, {"Event Roles", 1981}, {"Place Flag Names", 1989}, {"Flag Names", 1984},
        {"Correspondence", 1994}, {"Witnesses", 1982}, {"Contacts", 1986}, {"Contact Links", 2008},
        {"Citations", 1988}, {"Excerpts", 2010}, {"Multimedia", 1991}, {"Multimedia Link", 2004},
        {"Searches", 2001}, {"Project to Research Links", 2009}, {"Lists", 1997}, {"List Links", 1998},
        {"Media Flags", 1993}, {"Place Flags", 2006}, {"Media Flag Names", 1992}, {"Individual Flags", 1985},
        {"Source Templates", 2000}, {"Project Objectives", 1996},
    };
    return tables;
}

QString CDatabaseInfo::SizeText(qint64 bytes)
{
    // Divides by 1024 * 1024, so 1572864 bytes give "1.500 Mb".
    return QString::asprintf("%.3f Mb", double(bytes) / 1048576.0);
}

QString CDatabaseInfo::CountText(qint64 count)
{
    return count <= 0 ? QStringLiteral("-") : QString::number(count);
}

QString CDatabaseInfo::TimeText(const QDateTime& time)
{
    // The C locale keeps day and month names English whatever the system language.
    return QLocale::c().toString(time.toLocalTime(), QStringLiteral("ddd MMM dd hh:mm:ss yyyy"));
}

bool CDatabaseInfo::Inspect(const QString& path)
{
    m_WriteTime.clear();
    m_Size.clear();
    m_Collation.clear();
    m_Counts.clear();
    m_bUsedOpenDocument = false;
    const QFileInfo file(path);
    if (file.exists()) {
        m_WriteTime = TimeText(file.lastModified());
        m_Size = SizeText(file.size());
    }

    // Both tests are needed: the read also returns true when Count failed and emptied the counts.
    return ReadFamilyDatabase(path, [this](DbDatabase& db) {
        m_bUsedOpenDocument = DocumentHolding(db.GetName()) != nullptr;
        Count(db);
    }) && !m_Counts.isEmpty();
}

bool CDatabaseInfo::WriteStructureReport(const QString& path)
{
    bool written = false;
    ReadFamilyDatabase(path, [&written](DbDatabase& db) { written = DataStructure(db); });
    return written;
}

bool CDatabaseInfo::ReadFamilyDatabase(const QString& path, const std::function<void(DbDatabase&)>& read)
{
    // Reading only; the open document's connection when one holds the file
    // (it is locked for everyone else), else a read-only open.
    DbDatabase readOnly;
    // readOnly is declared outside the branch so that the pointer to it stays valid while read
    // runs.
    DbDatabase* db = nullptr;
    if (CTamrixDoc* document = DocumentHolding(path)) {
        db = document->GetDatabase();
    } else {
        try {
            readOnly.Open(path, kDbOpenReadOnly | kDbOpenRequireFamilyId);
        } catch (const DbException& error) {
            ErrorBox(QStringLiteral("%s"), error.GetDescription());
            return false;
        }
        if (!readOnly.HasTable(QStringLiteral("Tamrix"))) {
            readOnly.Close();
            ErrorBox(LoadMessageString(kStrNotFamilyDatabase), path);
            return false;
        }
        db = &readOnly;
    }
    read(*db);
    // Open only if this method opened it; a document's own connection is left as it was.
    if (readOnly.IsOpen())
        readOnly.Close();
    return true;
}

void CDatabaseInfo::Count(DbDatabase& db)
{
    try {
        GetDatabaseLanguageName(m_Collation, kCollatingOrderGeneral);
        for (const TableField& field : Tables()) {
            const QString table = QString::fromLatin1(field.table);
            // The -1 keeps a missing table apart from an empty one in m_Counts, though CountText
            // shows "-" for both.
            m_Counts.insert(table, db.HasTable(table)
                    ? db.QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toLongLong()
                    : -1);
        }
    } catch (const DbException& error) {
        ErrorBox(QStringLiteral("%s"), error.GetDescription());
        // Drops the counts made before the error, so a partial result is not taken for a full one
        // and Inspect returns false.
        m_Counts.clear();
    }
}
