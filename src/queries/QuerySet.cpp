/*
 * Reads, writes, clears and tests one group of criteria. The two Serialize methods walk the same
 * fields in one fixed order, and nothing in the stream names them, so a field added, dropped or
 * moved on one side has to change the same way on the other. The reader also takes the layouts of
 * older versions, while the writer has a single layout, the newest. Reset is put together from the
 * Clear methods and the identity fields, and IsEmpty answers whether the group holds a criterion.
 */
#include "queries/QuerySet.h"

#include "platform/Archive.h"

namespace {

// The file versions that added fields.
constexpr int kVersionNoteType = 3002;
constexpr int kVersionEventRole = 3003;
constexpr int kVersionSources = 3021;
constexpr int kVersionWitnessed = 3111;
constexpr int kVersionAttributeTag = 3301;

// A list is stored as its length followed by its values: 3, 7, 8, 9 gives [7, 8, 9]. A count of 0
// or below gives an empty list. When a read fails midway, the value it returned is still appended
// before the loop ends, so a short list shows only through the archive's Failed().
void ReadInts(CArchiveReader& archive, QList<int>& values)
{
    const qint32 count = archive.Int();
    values.clear();
    // A count beyond what the file can hold is a damaged file.
    for (qint32 i = 0; i < count && !archive.Failed(); ++i)
        values.append(archive.Int());
}

void WriteInts(CArchiveWriter& archive, const QList<int>& values)
{
    archive.Int(qint32(values.size()));
    for (int value : values)
        archive.Int(value);
}

} // namespace

// The version tests are all "at least": a 3100 file has the event role and the source fields, but
// not the witnessed count, the citation rationale or the text form of the attribute tag. Nothing
// is returned on failure; the archive's own state is where the caller finds it.
void CQuerySet::Serialize(CArchiveReader& ar, int version)
{
    m_strName = ar.String();
    m_nNameType = ar.Int();
    m_strName2 = ar.String();
    m_nName2Type = ar.Int();
    m_strMotherCount = ar.String();
    m_strChildCount = ar.String();
    m_strFatherCount = ar.String();
    m_strSpouseCount = ar.String();
    m_strNameCount = ar.String();
    m_nChildGroup = ar.Int();
    m_nFatherGroup = ar.Int();
    m_nMotherGroup = ar.Int();
    m_nSpouseGroup = ar.Int();
    m_strAnyText = ar.String();
    // Files before 3021 have no ID in the stream at all. Reading one there would swallow the sex
    // text and shift every field after it.
    m_strID = version >= kVersionSources ? ar.String() : QString();
    m_strSex = ar.String();
    if (version >= kVersionAttributeTag) {
        m_strAttributeTag = ar.String();
    } else {
        // The number has to be read although its value is dropped, or the attribute text would be
        // read from the wrong position.
        ar.Int(); // an older form of the tag, no longer used
        m_strAttributeTag.clear();
    }
    m_strAttributeText = ar.String();
    m_strAge = ar.String();
    m_strSpare1 = ar.String();
    m_strFlagCount = ar.String();
    // IDs and states belong together by position, but each list carries its own count and nothing
    // here compares the two lengths.
    ReadInts(ar, m_arrFlagIDs);
    ReadInts(ar, m_arrFlagStates);
    m_strFromDate = ar.String();
    m_strToDate = ar.String();
    m_strEventAge = ar.String();
    m_strSpare2 = ar.String();
    m_strEventDate = ar.String();
    m_strEventText = ar.String();
    m_strEventPlace = ar.String();
    m_nEventPlaceID = ar.Int();
    m_nSpare3 = ar.Int();
    m_strEventTag = ar.String();
    m_strEventCount = ar.String();
    m_strWitnessCount = ar.String();
    m_nEventSpare = ar.Int();
    m_strEventSpare = ar.String();
    m_nEventRole = version >= kVersionEventRole ? ar.Int() : 0;
    m_strWitnessedCount = version >= kVersionWitnessed ? ar.String() : QString();
    m_strContactSpare = ar.String();
    m_strContactSpare2 = ar.String();
    m_strContactName = ar.String();
    m_strContactAddress1 = ar.String();
    m_strContactAddress2 = ar.String();
    m_strContactPlace = ar.String();
    m_nContactPlaceID = ar.Int();
    m_nContactSpare = ar.Int();
    m_strContactPostalCode = ar.String();
    m_strContactTelephone = ar.String();
    m_strContactFax = ar.String();
    m_strContactEmail = ar.String();
    m_strContactWebLink = ar.String();
    m_strContactCount = ar.String();
    m_nContactCurrent = ar.Int();
    m_nContactHistorical = ar.Int();
    m_strMediaSpare = ar.String();
    m_strMediaFileName = ar.String();
    m_nMediaSpare = ar.Int();
    m_strMediaFormat = ar.String();
    m_strMediaName = ar.String();
    m_strMediaCondition = ar.String();
    m_strMediaType = ar.String();
    m_strMediaCount = ar.String();
    if (version >= kVersionSources) {
        m_strSourceName = ar.String();
        m_nSourceID = ar.Int();
    } else {
        ar.Int(); // an older source criterion, no longer used
        m_strSourceName.clear();
        m_nSourceID = 0;
    }
    m_strCitationLeadText = ar.String();
    if (version >= kVersionSources) {
        m_strCitationWhere = ar.String();
        m_strCitationNote = ar.String();
    } // older files keep the texts the group has
    m_nNoteOwner = ar.Int();
    m_nNoteType = version >= kVersionNoteType ? ar.Int() : 0;
    m_strNoteText = ar.String();
    m_strCitationCount = ar.String();
    m_strNoteSpare = ar.String();
    m_strCitationRationale = version >= kVersionWitnessed ? ar.String() : QString();
}

