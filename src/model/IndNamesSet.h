#pragma once

#include "model/IDNameSet.h"

#include <QHash>
#include <QString>

#include <memory>

class CIndividualsSet;
struct EmbeddedName;
struct NameSplit;
enum class EmbeddedNameKind;

// The recordset on [Individual Names]: every name a person is known by, one
// row per name.
//
// Its save is the name parser: a name typed in one line ("John (aka Jack)
// /Smith/, Jr") is stored with surname marks and a sort form of the surname,
// and every embedded extra name becomes a row of its own. The save also
// computes the search and phonetic columns that the name lookup searches.
//
// The lookup (LookupName, LookupNext, FindIndividual) keeps one state shared
// by all name recordsets: a lookup must be continued before another starts.
// User-interface thread only.
class CIndNamesSet : public CIDNameSet
{
public:
    // Bits of UpdateWithOptions.
    enum : int {
        kParseEmbedded = 0x01,    // embedded names become rows of their own (default on)
        kParseUnderscores = 0x02, // "_" becomes a blank
        kParseForceSurname = 0x04, // the surname is taken as typed, never the stored sort form
    };
    // Options of LookupName.
    enum : int {
        kLookupNames = 0x01,
        kLookupPhonetic = 0x02,
        kLookupSearchForms = 0x08, // compare the forms without accents
    };
    // Options of FindIndividual.
    enum : int {
        kFindAlwaysPick = 0x01,     // the user confirms in the picker
        kFindAskBeforeAdd = 0x02,   // ask before adding even without "ConfirmNewInds"
        kFindNeverAdd = 0x04,
        kFindNoPickerIfNone = 0x08, // nothing found and nothing preselected gives 0
        kFindPickerOption = 0x10,   // passed on to the picker
    };
    // [Flags] bits.
    enum : int {
        kNameHidden = 0x01,
        kNamePrimary = 0x02,
    };

    explicit CIndNamesSet(DbDatabase* database);
    ~CIndNamesSet() override;

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    void Update() override; // the parser (class comment)
    bool FindByID(int id) override;
    int GetItemSurety(int item, int subItem) override;
    // Items 3 ([Surety]), 4 and 5 (the markers in the name's notes).
    bool SetItemSurety(int item, int subItem, int value);

