/*
 * Fetches the general and research notes of a record, converts them for the output format and adds
 * them to the report's paragraph. The content set of the relationship kind decides which notes are
 * wanted and whether they run on in the sentence or stand apart; the force flags override both
 * choices. WriteNotesOf runs the whole path: GetRecordNotes reads the texts, then WriteRecordNotes
 * places each one after PrepareNote has converted it.
 */
#include "reports/EntryNotes.h"

#include "foundation/InlineMarkup.h"
#include "foundation/RtfConverter.h"
#include "foundation/StringLoader.h"
#include "foundation/TextEncoding.h"
#include "model/NoteMarkup.h"
#include "model/NotesSet.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reports/GenRepDoc.h"
#include "reports/MarkupCodes.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RunRecords.h"

namespace {

// Bits of a content set's note choices.
constexpr unsigned kNotesAllRecords = 0x1;
constexpr unsigned kNotesMarkedOnly = 0x80;

// Report-language labels of own-paragraph notes: general notes of the
// person (by relationship kind 0, 1-2, 3-4) and of the family, then the
// research notes in the same order.
constexpr int kMsgGeneralNoteLabels[] = {47652, 47653, 47654, 47655};
// Label reads both arrays with the same index, 0 to 3, so their order must stay the same.
constexpr int kMsgResearchNoteLabels[] = {47656, 47657, 47658, 47659};

// Styles of notes: general and research, and their reduced forms for the
// third and fourth relationship kinds.
constexpr int kStyleGeneralNotes = 17;
constexpr int kStyleResearchNotes = 18;
constexpr int kStyleReducedGeneralNotes = 25;
constexpr int kStyleReducedResearchNotes = 26;

// The note body codes of a sentence.
const QString kNoteBodyOpen = QStringLiteral("[TMR^]");
const QString kNoteBodyClose = QStringLiteral("[TMR_]");

// The letter is used both for the run's check on which records have notes and for the note lookup
// itself. A kind not listed counts as a person.
QString NoteReferenceType(int recordKind)
{
    switch (recordKind) {
    case kNoteOfName: return QStringLiteral("N");
    case kNoteOfEvent: return QStringLiteral("E");
    case kNoteOfFamily: return QStringLiteral("F");
    default: return QStringLiteral("I");
    }
}

QString NoteOwnerTable(int recordKind)
{
    switch (recordKind) {
    case kNoteOfName: return QStringLiteral("[Individual Names]");
    case kNoteOfEvent: return QStringLiteral("[Events]");
    case kNoteOfFamily: return QStringLiteral("[Families]");
    default: return QStringLiteral("[Individuals]");
    }
}

// The stops of a note: an ellipsis, a stop that is always written ("\." as
// typed) and a stop written unless the sentence has one already.
void MarkNoteStops(QString& note)
{
    // Ellipses go first, or the loop would turn each into three separate stops.
    note.replace(QStringLiteral("..."), QStringLiteral("[TMRe]"));
    QString marked;
    marked.reserve(note.size() + 16);
    for (qsizetype i = 0; i < note.size(); ++i) {
        const QChar c = note.at(i);
        // In "1850\." the pair becomes [TMRb]. In "\\." the two backslashes are kept as one
        // escape, so the stop after them becomes [TMRf].
        if (c == QLatin1Char('\\') && i + 1 < note.size() && note.at(i + 1) == QLatin1Char('.')) {
            marked += QStringLiteral("[TMRb]");
            ++i;
        } else if (c == QLatin1Char('\\') && i + 1 < note.size()) {
            // Any other escape (a control word or "\\") stays whole.
            marked += c;
            marked += note.at(++i);
        } else if (c == QLatin1Char('.')) {
            marked += QStringLiteral("[TMRf]");
        } else {
            marked += c;
        }
    }
    note = marked;
}

} // namespace

CRepEntryNotes::CRepEntryNotes(CGenRepDoc& report, DbDatabase& db, const CRepOptionsDoc& options)
    : m_report(report)
    , m_db(db)
    , m_options(options)
{
}

unsigned CRepEntryNotes::GeneralFlags(int relKind) const
{
    // A kind without a content set has no choice bits, so its notes are fetched only when forced.
    if (relKind < 0 || relKind >= m_options.m_ContentSets.size())
        return 0;
    return unsigned(m_options.m_ContentSets.at(relKind).m_KindBitsA);
}

unsigned CRepEntryNotes::ResearchFlags(int relKind) const
{
    if (relKind < 0 || relKind >= m_options.m_ContentSets.size())
        return 0;
    return unsigned(m_options.m_ContentSets.at(relKind).m_KindBitsB);
}

bool CRepEntryNotes::OwnParagraph(int relKind, bool research, unsigned flags) const
{
    // Tested before the range check, so forcing works even for a kind without a content set.
    if (flags & (research ? kNotesForceResearch : kNotesForceGeneral))
        return true;
    if (relKind < 0 || relKind >= m_options.m_ContentSets.size())
        return false;
    const CRepContentSet& set = m_options.m_ContentSets.at(relKind);
    return (research ? set.m_Flag2 : set.m_Flag1) == 1;
}