// Takes no version and writes each field in its newest form, so the file must be marked 3301 or
// later for the reader to expect the same layout. Where neighbouring fields go through a loop, the
// order inside the braces is the file order; sorting such a list would change the format.
void CQuerySet::Serialize(CArchiveWriter& ar) const
{
    ar.String(m_strName);
    ar.Int(m_nNameType);
    ar.String(m_strName2);
    ar.Int(m_nName2Type);
    for (const QString* text : {&m_strMotherCount, &m_strChildCount, &m_strFatherCount, &m_strSpouseCount, &m_strNameCount})
        ar.String(*text);
    // The group numbers go child, father, mother, spouse, while the counts before them go mother,
    // child, father, spouse. Both orders are the reader's.
    for (int value : {m_nChildGroup, m_nFatherGroup, m_nMotherGroup, m_nSpouseGroup})
        ar.Int(value);
    ar.String(m_strAnyText);
    ar.String(m_strID);
    ar.String(m_strSex);
    ar.String(m_strAttributeTag);
    for (const QString* text : {&m_strAttributeText, &m_strAge, &m_strSpare1, &m_strFlagCount})
        ar.String(*text);
    WriteInts(ar, m_arrFlagIDs);
    WriteInts(ar, m_arrFlagStates);
    for (const QString* text : {&m_strFromDate, &m_strToDate, &m_strEventAge, &m_strSpare2, &m_strEventDate,
             &m_strEventText, &m_strEventPlace})
        ar.String(*text);
    ar.Int(m_nEventPlaceID);
    ar.Int(m_nSpare3);
    for (const QString* text : {&m_strEventTag, &m_strEventCount, &m_strWitnessCount})
        ar.String(*text);
    ar.Int(m_nEventSpare);
    ar.String(m_strEventSpare);
    ar.Int(m_nEventRole);
    ar.String(m_strWitnessedCount);
    for (const QString* text : {&m_strContactSpare, &m_strContactSpare2, &m_strContactName, &m_strContactAddress1,
             &m_strContactAddress2, &m_strContactPlace})
        ar.String(*text);
    ar.Int(m_nContactPlaceID);
    ar.Int(m_nContactSpare);
    for (const QString* text : {&m_strContactPostalCode, &m_strContactTelephone, &m_strContactFax, &m_strContactEmail,
             &m_strContactWebLink, &m_strContactCount})
        ar.String(*text);
    ar.Int(m_nContactCurrent);
    ar.Int(m_nContactHistorical);
    ar.String(m_strMediaSpare);
    ar.String(m_strMediaFileName);
    ar.Int(m_nMediaSpare);
    for (const QString* text : {&m_strMediaFormat, &m_strMediaName, &m_strMediaCondition, &m_strMediaType, &m_strMediaCount})
        ar.String(*text);
    ar.String(m_strSourceName);
    ar.Int(m_nSourceID);
    ar.String(m_strCitationLeadText);
    ar.String(m_strCitationWhere);
    ar.String(m_strCitationNote);
    ar.Int(m_nNoteOwner);
    ar.Int(m_nNoteType);
    ar.String(m_strNoteText);
    ar.String(m_strCitationCount);
    ar.String(m_strNoteSpare);
    ar.String(m_strCitationRationale);
}

// The states are set to 0 but keep their number, and the flag IDs stay, so the lists still match
// by position: IDs 4 and 9 with states 1 and 1 end with states 0 and 0.
void CQuerySet::ClearAttributes()
{
    for (QString* text : {&m_strSex, &m_strAttributeTag, &m_strAttributeText, &m_strAge, &m_strSpare1, &m_strFlagCount})
        text->clear();
    m_arrFlagStates.fill(0);
}

void CQuerySet::ClearEvents()
{
    for (QString* text : {&m_strFromDate, &m_strToDate, &m_strEventAge, &m_strSpare2, &m_strEventDate, &m_strEventText,
             &m_strEventPlace, &m_strEventTag, &m_strEventCount, &m_strWitnessedCount, &m_strWitnessCount,
             &m_strEventSpare})
        text->clear();
    m_nEventPlaceID = 0;
    m_nSpare3 = 0;
    // Here -1 is the unset value, as in the member's initialiser; IsEmpty accepts both it and 0 as
    // nothing chosen.
    m_nEventSpare = -1;
    m_nEventRole = 0;
}