    // Saves through Update with the parser switches given, then restores the
    // defaults (embedded parts on, the others off).
    void UpdateWithOptions(int options);
    // Parses the row being added as UpdateWithOptions would (name, surname,
    // search and phonetic columns) without writing it, for a caller that
    // writes the row itself. False when the text holds further names, which
    // only the save adds: the caller then puts the typed text back and saves.
    bool ParseNewRow(int options);
    // Adds the person's primary name (type: name-type slot 15 below 1) and
    // moves to it; returns its ID and gives back the parsed name. 0 when the
    // set cannot be updated or the text is empty.
    int AddPrimaryName(int individual, QString& name, int type, int options);
    // Positions on the person's primary name ([Flags] 0x02), giving the bit to
    // the first name when none has it; its ID, 0 when the person has no name.
    int SeekPrimaryName(int individual);
    // Makes nameId the primary name and clears the bit on the other names.
    bool SetPrimaryName(int individual, int nameId);
    // The Name of the person's first row of the type (any type for 0), else of
    // the first row; returns that row's type, -1 when the person has no name.
    int GetNameOfType(int individual, QString& out, int type);
    // The Name with the particle put back between surname marks.
    QString GetNameWithSurnameMarks();
    // The Surname split at its particle mark: 0 natural form ("van Berg"),
    // 1 the particle part, 2 the surname proper.
    QString GetSurnamePart(int mode);
    static QString SurnamePart(const QString& surname, int mode);
    QString GetSurnameFirstKey();
    // Stores a new text in the current name and saves it through the parser
    // (UpdateWithOptions); text gives back the new name with its surname
    // marks. False when the text is the name as it stands (nothing saved).
    bool RenameName(QString& text, int options);
    // Gives the current name another type: a name leaving the full-name class
    // loses its surname marks and sort form, one entering the bracketed or
    // the nickname class loses its enclosing brackets or quotes. The flag
    // bits are added to [Flags].
    void ChangeNameType(int newType, int flagBits);
    // ChangeNameType on every row of the old type (flag bit 0 makes each the
    // primary name); the number of rows changed. All or nothing.
    int ChangeTypeOfAll(int oldType, int newType, int flag);
    // Sets [Principal] on every row of the type (every row below 1) and
    // recomposes the summary of each person concerned; the number of rows
    // changed. All or nothing.
    int SetPrincipalForType(int type, bool value);
    // Deletes the current name and what refers to it (notes, citations,
    // research targets, field-code links; the defining event's variant is
    // cleared); the number of rows removed. Option 0x01 asks first.
    int DeleteName(int options);
    // Every name of the person; the number of rows removed.
    int DeleteNamesOfIndividual(int individual);
    // Moves the names of one person to another (with checkMarks only those
    // the document has marked), without the principal place; empty names are
    // deleted instead. The number moved.
    int MoveNamesTo(int fromIndividual, int toIndividual, bool checkMarks = false);
    // Adds a copy of the source's current name row for the person in another
    // database: type, researcher and defining event through their maps (an
    // unmapped type is kept, an unmapped researcher or event is not carried
    // over), the stored name forms copied as they are (no parsing, change
    // date kept). Moves to the new row and returns its ID; 0 after showing a
    // database error.
    int CopyFrom(CIndNamesSet& source, int individual, const QHash<qint32, qint32>& typeMap,
        const QHash<qint32, qint32>& researcherMap, const QHash<qint32, qint32>& eventMap, int mode);
    // Marks a surname particle: "John van Berg" with "van" becomes
    // "John /van /Berg"; true when done.
    static bool MarkSurnameWord(const QString& word, QString& name);
    // The columns the save computes from a row's typed [Name], its stored
    // [Surname] and its name type's class (UpdateWithOptions' bits; the
    // embedded names are left out): what the save writes, without a row.
    struct DerivedColumns
    {
        QString name;
        QString surname;
        QString searchName;
        QString searchSurname;
        QString phoneticSurname;
        QString phoneticName;
    };
    static DerivedColumns DeriveColumns(const QString& typed, const QString& storedSurname, int nameClass, int options);
    // The preferences the parse of a typed name follows.
    struct NamePreferences
    {
        bool processEmbedded = true;
        bool properCase = false;
    };
    // Read on the thread that owns the preferences.
    static NamePreferences CurrentNamePreferences();
    // DeriveColumns with the preferences given: it reads no shared state, so
    // several threads may derive at once.
    static DerivedColumns DeriveColumns(const QString& typed, const QString& storedSurname, int nameClass, int options,
        const NamePreferences& preferences);
    // The search form of a name: without accents, in capitals.
    static QString SearchForm(const QString& text);
    // Composes the person's summary name from the principal names (mode 0x01
    // leaves hidden names out); hiddenSeen tells whether a hidden name exists.
    // False when the person has no principal name or the result is empty.
    bool BuildIndividualName(int individual, QString& name, QString& surname, int mode, int& hiddenSeen);
    // One name row of a person as the summary name reads it; the class and
    // label of its type matter only for principal rows.
    struct NameOfPerson
    {
        QString name;
        QString surname;
        int flags = 0;
        bool principal = false;
        int nameClass = 0;
        QString label;
    };
    // BuildIndividualName on the person's rows given in [Ind ID] index order.
    static bool ComposeIndividualName(
        const QList<NameOfPerson>& rows, QString& name, QString& surname, int mode, int& hiddenSeen);

    // ---- Name lookup ----
    // Prepares the shared lookup text and its keys.
    void SplitLookupText();
    static void ResetLookup();
    // The ID of the first name row that the cascade finds for the text, or 0.
    int LookupName(const QString& text, int excluded1, int excluded2, int excluded3, int options, int nameType);
    // The next row of the same lookup, or 0.
    int LookupNext();
    // The stage (1 to 8) that found the current row; 0 when none.
    static int GetLookupStage();
    // Whether a row of an excluded person would have matched.
    static bool WasExcludedSeen();
    int MatchIndividualSurname(const QString& prefix, int individual);
    QString GetMatchedName();
    void ClearMatch();
    // The ID of a name of the person that matches the text, or 0.
    int FindByFullName(const QString& text, int type, int individual, int options);
    // The person the text stands for: 0 none, -1 cancelled by the user.
    int FindIndividual(const QString& text, int excluded1, int excluded2, int excluded3, const QString& caption,
        CIndividualsSet* individuals, const QString& sex, int options);

    qint32 m_IndID = 0; // [Ind ID]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_Type = 0; // [Type]
    QString m_SearchName; // [Search Name]
    QString m_SearchSurname; // [Search Surname]
    QString m_PhoneticSurname; // [Phonetic Surname]
    QString m_PhoneticName; // [Phonetic Name]
    bool m_Principal = false; // [Principal]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_DefiningEvent = 0; // [Defining Event]
    quint8 m_Surety = 0; // [Surety]

