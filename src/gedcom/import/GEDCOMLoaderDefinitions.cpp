// The loading pass's definition records: event tags with their templates
// and roles, source templates, identifier types and the flag definitions
// of individuals, places and media.
#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/FlagNamesSet.h"
#include "model/IdentTypesSet.h"
#include "model/MediaFlagNamesSet.h"
#include "model/PlaceFlagNamesSet.h"
#include "model/SourceTemplateSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"

#include <algorithm>
#include <functional>

namespace {

// The note kind that goes to m_Definition of an event tag. IsNotesKind is false for 7, so a note
// is either a definition or plain notes and never both.
constexpr int kKindDefinition = 7;

// Rests on the order of the Ref enumerators: whatever stands at or after EventTag counts as a
// definition record. A new enumerator placed there would have its lines sent to
// HandleDefinitionLine's branches and its notes to StoreDefinitionNote's.
bool IsDefinitionRef(CGEDCOMLoader::Ref ref)
{
    return ref >= CGEDCOMLoader::Ref::EventTag;
}

// Accepts 0, 3 to 6, 11, 13 and everything above 15. So 5 and 16 are notes, while 2, 7, 12 and 15
// are not, nor is a negative kind.
bool IsNotesKind(int kind)
{
    return kind == 0 || (kind >= 3 && kind <= 6) || kind == 11 || kind == 13 || kind > 15;
}

// The [ID] of the row of a definition number ([Type ID], [Flag ID]) in the
// language, else its first row.
int RowOfNumber(DbDatabase& db, const char* table, const char* column, int number, int language)
{
    // One number can have a row in several languages. The comparison gives 1 for the wanted
    // language and 0 for the others, so descending order puts that row first and the lowest [ID]
    // settles the rest. Table and column names cannot be bound as parameters, so they are put into
    // the text; the callers pass literals only.
    return db.QueryValue(QStringLiteral("SELECT [ID] FROM [%1] WHERE [%2] = ? ORDER BY ([Language] = ?) DESC, [ID] "
                                        "LIMIT 1")
                             .arg(QLatin1String(table), QLatin1String(column)),
                 {number, language})
        .toInt();
}

} // namespace

// The file's definition record comes after the records whose events use the
// tag: its class and secondary type are set now, so that those events take
// their participants and dates as the definition says.
void CGEDCOMLoader::TakeEventShape(CEventTagsSet& tags, const GedcomRecordLists::Definition& entry)
{
    // An empty word leaves the column as it was. A negative index is raised to 0 before the cast,
    // so it cannot wrap to a large class number.
    if (!entry.eventClass.isEmpty())
        tags.m_Class = quint8(std::max(WordIndex(kMsgEventClasses, entry.eventClass), 0));
    // Here a negative index is not raised to 0: the mask keeps its low byte, so -1 would be stored
    // as 255.
    if (!entry.secondary.isEmpty())
        tags.m_Secondary = quint8(WordIndex(kMsgSecondaryTypes, entry.secondary) & 0xff);
}

// ---- Record ids ----------------------------------------------------------------

