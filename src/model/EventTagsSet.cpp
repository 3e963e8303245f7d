/*
 * Finds, creates, copies, merges and deletes event types in [Event Tags] through a cursor whose
 * members mirror the current row. SeekTag does the lookup by tag and language for the special
 * rows, the built-in tags and new codes. New rows go through AddNew, a check of the edit mode, the
 * member values and a save; changes do the same with Edit. Lookups move the cursor, so values
 * needed later are first kept in locals or bookmarks. Roles and templates hang on the same tag and
 * language, so duplicating, deleting and filling in languages reach into their tables too.
 */
#include "model/EventTagsSet.h"

#include "platform/CountWords.h"
#include "model/RecordTransaction.h"

#include "model/RecordsetOwner.h"
#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "model/DefinitionRows.h"
#include "model/EventRoleSet.h"
#include "model/EventTemplatesSet.h"
#include "model/LanguageRows.h"
#include "model/RecordKinds.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDateTime.h"
#include "platform/db/DbException.h"

#include <QList>

namespace {

// Compared with PrimaryLanguage results and also stored as the [Language] of the built-in rows.
constexpr int kEnglish = 9;
constexpr int kStrUpdateHeading = 41659;

// EnsureSpecialTag tells the two special rows apart by an exact comparison with kGlobal, so it has
// to be given one of these constants.
const QString kGlobal = QStringLiteral("GLOBAL");
const QString kInitial = QStringLiteral("INITIAL");

// The built-in tags that every new database gets, in English.
struct BuiltInTag
{
    const char16_t* tag;
    const char16_t* name;
    const char16_t* nameReverse;
    bool directional;
    quint8 classForward;
    quint8 classReverse;
    quint8 secondary;
    const char16_t* secondaryLabel;
    const char16_t* reverseLabel;
    const char16_t* sentence;
    const char16_t* reverse;
    const char16_t* briefForward;
    const char16_t* briefReverse;
    const char16_t* witnessEvent; // nullptr: the INITIAL row's
    const char16_t* local;
    const char16_t* detail;
    const char16_t* chartLabel;
    const char16_t* chartLabelReverse;
    // Bits of the kTag enum: 0x99 is BASIC 0x80, RECENT 0x10, STANDARD 0x08 and UNIQUE 0x01; 0x98
    // lacks UNIQUE, and 0x499 adds ATTRIBUTE 0x400 to 0x99.
    qint32 flags;
    bool sourceDefaults; // [Default Source Template] 0, [Default Local Site Type] -1
};

// Values are matched to the struct by position, so a new field needs a value at the same place in
// all four rows. An empty text is a value of its own, whereas nullptr as the witness event asks
// for INITIAL's text.
const BuiltInTag kBuiltInTags[] = {
    {u"BIRT", u"Birth", u"Childbirth", true, 1, 6, 1, u"Parents", u"Child", u"[P] was born [D+L]",
        u"[P] had a [child] [O] [D+L]", u"born", u"had a [child] [O]", nullptr, u"at", u"", u"b.", u"cb.", 0x99,
        true},
    {u"MARR", u"Marriage", u"", false, 4, 0, 2, u"Spouse", u"", u"[P] married [S] [D+L]", u"", u"married [S]", u"",
        u"the [1E] of [P]< and [S]> [D+L]", u"at Church", u"", u"m.", u"", 0x98, false},
    {u"DEAT", u"Death", u"", false, 7, 0, 0, u"", u"", u"[P] died [D+L]", u"", u"died", u"", nullptr, u"",
        u"Cause of Death", u"d.", u"", 0x499, false},
    {u"BURI", u"Burial", u"", false, 8, 0, 0, u"", u"", u"[P] was buried [D+L]", u"", u"buried", u"", nullptr,
        u"at Cemetery", u"", u"bur.", u"", 0x98, false},
};

QString Text(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// The ";"-free category table of the flag words.
struct FlagWord
{
    const char* word;
    qint32 bit;
};

// The blank after a word is part of the match: ParseFlagWords adds one to the end of its text, so
// that the last word is found too.
const FlagWord kFlagWords[] = {
    {"UNIQUE ", kTagUnique}, {"GROUPA ", kTagGroupA}, {"GROUPB ", kTagGroupB}, {"GROUPC ", kTagGroupC},
    {"GROUPD ", kTagGroupD}, {"BASIC ", kTagBasic}, {"STANDARD ", kTagStandard}, {"RECENT ", kTagRecent},
    {"HIDDEN ", kTagHidden}, {"ATTRIBUTE ", kTagAttribute},
};

// The suffix rule of a copy within one language: a trailing number is
// raised by one, anything else gets "1".
QString NextCopyCode(const QString& text)
{
    QString result = text;
    // BIRT gives BIRT1, and BIRT1 gives BIRT2. The test for empty has to come first, as back() may
    // not be called on an empty text.
    if (!result.isEmpty() && result.back().isDigit())
        IncrementNameSuffix(result);
    else
        result += QLatin1Char('1');
    return result;
}

} // namespace

CEventTagsSet::CEventTagsSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindEventTag;
}

QString CEventTagsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Event Tags]");
}

