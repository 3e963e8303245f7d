/*
 * Turns one event into the pieces of a narrative sentence: escaped text first, citation codes
 * after it, and an empty string without codes when there is nothing to tell. Settings are drawn
 * from the report options once and then decide which parts appear. The date and place phrases
 * share state through the tracker, which holds the last date and place told, so phrases must be
 * asked for in the order the reader meets them. Place names and their words can also be kept for
 * the run in keptTexts; citations, surety words and relative wording are worked out anew for each
 * event.
 */
#include "reports/EventPhrases.h"

#include "foundation/DateFormatter.h"
#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "model/ContactsSet.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/NoteMarkup.h"
#include "model/PlacesNamesSet.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportKinds.h"
#include "reports/GenRepDoc.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/PlaceIndexEntries.h"
#include "reports/RunRecords.h"

#include <QDate>

namespace {

// Report-language texts of relative dates: parts of the same-day and
// days-later phrases, of the same month and of the same year.
constexpr int kMsgRelativeDays = 1208;
constexpr int kMsgSameMonth = 1209;
constexpr int kMsgSameYear = 1210;

// A place name that takes the article "the".
constexpr int kNameTakesArticle = 0x10;
// A name row and an event that are private.
constexpr int kPrivateName = 0x1;

// The markup code a citation group follows.
const QString kCitationMark = QStringLiteral("[TMR*]");
// After a place name whose abbreviation period was taken off.
const QString kAbbreviationMark = QStringLiteral("[TMRa]");

// A sort date counts as exact when its last decimal digit is 2: 185103142 passes, 185103143 does
// not. Relative wording is refused for anything else.
bool IsExact(int sortDate)
{
    return sortDate % 10 == 2;
}

// A month or day of 0 gives an invalid QDate, and daysTo answers 0 for one, which would read as
// the same day. Callers therefore test HasDay first.
QDate DateOf(int sortDate)
{
    int year = 0, month = 0, day = 0, q = 0;
    SplitSortDate(sortDate, year, month, day, q);
    return QDate(year, month, day);
}

bool HasDay(int sortDate)
{
    int year = 0, month = 0, day = 0, q = 0;
    SplitSortDate(sortDate, year, month, day, q);
    return day != 0 && month != 0;
}

QString OutputPart(int id, int part)
{
    return ResString(id, kResOutput, part);
}

// A phrase and the codes after it as one text that begins with a blank
// (empty: none), written once into its room.
QString LeadingBlank(const QString& phrase, const QString& codes)
{
    // The blank is judged on whichever text will come first, so codes without a phrase get it too.
    // "in 1851" with "[TMR*]" becomes " in 1851[TMR*]"; a phrase that already starts with a blank
    // gets no second one.
    const QString& lead = phrase.isEmpty() ? codes : phrase;
    if (lead.isEmpty())
        return phrase + codes;
    const bool blank = !lead.startsWith(QLatin1Char(' '));
    QString text;
    text.reserve(phrase.size() + codes.size() + (blank ? 1 : 0));
    if (blank)
        text += QLatin1Char(' ');
    text += phrase;
    text += codes;
    return text;
}

// Plain text back from its rich-text form: "\\", "\{" and "\}".
QString UnescapeRtfSpecials(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only a backslash before another backslash or a brace is dropped, and the skip of the
        // second character keeps an escaped backslash from starting a new pair. A lone backslash,
        // also one at the very end, stays as written.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(i + 1);
            if (next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}')) {
                plain += next;
                ++i;
                continue;
            }
        }
        plain += c;
    }
    return plain;
}

} // namespace

