/*
 * Keeps the rows that define identifier and name types, where one type is a group of rows, one per
 * language, held together by a common tag and [Type ID]. Finding, adding, synchronising and
 * deleting the rows of a tag is left to the shared definition helpers, which get this set's
 * members and a callback for the columns special to it. Saving, deleting, synchronising and
 * removing a whole type each end by calling ForgetNameTypes, also when they are left by an
 * exception. Removing a type takes the names that use it along, inside one all-or-nothing
 * transaction.
 */
#include "model/IdentTypesSet.h"

#include "foundation/CountStrings.h"
#include "model/RecordTransaction.h"

#include "model/RecordsetOwner.h"
#include "foundation/StringLoader.h"
#include "model/DefinitionRows.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/LanguageRows.h"
#include "model/NameTypes.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"

#include <QList>
#include <QScopeGuard>

#include <algorithm>

namespace {

constexpr int kStrAskDeleteType = 41980;
constexpr int kStrDeleteHeading = 41659;
constexpr int kStrIdentRowsDeleted = 41835;

struct IdentFlagWord
{
    qint32 bit;
    const char* written;
    const char* read;
};

// The written forms start with a blank so that FormatFlagWords can simply append them. The read
// forms are in capitals with a blank on both sides, so ParseFlagWords accepts whole words only:
// "Hiddenness" does not set the Hidden bit.
const IdentFlagWord kIdentFlagWords[] = {
    {kIdentLabel, " Label", " LABEL "},
    {kIdentHidden, " Hidden", " HIDDEN "},
    {kIdentPrimary, " Primary", " PRIMARY "},
    {kIdentLocked, " Locked", " LOCKED "},
    {kIdentDefault1, " Default1", " DEFAULT1 "},
    {kIdentDefault2, " Default2", " DEFAULT2 "},
};

} // namespace

CIdentTypesSet::CIdentTypesSet(DbDatabase* database)
    : CIDNameSet(database)
{
    // Derived from CIDNameSet::Update's option word: a save renews [Change Date] and leaves
    // [Researcher] as the row has it. AddCopyOf widens the word for one save and then puts it
    // back.
    m_UpdateOptions = kUpdateKeepResearcher;
}

QString CIdentTypesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Identifier Types]");
}

void CIdentTypesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Type ID]"), m_TypeID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Long(QStringLiteral("[Class]"), m_Class);
    fx.Text(QStringLiteral("[Label]"), m_Label);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Definition]"), m_Definition);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

void CIdentTypesSet::Update()
{
    // The guard runs when the method is left, after the base save and also when that save throws.
    // Forgetting the types before the save would let the old values be read in again meanwhile.
    const auto forget = qScopeGuard([this] { ForgetNameTypes(GetDatabase()); });
    CIDNameSet::Update();
}

void CIdentTypesSet::Delete()
{
    const auto forget = qScopeGuard([this] { ForgetNameTypes(GetDatabase()); });
    CIDNameSet::Delete();
}

int CIdentTypesSet::FindOrAddType(const QString& tag, int language, const QString& name, const QString& definition)
{
    // The initialisation goes by position. m_Language and m_TypeID have the same type, so swapping
    // them would still compile and mix up language and type number.
    DefinitionRowAccess<CIdentTypesSet> access {m_Tag, m_Language, m_TypeID, m_Definition};
    return FindOrAddDefinition(*this, access, tag, language, name, definition, [this] {
        m_Flags = 0;
        m_Label.clear();
        m_Sequence = 0;
        m_Class = 2;
    });
}

int CIdentTypesSet::FindTypeIdByTag(const QString& tag)
{
    return FindDefinitionByTag(*this, m_Tag, m_TypeID, tag);
}

void CIdentTypesSet::SyncLanguageVersions(const QString& tag)
{
    if (IsEOF() || IsBOF())
        return;
    // Copied before the walk, because the callback below runs with the bound members holding the
    // row being visited.
    const QString ownTag = m_Tag;
    const qint32 number = m_TypeID;
    const qint32 typeClass = m_Class;
    const qint32 flags = m_Flags;
    const qint32 sequence = m_Sequence;
    const auto forget = qScopeGuard([this] { ForgetNameTypes(GetDatabase()); });
    // An explicit tag finds rows still filed under an old one: after the current row was renamed
    // from A to B, a call with A visits the remaining A rows and gives them B.
    SyncDefinitionRows(*this, m_Tag, tag.isEmpty() ? ownTag : tag, [&]() {
        // A row that already agrees answers false with its members untouched, so there is nothing
        // in it to save.
        if (m_Tag == ownTag && m_TypeID == number && m_Class == typeClass && m_Flags == flags
            && m_Sequence == sequence)
            return false;
        m_Tag = ownTag;
        m_TypeID = number;
        m_Class = typeClass;
        m_Flags = flags;
        m_Sequence = sequence;
        return true;
    });
}