// A column added here has to be added to CopyFields as well, or copies lose it. MergeFrom,
// SyncProperties and ClearFields also name their members one by one.
void CEventTagsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Name Reverse]"), m_NameReverse);
    fx.Bool(QStringLiteral("[Directional]"), m_Directional);
    fx.Bool(QStringLiteral("[LDS]"), m_LDS);
    fx.Bool(QStringLiteral("[Religious]"), m_Religious);
    fx.Byte(QStringLiteral("[Class]"), m_Class);
    fx.Byte(QStringLiteral("[Class Reverse]"), m_ClassReverse);
    fx.Byte(QStringLiteral("[Secondary]"), m_Secondary);
    fx.Long(QStringLiteral("[SecType]"), m_SecType);
    fx.Text(QStringLiteral("[Standard]"), m_Standard);
    fx.Text(QStringLiteral("[Definition]"), m_Definition);
    fx.Text(QStringLiteral("[Sentence]"), m_Sentence);
    fx.Text(QStringLiteral("[Reverse]"), m_Reverse);
    fx.Text(QStringLiteral("[Brief Forward]"), m_BriefForward);
    fx.Text(QStringLiteral("[Brief Reverse]"), m_BriefReverse);
    fx.Text(QStringLiteral("[Witnessed]"), m_Witnessed);
    fx.Text(QStringLiteral("[Witness Event]"), m_WitnessEvent);
    fx.Text(QStringLiteral("[Local]"), m_Local);
    fx.Text(QStringLiteral("[Place]"), m_Place);
    fx.Text(QStringLiteral("[Detail]"), m_Detail);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Flags Reverse]"), m_FlagsReverse);
    fx.Long(QStringLiteral("[Default Source Template]"), m_DefaultSourceTemplate);
    fx.Long(QStringLiteral("[Default Local Site Type]"), m_DefaultLocalSiteType);
    fx.Text(QStringLiteral("[Notes]"), m_Notes);
    fx.Text(QStringLiteral("[Secondary Label]"), m_SecondaryLabel);
    fx.Text(QStringLiteral("[Reverse Label]"), m_ReverseLabel);
    fx.Text(QStringLiteral("[Chart Label]"), m_ChartLabel);
    fx.Text(QStringLiteral("[Chart Label Reverse]"), m_ChartLabelReverse);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- Saving -----------------------------------------------------------------

void CEventTagsSet::Update()
{
    // The defaults depend on the edit mode, so it is read before the base save. With no edit open,
    // or a set that cannot be written, the base gets the call with the members untouched.
    const int mode = GetEditMode();
    if (mode == dbEditNone || !CanUpdate()) {
        CIDNameSet::Update();
        return;
    }
    const bool adding = mode == dbEditAdd;
    // An edited row has an ID to build a code from, so ID 12 gives TAG12. A row being added uses
    // its name, so Town Hall gives _TOWN HALL, and falls back to TAGNEW when the name is empty
    // too.
    if (m_Tag.isEmpty()) {
        if (!adding) {
            m_Tag = QStringLiteral("TAG%1").arg(m_ID);
        } else if (m_Name.isEmpty()) {
            m_Tag = QStringLiteral("TAGNEW");
        } else {
            // A tag made from a user's name keeps its blanks (and any other
            // character): every lookup binds it, none pastes it into SQL.
            m_Tag = m_Name.toUpper();
            if (!m_Tag.startsWith(QLatin1Char('_')))
                m_Tag.prepend(QLatin1Char('_'));
        }
    }
    // The change date is the base save's: it honours the option that keeps
    // the stored stamps (bulk rewrites and copies).
    if (adding) {
        // The tag is settled by now and can stand in for a missing name, from which the texts
        // below are built. Texts that the caller has filled in are kept.
        if (m_Name.isEmpty())
            m_Name = m_Tag;
        QString word = m_Name.toLower();
        if (m_WitnessEvent.isEmpty())
            m_WitnessEvent = QStringLiteral("the %1 of [P] [D+L]").arg(word);
        // This changes the word in place, so the order counts: the witness text above needs the
        // bare name after "the", the sentence below needs it with its article. The name Award
        // gives "the award of [P]" and then "participated in an award".
        PrefixIndefiniteArticle(word);
        if (m_Sentence.isEmpty())
            m_Sentence = QStringLiteral("[P] participated in %1 [D+L]").arg(word);
        if (m_Witnessed.isEmpty())
            m_Witnessed = QStringLiteral("[W] <witnessed|was the [WR] at> [WE]");
        if (m_ChartLabel.isEmpty())
            m_ChartLabel = m_Tag.toLower();
        // An unset number is taken as 0 before the bit is added; flags given by the caller stay.
        m_Flags = LongOrZero(m_Flags) | kTagRecent;
    }
    CIDNameSet::Update();
}

// ---- Finding ------------------------------------------------------------------

