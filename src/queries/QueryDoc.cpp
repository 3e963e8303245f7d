/*
 * Holds a query definition in memory, checks its links, stores it as a tagged and versioned
 * archive and runs it. A file is opened through ReadFile, which keeps copies of members to put
 * back when LoadBytes fails, and OnOpenDocument then finds a database to run on. SaveBytes and
 * LoadBytes handle the fields in the same order, so a change to one needs the same change in the
 * other. Run takes its IDs from RunRows, which builds the statement anew before querying.
 */
#include "queries/QueryDoc.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/FileKinds.h"
#include "platform/AppServices.h"
#include "platform/Archive.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <tuple>

namespace {

constexpr int kStrNotOurFile = 41803;
constexpr int kStrNotAQuery = 2377;
constexpr int kStrQueryVersion = 2378;
constexpr int kStrLinkNumber = 2379;
constexpr int kStrChooseList = 2380;
constexpr int kStrChooseGroup = 2381;
constexpr int kStrSameGroup = 2382;
constexpr int kStrGroupName = 2383;
constexpr int kStrUnlinkedGroups = 2655;
constexpr int kStrCannotOpen = 2388;
constexpr int kStrNoDatabase = 2322;
constexpr int kStrSaveChanges = 41744;
constexpr int kStrUntitled = 688;

// LoadBytes reads exactly four bytes for each tag, so both must stay four characters long.
const QByteArray kProductTag("TMRX");
const QByteArray kKindTag("QDEF");

} // namespace

CQueryDoc::CQueryDoc(CTamrixDoc* database, bool companion)
    : m_bCompanion(companion ? 1 : 0)
    , m_pDatabaseDoc(database)
{
    ResetDefinition();
}

// Leaves the database path, file path, version and modified mark alone, so a caller that needs
// those changed sets them itself.
void CQueryDoc::ResetDefinition()
{
    for (int g = 0; g < kGroupCount; ++g) {
        m_bGroupUsed[g] = 1;
        m_Groups[g].Reset();
    }
    m_nResultGroup = 0;
    m_nCurrentGroup = 0;
    m_dtCreated = DbDateTime::CurrentDateTime();
    m_strName.clear();
    m_strNotes.clear();
    m_strDescription.clear();
    m_strSQL.clear();
    m_Links.clear();
}

// Adds, changes or deletes by the arguments alone: a negative m_nGroup in newLink deletes the
// match, and an oldLink that matches nothing makes newLink an addition. Only the first equal link
// is touched, and the return ends the loop before the shifted indexes matter.
void CQueryDoc::SetLink(const CQueryLinkSet& oldLink, const CQueryLinkSet& newLink)
{
    for (qsizetype i = 0; i < m_Links.size(); ++i) {
        if (!m_Links[i].IsEqual(oldLink))
            continue;
        if (newLink.m_nGroup < 0)
            m_Links.removeAt(i);
        else
            m_Links[i] = newLink;
        return;
    }
    if (newLink.m_nGroup >= 0)
        m_Links.append(newLink);
}

bool CQueryDoc::Validate()
{
    for (qsizetype i = 0; i < m_Links.size(); ++i) {
        const CQueryLinkSet& link = m_Links.at(i);
        int problem = 0;
        // For a list-member link m_nOtherGroup is no group number, so it may equal m_nGroup
        // without being refused.
        if (link.m_nOtherGroup < 0)
            problem = link.m_nRelation == CQueryLinkSet::kListMember ? kStrChooseList : kStrChooseGroup;
        else if (link.m_nRelation != CQueryLinkSet::kListMember && link.m_nOtherGroup == link.m_nGroup)
            problem = kStrSameGroup;
        if (problem != 0) {
            // Links are numbered from 1 for the user: the one at index 0 is reported as 1.
            InfoBox(ResString(kStrLinkNumber) + QStringLiteral(": ") + ResString(problem), int(i + 1));
            return false;
        }
    }
    std::array<bool, kGroupCount> inUse{};
    int used = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        // The result group counts even without criteria. With result group 0 empty and criteria
        // only in group 2, used becomes 2 and both groups need a link.
        inUse[g] = !m_Groups[g].IsEmpty() || g == m_nResultGroup;
        used += inUse[g] ? 1 : 0;
    }
    if (used < 2)
        return true;
    std::array<bool, kGroupCount> linked{};
    for (const CQueryLinkSet& link : std::as_const(m_Links)) {
        if (link.m_nRelation == CQueryLinkSet::kListMember)
            continue;
        // The first loop did not check m_nGroup or the upper bound of m_nOtherGroup, so the range
        // test keeps both from indexing outside the array.
        for (int g : {link.m_nGroup, link.m_nOtherGroup}) {
            if (g >= 0 && g < kGroupCount)
                linked[g] = true;
        }
    }
    QStringList unlinked;
    for (int g = 0; g < kGroupCount; ++g) {
        if (inUse[g] && !linked[g])
            unlinked << FormatMessage(ResString(kStrGroupName), g + 1);
    }
    if (unlinked.isEmpty())
        return true;
    InfoBox(ResString(kStrUnlinkedGroups), unlinked.join(QStringLiteral(", ")));
    return false;
}