void CGEDCOMLoader::PreAllocateDefinitions()
{
    // Gives the definitions of the file their row IDs before the records themselves are read. The
    // IDs are kept by the entry's key, and OpenDefinitionRecord finds its row through these maps.
    // A key that is absent there makes it skip the record, which is how "keep the existing row" is
    // carried out.
    const GedcomRecordLists& lists = m_doc.m_lists;
    const auto keyed = [this](QHash<QString, int>& ids, const QString& key, int id) {
        // The first entry with a key wins; a later one is only logged. An ID of 0 is not stored,
        // so a second entry with the same key is not reported as a duplicate after it.
        if (ids.contains(key))
            LogWarning(FormatText(ResString(kMsgDuplicateXref), key + QLatin1Char('@')));
        else if (id > 0)
            ids.insert(key, id);
        // Counted for each entry, also when its key was a duplicate or got no row.
        StepPreAllocation();
    };
    if (m_options.m_bEventTemplates) {
        CEventTagsSet& tags = *m_eventTagRows;
        for (const GedcomRecordLists::Definition& entry : lists.eventTemplates) {
            int id = 0;
            bool found = !entry.tag.isEmpty() && tags.SeekTag(entry.tag, entry.language, kSeekExact);
            // For language 1033 the query accepts 1033 and 1033 & 1023 = 9, and sorts a 1033 row
            // before a 9 row. An entry without a language is looked up in m_language.
            if (!found && !entry.name.isEmpty()) {
                // A tag of another code may be the same event by its name,
                // in the language or in its primary language (the built-in
                // tags are kept in the primary one: English is 9, not 1033).
                const int named = m_db->QueryValue(QStringLiteral("SELECT [ID] FROM [Event Tags] WHERE [Name] = ?1 "
                                                                  "COLLATE NOCASE AND [Language] IN (?2, ?2 & 1023) "
                                                                  "ORDER BY [Language] = ?2 DESC, [ID] LIMIT 1"),
                                          {entry.name, entry.language != 0 ? entry.language : m_language})
                                      .toInt();
                // The query yields only an ID. FindByID has to make that row the current one,
                // because the code below edits and reads whatever row the set stands on.
                found = named > 0 && tags.FindByID(named);
            }
            if (found) {
                // Mode 1 empties the row and refills it from the file. Mode 0 leaves it alone and
                // passes on no ID. With another mode the row keeps its values, and the record's
                // lines later write over those they name.
                if (m_options.m_nEventTemplateMode == 1) {
                    // Emptied (and saved), then named again: the file's
                    // record fills in the rest.
                    tags.ClearFields();
                    // ClearFields has ended with a save, so a new edit must be opened before the
                    // fields are set.
                    tags.Edit();
                    tags.m_Name = entry.name;
                    tags.m_Researcher = m_stampResearcher;
                    tags.m_Flags = kTagRecent;
                    TakeEventShape(tags, entry);
                    tags.Update();
                }
                id = m_options.m_nEventTemplateMode == 0 ? 0 : tags.m_ID;
            } else if (!entry.tag.isEmpty()) {
                const int language = entry.language != 0 ? entry.language : m_language;
                // The row is sought again by the code AddUniqueTag returns, not by entry.tag, so
                // that the set stands on the added row. An empty code means that no tag was added,
                // and id stays 0.
                const QString code = tags.AddUniqueTag(entry.tag, entry.name, language, false);
                if (!code.isEmpty() && tags.SeekTag(code, language, kSeekExact)) {
                    id = tags.m_ID;
                    tags.Edit();
                    // The tag holds what its record says: the texts a new
                    // tag takes by default would go out in the next export
                    // as if the file had said them.
                    for (QString* text : {&tags.m_Standard, &tags.m_Sentence, &tags.m_Witnessed, &tags.m_WitnessEvent,
                             &tags.m_ChartLabel})
                        text->clear();
                    // Class and secondary type stay as the new row has them when the entry names
                    // none, since TakeEventShape ignores empty words.
                    TakeEventShape(tags, entry);
                    tags.Update();
                }
            }
            keyed(m_eventTagIds, entry.key, id);
        }
    }
    if (m_options.m_bSourceTemplates) {
        CSourceTemplateSet& templates = *m_sourceTemplates;
        for (const GedcomRecordLists::Definition& entry : lists.sourceTemplates) {
            // Source templates are matched by name alone, and the lowest [ID] wins among equal
            // names. An entry without a name matches nothing and so gets a new row.
            int id = entry.name.isEmpty()
                ? 0
                : m_db->QueryValue(QStringLiteral("SELECT [ID] FROM [Source Templates] WHERE [Name] = ? ORDER BY [ID] "
                                                  "LIMIT 1"),
                          {entry.name})
                      .toInt();
            if (id > 0 && m_options.m_nSourceTemplateMode == 0) {
                // Setting id to 0 must stay in the same else-if chain as the adding branch. As a
                // separate test, the id <= 0 below would add a second template of the same name
                // for a row that is to be kept.
                id = 0;
            } else if (id > 0 && m_options.m_nSourceTemplateMode == 1 && templates.FindByID(id)) {
                // The edit is opened before ClearFields here, the other way round than for event
                // tags. The name is put back before Update, so the row is not saved without it.
                templates.Edit();
                templates.ClearFields();
                templates.m_Name = entry.name;
                templates.Update();
            } else if (id <= 0) {
                templates.AddNew();
                templates.m_Name = entry.name;
                templates.m_Researcher = m_stampResearcher;
                templates.Update();
                // The set is moved to the row just added before m_ID is read; the ID of another
                // row would tie the key to the wrong template.
                templates.SetBookmark(templates.GetLastModifiedBookmark());
                id = templates.m_ID;
            }
            keyed(m_sourceTemplateIds, entry.key, id);
        }
    }
    // What the four simpler kinds differ in, so that one loop serves them all. The entries and the
    // ID map are references to members, so filling ids through this struct fills the loader's own
    // map.
    struct Kind
    {
        int option;
        const QList<GedcomRecordLists::Definition>& entries;
        QHash<QString, int>& ids;
        const char* table;
        const char* number;
        // Returns the number of the type or flag, which is not the [ID] of a row.
        std::function<int(const GedcomRecordLists::Definition&)> findOrAdd;
    };
    const Kind kinds[] = {{m_options.m_bIdentifierTypes, lists.identTypes, m_identTypeIds, "Identifier Types", "Type ID",
                              [this](const auto& e) { return m_identTypes->FindOrAddType(e.tag, e.language, e.name, {}); }},
        {m_options.m_bIndividualFlags, lists.individualFlags, m_individualFlagIds, "Flag Names", "Flag ID",
            [this](const auto& e) { return m_flagNames->FindOrAddFlag(e.tag, e.language, e.name, {}); }},
        {m_options.m_bPlaceFlags, lists.placeFlags, m_placeFlagIds, "Place Flag Names", "Flag ID",
            [this](const auto& e) { return m_placeFlagNames->FindOrAddFlag(e.tag, e.language, e.name, {}); }},
        {m_options.m_bMediaFlags, lists.mediaFlags, m_mediaFlagIds, "Media Flag Names", "Flag ID",
            [this](const auto& e) { return m_mediaFlagNames->FindOrAddFlag(e.tag, e.language, e.name, {}); }}};
    for (const Kind& kind : kinds) {
        if (!kind.option)
            continue;
        for (const GedcomRecordLists::Definition& entry : kind.entries) {
            // These kinds are found by their tag only. An entry without one gets neither a row nor
            // a key, and its record is skipped later.
            const int number = entry.tag.isEmpty() ? 0 : kind.findOrAdd(entry);
            // The number is turned into a row ID here, as FindByID needs one. If findOrAdd returns
            // 12 and the row with [Type ID] 12 in the entry's language has [ID] 30, the map keeps
            // 30.
            keyed(kind.ids, entry.key,
                number > 0 ? RowOfNumber(*m_db, kind.table, kind.number, number, entry.language) : 0);
        }
    }
}