// A relKind outside the content sets leaves contentBits at its default 0x1FF, so everything is
// shown. The date format, the place format and the language are not read here and keep their
// defaults until the caller sets them.
CEventPhraseSettings CEventPhraseSettings::FromOptions(const CRepOptionsDoc& options, int relKind)
{
    CEventPhraseSettings settings;
    settings.reportType = options.m_ReportType;
    if (relKind >= 0 && relKind < options.m_ContentSets.size())
        settings.contentBits = unsigned(options.m_ContentSets.at(relKind).m_FixedBits);
    settings.relativeDates = options.m_TextSwitchD != 0;
    auto& mutableOptions = const_cast<CRepOptionsDoc&>(options);
    settings.placeModifier = mutableOptions.DetailSwitch(1) != 0;
    settings.includePrivate = mutableOptions.ContentSwitch(2) != 0;
    settings.bracedTextFlags = mutableOptions.ContentSwitch(1);
    // Asked with no tag flags, so this is the mode of tags without 0x80. SetClauseMode replaces it
    // when a tag needs the other one.
    settings.clauseMode = ReportClauseMode(options, 0);
    return settings;
}

int ReportClauseMode(const CRepOptionsDoc& options, int tagFlags)
{
    // An option of 0 or 1 is taken as the mode itself; any other value leaves the choice to the
    // report type, which gives 1 for form facts and 2 otherwise. A tag with flag 0x80 reads choice
    // 5, the others choice 6.
    const int option = (tagFlags & 0x80) ? options.m_NarrativeChoice[5] : options.m_NarrativeChoice[6];
    if (option == 1)
        return 1;
    if (option == 0)
        return 0;
    return ReportKindHas(options.m_ReportType, ReportKindFlag::kFormFacts) ? 1 : 2;
}

QString DeferredCitationRefs(QString refs, bool defer)
{
    if (!defer || refs.isEmpty())
        return refs;
    // The ids leave their group and wait for the end of the sentence,
    // where they join its group.
    static const QString kGroupOpen = QStringLiteral("[TMR+]");
    static const QString kGroupClose = QStringLiteral("[TMR-]");
    static const QString kDeferOpen = QStringLiteral("[TMR$]");
    static const QString kDeferClose = QStringLiteral("[TMR%]");
    // One group of ids, as facts are cited, is unwrapped in place: with no
    // other bracket inside it, removing its codes leaves the ids alone.
    const qsizetype codeLength = kGroupOpen.size();
    // The length test keeps the opening and closing codes from overlapping and the slice from
    // going negative. "[TMR+]12;15;[TMR-]" becomes "[TMR$]12;15;[TMR%]"; all four codes are six
    // characters long, so the result is exactly as long as refs.
    if (refs.size() >= 2 * codeLength && refs.startsWith(kGroupOpen) && refs.endsWith(kGroupClose)
        && !QStringView(refs).sliced(codeLength, refs.size() - 2 * codeLength).contains(QLatin1Char('['))) {
        QString deferred;
        deferred.reserve(refs.size());
        deferred += kDeferOpen;
        deferred += QStringView(refs).sliced(codeLength, refs.size() - 2 * codeLength);
        deferred += kDeferClose;
        return deferred;
    }
    // Several groups, or a group with other codes inside, are merged into one:
    // "[TMR+]12;[TMR-][TMR+]15;[TMR-]" becomes "[TMR$]12;15;[TMR%]". Other codes stay where they
    // are.
    refs.remove(kGroupOpen);
    refs.remove(kGroupClose);
    return kDeferOpen + refs + kDeferClose;
}

// The report and the database are held by reference and must outlive this object, while the
// settings are copied: later changes to the caller's settings have no effect here.
CRepEventPhrases::CRepEventPhrases(CGenRepDoc& report, DbDatabase& db, const CEventPhraseSettings& settings)
    : m_report(report)
    , m_db(db)
    , m_settings(settings)
{
}

const CRepPhraseTexts::PlaceWords& CRepEventPhrases::PlaceWords()
{
    // Without a language of their own the words are the output language's,
    // which is not theirs to keep: they are read for each phrase.
    const int language = m_settings.language;
    // The kept words hold one language at a time, so phrase makers of different languages sharing
    // keptTexts read them again at each switch. The returned reference shows the new words after
    // such a switch; do not hold it across calls.
    CRepPhraseTexts::PlaceWords& words = keptTexts && language != 0 ? keptTexts->placeWords : m_placeWords;
    if (language == 0 || words.language != language) {
        words.language = language;
        GetSentenceWord(words.at, SW_AT, language);
        GetSentenceWord(words.in, SW_IN, language);
        GetSentenceWord(words.there, SW_THERE, language);
    }
    return words;
}

