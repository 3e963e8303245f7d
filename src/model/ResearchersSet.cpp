/*
 * Keeps researchers under a name whose surname stands between slashes, shows that name in the
 * user's preferred style, and finds researchers from what is typed. [Name] holds the marked name
 * and [Surname] the part between the marks; Update derives both through NormaliseName before the
 * base save, unless m_UpdateOptions says to keep the name as set. FindOrAdd calls FindByName,
 * which tries the base look-up and then FindTypedName, and reads m_bUniqueMatch to decide whether
 * a hit can stand without the picker. Deleting a researcher also resets the document's current
 * researcher when it was that one.
 */
#include "model/ResearchersSet.h"

#include "foundation/NameText.h"
#include "foundation/StringLoader.h"
#include "model/RecordDeletion.h"
#include "model/RecordKinds.h"
#include "model/RecordPicker.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "platform/MessageBoxes.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <QRegularExpression>


namespace {

// The kind's label in the question before a deletion.
constexpr int kStrResearcherLabel = 547;
constexpr int kStrAskToAdd = 2422;
constexpr int kStrPickerCaption = 2423;
constexpr int kMaxText = 255;

// Letters that a Roman numeral never holds: a surname without any of them
// (I, V and X only) is a numeral such as "III" or "XIV".
const QString kNotRomanLetters = QStringLiteral("ABCDEFGHJKLMNOPQRSTUWYZabcdefghjklmnopqrstuwyz");

// Only the listed letters rule a text out, so "Vix" passes as a numeral just as "xiv" does. A
// single letter does not pass, since it may be an abbreviated surname.
bool IsRomanNumeral(const QString& surname)
{
    if (surname.size() < 2)
        return false;
    for (const QChar c : surname) {
        if (kNotRomanLetters.contains(c))
            return false;
    }
    return true;
}

// An empty start fits every text. FindTypedName relies on this when no given name was typed.
bool StartsWithIgnoringCase(const QString& text, const QString& start)
{
    return CompareTextIgnoringCase(QStringView(text).left(start.size()), start) == 0;
}

bool EqualIgnoringCase(const QString& a, const QString& b)
{
    return CompareTextIgnoringCase(a, b) == 0;
}

// The name as a user reads it without marks: "John /Smith/" as "JOHN SMITH".
QString WithoutMarksUpper(QString name)
{
    name.remove(QLatin1Char('/'));
    return name.simplified().toUpper();
}

} // namespace

CResearchersSet::CResearchersSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindResearcher;
}

QString CResearchersSet::GetDefaultSQL() const
{
    return QStringLiteral("[Researchers]");
}

void CResearchersSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Surname]"), m_Surname);
    fx.Long(QStringLiteral("[Ind ID]"), m_IndID);
    fx.Text(QStringLiteral("[Languages]"), m_Languages);
    fx.Text(QStringLiteral("[RFN]"), m_RFN);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- The stored name ----------------------------------------------------------

QString CResearchersSet::NormaliseName(const QString& typed, bool properCase, QString* surname)
{
    QString name = typed;
    if (!name.contains(QLatin1Char('/'))) {
        name = name.trimmed();
        // Only the last word becomes the surname: "John Smith" turns into "John /Smith/" and a
        // lone "Smith" into "/Smith/", but "Anna van Dam" into "Anna van /Dam/". A longer surname
        // has to be typed with its slash. An empty name stays empty.
        const qsizetype blank = name.lastIndexOf(QLatin1Char(' '));
        if (blank < 0)
            name = name.isEmpty() ? name : QLatin1Char('/') + name + QLatin1Char('/');
        else
            name = name.left(blank + 1) + QLatin1Char('/') + name.mid(blank + 1) + QLatin1Char('/');
    }
    // A lone slash opens the surname, and the closing one goes to the very end: "John /Smith"
    // becomes "John /Smith/".
    if (name.count(QLatin1Char('/')) == 1)
        name += QLatin1Char('/');
    // Must come before the surname is cut out, so that [Surname] gets the same letter case as
    // [Name].
    if (properCase)
        CapitaliseName(name);
    qsizetype first = name.indexOf(QLatin1Char('/'));
    qsizetype last = name.lastIndexOf(QLatin1Char('/'));
    QString own = first >= 0 && last > first ? name.mid(first + 1, last - first - 1) : QString();
    // "John/Smith/" becomes "John /Smith/". The opening index moves along with its slash because
    // the replacement below uses it; the closing index is out of date from here on.
    if (first > 0 && name.at(first - 1) != QLatin1Char(' ')) {
        name.insert(first, QLatin1Char(' '));
        ++first;
    }
    // Capitalising may leave a numeral as "Xiv", so it is put back in capitals in the name and in
    // the surname handed out, which must agree.
    if (properCase && IsRomanNumeral(own)) {
        own = own.toUpper();
        name.replace(first + 1, own.size(), own);
    }
    if (surname)
        *surname = own;
    return name;
}

