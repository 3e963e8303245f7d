// The loading pass's handlers of families and of the links between
// individuals and families.
#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "gedcom/import/ImportFixups.h"
#include "model/ChildtoFamSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "model/SpousetoFamSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDateTime.h"

#include <optional>

namespace {

// These item numbers go into m_context beside a record kind and an id, so that a context entry
// names both the record a line belongs to and the item within it. HUSB, WIFE and CHIL lines store
// -1 there instead.
constexpr int kIndividualDataItem = 0;
constexpr int kFamilyDataItem = 12;
constexpr int kChildLinkDataItem = 6;
constexpr int kFatherRelationItem = 7;
constexpr int kMotherRelationItem = 8;
constexpr int kBirthGroupItem = 11;
constexpr int kChildrenCountItem = 15;

// [Flags] of a child link.
enum : int {
    // The low eight bits hold two relations, the father's in the lower four and the mother's in
    // the upper four; the values from 0x100 up are single marks. A change to one part has to leave
    // the other bits as they are, which is why the code works with |= and & ~.
    kChildFather = 0x0F,
    kChildMother = 0xF0,
    kChildPreferred = 0x100,
    kChildPrivate = 0x200,
    kChildExcluded = 0x400,
    kChildParent1 = 0x800,
    kChildParent2 = 0x1000,
    kChildBirthGroup = 0x8000,
    kChildDisproven = 0x10000,
};
// This bit belongs to the [Flags] of [Spouse to Family Links], a separate column from the child
// link flags above, so the two sets of values must not be mixed.
constexpr int kSpousePreferred = 2;
constexpr int kGroupChars = 2;

// Only a capital Y at the start counts, after blanks are cut: " Yes" and "Y" pass, while "y", "N"
// and an empty value do not.
bool IsYes(const QString& value)
{
    return value.trimmed().startsWith(u'Y');
}

// The relation words of a link; without a "/" they name the relation to
// both parents.
bool ParseRelation(CChildtoFamSet& link, const QString& text)
{
    // The result tells whether every word was understood. It is kept until the end because the
    // relation is copied to the mother even when some words were not, and the callers then save
    // the text as a note.
    const bool all = link.ParseRelationText(text);
    // The slash has to stand between blanks as a word of its own to count. With a single word such
    // as "adopted" there is none, so the father's relation is copied over the mother's.
    if (!text.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("/")))
        link.SetRelation(kChildMother, link.GetRelation(kChildFather));
    return all;
}

// Set can be any recordset with m_UpdateOptions, m_ChangeDate and Update(). The option bit is
// raised for this one save and lowered again, so later saves through the same set stamp as usual.
template <typename Set>
void SaveKeepingStamps(Set& set, const DbDateTime& when)
{
    set.m_UpdateOptions |= kUpdateKeepStamps;
    set.m_ChangeDate = when;
    set.Update();
    set.m_UpdateOptions &= ~kUpdateKeepStamps;
}

} // namespace

// ---- Records -------------------------------------------------------------------

int CGEDCOMLoader::TakeRecordId(const XrefIds& ids, DuplicateIds& duplicates, QSet<QString>& opened,
    const QString& key, bool* known)
{
    // The first record of a key takes the mapped id; a later one with the
    // same key takes its own (pointers name the first).
    const auto it = ids.constFind(key);
    *known = it != ids.constEnd();
    // *known tells a missing key apart from a key whose mapped value is itself 0 or negative,
    // which the family map uses for rows not made yet.
    if (!*known)
        return 0;
    // A file without a key given twice (the analysis listed every record)
    // maps each record to its key's id: no record of opened keys is needed.
    if (duplicates.isEmpty())
        return it.value();
    // One look-up: the key goes in, and was there when the set kept its size.
    if (opened.isEmpty())
        opened.reserve(ids.size());
    const qsizetype before = opened.size();
    opened.insert(key);
    // Say a key maps to 5 and its list of duplicates holds 90: the first record gets 5, the second
    // finds the key already opened and takes 90. Once the list is used up, a further record falls
    // through and gets 5 again.
    if (opened.size() == before) {
        QList<int>& more = duplicates[key];
        if (!more.isEmpty())
            return more.takeFirst();
    }
    return it.value();
}