QByteArray CQueryDoc::SaveBytes()
{
    // Without a database the path loaded or saved earlier is written again.
    if (m_pDatabaseDoc && m_pDatabaseDoc->GetDatabase())
        m_strDatabasePath = m_pDatabaseDoc->GetDatabase()->GetName();
    CArchiveWriter ar;
    ar.Raw(kProductTag);
    ar.Raw(kKindTag);
    // The version goes out as decimal digits and is read back as four bytes, so it has to keep
    // four digits.
    ar.Raw(QByteArray::number(kFileVersion));
    ar.String(m_strDatabasePath);
    ar.String(m_strName);
    ar.String(m_strDescription);
    ar.String(m_strNotes);
    ar.Int(qint32(m_dtCreated.GetStatus()));
    ar.Double(m_dtCreated.GetDays());
    // No count precedes the flags or the groups, so changing kGroupCount changes the file format.
    for (int used : m_bGroupUsed)
        ar.Int(used);
    ar.Int(m_nResultGroup);
    for (const CQuerySet& group : m_Groups)
        group.Serialize(ar);
    ar.Int(qint32(m_Links.size()));
    for (const CQueryLinkSet& link : std::as_const(m_Links))
        link.Serialize(ar);
    m_nVersion = kFileVersion;
    return ar.Bytes();
}

bool CQueryDoc::LoadBytes(const QByteArray& bytes, int& refusalId, int& argument)
{
    refusalId = 0;
    argument = 0;
    // This returns ahead of ResetDefinition, so empty input succeeds and leaves the definition
    // untouched.
    if (bytes.isEmpty())
        return true;
    CArchiveReader ar(bytes);
    if (ar.Raw(4) != kProductTag) {
        refusalId = kStrNotOurFile;
        return false;
    }
    if (ar.Raw(4) != kKindTag) {
        refusalId = kStrNotAQuery;
        return false;
    }
    const QByteArray digits = ar.Raw(4);
    int version = 0;
    // A character that is no digit adds 100000, which pushes the number out of the accepted range.
    // "33x1" runs 3, 33, 100330, 1003301; being above 99999, it is reported as 0 rather than as a
    // made-up version.
    for (char digit : digits)
        version = version * 10 + (digit >= '0' && digit <= '9' ? digit - '0' : 100000);
    if (ar.Failed() || version < kOldestFileVersion || version > kFileVersion) {
        refusalId = kStrQueryVersion;
        argument = version > 99999 ? 0 : version;
        return false;
    }
    // Everything the file does not hold is the fresh definition's, not what
    // the document held before.
    ResetDefinition();
    m_strDatabasePath = ar.String();
    m_strName = ar.String();
    m_strDescription = ar.String();
    m_strNotes = ar.String();
    const qint32 status = ar.Int();
    m_dtCreated = DbDateTime(ar.Double());
    // Only Null and Invalid are put back; with other stored values the status stays as the
    // constructor set it from the days.
    if (status == DbDateTime::Null || status == DbDateTime::Invalid)
        m_dtCreated.SetStatus(DbDateTime::Status(status));
    for (int& used : m_bGroupUsed)
        used = ar.Int();
    m_nResultGroup = ar.Int();
    for (CQuerySet& group : m_Groups)
        group.Serialize(ar, version);
    const qint32 count = ar.Int();
    m_Links.clear();
    // The stored count is not relied on: a negative one gives no links, and one that is too large
    // ends when the reader fails.
    for (qint32 i = 0; i < count && !ar.Failed(); ++i) {
        CQueryLinkSet link;
        link.Serialize(ar);
        m_Links.append(link);
    }
    // By now the members are already overwritten, so a caller that wants the former definition
    // back must have kept it, as ReadFile does.
    if (ar.Failed() || m_nResultGroup < 0 || m_nResultGroup >= kGroupCount) {
        refusalId = kStrCannotOpen;
        return false;
    }
    m_nVersion = version;
    return true;
}