QString CRepEntryNotes::Label(int recordKind, int relKind, bool research) const
{
    int index = 0;
    // The family label wins over the relationship kind. A research note of an event with kind 3
    // gets index 2, label 47658.
    if (recordKind == kNoteOfFamily)
        index = 3;
    else if (relKind == 1 || relKind == 2)
        index = 1;
    else if (relKind == 3 || relKind == 4)
        index = 2;
    return ResString(research ? kMsgResearchNoteLabels[index] : kMsgGeneralNoteLabels[index], kResOutput);
}

// True means that a note is to run on in the sentence. A note with a paragraph of its own is
// filled in but gives false, so whether there is text at all must be read from the strings, as
// WriteNotesOf does.
bool CRepEntryNotes::GetRecordNotes(int recordId, int recordKind, int relKind, QString* general, QString* research,
                                    unsigned flags)
{
    if (general)
        general->clear();
    if (research)
        research->clear();
    unsigned generalFlags = GeneralFlags(relKind);
    unsigned researchFlags = ResearchFlags(relKind);
    // Forcing sets the all-records bit, which passes the kind test below whatever the content set
    // says.
    if (flags & kNotesForceGeneral)
        generalFlags |= kNotesAllRecords;
    if (flags & kNotesForceResearch)
        researchFlags |= kNotesAllRecords;
    const unsigned kindBit = unsigned(recordKind);
    const bool wantGeneral = (generalFlags & (kNotesAllRecords | kindBit)) != 0;
    const bool wantResearch = (researchFlags & (kNotesAllRecords | kindBit)) != 0;
    if (!wantGeneral && !wantResearch)
        return false;
    if (recordId < 1)
        return false;
    // Most records have no notes: the run knows which have, once asked often.
    const QString referenceType = NoteReferenceType(recordKind);
    if (!CRepRunRecords::MayHaveNotes(runRecords, referenceType, recordId))
        return false;
    // Notes whose owning record no longer exists are left out, even if their text is still stored.
    if (m_db.QueryValue(QStringLiteral("SELECT count(*) FROM %1 WHERE [ID] = ?").arg(NoteOwnerTable(recordKind)),
                        {recordId})
            .toInt()
        == 0)
        return false;
    CNotesSet notes(&m_db);
    bool inline_ = false;
    if (wantGeneral && general) {
        notes.GetNoteText(referenceType, recordId, QStringLiteral("G"), *general);
        StripLeadingMarker(*general, (generalFlags & kNotesMarkedOnly) != 0);
        if (!general->isEmpty() && !OwnParagraph(relKind, false, flags))
            inline_ = true;
    }
    if (wantResearch && research) {
        notes.GetNoteText(referenceType, recordId, QStringLiteral("R"), *research);
        StripLeadingMarker(*research, (researchFlags & kNotesMarkedOnly) != 0);
        if (!research->isEmpty() && !OwnParagraph(relKind, true, flags))
            inline_ = true;
    }
    return inline_;
}

// Meant for texts that did not come through GetRecordNotes: that method has already stripped the
// marker, and a second pass could take a "*" the user typed.
bool CRepEntryNotes::FormatNoteText(QString& note, bool markerRequired, int style, unsigned flags)
{
    StripLeadingMarker(note, markerRequired);
    return PrepareNote(note, style, flags);
}

bool CRepEntryNotes::PrepareNote(QString& note, int style, unsigned flags)
{
    if (note.isEmpty())
        return false;
    // A "[TMR" the user typed is held under a mark no note holds while the
    // note's own codes are added, and written at the end in the form the
    // output shows as typed but never takes for a code.
    const QString typedCode = QString(QChar(0xE000)) + QStringLiteral("TMR");
    // Has to come before MarkNoteStops, which adds real codes of this form that could not be told
    // from typed ones.
    note.replace(QStringLiteral("[TMR"), typedCode);
    ParToLineBreaks(note);
    auto& options = const_cast<CRepOptionsDoc&>(m_options);
    // Brace filtering is skipped only when content switch 1 is on and the caller passes
    // kNoteFieldCodes.
    if (!(options.ContentSwitch(1) != 0 && (flags & kNoteFieldCodes)))
        note = FilterBracedText(note, options.ContentSwitch(1) | ((flags & kNoteKeepLiteralBraces) ? 4 : 0));
    // Read before MarkNoteStops, whose codes start with "[" and would make any note with a stop
    // seem to hold field codes.
    const bool fieldCodes = note.contains(QLatin1Char('['));
    MarkNoteStops(note);
    const RepFormat& format = m_report.Format();
    if (format.WritesRtfFile()) {
        QString opening;
        if (style > 0) {
            // The switch lives inside the note's group: the report's own
            // style is still the one open after it.
            const int openStyle = m_report.m_currentStyle;
            opening = m_report.SwitchStyle(style, 0);
            m_report.m_currentStyle = openStyle;
        }
        note = QLatin1Char('{') + opening + note + QLatin1Char('}');
    }
    if (fieldCodes && expandFieldCodes)
        note = expandFieldCodes(note, 0, 0);
    if (format.WritesWebPages())
        note = TheRtfConverter().ToPlainText(note, CRtfConverter::kPlainHtml);
    // The HTML conversion writes the mark as a character reference.
    const QString neutral = NeutraliseMarkupCodes(QStringLiteral("[TMR"), format.Code());
    // U+E000 is 57344, so this looks for "&#57344;TMR"; the next line handles the mark where it is
    // still a plain character.
    note.replace(QStringLiteral("&#%1;TMR").arg(typedCode.at(0).unicode()), neutral);
    note.replace(typedCode, neutral);
    return !note.isEmpty();
}