void CGEDCOMLoader::OpenIndividual()
{
    bool known = false;
    const int id = TakeRecordId(m_individualIds, m_duplicateIndividuals, m_openedIndividualKeys,
        m_reader.GetXrefText(), &known);
    // On this path m_recordOpen is not set and no AddNew is started, so the call adds nothing to
    // the recordset.
    if (!known || id <= 0) {
        ReportNotImported(0);
        return;
    }
    // AddNew has to come before the fields are filled, since it starts the new row they belong to.
    // The row is completed later in CompleteIndividual, by a save or by a direct insert followed
    // by a cancel.
    m_individuals->AddNew();
    m_individuals->m_ID = id;
    m_individuals->m_Researcher = m_stampResearcher;
    m_recordId = id;
    m_recordOpen = true;
    m_individualNamed = false;
    m_context[0] = {Ref::Individual, id, kIndividualDataItem};
    ++m_individualsOpened;
}

void CGEDCOMLoader::CompleteIndividual()
{
    CIndividualsSet& person = *m_individuals;
    // m_recentFlag has three states: 0 means not looked up yet, a positive value is the flag's id,
    // and -1 means the lookup found none. The -1 keeps later persons from taking this first-person
    // path again.
    if (m_recentFlag == 0) {
        // The first person is saved through the recordset, which makes the
        // flag new people carry when the database lacks it; the others are
        // written as it writes them.
        SaveKeepingStamps(person, m_recordChange);
        // The save leaves the set on that person; left there, every later
        // person's cancelled add below would read the row back for nothing.
        if (!person.IsBOF() && !person.IsEOF()) {
            person.MoveLast();
            person.MoveNext();
        }
        // The lookup has to follow the save above, since that save may be what creates the flag.
        // This person then returns early, without the InsertIndividualFlag call that the others
        // get.
        m_recentFlag = m_db->QueryValue(QStringLiteral("SELECT [Flag ID] FROM [Flag Names] WHERE [Tag] = 'RECENT' "
                                                       "ORDER BY [ID] LIMIT 1"))
                           .toInt();
        if (m_recentFlag == 0)
            m_recentFlag = -1;
        return;
    }
    // The insert takes its values from the fields of the pending add, so it must run before
    // CancelUpdate drops that add.
    InsertIndividualRow(person);
    person.CancelUpdate();
    if (m_recentFlag > 0)
        InsertIndividualFlag(person.m_ID, m_recentFlag);
}

void CGEDCOMLoader::OpenFamily()
{
    bool known = false;
    const int value = TakeRecordId(m_familyIds, m_duplicateFamilies, m_openedFamilyKeys, m_reader.GetXrefText(),
        &known);
    if (!known) {
        ReportNotImported(0);
        return;
    }
    // A negative value stands for a family listed but not yet given a row, coded as minus its list
    // index minus one: -1 is index 0 and -4 is index 3. Zero is left free to mean no usable id.
    const int id = value < 0 ? MakeFamilyRow(-value - 1) : value;
    // The new id is stored only when this record used the key's own mapped value. A later record
    // with the same key has a value of its own, and writing its id here would redirect pointers
    // that name the first record.
    if (m_familyIds.value(m_reader.GetXrefText()) == value)
        m_familyIds[m_reader.GetXrefText()] = id;
    const auto parts = m_familyParts.constFind(id);
    if (id <= 0 || parts == m_familyParts.constEnd()) {
        ReportNotImported(0);
        return;
    }
    // The copy starts with the partners set when the row was made, placeholders included. A record
    // with a HUSB line but no WIFE line therefore keeps the mother it already had.
    m_family = parts.value();
    m_familyResearcher = m_stampResearcher;
    m_recordId = id;
    m_recordOpen = true;
    m_context[0] = {Ref::Family, id, kFamilyDataItem};
    ++m_familiesOpened;
}