    QString m_MatchedSurname; // of the last lookup
    QString m_MatchedGiven;

private:
    // How one save parses: the bits of UpdateWithOptions, and whether the
    // save is reported to the document's source focus (a new primary name).
    // The extra names of a save are saved with the same switches.
    struct SaveSwitches
    {
        bool embedded = true;
        bool underscores = false;
        bool forceSurname = false;
        bool report = false;
    };
    // The columns an extra name takes over from the name it was typed in.
    struct SharedNameFields
    {
        qint32 researcher = 0;
        quint8 surety = 0;
        qint32 definingEvent = 0;
    };
    static SaveSwitches SwitchesOf(int options);
    // The save: parses the edited row, writes it, adds its extra names.
    void SaveName(const SaveSwitches& switches);
    // Parses the typed Name into the row's name, surname, search and
    // phonetic columns; returns the extra names found in it.
    QList<EmbeddedName> ParseNameBeforeSave(const SaveSwitches& switches);
    int NameTypeOfEmbedded(EmbeddedNameKind kind);
    // Adds each extra name the person does not have yet as a row of its own.
    void AddEmbeddedNames(const QList<EmbeddedName>& embedded, int person, int sequence,
        const SharedNameFields& shared, DbBookmark saved, const SaveSwitches& switches);
    // The surname column after a save parsed text as the surname: the
    // stored sort form when it reads as the text (unless forced), else the
    // text in sort form.
    static QString SurnameFromText(const QString& stored, const QString& text, bool forceSurname);
    static DerivedColumns DeriveColumns(const QString& typed, const QString& storedSurname, int nameClass,
        const SaveSwitches& switches, const NamePreferences& preferences, QList<EmbeddedName>* embedded,
        NameSplit* split);
    // The lookup's stages, tried in this order; each positions on the next
    // row it finds (resume: after the current row) and says whether it found
    // one.
    bool RunStage(int stage, bool resume);
    // 1: with an empty text, every principal name in name order.
    bool FindAnyPrincipalName(bool resume);
    // 2: names that begin with the "given /surname" key.
    bool FindByNameKey(bool resume);
    // 3: without surname marks, names that read as the text once the marks
    // are removed.
    bool FindByUnmarkedText(bool resume);
    bool IsUnmarkedMatch(const QString& key);
    // The rows whose name, without its marks, may begin with the lookup
    // text, in the order of the name index; false when the file has no
    // index of unmarked names.
    bool ReadUnmarkedRange(QList<qint64>& rows);
    // Makes the row current in the current index; false when it is gone.
    bool MoveToRow(qint64 id);
    // 4: a nickname or prefix equal to the given names of a person with a
    // surname that begins with the typed one.
    bool FindByNicknameAndSurname(bool resume);
    // 5: surnames that begin with the typed one, then the given names.
    bool FindBySurnameThenGiven(bool resume);
    // 6: without surname marks, names that begin with the text.
    bool FindByTextPrefix(bool resume);
    // 7: the phonetic surname, then the phonetic given names.
    bool FindByPhoneticSurnameAndGiven(bool resume);
    // 8: without surname marks, the phonetic whole name.
    bool FindByPhoneticName(bool resume);
    bool StartStage(bool resume, const QString& index, const QVariantList& key);

    // The steps of FindIndividual.
    struct FindRequest;
    // The picker, with the typed text as its filter: the person chosen, 0
    // for none, -1 when cancelled.
    int PickIndividual(const FindRequest& request, int preselected);
    // The person found, or the picker with it preselected when asked to.
    int AcceptOrPick(const FindRequest& request, int found);
    // A record number shown behind the name, or a number alone; true with
    // the result when the number decided.
    bool FindByShownNumber(const FindRequest& request, CIndividualsSet& people, int& result);
    // The people's own summary names; true with the result when one matched.
    bool FindBySummaryName(const FindRequest& request, CIndividualsSet& people, int& result);
    // On a found name row: its person, or the picker when the lookup finds
    // another person too.
    int AcceptUnlessAnotherMatches(const FindRequest& request);
    // Asks (unless a source focus is on) and adds the typed person.
    int AskAndAddIndividual(const FindRequest& request, const QString& lookupText, int nameType);
    // Adds the person with the typed name in one transaction; its ID, 0 on
    // failure (said).
    int AddTypedIndividual(const FindRequest& request, const QString& lookupText, int nameType);
    QString NameIndex() const;
    bool IsNicknameOrPrefix();
    bool PassesFilter();
    QString NameForm() const;
    bool SeekNames(const QString& index, const QVariantList& key);
    int DeleteNameRows(const QList<int>& ids);

    // The people FindIndividual reads when its caller gives none: made at
    // the first call and kept with this set, on the same database (which
    // closes it with this set's own statements).
    std::unique_ptr<CIndividualsSet> m_findPeople;
};
