#pragma once

#include "eventtags/SentenceRefs.h"
#include "eventtags/SentenceCodeTable.h"
#include "eventtags/SentenceContext.h"
#include "eventtags/SentenceReport.h"
#include "foundation/RtfReader.h"

#include <QString>

#include <array>
#include <deque>
#include <memory>
#include <vector>

class DbDatabase;
struct SentenceCodeEntry;

// Turns one sentence template into narrative rich text.
//
// A template mixes plain words, bracketed field codes ("[P]", "[D+L]"),
// optional groups with alternatives ("<[PP] [1E] was [T]|[P] participated in
// [E]>"), rich-text control words and braces. The formatter reads it once from
// left to right, expands every code from the sentence context, the narrative
// tracker and the report, drops the alternatives whose codes have no value,
// and writes rich text that still carries the report's punctuation codes
// ([TMRf], [TMR,], [TMR*] ...).
//
// Guarantees:
// - Nothing throws: structure errors, unknown records and engine errors are
//   written into the text as "**WHAT: code **" and the scan goes on where it
//   can; the text before an error stays.
// - Texts the formatter reads from records (names, places, roles, event
//   words) are escaped for rich text; the context's phrases are taken as
//   rich text already.
// - The note-loop guard is shared by every formatter and always released,
//   also when a nested expansion fails.
// - Code collection (CollectCodes) writes nothing and reads no record.
// Used on the user-interface thread only.
class CSentenceFormatter : public CRtfReader
{
public:
    // Flags of Format.
    enum : unsigned {
        kFinishSentence = 0x01,  // tidy the punctuation and end the sentence
        kSuppressEmpty = 0x02,   // a sentence with no data becomes empty
        kSourceTagging = 0x04,   // values outside groups carry their code text
        kKeepCitations = 0x08,   // citation codes stay as they are
        kKeepCodes = 0x10,       // every code stays (renumbered), groups stay
        kKeepNarrative = 0x20,   // references leave the tracker's state alone
        kFromReport = 0x40,
    };
    // Status values of ReadCode and ExpandCode.
    enum : int { kStatusOk = 0, kStatusFatal = 1, kStatusUnterminated = 3, kStatusBadTable = 5, kStatusUnresolved = 11 };

    CSentenceFormatter();
    ~CSentenceFormatter() override;

    // The database whose records the codes read; the active database's when
    // none is set.
    void SetDatabase(DbDatabase* database) { m_database = database; }
    // The report's data language (0: the output language).
    void SetDataLanguage(int language) { m_dataLanguage = language; }

    void Reset();
    // Expands the context's template; see the flags above. Returns out.
    QString& Format(QString& out, const SentenceContext& context, CSentenceRefs* narrative,
        SentenceReportDocument* report, unsigned flags);
    // Lists the field codes of a text, writing nothing; a status above.
    int CollectCodes(const QString& text, const SentenceReportOptions* options, SentenceCodeUseList* list);

    // The code reader at "[" and the evaluator (status above).
    int ReadCode();
    int ExpandCode(QString name, QString options, int number, bool hasNumber);

    // How many texts the thread keeps read (their articles and periods
    // applied, their codes taken apart), for tests of the kept texts.
    static int KeptTemplateCount();
    static void ForgetKeptTemplates();

    // The loop text a note that expands itself writes.
    static QString LoopText();
    // The keys of the notes being expanded now (empty between expansions).
    static QString LoopKeysForTesting();

private:
    // One code as read: its text in parts, and what its modifiers ask.
    struct Code
    {
        QString text;        // "[" to "]"
        QString writtenName; // as written, up to the number
        QString writtenOptions;
        QString name;
        QString options;
        int number = 0;
        bool hasNumber = false;
        bool test = false;
        bool suppressBefore = false;
        bool suppressAfter = false;
        bool onlyOnce = false;
        int leading = -1;
        int mode = 0;
        int request = 0;
        QChar gender;
        int nameForm = 0;
        int witnessCount = 0;
        bool subjectOnly = false;
        bool plus = false, tilde = false, equals = false, minus = false;
        QChar recordLetter;
    };
    struct Group
    {
        qsizetype start = 0;
        qsizetype alternativeStart = 0;
        int alternativeFlags = 0; // bit 0 succeeded, bit 2 significant
        int groupFlags = 0;
        QChar lastChar;
        bool skippedWhole = false;
        // Whether the word before the group is one after which a pronoun
        // is avoided ("as", "and"): each alternative starts after it.
        bool wordListCleared = true;
        bool knownWord = false;
    };
    enum : int { kSucceeded = 0x1, kSignificant = 0x4 };
    // The codes of one scanned text as read at their positions: a text is
    // scanned again and again (every event of a tag shares its sentence),
    // and reading a code always gives the same parts.
    struct ReadTemplate;
    struct KeptCode;
    struct KeptTexts;
    static KeptTexts& Kept();
    // The reading of the template as scanned: a blank after it, its
    // articles and periods applied.
    std::shared_ptr<ReadTemplate> KeptReading(const QString& sentenceTemplate);
    enum : quint32 { kCodeWritten = 0x1, kCodeSuppressed = 0x2 };

