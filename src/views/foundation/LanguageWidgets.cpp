/*
 * Fills combo boxes and menus with languages, draws the flag images and updates the status bar's
 * language panes. Both fill functions build a list of entries from the known languages, optionally
 * count usage in tables of the open database, sort by text and then create the items. The combo
 * marks languages for its top part with a leading blank, which the sort moves to the front and
 * which is trimmed at the end. The menu records its language ids in one shared list, from which
 * LanguageFromMenuCommand later reads. Flag images are drawn on first use and then kept.
 */
#include "views/foundation/LanguageWidgets.h"

#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/LanguageRows.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/StatusPanes.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kStrLanguageWidgetsAllLanguages = 728;
constexpr int kStrCountWords = 592;   // item 2: the word after a usage count
constexpr int kStrLanguageWidgetsStandard = 41699;

constexpr int kFlagWidth = 16;
constexpr int kFlagHeight = 11;

// --- Flag images -----------------------------------------------------------

// How the image of one flag index is drawn: the colour bands of a simple
// flag (horizontal or vertical), or else a badge with a language code.
struct FlagDesign {
    // Must equal the row's position in kFlagDesigns: images are appended in table order and looked
    // up by list position, not by this field.
    int index;
    int language;          // a language the index map gives this image
    const char* badge;     // code on the badge; null for a banded flag
    bool vertical;
    // Listed from top to bottom, or from left to right when vertical is set. The first bandCount
    // colours are used; the rest stay zero.
    QRgb bands[3];
    int bandCount;
};

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// In the order of the flag index map; a test checks that each language here
// still has its index there.
constexpr FlagDesign kFlagDesigns[] = {
    {0, 0, nullptr, false, {}, 0},
    {1, 1078, "AFK", false, {}, 0},
    {2, 4105, "CAN", false, {}, 0},
    {3, 1029, "CSY", false, {}, 0},
    {4, 1030, "DAN", false, {}, 0},
    {5, 1031, nullptr, false, {kBlack, 0xFFDD0000, 0xFFFFCE00}, 3},
    {6, 1032, "ELL", false, {}, 0},
    {7, 3081, "ENA", false, {}, 0},
    {8, 2057, "ENG", false, {}, 0},
    {9, 1033, "ENU", false, {}, 0},
    {10, 1034, "ESP", false, {}, 0},
    {11, 1536, "FIL", false, {}, 0},
    {12, 1036, nullptr, true, {0xFF0055A4, kWhite, 0xFFEF4135}, 3},
    {13, 1038, nullptr, false, {0xFFCD2A3E, kWhite, 0xFF436F4D}, 3},
    {14, 1040, nullptr, true, {0xFF009246, kWhite, 0xFFCE2B37}, 3},
    {15, 1041, "JPN", false, {}, 0},
    {16, 1063, nullptr, false, {0xFFFDB913, 0xFF006A44, 0xFFC1272D}, 3},
    {17, 1043, nullptr, false, {0xFFAE1C28, kWhite, 0xFF21468B}, 3},
    {18, 2067, nullptr, true, {kBlack, 0xFFFAE042, 0xFFED2939}, 3},
    {19, 1044, "NOR", false, {}, 0},
    {20, 5129, "ENZ", false, {}, 0},
    {21, 1045, nullptr, false, {kWhite, 0xFFDC143C}, 2},
    {22, 1046, "PTB", false, {}, 0},
    {23, 2070, "PTG", false, {}, 0},
    {24, 1048, nullptr, true, {0xFF002B7F, 0xFFFCD116, 0xFFCE1126}, 3},
    {25, 1049, nullptr, false, {kWhite, 0xFF0039A6, 0xFFD52B1E}, 3},
    {26, 1051, "SKY", false, {}, 0},
    {27, 1060, "SLV", false, {}, 0},
    {28, 1050, "HRV", false, {}, 0},
    {29, 1053, "SVE", false, {}, 0},
    {30, 1066, "VIT", false, {}, 0},
};