void CResearchersSet::Update()
{
    // With kUpdateNameAsSet both name fields are saved as the caller left them, so the caller
    // answers for the marks and for a matching surname.
    if (GetEditMode() != dbEditNone && !(m_UpdateOptions & kUpdateNameAsSet)) {
        QString surname;
        const QString name = NormaliseName(m_Name, GetOptionsDoc().IndsPropercase != 0, &surname);
        if (name != m_Name || IsFieldDirty(&m_Name))
            SetFieldText(m_Name, name);
        // The null test catches a field whose null state disagrees with an empty surname although
        // the texts compare equal. A surname that already fits is not written again.
        if (surname != m_Surname || IsFieldNull(&m_Surname) != surname.isEmpty())
            SetFieldText(m_Surname, surname);
    }
    if (GetEditMode() != dbEditNone) {
        // Applies under kUpdateNameAsSet as well, so a researcher is not saved without a [Ref
        // Type] letter.
        if (m_RefType.isEmpty())
            SetFieldText(m_RefType, QStringLiteral("R"));
    }
    CIDNameSet::Update();
}

// ---- Display ------------------------------------------------------------------

QString CResearchersSet::GetDisplayName()
{
    return FormatName(0, 0);
}

QString CResearchersSet::FormatName(int flags, int options, const QString& text)
{
    const COptionsDoc& prefs = GetOptionsDoc();
    // 0 follows all the name preferences, 3 ignores those for marks and capitals. The record
    // number follows its preference at 0 only; kStyleWithId asks for it regardless.
    const int fromPrefs = options & kStylePrefsMask;
    bool marks = fromPrefs != 3 && prefs.SurnameMarks;
    bool upper = fromPrefs != 3 && prefs.SurnameUpper;
    const bool showId = (fromPrefs == 0 && prefs.IDNumbers) || (options & kStyleWithId);
    if ((options & kStyleCaseMask) == kStyleSurnameCapitals)
        upper = true;
    if (flags & kNameInitialsToo)
        flags |= kNameLaterInitials;

    QString name = text.isEmpty() ? m_Name : text;
    // A name wanted with marks, in its own letter case and in full is already in its stored form,
    // so it is not taken apart.
    if (!marks || upper || (flags & 0x7C)) {
        qsizetype cut = name.indexOf(QLatin1Char('/'));
        const bool marked = cut >= 0;
        // A name without marks is split at its last blank, as NormaliseName would do; a single
        // word counts as surname.
        if (!marked)
            cut = name.lastIndexOf(QLatin1Char(' '));
        const QString given = cut < 0 ? QString() : TrimTrailingBlanks(name.left(cut));
        // "John /Smith/ Jr." splits into given name "John", surname "Smith" and suffix "Jr.".
        const QString rest = cut < 0 ? name : name.mid(cut + 1);
        const qsizetype close = rest.indexOf(QLatin1Char('/'));
        QString surname = close < 0 ? rest : rest.left(close);
        const QString suffix = close < 0 ? QString() : TrimLeadingBlanks(rest.mid(close + 1));

        QString givenNames = given;
        // For "John Henry", kNameFirstInitial alone gives "J. Henry", kNameLaterInitials alone
        // "John H.", and both "J. H.".
        if (flags & (kNameFirstInitial | kNameLaterInitials)) {
            const QStringList words = given.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            givenNames.clear();
            for (qsizetype i = 0; i < words.size(); ++i) {
                const QString& word = words.at(i);
                if (i == 0) {
                    givenNames = (flags & kNameFirstInitial) ? word.left(1) + QLatin1Char('.') : word;
                } else if (flags & kNameLaterInitials) {
                    // A later word that begins with a double quote, such as a nickname, is left
                    // out rather than shortened to the quote mark.
                    if (!word.startsWith(QLatin1Char('"')))
                        givenNames += QLatin1Char(' ') + word.left(1) + QLatin1Char('.');
                } else {
                    givenNames += QLatin1Char(' ') + word;
                }
            }
        }
        if (upper)
            surname = surname.toUpper();
        // The order of these steps matters: "Smith" becomes "SMITH", then "S.", then "/S./". With
        // the marks put on first, the initial would be a slash.
        if ((flags & kNameSurnameInitial) && !surname.isEmpty())
            surname = surname.left(1) + QLatin1Char('.');
        if (marks)
            surname = QLatin1Char('/') + surname + QLatin1Char('/');

        if (flags & kNameSurnameFirst) {
            name = surname;
            if (!givenNames.isEmpty())
                name += QStringLiteral(", ") + givenNames;
            // A suffix that brings its own comma gets no second one: both "Jr." and ", Jr." end as
            // "Smith, John, Jr.".
            if (!suffix.isEmpty())
                name += (suffix.startsWith(QLatin1Char(',')) ? QString() : QStringLiteral(", ")) + suffix;
        } else if (flags & kNameSurnameOnly) {
            name = surname;
        } else {
            name = givenNames;
            if (!surname.isEmpty())
                name += QLatin1Char(' ') + surname;
            if (!suffix.isEmpty())
                name += QLatin1Char(' ') + suffix;
        }
    }
    name = name.trimmed();
    if ((options & kStyleCaseMask) == kStyleAllCapitals)
        name = name.toUpper();
    else if ((options & kStyleCaseMask) == kStyleAllSmall)
        name = name.toLower();
    // Added after the change of letter case, so the user's prefix and suffix keep theirs. A row
    // being added has no number to show yet. With the prefix "(" and the suffix ")" researcher 12
    // ends in " (R12)", the form FindTypedName reads back.
    if (showId && GetEditMode() != dbEditAdd && m_ID > 0)
        name += QString::asprintf("%c%sR%d%s", ' ', qUtf8Printable(prefs.IDNumbersPrefix), int(m_ID),
            qUtf8Printable(prefs.IDNumbersSuffix));
    CollapseBlanks(name);
    return name;
}