    // Steps of Format.
    // Reset without the language, which Format chooses itself.
    void ClearState();
    void ApplyArticles(QString& text);
    static void ApplyPeriods(QString& text);
    int ScanTemplate();
    int OpenGroup();
    int CloseGroup();
    void NextAlternative();
    void RestoreWordBefore(const Group& group);
    void FailAlternative();
    bool IsSkipping() const { return Destination() == kDestSkip; }

    // Modifiers and evaluation.
    void ReadModifiers(Code& code);
    void CollectCode(const Code& code, const SentenceCodeEntry& entry);
    const SentenceCodeEntry* PrepareCode(QString name, QString options, int number, bool hasNumber);
    int ExpandPreparedCode(const Code& code, const SentenceCodeEntry* entry);
    int ExpandField(const Code& code, const SentenceCodeEntry& entry);
    int EvaluateField(const Code& code, int codeNumber, int number, QString& value, bool& immediate);
    void WriteValue(const Code& code, int codeNumber, const QString& fullValue, bool significant);
    void WriteNow(QStringView text, QChar last = QChar());
    QString RenumberCode(const Code& code, int codeNumber);
    void WriteError(int messageIndex, const QString& what, bool always);

    // Values of the codes.
    int PersonReference(const Code& code, int person, int usedRole, QString& value);
    int RequestFlags(const Code& code) const;
    int EventPersonIndex(int number) const;
    int ChooseWitness(const Code& code, int number);
    QString FormatWitnessList(const Code& code, bool withRoles);
    int PlaceValue(const Code& code, int codeNumber, int number, QString& value);
    QString FormatPlaceName(const Code& code, int placeName);
    int PlaceFlags() const;
    QString DateAndPlace(int number);
    QString EventWord(const Code& code, int codeNumber);
    int IndividualReference(const Code& code, int number, QString& value);
    int NameReference(const Code& code, int number, QString& value);
    int AgeAtEvent(int number, QString& value);
    int CitationValue(const Code& code, int number, QString& value, bool& immediate);
    int ExpandNoteCode(const Code& code, int codeNumber, int number, QString& value);
    QString ChildWord();
    DbDatabase* Database();
    int Language() const;

    int m_dataLanguage = 0;
    int m_language = 0; // resolved for the sentence
    const SentenceReportOptions* m_options = nullptr;
    SentenceReportDocument* m_report = nullptr;
    CSentenceRefs* m_narrative = nullptr;
    const SentenceContext* m_context = nullptr;
    SentenceCodeUseList* m_codeUses = nullptr;
    DbDatabase* m_database = nullptr;
    unsigned m_flags = 0;
    std::array<quint32, kSentenceCodeCount> m_codeFlags{};
    std::array<bool, 7> m_roleUsed{};
    bool m_placeUsed = false;
    bool m_dateUsed = false;
    bool m_witnessUsed = false;
    bool m_significant = false;
    bool m_wordListCleared = true;
    // The person code just read is the understood subject of a clause.
    bool m_referenceUnderstood = false;
    std::vector<Group> m_groups;
    Code m_code;
    QString m_wordList;
    CSentenceRefs m_ownNarrative;
    SentenceContext m_emptyContext;
    // The kept reading of the text being scanned (none: read as it goes).
    std::shared_ptr<ReadTemplate> m_read;
};