void CGEDCOMLoader::CompleteFamily()
{
    // The row was made when the family was first named; the record's lines
    // only give it its partners and count. A row still held takes them
    // before it is written.
    if (CompleteHeldFamily(m_recordId, m_family, m_recordChange, m_familyResearcher))
        return;
    // This runs only when the row is no longer held, so it already exists in the table and is
    // updated by its id. Parameters are numbered from 1 in the order of the question marks.
    DbStatement& update = Prepared(Rows().updateFamily,
        "UPDATE [Families] SET [Father] = ?, [Mother] = ?, [Number of Children] = ?, [Change Date] = ?, "
        "[Researcher] = ? WHERE [ID] = ?");
    update.BindInt64(1, m_family.father);
    update.BindInt64(2, m_family.mother);
    update.BindInt64(3, m_family.children);
    update.Bind(4, QVariant::fromValue(m_recordChange));
    update.BindInt64(5, m_familyResearcher);
    update.BindInt64(6, m_recordId);
    update.Execute();
    update.Reset();
}

int CGEDCOMLoader::MakeFamilyRow(int index)
{
    const GedcomFamilyEntry& entry = m_doc.m_lists.families.at(index);
    // Entries carry either a plain number or a text key. Number 12 is turned into the key "@I12",
    // and a number of zero or less means the text key is used.
    const auto partner = [this](int number, const QString& key) {
        return IndividualIdOf(number > 0 ? QStringLiteral("@I") + QString::number(number) : key);
    };
    FamilyParts parts;
    parts.father = partner(entry.husbandNumber, entry.husbandKey);
    parts.mother = partner(entry.wifeNumber, entry.wifeKey);
    // As the families recordset saves a new family: a partner not known
    // gets a placeholder of its own.
    if (parts.father == 0)
        parts.father = NewUnknownParentID(*m_db, true);
    if (parts.mother == 0)
        parts.mother = NewUnknownParentID(*m_db, false);
    const int id = InsertFamilyRow(parts.father, parts.mother);
    // The parts are kept under the new id because OpenFamily refuses a family that has no entry
    // here.
    m_familyParts.insert(id, parts);
    return id;
}

int CGEDCOMLoader::ResolveFamilyXref(const QString& key, bool* found)
{
    // A pointer may name a family before its own record is read. The row is then made on the spot,
    // and the real id replaces the negative value so that the next pointer finds the same row.
    const auto it = m_familyIds.find(key);
    *found = it != m_familyIds.end();
    if (!*found)
        return 0;
    if (it.value() < 0) {
        // Making the row adds no key: the place found stays where it is.
        const int id = MakeFamilyRow(-it.value() - 1);
        it.value() = id;
        return id;
    }
    return it.value();
}

void CGEDCOMLoader::AddFamilyNote(const QString& refType, int id, QString text)
{
    // The text is taken by value because the cleaning changes it in place before it is appended.
    // The callers pass "F" with a family id, "I" with a person's id and "C" with a child link id.
    CleanImportedNote(text, m_doc.m_sourceProgram);
    CGEDCOMDoc::AppendNoteText(*m_notes, text, refType, id, false);
}

int CGEDCOMLoader::ChildLinkFlags(int link)
{
    DbStatement& read = m_db->CachedStatement(QStringLiteral("SELECT [Flags] FROM [Child to Family Links] WHERE [ID] = ?"));
    read.BindInt64(1, link);
    // A link without a row reads as 0, that is, with no marks and no relations.
    const int flags = read.Step() ? int(read.Int64(0)) : 0;
    read.Reset();
    return flags;
}

