// The loading pass's handlers of families and of the links between
// individuals and families.
#include "gedcom/import/GEDCOMLoader.h"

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
#include "platform/db/DbDateTime.h"

namespace {

constexpr int kIndividualDataItem = 0;
constexpr int kFamilyDataItem = 12;
constexpr int kChildLinkDataItem = 6;
constexpr int kFatherRelationItem = 7;
constexpr int kMotherRelationItem = 8;
constexpr int kBirthGroupItem = 11;
constexpr int kChildrenCountItem = 15;

// [Flags] of a child link.
enum : int {
    kChildFather = 0x0F,
    kChildMother = 0xF0,
    kChildPreferred = 0x100,
    kChildPrivate = 0x200,
    kChildExcluded = 0x400,
    kChildParent1 = 0x800,
    kChildParent2 = 0x1000,
    kChildBirthGroup = 0x8000,
};
constexpr int kSpousePreferred = 2;
constexpr int kGroupChars = 2;

bool IsYes(const QString& value)
{
    return value.trimmed().startsWith(u'Y');
}

// The relation words of a link; without a "/" they name the relation to
// both parents.
bool ParseRelation(CChildtoFamSet& link, const QString& text)
{
    const bool all = link.ParseRelationText(text);
    if (!text.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("/")))
        link.SetRelation(kChildMother, link.GetRelation(kChildFather));
    return all;
}

template <typename Set>
void SaveKeepingStamps(Set& set)
{
    set.m_UpdateOptions |= kUpdateKeepStamps;
    set.m_ChangeDate = DbDateTime::CurrentDateTime();
    set.Update();
    set.m_UpdateOptions &= ~kUpdateKeepStamps;
}

} // namespace

// ---- Records -------------------------------------------------------------------

int CGEDCOMLoader::TakeRecordId(const QHash<QString, int>& ids, DuplicateIds& duplicates, QSet<QString>& opened,
    const QString& key, bool* known)
{
    // The first record of a key takes the mapped id; a later one with the
    // same key takes its own (pointers name the first).
    const auto it = ids.constFind(key);
    *known = it != ids.constEnd();
    if (!*known)
        return 0;
    if (opened.contains(key)) {
        QList<int>& more = duplicates[key];
        if (!more.isEmpty())
            return more.takeFirst();
    }
    opened.insert(key);
    return it.value();
}

void CGEDCOMLoader::OpenIndividual()
{
    bool known = false;
    const int id = TakeRecordId(m_individualIds, m_duplicateIndividuals, m_openedIndividualKeys,
        m_reader.GetXrefText(), &known);
    if (!known || id <= 0) {
        ReportNotImported(0);
        return;
    }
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
    SaveKeepingStamps(*m_individuals);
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
    const int id = value < 0 ? MakeFamilyRow(-value - 1) : value;
    if (m_familyIds.value(m_reader.GetXrefText()) == value)
        m_familyIds[m_reader.GetXrefText()] = id;
    if (id <= 0 || !m_families->FindByID(id)) {
        ReportNotImported(0);
        return;
    }
    m_families->Edit();
    m_recordId = id;
    m_recordOpen = true;
    m_context[0] = {Ref::Family, id, kFamilyDataItem};
    ++m_familiesOpened;
}

void CGEDCOMLoader::CompleteFamily()
{
    SaveKeepingStamps(*m_families);
}

int CGEDCOMLoader::MakeFamilyRow(int index)
{
    const GedcomFamilyEntry& entry = m_doc.m_lists.families.at(index);
    const auto partner = [this](int number, const QString& key) {
        return IndividualIdOf(number > 0 ? QStringLiteral("@I%1").arg(number) : key);
    };
    m_families->AddNew();
    m_families->m_Father = partner(entry.husbandNumber, entry.husbandKey);
    m_families->m_Mother = partner(entry.wifeNumber, entry.wifeKey);
    m_families->m_Researcher = m_stampResearcher;
    SaveKeepingStamps(*m_families);
    m_families->SetBookmark(m_families->GetLastModifiedBookmark());
    return m_families->m_ID;
}

int CGEDCOMLoader::ResolveFamilyXref(const QString& key, bool* found)
{
    const auto it = m_familyIds.find(key);
    *found = it != m_familyIds.end();
    if (!*found)
        return 0;
    if (it.value() < 0) {
        const int id = MakeFamilyRow(-it.value() - 1);
        m_familyIds[key] = id;
        return id;
    }
    return it.value();
}