int CIdentTypesSet::DeleteTypeWithRefs(bool ask)
{
    if (!CanUpdate() || IsEOF() || IsBOF())
        return 0;
    const auto forget = qScopeGuard([this] { ForgetNameTypes(GetDatabase()); });
    const qint32 typeId = LongOrZero(m_TypeID);
    // Kept so that the last step of the deletion can come back to this row and read the type's tag
    // from it.
    const DbBookmark here = GetBookmark();

    // The names of the type: found first, so that the user can be told how
    // many go.
    CIndNamesSet names(GetDatabase());
    QList<int> nameIds;
    try {
        names.Open();
        try {
            names.MoveFirst();
        } catch (const DbException&) {
            // An empty table stands at its end: the walk lists no names.
        }
        for (; !names.IsEOF(); names.MoveNext()) {
            // Names without a type read as 0. A type whose own number is null or 0 must claim none
            // of them, or its deletion would take all untyped names along.
            if (typeId != 0 && LongOrZero(names.m_Type) == typeId)
                nameIds.append(names.m_ID);
        }
    } catch (const DbException& e) {
        // The engine's text goes in as an argument, so a percent sign in it is not taken for a
        // format.
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return 0;
    }
    if (ask && !ConfirmBox(ResString(kStrAskDeleteType, kResBoldQuoted), m_Tag, int(nameIds.size())))
        return -1;

    // Each name goes through the full name deletion: its notes, citations,
    // research targets and field-code links go with it.
    int deleted = 0;
    // The names, the summaries they feed and the type's rows go together.
    const bool done = RunAllOrNothing(GetDatabase(), [&] {
        QList<int> people;
        for (int nameId : std::as_const(nameIds)) {
            if (!names.FindByID(nameId))
                continue;
            // Read before DeleteName, after which the row is gone.
            const int person = LongOrZero(names.m_IndID);
            // Option 0 suppresses DeleteName's own question and closing message. The result counts
            // dependent rows too: a name with one note and nothing else gives 2, so the total can
            // exceed the number of names the user was told.
            const int removed = names.DeleteName(0);
            if (removed <= 0)
                continue;
            deleted += removed;
            if (person > 0)
                people.append(person);
        }
        // The people whose names changed get their summary name composed again.
        CIndividualsSet::RecomposeNames(GetDatabase(), people);
        SetBookmark(here);
        deleted += DeleteDefinitionRows(*this, m_Tag);
        return true;
    });
    if (!done)
        return 0;
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
    if (ask)
        MessageBoxRes(0, kStrDeleteHeading, FormatText(ResCountString(kStrIdentRowsDeleted, {deleted}), deleted));
    return deleted;
}

void CIdentTypesSet::FormatFlagWords(QString& out) const
{
    out.clear();
    const qint32 flags = LongOrZero(m_Flags);
    for (const IdentFlagWord& word : kIdentFlagWords) {
        if (flags & word.bit)
            out += QLatin1String(word.written);
    }
    // The bits 0x01 and 0x08 give " Label Locked" here, and the first blank is dropped.
    if (out.startsWith(QLatin1Char(' ')))
        out.remove(0, 1);
}

void CIdentTypesSet::ParseFlagWords(const QString& text)
{
    // The added blanks let the first and last words match as well: "locked hidden" becomes "
    // LOCKED HIDDEN " and gives 0x08 | 0x02 = 0x0A.
    const QString words = QLatin1Char(' ') + text.toUpper() + QLatin1Char(' ');
    qint32 flags = 0;
    for (const IdentFlagWord& word : kIdentFlagWords) {
        if (words.contains(QLatin1String(word.read)))
            flags |= word.bit;
    }
    // Replaces the whole column: words not in the table are ignored, and bits without a word are
    // cleared.
    m_Flags = flags;
}

int CIdentTypesSet::AddCopyOf(CIdentTypesSet& source)
{
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    m_ID = source.m_ID;
    m_ChangeDate = source.m_ChangeDate;
    m_Name = source.m_Name;
    m_Label = source.m_Label;
    m_Tag = source.m_Tag;
    m_Class = source.m_Class;
    m_Language = source.m_Language;
    m_Flags = source.m_Flags;
    m_Definition = source.m_Definition;
    m_Sequence = source.m_Sequence;
    m_TypeID = source.m_TypeID;
    m_Researcher = source.m_Researcher;
    // A copy between databases keeps its stamps.
    const int options = m_UpdateOptions;
    m_UpdateOptions |= kUpdateKeepStamps;
    const bool saved = SaveNewRow(*this);
    m_UpdateOptions = options;
    // Read from the member after the save, because a new row whose ID is taken is saved under
    // another one.
    return saved ? m_ID : 0;
}
