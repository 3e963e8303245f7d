// The loading pass's notes: NOTE records, NOTE lines with their text and
// pointers, and the storing of a level's gathered text when it closes.
#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "gedcom/import/ImportFixups.h"
#include "model/CitationsSet.h"
#include "model/NotesSet.h"
#include "model/SourcesSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"

namespace {

constexpr int kKindResearch = 2;
constexpr int kKindCaption = 10;
constexpr int kKindExcerpt = 12;
constexpr int kKindLocater = 14;
constexpr int kKindContent = 15;

// The note type a text kind gives.
QString NoteTypeOfKind(int kind)
{
    if (kind == kKindResearch)
        return QStringLiteral("R");
    if (kind == kKindCaption || kind == kKindContent)
        return QStringLiteral("C");
    return QStringLiteral("G");
}

// The data-item code a NOTE gives the citations below it, from the code of
// the structure it stands in.
int NoteItemCode(int above, bool research)
{
    struct Pair
    {
        int above, note;
    };
    constexpr Pair pairs[] = {{0, 1}, {3, 4}, {6, 9}, {12, 13}, {16, 17}, {33, 33}, {34, 35}, {54, 37}};
    for (const Pair& pair : pairs) {
        if (pair.above == above)
            return research && pair.note != 33 ? pair.note + 1 : pair.note;
    }
    return -1;
}

} // namespace

QString CGEDCOMLoader::RefLetter(int level) const
{
    switch (m_context[size_t(level)].ref) {
    case Ref::Individual: return QStringLiteral("I");
    case Ref::Family: return QStringLiteral("F");
    case Ref::Name: return QStringLiteral("N");
    case Ref::Researcher: return QStringLiteral("R");
    case Ref::ChildLink: return QStringLiteral("C");
    case Ref::Event: return QStringLiteral("E");
    case Ref::Witness: return QStringLiteral("W");
    case Ref::Source: return QStringLiteral("S");
    case Ref::Citation: return QStringLiteral("T");
    case Ref::Place:
    case Ref::Repository: return QStringLiteral("P");
    case Ref::Media: return QStringLiteral("M");
    case Ref::Contact: return QStringLiteral("X");
    case Ref::PlaceName: return QStringLiteral("A");
    default: return QString();
    }
}

// ---- Note records ----------------------------------------------------------------

void CGEDCOMLoader::PreAllocateNotes()
{
    // The rows exist before the loop, so that a pointer read before its
    // record attaches the note.
    for (const QString& key : m_doc.m_lists.notes) {
        if (m_noteIds.contains(key) || !m_options.m_bNotes) {
            if (m_options.m_bNotes)
                LogWarning(FormatText(ResString(kMsgDuplicateXref), key + QLatin1Char('@')));
            continue;
        }
        CNotesSet& note = *m_notes;
        note.AddNew();
        note.m_RefType = QStringLiteral("U");
        note.m_Ref = 0;
        note.m_NoteType = QStringLiteral("G");
        note.m_UpdateOptions |= kUpdateKeepStamps;
        note.m_Researcher = m_stampResearcher;
        note.m_ChangeDate = m_now;
        note.Update();
        note.m_UpdateOptions &= ~kUpdateKeepStamps;
        note.SetBookmark(note.GetLastModifiedBookmark());
        m_noteIds.insert(key, note.m_ID);
        StepPreAllocation();
    }
}

void CGEDCOMLoader::OpenNoteRecord()
{
    const int id = m_noteIds.value(m_reader.GetXrefText(), 0);
    if (id <= 0) {
        ReportNotImported(0);
        return;
    }
    m_noteIds.remove(m_reader.GetXrefText()); // a second record with the key is not this note
    m_noteIds.insert(m_reader.GetXrefText(), id);
    m_recordId = id;
    m_recordOpen = true;
    m_noteRecord = id;
    LevelContext& context = m_context[0];
    context = {Ref::Note, id, 1};
    context.textPending = true;
    context.text = m_reader.GetValue();
}

// ---- NOTE lines ------------------------------------------------------------------