bool CEventTagsSet::SeekTag(const QString& tag, int language, int mode)
{
    if (!IsOpen())
        return false;
    language = LongOrZero(language);
    // Seek and SetIndex need a table-type recordset. Other types search by a bound condition,
    // where a given language has to match exactly unless the mode is kSeekFirstRow.
    if (GetType() != dbOpenTable) {
        if (language == 0 || mode == kSeekFirstRow)
            return FindFirst(QStringLiteral("[Tag] = ?"), {tag});
        return FindFirst(QStringLiteral("[Tag] = ? AND [Language] = ?"), {tag, language});
    }
    if (!SetIndex(QStringLiteral("TagLanguage"), false))
        return false;
    // The best row met so far. Its language is kept beside the bookmark, so the decision after the
    // loop can be made without moving back to it.
    DbBookmark candidate = 0;
    int candidateLanguage = 0;
    bool haveCandidate = false;
    // Seeking >= with the tag alone lands on the first index entry not below it, which may belong
    // to another tag. SameCode catches that and also ends the walk after the tag's last row.
    for (bool found = Seek(QStringLiteral(">="), {tag}); found && !IsEOF() && SameCode(m_Tag, tag); MoveNext()) {
        const int rowLanguage = LongOrZero(m_Language);
        if (language == 0 || mode == kSeekFirstRow || rowLanguage == language)
            return true;
        // A later row has to match better to replace the candidate, so among equal matches the
        // first in index order wins.
        if (!haveCandidate || MatchLanguage(language, rowLanguage) > MatchLanguage(language, candidateLanguage)) {
            haveCandidate = true;
            candidate = GetBookmark();
            candidateLanguage = rowLanguage;
        }
    }
    if (!haveCandidate)
        return false;
    // The modes are tested as bits. kSeekExact contains neither of these two, so it ends in false
    // even though a candidate was found. kSeekNearest takes the candidate whatever its language
    // is.
    if ((mode & kSeekNearest)
        || ((mode & kSeekSamePrimary) && PrimaryLanguage(candidateLanguage) == PrimaryLanguage(language))) {
        SetBookmark(candidate);
        return true;
    }
    return false;
}

bool CEventTagsSet::IsGlobalTag() const
{
    return m_Tag.compare(kGlobal, Qt::CaseInsensitive) == 0;
}

bool CEventTagsSet::IsInitialTag() const
{
    return m_Tag.compare(kInitial, Qt::CaseInsensitive) == 0;
}

// Looks through the tag's rows in all languages. The parameter which is a pair of bits, so 3
// accepts a match in either text. On true the set stays on the matching row; on false it may have
// moved. A set that is not of table type gives false.
bool CEventTagsSet::FindTagSentence(const QString& tag, const QString& text, int which)
{
    if (!IsOpen() || GetType() != dbOpenTable || !SetIndex(QStringLiteral("TagLanguage"), false))
        return false;
    for (bool found = Seek(QStringLiteral(">="), {tag}); found && !IsEOF() && SameCode(m_Tag, tag); MoveNext()) {
        if (((which & 1) && m_Sentence == text) || ((which & 2) && m_Reverse == text))
            return true;
    }
    return false;
}

// ---- The special and built-in rows --------------------------------------------

void CEventTagsSet::EnsureGlobalTag(int language)
{
    EnsureSpecialTag(kGlobal, language);
}

void CEventTagsSet::EnsureInitialTag(int language)
{
    EnsureSpecialTag(kInitial, language);
}

// Tries three steps in turn: a row in the exact language, a row of the same primary language, and
// a new row. The set ends on the row found, and for GLOBAL its texts are copied aside.
void CEventTagsSet::EnsureSpecialTag(const QString& code, int language)
{
    const bool global = code == kGlobal;
    // The row members change with the next move, so GLOBAL's texts get members of their own. The
    // position is tested first because there is no row to read at either end.
    const auto keepGlobalTexts = [&] {
        if (global && !IsEOF() && !IsBOF()) {
            m_GlobalSentence = m_Sentence;
            m_GlobalWitnessed = m_Witnessed;
            m_GlobalWitnessEvent = m_WitnessEvent;
        }
    };
    if (SeekTag(code, language, kSeekExact)) {
        keepGlobalTexts();
        return;
    }
    QString name = global ? QStringLiteral("Global Template") : QStringLiteral("Initial Template");
    QString sentence = global ? QStringLiteral("[...]<. Witness: [WWR']|. Witnesses: [WWR]>")
                              : QStringLiteral("<[PP] [1E] was [T]|[P] participated in [E]> [D+L]");
    QString witnessed = global ? QString() : QStringLiteral("[W] <witnessed|was the [WR] at> [WE]");
    QString witnessEvent = global ? QString() : QStringLiteral("the [1E] of [P] [D+L]");
    QString secondaryLabel = QStringLiteral("Text");
    quint8 secondary = 0;
    QString detail;
    // With kSeekNearest this finds a row if the tag has one in some language. The same primary
    // language is good enough and nothing is added; a different one can merely lend its texts.
    if (SeekTag(code, language, kSeekNearest)) {
        if (PrimaryLanguage(LongOrZero(m_Language)) == PrimaryLanguage(language)) {
            keepGlobalTexts();
            return;
        }
        // Another language's row is a better start for a translation than
        // the English defaults.
        if (PrimaryLanguage(language) != kEnglish) {
            // Kept in locals, because the members still belong to the row just found and the new
            // row is not open yet.
            name = m_Name;
            sentence = m_Sentence;
            secondaryLabel = m_SecondaryLabel;
            secondary = m_Secondary;
            detail = m_Detail;
            if (!global) {
                witnessed = m_Witnessed;
                witnessEvent = m_WitnessEvent;
            }
        }
    }
    AddNew();
    // The edit mode shows whether a new row was really opened. Without one the members must not be
    // filled, as there is no row for them to go to.
    if (GetEditMode() != dbEditAdd)
        return;
    m_Tag = code;
    m_Language = language;
    m_Name = name;
    m_Sentence = sentence;
    m_Witnessed = witnessed;
    m_WitnessEvent = witnessEvent;
    m_SecondaryLabel = secondaryLabel;
    m_Secondary = secondary;
    m_Detail = detail;
    m_Standard = QStringLiteral("No");
    m_Class = 6;
    m_Flags = global ? kTagHidden : kTagRecent;
    if (SaveNewRow(*this))
        keepGlobalTexts();
}