// ---- Records -------------------------------------------------------------------

bool CGEDCOMLoader::OpenDefinitionRecord()
{
    // Returns true as soon as the tag is that of a definition record, even if the record is then
    // skipped, and false only when it is none of the six. On success the row is left in edit mode:
    // the following lines fill its fields and CompleteDefinitionRecord saves it.
    const int tag = m_recordTag;
    struct Kind
    {
        int tag;
        int option;
        const QHash<QString, int>& ids;
        CIDNameSet* set;
        Ref ref;
    };
    // Each map of IDs must stand beside the set whose rows it numbers; the same ID in another set
    // would be an unrelated definition.
    const Kind kinds[] = {{m_tags.eventTemplate, m_options.m_bEventTemplates, m_eventTagIds, m_eventTagRows.get(), Ref::EventTag},
        {m_tags.sourceTemplate, m_options.m_bSourceTemplates, m_sourceTemplateIds, m_sourceTemplates.get(),
            Ref::SourceTemplate},
        {m_tags.identType, m_options.m_bIdentifierTypes, m_identTypeIds, m_identTypes.get(), Ref::IdentType},
        {m_tags.indFlag, m_options.m_bIndividualFlags, m_individualFlagIds, m_flagNames.get(), Ref::IndividualFlag},
        {m_tags.placeFlag, m_options.m_bPlaceFlags, m_placeFlagIds, m_placeFlagNames.get(), Ref::PlaceFlag},
        {m_tags.objeFlag, m_options.m_bMediaFlags, m_mediaFlagIds, m_mediaFlagNames.get(), Ref::MediaFlag}};
    for (const Kind& kind : kinds) {
        if (tag != kind.tag)
            continue;
        // PreAllocateDefinitions made no keys for a kind that is switched off, and the same option
        // drops its whole record here.
        if (!kind.option) {
            SkipSubtree();
            return true;
        }
        const int id = kind.ids.value(m_reader.GetXrefText(), 0);
        if (id <= 0 || !kind.set->FindByID(id)) {
            // No key, a definition the options keep as it is, or none made.
            SkipSubtree();
            return true;
        }
        kind.set->Edit();
        // Both flags start false, so that level-2 lines cannot write into a template or role left
        // from an earlier tag.
        m_templateOpen = false;
        m_roleOpen = false;
        m_recordId = id;
        m_recordOpen = true;
        // HandleDefinitionLine and StoreDefinitionNote choose their branch by this ref, so it must
        // be set before the record's first line is handled.
        m_context[0] = {kind.ref, id, -1};
        return true;
    }
    return false;
}