// With kPhraseCite the mark comes back even when there are no citations or no callback is set.
// FormatEventPlace counts on that when it sets the comma after a cited site.
QString CRepEventPhrases::CitationsOf(int dataItem, const CEventsSet& event, unsigned flags) const
{
    if (!(flags & kPhraseCite))
        return QString();
    const QString refs = citations ? citations(dataItem, event.m_ID) : QString();
    // Most facts are cited nowhere: the mark alone is shared, not made anew.
    if (refs.isEmpty())
        return kCitationMark;
    return kCitationMark + DeferredCitationRefs(refs, deferCitations);
}

// Call this only once the phrase is known to have text: a word is told once while it stays the
// same, so asking for a phrase that is then dropped could lose it for the next one. The separator
// StartClause offers is not used.
QString CRepEventPhrases::SuretyWord(int dataItem, const CEventsSet& event, unsigned flags) const
{
    if (!(flags & kPhraseCite) || !tracker)
        return QString();
    const int surety = CEventsSet::StoredSurety(dataItem, event.m_Surety, event.GetFlags());
    QString word, separator;
    if (!tracker->StartClause(surety, suretyLabels, word, separator))
        return QString();
    return word;
}

// Gives the wording that replaces the date, or an empty string when the date must be written out.
// With the preposition bit it counts days; without it, it compares what the two dates would look
// like in print.
QString CRepEventPhrases::RelativeDate(int sortDate, const QString& text, unsigned dateBits) const
{
    const int previous = tracker ? tracker->previousDate : 0;
    if (previous == 0 || sortDate == 0)
        return QString();
    if (dateBits & kDatePreposition) {
        if (!IsExact(sortDate) || !IsExact(previous) || !HasDay(sortDate) || !HasDay(previous))
            return QString();
        // From 14 to 17 March is 3 days and takes the counted phrase; 0 and 1 have phrases of
        // their own. An event earlier than the previous one gives a negative count and, like a gap
        // of 7 days or more, keeps its written date.
        const qint64 days = DateOf(previous).daysTo(DateOf(sortDate));
        if (days == 0)
            return OutputPart(kMsgRelativeDays, 3);
        if (days == 1)
            return OutputPart(kMsgRelativeDays, 4);
        if (days >= 2 && days <= 6)
            return OutputPart(kMsgRelativeDays, 5).replace(QStringLiteral("%d"), QString::number(days));
        return QString();
    }
    // Dividing by 100000 drops the last five digits, so 185103142 and 185111022 both give 1851 and
    // pass.
    if (!IsExact(sortDate) || !IsExact(previous) || sortDate / 100000 != previous / 100000)
        return QString();
    // The previous date is formatted with the same bits, so only dates that would print alike are
    // told as the same. This is why text must arrive bare, without a surety word or escaping.
    if (FormatDate(previous, QString(), dateBits) != text)
        return QString();
    // The finest part shown picks the phrase: the day before the month, and the month before the
    // year.
    const unsigned parts = dateBits & kDatePartsMask;
    if (parts & kDateDayOnly)
        return OutputPart(kMsgRelativeDays, 3);
    if (parts & kDateMonthOnly)
        return OutputPart(kMsgSameMonth, 2);
    return OutputPart(kMsgSameYear, 2);
}

