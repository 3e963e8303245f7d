// The records of the program's own tags, for what GEDCOM has no record of:
// places, correspondence, research targets with their searches, project
// objectives, lists of individuals, event and source templates, identifier
// types and the flag definitions.
#include "gedcom/export/GEDCOMExporter.h"

#include "database/TamrixDoc.h"
#include "foundation/Coordinates.h"
#include "gedcom/GEDCOMRecordsets.h"
#include "gedcom/export/GEDCOMExportKeys.h"
#include "gedcom/export/GEDCOMExportMessages.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "model/FlagWords.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDateTime.h"

#include <iterator>

namespace {

// The word lists of the program's own string table, indexed from 0.
const QStringList kSiteTypes = QStringLiteral(
    "Archive;Business;Cemetery;Church/Religious;Courthouse;Farm;Gov't Office;Hospital;Landmark;Library;"
    "Lot/Property;Museum;Other;Publisher;School;Society;Temple (LDS)").split(u';');
// The position of a word is the number stored in the [Type] column of [Correspondence], 0 being
// call. Inserting or reordering words changes what existing rows are exported as; the same holds
// for the other lists here that are indexed by a stored number.
const QStringList kCorrespondenceTypes = QStringLiteral("call;email;fax;letter;tape;visit").split(u';');
const QStringList kResearchMainTypes = QStringLiteral("Individual;Family;Place;Source;Other").split(u';');
const QStringList kResearchSubTypes = QStringLiteral("(none);Name Variant;Parents Link;Event;Other").split(u';');
// Stored identifier classes count from 1, so WriteIdentifierTypes takes 1 off before it looks
// here: a stored 1 is Prefix and a stored 6 is User ID.
const QStringList kIdentifierClasses = QStringLiteral("Prefix;Name;Nickname;Suffix;Identifier;User ID").split(u';');
const QStringList kEventClasses = QStringLiteral(
    "Unknown;Birth;Child / Youth;Education;Family Start;Family End;Mature / Default;Death;Burial").split(u';');
// Position 5, Identifier, is also tested by number in WriteEventTemplates, which then adds the
// name of the identifier type. Moving that word means changing the test as well.
const QStringList kSecondaryTypes = QStringLiteral("Omit;Parents;Spouse;Other Ind;Name Var;Identifier;Contact").split(u';');
const QStringList kAuthorTypeWords = QStringLiteral(
    "Author;Agency;Abstractor;Artist;Compiler;Editor;Photographer;Transcriber;Translator").split(u';');
// Position 0 is an empty filler, as the stored output numbers with a word start at 1. WritePlaces
// leaves the line out for anything below 1, so the filler is not looked up there.
const QStringList kOutputWords = {QString(), QStringLiteral("Standard"), QStringLiteral("Var-Std"),
    QStringLiteral("Std-Var")};

const char* const kPlaceNameFlagWords[] = {"Standard ", "Short ", "Autoreplace ", "Historical ", "Theprefix ", "Postal "};
const char* const kPlaceFlagWords[] = {"Historical ", "Default ", "Wellknown "};
// The position of a word is its bit number: Label is 0x1, Hidden 0x2, Primary 0x4, Locked 0x8,
// Default1 0x10 and Default2 0x20. These words have no trailing blank, because IdentifierFlagWords
// puts the blanks between them.
const char* const kIdentFlagWords[] = {"Label", "Hidden", "Primary", "Locked", "Default1", "Default2"};

// The flag words of an event tag: the word, its bit in [Flags], and whether
// the reverse line has it too.
struct TagFlagWord
{
    // Ends in a blank, since EventTagFlagWords appends the words one after another with no
    // separator of its own.
    const char* word;
    // The mask itself, not a bit number, so the rows of the table can stand in any order.
    int bit;
    bool reverse;
};
// The order of the rows is the order of the words in the FLAGS line, which is not the order of the
// bits: Standard (0x8) comes after Attribute (0x400). A bit without a row here, such as 0x10 or
// 0x100, is dropped from the text without notice.
const TagFlagWord kTagFlagWords[] = {{"Unique ", 0x1, true}, {"GroupA ", 0x2, true}, {"GroupB ", 0x4, true},
    {"GroupC ", 0x20, true}, {"GroupD ", 0x40, true}, {"Basic ", 0x80, true}, {"Attribute ", 0x400, false},
    {"Standard ", 0x8, false}, {"Hidden ", 0x200, true}};

// Values of [Correspondent Type]. WriteCorrespondence treats any number other than these two as a
// researcher, so a further kind of correspondent needs its own constant and its own branch there.
constexpr int kCorrespondentIndividual = 0;
constexpr int kCorrespondentPlace = 54;
// The place level at which [Type] is exported as a word of kSiteTypes; places of other levels get
// no TYPE line.
constexpr int kSiteLevel = 6;
// These three are positions in kResearchSubTypes, which ResearchSubPrefix turns into record
// prefixes. List and constants have to change together.
constexpr int kSubNameVariant = 1;
constexpr int kSubParentsLink = 2;
constexpr int kSubEvent = 3;

// Null becomes 0, and so does text that is not a number, as QVariant::toInt gives 0 on failure. A
// missing id therefore can't be told from id 0, which is why several callers test for an id above
// 0 or look it up in a set first.
int IntOf(const QVariant& value)
{
    return value.isNull() ? 0 : value.toInt();
}

double DaysOf(const QVariant& value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

// Tests bit i for word i and joins the hits with single blanks: flags 5 (0x1 and 0x4) give "Label
// Primary", and 0 gives an empty string. Bits past the last word are ignored.
QString IdentifierFlagWords(int flags)
{
    QStringList words;
    for (int i = 0; i < int(std::size(kIdentFlagWords)); ++i) {
        if (flags & (1 << i))
            words << QString::fromLatin1(kIdentFlagWords[i]);
    }
    return words.join(u' ');
}

// The three yes/no columns come first, then the bits of [Flags] in table order. A directional tag
// with flags 0x9 gives "Directional Unique Standard ", with the trailing blank left on. With
// reverse set, the three booleans are ignored and words not marked for the reverse line fall out,
// so the same 0x9 gives "Unique ".
QString EventTagFlagWords(int flags, bool directional, bool lds, bool religious, bool reverse)
{
    QString text;
    if (!reverse) {
        if (directional)
            text += QStringLiteral("Directional ");
        if (lds)
            text += QStringLiteral("LDS ");
        if (religious)
            text += QStringLiteral("Religious ");
    }
    for (const TagFlagWord& word : kTagFlagWords) {
        if ((flags & word.bit) && (word.reverse || !reverse))
            text += QLatin1String(word.word);
    }
    return text;
}

} // namespace

QString CGEDCOMExporter::PlaceNameFlagWords(int flags)
{
    return FormatBitWords(flags, kPlaceNameFlagWords);
}

QString CGEDCOMExporter::PlaceFlagWords(int flags)
{
    return FormatBitWords(flags, kPlaceFlagWords);
}

// Reads the whole result into memory before the caller writes anything. Callers address columns by
// their position in the SELECT list, so adding or moving a column in a query means renumbering the
// indexes used with its rows. The query text is taken as Latin-1.
QList<QVariantList> CGEDCOMExporter::Rows(const char* sql, const QVariantList& parameters)
{
    return m_database.GetDatabase()->Query(QString::fromLatin1(sql), parameters);
}

// A false return tells the caller to write nothing, either because the export was cancelled or
// because there are no rows; StartPass is then not called. The count has to equal the number of
// NextRecord calls the caller will make, including those for rows it later skips.
bool CGEDCOMExporter::StartDefinitionPass(qsizetype count, int messageId)
{
    if (Cancelled() || count == 0)
        return false;
    StartPass(int(count), messageId);
    return true;
}

// An option of 0 or less lets every language through. Otherwise the match is exact, so a row
// without a language, which IntOf reads as 0, is left out as soon as one language has been chosen.
bool CGEDCOMExporter::IsLanguageWritten(int language) const
{
    return m_options.m_nLanguage <= 0 || language == m_options.m_nLanguage;
}

// ---------------------------------------------------------------------------
// Places

void CGEDCOMExporter::WritePlaces()
{
    if (!m_options.m_bPlaces)
        return;
    const QList<QVariantList> places = Rows("SELECT [ID], [Level], [Type], [ADM], [Flags], [Place Sort Date], [Place Date], "
                                            "[Latitude], [Longitude], [Researcher], [Change Date] FROM [Places] ORDER BY [ID]");
    // The queries for names and flags come after this check, so a project without places costs a
    // single query.
    if (!StartDefinitionPass(places.size(), kMsgExportPlaces))
        return;
    // The names of every place, in the order of the place's names.
    QHash<int, QList<QVariantList>> names;
    // One query for all places, grouped by place id, instead of one query per place. The key is
    // computed before append moves the row away, so row must not be used after that call.
    for (QVariantList& row : Rows("SELECT [Place ID], [ID], [Name Sort Date], [Name Date], [Output], [Wording], [Flags], "
                                  "[Researcher], [Change Date] FROM [Place Names] ORDER BY [Place ID], [Sequence], [ID]"))
        names[IntOf(row[0])].append(std::move(row));
    QHash<int, QList<int>> flags;
    for (const QVariantList& row : Rows("SELECT [Place ID], [Flag ID] FROM [Place Flags] ORDER BY [Place ID], [Flag ID]"))
        flags[IntOf(row[0])].append(IntOf(row[1]));
    // The field-code form carries its own sub-record ids: a place name is
    // pointed to by its NAME line's id.
    const bool nameIds = m_options.m_nForm != 1;

    QString coordinate;
    for (const QVariantList& place : places) {
        // Asked before the record head is written, so a cancel ends the pass between two records
        // and leaves no place half written.
        if (!NextRecord())
            return;
        const int id = IntOf(place[0]);
        const int level = IntOf(place[1]);
        m_writer.WriteRecordHead(u"_PLACE", u"P", id);
        m_writer.WritePositiveNumberLine(1, u"LEVEL", level);
        // The type number is only meaningful for sites (level 6). A null type arrives as 0, the
        // position of Archive.
        if (level == kSiteLevel)
            m_writer.WriteWordLine(1, u"TYPE", kSiteTypes, IntOf(place[2]));
        m_writer.WriteGEDCOMLine(1, u"ADM", place[3].toString());
        m_writer.WriteSubmitterPointer(1, IntOf(place[9]), false);
        // A place without names yields an empty list here and still gets its record, with no NAME
        // lines.
        for (const QVariantList& name : names.value(id)) {
            const int nameId = IntOf(name[1]);
            // The text is assembled from the name's id. A name that comes out empty is skipped
            // with everything that belongs to it, since the citations, flags, dates and notes at
            // level 2 would otherwise hang under the line before.
            const QString full = FullPlaceName(nameId);
            if (full.isEmpty())
                continue;
            // The id put on the line is the target of the LN pointers that research targets write
            // for name variants. WriteRecordPointer allows those pointers under the same test of
            // m_nForm, so the two tests must stay alike or pointers would name ids that stand
            // nowhere.
            if (nameIds)
                m_writer.WritePointerValueLine(1, u"NAME", u"LN", nameId, full);
            else
                m_writer.WriteGEDCOMLine(1, u"NAME", full);
            WriteCitations(2, 34, nameId);
            m_writer.WriteGEDCOMLine(2, u"FLAGS", PlaceNameFlagWords(IntOf(name[6])));
            WriteDateLine(2, QStringLiteral("DATE"), IntOf(name[2]), name[3].toString());
            if (IntOf(name[4]) >= 1)
                m_writer.WriteWordLine(2, u"OUTPUT", kOutputWords, IntOf(name[4]));
            m_writer.WriteGEDCOMLine(2, u"WORDING", name[5].toString());
            m_writer.WriteSubmitterPointer(2, IntOf(name[7]), false);
            WriteStoredNote(2, u'A', nameId, u'G', 1, 35);
            WriteStoredNote(2, u'A', nameId, u'R', 2, 36);
            WriteChangeDate(2, DaysOf(name[8]));
        }
        m_writer.WriteGEDCOMLine(1, u"FLAGS", PlaceFlagWords(IntOf(place[4])));
        // [Place Flags] holds only ids; the words come from m_placeFlagNames, which has to be
        // filled before this pass runs.
        for (int flag : flags.value(id))
            m_writer.WriteGEDCOMLine(1, u"_FLAG", m_placeFlagNames.value(flag));
        WriteDateLine(1, QStringLiteral("DATE"), IntOf(place[5]), place[6].toString());
        m_writer.WriteGEDCOMLine(1, u"LAT", FormatCoordinate(coordinate, IntOf(place[7]), false));
        m_writer.WriteGEDCOMLine(1, u"LONG", FormatCoordinate(coordinate, IntOf(place[8]), true));
        WriteAddresses(1, true, u'P', id, false);
        WriteMediaLinks(1, u'P', id);
        WriteStoredNote(1, u'P', id, u'G', 1, 37);
        WriteStoredNote(1, u'P', id, u'R', 2, 38);
        WriteChangeDate(1, DaysOf(place[10]));
    }
}

// ---------------------------------------------------------------------------
// Correspondence, research targets and project objectives

bool CGEDCOMExporter::WriteRecordPointer(int level, QStringView tag, QStringView prefix, int id)
{
    // A pointer names a record the file holds, or is not written. The ids
    // of names, events and place names stand on their lines only in the
    // field-code forms 0 and 2.
    bool written = false;
    // Each prefix has its own test for being in the file. An individual must be both written and
    // not hidden as living; a place or a source needs its option switched on as well as a known
    // id. A prefix without a branch, such as CF, leaves written false and gets no line.
    if (prefix == u"I")
        written = IsWrittenIndividual(id) && !IsLivingHidden(id);
    else if (prefix == u"F")
        written = IsFamilyWritten(id);
    else if (prefix == u"P")
        written = m_options.m_bPlaces && m_placeTypes.contains(id);
    else if (prefix == u"S") {
        // The source is entered in m_referencedSources in the same step, so a source pointed to
        // from here is on record as used. New code that points to sources should come through this
        // method, or make that entry itself.
        written = m_options.m_bSources && m_sourceIds.contains(id);
        if (written)
            m_referencedSources.insert(id);
    } else if (prefix == u"N" || prefix == u"E" || prefix == u"LN")
        written = m_options.m_nForm != 1;
    // True only when a line really went out. WriteResearchTargets and WriteSearch rely on this to
    // decide whether further lines may be hung on the pointer.
    return written && m_writer.WritePointerLine(level, tag, prefix, id) != 0;
}

void CGEDCOMExporter::WriteCorrespondence()
{
    if (!m_options.m_bCorrespondence)
        return;
    const QList<QVariantList> rows = Rows("SELECT [ID], [Type], [Name], [SR], [Correspondent], [Correspondent Type], "
                                          "[Date], [Storage Filename], [Description], [Researcher], [Change Date] "
                                          "FROM [Correspondence] ORDER BY [ID]");
    if (!StartDefinitionPass(rows.size(), kMsgExportCorrespondence))
        return;
    for (const QVariantList& row : rows) {
        if (!NextRecord())
            return;
        m_writer.WriteRecordHead(u"_CORR", u"CR", IntOf(row[0]));
        m_writer.WriteWordLine(1, u"TYPE", kCorrespondenceTypes, IntOf(row[1]));
        m_writer.WriteGEDCOMLine(1, u"NAME", row[2].toString());
        // Only a stored 1 means FROM; anything else, null included, becomes TO. The comparison is
        // on text, so the column may hold the 1 as a number or as a string.
        const QString direction = row[3].toString() == QLatin1String("1") ? QStringLiteral("FROM") : QStringLiteral("TO");
        const int correspondent = IntOf(row[4]);
        const int kind = row[5].isNull() ? kCorrespondentIndividual : IntOf(row[5]);
        // Kind 0 is an individual, 54 a place, and any other number a researcher. An individual
        // has to pass IsChosen as well as the tests in WriteRecordPointer. If the correspondent
        // fails its tests, the record is still written, just without a FROM or TO line.
        if (kind == kCorrespondentIndividual) {
            if (IsChosen(correspondent))
                WriteRecordPointer(1, direction, u"I", correspondent);
        } else if (kind == kCorrespondentPlace) {
            WriteRecordPointer(1, direction, u"P", correspondent);
        } else if (m_writer.IsExportedRecord(correspondent) || correspondent == m_headerSubmitter) {
            // A researcher is the file's submitter record, which the
            // submitter pass writes once it has been pointed to.
            m_writer.WritePointerLine(1, direction, u"SM", correspondent);
            m_extraSubmitters.insert(correspondent);
        }
        // This table has a sort date but no date text, hence the empty string.
        WriteDateLine(1, QStringLiteral("DATE"), IntOf(row[6]), QString());
        m_writer.WriteLongText(1, u"FILE", row[7].toString());
        m_writer.WriteSubmitterPointer(1, IntOf(row[9]), false);
        WriteNote(1, row[8].toString(), 0, -1, IntOf(row[0]), 0);
        WriteChangeDate(1, DaysOf(row[10]));
    }
}

void CGEDCOMExporter::WriteResearchTargets()
{
    if (!m_options.m_bResearch)
        return;
    const QList<QVariantList> rows = Rows("SELECT [ID], [Name], [Main Name], [Sub Name], [Type], [Main ID], [Sub ID], "
                                          "[Description], [Change Date] FROM [Research] ORDER BY [ID]");
    if (!StartDefinitionPass(rows.size(), kMsgExportResearch))
        return;
    // The searches are grouped by target and keep their stored sequence, so that each target can
    // write its own inside its record.
    QHash<int, QList<QVariantList>> searches;
    for (QVariantList& row : Rows("SELECT [Research ID], [ID], [Name], [Researcher], [Source ID], [Repository ID], "
                                  "[Where In Repository], [Start Date], [Stop Date], [Priority], [Description], "
                                  "[Findings], [Change Date] FROM [Searches] ORDER BY [Research ID], [Sequence], [ID]"))
        searches[IntOf(row[0])].append(std::move(row));
    for (const QVariantList& row : rows) {
        if (!NextRecord())
            return;
        const int id = IntOf(row[0]);
        const int type = IntOf(row[4]);
        const int mainType = type & 0xFF;
        const int subType = (type >> 8) & 0xFF;
        m_writer.WriteRecordHead(u"_RESEARCH", u"RS", id);
        m_writer.WriteGEDCOMLine(1, u"NAME", row[1].toString());
        m_writer.WriteLongText(1, u"MAINNAME", row[2].toString());
        m_writer.WriteLongText(1, u"SUBNAME", row[3].toString());
        m_writer.WriteWordLine(1, u"MAINTYPE", kResearchMainTypes, mainType);
        m_writer.WriteWordLine(1, u"SUBTYPE", kResearchSubTypes, subType);
        const QString mainPrefix = ResearchMainPrefix(mainType);
        const QString subPrefix = ResearchSubPrefix(mainType, subType);
        const int mainId = IntOf(row[5]);
        const int subId = IntOf(row[6]);
        // Remembers whether the main record was really pointed to. A name, event or place name is
        // a line inside that record, so a pointer to it makes no sense when the main pointer was
        // refused, for example for a living person who is hidden.
        bool mainWritten = false;
        // Without a prefix the id names no record of the file and goes out as a plain number, as
        // for main type 4, Other.
        if (mainPrefix.isEmpty())
            m_writer.WritePositiveNumberLine(1, u"MAINID", mainId);
        else
            mainWritten = WriteRecordPointer(1, u"MAINID", mainPrefix, mainId);
        // This case does not depend on mainWritten: an event of a family has no sub prefix, so its
        // id is written as a number even if the family itself is not in the file. Where there is
        // no main prefix there is no sub prefix either, so nothing is lost by mainWritten staying
        // false.
        if (subPrefix.isEmpty())
            m_writer.WritePositiveNumberLine(1, u"SUBID", subId);
        else if (mainWritten)
            WriteRecordPointer(1, u"SUBID", subPrefix, subId);
        for (const QVariantList& search : searches.value(id))
            WriteSearch(search);
        WriteNote(1, row[7].toString(), 0, -1, id, 0);
        WriteChangeDate(1, DaysOf(row[8]));
    }
}

QString CGEDCOMExporter::ResearchMainPrefix(int mainType)
{
    // Same order as the first four words of kResearchMainTypes: Individual, Family, Place, Source.
    // Other, at 4, has no record to point to. The range check is needed because the caller's low
    // byte can be anything up to 255.
    static const QStringList prefixes = {QStringLiteral("I"), QStringLiteral("F"), QStringLiteral("P"), QStringLiteral("S")};
    return mainType >= 0 && mainType < prefixes.size() ? prefixes.at(mainType) : QString();
}

QString CGEDCOMExporter::ResearchSubPrefix(int mainType, int subType)
{
    // Sub types have a prefix only under an individual (name, parents link, event) and, for a name
    // variant, under a place. Everything else returns an empty string, which makes
    // WriteResearchTargets write a plain number instead of a pointer.
    if (mainType == 0) {
        switch (subType) {
        case kSubNameVariant: return QStringLiteral("N");
        case kSubParentsLink: return QStringLiteral("CF");
        case kSubEvent: return QStringLiteral("E");
        default: return QString();
        }
    }
    if (mainType == 2 && subType == kSubNameVariant)
        return QStringLiteral("LN");
    return QString();
}

void CGEDCOMExporter::WriteSearch(const QVariantList& row)
{
    // Starts at level 1 because a search is part of the research record that is open at this
    // moment; calling this outside such a record would attach the lines to whatever was written
    // last.
    m_writer.WritePositiveNumberLine(1, u"_SEARCH", IntOf(row[1]));
    m_writer.WriteGEDCOMLine(2, u"NAME", row[2].toString());
    m_writer.WriteSubmitterPointer(2, IntOf(row[3]), false);
    const QString where = row[6].toString();
    // The place within the repository is written once, under the source if possible and otherwise
    // under the repository. It becomes true only if the CALN line under SOUR was really written,
    // so a refused source pointer or an empty text there leaves the choice to REPO.
    bool callNumber = false;
    if (IntOf(row[4]) > 0 && WriteRecordPointer(2, u"SOUR", u"S", IntOf(row[4])))
        callNumber = m_writer.WriteLongText(3, u"CALN", where) != 0;
    const int repository = IntOf(row[5]);
    // Repositories are places, so the id is checked against m_placeNames. The pointer carries the
    // number RepositoryNumber gives for that place, not the place id itself.
    if (repository > 0 && m_placeNames.contains(repository)) {
        m_writer.WritePointerLine(2, u"REPO", u"RP", RepositoryNumber(repository));
        if (!callNumber)
            m_writer.WriteLongText(3, u"CALN", where);
    }
    WriteDateLine(2, QStringLiteral("STARTDATE"), IntOf(row[7]), QString());
    WriteDateLine(2, QStringLiteral("STOPDATE"), IntOf(row[8]), QString());
    m_writer.WritePositiveNumberLine(2, u"PRIORITY", IntOf(row[9]));
    // Both notes are tied to the search's own id in row[1]; row[0] is the id of the research
    // target.
    WriteNote(2, row[10].toString(), 0, -1, IntOf(row[1]), 0);
    WriteNote(2, row[11].toString(), 9, -1, IntOf(row[1]), 0);
    WriteChangeDate(2, DaysOf(row[12]));
}

void CGEDCOMExporter::WriteProjectObjectives()
{
    if (!m_options.m_bProjects)
        return;
    // Each date has its text column before its sort date, while WriteDateLine takes the sort date
    // first. That is why the calls use row[5] with row[4] and row[7] with row[6].
    const QList<QVariantList> rows = Rows("SELECT [ID], [Name], [Level], [Parent ID], [Start Date], [Start Sort Date], "
                                          "[Stop Date], [Stop Sort Date], [Researcher], [Priority], [Status], [Complete], "
                                          "[Comments], [Description], [Change Date] FROM [Project Objectives] ORDER BY [ID]");
    if (!StartDefinitionPass(rows.size(), kMsgExportProjects))
        return;
    QHash<int, QList<int>> targets;
    for (const QVariantList& link : Rows("SELECT [Project Ref], [Research Ref] FROM [Project to Research Links] "
                                         "ORDER BY [Project Ref], [Sequence], [ID]"))
        targets[IntOf(link[0])].append(IntOf(link[1]));
    // Stays empty when research targets are not exported, which drops all _RESEARCH pointers of
    // the objectives without a separate test.
    QSet<int> researchIds;
    if (m_options.m_bResearch) {
        for (const QVariantList& row : Rows("SELECT [ID] FROM [Research]"))
            researchIds.insert(IntOf(row[0]));
    }
    // Collected before the first record is written, because an objective's parent may have a
    // higher id and so come later in the file.
    QSet<int> objectiveIds;
    for (const QVariantList& row : rows)
        objectiveIds.insert(IntOf(row[0]));
    for (const QVariantList& row : rows) {
        if (!NextRecord())
            return;
        const int id = IntOf(row[0]);
        m_writer.WriteRecordHead(u"_PROJOBJ", u"PO", id);
        m_writer.WriteGEDCOMLine(1, u"NAME", row[1].toString());
        const int level = IntOf(row[2]);
        m_writer.WritePositiveNumberLine(1, u"LEVEL", level);
        // An objective at level 0 is a top one and gets no parent line, whatever its [Parent ID]
        // holds. A parent that no longer exists is left out too.
        if (level != 0 && objectiveIds.contains(IntOf(row[3])))
            m_writer.WritePointerLine(1, u"_PARENT", u"PO", IntOf(row[3]));
        WriteDateLine(1, QStringLiteral("STARTDATE"), IntOf(row[5]), row[4].toString());
        WriteDateLine(1, QStringLiteral("STOPDATE"), IntOf(row[7]), row[6].toString());
        m_writer.WriteSubmitterPointer(1, IntOf(row[8]), false);
        for (const auto& [tag, column] : {std::pair{u"PRIORITY", 9}, std::pair{u"STATUS", 10}, std::pair{u"COMPLETE", 11}}) {
            const int value = IntOf(row[column]);
            // 0 and 255 get no line, and neither does a number outside a byte. The bounds also
            // guarantee that the cast to unsigned char loses nothing.
            if (value >= 1 && value <= 254)
                m_writer.WriteByteLine(1, tag, static_cast<unsigned char>(value));
        }
        WriteNote(1, row[12].toString(), 8, -1, id, 0);
        WriteNote(1, row[13].toString(), 0, -1, id, 0);
        // A target is pointed to only when its own record is in the file.
        for (int target : targets.value(id)) {
            if (researchIds.contains(target))
                m_writer.WritePointerLine(1, u"_RESEARCH", u"RS", target);
        }
        WriteChangeDate(1, DaysOf(row[14]));
    }
}

// ---------------------------------------------------------------------------
// Lists

void CGEDCOMExporter::WriteLists()
{
    // Checks for a cancel itself because this pass does not go through StartDefinitionPass: the
    // two built-in lists have to be tried even when the [Lists] table is empty.
    if (!m_options.m_bLists || Cancelled())
        return;
    const QList<QVariantList> lists = Rows("SELECT [ID], [Name], [Ref Type], [Description], [Change Date] FROM [Lists] ORDER BY [ID]");
    QHash<int, QList<QVariantList>> links;
    for (QVariantList& row : Rows("SELECT [List Ref], [Ref Type], [Ref], [Ref2], [Description] FROM [List Links] "
                                  "ORDER BY [List Ref], rowid"))
        links[IntOf(row[0])].append(std::move(row));
    // The two added steps are the built-in lists -1 and -2, each of which calls NextRecord once.
    StartPass(int(lists.size()) + 2, kMsgExportLists);
    for (const QVariantList& list : lists) {
        if (!NextRecord())
            return;
        WriteListMembers(list, links.value(IntOf(list[0])));
    }
    // These lists have no row in [Lists], only links filed under their negative numbers. A row is
    // made up for them with the columns in the order of the query on [Lists], as WriteListMembers
    // reads both kinds by position.
    for (int builtIn : {-1, -2}) {
        if (!NextRecord())
            return;
        WriteListMembers({builtIn, QString(), QStringLiteral("I"), QString(), QVariant()}, links.value(builtIn));
    }
}

void CGEDCOMExporter::WriteListMembers(const QVariantList& list, const QList<QVariantList>& links)
{
    const int id = IntOf(list[0]);
    QString refType = list[2].toString();
    // A list without a type counts as a list of individuals, the only kind exported.
    if (refType.isEmpty())
        refType = QStringLiteral("I");
    if (refType != QLatin1String("I"))
        return;
    // The head waits for the first member that passes the tests, so a list whose members are all
    // left out of the file produces no record rather than an empty one.
    bool head = false;
    for (const QVariantList& link : links) {
        // Unlike the other passes, a cancel can stop this one in the middle of a record, since a
        // single list may be long.
        if (CancelSeen())
            return;
        // The type on the link wins, and an empty one falls back to the list's. A member of
        // another type is skipped even though the list itself is one of individuals.
        const QString memberType = link[1].toString().isEmpty() ? refType : link[1].toString();
        const int member = IntOf(link[2]);
        if (memberType != QLatin1String("I") || !IsWrittenIndividual(member) || IsLivingHidden(member))
            continue;
        if (!head) {
            m_writer.WriteRecordHead(u"_LIST", u"L", id);
            // The built-in lists have negative ids and no name, description or change date of
            // their own, so their record is just the head and the members.
            if (id > 0) {
                m_writer.WriteGEDCOMLine(1, u"NAME", list[1].toString());
                m_writer.WriteGEDCOMLine(1, u"TYPE", list[2].toString().isEmpty() ? refType : list[2].toString());
                WriteNote(1, list[3].toString(), 0, -1, id, 0);
                WriteChangeDate(1, DaysOf(list[4]));
            }
            head = true;
        }
        m_writer.WritePointerLine(1, u"MEMBER", memberType, member);
        // Written only when the link states a type that differs from the list's stored one. As
        // every member reaching this line is an individual, that happens when the list has no type
        // and the link says I.
        if (link[1].toString() != list[2].toString() && !link[1].toString().isEmpty())
            m_writer.WriteGEDCOMLine(2, u"TYPE", link[1].toString());
        const int second = IntOf(link[3]);
        // A second person who is not in the file, or is hidden as living, loses only this line;
        // the member stays.
        if (IsWrittenIndividual(second) && !IsLivingHidden(second))
            m_writer.WritePointerLine(2, u"REF2", memberType, second);
        WriteNote(2, link[4].toString(), 0, -1, member, 0);
    }
}

// ---------------------------------------------------------------------------
// Event and source templates

void CGEDCOMExporter::WriteEventTemplates()
{
    if (!m_options.m_bEventTemplates)
        return;
    const QList<QVariantList> tags = Rows(
        "SELECT [ID], [Tag], [Name], [Language], [Local], [Detail], [Place], [Standard], [Class], [Secondary], "
        "[SecType], [Directional], [LDS], [Religious], [Flags], [Chart Label], [Secondary Label], [Name Reverse], "
        "[Class Reverse], [Flags Reverse], [Chart Label Reverse], [Reverse Label], [Researcher], [Definition], "
        "[Notes], [Sentence], [Reverse], [Witnessed], [Witness Event], [Brief Forward], [Brief Reverse], "
        "[Change Date] FROM [Event Tags] ORDER BY [ID]");
    if (!StartDefinitionPass(tags.size(), kMsgExportEventTags))
        return;
    // Keyed by the tag's text, not its id, so the spelling in [Event Templates] must match [Event
    // Tags] exactly, case included. One key holds the rows of all languages; the loops below pick
    // out those in the language of the tag. The roles are handled the same way.
    QHash<QString, QList<QVariantList>> templates;
    for (QVariantList& row : Rows("SELECT [Tag], [Language], [Name], [Forward], [Reverse], [Prompt], [Prompt Reverse], "
                                  "[Detail Label], [Brief Forward], [Brief Reverse], [Abbreviation Forward], "
                                  "[Abbreviation Reverse], [Change Date] FROM [Event Templates] "
                                  "ORDER BY [Tag], [Sequence], [ID]"))
        templates[row[0].toString()].append(std::move(row));
    QHash<QString, QList<QVariantList>> roles;
    for (QVariantList& row : Rows("SELECT [Tag], [Language], [Role], [Template], [Unique], [Singular], [Plural] "
                                  "FROM [Event Roles] "
                                  "ORDER BY [Tag], [Sequence], [ID]"))
        roles[row[0].toString()].append(std::move(row));
    constexpr unsigned kRich = CGEDCOMLineWriter::kTextRichNote;

    for (const QVariantList& row : tags) {
        if (!NextRecord())
            return;
        const QString tag = row[1].toString();
        const int language = IntOf(row[3]);
        // Comes after NextRecord, so skipped tags still count and the progress agrees with the
        // total given at the start.
        if (!IsLanguageWritten(language))
            continue;
        const bool directional = IntOf(row[11]) != 0;
        m_writer.WriteRecordHead(u"_EVENTTEMPLATE", u"ET", IntOf(row[0]));
        m_writer.WriteGEDCOMLine(1, u"TAG", tag);
        m_writer.WriteGEDCOMLine(1, u"NAME", row[2].toString());
        m_writer.WritePositiveNumberLine(1, u"_LANG", language);
        m_writer.WriteGEDCOMLine(1, u"LOCAL", row[4].toString());
        m_writer.WriteGEDCOMLine(1, u"_DETAIL", row[5].toString());
        m_writer.WriteGEDCOMLine(1, u"_PLACE", row[6].toString());
        m_writer.WriteGEDCOMLine(1, u"STANDARD", row[7].toString());
        m_writer.WriteWordLine(1, u"CLASS", kEventClasses, IntOf(row[8]));
        m_writer.WriteWordLine(1, u"SECONDARY", kSecondaryTypes, IntOf(row[9]));
        // 5 is Identifier in kSecondaryTypes; only then is [SecType] read as the id of an
        // identifier type, whose name is written under SECONDARY.
        if (IntOf(row[9]) == 5)
            m_writer.WriteGEDCOMLine(2, u"TYPE", m_identTypes.value(IntOf(row[10])).second);
        m_writer.WriteGEDCOMLine(1, u"FLAGS",
            EventTagFlagWords(IntOf(row[14]), directional, IntOf(row[12]) != 0, IntOf(row[13]) != 0, false));
        m_writer.WriteTagOrTextLine(1, u"LABEL", QString());
        m_writer.WriteGEDCOMLine(2, u"CHART", row[15].toString());
        m_writer.WriteGEDCOMLine(2, u"SECONDARY", row[16].toString());
        // Only a directional tag has a second side with its own name, class, flags and labels. Its
        // labels are one level deeper than those of the forward side, since they belong to
        // REVERSE.
        if (directional) {
            m_writer.WriteTagOrTextLine(1, u"REVERSE", QString());
            m_writer.WriteGEDCOMLine(2, u"NAME", row[17].toString());
            m_writer.WriteWordLine(2, u"CLASS", kEventClasses, IntOf(row[18]));
            // The three false values have no effect here: with reverse set, EventTagFlagWords does
            // not look at them.
            m_writer.WriteGEDCOMLine(2, u"FLAGS", EventTagFlagWords(IntOf(row[19]), false, false, false, true));
            m_writer.WriteTagOrTextLine(2, u"LABEL", QString());
            m_writer.WriteGEDCOMLine(3, u"CHART", row[20].toString());
            m_writer.WriteGEDCOMLine(3, u"SECONDARY", row[21].toString());
        }
        m_writer.WriteSubmitterPointer(1, IntOf(row[22]), false);
        WriteNote(1, row[23].toString(), 7, -1, IntOf(row[0]), 0);
        WriteNote(1, row[24].toString(), 0, -1, IntOf(row[0]), 0);
        // The tag's own sentences stand under a TEMPLATE line without a value. The further
        // templates from [Event Templates] follow, each under a TEMPLATE line with its name.
        m_writer.WriteTagOrTextLine(1, u"TEMPLATE", QString());
        // The numbers are columns of the query on [Event Tags], from 25 for [Sentence] to 30 for
        // [Brief Reverse]; a change in that SELECT has to be carried over here.
        const std::pair<const char16_t*, int> sentences[] = {{u"FORWARD", 25}, {u"REVERSE", 26}, {u"WITNESS", 27},
            {u"WITEVENT", 28}, {u"BRIEF", 29}, {u"BRIEF_REVERSE", 30}};
        for (const auto& [name, column] : sentences)
            m_writer.WriteLongText(2, name, row[column].toString(), -1, 0, kRich);
        for (const QVariantList& entry : templates.value(tag)) {
            if (IntOf(entry[1]) != language)
                continue;
            m_writer.WriteTagOrTextLine(1, u"TEMPLATE", entry[2].toString());
            // The third value is the text flag for WriteLongText: full and brief sentences go out
            // as rich text, while prompts, the detail label and abbreviations are written without
            // it.
            const std::tuple<const char16_t*, int, unsigned> lines[] = {{u"FORWARD", 3, kRich}, {u"REVERSE", 4, kRich},
                {u"PROMPT", 5, 0}, {u"PROMPT_REVERSE", 6, 0}, {u"_DETAIL", 7, 0}, {u"BRIEF", 8, kRich},
                {u"BRIEF_REVERSE", 9, kRich}, {u"ABBREV", 10, 0}, {u"ABBREV_REVERSE", 11, 0}};
            for (const auto& [name, column, flags] : lines)
                m_writer.WriteLongText(2, name, entry[column].toString(), -1, 0, flags);
            WriteChangeDate(2, DaysOf(entry[12]));
        }
        for (const QVariantList& role : roles.value(tag)) {
            if (IntOf(role[1]) != language)
                continue;
            // If no _ROLE line was written, the rest of the role is skipped, as its level 2 lines
            // would otherwise end up under the previous role or template.
            if (!m_writer.WriteGEDCOMLine(1, u"_ROLE", role[2].toString()))
                continue;
            m_writer.WriteLongText(2, u"TEMPLATE", role[3].toString(), -1, 0, kRich);
            if (IntOf(role[4]) != 0)
                m_writer.WriteGEDCOMLine(2, u"FLAGS", QStringLiteral("Unique"));
            // The words a sentence names the role by; the role itself is its
            // code.
            m_writer.WriteGEDCOMLine(2, u"_SINGULAR", role[5].toString());
            m_writer.WriteGEDCOMLine(2, u"_PLURAL", role[6].toString());
        }
        WriteChangeDate(1, DaysOf(row[31]));
    }
}

void CGEDCOMExporter::WriteSourceTemplates()
{
    if (!m_options.m_bSourceTemplates)
        return;
    const QList<QVariantList> rows = Rows(
        "SELECT [ID], [Name], [Level], [Title Label], [Qualifier Label], [Author Label], [Place Label], "
        "[Subject Label], [Date Label], [Locater Label], [Higher Source Default], [Title Default], "
        "[Subject Default], [Qualifier Default], [Author Type Default], [Primary], [Secondary], [Bibliography], "
        "[Default Name], [Notes], [Change Date] FROM [Source Templates] ORDER BY [ID]");
    if (!StartDefinitionPass(rows.size(), kMsgExportSourceTemplates))
        return;
    // All ids are gathered first, because a template may name as its higher source one that comes
    // later in the file.
    QSet<int> ids;
    for (const QVariantList& row : rows)
        ids.insert(IntOf(row[0]));
    for (const QVariantList& row : rows) {
        if (!NextRecord())
            return;
        m_writer.WriteRecordHead(u"_SOURCETEMPLATE", u"ST", IntOf(row[0]));
        m_writer.WriteGEDCOMLine(1, u"NAME", row[1].toString());
        m_writer.WritePositiveNumberLine(1, u"LEVEL", IntOf(row[2]));
        bool labels = false;
        // Columns 3 to 9 are the seven labels written below. The LABEL line appears only if at
        // least one of them has text, so a label added to the query must widen this range as well
        // as the table of lines.
        for (int column = 3; column <= 9; ++column)
            labels = labels || !row[column].toString().isEmpty();
        if (labels) {
            m_writer.WriteTagOrTextLine(1, u"LABEL", QString());
            const std::pair<const char16_t*, int> lines[] = {{u"TITL", 3}, {u"_QUAL", 4}, {u"AUTH", 5}, {u"_PLACE", 6},
                {u"_SUBJECT", 7}, {u"DATE", 8}, {u"LOCATER", 9}};
            for (const auto& [name, column] : lines)
                m_writer.WriteGEDCOMLine(2, name, row[column].toString());
        }
        const int higher = IntOf(row[10]);
        const int authorType = IntOf(row[14]);
        // DEFAULT needs at least one default to stand for. Texts count when not empty, the higher
        // source and the author type when above 0, which also rules out null columns.
        if (!row[11].toString().isEmpty() || !row[12].toString().isEmpty() || !row[13].toString().isEmpty() || higher > 0
            || authorType > 0) {
            m_writer.WriteTagOrTextLine(1, u"DEFAULT", QString());
            // The default higher source is another template of the file.
            if (ids.contains(higher))
                m_writer.WritePointerLine(2, u"HIGHER", u"ST", higher);
            m_writer.WriteGEDCOMLine(2, u"TITL", row[11].toString());
            m_writer.WriteGEDCOMLine(2, u"_SUBJECT", row[12].toString());
            m_writer.WriteGEDCOMLine(2, u"_QUAL", row[13].toString());
            // Type 0 is the plain Author of kAuthorTypeWords and also what a null column reads as,
            // so it gets no line; 1 stands for Agency.
            if (authorType > 0)
                m_writer.WriteWordLine(2, u"AUTH", kAuthorTypeWords, authorType);
        }
        m_writer.WriteTagOrTextLine(1, u"TEMPLATE", QString());
        const std::pair<const char16_t*, int> texts[] = {{u"CITATION1", 15}, {u"CITATION2", 16}, {u"BIBLIOGRAPHY", 17},
            {u"DEFAULTNAME", 18}};
        for (const auto& [name, column] : texts)
            m_writer.WriteLongText(2, name, row[column].toString());
        WriteNote(1, row[19].toString(), 0, -1, IntOf(row[0]), 0);
        WriteChangeDate(1, DaysOf(row[20]));
    }
}

// ---------------------------------------------------------------------------
// Identifier types and flag definitions

void CGEDCOMExporter::WriteIdentifierTypes()
{
    if (!m_options.m_bIdentifierTypes)
        return;
    const QList<QVariantList> rows = Rows("SELECT [ID], [Tag], [Name], [Language], [Class], [Flags], [Definition], "
                                          "[Sequence], [Change Date] FROM [Identifier Types] ORDER BY [Sequence], [ID]");
    if (!StartDefinitionPass(rows.size(), kMsgExportIdentifierTypes))
        return;
    for (const QVariantList& row : rows) {
        if (!NextRecord())
            return;
        // Tested after NextRecord, so a type in another language still counts towards the
        // progress.
        if (!IsLanguageWritten(IntOf(row[3])))
            continue;
        m_writer.WriteRecordHead(u"_IDENTTYPE", u"IT", IntOf(row[0]));
        m_writer.WriteGEDCOMLine(1, u"TAG", row[1].toString());
        m_writer.WriteGEDCOMLine(1, u"NAME", row[2].toString());
        m_writer.WritePositiveNumberLine(1, u"_LANG", IntOf(row[3]));
        // Brings the stored class, which counts from 1, to the list's count from 0: a stored 5
        // becomes 4, Identifier.
        m_writer.WriteWordLine(1, u"CLASS", kIdentifierClasses, IntOf(row[4]) - 1);
        m_writer.WriteGEDCOMLine(1, u"FLAGS", IdentifierFlagWords(IntOf(row[5])));
        WriteNote(1, row[6].toString(), 0, -1, IntOf(row[0]), 0);
        m_writer.WriteNumberLine(1, u"SEQUENCE", IntOf(row[7]));
        WriteChangeDate(1, DaysOf(row[8]));
    }
}

void CGEDCOMExporter::WriteFlagDefinitions()
{
    if (Cancelled())
        return;
    struct Table
    {
        // Points at the option itself, so the table below can hold the switch of each kind of flag
        // next to its query.
        const int* wanted;
        const char* sql;
        const char16_t* tag;
        const char16_t* prefix;
        // Whether the researcher line goes before the definition note or after it; the rest of the
        // record has the same order for all three kinds.
        bool submitterFirst;
        // Must be true only for a query that selects [Private] as its eighth column. The other two
        // queries return seven, and reading row[7] from them would run past the end of the row.
        bool privateWord;
    };
    const Table tables[] = {
        {&m_options.m_bIndividualFlagDefinitions,
            "SELECT [ID], [Tag], [Language], [Name], [Definition], [Researcher], [Change Date], [Private] "
            "FROM [Flag Names] ORDER BY [ID]",
            u"_INDFLAG", u"IF", false, true},
        {&m_options.m_bPlaceFlagDefinitions,
            "SELECT [ID], [Tag], [Language], [Name], [Definition], [Researcher], [Change Date] "
            "FROM [Place Flag Names] ORDER BY [ID]",
            u"_PLACEFLAG", u"PF", true, false},
        {&m_options.m_bMediaFlagDefinitions,
            "SELECT [ID], [Tag], [Language], [Name], [Definition], [Researcher], [Change Date] "
            "FROM [Media Flag Names] ORDER BY [ID]",
            u"_OBJEFLAG", u"MF", false, false},
    };
    QList<QList<QVariantList>> rows;
    qsizetype total = 0;
    for (const Table& table : tables) {
        // A kind that is not wanted still adds an empty list, so that rows and tables keep the
        // same index for the loop below. Reading everything first also gives one total for a
        // single pass over the three kinds.
        rows.append(*table.wanted ? Rows(table.sql) : QList<QVariantList>());
        total += rows.back().size();
    }
    if (!StartDefinitionPass(total, kMsgExportFlagDefinitions))
        return;
    for (int t = 0; t < int(std::size(tables)); ++t) {
        const Table& table = tables[t];
        for (const QVariantList& row : rows.at(t)) {
            if (!NextRecord())
                return;
            if (!IsLanguageWritten(IntOf(row[2])))
                continue;
            m_writer.WriteRecordHead(table.tag, table.prefix, IntOf(row[0]));
            m_writer.WriteGEDCOMLine(1, u"TAG", row[1].toString());
            m_writer.WritePositiveNumberLine(1, u"_LANG", IntOf(row[2]));
            m_writer.WriteGEDCOMLine(1, u"NAME", row[3].toString());
            // The order of the two tests matters: privateWord has to be checked before row[7] is
            // touched.
            if (table.privateWord && IntOf(row[7]) != 0)
                m_writer.WriteGEDCOMLine(1, u"FLAGS", QStringLiteral("Private"));
            if (table.submitterFirst)
                m_writer.WriteSubmitterPointer(1, IntOf(row[5]), false);
            WriteNote(1, row[4].toString(), 0, -1, IntOf(row[0]), 0);
            if (!table.submitterFirst)
                m_writer.WriteSubmitterPointer(1, IntOf(row[5]), false);
            WriteChangeDate(1, DaysOf(row[6]));
        }
    }
}