void CQuerySet::ClearContacts()
{
    for (QString* text : {&m_strContactSpare, &m_strContactSpare2, &m_strContactEmail, &m_strContactName,
             &m_strContactPlace, &m_strContactAddress1, &m_strContactAddress2, &m_strContactTelephone,
             &m_strContactFax, &m_strContactCount, &m_strContactWebLink, &m_strContactPostalCode})
        text->clear();
    m_nContactPlaceID = 0;
    m_nContactSpare = 0;
    m_nContactCurrent = 0;
    m_nContactHistorical = 0;
}

void CQuerySet::ClearMedia()
{
    for (QString* text : {&m_strMediaSpare, &m_strMediaFileName, &m_strMediaFormat, &m_strMediaName,
             &m_strMediaCondition, &m_strMediaType, &m_strMediaCount})
        text->clear();
    m_nMediaSpare = 0;
}

void CQuerySet::ClearNotes()
{
    m_nNoteOwner = 0;
    m_nNoteType = 0;
    m_strNoteText.clear();
    m_strNoteSpare.clear();
}

void CQuerySet::ClearSources()
{
    for (QString* text : {&m_strSourceName, &m_strCitationLeadText, &m_strCitationWhere, &m_strCitationNote,
             &m_strCitationCount, &m_strCitationRationale})
        text->clear();
    // The ID has to go with the name: left positive, it would keep IsEmpty answering false for a
    // group that shows no source.
    m_nSourceID = 0;
}

// The builder's sub-query members and the flag IDs keep their values. A criterion added to the
// class needs its line here or in one of the Clear methods, or its old value outlives a reset.
void CQuerySet::Reset()
{
    for (QString* text : {&m_strName, &m_strName2, &m_strMotherCount, &m_strChildCount, &m_strFatherCount,
             &m_strSpouseCount, &m_strID, &m_strNameCount, &m_strAnyText})
        text->clear();
    m_nNameType = 0;
    m_nName2Type = 0;
    m_nChildGroup = 0;
    m_nFatherGroup = 0;
    m_nMotherGroup = 0;
    m_nSpouseGroup = 0;
    ClearAttributes();
    ClearEvents();
    ClearContacts();
    ClearNotes();
    ClearSources();
    ClearMedia();
}

// A new criterion must be tested here as well, or a group that holds nothing else would count as
// empty.
bool CQuerySet::IsEmpty() const
{
    // The spare texts 2 and of events hold nothing a user typed.
    for (const QString* text : {&m_strName, &m_strName2, &m_strMotherCount, &m_strChildCount, &m_strFatherCount,
             &m_strSpouseCount, &m_strID, &m_strNameCount, &m_strAnyText, &m_strSex, &m_strAttributeTag,
             &m_strAttributeText, &m_strAge, &m_strSpare1, &m_strFlagCount, &m_strFromDate, &m_strToDate,
             &m_strEventAge, &m_strEventDate, &m_strEventText, &m_strEventPlace, &m_strEventTag, &m_strEventCount,
             &m_strWitnessedCount, &m_strWitnessCount, &m_strContactSpare, &m_strContactSpare2, &m_strContactEmail,
             &m_strContactName, &m_strContactPlace, &m_strContactAddress1, &m_strContactAddress2,
             &m_strContactTelephone, &m_strContactFax, &m_strContactCount, &m_strContactWebLink,
             &m_strContactPostalCode, &m_strMediaSpare, &m_strMediaFileName, &m_strMediaFormat, &m_strMediaName,
             &m_strMediaCondition, &m_strMediaType, &m_strMediaCount, &m_strSourceName, &m_strCitationLeadText,
             &m_strCitationNote, &m_strCitationWhere, &m_strNoteText, &m_strCitationCount, &m_strCitationRationale,
             &m_strNoteSpare}) {
        if (!text->isEmpty())
            return false;
    }
    if (m_nChildGroup != 0 || m_nFatherGroup != 0 || m_nMotherGroup != 0 || m_nSpouseGroup != 0)
        return false;
    // A positive flag ID makes the group non-empty by itself, whatever its state; IDs of 0 or
    // below are passed over.
    for (int id : m_arrFlagIDs) {
        if (id > 0)
            return false;
    }
    for (int state : m_arrFlagStates) {
        if (state != 0)
            return false;
    }
    // Name types, event role, note owner and note type are not tested, so a group with only such a
    // choice is empty: name type 3 without a name gives true. The event spare and the source ID
    // also pass when negative.
    return m_nEventPlaceID == 0 && m_nContactPlaceID == 0 && m_nContactCurrent == 0 && m_nContactHistorical == 0
        && m_nMediaSpare == 0 && m_nEventSpare <= 0 && m_nSourceID <= 0;
}