bool CGEDCOMLoader::HandleNoteLine(int tag)
{
    if (tag != kTagNote)
        return false;
    const int level = m_level;
    LevelContext& context = m_context[size_t(level)];
    QString text = m_reader.GetValue();
    const auto takePrefix = [&] {
        if (text.left(11).compare(QLatin1String("(Research):"), Qt::CaseInsensitive) == 0) {
            context.textKind = kKindResearch;
            if (m_doc.m_sourceProgram == kProgramLegacy)
                text = text.mid(11).trimmed();
        } else if (text.left(10).compare(QLatin1String("(Medical):"), Qt::CaseInsensitive) == 0) {
            context.textKind = kKindResearch;
        }
    };
    if (m_continuation != 0) {
        if (!context.textPending)
            return level == 0 || context.ref == Ref::Note;
        const QString joiner = m_continuation == kTagConc ? m_joiner
            : m_options.m_bNoteLineBreaks                  ? QStringLiteral("\n")
                                                           : QStringLiteral(" ");
        m_lastNoteJoiner = joiner;
        if (level == m_fieldTextLevel) {
            // The expanded value of a field is not text of the note; the
            // blanks the writer kept before the text after it go.
            if (m_fieldSkipping)
                return true;
            if (m_fieldPendingDrop > 0 && text.size() >= m_fieldPendingDrop)
                text.remove(0, m_fieldPendingDrop);
            m_fieldPendingDrop = 0;
        }
        takePrefix();
        if (!context.text.isEmpty())
            context.text += joiner;
        context.text += text;
        return true;
    }
    if (level == 0)
        return false;
    const LevelContext& parent = m_context[size_t(level - 1)];
    if (parent.ref == Ref::Media && parent.media.pointer) {
        // A pointer to a media record carries no text of its own.
        return false;
    }
    if (!m_options.m_bNotes) {
        SkipSubtree();
        return true;
    }
    const int parentTag = m_reader.GetTagCodeAt(level - 1);
    // A note inside a note cites nothing of its own.
    context = {Ref::Note, 0, parent.ref == Ref::Note ? -1 : NoteItemCode(parent.code, false)};
    context.textPending = true;
    if (parentTag == m_tags.repo)
        context.textKind = kKindLocater;
    const QString& pointer = m_reader.GetPointerText();
    if (!pointer.isEmpty()) {
        const int id = m_noteIds.value(pointer, 0);
        if (id <= 0) {
            LogError(kMsgNoSuchNote, QStringLiteral("NOTE"));
            context.textPending = false;
            SkipSubtree();
            return true;
        }
        // The note belongs to the first record that points to it; the
        // others get a copy of its text once the whole file is read.
        QString owner = RefLetter(level - 1);
        int ownerId = parent.id;
        for (int up = level - 2; owner.isEmpty() && up >= 0; --up) {
            owner = RefLetter(up);
            ownerId = m_context[size_t(up)].id;
        }
        if (owner.isEmpty() || ownerId <= 0) {
            context.textPending = false;
            return false;
        }
        if (!m_noteOwners.contains(id)) {
            m_noteOwners.insert(id, {owner, ownerId});
            m_db->Execute(QStringLiteral("UPDATE [Notes] SET [Ref Type] = ?, [Ref] = ? WHERE [ID] = ?"),
                {owner, ownerId, id});
            context.id = id;
        } else {
            m_sharedNotes.append({id, {owner, ownerId}});
        }
        context.textPending = false;
        return true;
    }
    takePrefix();
    context.text = text;
    m_lastNoteJoiner.clear();
    return true;
}

// ---- Expanded fields inside a note -------------------------------------------------

