/*
 * Keeps the links between individuals and flags, one row per pair, found by seeks on the primary
 * key with the individual before the flag. That key order lets a seek on the individual alone
 * reach the person's first row, from which MoveFlags and DeleteFlagsOfIndividual walk until
 * another individual comes. The class is built on the plain DbRecordset, so it catches engine
 * errors itself and cancels an edit left open. SetFlag and DeleteFlagsOfIndividual mark the
 * document's event tags stale once rows have changed.
 */
#include "model/IndFlagsSet.h"

#include "model/RecordsetOwner.h"
#include "foundation/StringLoader.h"
#include "model/FlagNamesSet.h"
#include "model/IDNameSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"

#include <QList>

namespace {

constexpr int kStrMissingIndex = 2600;
constexpr int kStrFlagOfMissingPerson = 2602;
constexpr int kStrMissingFlag = 2603;
constexpr int kStrRowDeleted = 41798;

const QString kFlagsPrimaryKey = QStringLiteral("PrimaryKey");

void MarkEventTagsStale(const DbRecordset* set)
{
    if (CRecordsetOwner* document = GetRecordsetDocument(set))
        document->SetEventTagsStale();
}

} // namespace

CIndFlagsSet::CIndFlagsSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CIndFlagsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Individual Flags]");
}

void CIndFlagsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[Ind ID]"), m_IndID);
    fx.Long(QStringLiteral("[Flag ID]"), m_FlagID);
}

bool CIndFlagsSet::SetIndexChecked(const QString& index, bool quiet)
{
    if (!IsOpen())
        return false;
    if (GetCurrentIndex() == index)
        return true;
    try {
        SetCurrentIndex(index);
        return true;
    } catch (const DbException& e) {
        // Just the missing index gets a message; other engine errors are reported by the false
        // result alone.
        if (e.GetErrorCode() == kDbErrNoSuchIndex && !quiet)
            ErrorBox(ResString(kStrMissingIndex), index, GetTableName());
        return false;
    }
}

bool CIndFlagsSet::HasFlag(int individual, int flagId)
{
    // False also covers a closed set and an index that could not be made current, not just a flag
    // that is not set.
    return SetIndexChecked(kFlagsPrimaryKey, false) && Seek(QStringLiteral("="), {individual, flagId});
}

void CIndFlagsSet::SetFlag(int individual, int flagId, bool set)
{
    if (!SetIndexChecked(kFlagsPrimaryKey, false))
        return;
    bool changed = false;
    try {
        const bool found = Seek(QStringLiteral("="), {individual, flagId});
        if (found && !set) {
            // Seeks again after each deletion until no row is found, so the removal does not rely
            // on the pair being unique.
            for (bool more = true; more; more = Seek(QStringLiteral("="), {individual, flagId})) {
                Delete();
                changed = true;
            }
        } else if (!found && set) {
            AddNew();
            m_IndID = individual;
            m_FlagID = flagId;
            Update();
            changed = true;
        }
    } catch (const DbException& e) {
        // When Update throws, the addition is still open and has to be cancelled before the set
        // can be used again.
        if (GetEditMode() != dbEditNone)
            CancelUpdate();
        ShowOrPassOn(GetDatabase(), e);
        return;
    }
    if (changed)
        MarkEventTagsStale(this);
}

int CIndFlagsSet::MoveFlags(int fromIndividual, int toIndividual)
{
    if (!SetIndexChecked(kFlagsPrimaryKey, false))
        return 0;
    // The flags are collected first and added after the walk, because SetFlag seeks on this same
    // set and would lose the walk's position.
    QList<int> flags;
    try {
        for (bool found = Seek(QStringLiteral(">="), {fromIndividual}); found && !IsEOF() && m_IndID == fromIndividual;
             MoveNext()) {
            // Noted before the deletion, while the member still belongs to this row.
            flags.append(m_FlagID);
            Delete();
        }
    } catch (const DbException& e) {
        ShowOrPassOn(GetDatabase(), e);
    }
    for (int flag : std::as_const(flags))
        SetFlag(toIndividual, flag, true);
    // Counts what the first person had. Two flags moved to someone who already carries one of them
    // give 2, although SetFlag adds a single row.
    return int(flags.size());
}

int CIndFlagsSet::DeleteFlagsOfIndividual(int individual)
{
    if (!SetIndexChecked(kFlagsPrimaryKey, false))
        return 0;
    int deleted = 0;
    try {
        // The seek may stop at the next individual when this one has no flags, so the loop tests
        // the owner before it deletes anything.
        for (bool found = Seek(QStringLiteral(">="), {individual}); found && !IsEOF() && m_IndID == individual;
             MoveNext()) {
            Delete();
            ++deleted;
        }
    } catch (const DbException& e) {
        ShowOrPassOn(GetDatabase(), e);
    }
    if (deleted > 0)
        MarkEventTagsStale(this);
    return deleted;
}

bool CIndFlagsSet::AddCopyOf(CIndFlagsSet& source, int individual, int flagId)
{
    try {
        AddNew();
        // Only a negative argument means "take it from the source"; 0 is stored as given.
        m_IndID = individual < 0 ? source.m_IndID : individual;
        m_FlagID = flagId < 0 ? source.m_FlagID : flagId;
        Update();
        SetBookmark(GetLastModifiedBookmark());
        return true;
    } catch (const DbException& e) {
        if (GetEditMode() != dbEditNone)
            CancelUpdate();
        // A duplicate means that the pair is already there, which is what the copy was to achieve.
        if (e.GetErrorCode() == kDbErrDuplicateKey)
            return true;
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
}

bool CIndFlagsSet::CheckIndividualFlag(bool repair, QString* lastProblem)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return false;
    // Kept for the report line, which is composed after the row may have been deleted.
    const int individual = m_IndID;
    const int flagId = m_FlagID;
    CIndividualsSet individuals(GetDatabase());
    CFlagNamesSet flagNames(GetDatabase());
    bool personExists = false;
    bool flagExists = false;
    try {
        individuals.Open();
        personExists = individuals.FindByID(individual);
        flagNames.Open();
        flagExists = flagNames.FindByID(flagId);
    } catch (const DbException&) {
        // A table that cannot be read leaves both unfound: the link is reported.
    }
    if (personExists && flagExists)
        return false;
    QString note;
    if (repair) {
        try {
            Delete();
            note = ResString(kStrRowDeleted);
        } catch (const DbException& e) {
            // Inside a repair run the whole run fails and is undone.
            if (GetDatabase()->GetTransactionLevel() > 0)
                throw;
            note = e.GetDescription();
        }
    }
    // A missing person takes precedence: when both are missing, the line names the person alone.
    // The note at its end is empty without repair, else it says that the row was deleted or why it
    // could not be.
    const QString line = personExists
        ? FormatText(ResString(kStrMissingFlag) + QStringLiteral(" %s\n"), individual, flagId, note)
        : FormatText(ResString(kStrFlagOfMissingPerson) + QStringLiteral(" %s\n"), individual, note);
    if (lastProblem)
        *lastProblem = line;
    return true;
}