// ---- Look-up of typed names ---------------------------------------------------

int CResearchersSet::FindByName(const QString& text, bool allowPrefix)
{
    m_bPrefix = allowPrefix;
    // Cleared before anything can return, so a miss or an empty text does not leave the answer of
    // an earlier call for FindOrAdd to read.
    m_bUniqueMatch = false;
    if (text.trimmed().isEmpty())
        return 0;
    if (!IsOpen())
        Open();
    // The wider comparisons of FindTypedName run only when the base finds nothing.
    if (const int id = CIDNameSet::FindByName(text, allowPrefix))
        return id;
    return FindTypedName(text, allowPrefix);
}

int CResearchersSet::FindTypedName(const QString& text, bool allowPrefix)
{
    // A record number written after the name: "John Smith (R12)".
    QString typed = text.trimmed();
    const COptionsDoc& prefs = GetOptionsDoc();
    static const QRegularExpression kRecordNumber(QStringLiteral("\\s*R?(\\d+)$"));
    // An empty prefix leaves no place to cut the number off, so the step is skipped; an empty
    // suffix is fine, as every text ends with it.
    if (!prefs.IDNumbersPrefix.isEmpty() && typed.endsWith(prefs.IDNumbersSuffix)) {
        const qsizetype open = typed.lastIndexOf(prefs.IDNumbersPrefix);
        if (open >= 0) {
            const QString inner = typed.mid(open + prefs.IDNumbersPrefix.size(),
                typed.size() - open - prefs.IDNumbersPrefix.size() - prefs.IDNumbersSuffix.size());
            const QRegularExpressionMatch number = kRecordNumber.match(inner);
            // The match must start at 0, so the number has to fill the brackets: "R12" and "12"
            // count, "see R12" does not.
            if (number.hasMatch() && number.capturedStart() == 0) {
                // The name is shortened before the number is tried, so a number nobody has still
                // leaves "John Smith" to be searched below.
                typed = typed.left(open).trimmed();
                const int id = number.captured(1).toInt();
                if (FindByID(id)) {
                    // The number decides alone; the name typed before it is not compared.
                    m_bUniqueMatch = true;
                    return id;
                }
            }
        }
    }
    if (typed.isEmpty())
        return 0;

    // The researchers in the order of the index each step walks.
    const QList<QVariantList> byName = GetDatabase()->Query(
        QStringLiteral("SELECT [ID], COALESCE([Name], ''), COALESCE([Surname], '') FROM [Researchers] ORDER BY [Name], [ID]"));
    // Each later step runs only while this list is empty, so a closer kind of match hides the
    // looser ones. The ids stay in the order of the query, and the first becomes the result.
    QList<int> found;
    const auto collect = [&](const auto& fits) {
        for (const QVariantList& row : byName) {
            if (fits(row.value(1).toString(), row.value(2).toString()))
                found.append(row.value(0).toInt());
        }
    };
    // The name as typed.
    collect([&](const QString& name, const QString&) {
        return allowPrefix ? StartsWithIgnoringCase(name, typed) : EqualIgnoringCase(name, typed);
    });
    // Without its surname marks: "John Smith" for "John /Smith/".
    if (found.isEmpty() && !typed.contains(QLatin1Char('/'))) {
        const QString upper = typed.simplified().toUpper();
        const QString firstWord = upper.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ');
        collect([&](const QString& name, const QString&) {
            const QString plain = WithoutMarksUpper(name);
            // The first word must be complete here: "John Sm" finds "John /Smith/" with prefixes
            // allowed, but "Joh Sm" does not.
            if (!plain.startsWith(firstWord) && plain != upper)
                return false;
            return allowPrefix ? plain.startsWith(upper) : plain == upper;
        });
    }
    // The surname with the given names: "Smith", "/Smith/", "John /Smith".
    if (found.isEmpty()) {
        const qsizetype slash = typed.indexOf(QLatin1Char('/'));
        const QString given = slash < 0 ? QString() : typed.left(slash).trimmed();
        // "John /Smith" gives the given name "John" and the surname "Smith". Without a slash the
        // whole text is the surname, and the empty given name fits everybody. This step compares
        // beginnings whatever allowPrefix says.
        QString surname = slash < 0 ? typed : typed.mid(slash + 1);
        if (surname.endsWith(QLatin1Char('/')))
            surname.chop(1);
        const QList<QVariantList> byLastFirst = GetDatabase()->Query(QStringLiteral(
            "SELECT [ID], COALESCE([Name], ''), COALESCE([Surname], '') FROM [Researchers] ORDER BY [Surname], [Name], [ID]"));
        for (const QVariantList& row : byLastFirst) {
            if (StartsWithIgnoringCase(row.value(2).toString(), surname)
                && StartsWithIgnoringCase(row.value(1).toString(), given))
                found.append(row.value(0).toInt());
        }
    }
    if (found.isEmpty() || !FindByID(found.first()))
        return 0;
    // With several hits the set still stands on the first, but FindOrAdd then lets the user pick.
    m_bUniqueMatch = found.size() == 1;
    return found.first();
}