// Takes the tag of the record that has just ended, not of the one about to start. With a tag that
// belongs to no definition kind, set stays null and nothing is saved.
void CGEDCOMLoader::CompleteDefinitionRecord(int previousTag)
{
    // An event tag saved here may shape the events read after it.
    if (previousTag == m_tags.eventTemplate)
        m_eventRules.clear();
    const std::pair<int, CIDNameSet*> kinds[] = {{m_tags.eventTemplate, m_eventTagRows.get()},
        {m_tags.sourceTemplate, m_sourceTemplates.get()}, {m_tags.identType, m_identTypes.get()},
        {m_tags.indFlag, m_flagNames.get()}, {m_tags.placeFlag, m_placeFlagNames.get()},
        {m_tags.objeFlag, m_mediaFlagNames.get()}};
    CIDNameSet* set = nullptr;
    for (const auto& [tag, kindSet] : kinds) {
        if (tag == previousTag)
            set = kindSet;
    }
    if (set)
        SaveWithRecordStamp(*set);
}

// Has to run before another TEMPLATE or ROLE line is handled: each set holds one row in edit at a
// time, and moving to another would leave the changes unsaved. The edit mode is tested first
// because Update needs an open edit. Both flags are cleared in either case.
void CGEDCOMLoader::CompleteTemplateAndRole()
{
    // A line of level 0 or 1 closes the template or role the level-1 line
    // above it opened.
    if (m_templateOpen && m_eventTemplates->GetEditMode() != dbEditNone)
        m_eventTemplates->Update();
    if (m_roleOpen && m_eventRoles->GetEditMode() != dbEditNone)
        m_eventRoles->Update();
    m_templateOpen = false;
    m_roleOpen = false;
}