// INITIAL comes first because the built-in tags borrow its witness texts, which have to be read
// before EnsureGlobalTag moves the set. The language applies to the two special rows; the built-in
// tags are stored as English. A failed save ends the method, and a later call skips the tags that
// exist and adds the others.
void CEventTagsSet::AddDefaultTags(int language)
{
    EnsureInitialTag(language);
    QString initialWitnessEvent;
    QString initialWitnessed;
    // If INITIAL could not be made, the set may stand on some other row. The texts then stay empty
    // instead of coming from the wrong tag.
    if (!IsEOF() && !IsBOF() && IsInitialTag()) {
        initialWitnessEvent = m_WitnessEvent;
        initialWitnessed = m_Witnessed;
    }
    EnsureGlobalTag(language);
    for (const BuiltInTag& builtIn : kBuiltInTags) {
        const QString tag = Text(builtIn.tag);
        // A row in whatever language is enough, so a BIRT that exists just as a translation gets
        // no English twin.
        if (SeekTag(tag, 0, kSeekFirstRow))
            continue;
        AddNew();
        if (GetEditMode() != dbEditAdd)
            return;
        m_Tag = tag;
        m_Name = Text(builtIn.name);
        m_NameReverse = Text(builtIn.nameReverse);
        m_Directional = builtIn.directional;
        m_Class = builtIn.classForward;
        m_ClassReverse = builtIn.classReverse;
        m_Secondary = builtIn.secondary;
        m_SecondaryLabel = Text(builtIn.secondaryLabel);
        m_ReverseLabel = Text(builtIn.reverseLabel);
        m_Standard = QStringLiteral("5.5");
        m_Sentence = Text(builtIn.sentence);
        m_Reverse = Text(builtIn.reverse);
        m_BriefForward = Text(builtIn.briefForward);
        m_BriefReverse = Text(builtIn.briefReverse);
        // The pointer is tested, not the text: nullptr takes INITIAL's wording, while MARR brings
        // its own.
        m_WitnessEvent = builtIn.witnessEvent ? Text(builtIn.witnessEvent) : initialWitnessEvent;
        m_Witnessed = initialWitnessed;
        m_Local = Text(builtIn.local);
        m_Detail = Text(builtIn.detail);
        m_ChartLabel = Text(builtIn.chartLabel);
        m_ChartLabelReverse = Text(builtIn.chartLabelReverse);
        m_Flags = builtIn.flags;
        m_Language = kEnglish;
        if (builtIn.sourceDefaults) {
            m_DefaultSourceTemplate = 0;
            m_DefaultLocalSiteType = -1;
        }
        if (!SaveNewRow(*this))
            return;
    }
    try {
        MoveFirst();
    } catch (const DbException&) {
        // An empty table stands at its end, which is where a caller expects it.
    }
}

// ---- Adding, copying and deleting ----------------------------------------------

QString CEventTagsSet::AddUniqueTag(const QString& tagText, const QString& name, int language, bool copyInitial)
{
    QString base = tagText.isEmpty() ? name : tagText;
    base.replace(QLatin1Char(' '), QLatin1Char('_'));
    base = base.toUpper();
    // The base stays unchanged while numbers are tried, so they do not pile up: with TOWN_HALL and
    // TOWN_HALL1 taken, Town Hall becomes TOWN_HALL2.
    QString tag = base;
    for (int n = 1; SeekTag(tag, language, kSeekExact); ++n)
        tag = base + QString::number(n);

    if (copyInitial) {
        // A second recordset reads INITIAL, since finding the row, or creating a missing one,
        // moves the cursor and may use up an AddNew.
        CEventTagsSet initial(GetDatabase());
        initial.Open();
        initial.EnsureInitialTag(language);
        if (initial.IsEOF() || initial.IsBOF() || !initial.IsInitialTag())
            return QString();
        AddNew();
        if (GetEditMode() != dbEditAdd)
            return QString();
        // This also brings INITIAL's own tag and name, so the real ones have to be assigned after
        // it.
        CopyFields(initial);
    } else {
        AddNew();
        if (GetEditMode() != dbEditAdd)
            return QString();
        m_Secondary = 0;
        m_SecondaryLabel.clear();
        m_Detail.clear();
        m_Standard = QStringLiteral("No");
        m_Class = 6;
        m_Language = language;
    }
    m_Name = name;
    m_Tag = tag;
    if (!SaveNewRow(*this))
        return QString();
    return tag;
}