void CGEDCOMLoader::AddFamilyNote(const QString& refType, int id, QString text)
{
    CleanImportedNote(text, m_doc.m_sourceProgram);
    CGEDCOMDoc::AppendNoteText(*m_notes, text, refType, id, false);
}

// ---- Lines of a FAM record -----------------------------------------------------

bool CGEDCOMLoader::HandleFamilyLine(int tag)
{
    const GedcomImportTags& t = m_tags;
    const QString& pointer = m_reader.GetPointerText();
    const QString& value = m_reader.GetValue();
    if ((tag == t.husb || tag == t.wife) && m_level == 1) {
        if (pointer.isEmpty()) {
            m_reason = kReasonNoPointer;
            return false;
        }
        const int person = IndividualIdOf(pointer);
        if (person <= 0) {
            LogError(kMsgNoSuchIndividual, m_reader.GetTag().toString());
            SkipSubtree();
            return true;
        }
        m_families->SetFieldLong(tag == t.husb ? m_families->m_Father : m_families->m_Mother, person);
        m_context[1] = {Ref::Individual, person, -1};
        return true;
    }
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
        const quint8 stored = quint8(std::clamp<qlonglong>(count, 0, 255));
        if (stored != count)
            LogWarning(FormatText(ResString(kMsgValueClamped), QStringLiteral("NCHI"), value.trimmed(), QString::number(stored)));
        m_families->SetFieldByte(m_families->m_NumberofChildren, stored);
        m_context[1] = {Ref::Family, m_recordId, kChildrenCountItem};
        return true;
    }
    if (tag == t.pref && m_level == 2) {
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
        const int link = m_childLinkOf.value({child, m_recordId}, 0);
        if (child <= 0 || link <= 0 || !m_childLinks->FindByID(link))
            return false;
        m_childLinks->Edit();
        const bool all = ParseRelation(*m_childLinks, value);
        SaveKeepingStamps(*m_childLinks);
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

bool CGEDCOMLoader::HandleIndividualLink(int tag)
{
    const GedcomImportTags& t = m_tags;
    if (m_continuation != 0)
        return false;
    const QString& pointer = m_reader.GetPointerText();
    if (tag == t.famc && m_level == 1) {
        m_context[1] = {Ref::ChildLink, 0, kChildLinkDataItem};
        m_currentLink = 0;
        if (pointer.isEmpty()) {
            m_reason = kReasonNoPointer;
            return false;
        }
        bool found = false;
        const int family = ResolveFamilyXref(pointer, &found);
        if (!found || family <= 0) {
            LogError(kMsgNoSuchFamily, QStringLiteral("FAMC"));
            SkipSubtree();
            return true;
        }
        const bool first = m_firstFamcPointer.isEmpty();
        if (first)
            m_firstFamcPointer = pointer;
        m_childLinks->AddNew();
        m_childLinks->m_ChildRef = m_recordId;
        m_childLinks->m_FamilyRef = family;
        m_childLinks->m_Flags = first ? kChildPreferred : 0;
        m_childLinks->m_Researcher = m_stampResearcher;
        SaveKeepingStamps(*m_childLinks);
        m_childLinks->SetBookmark(m_childLinks->GetLastModifiedBookmark());
        const int link = m_childLinks->m_ID;
        m_childLinkOf.insert({m_recordId, family}, link);
        m_currentLink = link;
        m_context[1].id = link;
        if (m_pendingChildPrefs.remove({m_recordId, family}))
            MarkChildLinkPreferred(m_recordId, family);
        return true;
    }
    if (tag == t.fams) {
        m_context[size_t(m_level)] = {Ref::SpouseLink, 0, kFamilyDataItem};
        if (pointer.isEmpty()) {
            m_reason = kReasonNoPointer;
            return false;
        }
        bool found = false;
        const int family = ResolveFamilyXref(pointer, &found);
        if (!found || family <= 0) {
            LogError(kMsgNoSuchFamily, QStringLiteral("FAMS"));
            SkipSubtree();
            return true;
        }
        m_spouseLinks->AddNew();
        m_spouseLinks->m_SpouseRef = m_recordId;
        m_spouseLinks->m_FamilyRef = family;
        m_spouseLinks->m_Researcher = m_stampResearcher;
        SaveKeepingStamps(*m_spouseLinks);
        m_spouseLinks->SetBookmark(m_spouseLinks->GetLastModifiedBookmark());
        m_spouseLinkOf.insert({m_recordId, family}, m_spouseLinks->m_ID);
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

void CGEDCOMLoader::MarkSpouseLinkPreferred(int person, int family)
{
    const int link = m_spouseLinkOf.value({person, family}, 0);
    if (link <= 0) {
        // The person's record comes later: the mark waits for its link.
        m_pendingSpousePrefs.insert({person, family});
        return;
    }
    if (!m_spouseLinks->FindByID(link) || (m_spouseLinks->m_Flags & kSpousePreferred))
        return;
    m_spouseLinks->Edit();
    m_spouseLinks->SetFieldLong(m_spouseLinks->m_Flags, m_spouseLinks->m_Flags | kSpousePreferred);
    SaveKeepingStamps(*m_spouseLinks);
}

void CGEDCOMLoader::MarkChildLinkPreferred(int child, int family)
{
    const int link = m_childLinkOf.value({child, family}, 0);
    if (link <= 0) {
        m_pendingChildPrefs.insert({child, family});
        return;
    }
    if (!m_childLinks->FindByID(link) || (m_childLinks->m_Flags & kChildPreferred))
        return;
    m_childLinks->Edit();
    m_childLinks->SetFieldLong(m_childLinks->m_Flags, m_childLinks->m_Flags | kChildPreferred);
    SaveKeepingStamps(*m_childLinks);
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
        return family > 0;
    }
    const bool underFamc = m_level == 2 && m_reader.GetTagCodeAt(1) == t.famc;
    const bool underPedi = m_level == 3 && m_reader.GetTagCodeAt(1) == t.famc && m_reader.GetTagCodeAt(2) == t.pedi;
    if (!(underFamc || underPedi) || m_currentLink <= 0 || m_continuation != 0)
        return false;
    const bool relation = (underFamc && tag == t.pedi) || (underPedi && (tag == t.fath || tag == t.moth));
    const bool detail = underFamc
        && (tag == t.parent || tag == t.parentPlain || tag == t.pref || tag == t.exclude || tag == t.priv
            || tag == t.birthGroup);
    if (!relation && !detail)
        return false;
    if (tag == t.priv && !IsYes(value)) {
        m_reason = kReasonBadValue;
        return false;
    }
    if (!m_childLinks->FindByID(m_currentLink))
        return false;
    m_childLinks->Edit();
    qint32& flags = m_childLinks->m_Flags;
    bool recognised = true;
    if (tag == t.pedi) {
        m_context[2] = {Ref::ChildLink, m_currentLink, kChildLinkDataItem};
        recognised = ParseRelation(*m_childLinks, value);
    } else if (tag == t.fath || tag == t.moth) {
        m_context[3] = {Ref::ChildLink, m_currentLink, tag == t.fath ? kFatherRelationItem : kMotherRelationItem};
        recognised = m_childLinks->SetRelationByWord(tag == t.fath ? kChildFather : kChildMother, value);
    } else if (tag == t.parent || tag == t.parentPlain) {
        if (value.startsWith(u'1'))
            flags |= kChildParent1;
        else if (value.startsWith(u'2'))
            flags |= kChildParent2;
        else
            LogError(kMsgBadParentValue, QStringLiteral("IND FAMC _PARENT"));
    } else if (tag == t.pref) {
        if (IsYes(value))
            flags |= kChildPreferred;
    } else if (tag == t.exclude) {
        if (IsYes(value))
            flags |= kChildExcluded;
    } else if (tag == t.priv) {
        flags |= kChildPrivate;
    } else if (tag == t.birthGroup) {
        flags |= kChildBirthGroup;
        QString group = value;
        if (group.size() > kGroupChars) {
            LogWarning(FormatText(ResString(kMsgValueClamped), QStringLiteral("_BIRTHGROUP"), value,
                group.left(kGroupChars)));
            group.truncate(kGroupChars);
        }
        m_childLinks->SetFieldText(m_childLinks->m_Group, group);
        m_context[2] = {Ref::ChildLink, m_currentLink, kBirthGroupItem};
    }
    SaveKeepingStamps(*m_childLinks);
    if (!recognised) {
        // The words the link cannot hold stay with the person.
        AddFamilyNote(QStringLiteral("I"), m_recordId, value);
        m_reason = kReasonBadValue;
        return false;
    }
    return true;
}