QString CRepEventPhrases::FormatEventDate(const CEventsSet& event, unsigned flags)
{
    // A sentence of its own adds 5 to the format bits and a joined clause adds 1, so with the
    // default format of 0 the base is exactly 5 or 1.
    unsigned bits = unsigned(m_settings.dateFormatBits) + (m_settings.clauseMode == 2 ? 5u : 1u);
    if ((flags & kPhraseCite) && tracker && (!m_settings.relativeDates || ReportKindHas(m_settings.reportType, ReportKindFlag::kFamilySheet)))
        tracker->previousDate = 0;
    const unsigned content = m_settings.contentBits;
    const int sortDate = event.m_SortDate;
    const int type = m_settings.reportType;
    if ((content & 0x4) && !HasDay(sortDate) && (type == 1 || type == 3 || type == 6))
        bits |= kDatePreposition;
    bool dated = true;
    // The parts add up: 0x180 shows year and month, 0xC0 month and day, 0x40 the day alone. With
    // none of these and no 0x4 the event counts as undated, whatever date it has stored.
    if (content & 0x100) {
        bits |= kDateYearOnly;
        if (content & 0x80)
            bits |= kDateMonthOnly;
        if (content & 0x40)
            bits |= kDateDayOnly;
    } else if (content & 0x80) {
        bits |= (content & 0x40) ? (kDateMonthOnly | kDateDayOnly) : kDateMonthOnly;
    } else if (content & 0x40) {
        bits |= kDateDayOnly;
    } else if (content & 0x4) {
        // The date ticked without choosing its parts: the whole date, as
        // with every part chosen.
        bits |= kDateYearOnly | kDateMonthOnly | kDateDayOnly;
    } else {
        dated = false;
    }
    QString text = dated ? FormatDate(sortDate, event.m_Date, bits) : QString();
    if (text.isEmpty()) {
        // An event without a shown date breaks the chain, even when citations are off. Otherwise
        // the next event would be told relative to a date the reader met before the gap.
        if (tracker)
            tracker->previousDate = 0;
        return QString();
    }
    if (flags & kPhraseCite) {
        if (m_settings.relativeDates && !ReportKindHas(m_settings.reportType, ReportKindFlag::kFamilySheet)) {
            // This must run before previousDate is overwritten below, or the event would be
            // compared with itself and always be on the same day.
            const QString relative =
                RelativeDate(GetFlaggedSortDate(sortDate, event.m_Date, true), text, bits);
            if (!relative.isEmpty())
                text = relative;
        }
        if (tracker)
            tracker->previousDate = GetFlaggedSortDate(sortDate, event.m_Date, true);
        // The surety word goes before the final wording, relative or not, and the trim leaves
        // exactly one blank between them.
        const QString surety = SuretyWord(kItemDate, event, flags);
        if (!surety.isEmpty())
            text = surety + QLatin1Char(' ') + text.trimmed();
    }
    // Only the text is escaped; the codes are joined on afterwards so that they reach the report
    // unchanged.
    return LeadingBlank(m_report.EscapeText(text), CitationsOf(kItemDate, event, flags));
}

QString CRepEventPhrases::FormatDateAndPlace(const CEventsSet& event, unsigned flags)
{
    // The date is made first because both calls update the tracker in telling order. With
    // kPhraseCite the date's codes stand before the comma, as in "14 March 1851[TMR*],
    // Otley[TMR*]".
    const QString date = FormatEventDate(event, flags).trimmed();
    const QString place = FormatEventPlace(event, flags, nullptr).trimmed();
    return date.isEmpty() || place.isEmpty() ? date + place : date + QStringLiteral(", ") + place;
}