// Does one of two jobs. A language of 1 or more that differs from the source's writes a single row
// under the same code. Otherwise, 0 included, a new tag is made with raised code and name and
// without the STANDARD bit, and its roles and templates follow. The result counts rows: a new tag
// with 1 role and 2 templates gives 4.
int CEventTagsSet::DuplicateTag(CEventTagsSet& source, int language)
{
    const QString sourceTag = source.m_Tag;
    const int sourceLanguage = LongOrZero(source.m_Language);
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    CopyFields(source);
    m_Flags = LongOrZero(m_Flags) | kTagRecent;
    language = LongOrZero(language);
    if (language >= 1 && language != sourceLanguage) {
        m_Language = language;
        return SaveNewRow(*this) ? 1 : 0;
    }
    m_Flags &= ~kTagStandard;
    m_Tag = NextCopyCode(m_Tag);
    m_Name = NextCopyCode(m_Name);
    if (!SaveNewRow(*this))
        return 0;
    const QString newTag = m_Tag;
    const int newLanguage = LongOrZero(m_Language);
    int written = 1;

    CEventRoleSet roles(GetDatabase());
    roles.Open();
    // One set reads and another writes, so adding a copy does not move the walk. The copies carry
    // the new tag and therefore lie outside the range being read.
    CEventRoleSet roleCopies(GetDatabase());
    roleCopies.Open();
    if (roles.SetIndex(QStringLiteral("Sequence"), false)) {
        for (bool found = roles.Seek(QStringLiteral(">="), {sourceTag}); found && !roles.IsEOF()
             && SameCode(roles.m_Tag, sourceTag);
             roles.MoveNext()) {
            // Roles in other languages are passed over. A copy that fails is left out of the count
            // and the walk goes on; the templates below are treated the same way.
            if (LongOrZero(roles.m_Language) == sourceLanguage && roleCopies.AddCopyOf(roles, newTag, newLanguage, nullptr))
                ++written;
        }
    }
    CEventTemplatesSet templates(GetDatabase());
    templates.Open();
    CEventTemplatesSet templateCopies(GetDatabase());
    templateCopies.Open();
    if (templates.SetIndex(QStringLiteral("Sequence"), false)) {
        for (bool found = templates.Seek(QStringLiteral(">="), {sourceTag}); found && !templates.IsEOF()
             && SameCode(templates.m_Tag, sourceTag);
             templates.MoveNext()) {
            if (LongOrZero(templates.m_Language) == sourceLanguage
                && templateCopies.AddCopyOf(templates, newTag, newLanguage, nullptr))
                ++written;
        }
    }
    return written;
}

// The tag, language and bookmark are taken down before anything moves. The user is asked before
// RunAllOrNothing starts, so no half-done change is open while the question waits for its answer.
int CEventTagsSet::DeleteTag(bool cascade)
{
    if (!CanUpdate() || IsEOF() || IsBOF())
        return 0;
    const QString tag = m_Tag;
    const int language = LongOrZero(m_Language);
    const DbBookmark here = GetBookmark();
    // Events name their type by the tag alone: the tag's last row is their
    // only definition. It stays, as the definition of every language, when
    // events still use it and the user agrees; a tag with no row would leave
    // them with no type at all.
    DbDatabase* db = GetDatabase();
    // Counts the tag's rows over all languages. While another language still defines the tag, the
    // events are not counted and no question is asked.
    const bool lastRow = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] = ?"), {tag}).toInt() <= 1;
    const int inUse = lastRow ? db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = ?"), {tag}).toInt() : 0;
    if (inUse > 0
        && !YesNoBox(ChooseCountWords(QStringLiteral("%d {{event is|events are}} of the type {||b %s}, and this is its last "
                                                     "definition. Delete it? The {{event keeps|events keep}} the "
                                                     "definition in every language."),
                          {inUse}),
            inUse, tag))
        return 0;
    int deleted = 0;
    // The tag's roles and templates in the language go with its row, or
    // nothing does.
    const bool done = RunAllOrNothing(db, [&] {
        // This runs even when the tag's own row will be kept below. The filter on language leaves
        // the roles and templates of the other languages alone.
        if (cascade) {
            CEventRoleSet roles(GetDatabase());
            roles.Open();
            if (roles.SetIndex(QStringLiteral("Sequence"), false)) {
                for (bool found = roles.Seek(QStringLiteral(">="), {tag});
                     found && !roles.IsEOF() && SameCode(roles.m_Tag, tag); roles.MoveNext()) {
                    if (LongOrZero(roles.m_Language) == language) {
                        roles.Delete();
                        ++deleted;
                    }
                }
            }
            CEventTemplatesSet templates(GetDatabase());
            templates.Open();
            if (templates.SetIndex(QStringLiteral("Sequence"), false)) {
                for (bool found = templates.Seek(QStringLiteral(">="), {tag});
                     found && !templates.IsEOF() && SameCode(templates.m_Tag, tag); templates.MoveNext()) {
                    if (LongOrZero(templates.m_Language) == language) {
                        templates.Delete();
                        ++deleted;
                    }
                }
            }
        }
        SetBookmark(here);
        // A count above 0 means here that the user has agreed. The kept row counts like a deleted
        // one, so with cascade, 2 roles and 3 templates the result is 6 either way.
        if (inUse > 0) {
            Edit();
            m_Language = 0;
            Update();
        } else {
            Delete();
        }
        ++deleted;
        return true;
    });
    if (!done)
        return 0;
    return deleted;
}