int CResearchersSet::FindOrAdd(const QString& text, int flags, const QString& caption)
{
    const QString typed = text.trimmed();
    if (!typed.isEmpty()) {
        const int id = FindByName(typed, true);
        // A hit that is not unique passes over the adding below and goes to the picker.
        if (id > 0 && m_bUniqueMatch && !(flags & kFindAlwaysPick))
            return id;
        if (id <= 0 && !(flags & kFindNeverAdd)) {
            bool add = true;
            if (GetOptionsDoc().ConfirmNewInds || (flags & kFindAskToAdd)) {
                const int answer = YesNoCancelBox(ResString(kStrAskToAdd), typed);
                if (answer == IDCANCEL)
                    return 0;
                // No does not end the search: nothing is added and the picker may open. Cancel
                // gives 0 at once.
                add = answer == IDYES;
            }
            if (add) {
                AddNew();
                if (GetEditMode() != dbEditAdd)
                    return 0;
                // The text goes in as typed; Update puts in the surname marks and fills [Surname].
                SetFieldText(m_Name, typed);
                const int added = UpdateNewRow();
                if (added > 0) {
                    if (CRecordsetOwner* document = GetRecordsetDocument(this))
                        document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
                }
                return added;
            }
        }
        // Applies to a miss only; an ambiguous name opens the picker even with kFindNoPicker.
        if (id <= 0 && (flags & kFindNoPicker))
            return 0;
    }
    RecordPickerRequest request;
    request.recordKind = kKindResearcher;
    request.caption = caption.isEmpty() ? ResString(kStrPickerCaption) : caption;
    request.filter = typed;
    // kFindNeverAdd is passed on, so the picker does not offer what this method was told not to
    // do.
    request.mayAdd = !(flags & kFindNeverAdd);
    const int chosen = GetRecordPicker().Pick(request);
    if (chosen > 0)
        FindByID(chosen);
    return chosen;
}