QString CRepEventPhrases::FormatEventPlace(const CEventsSet& event, unsigned flags, int* placeFirst)
{
    const int format = m_settings.placeFormat;
    // Levels begin at 0x80, so a format with only lower bits shows no place at all.
    if ((format & ~0x7F) == 0 || event.m_Place <= 0)
        return QString();
    // The event's place name: a local site stands below its place.
    CRepPhraseTexts::EventPlaceRows rows;
    const CRepPhraseTexts::KeptPlace* kept = keptTexts ? keptTexts->Find(event.m_Place) : nullptr;
    // rowsRead is needed because an entry may exist only for its name texts, made below under the
    // ID of the row shown. The rows are copied out, so later Keep calls cannot disturb them.
    if (kept && kept->rowsRead) {
        rows = kept->rows;
    } else {
        rows.named = CRepRunRecords::ReadPlaceRow(runRecords, m_db, event.m_Place);
        if (rows.named.id != 0 && rows.named.level == kSiteLevel)
            rows.above = CRepRunRecords::ReadPlaceRow(runRecords, m_db,
                                                      CRepRunRecords::HigherLevel(runRecords, m_db, rows.named.id));
        if (keptTexts) {
            CRepPhraseTexts::KeptPlace& keep = keptTexts->Keep(event.m_Place);
            // Set even when no row was found, so that a missing place is looked up only once in
            // the run.
            keep.rowsRead = true;
            keep.rows = rows;
        }
    }
    const CRepPlaceRow& named = rows.named;
    if (named.id == 0)
        return QString();
    CRepPlaceRow site;
    CRepPlaceRow place = named;
    if (named.level == kSiteLevel) {
        site = named;
        place = rows.above;
    }
    // Without 0x1000 the site is dropped and only its place is told; 0x1000 alone drops the place
    // instead. An event at an ordinary place under 0x1000 alone is left with neither and yields an
    // empty phrase.
    if (!(format & 0x1000))
        site = CRepPlaceRow();
    if (format == 0x1000)
        place = CRepPlaceRow();
    if (site.id == 0 && place.id == 0)
        return QString();

    QString modifier = m_settings.placeModifier ? event.m_PlaceModifier.trimmed() : QString();
    QString article;
    // A modifier "the" is treated as the article, whatever the language or report type. The
    // difference matters for keeping: the article is part of the key, whereas a text with any
    // other modifier is never kept.
    if (modifier.compare(QLatin1String("the"), Qt::CaseInsensitive) == 0) {
        article = modifier;
        modifier.clear();
    }
    const bool english = PrimaryLanguage(m_settings.language) == PrimaryLanguage(LANG_ENGLISH_US);
    const bool withPreposition = (flags & (kPhraseWithPreposition | kPhraseClauseBit)) != 0;
    const bool useArticle = !ReportKindHas(m_settings.reportType, ReportKindFlag::kFormFacts);
    const int siteFlags = kPlaceOutputRules | kPlacePlain | kPlaceThisNameOnly;
    // The mask takes the site bit out, since 0x1000 chooses a part and not a level: 0x1F80 becomes
    // 0x0F80.
    const int placeFlags = kPlaceOutputRules | kPlacePlain | (format & 0x0F80);

    // The index entries after a name depend on these settings alone.
    const unsigned indexBits = (indexSettings.placeIndex ? 0x1u : 0u) | (indexSettings.intermediateLevels ? 0x2u : 0u)
        | (indexSettings.sixthLevel ? 0x4u : 0u) | (indexSettings.region ? 0x8u : 0u)
        | (indexSettings.boldPlaces ? 0x10u : 0u);

    const CRepPhraseTexts::PlaceWords& words = PlaceWords();

    // Room for the parts and their codes: the text grows by many pieces.
    QString result;
    result.reserve(128);
    // Appends one part to result and uses up modifier, so the calls must follow the order of the
    // parts. Each way out has to run finish, or the part loses its citations and the tracker its
    // place.
    const auto part = [&](const CRepPlaceRow& row, bool isSite, bool afterSite) {
        const QString& preposition = row.level == kSiteLevel ? words.at : words.in;
        // The citations of the part follow it, and the tracker remembers
        // the place as the last told.
        const auto finish = [&] {
            result += CitationsOf(isSite ? kItemLocalSite : kItemPlace, event, flags);
            // The preposition is remembered even when it is not shown, so "there" can still be
            // recognised in phrases without prepositions.
            if ((flags & kPhraseCite) && tracker) {
                tracker->lastPlaceId = row.id;
                tracker->lastPlacePreposition = preposition;
            }
        };
        QString the = article;
        if (the.isEmpty() && (row.flags & kNameTakesArticle) && english && useArticle)
            the = QStringLiteral("the");
        // The parts are written one after the other into the phrase.
        QString& text = result;
        // The comma between the site and its place stands right after the
        // site, before its citations: their stop mark gives it its
        // position, or one is set here.
        if (afterSite) {
            // Cited, the site's part ends in its citation mark.
            if (!(flags & kPhraseCite) && !text.contains(u"[TMR*]"))
                text += QStringLiteral("[TMR*]");
            // An uncited site ends as "[TMR*][TMR,]"; a cited one has its citation ids between the
            // two codes.
            text += QStringLiteral("[TMR,]");
        }
        const QString shownPreposition = withPreposition ? preposition : QString();
        // Tested before the kept texts because it depends on what was told last. The word replaces
        // preposition, article, name and index entries. placeFirst is only ever set to 1 here, so
        // the caller must clear it beforehand.
        if (m_settings.relativeDates && (flags & kPhraseRelative) && tracker && tracker->lastPlaceId == row.id
            && tracker->lastPlacePreposition == preposition) {
            text += QLatin1Char(' ');
            text += words.there;
            if (placeFirst)
                *placeFirst = 1;
        } else {
            // The modifier goes with the first part named: such a part is
            // made afresh, every other is the run's kept text.
            const bool withModifier = !modifier.isEmpty() && (isSite || site.id == 0);
            CRepPhraseTexts::PlaceKey key;
            if (keptTexts && !withModifier) {
                // The key has to name whatever changes the finished text. A new setting that
                // affects it must be added here, or a text made under other settings would be
                // returned.
                key = CRepPhraseTexts::PlaceKey{row.id, isSite, isSite ? siteFlags : placeFlags, indexBits, shownPreposition,
                                                the};
                if (const CRepPhraseTexts::KeptPlace* place = keptTexts->Find(row.id)) {
                    for (const auto& [keptKey, keptText] : place->texts) {
                        if (keptKey == key) {
                            text += keptText;
                            // Citations and tracker belong to the event and not to the place, so
                            // they are added after a kept text as well.
                            finish();
                            return;
                        }
                    }
                }
            }
            QString named;
            QString name = CRepRunRecords::FullPlaceName(runRecords, m_db, row.id, isSite ? siteFlags : placeFlags);
            // Empty levels at the end leave separators behind: "Otley, , " is cut twice to
            // "Otley". This has to come before the test for a final period, which they would hide.
            while (name.endsWith(QLatin1String(", ")))
                name.chop(2);
            bool abbreviation = false;
            if (name.endsWith(QLatin1Char('.'))) {
                name.chop(1);
                abbreviation = true;
            }
            QString words;
            if (!shownPreposition.isEmpty())
                words += QLatin1Char(' ') + shownPreposition;
            if (!the.isEmpty())
                words += QLatin1Char(' ') + the;
            if (withModifier) {
                words += QLatin1Char(' ') + modifier;
                modifier.clear();
            }
            named += m_report.EscapeText(words + QLatin1Char(' ') + name);
            // Levels are counted from the separators left in the shown name: "Otley, Yorkshire,
            // England" has two, so three levels. The index entries get this count together with
            // the name not limited to the chosen levels.
            const int levels = int(name.count(QStringLiteral(", "))) + 1;
            named += FormatPlaceIndexEntries(m_report,
                CRepRunRecords::FullPlaceName(runRecords, m_db, row.id, kPlacePlain | kPlaceOutputRules),
                                             levels, indexSettings);
            if (abbreviation)
                named += kAbbreviationMark;
            // Kept before the citations are added, so the text fits any event at this place. The
            // key is moved from here and must not be used afterwards.
            if (keptTexts && !withModifier)
                keptTexts->Keep(row.id).texts.emplace_back(std::move(key), named);
            text += named;
        }
        finish();
    };
    // The site goes first: it takes the modifier, and its presence tells the place to set the
    // comma.
    if (site.id)
        part(site, true, false);
    if (place.id)
        part(place, false, site.id != 0);
    return result;
}