// Spreads the lines of an open definition record by the ref that OpenDefinitionRecord stored. The
// result tells whether the line was taken; false also stands for a line outside a definition
// record.
bool CGEDCOMLoader::HandleDefinitionLine(int tag)
{
    const Ref ref = m_context[0].ref;
    if (!IsDefinitionRef(ref))
        return false;
    if (ref == Ref::EventTag)
        return HandleEventTagLine(tag);
    if (ref == Ref::SourceTemplate)
        return HandleSourceTemplateLine(tag);
    // From here on only identifier types and flags remain, and they take nothing but uncontinued
    // level-1 lines.
    if (m_level != 1 || m_continuation != 0)
        return false;
    const QString& value = m_reader.GetValue();
    if (tag == m_tags.tag || tag == m_tags.name || tag == m_tags.langExt)
        return true; // they found or made the row
    if (ref == Ref::IdentType) {
        CIdentTypesSet& type = *m_identTypes;
        if (tag == m_tags.classTag) {
            // The class is stored one higher than the index of its word: the first word gives 1,
            // and an index of -1 would give 0. Event classes are stored without this shift.
            type.m_Class = WordIndex(kMsgIdentClasses, value) + 1;
            return true;
        }
        if (tag == m_tags.flags) {
            type.ParseFlagWords(value);
            return true;
        }
        if (tag == m_tags.sequence) {
            type.m_Sequence = LeadingNumber(value);
            return true;
        }
        return false;
    }
    // Only individual flags read a flags line; for place and media flags it falls through to
    // false.
    if (ref == Ref::IndividualFlag && tag == m_tags.flags) {
        m_flagNames->ParsePrivateWord(value);
        return true;
    }
    return false;
}

// ---- Event tags ------------------------------------------------------------------

