/*
 * Finds, adds, synchronises and deletes flag definitions by handing its own members to the shared
 * definition-row helpers, which work on the set's current row. The base class does the guarded
 * saving and the change stamps. Because the helpers and the walks move the set and so overwrite
 * its members, methods that need values of the starting row copy them first. Deleting a flag also
 * walks the individuals' flags, which refer to it by number.
 */
#include "model/FlagNamesSet.h"

#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/DefinitionRows.h"
#include "model/IndFlagsSet.h"
#include "model/LanguageRows.h"
#include "model/RecordsetOwner.h"
#include "platform/db/DbException.h"

CFlagNamesSet::CFlagNamesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CFlagNamesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Flag Names]");
}

// The ID, name, researcher and change date members are inherited; binding them here is what lets
// the base class stamp and renumber rows of this table.
void CFlagNamesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Flag ID]"), m_FlagID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Definition]"), m_Definition);
    fx.Bool(QStringLiteral("[Private]"), m_Private);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

int CFlagNamesSet::GetFlagId(const QString& tag, int nameStringId, int definitionStringId)
{
    const QString name = nameStringId != 0 ? ResString(nameStringId) : QString();
    const QString definition = definitionStringId != 0 ? ResString(definitionStringId) : QString();
    return FindOrAddFlag(tag, PreferenceDefinitionLanguage(), name, definition);
}

int CFlagNamesSet::FindOrAddFlag(const QString& tag, int language, const QString& name, const QString& definition)
{
    DefinitionRowAccess<CFlagNamesSet> access {m_Tag, m_Language, m_FlagID, m_Definition};
    return FindOrAddDefinition(*this, access, tag, language, name, definition, [this] { m_Private = false; });
}

int CFlagNamesSet::FindFlagByTag(const QString& tag)
{
    return FindDefinitionByTag(*this, m_Tag, m_FlagID, tag);
}

void CFlagNamesSet::SyncLanguageVersions(const QString& tag)
{
    if (IsEOF() || IsBOF())
        return;
    // These are copies because the walk loads each visited row into the same members; comparing
    // with the members themselves would compare a row with itself.
    const QString ownTag = m_Tag;
    const qint32 number = m_FlagID;
    const qint32 flags = m_Flags;
    const bool isPrivate = m_Private;
    // A tag passed in selects rows filed under another tag text, and these then take the current
    // row's tag; an empty one selects the row's own tag.
    SyncDefinitionRows(*this, m_Tag, tag.isEmpty() ? ownTag : tag, [&]() {
        // False reports a row that already agrees and needs no save.
        if (m_Tag == ownTag && m_FlagID == number && m_Flags == flags && m_Private == isPrivate)
            return false;
        m_Tag = ownTag;
        m_FlagID = number;
        m_Flags = flags;
        m_Private = isPrivate;
        return true;
    });
}

int CFlagNamesSet::DeleteFlagWithRefs()
{
    if (!CanUpdate() || IsEOF() || IsBOF())
        return 0;
    // Uses go before definitions, so a failure while deleting uses returns early and leaves the
    // flag defined for those that remain. Three uses and two language rows give 5.
    const qint32 number = m_FlagID;
    int deleted = 0;
    try {
        CIndFlagsSet uses(GetDatabase());
        uses.Open();
        try {
            uses.MoveFirst();
        } catch (const DbException&) {
            // An empty table stands at its end: no use of the flag to delete.
        }
        for (; !uses.IsEOF(); uses.MoveNext()) {
            if (uses.m_FlagID == number) {
                uses.Delete();
                ++deleted;
            }
        }
        if (CRecordsetOwner* document = GetRecordsetDocument(this); document && deleted > 0)
            document->SetEventTagsStale();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return deleted;
    }
    return deleted + DeleteDefinitionRows(*this, m_Tag);
}

void CFlagNamesSet::ParsePrivateWord(const QString& text)
{
    // The appended blank lets the word match at the very end of the text: "private" becomes
    // "PRIVATE " and matches, while "privately" does not.
    if ((text.toUpper() + QLatin1Char(' ')).contains(QLatin1String("PRIVATE ")))
        m_Private = true;
}