// Paints the bands if there are any, else the badge, else leaves the image transparent. Band edges
// come from integer division: three horizontal bands on 11 rows start at 0, 3 and 7 and so take 3,
// 4 and 4 rows, while three vertical ones on 16 columns take 5, 5 and 6. The last band ends
// exactly at the image edge.
QImage drawFlag(const FlagDesign& design)
{
    QImage image(kFlagWidth, kFlagHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (design.bandCount > 0) {
        // Integer band edges so that every band has whole pixels.
        const int length = design.vertical ? kFlagWidth : kFlagHeight;
        for (int b = 0; b < design.bandCount; ++b) {
            const int from = length * b / design.bandCount;
            const int to = length * (b + 1) / design.bandCount;
            for (int y = 0; y < kFlagHeight; ++y)
                for (int x = 0; x < kFlagWidth; ++x) {
                    const int along = design.vertical ? x : y;
                    if (along >= from && along < to)
                        image.setPixel(x, y, design.bands[b]);
                }
        }
        return image;
    }
    if (!design.badge)
        return image;  // no language: a blank image
    QPainter painter(&image);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(QColor(0xE8, 0xE8, 0xE8));
    // A one-pixel outline reaches one pixel beyond the given width and height, so 15 by 10 covers
    // the full 16 by 11 image.
    painter.drawRect(0, 0, kFlagWidth - 1, kFlagHeight - 1);
    QFont font;
    font.setPixelSize(7);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(1, 1, kFlagWidth - 2, kFlagHeight - 2), Qt::AlignCenter,
                     QString::fromLatin1(design.badge));
    return image;
}

struct FlagImages {
    QList<QImage> images;
    QList<QIcon> icons;
};

// Draws the whole table on the first call and keeps it, with images and icons at matching
// positions. QPixmap needs the GUI application object, so that first call must not come before it
// exists.
const FlagImages& flagImages()
{
    static const FlagImages images = [] {
        FlagImages out;
        for (const FlagDesign& design : kFlagDesigns) {
            out.images.append(drawFlag(design));
            out.icons.append(QIcon(QPixmap::fromImage(out.images.constLast())));
        }
        return out;
    }();
    return images;
}

// --- Usage counts ------------------------------------------------------------

// The tables whose languages each flag counts.
struct CountSource {
    unsigned flag;
    const char* table;
};
constexpr CountSource kLanguageWidgetsCountSources[] = {
    {kLangComboEventTags, "Event Tags"},
    {kLangComboIdentTypes, "Identifier Types"},
    {kLangComboFlagNames, "Flag Names"},
    {kLangComboMediaFlags, "Media Flag Names"},
    {kLangComboPlaceFlags, "Place Flag Names"},
};

// Null both when no database is open and when the document has no connection; callers then carry
// on without counts.
DbDatabase* activeConnection()
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    return doc ? doc->GetDatabase() : nullptr;
}

// Adds the rows per language of the tables the flags name. A table the
// database lacks (an old file) counts nothing.
void gatherCounts(DbDatabase& db, unsigned flags, bool neutralAsDefault, QHash<int, int>& counts)
{
    for (const CountSource& source : kLanguageWidgetsCountSources) {
        if (!(flags & source.flag))
            continue;
        const QHash<int, int> rows = RowsPerLanguage(db, QLatin1String(source.table));
        for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
            int language = row.key();
            if (language == NO_VALUE)
                continue;
            // Ids from 1 to 1023 name a primary language alone. Adding 1024 gives its default
            // sublanguage, so 9 (English) is counted under 1033. The menu asks for this because it
            // skips ids below 1024 and would otherwise lose those rows.
            if (neutralAsDefault && language > 0 && language < 1024)
                language += 1024;
            // Adds rather than assigns, since several tables, or a neutral id and its default one,
            // can contribute to the same language.
            counts[language] += row.value();
        }
    }
}

// With the word "used", a name of "French" and a count of 12 give "French (12 used)".
QString countText(const QString& name, int count)
{
    QString word;
    LoadResString(word, kStrCountWords, 0, 2);
    return QStringLiteral("%1 (%2 %3)").arg(name).arg(count).arg(word);
}

struct Entry {
    QString text;
    int language;
};