void CGEDCOMLoader::WriteChildLink(int link, int flags, const std::optional<QString>& group)
{
    // The group has three cases: no value leaves [Group] untouched, an empty text writes NULL, and
    // other text is stored. The two statements number their parameters differently, so the link id
    // is bound as 4 or as 3.
    DbStatement& write = m_db->CachedStatement(group
            ? QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = ?, [Change Date] = ?, [Group] = ? WHERE [ID] = ?")
            : QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = ?, [Change Date] = ? WHERE [ID] = ?"));
    write.BindInt64(1, flags);
    write.Bind(2, QVariant::fromValue(m_now));
    if (group) {
        write.Bind(3, group->isEmpty() ? QVariant() : QVariant(*group));
        write.BindInt64(4, link);
    } else {
        write.BindInt64(3, link);
    }
    write.Execute();
}

// ---- Lines of a FAM record -----------------------------------------------------

bool CGEDCOMLoader::HandleFamilyLine(int tag)
{
    // True means the line has been dealt with, even if it was only reported and skipped. False
    // means it was not taken, with m_reason set where the cause is a missing pointer or a bad
    // value.
    const GedcomImportTags& t = m_tags;
    const QString& pointer = m_reader.GetPointerText();
    const QString& value = m_reader.GetValue();
    if ((tag == t.husb || tag == t.wife) && m_level == 1) {
        if (pointer.isEmpty()) {
            m_reason = kReasonNoPointer;
            return false;
        }
        // An unknown person leaves the partner as it was, and the lines below are skipped so that
        // a _PREF there cannot act on a partner from an earlier line.
        const int person = IndividualIdOf(pointer);
        if (person <= 0) {
            LogError(kMsgNoSuchIndividual, m_reader.GetTag().toString());
            SkipSubtree();
            return true;
        }
        (tag == t.husb ? m_family.father : m_family.mother) = person;
        m_context[1] = {Ref::Individual, person, -1};
        return true;
    }
    // No link is made here: the link comes from the child's own FAMC line. This branch checks the
    // person and records it in the context, where the _PREF and _STAT lines below look for it.
    if (tag == t.chil && m_continuation == 0) {
        if (pointer.isEmpty()) {
            m_reason = kReasonNoPointer;
            return false;
        }
        const int child = IndividualIdOf(pointer);
        if (child <= 0) {
            LogError(kMsgNoSuchIndividual, QStringLiteral("CHIL"));
            SkipSubtree();
            return true;
        }
        m_context[size_t(m_level)] = {Ref::Individual, child, -1};
        return true;
    }
    if (tag == t.nchi && m_level == 1) {
        bool ok = false;
        const qlonglong count = value.trimmed().toLongLong(&ok);
        if (!ok) {
            m_reason = kReasonBadValue;
            return false;
        }
        // The count is kept within one byte: 300 becomes 255 and -1 becomes 0, both with a
        // warning, while 4 passes unchanged. Text that is not a whole number is refused above.
        const quint8 stored = quint8(std::clamp<qlonglong>(count, 0, 255));
        if (stored != count)
            LogWarning(FormatText(ResString(kMsgValueClamped), QStringLiteral("NCHI"), value.trimmed(), QString::number(stored)));
        m_family.children = stored;
        m_context[1] = {Ref::Family, m_recordId, kChildrenCountItem};
        return true;
    }
    if (tag == t.pref && m_level == 2) {
        // The tag one level up decides which kind of link is marked. Both mark methods cope with a
        // person whose link does not exist yet by holding the mark back.
        const int parentTag = m_reader.GetTagCodeAt(1);
        const int person = m_context[1].ref == Ref::Individual ? m_context[1].id : 0;
        if (!(parentTag == t.husb || parentTag == t.wife || parentTag == t.chil) || person <= 0)
            return false;
        if (IsYes(value)) {
            if (parentTag == t.chil)
                MarkChildLinkPreferred(person, m_recordId);
            else
                MarkSpouseLinkPreferred(person, m_recordId);
        }
        return true;
    }
    if (tag == t.stat && m_level == 2 && m_reader.GetTagCodeAt(1) == t.chil) {
        const int child = m_context[1].ref == Ref::Individual ? m_context[1].id : 0;
        // The link is found only if the child's FAMC has already been read. Unlike a preference, a
        // status with no link yet is not held back; the line is simply not taken.
        const int link = m_childLinkOf.value({child, m_recordId}, 0);
        if (child <= 0 || link <= 0)
            return false;
        // m_linkRules serves as a scratch set for its parsing rules. Loading the stored flags
        // first carries marks such as kChildPreferred into the write below.
        m_linkRules.m_Flags = ChildLinkFlags(link);
        const bool all = ParseRelation(m_linkRules, value);
        WriteChildLink(link, m_linkRules.m_Flags, std::nullopt);
        if (!all)
            AddFamilyNote(QStringLiteral("C"), link, ResString(kMsgRelationship) + QStringLiteral(": ") + value);
        return true;
    }
    if (tag == t.stat && m_level == 1) {
        AddFamilyNote(QStringLiteral("F"), m_recordId, ResString(kMsgRelationship) + QStringLiteral(": ") + value);
        return true;
    }
    if (tag == t.refn && m_level == 1 && m_continuation == 0) {
        AddFamilyNote(QStringLiteral("F"), m_recordId,
            QStringLiteral("%1: %2").arg(m_reader.GetTag().toString(), value));
        return true;
    }
    return false;
}

// ---- Links made by an individual's record -----------------------------------------

std::optional<bool> CGEDCOMLoader::ResolveLinkFamily(int& family)
{
    // The family a FAMC or FAMS line points to. Without a pointer the line
    // is refused; a family the file lacks is reported and the lines below
    // are skipped, so that no detail of another link is touched.
    const QString& pointer = m_reader.GetPointerText();
    if (pointer.isEmpty()) {
        m_reason = kReasonNoPointer;
        return false;
    }
    bool found = false;
    family = ResolveFamilyXref(pointer, &found);
    if (!found || family <= 0) {
        LogError(kMsgNoSuchFamily, m_reader.GetTag().toString());
        SkipSubtree();
        return true;
    }
    // An empty result tells the caller to go on with the family found. A filled one is what the
    // caller itself must return: false for a refused line, true for one reported and skipped.
    return std::nullopt;
}

bool CGEDCOMLoader::HandleIndividualLink(int tag)
{
    const GedcomImportTags& t = m_tags;
    if (m_continuation != 0)
        return false;
    const QString& pointer = m_reader.GetPointerText();
    if (tag == t.famc && m_level == 1) {
        // The context and m_currentLink are cleared before the family is looked up. If the lookup
        // fails, HandleLinkDetail sees no current link and cannot change the link of the previous
        // FAMC.
        m_context[1] = {Ref::ChildLink, 0, kChildLinkDataItem};
        m_currentLink = 0;
        int family = 0;
        if (const std::optional<bool> taken = ResolveLinkFamily(family); taken)
            return *taken;
        // This is tested after the family was found, so a FAMC that leads nowhere does not use up
        // the preferred mark. With two good lines, the first link gets 0x100 and the second 0.
        const bool first = m_firstFamcPointer.isEmpty();
        if (first)
            m_firstFamcPointer = pointer;
        const int link = InsertChildLink(m_recordId, family, first ? kChildPreferred : 0);
        m_currentLinkFlags = first ? kChildPreferred : 0;
        m_childLinkOf.insert({m_recordId, family}, link);
        if (first)
            m_preferredChildLink.insert(m_recordId, link);
        // This has to be set before the waiting preference is applied below, because
        // MarkChildLinkPreferred refreshes m_currentLinkFlags only when the link it marks is the
        // current one.
        m_currentLink = link;
        m_context[1].id = link;
        // Removing the pair both tests for a waiting mark and clears it, so the mark is applied
        // once.
        if (m_pendingChildPrefs.remove({m_recordId, family}))
            MarkChildLinkPreferred(m_recordId, family);
        return true;
    }
    if (tag == t.fams) {
        m_context[size_t(m_level)] = {Ref::SpouseLink, 0, kFamilyDataItem};
        int family = 0;
        if (const std::optional<bool> taken = ResolveLinkFamily(family); taken)
            return *taken;
        m_spouseLinkOf.insert({m_recordId, family}, InsertSpouseLink(m_recordId, family));
        // Although the context kind is a spouse link, the id kept is the family's.
        // HandleLinkDetail passes it on to MarkSpouseLinkPreferred, which looks the link up by
        // person and family.
        m_context[size_t(m_level)].id = family;
        if (m_pendingSpousePrefs.remove({m_recordId, family}))
            MarkSpouseLinkPreferred(m_recordId, family);
        return true;
    }
    if (tag == t.stat && m_level == 1) {
        AddFamilyNote(QStringLiteral("I"), m_recordId, ResString(kMsgRelationship) + QStringLiteral(": ")
            + m_reader.GetValue());
        return true;
    }
    return false;
}

// Nothing is taken away from the person's other spouse links, so several of them can be preferred,
// unlike parent links.
void CGEDCOMLoader::MarkSpouseLinkPreferred(int person, int family)
{
    const int link = m_spouseLinkOf.value({person, family}, 0);
    if (link <= 0) {
        // The person's record comes later: the mark waits for its link.
        m_pendingSpousePrefs.insert({person, family});
        return;
    }
    // In SQL, NULL combined with | stays NULL, so coalesce turns empty flags into 0 first: NULL
    // becomes 2, and 1 becomes 3.
    DbStatement& mark = m_db->CachedStatement(QStringLiteral(
        "UPDATE [Spouse to Family Links] SET [Flags] = coalesce([Flags], 0) | ?, [Change Date] = ? WHERE [ID] = ?"));
    mark.BindInt64(1, kSpousePreferred);
    mark.Bind(2, QVariant::fromValue(m_now));
    mark.BindInt64(3, link);
    mark.Execute();
}

void CGEDCOMLoader::MarkChildLinkPreferred(int child, int family)
{
    const int link = m_childLinkOf.value({child, family}, 0);
    if (link <= 0) {
        m_pendingChildPrefs.insert({child, family});
        return;
    }
    // The old holder gives up its mark first, then this link's flags are read and written with the
    // mark added. MovePreferenceTo does not set the bit on the new link; that is left to its
    // callers.
    MovePreferenceTo(child, link);
    const int flags = ChildLinkFlags(link) | kChildPreferred;
    WriteChildLink(link, flags, std::nullopt);
    // Without this refresh, the next detail line under the same FAMC would start from the old
    // flags and write the mark away again.
    if (link == m_currentLink)
        m_currentLinkFlags = flags;
}

// A child has one preferred parent link. The first FAMC holds the mark until
// the file names another link preferred; then the mark moves to that one.
void CGEDCOMLoader::MovePreferenceTo(int child, int link)
{
    const int previous = m_preferredChildLink.value(child, 0);
    m_preferredChildLink.insert(child, link);
    if (previous <= 0 || previous == link)
        return;
    // Suppose link 40 has flags 0x111 and link 41 is now preferred: 40 is written back as 0x11, so
    // its relations stay and only the mark goes.
    WriteChildLink(previous, ChildLinkFlags(previous) & ~kChildPreferred, std::nullopt);
}

// The lines under FAMC work on the link it made; _PREF under FAMS on the
// spouse link.
bool CGEDCOMLoader::HandleLinkDetail(int tag)
{
    const GedcomImportTags& t = m_tags;
    const QString value = m_reader.GetValue().trimmed();
    if (m_level == 2 && m_reader.GetTagCodeAt(1) == t.fams && tag == t.pref && m_continuation == 0) {
        const int family = m_context[1].ref == Ref::SpouseLink ? m_context[1].id : 0;
        if (family > 0 && IsYes(value))
            MarkSpouseLinkPreferred(m_recordId, family);
        // A _PREF with a value other than yes still counts as taken; it just changes nothing.
        return family > 0;
    }
    const bool underFamc = m_level == 2 && m_reader.GetTagCodeAt(1) == t.famc;
    const bool underPedi = m_level == 3 && m_reader.GetTagCodeAt(1) == t.famc && m_reader.GetTagCodeAt(2) == t.pedi;
    // Detail lines need a link made by the FAMC above them. When that line failed, m_currentLink
    // is 0 and they are not taken.
    if (!(underFamc || underPedi) || m_currentLink <= 0 || m_continuation != 0)
        return false;
    const bool relation = (underFamc && tag == t.pedi) || (underPedi && (tag == t.fath || tag == t.moth));
    // The export marks a disproven link with "_STAT disproven" under its
    // FAMC; other words of a _STAT there are not link marks.
    const bool disproven = underFamc && tag == t.stat && value.compare(QLatin1String("disproven"), Qt::CaseInsensitive) == 0;
    const bool detail = underFamc
        && (tag == t.parent || tag == t.parentPlain || tag == t.pref || tag == t.exclude || tag == t.priv
            || tag == t.birthGroup || disproven);
    if (!relation && !detail)
        return false;
    // This is checked before any flag is touched, so a refused value leaves the link unwritten.
    if (tag == t.priv && !IsYes(value)) {
        m_reason = kReasonBadValue;
        return false;
    }
    // The flags come from memory rather than from the table, so each detail line builds on the one
    // before: 0x100 becomes 0x300 after a privacy line and 0x700 after an exclusion.
    m_linkRules.m_Flags = m_currentLinkFlags;
    // This is a reference to the scratch set's own field, so the relation calls and the direct |=
    // lines below all change the same value.
    qint32& flags = m_linkRules.m_Flags;
    std::optional<QString> group;
    bool recognised = true;
    if (tag == t.pedi) {
        m_context[2] = {Ref::ChildLink, m_currentLink, kChildLinkDataItem};
        recognised = ParseRelation(m_linkRules, value);
    } else if (tag == t.fath || tag == t.moth) {
        m_context[3] = {Ref::ChildLink, m_currentLink, tag == t.fath ? kFatherRelationItem : kMotherRelationItem};
        recognised = m_linkRules.SetRelationByWord(tag == t.fath ? kChildFather : kChildMother, value);
    } else if (tag == t.parent || tag == t.parentPlain) {
        // Only the first character is looked at. With any other start the error is logged, the
        // flags stay as they are, and the line still counts as taken.
        if (value.startsWith(u'1'))
            flags |= kChildParent1;
        else if (value.startsWith(u'2'))
            flags |= kChildParent2;
        else
            LogError(kMsgBadParentValue, QStringLiteral("IND FAMC _PARENT"));
    } else if (tag == t.pref) {
        if (IsYes(value)) {
            // The previous holder's mark is cleared in the table here, while this link's own mark
            // is written with the other flags at the end.
            MovePreferenceTo(m_recordId, m_currentLink);
            flags |= kChildPreferred;
        }
    } else if (tag == t.exclude) {
        if (IsYes(value))
            flags |= kChildExcluded;
    } else if (tag == t.priv) {
        flags |= kChildPrivate;
    } else if (disproven) {
        flags |= kChildDisproven;
    } else if (tag == t.birthGroup) {
        flags |= kChildBirthGroup;
        group = value;
        // A longer group is cut to its first two characters with a warning: "ABC" is stored as
        // "AB". The warning is made before the cut so that it can show the full value.
        if (group->size() > kGroupChars) {
            LogWarning(FormatText(ResString(kMsgValueClamped), QStringLiteral("_BIRTHGROUP"), value,
                group->left(kGroupChars)));
            group->truncate(kGroupChars);
        }
        m_context[2] = {Ref::ChildLink, m_currentLink, kBirthGroupItem};
    }
    m_currentLinkFlags = flags;
    // For every tag but the birth group, group has no value, so a group stored by an earlier line
    // is kept.
    WriteChildLink(m_currentLink, flags, group);
    // The flags are already written by now, so whatever part of the relation was understood is
    // kept even though the line is reported as a bad value.
    if (!recognised) {
        // The words the link cannot hold stay with the person.
        AddFamilyNote(QStringLiteral("I"), m_recordId, value);
        m_reason = kReasonBadValue;
        return false;
    }
    return true;
}