int CEventTagsSet::FillBlankLanguages(int language, bool ask)
{
    if (!CanUpdate())
        return 0;
    // The question names the current row, so with ask the set has to stand on the blank one. The
    // answer, however, covers the blank rows of the tags, templates and roles.
    if (ask) {
        QString languageName;
        GetLanguageName(languageName, language);
        if (YesNoCancelBox(QStringLiteral("The language field of the {||b %s (%s)} event tag is blank.\r\n Do you want to "
                                          "initialize all blank event tag language fields to {||b %s}?"),
                m_Tag, m_Name, languageName)
            != IDYES)
            return 0;
    }
    // Both 0 and NO_VALUE count as blank, so a row that DeleteTag kept under language 0 is given
    // the language here as well.
    const auto blank = [](qint32 value) { return value == 0 || value == NO_VALUE; };
    int changed = 0;
    // A row that will not take the language fails the whole change.
    const auto fill = [&](CIDNameSet& set, qint32& member) {
        // The member passed has to be the language member of this very set: moving the set
        // refreshes it and saving the set stores it. True means that the table is done, false that
        // the whole change is to be undone.
        set.Open();
        try {
            set.MoveFirst();
        } catch (const DbException&) {
            return true; // an empty table
        }
        for (; !set.IsEOF(); set.MoveNext()) {
            if (!blank(member))
                continue;
            set.Edit();
            member = language;
            if (!SaveEditedRow(set))
                return false;
            ++changed;
        }
        return true;
    };
    const DbBookmark here = GetBookmarkSafe();
    const bool done = RunAllOrNothing(GetDatabase(), [&] {
        // Separate sets do the work, so this one keeps its members. The && chain stops at the
        // first table that fails, and the false result goes to RunAllOrNothing.
        CEventTagsSet tags(GetDatabase());
        CEventTemplatesSet templates(GetDatabase());
        CEventRoleSet roles(GetDatabase());
        return fill(tags, tags.m_Language) && fill(templates, templates.m_Language) && fill(roles, roles.m_Language);
    });
    SetBookmarkSafe(here);
    if (!done)
        return -1;
    MessageBoxRes(0, kStrUpdateHeading, FormatText(ChooseCountWords(QStringLiteral("Language settings updated in %d {{record|records}}"), {changed}), changed));
    return changed;
}

// Assigns members and saves nothing: the caller opens the new row before and saves it after. [ID]
// is left out so that the new row keeps its own key, and AddCopyOf passes the researcher on
// separately.
void CEventTagsSet::CopyFields(const CEventTagsSet& other)
{
    m_Tag = other.m_Tag;
    m_Language = other.m_Language;
    m_Name = other.m_Name;
    m_NameReverse = other.m_NameReverse;
    m_Directional = other.m_Directional;
    m_LDS = other.m_LDS;
    m_Religious = other.m_Religious;
    m_Class = other.m_Class;
    m_ClassReverse = other.m_ClassReverse;
    m_Secondary = other.m_Secondary;
    m_SecType = other.m_SecType;
    m_Standard = other.m_Standard;
    m_Definition = other.m_Definition;
    m_Sentence = other.m_Sentence;
    m_Reverse = other.m_Reverse;
    m_BriefForward = other.m_BriefForward;
    m_BriefReverse = other.m_BriefReverse;
    m_Witnessed = other.m_Witnessed;
    m_WitnessEvent = other.m_WitnessEvent;
    m_Local = other.m_Local;
    m_Place = other.m_Place;
    m_Detail = other.m_Detail;
    m_Flags = other.m_Flags;
    m_FlagsReverse = other.m_FlagsReverse;
    m_DefaultSourceTemplate = other.m_DefaultSourceTemplate;
    m_DefaultLocalSiteType = other.m_DefaultLocalSiteType;
    m_Notes = other.m_Notes;
    m_SecondaryLabel = other.m_SecondaryLabel;
    m_ReverseLabel = other.m_ReverseLabel;
    m_ChartLabel = other.m_ChartLabel;
    m_ChartLabelReverse = other.m_ChartLabelReverse;
    m_ChangeDate = other.m_ChangeDate;
}

bool CEventTagsSet::AddCopyOf(CEventTagsSet& source, const QHash<qint32, qint32>* templateMap,
    const QHash<qint32, qint32>* researcherMap)
{
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return false;
    CopyFields(source);
    // Translates the source template's number: with 5 mapped to 12, a 5 becomes 12. A number that
    // is not in the map keeps the value CopyFields gave it, as it does without a map.
    if (templateMap) {
        const auto it = templateMap->constFind(source.m_DefaultSourceTemplate);
        if (it != templateMap->constEnd())
            m_DefaultSourceTemplate = it.value();
    }
    return SaveCopiedRow(*this, source.m_Researcher, researcherMap);
}