bool CQueryDoc::ReadFile(const QString& path, QString& error)
{
    error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = FormatMessage(ResString(kStrCannotOpen), path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // A file that fails half-way leaves the definition as it was.
    const auto kept = std::make_tuple(m_strDatabasePath, m_strName, m_strDescription, m_strNotes, m_dtCreated,
        m_bGroupUsed, m_nResultGroup, m_Groups, m_Links, m_nVersion, m_strSQL);
    int refusal = 0;
    int argument = 0;
    if (!LoadBytes(bytes, refusal, argument)) {
        // std::tie assigns by position, so this order must match make_tuple above; two strings
        // swapped would still compile.
        std::tie(m_strDatabasePath, m_strName, m_strDescription, m_strNotes, m_dtCreated, m_bGroupUsed,
            m_nResultGroup, m_Groups, m_Links, m_nVersion, m_strSQL)
            = kept;
        error = refusal == kStrQueryVersion ? FormatMessage(ResString(refusal), argument)
                                            : FormatMessage(ResString(refusal), path);
        return false;
    }
    m_strPathName = path;
    m_bModified = false;
    return true;
}

bool CQueryDoc::OnOpenDocument(const QString& path)
{
    QString error;
    if (!ReadFile(path, error)) {
        // The text is passed as an argument, so a percent sign in a path is not read as a format.
        ErrorBox(QStringLiteral("%s"), error);
        return false;
    }
    // A query runs on the database it was opened for, else the active one,
    // else the one it was saved for, opened now.
    if (!m_pDatabaseDoc)
        m_pDatabaseDoc = AppServices::activeDatabase();
    if (!m_pDatabaseDoc && !m_strDatabasePath.isEmpty() && AppServices::openDatabaseFile(m_strDatabasePath))
        m_pDatabaseDoc = AppServices::activeDatabase();
    if (!m_pDatabaseDoc) {
        InfoBoxRes(kStrNoDatabase);
        return false;
    }
    return true;
}

bool CQueryDoc::OnSaveDocument(const QString& path)
{
    if (!CheckSaveTarget(path, FileKind::Query))
        return false;
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed open or write leaves the existing
    // file as it was. The path and modified mark change only after that.
    if (!file.open(QIODevice::WriteOnly) || file.write(SaveBytes()) < 0 || !file.commit()) {
        ErrorBox(ResString(kStrCannotOpen), path);
        return false;
    }
    m_strPathName = path;
    m_bModified = false;
    return true;
}

bool CQueryDoc::SaveModified()
{
    if (!m_bModified)
        return true;
    QString name = QFileInfo(m_strPathName).fileName();
    if (name.isEmpty())
        name = ResString(kStrUntitled);
    switch (YesNoCancelBox(ResString(kStrSaveChanges), name)) {
    case IDCANCEL:
        return false;
    case IDYES:
        // A definition that has no path yet cannot be saved here, so Yes then returns false and
        // the document stays open.
        return !m_strPathName.isEmpty() && OnSaveDocument(m_strPathName);
    default:
        // Clearing the mark keeps a second call from asking again.
        m_bModified = false;
        return true;
    }
}

bool CQueryDoc::Run(QList<int>& ids, QString& error)
{
    ids.clear();
    QList<CMemorySet::Row> rows;
    if (!RunRows(rows, error))
        return false;
    for (const CMemorySet::Row& row : std::as_const(rows))
        ids.append(row.id);
    return true;
}

bool CQueryDoc::RunRows(QList<CMemorySet::Row>& rows, QString& error)
{
    rows.clear();
    error.clear();
    DbDatabase* db = m_pDatabaseDoc ? m_pDatabaseDoc->GetDatabase() : nullptr;
    if (!db || !db->IsOpen()) {
        error = ResString(kStrNoDatabase);
        return false;
    }
    if (!BuildSQL()) {
        error = m_strRefusal;
        return false;
    }
    try {
        // BuildSQL has just filled m_Params together with m_strSQL, so the two belong together.
        // The statement must select the ID first and then the two texts, as columns are taken by
        // position.
        for (const QVariantList& row : db->Query(m_strSQL, m_Params.Values()))
            rows.append({row.value(0).toInt(), row.value(1).toString(), row.value(2).toString(), QString()});
    } catch (const DbException& e) {
        // The exception may come after some rows were added; clearing them keeps a failure from
        // returning a partial list.
        rows.clear();
        error = e.GetDescription();
        return false;
    }
    return true;
}