bool CGEDCOMLoader::HandleEventTagLine(int tag)
{
    // Level-1 lines fill the tag's own row or open a template or role. Deeper lines are then
    // placed by the level-1 tag above them and, where that is not enough, by their direct parent.
    CEventTagsSet& row = *m_eventTagRows;
    const GedcomImportTags& t = m_tags;
    const int level = m_level;
    const QString& value = m_reader.GetValue();
    const bool cont = m_continuation != 0;
    // At level 2 parent and first are the same tag. At level 3 they differ: for a chart line in
    // the label group of the reverse side, parent is the label and first is the reverse tag.
    const int parent = m_reader.GetTagCodeAt(level - 1);
    const int first = m_reader.GetTagCodeAt(1);
    // A first line replaces the column, and a continuation adds m_joiner and its value to what is
    // there. Using plain assignment for both would keep only the last piece of a long text.
    const auto text = [&](QString& column) { column = cont ? column + m_joiner + value : value; };
    if (level == 1) {
        if (cont)
            return false;
        QString* column = tag == t.name ? &row.m_Name
            : tag == t.local            ? &row.m_Local
            : tag == t.detail           ? &row.m_Detail
            : tag == t.place            ? &row.m_Place
            : tag == t.standard         ? &row.m_Standard
                                        : nullptr;
        if (column) {
            *column = value;
            return true;
        }
        // Taken without storing anything. The tag and language already served to find or make the
        // row, and the label and reverse lines only head groups whose lines are stored further
        // down.
        if (tag == t.tag || tag == t.langExt || tag == t.label || tag == t.reverseTag)
            return true;
        if (tag == t.classTag) {
            row.m_Class = quint8(std::max(WordIndex(kMsgEventClasses, value), 0));
            return true;
        }
        if (tag == t.secondary) {
            row.m_Secondary = quint8(WordIndex(kMsgSecondaryTypes, value) & 0xff);
            return true;
        }
        if (tag == t.flags) {
            // A tag read from a file is a recent one.
            row.ParseFlagWords(value, false);
            // Added after the words are parsed, so the bit is there whatever the parse does to
            // m_Flags.
            row.m_Flags |= kTagRecent;
            return true;
        }
        if (tag == t.templ) {
            // Without a name the line heads the tag's own sentences: the context stays with the
            // tag, m_templateOpen stays false, and the level-2 lines go to the tag's row.
            m_context[1].ref = Ref::EventTag;
            if (value.trimmed().isEmpty())
                return true;
            CEventTemplatesSet& templ = *m_eventTemplates;
            // Looked up first and added only if missing, because afterwards the two cases could
            // not be told apart. A known template keeps the texts the file does not mention; a new
            // one has its default texts cleared.
            const bool known = templ.FindTemplate(row.m_Tag, value.trimmed(), row.m_Language, kSeekExact);
            if (!known && !templ.FindOrAddTemplate(row.m_Tag, value.trimmed(), row.m_Language, {}, {}))
                return true;
            templ.Edit();
            // A template the file defines holds what its lines say, as its tag
            // does.
            if (!known) {
                for (QString* text : {&templ.m_Prompt, &templ.m_PromptReverse, &templ.m_Forward, &templ.m_Reverse})
                    text->clear();
            }
            // Sends the following level-2 lines to this template's row until
            // CompleteTemplateAndRole saves it.
            m_templateOpen = true;
            m_context[1] = {Ref::EventTemplate, m_eventTemplates->m_ID, -1};
            return true;
        }
        if (tag == t.role) {
            // Unlike a template, a role must have a name, so an empty value is refused with a
            // reason.
            if (value.trimmed().isEmpty()) {
                m_reason = kReasonEmptyValue;
                return false;
            }
            // If no role row can be had, m_roleOpen stays false and the level-2 lines below find
            // no branch and are returned as not taken.
            if (!m_eventRoles->FindOrAddRole(row.m_Tag, value.trimmed(), row.m_Language, QString()))
                return true;
            m_eventRoles->Edit();
            m_roleOpen = true;
            m_context[1] = {Ref::Role, m_eventRoles->m_ID, -1};
            return true;
        }
        return false;
    }
    if (first == t.templ && level == 2) {
        // The same level-2 tags serve both forms. With no template open, a forward line fills the
        // tag's m_Sentence; with one open, it fills that template's m_Forward.
        const bool own = !m_templateOpen;
        CEventTemplatesSet& templ = *m_eventTemplates;
        // Null after the chain means a known tag that has no column in this form: the line is
        // taken and dropped. An unknown tag returns false instead. The two witness texts go to the
        // tag's row in both forms.
        QString* column = nullptr;
        if (tag == t.forwardPlain)
            column = own ? &row.m_Sentence : &templ.m_Forward;
        else if (tag == t.reverseTag)
            column = own ? &row.m_Reverse : &templ.m_Reverse;
        else if (tag == t.brief)
            column = own ? &row.m_BriefForward : &templ.m_BriefForward;
        else if (tag == t.briefReverse)
            column = own ? &row.m_BriefReverse : &templ.m_BriefReverse;
        else if (tag == t.prompt)
            column = own ? nullptr : &templ.m_Prompt;
        else if (tag == t.promptReverse)
            column = own ? nullptr : &templ.m_PromptReverse;
        else if (tag == t.detail)
            column = own ? nullptr : &templ.m_DetailLabel;
        else if (tag == t.abbrev)
            column = own ? nullptr : &templ.m_AbbreviationForward;
        else if (tag == t.abbrevReverse)
            column = own ? nullptr : &templ.m_AbbreviationReverse;
        else if (tag == LookupTagCode(std::string_view("WITEVENT")))
            column = &row.m_WitnessEvent;
        else if (tag == LookupTagCode(std::string_view("WITNESS")))
            column = &row.m_Witnessed;
        else
            return false;
        // Below the tag's own TEMPLATE no template row takes a prompt.
        if (column)
            text(*column);
        return true;
    }
    if (first == t.role && level == 2 && m_roleOpen) {
        if (tag == t.templ) {
            text(m_eventRoles->m_Template);
            return true;
        }
        if (tag == t.flags && !cont) {
            m_eventRoles->ParseUniqueWord(value);
            return true;
        }
        // The role's words, which this program's export writes under it.
        const QStringView name = m_reader.GetTag();
        // These two tags carry no code, so they are told apart by their text once the lookup has
        // given kTagNone.
        if (tag == kTagNone && !cont && (name == u"_SINGULAR" || name == u"_PLURAL")) {
            (name == u"_SINGULAR" ? m_eventRoles->m_Singular : m_eventRoles->m_Plural) = value;
            return true;
        }
        return false;
    }
    // Only the template and role texts above may run over several lines; a continuation of
    // anything below is refused.
    if (cont)
        return false;
    if (level == 2 && parent == t.secondary && tag == t.type) {
        // The file names the identifier type by its tag, while the column holds its type number.
        // The file's own types were added during pre-allocation if their option is on, so they may
        // stand later in the file than this record.
        row.m_SecType = m_identTypes->FindTypeIdByTag(value.trimmed());
        return true;
    }
    if (level == 2 && parent == t.label && (tag == t.chart || tag == t.secondary)) {
        (tag == t.chart ? row.m_ChartLabel : row.m_SecondaryLabel) = value;
        return true;
    }
    if (level == 2 && parent == t.reverseTag) {
        if (tag == t.name) {
            row.m_NameReverse = value;
            return true;
        }
        if (tag == t.classTag) {
            row.m_ClassReverse = quint8(std::max(WordIndex(kMsgEventClasses, value), 0));
            return true;
        }
        if (tag == t.flags) {
            // The reverse side has its own flags column, and it too gets the recent bit after the
            // parse.
            row.ParseFlagWords(value, true);
            row.m_FlagsReverse |= kTagRecent;
            return true;
        }
        // The label line has no value to store, but it must be taken, as its chart and secondary
        // lines follow at level 3.
        return tag == t.label;
    }
    // The level keeps the two label groups apart: a chart line at level 2 sets m_ChartLabel, and
    // one at level 3 below the reverse tag sets m_ChartLabelReverse.
    if (level == 3 && parent == t.label && first == t.reverseTag && (tag == t.chart || tag == t.secondary)) {
        (tag == t.chart ? row.m_ChartLabelReverse : row.m_ReverseLabel) = value;
        return true;
    }
    return false;
}