bool CRepEntryNotes::WriteRecordNotes(int recordId, int recordKind, int relKind, QString& paragraph,
                                      CNarrativeRefs* refs, QString& general, QString& research, unsigned flags)
{
    Q_UNUSED(recordId);
    bool written = false;
    const bool reduced = relKind == 3 || relKind == 4;
    struct NoteOfKind {
        QString* text;
        bool research;
        int style;
    };
    const NoteOfKind kinds[] = {
        {&general, false, reduced ? kStyleReducedGeneralNotes : kStyleGeneralNotes},
        {&research, true, reduced ? kStyleReducedResearchNotes : kStyleResearchNotes},
    };
    for (const NoteOfKind& kind : kinds) {
        // A copy is prepared, so the caller's string keeps the text as fetched.
        QString note = *kind.text;
        if (note.isEmpty())
            continue;
        const bool own = OwnParagraph(relKind, kind.research, flags);
        // The marker rule was applied when the note was fetched: a second
        // "*" the user typed stays.
        if (!PrepareNote(note, own ? kind.style : 0, flags))
            continue;
        written = true;
        if (!own) {
            paragraph += kNoteBodyOpen + note + kNoteBodyClose;
        } else if (flags & (kind.research ? kNotesForceResearch : kNotesForceGeneral)) {
            // A forced note gets neither line break nor label, unlike one the content set puts in
            // its own paragraph.
            paragraph += note;
        } else {
            if (refs)
                refs->AppendPunctuation(paragraph, 0, QString(), 2);
            const QString label = m_report.EscapeText(Label(recordKind, relKind, kind.research));
            paragraph += m_report.GetLineBreak() + m_report.MakeBold(label + QLatin1Char(':'), true)
                + QLatin1Char(' ') + note;
            // Clears the sentence state, so that text after the note is not treated as continuing
            // the sentence before it.
            if (refs) {
                refs->inSentence = 0;
                refs->lastPunctuation = 0;
            }
        }
    }
    return written;
}

bool CRepEntryNotes::WriteNotesOf(int recordId, int recordKind, int relKind, CNarrativeRefs* refs, unsigned flags)
{
    QString general, research;
    // The result is ignored because it is false for notes with their own paragraph too.
    GetRecordNotes(recordId, recordKind, relKind, &general, &research, flags);
    if (general.isEmpty() && research.isEmpty())
        return false;
    // The note is added to a copy that is then set as the paragraph; text a callback added to the
    // report's paragraph in between would be lost.
    QString paragraph = m_report.GetParagraphText();
    const bool written = WriteRecordNotes(recordId, recordKind, relKind, paragraph, refs, general, research, flags);
    m_report.SetParagraphText(paragraph);
    return written;
}

// Sets the whole paragraph text anew, so anything still wanted from it must be taken out before
// the call.
void CRepEntryNotes::StartNoteParagraph()
{
    QString text = m_report.m_noteOpen + m_report.SwitchStyle(CGenRepDoc::kStyleBody, 0);
    if (m_report.m_currentAlignment >= 0)
        text += m_report.GetAlignment(m_report.m_currentAlignment, m_report.m_pageNumber);
    text += m_report.Format().TokenText(RepFormat::kFirstIndentReset);
    m_report.SetParagraphText(text);
}

// Saves the format and the plain-notes flag before changing them, so scopes can be nested. The
// paragraph is emptied without being saved; a caller that needs its text must keep it first.
CPlainTextNoteScope::CPlainTextNoteScope(CGenRepDoc& report)
    : m_report(report)
    , m_format(report.m_nOutputFormat)
    , m_plainNotes(report.m_plainNotes)
{
    m_report.SetParagraphText(QString());
    m_report.m_nOutputFormat = CGenDoc::kText;
    m_report.m_plainNotes = true;
}

// Puts back the two settings however the scope is left. The paragraph is not touched and still
// holds what was written as plain text.
CPlainTextNoteScope::~CPlainTextNoteScope()
{
    m_report.m_nOutputFormat = m_format;
    m_report.m_plainNotes = m_plainNotes;
}