QString CRepEventPhrases::FormatEventAge(const CEventsSet& event, int personId, int birthSortDate, unsigned flags)
{
    QString age;
    int item = kItemAgePrimary;
    // The role decides the stored age and also the data item, so that surety and citations match
    // the person. A personId of 0, or one that is neither of these two, is told the primary
    // person's age.
    if (personId != 0 && personId == event.m_Spouse) {
        age = event.m_AgeSpouse;
        item = kItemAgeSpouse;
    } else if (personId != 0 && personId == event.m_Other) {
        age = event.m_AgeOther;
        item = kItemAgeOther;
    } else {
        age = event.m_AgePrimary;
    }
    age = age.trimmed();
    // A stored age wins; the years are worked out only when it is blank and both sort dates are
    // positive.
    if (age.isEmpty() && birthSortDate > 0 && event.m_SortDate > 0) {
        int by = 0, bm = 0, bd = 0, bq = 0, ey = 0, em = 0, ed = 0, eq = 0;
        SplitSortDate(birthSortDate, by, bm, bd, bq);
        SplitSortDate(event.m_SortDate, ey, em, ed, eq);
        int years = ey - by;
        // Born 14 March 1850 with an event on 2 March 1881, 31 becomes 30 because the birthday has
        // not come yet. A month or day of 0 in the event compares as early and also takes a year
        // off.
        if (em < bm || (em == bm && ed < bd))
            --years;
        // Less than a full year, or an event before the birth, gives no age.
        if (years > 0)
            age = QString::number(years);
    }
    if (age.isEmpty())
        return QString();
    const QString surety = SuretyWord(item, event, flags);
    if (!surety.isEmpty())
        age = surety + QLatin1Char(' ') + age;
    return LeadingBlank(m_report.EscapeText(age), CitationsOf(item, event, flags));
}