bool CGEDCOMLoader::HandleFieldCodeLine(int rawTag)
{
    const int level = m_reader.GetLevel();
    const int suffix = std::max(m_reader.GetNumberSuffix(), 0);
    if (rawTag == kTagValu) {
        if (level < 1 || m_reader.GetTagCodeAt(level - 1) != kTagNote || !m_context[size_t(level - 1)].textPending)
            return false;
        if (m_fieldCodeOpen)
            PutFieldCodeBack();
        // The blanks that stood before the field stay; its value is skipped.
        m_context[size_t(level - 1)].text += QString(suffix, u' ');
        m_fieldTextLevel = level - 1;
        m_fieldSkipping = true;
        m_fieldPendingDrop = 0;
        return true;
    }
    if (m_fieldTextLevel < 0)
        return false;
    if (rawTag == kTagCode) {
        // Below the last line of the value it stands for.
        if (level != m_fieldTextLevel + 2)
            return false;
        m_fieldCodeOpen = true;
        m_fieldCode = m_reader.GetValue();
        m_fieldCodeDrop = suffix;
        return true;
    }
    const bool continuation = rawTag == kTagCont || rawTag == kTagConc;
    if (continuation && m_fieldCodeOpen && level == m_fieldTextLevel + 3) {
        if (rawTag == kTagCont)
            m_fieldCode += QStringLiteral("\r\n");
        else if (m_doc.m_sourceProgram == kProgramGenerations)
            m_fieldCode += QLatin1Char(' ');
        m_fieldCode += m_reader.GetValue();
        return true;
    }
    if (!continuation && level == m_fieldTextLevel + 1) {
        // Any other line beside the field lines ends the skip.
        m_fieldSkipping = false;
        m_fieldPendingDrop = 0;
    }
    return false;
}

void CGEDCOMLoader::PutFieldCodeBack()
{
    LevelContext& note = m_context[size_t(m_fieldTextLevel)];
    const QString code = RemappedFieldCodes(m_fieldCode);
    if (!note.text.isEmpty())
        note.text += m_lastNoteJoiner;
    note.text += code;
    m_fieldCodeOpen = false;
    m_fieldCode.clear();
    m_fieldSkipping = false;
    m_fieldPendingDrop = m_fieldCodeDrop;
}

void CGEDCOMLoader::EndFieldCodes(int level)
{
    if (m_fieldTextLevel < 0)
        return;
    if (m_fieldCodeOpen && level <= m_fieldTextLevel + 2)
        PutFieldCodeBack();
    if (level <= m_fieldTextLevel) {
        m_fieldTextLevel = -1;
        m_fieldSkipping = false;
        m_fieldPendingDrop = 0;
    }
}

QString CGEDCOMLoader::RemappedFieldCodes(QString text)
{
    const QString written = text;
    const int unknown = RemapFieldCodeIds(text, [this](int kind, const QString& key) { return FieldCodeId(kind, key); });
    if (unknown > 0)
        LogWarning(FormatText(ResString(kMsgUnknownFieldCode), written));
    return text;
}

int CGEDCOMLoader::FieldCodeId(int kind, const QString& key)
{
    switch (kind) {
    case kFieldIndividual: return m_individualIds.value(key, -1);
    case kFieldName: return m_nameIds.value(key, -1);
    case kFieldPlaceName: return m_placeNameIds.value(key, -1);
    case kFieldPlace: return m_placeIds.value(key, -1);
    case kFieldFamily: {
        bool found = false;
        const int id = ResolveFamilyXref(key, &found);
        return found && id > 0 ? id : -1;
    }
    default: return 0;
    }
}

bool CGEDCOMLoader::HandleNoteType(int tag)
{
    if (tag != m_tags.typeExt || m_level < 1 || m_reader.GetTagCodeAt(m_level - 1) != kTagNote
        || m_continuation != 0)
        return false;
    LevelContext& note = m_context[size_t(m_level - 1)];
    if (!note.textPending)
        return false;
    const QString value = m_reader.GetValue().trimmed();
    if (value.isEmpty()) {
        m_reason = kReasonEmptyValue;
        return false;
    }
    const int kind = CNotesSet::GetNoteTypeIndex(value);
    if (kind == 0) {
        m_reason = kReasonBadValue;
        return false;
    }
    note.textKind = kind;
    if (kind == kKindResearch && m_level >= 2 && m_context[size_t(m_level - 2)].ref != Ref::Note)
        note.code = NoteItemCode(m_context[size_t(m_level - 2)].code, true);
    return true;
}

// ---- Storing a level's text ------------------------------------------------------

void CGEDCOMLoader::AppendNote(const QString& refType, int owner, const QString& noteType, const QString& text)
{
    if (InsertNewNote(refType, owner, noteType, text))
        return;
    QString note;
    m_notes->GetNoteText(refType, owner, noteType, note);
    if (!note.isEmpty())
        note += QStringLiteral("\\par ");
    note += text;
    m_notes->SetNoteText(refType, owner, noteType, note, QString(), CNotesSet::kKeepFurtherRows);
}

