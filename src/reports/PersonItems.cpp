/*
 * Turns a narrative role's content choices into bit flags, then reads the person's names, events,
 * flags, lists and contacts from the database and appends them to the report as text.
 * PersonItemSettingsOf fills the settings; each Write method tests its own flag word, builds its
 * items through FormatLabelledItem and hands them to AddBlock. The report's paragraph text is the
 * shared state, so the order of the Write calls is the order of the blocks. The callbacks and the
 * language must be set before writing; an unset callback is skipped or replaced by a default.
 */
#include "reports/PersonItems.h"

#include "database/LookupCaches.h"
#include "foundation/Calendars.h"
#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/StringLoader.h"
#include "model/ContactsSet.h"
#include "model/DataItems.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reports/GenRepDoc.h"
#include "reports/NarrativeTagFilter.h"

#include <QStringList>

namespace {

constexpr int kMsgAgeLabel = 41640;
constexpr int kMsgContactLabel = 47667;
constexpr int kMsgContactsLabel = 47668;
// The identifier and attribute values are masks tested with &, so one shared bit is enough to ask
// for an item. The four attribute masks all contain 0x1: flags of 0x1 ask for texts, flags and
// lists, age and sex together, while 0x400 asks for the age alone.
constexpr int kIdentifierRecordNumber = 0x45;
constexpr int kIdentifierNames = 0x8;
constexpr int kAttributeEventTexts = 0x1FB;
constexpr int kAttributeAge = 0x401;
constexpr int kAttributeFlagsAndLists = 0x205;
constexpr int kAttributeSex = 0x801;
constexpr int kMsgFlagsLabel = 514;
constexpr int kMsgSexLabel = 2445;
constexpr int kMsgListMembership = 47664;
constexpr int kMsgRecordNumberLabel = 47661;
constexpr int kMsgUserIdLabel = 47662;
constexpr int kMsgOtherIdentifierLabel = 47663;
// The further items of a content set, bits of its second choice list.
constexpr int kFurtherIdentifiers = 0x2;
constexpr int kFurtherAges = 0x4;
constexpr int kFurtherSex = 0x20;
constexpr int kFurtherFlags = 0x40;
constexpr int kFurtherAddresses = 0x80;
// The two private bits have the same value but belong to different tables: this one is tested on
// [Individual Names], the next on [Events].
constexpr int kPrivateNameRow = 0x8;
constexpr int kPrivateEventRow = 0x8;
// Identifier-like name classes: the first group, then the second.
constexpr int kClassIdentifierFirst = 6;
constexpr int kClassIdentifierSecond = 5;

// A report-language label, or the built-in word where the language has none.
QString ItemLabelText(int id, const char* fallback)
{
    const QString text = ResString(id, kResOutput);
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

} // namespace

CPersonItemSettings PersonItemSettingsOf(const CRepOptionsDoc& options, int role)
{
    CPersonItemSettings settings;
    settings.includePrivate = const_cast<CRepOptionsDoc&>(options).ContentSwitch(2) != 0;
    // A role without a content set keeps zero in every flag word, so the three writers return
    // false for it; only the private switch is filled in.
    if (role < 0 || role >= options.m_ContentSets.size())
        return settings;
    const CRepContentSet& content = options.m_ContentSets.at(role);
    // The details list chooses the attribute items by its own bits: the
    // attribute texts (every one, by group or by tag), the flags (every
    // one or those listed), the age and the sex.
    if (content.m_GroupBits > 0) {
        // The same bits go to both fields: attributeFlags decides which sections run,
        // attributeChoice switches on the filter by tag inside them. The further items below touch
        // only attributeFlags, so without a details choice the filter stays off and every flag is
        // told.
        settings.attributeFlags |= content.m_GroupBits;
        settings.attributeChoice = content.m_GroupBits;
        settings.attributeTags = content.m_GroupList;
    }
    // The further items list is offered only while family items are told.
    if (content.m_ChoiceBitsA <= 0 || content.m_ChoiceBitsB <= 0)
        return settings;
    // The return above keeps the attribute choice already made but leaves identifierFlags and
    // contactFlags at zero.
    const int further = content.m_ChoiceBitsB;
    if (further & kFurtherIdentifiers)
        settings.identifierFlags = 0x1 | kIdentifierNames;
    // Each item by its own bit (0x1 would ask for every attribute).
    if (further & kFurtherAges)
        settings.attributeFlags |= kAttributeAge & ~0x1;
    if (further & kFurtherSex)
        settings.attributeFlags |= kAttributeSex & ~0x1;
    // 0x205 without 0x5 leaves 0x200, which meets neither the event text mask 0x1FB nor the age
    // and sex masks, so this choice adds the flags and lists only.
    if (further & kFurtherFlags)
        settings.attributeFlags |= kAttributeFlagsAndLists & ~0x5;
    if (further & kFurtherAddresses)
        settings.contactFlags = 0x1;
    settings.identifierTags = content.m_GroupList;
    return settings;
}

// Any nonzero flags bring the last four labels; the first two depend on the bits. Flags of 0x8
// give only AFN, RFN, SSN and the other identifier, while 0x9, the value PersonItemSettingsOf
// sets, puts the record number and the user ID before them.
QStringList BlankIdentifierLabels(const CPersonItemSettings& settings)
{
    const int flags = settings.identifierFlags;
    QStringList labels;
    if (flags == 0)
        return labels;
    // The semicolons on both sides make this a match of a whole tag: ";AFN;USERID;" contains it, a
    // bare "USERID" does not.
    const bool userTag = settings.identifierTags.contains(QLatin1String(";USERID;"), Qt::CaseInsensitive);
    if (flags & 0x1) {
        labels << ItemLabelText(kMsgRecordNumberLabel, "Record number") << ItemLabelText(kMsgUserIdLabel, "User ID");
    } else {
        if (flags & 0x22)
            labels << ItemLabelText(kMsgRecordNumberLabel, "Record number");
        if ((flags & 0x104) && userTag)
            labels << ItemLabelText(kMsgUserIdLabel, "User ID");
    }
    labels << QStringLiteral("AFN") << QStringLiteral("RFN") << QStringLiteral("SSN")
           << ItemLabelText(kMsgOtherIdentifierLabel, "Other identifier");
    return labels;
}

// The report, the database and the tag cache are held by reference, so all three must outlive this
// object.
CRepPersonItems::CRepPersonItems(CGenRepDoc& report, DbDatabase& db, const CEventTagCache& tags)
    : m_report(report)
    , m_db(db)
    , m_tags(tags)
{
}

QString CRepPersonItems::FormatLabelledItem(const QString& label, const QString& value, int dataItem, int recordId)
{
    if ((cancelled && cancelled()) || value.isEmpty())
        return QString();
    QString text = QLatin1Char(' ') + label + QStringLiteral(": ") + m_report.EscapeText(value) + QStringLiteral("[TMR*]");
    // Callers pass a record id of 0 for items that take no citation: the record number, the flags,
    // the age and the sex.
    if (citations && recordId > 0)
        text += citations(dataItem, recordId);
    return text;
}

// The blank in front of the first item is dropped because the paragraph end takes its place: " ID:
// 12[TMR*]" is added as "ID: 12[TMR*]". Blanks before later items stay and separate them.
bool CRepPersonItems::AddBlock(const QString& items)
{
    // The items begin with their blank; a lone blank is no item.
    if (items.size() < 2)
        return false;
    QString paragraph = m_report.GetParagraphText();
    paragraph += m_report.GetParagraphEnd(1) + items.mid(1);
    m_report.SetParagraphText(paragraph);
    return true;
}

bool CRepPersonItems::WriteIdentifiers(int personId, const CPersonItemSettings& settings)
{
    if (settings.identifierFlags == 0 || personId <= 0)
        return false;
    QString items;
    if (settings.identifierFlags & kIdentifierRecordNumber)
        items += FormatLabelledItem(QStringLiteral("ID"), QString::number(personId), kItemIndividual, 0);
    if (settings.identifierFlags & kIdentifierNames) {
        QString names, firstGroup, secondGroup;
        // The type's label and class come from subqueries limited to one row, so a type defined
        // more than once still gives each name a single row, where a join would repeat it. The
        // principal name is left out by [Principal] = 0.
        const QList<QVariantList> rows = m_db.Query(
            QStringLiteral("SELECT n.[ID], n.[Type], n.[Name], n.[Flags], "
                           "(SELECT coalesce(nullif(t.[Label], ''), t.[Name]) FROM [Identifier Types] t WHERE t.[Type ID] = n.[Type] "
                           "ORDER BY t.[ID] LIMIT 1), "
                           "(SELECT t.[Class] FROM [Identifier Types] t WHERE t.[Type ID] = n.[Type] "
                           "ORDER BY t.[ID] LIMIT 1) "
                           "FROM [Individual Names] n WHERE n.[Ind ID] = ? AND n.[Principal] = 0 "
                           "ORDER BY n.[Sequence], n.[ID]"),
            {personId});
        for (const QVariantList& row : rows) {
            if ((row.at(3).toInt() & kPrivateNameRow) && !settings.includePrivate)
                continue;
            QString label = row.at(4).toString();
            if (label.isEmpty())
                label = QStringLiteral("Name type %1").arg(row.at(1).toInt());
            // A type without a definition gives a null class, which reads as 0 and so counts as a
            // plain name, labelled by its number, as in "Name type 7".
            const int typeClass = row.at(5).toInt();
            const int rowId = row.at(0).toInt();
            // Classes above 4 are identifiers and keep their value as stored; class 6 goes to the
            // first group, the others to the second. Plain names are tidied first. The three
            // strings are joined after the loop, so [Sequence] orders items only within a group.
            if (typeClass > 4) {
                const QString item = FormatLabelledItem(label, row.at(2).toString(), kItemName, rowId);
                (typeClass == kClassIdentifierFirst ? firstGroup : secondGroup) += item;
                Q_UNUSED(kClassIdentifierSecond);
            } else {
                names += FormatLabelledItem(label, WithoutSlashes(row.at(2).toString()).simplified(), kItemName, rowId);
            }
        }
        items += names + firstGroup + secondGroup;
    }
    return AddBlock(items);
}

bool CRepPersonItems::WriteAttributeItems(int personId, int birthSortDate, const CPersonItemSettings& settings)
{
    if (settings.attributeFlags == 0 || personId <= 0)
        return false;
    QString items;
    if (settings.attributeFlags & kAttributeEventTexts) {
        QStringList texts;
        // Only events with the person as [Primary] are read, and empty texts are dropped here, so
        // an empty item further down means the run was cancelled.
        const QList<QVariantList> rows = m_db.Query(
            QStringLiteral("SELECT [ID], [Tag], [Text], [Flags] FROM [Events] WHERE [Primary] = ? AND "
                           "[Text] IS NOT NULL AND [Text] <> '' ORDER BY [Sort Date], [ID]"),
            {personId});
        for (const QVariantList& row : rows) {
            if ((row.at(3).toInt() & kPrivateEventRow) && !settings.includePrivate)
                continue;
            const int at = m_tags.Find(row.at(1).toString());
            if (at < 0)
                continue; // a tag without its definition has no label
            const CEventTagEntry& tag = m_tags.entries.at(at);
            if (settings.attributeChoice != 0
                && !IsGroupItemIncluded(&tag, unsigned(settings.attributeChoice), settings.attributeTags, QString()))
                continue;
            const QString label = tag.detail.trimmed().isEmpty() ? tag.name : tag.detail.trimmed();
            const QString item = FormatLabelledItem(label, row.at(2).toString(), kItemDetail, row.at(0).toInt());
            // An empty entry in the list would leave a stray semicolon after the join.
            if (!item.isEmpty())
                texts << item;
        }
        items += texts.join(QLatin1Char(';'));
    }
    // Items follow each other as the event texts do, after a semicolon.
    const auto separator = [&items](const QString& item) {
        // The first item must not get a semicolon: AddBlock removes one leading character, which
        // has to be the item's blank. The lambda sees the current items at each call, so skipped
        // sections leave no separator behind.
        return items.isEmpty() || item.isEmpty() ? item : QLatin1Char(';') + item;
    };
    if (settings.attributeFlags & kAttributeFlagsAndLists) {
        // The names of the person's flags (in the report's language where
        // the flag has one), then the lists that hold the person; a flag
        // or list marked private only when the report shows private data.
        QStringList names;
        // A name in the report's language sorts first, otherwise the lowest [ID] wins. When
        // private data is off and all names of a flag are private, the name is null and the flag
        // is skipped below. The second column is the tag for the filter; a flag named "Own Line"
        // without a tag gets "OWNLINE".
        for (const QVariantList& row : m_db.Query(
                 QStringLiteral("SELECT (SELECT n.[Name] FROM [Flag Names] n WHERE n.[Flag ID] = f.[Flag ID] "
                                "AND (?2 OR coalesce(n.[Private], 0) = 0) "
                                "ORDER BY n.[Language] = ?3 DESC, n.[ID] LIMIT 1), "
                                // The flag's tag, or the one the program
                                // gives a flag without one.
                                "(SELECT coalesce(nullif(n.[Tag], ''), upper(replace(n.[Name], ' ', ''))) "
                                "FROM [Flag Names] n WHERE n.[Flag ID] = f.[Flag ID] ORDER BY n.[Tag] = '', n.[ID] "
                                "LIMIT 1) "
                                "FROM [Individual Flags] f WHERE f.[Ind ID] = ?1 ORDER BY f.[Flag ID]"),
                 {personId, settings.includePrivate ? 1 : 0, language})) {
            const QString name = row.at(0).toString().trimmed();
            // A chosen list of flags names the flags told.
            if (settings.attributeChoice != 0
                && !IsGroupItemIncluded(nullptr, unsigned(settings.attributeFlags), settings.attributeTags,
                                        row.at(1).toString()))
                continue;
            if (!name.isEmpty())
                names << name;
        }
        const QString listForm = ItemLabelText(kMsgListMembership, "%s (list)");
        // DISTINCT works on the list's name, so two lists of the same name are told once.
        for (const QVariantList& row : m_db.Query(
                 QStringLiteral("SELECT DISTINCT l.[Name] FROM [List Links] k JOIN [Lists] l ON l.[ID] = k.[List Ref] "
                                "WHERE k.[Ref Type] = 'I' AND k.[Ref] = ? ORDER BY l.[Name]"),
                 {personId})) {
            const QString name = row.at(0).toString().trimmed();
            if (!name.isEmpty())
                names << QString(listForm).replace(QLatin1String("%s"), name);
        }
        // Flags and lists share one item, joined by commas. With no names the joined value is
        // empty, and neither a label nor a semicolon is written.
        items += separator(FormatLabelledItem(ItemLabelText(kMsgFlagsLabel, "Flags"), names.join(QStringLiteral(", ")),
                                              kItemIndividual, 0));
    }
    // A sort date of 0 or less counts as no known birth. An age of 0 is still written, as "0.",
    // but a negative one is dropped.
    if ((settings.attributeFlags & kAttributeAge) && birthSortDate > 0) {
        const int age = ageOf ? ageOf(birthSortDate) : AgeFromSortDate(birthSortDate);
        if (age >= 0)
            items += separator(FormatLabelledItem(ItemLabelText(kMsgAgeLabel, "Age"), QStringLiteral("%1.").arg(age),
                                                  kItemIndividual, 0));
    }
    if (settings.attributeFlags & kAttributeSex) {
        // The query yields 0 for M, 1 for F, in either case of the letter, and 2 for any other or
        // null value; that number selects the word.
        const int sex = m_db.QueryValue(QStringLiteral("SELECT CASE upper([Sex]) WHEN 'M' THEN 0 WHEN 'F' THEN 1 "
                                                       "ELSE 2 END FROM [Individuals] WHERE [ID] = ?"),
                                        {personId})
                            .toInt();
        QString word;
        GetRelationshipWord(word, sex, 0, language, QString());
        items += separator(FormatLabelledItem(ItemLabelText(kMsgSexLabel, "Sex"), word, kItemIndividual, 0));
    }
    return AddBlock(items);
}

bool CRepPersonItems::WriteContactItems(int personId, const CPersonItemSettings& settings)
{
    const int flags = settings.contactFlags;
    if (flags == 0 || personId <= 0)
        return false;
    const QList<QVariantList> rows = m_db.Query(
        QStringLiteral("SELECT [Contact Ref], [Address Type], [Preferred] FROM [Contact Links] "
                       "WHERE [Ref Type] = 'I' AND [Ref] = ? ORDER BY [Sequence], [Contact Ref]"),
        {personId});
    // The contacts are collected before any is written because the label depends on their count:
    // one gives "Address", several give "Addresses 1", "Addresses 2" and so on.
    QList<int> taken;
    for (const QVariantList& row : rows) {
        const int kind = row.at(1).toInt();
        bool take = (flags & 0x1) != 0;
        // With 0x2 set and 0x1 clear only preferred contacts are taken, and the kind bits are not
        // looked at.
        if (!take && (flags & 0x2))
            take = row.at(2).toBool();
        if (!take && !(flags & 0x2)) {
            // The table is indexed by kind and its bits are not in ascending order: kind 1 is 0x10
            // and kind 2 is 0x8, so flags of 0x18 take both. Kinds outside 0 to 3 are not taken
            // here.
            static const int kKindBits[4] = {0x4, 0x10, 0x8, 0x20};
            take = kind >= 0 && kind < 4 && (flags & kKindBits[kind]);
        }
        if (take)
            taken << row.at(0).toInt();
    }
    CContactsSet contacts(&m_db);
    contacts.Open();
    QString items;
    const QString label = taken.size() > 1 ? ItemLabelText(kMsgContactsLabel, "Addresses")
                                           : ItemLabelText(kMsgContactLabel, "Address");
    int number = 0;
    for (const int contact : std::as_const(taken)) {
        // The number is counted before the lookup, so it follows the place in the taken list: if
        // the second of three is not found, the others remain 1 and 3.
        ++number;
        if (!contacts.FindByID(contact))
            continue;
        const QString address = contacts.FormatAddress(settings.contactParts, QStringLiteral("; "));
        items += FormatLabelledItem(taken.size() > 1 ? label + QStringLiteral(" %1").arg(number) : label, address,
                                    kItemContact, contact);
    }
    return AddBlock(items);
}