// Ignores case first and uses the exact text only to break ties, so names that differ just in case
// have a fixed order. Fully equal texts keep the order they were added in. A leading blank sorts
// before letters, which FillLanguageCombo relies on.
void sortByText(QList<Entry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = a.text.compare(b.text, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.text < b.text;
    });
}

// One list for all menus: filling another menu replaces the ids, and commands of the earlier menu
// can no longer be resolved through it.
QList<int>& menuIds()
{
    static QList<int> ids;
    return ids;
}

} // namespace

void FillLanguageCombo(QComboBox* combo, unsigned flags)
{
    if (!combo)
        return;
    combo->clear();
    const bool icons = flags & kLangComboFlags;
    auto add = [&](const QString& text, int data) {
        // The separator carries -1 and therefore gets no icon. The leading items carry 0 and do go
        // through the icon lookup.
        if (icons && data >= 0)
            combo->addItem(GetLanguageFlagIcon(data), text, data);
        else
            combo->addItem(text, data);
    };
    if (flags & kLangComboAll)
        add(ResString(kStrLanguageWidgetsAllLanguages), 0);
    // The leading items stay on top; like every item they show without
    // leading blanks.
    if (flags & kLangComboStandard)
        add(QLatin1Char('(') + ResString(kStrLanguageWidgetsStandard, kResLower) + QLatin1Char(')'), 0);

    InitLanguageTables();
    // The preference overrides the caller: it turns on both the top part and the cut, even if
    // neither bit was passed. The leading items were added above and are not affected.
    if (GetOptionsDoc().TopLanguages)
        flags |= kLangComboCutAfterTop | kLangComboTopFirst;

    QHash<int, int> counts;
    constexpr unsigned kCountFlags = kLangComboEventTags | kLangComboIdentTypes | kLangComboFlagNames
                                     | kLangComboMediaFlags | kLangComboPlaceFlags;
    bool gathered = false;
    if (flags & kCountFlags) {
        if (DbDatabase* db = activeConnection()) {
            gatherCounts(*db, flags, false, counts);
            gathered = true;
        }
    }

    const QList<int> uiLanguages = GetUserInterfaceLanguages();
    QList<Entry> entries;
    for (int language : GetKnownLanguages()) {
        if (language < 1024 && !(flags & kLangComboNeutral))
            continue;
        QString name;
        GetLanguageName(name, language);
        // A blank in front marks an entry for the top part. Any counted language gets it, with the
        // count in its text if asked for; an interface language without a count gets it only under
        // kLangComboTopFirst. So " French (3 used)" sorts ahead of "Danish".
        const int count = counts.value(language, 0);
        if (count > 0)
            name = QLatin1Char(' ') + ((flags & kLangComboShowCounts) ? countText(name, count) : name);
        else if ((flags & kLangComboTopFirst) && uiLanguages.contains(language))
            name.prepend(QLatin1Char(' '));
        entries.append({name, language});
    }
    sortByText(entries);

    // Without counts and without kLangComboTopFirst no entry was marked, so the list stays whole
    // even if kLangComboCutAfterTop is set. That is what happens when counts are wanted but no
    // database is open.
    if (gathered || (flags & kLangComboTopFirst)) {
        const auto firstPlain = std::find_if(entries.begin(), entries.end(), [](const Entry& e) {
            return !e.text.startsWith(QLatin1Char(' '));
        });
        // The number of marked entries, as sorting put them all first. With 2 of 40 marked, the
        // separator goes in at position 2, or entries 2 to 39 are erased. If every entry is marked
        // there is nothing to divide or cut.
        const qsizetype at = std::distance(entries.begin(), firstPlain);
        // Without any language in use there is no top part: then the whole
        // list stays, rather than an empty one.
        if (at > 0 && at < entries.size()) {
            if (flags & kLangComboCutAfterTop)
                entries.erase(firstPlain, entries.end());
            else
                entries.insert(at, {QString::fromLatin1(kLanguageComboSeparator), -1});
        }
    }
    // Trimming has to wait until here, because the blanks drive both the sort and the search for
    // the dividing point.
    for (const Entry& entry : entries)
        add(entry.text.trimmed(), entry.language);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

int FillLanguageMenu(QMenu* menu, int firstId, unsigned flags)
{
    QList<int>& ids = menuIds();
    // Cleared before the null test, so a call without a menu also leaves no ids from the previous
    // one behind.
    ids.clear();
    if (!menu)
        return 0;
    menu->clear();
    InitLanguageTables();

    // The output-language menu marks the output language even while no
    // database is open; only the counts need one.
    QHash<int, int> counts;
    int current = ResolveOutputLanguage();
    if (flags & kLangMenuEventTags) {
        if (DbDatabase* db = activeConnection())
            gatherCounts(*db, kLangComboEventTags, true, counts);
    } else if (flags & kLangMenuInterface) {
        // Reached only when kLangMenuEventTags is not set: with both bits given, the output
        // language stays the current one.
        current = ResolveUiLanguage();
    }

    const QList<int> uiLanguages = GetUserInterfaceLanguages();
    QList<Entry> entries;
    for (int language : GetKnownLanguages()) {
        if (language < 1024)
            continue;
        const int count = counts.value(language, 0);
        // A language is listed if it is an interface language and those were asked for, if it has
        // a count, or if it is the current one. The last case keeps the current language in the
        // candidates even when nothing uses it.
        const bool interface = (flags & kLangMenuInterface) && uiLanguages.contains(language);
        if (!interface && count == 0 && language != current)
            continue;
        QString name;
        GetLanguageName(name, language);
        if (count > 0 && (flags & kLangMenuShowCounts))
            name = countText(name, count);
        entries.append({name, language});
    }
    sortByText(entries);
    if (entries.size() > kLanguageMenuMax)
        entries.resize(kLanguageMenuMax);

    for (int i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        QAction* action = menu->addAction(entry.text);
        action->setData(entry.language);
        // The id follows the position in the menu, matching the order of ids below. With a firstId
        // of 500, the third action gets 502, and LanguageFromMenuCommand turns 502 back into
        // position 2.
        action->setProperty("commandId", firstId + i);
        if (flags & kLangMenuFlags)
            action->setIcon(GetLanguageFlagIcon(entry.language));
        if (entry.language == current)
            menu->setDefaultAction(action);
        ids.append(entry.language);
    }
    return int(ids.size());
}

const QList<int>& GetLanguageMenuIds()
{
    return menuIds();
}

int LanguageFromMenuCommand(int commandId, int firstId)
{
    const QList<int>& ids = menuIds();
    const int index = commandId - firstId;
    return index >= 0 && index < ids.size() ? ids.at(index) : 0;
}

void UpdateLanguageIndicators()
{
    CStatusPanes* frame = CStatusPanes::Main();
    if (!frame)
        return;
    const COptionsDoc& options = GetOptionsDoc();
    // The reference stays valid because the icon list is a static that is never changed after it
    // is built.
    const QIcon& blank = GetLanguageFlagIcons().at(0);
    const int ui = ResolveUiLanguage();
    const int output = ResolveOutputLanguage();
    QString code;
    frame->SetPaneTextAndIcon(2, GetLanguageAbbrev(code, ui),
                              options.StatusBarProgramFlag ? GetLanguageFlagIcon(ui) : blank);
    frame->SetPaneTextAndIcon(3, GetLanguageAbbrev(code, output),
                              options.StatusBarOutputFlag ? GetLanguageFlagIcon(output) : blank);
}

const QList<QIcon>& GetLanguageFlagIcons()
{
    return flagImages().icons;
}

QImage GetLanguageFlagImage(int index)
{
    const QList<QImage>& images = flagImages().images;
    return index >= 0 && index < images.size() ? images.at(index) : QImage();
}

// A flag index outside the image list falls back to image 0, so callers get the blank icon instead
// of an out-of-range access.
QIcon GetLanguageFlagIcon(int langId)
{
    const QList<QIcon>& icons = GetLanguageFlagIcons();
    const int index = GetLanguageFlagIndex(langId);
    return icons.at(index >= 0 && index < icons.size() ? index : 0);
}