void CGEDCOMLoader::StoreNoteText(int level)
{
    LevelContext& context = m_context[size_t(level)];
    context.textPending = false;
    QString text = context.text;
    const int kind = context.textKind;
    context.text.clear();
    context.textKind = 0;
    const bool empty = text.trimmed().isEmpty();
    CleanImportedNote(text, m_doc.m_sourceProgram);
    text.replace(QLatin1Char('\n'), QStringLiteral("\\line "));
    if (level == 0) {
        if (context.ref != Ref::Note || context.id <= 0 || !m_notes->FindByID(context.id))
            return;
        CNotesSet& note = *m_notes;
        note.Edit();
        note.m_Note = text;
        note.m_NoteType = NoteTypeOfKind(kind);
        note.m_UpdateOptions |= kUpdateKeepStamps;
        note.m_ChangeDate = m_recordChange;
        note.Update();
        note.m_UpdateOptions &= ~kUpdateKeepStamps;
        return;
    }
    if (empty)
        return;
    const int parentTag = ClosingTagAt(level - 1);
    LevelContext& parent = m_context[size_t(level - 1)];
    if (StoreResearchNote(parentTag, kind, text) || StoreDefinitionNote(parentTag, kind, text))
        return;
    if (kind == kKindExcerpt) {
        if (parent.ref == Ref::Citation && m_citationOpen)
            m_citations->m_ExcerptText = text;
        return;
    }
    if (parentTag == m_tags.detail && level >= 2 && m_context[size_t(level - 2)].ref == Ref::Citation) {
        if (m_citationOpen)
            m_citations->m_LeadText = text;
        return;
    }
    if (kind == kKindLocater || parentTag == m_tags.repo) {
        if (m_sourceOpen) {
            if (!m_sources->m_Locater.isEmpty())
                m_sources->m_Locater += QStringLiteral("\\line ");
            m_sources->m_Locater += text;
        }
        return;
    }
    if (parent.media.pending && kind == 0) {
        parent.media.description += text;
        return;
    }
    QString noteType = NoteTypeOfKind(kind);
    if (parentTag == m_tags.data && kind == 0)
        noteType = QStringLiteral("C");
    // The owner: the structure the note stands in, or the nearest one above
    // it that notes may hang on.
    for (int up = level - 1; up >= 0; --up) {
        const QString letter = RefLetter(up);
        const int id = m_context[size_t(up)].id;
        if (!letter.isEmpty() && id > 0) {
            AppendNote(letter, id, noteType, text);
            return;
        }
    }
}

void CGEDCOMLoader::CopySharedNotes()
{
    // Every further user of a note record gets the record's final text, so
    // a record read after its users is not empty in them.
    for (const auto& [id, owner] : std::as_const(m_sharedNotes)) {
        if (!m_notes->FindByID(id) || m_notes->m_Note.isEmpty())
            continue;
        AppendNote(owner.refType, owner.ref, m_notes->m_NoteType.isEmpty() ? QStringLiteral("G") : m_notes->m_NoteType,
            QString(m_notes->m_Note));
    }
}

// ---- The levels a line closes ----------------------------------------------------

int CGEDCOMLoader::ClosingTagAt(int level) const
{
    // The new line replaced the codes of its own level and below it; the
    // levels above keep theirs.
    return level >= m_closingLevel ? m_reader.GetPreviousTagCodeAt(level) : m_reader.GetTagCodeAt(level);
}

void CGEDCOMLoader::CompleteLevels(int level)
{
    // Deepest first: a citation leaves its marker in the note above it
    // before the note is stored, and a note below an OBJE describes it.
    // Only the levels a line has reached since the last completion hold
    // anything: the deeper ones are empty already.
    for (int lv = std::min(m_contextTop, CGEDCOMLineReader::kLevels - 1); lv >= level; --lv) {
        LevelContext& context = m_context[size_t(lv)];
        if (context.textPending)
            StoreNoteText(lv);
        if (lv == m_sourLevel && lv > 0 && m_citationOpen)
            CompleteCitation(lv);
        if (context.media.pending)
            CompleteMedia(lv);
        if (lv > level)
            context = LevelContext();
    }
    m_contextTop = std::min(m_contextTop, std::max(level, 0));
    if (m_sourLevel >= 0 && level <= m_sourLevel)
        CompleteSource();
}
