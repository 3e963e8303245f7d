/*
 * Turns a comma-separated place into RTF index fields by peeling parts off its front, one for each
 * threshold the level count reaches. The settings, read once from the report options, decide which
 * peeled parts are written out. What remains after the peeling becomes the region heading.
 */
#include "reports/PlaceIndexEntries.h"

#include "reports/GenRepDoc.h"
#include "reportdefs/RepOptionsDoc.h"

namespace {

const QString kPlacePartSeparator = QStringLiteral(", ");
// The RTF separator between an index entry and its subentry.
const QString kSubentrySeparator = QStringLiteral("\\:");

} // namespace

CPlaceIndexSettings CPlaceIndexSettings::FromOptions(const CRepOptionsDoc& options)
{
    CPlaceIndexSettings settings;
    settings.placeIndex = options.m_IndexOn != 0;
    settings.intermediateLevels = options.m_IndexSwitch[0] != 0;
    settings.sixthLevel = options.m_IndexSwitch[2] != 0;
    settings.region = options.m_IndexSwitch[3] != 0;
    const int form = options.m_IndexEntryForm;
    settings.boldPlaces = form == 1 || form == 2 || form == 4;
    return settings;
}

QString FormatIndexEntry(const QString& text)
{
    // The text goes in unescaped, so that the subentry separator keeps its meaning; the inner
    // group confines the hidden formatting to it.
    return QStringLiteral("{\\xe \\v {") + text + QStringLiteral("}}");
}

QString FormatPlaceIndexEntries(const CGenRepDoc& report, const QString& place, int levels,
                                const CPlaceIndexSettings& settings)
{
    // Only RTF has index fields: an entry in text or HTML output would be
    // printed as its raw field text.
    if (!report.Format().WritesRtfFile() || !settings.placeIndex || place.isEmpty())
        return QString();

    QString fullPlace = place;
    QString rest = place;
    QString result;
    static constexpr int kThresholds[] = {6, 5, 4, 3};
    for (const int threshold : kThresholds) {
        if (rest.isEmpty() || levels < threshold)
            continue;
        const qsizetype comma = rest.indexOf(kPlacePartSeparator);
        QString entry;
        // Without a further separator the whole remainder is the entry, and clearing it ends the
        // later levels and the region entry.
        if (comma <= 0) {
            entry = report.MakeBold(rest, settings.boldPlaces);
            rest.clear();
        } else {
            const QString after = rest.mid(comma + kPlacePartSeparator.size());
            entry = report.MakeBold(rest.left(comma), settings.boldPlaces) + kSubentrySeparator + after;
            rest = after;
        }
        // The part is already peeled off, so a switched-off level still moves the rest on.
        const bool wanted = threshold == 6 ? settings.sixthLevel : settings.intermediateLevels;
        if (wanted)
            result += FormatIndexEntry(entry);
    }
    // With three levels, "A, B, C" leaves "B, C" here, giving "B, C" with subentry "A"; below
    // three nothing was peeled, so no subentry is added.
    if (!rest.isEmpty() && settings.region) {
        QString entry = report.MakeBold(rest, settings.boldPlaces);
        const QString tail = kPlacePartSeparator + rest;
        const qsizetype at = fullPlace.indexOf(tail);
        if (at >= 0) {
            fullPlace.remove(at, tail.size());
            entry += kSubentrySeparator + fullPlace;
        }
        result += FormatIndexEntry(entry);
    }
    return result;
}