// Fills gaps, so this row's own values win: a text is taken over when its own is empty, a number
// when its own is 0. The yes/no values and flag bits of both rows are joined, for example 0x88 and
// 0x10 to 0x98. The tag, [ID] and researcher stay. The row is saved even when nothing was filled.
bool CEventTagsSet::MergeFrom(const CEventTagsSet& other, const QHash<qint32, qint32>* templateMap)
{
    Edit();
    if (GetEditMode() != dbEditInProgress)
        return false;
    const auto fillText = [](QString& mine, const QString& theirs) {
        if (mine.isEmpty())
            mine = theirs;
    };
    fillText(m_Standard, other.m_Standard);
    fillText(m_Definition, other.m_Definition);
    fillText(m_Name, other.m_Name);
    fillText(m_Local, other.m_Local);
    fillText(m_Detail, other.m_Detail);
    fillText(m_Place, other.m_Place);
    fillText(m_Sentence, other.m_Sentence);
    fillText(m_Reverse, other.m_Reverse);
    fillText(m_BriefForward, other.m_BriefForward);
    fillText(m_BriefReverse, other.m_BriefReverse);
    fillText(m_Notes, other.m_Notes);
    fillText(m_ReverseLabel, other.m_ReverseLabel);
    fillText(m_SecondaryLabel, other.m_SecondaryLabel);
    fillText(m_WitnessEvent, other.m_WitnessEvent);
    fillText(m_Witnessed, other.m_Witnessed);
    fillText(m_ChartLabelReverse, other.m_ChartLabelReverse);
    fillText(m_ChartLabel, other.m_ChartLabel);
    fillText(m_NameReverse, other.m_NameReverse);
    m_LDS = m_LDS || other.m_LDS;
    m_Religious = m_Religious || other.m_Religious;
    if (other.m_Directional)
        m_Directional = true;
    if (m_Class == 0)
        m_Class = other.m_Class;
    if (m_Secondary == 0)
        m_Secondary = other.m_Secondary;
    if (LongOrZero(m_SecType) == 0 && LongOrZero(other.m_SecType) != 0)
        m_SecType = other.m_SecType;
    if (m_ClassReverse == 0)
        m_ClassReverse = other.m_ClassReverse;
    if (LongOrZero(m_Language) == 0 && LongOrZero(other.m_Language) != 0)
        m_Language = other.m_Language;
    if (LongOrZero(m_DefaultLocalSiteType) == 0 && LongOrZero(other.m_DefaultLocalSiteType) != 0)
        m_DefaultLocalSiteType = other.m_DefaultLocalSiteType;
    m_Flags = LongOrZero(m_Flags) | LongOrZero(other.m_Flags);
    m_FlagsReverse = LongOrZero(m_FlagsReverse) | LongOrZero(other.m_FlagsReverse);
    if (LongOrZero(m_DefaultSourceTemplate) == 0 && LongOrZero(other.m_DefaultSourceTemplate) != 0) {
        qint32 value = other.m_DefaultSourceTemplate;
        // The number itself is the fallback, so a template without a mapping is taken over
        // unchanged, as in AddCopyOf.
        if (templateMap)
            value = templateMap->value(value, value);
        m_DefaultSourceTemplate = value;
    }
    return SaveEditedRow(*this);
}

// Unlike in MergeFrom the other row wins here, zeros included. The edit is opened before the
// comparison, because values are assigned as differences turn up; with no difference it is
// cancelled and the row is not written.
void CEventTagsSet::SyncProperties(const CEventTagsSet& other)
{
    Edit();
    if (GetEditMode() != dbEditInProgress)
        return;
    bool differs = false;
    const auto take = [&differs](auto& mine, const auto& theirs) {
        if (mine != theirs) {
            mine = theirs;
            differs = true;
        }
    };
    take(m_Directional, other.m_Directional);
    take(m_Secondary, other.m_Secondary);
    take(m_Class, other.m_Class);
    take(m_ClassReverse, other.m_ClassReverse);
    take(m_SecType, other.m_SecType);
    take(m_Flags, other.m_Flags);
    take(m_FlagsReverse, other.m_FlagsReverse);
    take(m_DefaultSourceTemplate, other.m_DefaultSourceTemplate);
    take(m_DefaultLocalSiteType, other.m_DefaultLocalSiteType);
    if (differs)
        SaveEditedRow(*this);
    else
        CancelUpdate();
}

// ---- Categories and texts ------------------------------------------------------

qint32 CEventTagsSet::CategoryFlag(int category)
{
    // The category number is the position in this table, so the order must not change. Entry 2 is
    // a marker, not a bit to store, and HasTagFlag and SetTagFlag turn it into a test or change of
    // BASIC.
    static const qint32 kBits[] = {0, kTagBasic, kTagNotBasic, kTagGroupA, kTagGroupB, kTagGroupC, kTagGroupD,
        kTagUnique, kTagHidden, kTagStandard, kTagAttribute, kTagRecent};
    return category >= 0 && category < int(std::size(kBits)) ? kBits[category] : 0;
}

// Moves the set to the row of the id. Category 2 asks for the absence of BASIC, so flags of 0 give
// true. Category 0 and numbers out of range have a mask of 0 and give false, and so does an
// unknown id, even for category 2.
bool CEventTagsSet::HasTagFlag(int id, int category)
{
    if (!FindByID(id))
        return false;
    const qint32 flags = LongOrZero(m_Flags);
    if (category == 2)
        return !(flags & kTagBasic);
    return (flags & CategoryFlag(category)) != 0;
}

