#include "reports/PersonItems.h"

#include "database/LookupCaches.h"
#include "foundation/Calendars.h"
#include "foundation/NameText.h"
#include "foundation/StringLoader.h"
#include "model/ContactsSet.h"
#include "model/DataItems.h"
#include "platform/db/DbDatabase.h"
#include "reports/GenRepDoc.h"

#include <QStringList>

namespace {

constexpr int kMsgAgeLabel = 41640;
constexpr int kMsgContactLabel = 47667;
constexpr int kMsgContactsLabel = 47668;
constexpr int kIdentifierRecordNumber = 0x45;
constexpr int kIdentifierNames = 0x8;
constexpr int kAttributeEventTexts = 0x1FB;
constexpr int kAttributeAge = 0x401;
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
    if (citations && recordId > 0)
        text += citations(dataItem, recordId);
    return text;
}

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
            const int typeClass = row.at(5).toInt();
            const int rowId = row.at(0).toInt();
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
            const QString label = tag.detail.trimmed().isEmpty() ? tag.name : tag.detail.trimmed();
            const QString item = FormatLabelledItem(label, row.at(2).toString(), kItemDetail, row.at(0).toInt());
            if (!item.isEmpty())
                texts << item;
        }
        items += texts.join(QLatin1Char(';'));
    }
    if ((settings.attributeFlags & kAttributeAge) && birthSortDate > 0) {
        const int age = ageOf ? ageOf(birthSortDate) : AgeFromSortDate(birthSortDate);
        if (age >= 0)
            items += FormatLabelledItem(ItemLabelText(kMsgAgeLabel, "Age"), QStringLiteral("%1.").arg(age),
                                        kItemIndividual, 0);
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
    QList<int> taken;
    for (const QVariantList& row : rows) {
        const int kind = row.at(1).toInt();
        bool take = (flags & 0x1) != 0;
        if (!take && (flags & 0x2))
            take = row.at(2).toBool();
        if (!take && !(flags & 0x2)) {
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
        ++number;
        if (!contacts.FindByID(contact))
            continue;
        const QString address = contacts.FormatAddress(settings.contactParts, QStringLiteral("; "));
        items += FormatLabelledItem(taken.size() > 1 ? label + QStringLiteral(" %1").arg(number) : label, address,
                                    kItemContact, contact);
    }
    return AddBlock(items);
}