// ---- Source templates ------------------------------------------------------------

bool CGEDCOMLoader::HandleSourceTemplateLine(int tag)
{
    // Works by groups like the event tags, but with no second row to open: the level-1 tag alone
    // decides whether a deeper line is a citation text, a label or a default.
    CSourceTemplateSet& row = *m_sourceTemplates;
    const GedcomImportTags& t = m_tags;
    const int level = m_level;
    const QString& value = m_reader.GetValue();
    const bool cont = m_continuation != 0;
    const int first = m_reader.GetTagCodeAt(1);
    if (level == 1) {
        if (cont)
            return false;
        if (tag == t.name) {
            row.m_Name = value;
            return true;
        }
        if (tag == t.levelPlain) {
            row.m_Level = LeadingNumber(value);
            return true;
        }
        // These three lines only head their groups. They are taken so that they do not count as
        // unhandled.
        return tag == t.label || tag == t.defaultTag || tag == t.templ;
    }
    // The only group whose texts may continue over several lines; labels and defaults below refuse
    // a continuation.
    if (first == t.templ && level == 2) {
        QString* column = tag == t.citation1 ? &row.m_Primary
            : tag == t.citation2             ? &row.m_Secondary
            : tag == t.bibliography          ? &row.m_Bibliography
            : tag == t.defaultName           ? &row.m_DefaultName
                                             : nullptr;
        if (!column)
            return false;
        *column = cont ? *column + m_joiner + value : value;
        return true;
    }
    if (cont)
        return false;
    if (first == t.label) {
        if (tag == t.date) {
            // The word "unknown", in any case and with blanks around it, leaves the date label as
            // it is. Any other value is stored untrimmed.
            if (value.trimmed().compare(QLatin1String("unknown"), Qt::CaseInsensitive) != 0)
                row.m_DateLabel = value;
            return true;
        }
        // The title must stand directly below the label line, while the other tags are accepted at
        // any depth: a qualifier at level 3 still fills its label, a title there is refused.
        QString* column = (tag == t.titl && level == 2) ? &row.m_TitleLabel
            : tag == t.qual                             ? &row.m_QualifierLabel
            : tag == t.auth                             ? &row.m_AuthorLabel
            : tag == t.place                            ? &row.m_PlaceLabel
            : tag == t.subject                          ? &row.m_SubjectLabel
            : tag == t.locater                          ? &row.m_LocaterLabel
                                                        : nullptr;
        if (!column)
            return false;
        *column = value;
        return true;
    }
    if (first == t.defaultTag) {
        if (tag == t.higher) {
            // The higher template is named by a pointer, so a line without one is refused with a
            // reason.
            const QString& pointer = m_reader.GetPointerText();
            if (pointer.isEmpty()) {
                m_reason = kReasonNoPointer;
                return false;
            }
            // The map was filled before the records were read, so the pointer may lead to a
            // template further down in the file. An unknown key or a link to the record itself is
            // logged; the line still counts as taken and the column is not changed.
            const int id = m_sourceTemplateIds.value(pointer, 0);
            if (id <= 0)
                LogError(kMsgNoSuchSourceTemplate, QStringLiteral("HIGHER"));
            else if (id == m_recordId)
                LogError(kMsgSelfLink, QStringLiteral("HIGHER"));
            else
                row.m_HigherSourceDefault = id;
            return true;
        }
        if (tag == t.auth) {
            row.m_AuthorTypeDefault = WordIndex(kMsgAuthorTypes, value);
            return true;
        }
        QString* column = (tag == t.titl && level == 2) ? &row.m_TitleDefault
            : tag == t.subject                          ? &row.m_SubjectDefault
            : tag == t.qual                             ? &row.m_QualifierDefault
                                                        : nullptr;
        if (!column)
            return false;
        *column = value;
        return true;
    }
    return false;
}