QString CRepEventPhrases::FormatEventText(const CEventsSet& event, unsigned flags)
{
    if (!(m_settings.contentBits & 0x20))
        return QString();
    // The stored text is plain: the filter escapes it for rich text, in
    // which RTF and text reports keep their paragraphs.
    QString text = FilterBracedText(event.m_Text, m_settings.bracedTextFlags | kBracesPlainText).trimmed();
    if (text.isEmpty())
        return QString();
    // Formats that do not keep fields must lose the rich-text escapes before their own are
    // applied, or stray backslashes would show in the output.
    if (!m_report.Format().KeepsFields())
        text = m_report.EscapeText(UnescapeRtfSpecials(text));
    return text + CitationsOf(kItemDetail, event, flags);
}

QString CRepEventPhrases::FormatEventNameVariation(const CEventsSet& event, unsigned flags)
{
    if (event.m_NameVar <= 0)
        return QString();
    const QList<QVariantList> rows = m_db.Query(
        QStringLiteral("SELECT [Name], [Surname], [Flags] FROM [Individual Names] WHERE [ID] = ?"), {event.m_NameVar});
    if (rows.isEmpty())
        return QString();
    // A private name gives an empty phrase, without even a citation mark, unless private data is
    // included.
    if ((rows.first().at(2).toInt() & kPrivateName) && !m_settings.includePrivate)
        return QString();
    QString given = WithoutSlashes(rows.first().at(0).toString()).trimmed();
    const QString surname = rows.first().at(1).toString().trimmed();
    // The surname is added only when the given part lacks it: "John" and "Smith" make "John
    // Smith", while "John Smith" stays as it is.
    if (!surname.isEmpty() && !given.contains(surname))
        given = given.isEmpty() ? surname : given + QLatin1Char(' ') + surname;
    // Escaped for the format the report writes: RTF specials only in RTF,
    // HTML specials only in HTML, nothing in plain text.
    return m_report.EscapeText(given) + CitationsOf(kItemNameVariation, event, flags);
}

QString CRepEventPhrases::FormatEventContact(const CEventsSet& event, unsigned flags)
{
    if (event.m_ContactRef <= 0)
        return QString();
    CContactsSet contacts(&m_db);
    contacts.Open();
    // A reference to a contact that no longer exists is treated like no contact: the phrase is
    // empty and carries no codes.
    if (!contacts.FindByID(event.m_ContactRef))
        return QString();
    const QString text = contacts.FormatAddress(7, QStringLiteral(";"));
    if (text.isEmpty())
        return QString();
    return m_report.EscapeText(text) + CitationsOf(kItemContact, event, flags);
}