// The id merely leads to the tag; the flag is then changed in the tag's rows of all languages.
// They are saved one at a time, so one that fails does not stop the others. The flags are not part
// of the TagLanguage index, so saving them does not upset the walk.
void CEventTagsSet::SetTagFlag(int id, int category, bool set)
{
    qint32 bit = CategoryFlag(category);
    if (bit == 0 || !CanUpdate())
        return;
    // The marker got past the test for 0 above and is now swapped for the real bit: setting "not
    // basic" means clearing BASIC, so category 2 with set true turns 0x98 into 0x18.
    if (category == 2) {
        bit = kTagBasic;
        set = !set;
    }
    const DbBookmark here = GetBookmarkSafe();
    const QString index = GetIndexName();
    bool changed = false;
    if (FindByID(id)) {
        const QString tag = m_Tag;
        if (SetIndex(QStringLiteral("TagLanguage"), false)) {
            for (bool found = Seek(QStringLiteral(">="), {tag}); found && !IsEOF() && SameCode(m_Tag, tag); MoveNext()) {
                const qint32 flags = LongOrZero(m_Flags);
                const qint32 wanted = set ? (flags | bit) : (flags & ~bit);
                // A row that already has the wanted bits is not written. One holding NO_VALUE is
                // the exception: it gets a real number, even if that is 0.
                if (wanted == flags && m_Flags != NO_VALUE)
                    continue;
                Edit();
                m_Flags = wanted;
                if (SaveEditedRow(*this))
                    changed = true;
            }
        }
    }
    // The index goes back before the position, so that the change of index cannot disturb the
    // restored row.
    if (!index.isEmpty())
        SetIndex(index, true);
    SetBookmarkSafe(here);
    if (changed) {
        if (CRecordsetOwner* document = GetRecordsetDocument(this))
            document->SetEventTagsStale();
    }
}

// Returns the address of a bound member, which stays valid while the set moves and then holds the
// new row's text. That is why both callers can fetch it before FindByID and use it afterwards.
// Lower case is accepted, and an unknown letter gives null, which they test before moving.
QString* CEventTagsSet::TextOfCode(QChar code)
{
    switch (code.toUpper().unicode()) {
    case 'F': return &m_Sentence;
    case 'R': return &m_Reverse;
    case 'B': return &m_BriefForward;
    case 'V': return &m_BriefReverse;
    case 'W': return &m_WitnessEvent;
    case 'D': return &m_Witnessed;
    case 'G': return &m_Notes;
    case 'X': return &m_Definition;
    default: return nullptr;
    }
}

bool CEventTagsSet::GetTextByCode(int id, QChar code, QString& text)
{
    QString* member = TextOfCode(code);
    if (!member || !FindByID(id))
        return false;
    text = *member;
    return true;
}

bool CEventTagsSet::SetTextByCode(int id, QChar code, const QString& text)
{
    // Changes the single row of the id, unlike SetTagFlag, which goes on to the tag's other
    // languages.
    QString* member = TextOfCode(code);
    if (!member || !CanUpdate() || !FindByID(id))
        return false;
    Edit();
    *member = text;
    return SaveEditedRow(*this);
}

// Sets members and leaves the saving to the caller. The yes/no values are merely switched on, so a
// missing word leaves them as they were, whatever reverse says. The flag number is replaced:
// "Basic Standard" becomes "BASIC STANDARD " and gives 0x80 | 0x08 = 0x88, and a text without
// known words gives 0.
void CEventTagsSet::ParseFlagWords(const QString& text, bool reverse)
{
    const QString words = text.toUpper() + QLatin1Char(' ');
    if (words.contains(QLatin1String("DIRECTIONAL ")))
        m_Directional = true;
    if (words.contains(QLatin1String("LDS ")))
        m_LDS = true;
    if (words.contains(QLatin1String("RELIGIOUS ")))
        m_Religious = true;
    qint32 flags = 0;
    for (const FlagWord& word : kFlagWords) {
        if (words.contains(QLatin1String(word.word)))
            flags |= word.bit;
    }
    (reverse ? m_FlagsReverse : m_Flags) = flags;
}

void CEventTagsSet::ClearFields()
{
    // The edit has to be open before the members are emptied; if it does not open, they keep the
    // row's values.
    Edit();
    if (GetEditMode() != dbEditInProgress)
        return;
    // The tag and its language stay: events name their tag, and a cleared
    // row is filled again under the same code.
    for (QString* text : {&m_Name, &m_NameReverse, &m_Standard, &m_Definition, &m_Sentence, &m_Reverse,
             &m_BriefForward, &m_BriefReverse, &m_Witnessed, &m_WitnessEvent, &m_Local, &m_Place, &m_Detail,
             &m_Notes, &m_SecondaryLabel, &m_ReverseLabel, &m_ChartLabel, &m_ChartLabelReverse})
        text->clear();
    m_Directional = m_LDS = m_Religious = false;
    m_Class = m_ClassReverse = m_Secondary = 0;
    m_SecType = 0;
    m_Flags = m_FlagsReverse = 0;
    m_DefaultSourceTemplate = 0;
    // The empty state of this column is -1, the member's starting value in the class, and not 0
    // like the numbers above.
    m_DefaultLocalSiteType = -1;
    SaveEditedRow(*this);
}