// ---- Notes -----------------------------------------------------------------------

bool CGEDCOMLoader::StoreDefinitionNote(int parentTag, int kind, const QString& text)
{
    // False means only that no definition record is open. Within one, the note always counts as
    // taken, even when its kind or parent has no column and the text is dropped.
    if (!IsDefinitionRef(m_context[0].ref))
        return false;
    const GedcomImportTags& t = m_tags;
    if (parentTag == t.eventTemplate) {
        // Only event tags have a column for each sort of note: kind 7 goes to m_Definition, kind 3
        // to m_Notes, and kind 9 to neither.
        if (kind == kKindDefinition)
            m_eventTagRows->m_Definition = text;
        else if (IsNotesKind(kind))
            m_eventTagRows->m_Notes = text;
        return true;
    }
    // For the remaining parents only plain notes are kept, though for identifier types and flags
    // they end up in m_Definition.
    if (kind == kKindDefinition || !IsNotesKind(kind))
        return true;
    if (parentTag == t.reverseTag && m_context[0].ref == Ref::EventTag) {
        // Added to what the column holds, with no joiner between, and the role's template below is
        // treated likewise. Two notes "A" and "B" give "AB", whereas the other columns keep just
        // the last note.
        m_eventTagRows->m_Reverse += text;
    } else if (parentTag == t.role) {
        // Without an open role the set is not in edit on a role of this tag, so the text is
        // dropped.
        if (m_roleOpen)
            m_eventRoles->m_Template += text;
    } else if (parentTag == t.sourceTemplate) {
        m_sourceTemplates->m_Notes = text;
    } else if (parentTag == t.identType) {
        m_identTypes->m_Definition = text;
    } else if (parentTag == t.indFlag) {
        m_flagNames->m_Definition = text;
    } else if (parentTag == t.placeFlag) {
        m_placeFlagNames->m_Definition = text;
    } else if (parentTag == t.objeFlag) {
        m_mediaFlagNames->m_Definition = text;
    }
    return true;
}