// Copies the person's name into a new researcher linked through [Ind ID]. No earlier copy is
// looked for, so each successful call adds a row.
int CResearchersSet::AddFromIndividual(int individualId)
{
    DbDatabase* db = GetDatabase();
    if (!db || individualId <= 0)
        return 0;
    const QList<QVariantList> person = db->Query(
        QStringLiteral("SELECT COALESCE([Name], ''), COALESCE([Surname], '') FROM [Individuals] WHERE [ID] = ?"), {individualId});
    if (person.isEmpty())
        return 0;
    if (!IsOpen())
        Open();
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    // The name is cut to 255 characters. Update normalises it and derives the surname again,
    // unless the set keeps names as set.
    SetFieldText(m_Name, person.first().value(0).toString().left(kMaxText));
    SetFieldText(m_Surname, person.first().value(1).toString());
    SetFieldLong(m_IndID, individualId);
    SetFieldText(m_RefType, QStringLiteral("R"));
    return UpdateNewRow();
}

int CResearchersSet::DeleteWithLinks(int id, int options)
{
    // 0 means the row the set stands on; without a current row nothing is deleted.
    if (id == 0)
        id = (IsOpen() && !IsEOF() && !IsBOF()) ? m_ID : 0;
    DbDatabase* db = GetDatabase();
    if (id <= 0 || !db || !db->IsOpen())
        return 0;
    // Asked before the deletion, because the rows that name the researcher may be cleared or gone
    // afterwards.
    const bool stored
        = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Tamrix] WHERE [Researcher ID] = ?"), {id}).toInt() > 0;
    const int count = DeleteWithCatalogue(*this, id, options, {kStrResearcherLabel, kTypeResearcher});
    // Later saves must not stamp a researcher who is gone.
    CRecordsetOwner* document = GetRecordsetDocument(this);
    // Only a deletion that took place resets the current researcher, whether the database or the
    // open document named this one.
    if (count > 0 && document && (stored || document->GetCurrentResearcher() == id))
        document->SetCurrentResearcher(-1);
    return count;
}
