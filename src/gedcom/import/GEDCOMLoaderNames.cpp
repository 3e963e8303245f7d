// The loading pass's handlers of names: NAME and its parts, the name kinds
// and identifiers, name types and the marks of a name row.
#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/NameText.h"
#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "gedcom/import/ImportFixups.h"
#include "model/EventsSet.h"
#include "model/IdentTypesSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/NameTypes.h"
#include "model/NotesSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDateTime.h"

namespace {

constexpr int kNameDataItem = 3;
constexpr int kNameSlotPrefix = 2;
// A name row holds 255 characters; its search forms are made from them. An
// imported name is fitted to what one NAME line of a file carries (a line
// is 255 characters with "1 NAME " and its line end), so that it goes out
// again whole: the grammar gives a name no continuation lines.
constexpr int kFittedNameChars = 246;
// Number of characters of the original name quoted in the warning about a shortened one.
constexpr int kShownChars = 40;



// A name compared with another regardless of its commas and spacing: GIVN
// "Joseph, Patrick" repeats the NAME "Joseph Patrick /Kennedy/".
QString ComparedName(QString text)
{
    // Name pieces list their words with commas, and may write a surname in
    // capitals where the name line does not.
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    // The result serves comparison only. Commas have become blanks, runs of blanks shrink to one
    // and case is folded, so "KENNEDY,  Joseph" and "Kennedy Joseph" both give "kennedy joseph".
    return text.simplified().toCaseFolded();
}

// A text the engine may not give back as written: its UTF-8 form replaces
// a lone half of a surrogate pair.
bool HasSurrogates(const QString& text)
{
    // Whole pairs count too, not just lone halves, so a name with an emoji also takes the slower
    // way of reading the stored text back.
    for (const QChar c : text) {
        if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

// Gives the name type assigned to a slot, asking the database the first time and m_nameTypeSlots
// after that.
int CGEDCOMLoader::NameTypeSlot(int slot)
{
    // The slots cannot change during the load: asked once each.
    const auto it = m_nameTypeSlots.constFind(slot);
    if (it != m_nameTypeSlots.constEnd())
        return it.value();
    const int type = GetNameTypeSlot(m_db, slot);
    m_nameTypeSlots.insert(slot, type);
    return type;
}

// Embedded parts are always parsed; parsing at underscores depends on the user's option.
// AssembleNameParts takes the embedded flag out again for names already divided into pieces.
int CGEDCOMLoader::NameOptions() const
{
    return CIndNamesSet::kParseEmbedded | (m_options.m_bParseNames ? CIndNamesSet::kParseUnderscores : 0);
}

// Success leaves m_names standing on the row, and callers go straight on to Edit or read its
// fields. An id of 0 or below fails without moving m_names.
bool CGEDCOMLoader::FindNameRow(int id)
{
    return id > 0 && m_names->FindByID(id);
}

// Stores the row being edited or added, so Edit or AddNew must come first. Options of 0 pass no
// parse flags; NameOptions() has the name parsed again as it is saved.
void CGEDCOMLoader::SaveName(int options)
{
    m_names->m_UpdateOptions |= kUpdateKeepStamps;
    m_names->m_ChangeDate = m_now;
    if (options == 0)
        m_names->UpdateWithOptions(0);
    else
        m_names->UpdateWithOptions(options);
    // m_names is shared by the handlers, so the option must not stay on for a later update.
    m_names->m_UpdateOptions &= ~kUpdateKeepStamps;
}

// Returns the text unchanged up to 246 characters, which is 255 less 7 for "1 NAME " and 2 for the
// line end. A longer one is shortened and a warning logged.
QString CGEDCOMLoader::FittedName(const QString& text)
{
    if (text.size() <= kFittedNameChars)
        return text;
    // The surname and what follows it stay whole: given names are left out
    // from the last, word by word, until the name fits the row. Only a
    // surname part too long by itself is cut.
    QString kept;
    const qsizetype slash = text.indexOf(u'/');
    if (slash >= 0) {
        QString given = text.left(slash).trimmed();
        const QString rest = text.mid(slash);
        // The 1 is the blank put back between the given names and the surname part. With a surname
        // part of 20 characters, words are dropped from the end until the given names take at most
        // 225, as 225 + 1 + 20 = 246.
        while (!given.isEmpty() && given.size() + 1 + rest.size() > kFittedNameChars) {
            const qsizetype blank = given.lastIndexOf(u' ');
            given = blank < 0 ? QString() : given.left(blank).trimmed();
        }
        kept = given.isEmpty() ? rest : given + u' ' + rest;
    }
    // Covers a name without slashes and a surname part that is too long even alone; both take the
    // first 246 characters of the whole text.
    if (kept.isEmpty() || kept.size() > kFittedNameChars)
        kept = text.left(kFittedNameChars);
    // The warning names what is stored.
    LogWarning(FormatText(ResString(kMsgValueClamped), m_reader.GetTag().toString(),
        text.left(kShownChars) + QStringLiteral("..."), kept));
    return kept;
}

// Adds a name row for the person in m_recordId and returns its id. It also leaves m_newNameText,
// m_newNameOneRow and m_newNameOnlyRow describing this row, which callers must read before the
// next name is saved.
int CGEDCOMLoader::SaveNewName(const QString& text, int type, bool principal, int flags, int options)
{
    // Below 0 stands for the usual options; 0 is a value of its own, meaning no parsing.
    if (options < 0)
        options = NameOptions();
    m_names->AddNew();
    m_names->m_IndID = m_recordId;
    m_names->m_Name = FittedName(text);
    m_names->m_Type = type;
    m_names->m_Principal = principal;
    m_names->m_Flags = flags;
    m_names->m_Researcher = m_stampResearcher;
    // The person's rows are known to be this one alone when the person had
    // none before the load and the load gave it none before.
    if (m_namedBeforeLoad < 0)
        m_namedBeforeLoad = m_db->QueryValue(QStringLiteral("SELECT ifnull(max([Ind ID]), 0) FROM [Individual Names]"))
                                .toLongLong();
    // If the highest person with names before the load was 120, person 121 can have none from
    // earlier. Person 80 might have some, so the answer is false for 80 without asking the
    // database. The highest id has to be read before the first insert, or the load's own rows
    // would count.
    const bool firstOfPerson = m_recordId > m_namedBeforeLoad && !m_peopleNamed.contains(m_recordId);
    m_peopleNamed.insert(m_recordId);
    // InsertNewName returns 0 when it did not store the name as a single row. The row begun with
    // AddNew is then saved through SaveName, where parsing may produce further rows.
    int id = InsertNewName(options);
    m_newNameOneRow = id != 0;
    m_newNameOnlyRow = firstOfPerson && m_newNameOneRow;
    if (id == 0) {
        SaveName(options);
        id = m_names->m_ID;
        m_newNameText = m_names->m_Name;
    }
    // Tells the later handlers that the person has a principal name, even while the summary in
    // m_individuals is still empty.
    if (principal)
        m_individualNamed = true;
    return id;
}

// Rows parsed out of a name follow it with higher ids: after row 50 come 51 and 52, and these lose
// the principal mark. Call it directly after saving, because any later row of the person would be
// caught as well.
void CGEDCOMLoader::DemoteParsedNames(int nameRow)
{
    // A name written as one row has no rows parsed out of it after it.
    if (nameRow <= 0 || m_recordId <= 0 || m_newNameOneRow)
        return;
    DbStatement& demote = Prepared(Rows().demoteNames,
        "UPDATE [Individual Names] SET [Principal] = 0 WHERE [Ind ID] = ? AND [ID] > ? AND [Principal] <> 0");
    demote.BindInt64(1, m_recordId);
    demote.BindInt64(2, nameRow);
    demote.Execute();
    demote.Reset();
}

int CGEDCOMLoader::FindNameOf(int person, const QString& text, int type)
{
    // Exact: the stored full name of one of the person's rows, of the type
    // (any type below 0).
    DbStatement& find = m_db->CachedStatement(type < 0
            ? QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ? AND [Name] = ? ORDER BY [ID] LIMIT 1")
            : QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ? AND [Name] = ? AND [Type] = ? "
                             "ORDER BY [ID] LIMIT 1"));
    find.BindInt64(1, person);
    find.Bind(2, text);
    // The third placeholder exists only in the statement that compares the type.
    if (type >= 0)
        find.BindInt64(3, type);
    // Reset at once: a statement left on a row keeps its table busy.
    const int id = find.Step() ? int(find.Int64(0)) : 0;
    find.Reset();
    return id;
}

// Works on the person m_individuals stands on, so that must be the owner of the changed name.
void CGEDCOMLoader::RefreshSummary()
{
    m_individuals->UpdateSearchFields();
}

int CGEDCOMLoader::LookupType(const QString& tag)
{
    return m_identTypes->FindTypeIdByTag(tag);
}

// With CONT, "Ann" followed by "/Lee/" becomes "Ann /Lee/" and no line break gets into the name.
// Other lines use m_joiner as it is.
QString CGEDCOMLoader::NameJoiner() const
{
    // Names are one line: a continued name goes on after a blank.
    return m_continuation == kTagCont ? QStringLiteral(" ") : m_joiner;
}

// Takes off blanks at the end only. Leading blanks and other white space stay, unlike with
// trimmed().
QString CGEDCOMLoader::WithoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

// Stores a level 1 NAME line and makes its row the context for the lines below. A continuation
// arrives with the tag and level of the line it continues, so both cases are handled here.
bool CGEDCOMLoader::HandleNameLine(int tag)
{
    if (tag != m_tags.name || m_level != 1)
        return false;
    const QString& value = m_reader.GetValue();
    if (m_continuation != 0) {
        // With no row to extend or nothing to add, the continuation is passed over without a
        // report.
        if (m_context[1].ref != Ref::Name || !FindNameRow(m_context[1].id) || value.trimmed().isEmpty())
            return true;
        // The name is parsed again as the file wrote it, continued.
        m_nameRawText += NameJoiner() + value;
        m_names->Edit();
        m_names->SetFieldText(m_names->m_Name, FittedName(m_nameRawText));
        SaveName(NameOptions());
        // AssembleNameParts compares the name pieces with this text, so it has to follow the
        // continued name.
        m_nameLineText = m_names->m_Name;
        if (m_names->m_Principal)
            RefreshSummary();
        return true;
    }
    if (value.trimmed().isEmpty()) {
        m_reason = kReasonEmptyValue;
        return false;
    }
    // Both tests are needed: the summary shows a name the person already had, and
    // m_individualNamed one saved since, which the summary may not show yet.
    const bool first = m_individuals->m_Name.isEmpty() && !m_individualNamed;
    const int type = NameTypeSlot(first ? kNameSlotDefault : kNameSlotFormer);
    int row = 0;
    bool principal = first;
    const auto mapped = m_nameIds.constFind(m_reader.GetXrefText());
    // The row was already made by PreAllocateNames if the NAME has a key of its own; it is used as
    // it stands and not saved a second time.
    if (!m_reader.GetXrefText().isEmpty() && mapped != m_nameIds.constEnd() && FindNameRow(mapped.value())) {
        row = mapped.value();
        m_nameLineText = m_names->m_Name;
        principal = m_names->m_Principal;
    } else {
        const int flags = first ? CIndNamesSet::kNamePrimary : 0;
        row = SaveNewName(value, type, first, flags);
        m_nameLineText = m_newNameText;
        DemoteParsedNames(row);
        // The person's first name, stored as one row: the summary is made
        // from what was written, not read back.
        if (principal && m_newNameOnlyRow && !HasSurrogates(m_newNameText) && !HasSurrogates(m_newNameSurname)) {
            m_individuals->UpdateSearchFieldsFromOnlyName(m_newNameText, m_newNameSurname, flags, type);
            // The summary is up to date now, so the RefreshSummary below must not do it again.
            principal = false;
        }
    }
    m_context[1] = {Ref::Name, row, kNameDataItem};
    // The text as the file wrote it, before fitting and parsing, is the base for any continuation.
    m_nameRawText = value;
    m_lastNameRow = row;
    if (principal)
        RefreshSummary();
    return true;
}

// Gathers the pieces below a NAME in buffers until AssembleNameParts joins them. NPFX and NSFX are
// also passed to HandleNamePartPath, which gives them rows of their own.
bool CGEDCOMLoader::HandleNamePart(int tag)
{
    const bool part = tag == m_tags.givn || tag == m_tags.surn || tag == m_tags.spfx || tag == m_tags.npfx
        || tag == m_tags.nsfx;
    if (!part || m_level != 2 || m_reader.GetTagCodeAt(1) != m_tags.name || m_context[1].ref != Ref::Name)
        return false;
    QString value = m_reader.GetValue();
    if (tag == m_tags.npfx || tag == m_tags.nsfx) {
        if (m_continuation != 0)
            return HandleNamePartPath(tag);
        // Slashes mark the surname in a stored name, so they must not come in with a prefix or
        // suffix.
        value.remove(QLatin1Char('/'));
        value = WithoutTrailingBlanks(value);
        if (tag == m_tags.nsfx) {
            qsizetype start = 0;
            // A suffix is often written with the comma that sets it off: ", Jr." becomes "Jr.".
            while (start < value.size() && (value.at(start) == u',' || value.at(start) == u' '))
                ++start;
            value.remove(0, start);
        }
        (tag == m_tags.npfx ? m_namePrefixBuffer : m_nameSuffixBuffer) += value + QLatin1Char(' ');
        m_namePartsSeen = true;
        return HandleNamePartPath(tag, value);
    }
    if (tag == m_tags.givn) {
        // The blank after each value keeps repeated pieces apart and later separates the given
        // names from the surname's slash: "John" and "Henry" give "John Henry ".
        m_givenBuffer += value + QLatin1Char(' ');
    } else if (tag == m_tags.surn) {
        m_surnameBuffer += value + QLatin1Char(' ');
    } else {
        // Here the blank goes between values and none follows, because AssembleNameParts adds its
        // own after the prefix when one is needed.
        if (!m_surnamePrefixBuffer.isEmpty())
            m_surnamePrefixBuffer += QLatin1Char(' ');
        m_surnamePrefixBuffer += value;
    }
    m_namePartsSeen = true;
    return true;
}

// Decides by tag and place alone whether a line makes a name row. Nicknames and identifiers may
// stand at level 1 or below a person's NAME, other name kinds just below NAME, and reference
// numbers and titles at level 1.
bool CGEDCOMLoader::IsNamePartPathLine(int tag) const
{
    const GedcomImportTags& t = m_tags;
    const bool underName = m_level == 2 && m_reader.GetTagCodeAt(1) == t.name && m_recordTag == t.indi;
    if (tag == t.nick || tag == t.idno || tag == t.ssn || tag == t.afn || tag == t.uid)
        return m_level == 1 || underName;
    if (tag == t.aka || tag == t.marnm || t.IsNameKind(tag) || tag == t.npfx || tag == t.nsfx)
        return underName;
    if (tag == t.refn || tag == t.rfn || tag == t.titl)
        return m_level == 1;
    // An ALIA with a pointer refers to another record and holds no name text, so it is left alone.
    if (tag == t.alia)
        return m_level == 1 && m_reader.GetPointerText().isEmpty();
    return false;
}

// Finds or makes the name row for a nickname, identifier, title or other name kind. A null cleaned
// means the value is read from the line itself. Bracketed comments are held in
// m_pendingNameComment until CloseNameComment.
bool CGEDCOMLoader::HandleNamePartPath(int tag, const QString& cleaned)
{
    if (!IsNamePartPathLine(tag))
        return false;
    const int program = m_doc.m_sourceProgram;
    QString value = (cleaned.isNull() ? m_reader.GetValue() : cleaned).trimmed();
    if (m_continuation != 0) {
        // A continued identifier or kind: the comment goes on, or the rest
        // is added to the row's name.
        if (!m_pendingNameComment.isEmpty()) {
            m_pendingNameComment += QLatin1Char(' ') + value;
            return true;
        }
        m_pendingNameComment += CutBracketedComment(value, program);
        if (!value.isEmpty() && FindNameRow(m_context[size_t(m_level)].id)) {
            m_names->Edit();
            // An identifier goes on without a blank: "12345" continued by "678" becomes
            // "12345678".
            m_names->SetFieldText(m_names->m_Name, FittedName(m_names->m_Name + value));
            SaveName(NameOptions());
        }
        return true;
    }
    if (value.isEmpty()) {
        m_reason = kReasonEmptyValue;
        return false;
    }
    m_pendingNameComment += CutBracketedComment(value, program);
    const QString tagText = m_reader.GetTagAt(m_reader.GetLevel()).toString();
    int type = LookupType(tagText);
    // A tag with no type of its own borrows that of a related tag. For TITL the source program
    // decides whether it is a prefix or a suffix.
    if (type <= 0 && tag != m_tags.npfx && tag != m_tags.nsfx) {
        QString other;
        if (tag == m_tags.marnm)
            other = QStringLiteral("_MARN");
        else if (tag == m_tags.aka)
            other = QStringLiteral("_AKAN");
        else if (tag == m_tags.alia)
            other = QStringLiteral("_ALIA");
        else if (tag == m_tags.titl)
            other = program == kProgramFtw ? QStringLiteral("NPFX") : QStringLiteral("NSFX");
        else if (tagText == QLatin1String("_BIRN"))
            other = QStringLiteral("NAME");
        if (!other.isEmpty())
            type = LookupType(other);
    }
    // With no type found the name is still stored, under type 0.
    type = std::max(type, 0);
    const int typeClass = GetNameTypeClass(m_db, type);
    int row = 0;
    const auto mapped = m_nameIds.constFind(m_reader.GetXrefText());
    // Rows are looked for in order: the one made for the line's key, one with the same text and
    // type, and for a nickname one with the same text under any type. A new row is made only after
    // these fail, so repeated lines do not pile up duplicates.
    if (!m_reader.GetXrefText().isEmpty() && mapped != m_nameIds.constEnd() && FindNameRow(mapped.value())) {
        row = mapped.value();
    } else if (const int same = FindNameOf(m_recordId, value, type); same > 0) {
        row = same;
    } else if (const int any = typeClass == kNameClassNickname ? FindNameOf(m_recordId, value, -1) : 0; any > 0) {
        row = any;
        if (FindNameRow(row)) {
            // A nickname already stored under another type is given this line's type instead of a
            // second row.
            m_names->Edit();
            m_names->SetFieldLong(m_names->m_Type, type);
            SaveName(NameOptions());
        }
    } else {
        // A full name becomes the primary one only if the person has none yet.
        const bool primary = typeClass == kNameClassFull && m_names->SeekPrimaryName(m_recordId) == 0;
        row = SaveNewName(value, type, primary, primary ? CIndNamesSet::kNamePrimary : 0);
        if (primary)
            RefreshSummary();
    }
    m_context[size_t(m_level)] = {Ref::Name, row, kNameDataItem};
    // Marks and detail lines that follow find their name through this row: HandleNameMark,
    // StartsNameVariation and StartNameVariationEvent use it.
    m_lastNamePartRow = row;
    m_lastNameRow = row;
    return true;
}

// Joins the buffered pieces into one name and stores it if it says something new. GIVN "Ludwig",
// SPFX "van" and SURN "Beethoven" give "Ludwig /van Beethoven/". The buffers are emptied at the
// end, ready for the next NAME.
void CGEDCOMLoader::AssembleNameParts()
{
    m_namePartsSeen = false;
    const QString given = m_givenBuffer;
    QString surname = WithoutTrailingBlanks(m_surnameBuffer);
    const QString prefix0 = m_surnamePrefixBuffer;
    QString prefix = prefix0;
    // SURN may repeat the prefix, as in "van Beethoven", and it must not appear twice.
    if (!prefix.isEmpty() && surname.startsWith(prefix))
        prefix.clear();
    if (!prefix.isEmpty())
        prefix += QLatin1Char(' ');
    QString text = given + QLatin1Char('/') + prefix + surname + QLatin1Char('/');
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    // Two slashes alone mean there was neither a given name nor a surname.
    if (text == QLatin1String("//"))
        text.clear();
    bool principal = false;
    int flags = 0;
    int type = 0;
    if (!text.isEmpty()) {
        if (m_individuals->m_Name.isEmpty() && !m_individualNamed) {
            type = NameTypeSlot(kNameSlotDefault);
            flags = CIndNamesSet::kNamePrimary;
            principal = true;
            if (!prefix0.isEmpty()) {
                prefix = prefix0;
                if (surname.startsWith(prefix0))
                    surname.remove(0, prefix0.size());
                else
                    prefix += QLatin1Char(' ');
                // For the person's first name the prefix gets a slash of its own, which marks it
                // off within the surname: "Ludwig /van /Beethoven/".
                text = given + QLatin1Char('/') + prefix + QLatin1Char('/') + surname + QLatin1Char('/');
            }
        } else {
            type = NameTypeSlot(kNameSlotFormer);
            // The pieces repeat a name the person has: mostly the summary
            // already holds them, and the other forms are not made.
            const QString known = ComparedName(WithoutSlashes(m_individuals->m_Name));
            const QString plain = ComparedName(WithoutSlashes(text));
            // Part of a known name is enough: "patrick kennedy" lies within "joseph patrick
            // kennedy", so no row is added. The NAME line and the order with the surname first are
            // tried as well, since the summary may be arranged differently.
            bool repeated = known.contains(plain);
            if (!repeated) {
                const QString lineText = ComparedName(WithoutSlashes(m_nameLineText));
                const QString surnameFirst = ComparedName(prefix + surname + QLatin1Char(' ') + given);
                repeated = lineText.contains(plain) || known.contains(surnameFirst) || lineText.contains(surnameFirst);
            }
            if (repeated)
                text.clear();
            // The name itself is a repeat, but SPFX still says which word is the prefix. That is
            // marked in the row already stored, saved without parsing so that the division stays.
            if (text.isEmpty() && !prefix0.isEmpty() && FindNameRow(m_lastNameRow)) {
                QString name = m_names->m_Name;
                if (CIndNamesSet::MarkSurnameWord(prefix0, name)) {
                    m_names->Edit();
                    m_names->SetFieldText(m_names->m_Name, name);
                    SaveName(0);
                }
                // If the marked row is the principal one, the summary has to be made again below.
                principal = m_names->m_Principal;
            }
        }
    }
    // The pieces are the file's own division of the name: they are stored
    // as given, never split again at their commas or parentheses.
    const int asGiven = NameOptions() & ~CIndNamesSet::kParseEmbedded;
    if (!text.isEmpty() && FindNameOf(m_recordId, text, -1) == 0)
        SaveNewName(text, type, principal, flags, asGiven);
    const QString namePrefix = WithoutTrailingBlanks(m_namePrefixBuffer);
    const QString nameSuffix = WithoutTrailingBlanks(m_nameSuffixBuffer);
    // HandleNamePartPath has usually stored each part already, and FindNameOf then finds it. Two
    // NPFX lines "Dr." and "Prof." are joined here as "Dr. Prof.", which matches neither row and
    // gets one of its own.
    for (const auto& [part, slot] : {std::pair{namePrefix, kNameSlotPrefix}, std::pair{nameSuffix, int(kNameSlotSuffix)}}) {
        const int partType = NameTypeSlot(slot);
        if (!part.isEmpty() && FindNameOf(m_recordId, part, partType) == 0)
            SaveNewName(part, partType, principal, 0, asGiven);
    }
    if (principal)
        RefreshSummary();
    m_givenBuffer.clear();
    m_surnameBuffer.clear();
    m_surnamePrefixBuffer.clear();
    m_namePrefixBuffer.clear();
    m_nameSuffixBuffer.clear();
}

// Settles the comment text held back while the name lines were read. The bracketed part becomes a
// note on the name row; what stands outside the brackets goes back to the end of the name.
void CGEDCOMLoader::CloseNameComment(int level)
{
    QString rest = m_pendingNameComment;
    m_pendingNameComment.clear();
    const int program = m_doc.m_sourceProgram;
    QString comment = CutBracketedComment(rest, program);
    // The last name row handled comes first; the context of the closing level serves when there is
    // none.
    const int row = m_lastNameRow > 0 ? m_lastNameRow : m_context[size_t(level)].id;
    if (!rest.trimmed().isEmpty() && FindNameRow(row)) {
        m_names->Edit();
        m_names->SetFieldText(m_names->m_Name, FittedName(m_names->m_Name + QLatin1Char(' ') + rest.trimmed()));
        SaveName(NameOptions());
        if (m_names->m_Principal)
            RefreshSummary();
    }
    if (!comment.isEmpty() && row > 0) {
        CleanImportedNote(comment, program);
        CGEDCOMDoc::AppendNoteText(*m_notes, comment, QStringLiteral("N"), row, false);
    }
}

// Changes the type of the NAME above. TYPE is read for one source program only, through a short
// word list; the other tag takes any word and adds a type for it if there is none.
bool CGEDCOMLoader::HandleNameType(int tag)
{
    const bool underName = m_level == 2 && m_reader.GetTagCodeAt(1) == m_tags.name && m_context[1].ref == Ref::Name;
    if (!underName || (tag != m_tags.type && tag != m_tags.typeExt))
        return false;
    const QString value = m_reader.GetValue().trimmed();
    int type = 0;
    if (tag == m_tags.type) {
        if (m_doc.m_sourceProgram != kProgramRootsMagic)
            return false;
        static const std::pair<const char*, const char*> words[] = {{"aka", "_AKAN"}, {"birth", "NAME"},
            {"married", "_MARN"}, {"immigrant", "_IMMN"}, {"maiden", "_MDNN"}};
        // A word outside the list is looked up as it stands, so a tag such as "_MARN" written as
        // the value also works.
        QString typeTag = value;
        for (const auto& [word, mapped] : words) {
            if (value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
                typeTag = QLatin1String(mapped);
        }
        type = value.isEmpty() ? 0 : LookupType(typeTag);
    } else {
        if (value.isEmpty()) {
            m_reason = kReasonEmptyValue;
            return false;
        }
        type = m_identTypes->FindOrAddType(value, 0, QString(), QString());
    }
    // An unknown or empty TYPE ends here with type 0 and is reported as a bad value.
    if (type <= 0 || !FindNameRow(m_context[1].id)) {
        m_reason = kReasonBadValue;
        return false;
    }
    m_names->Edit();
    m_names->SetFieldLong(m_names->m_Type, type);
    SaveName(NameOptions());
    return true;
}

// Applies a primary or private mark to the latest name-part row if there is one, otherwise to the
// name directly above the line.
bool CGEDCOMLoader::HandleNameMark(int tag)
{
    if (tag != m_tags.primary && tag != m_tags.priv)
        return false;
    const bool underName = m_level >= 1 && m_context[size_t(m_level - 1)].ref == Ref::Name;
    if (!underName && m_lastNamePartRow == 0)
        return false;
    const int row = m_lastNamePartRow > 0 ? m_lastNamePartRow : m_context[size_t(m_level - 1)].id;
    const QString value = m_reader.GetValue().trimmed();
    if (tag == m_tags.primary) {
        if (value.isEmpty() || !FindNameRow(row))
            return true;
        // Any value not starting with y or Y takes the primary mark away. The row and the summary
        // are written only when this changes something.
        const bool principal = value.startsWith(u'y', Qt::CaseInsensitive);
        if (principal != m_names->m_Principal) {
            m_names->Edit();
            m_names->m_Principal = principal;
            SaveName(NameOptions());
            RefreshSummary();
        }
        return true;
    }
    // Unlike the primary mark, the private one needs a capital Y; there is no value that removes
    // it.
    if (!value.startsWith(u'Y') || m_level < 2) {
        m_reason = kReasonBadValue;
        return false;
    }
    if (FindNameRow(row) && !(m_names->m_Flags & CIndNamesSet::kNameHidden)) {
        m_names->Edit();
        m_names->SetFieldLong(m_names->m_Flags, m_names->m_Flags | CIndNamesSet::kNameHidden);
        SaveName(0);
    }
    return true;
}

bool CGEDCOMLoader::HandleDefiningEvent(int tag)
{
    // The event a name comes from, written under the name as a pointer.
    if ((tag != m_tags.even && tag != m_tags.eventExt) || m_continuation != 0 || m_level < 2
        || m_context[size_t(m_level - 1)].ref != Ref::Name)
        return false;
    const QString& pointer = m_reader.GetPointerText();
    if (pointer.isEmpty()) {
        m_reason = kReasonNoPointer;
        return false;
    }
    const auto event = m_eventIds.constFind(pointer);
    if (event == m_eventIds.constEnd()) {
        // The error is logged here, so the line counts as handled and is not reported a second
        // time.
        LogError(kMsgNoSuchEvent, QStringLiteral("_EVENT"));
        return true;
    }
    if (FindNameRow(m_context[size_t(m_level - 1)].id)) {
        m_names->Edit();
        m_names->SetFieldLong(m_names->m_DefiningEvent, event.value());
        SaveName(0);
    }
    return true;
}

// Returns false as soon as StepPreAllocation does; the names made up to then keep their rows and
// keys.
bool CGEDCOMLoader::PreAllocateNames()
{
    // Names written with keys of their own are made before the records are
    // read, so that field codes and pointers can name them.
    QString previousOwner;
    bool firstOfOwner = true;
    for (const GedcomNameEntry& entry : m_doc.m_lists.names) {
        int type = 0;
        if (entry.tag != QLatin1String("NAME")) {
            type = LookupType(entry.tag);
            // A tag without a type of its own falls back to the type of its slot; any other tag
            // stays at 0.
            if (type <= 0) {
                const std::pair<const char*, int> defaults[] = {{"NPFX", kNameSlotPrefix}, {"NICK", kNameSlotNick},
                    {"NSFX", kNameSlotSuffix}, {"REFN", kNameSlotRefn}};
                for (const auto& [tag, slot] : defaults) {
                    if (entry.tag == QLatin1String(tag))
                        type = NameTypeSlot(slot);
                }
            }
        }
        // The test looks at the previous entry only, so the names of one person must stand
        // together in the list.
        firstOfOwner = entry.owner != previousOwner;
        previousOwner = entry.owner;
        const int owner = IndividualIdOf(entry.owner);
        if (owner > 0) {
            bool principal = false;
            int flags = 0;
            if (type == 0 && entry.tag == QLatin1String("NAME")) {
                principal = firstOfOwner;
                flags = firstOfOwner ? CIndNamesSet::kNamePrimary : 0;
                type = NameTypeSlot(firstOfOwner ? kNameSlotDefault : kNameSlotFormer);
            }
            // A NAME matches a row of any type, while the other tags need their own type. A row
            // that is already there is used again, and the key is mapped to it below.
            int row = FindNameOf(owner, entry.text, entry.tag == QLatin1String("NAME") ? -1 : type);
            if (row == 0) {
                // SaveNewName writes for the person in m_recordId, so the owner is put there for
                // the call and the former value restored after it.
                const int saved = m_recordId;
                m_recordId = owner;
                row = SaveNewName(entry.text, type, principal, flags);
                m_recordId = saved;
            }
            m_nameIds.insert(entry.key, row);
        }
        if (!StepPreAllocation())
            return false;
    }
    return true;
}

// ---- Name-variation events -------------------------------------------------------

bool CGEDCOMLoader::StartsNameVariation(int tag) const
{
    // A detail line below a name part (an identifier, a nickname, a title)
    // makes the part's line an event of that name.
    const GedcomImportTags& t = m_tags;
    if (m_lastNamePartRow <= 0 || m_level != 2 || m_continuation != 0 || m_recordTag != t.indi || !m_options.m_bEvents)
        return false;
    const bool detail = tag == t.type || tag == t.date || tag == t.created || tag == t.plac || tag == t.age
        || tag == t.caus || tag == t.agnc || tag == t.detail || (tag == t.obje && m_options.m_bMedia);
    if (!detail)
        return false;
    // A date or place given as "unknown" adds nothing to record and is no reason to make an event.
    if (tag == t.date || tag == t.plac) {
        const QString value = WithoutTrailingBlanks(m_reader.GetValue());
        if (value.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

void CGEDCOMLoader::StartNameVariationEvent()
{
    const int row = m_lastNamePartRow;
    // Cleared so that the next detail line belongs to this event and does not start another.
    m_lastNamePartRow = 0;
    const int parentTag = m_reader.GetTagCodeAt(1);
    // Below a NAME the event gets its own tag; for a level 1 line such as NICK that line's tag is
    // used.
    const QString tagText = parentTag == m_tags.name ? QStringLiteral("_VARN") : m_reader.GetTagAt(1).toString();
    const int id = NextIdOf(QStringLiteral("Events"));
    StartEvent(tagText, id, 0);
    m_events->m_Text.clear();
    // The link runs both ways: the event names the row here, and the row names the event through
    // m_DefiningEvent below. The id is taken before StartEvent so that both can use it.
    m_events->m_NameVar = row;
    m_eventTagCode = parentTag;
    if (FindNameRow(row)) {
        m_names->Edit();
        m_names->SetFieldLong(m_names->m_DefiningEvent, id);
        SaveName(0);
    }
}
