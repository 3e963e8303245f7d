/*
 * Supplies icons and the splash picture, drawn here or taken from the icon theme. DrawTree serves
 * both ProgramIcon and SplashPixmap, while Badge serves ViewKindIcon and the family icon.
 * PickerIcon and RecordTypeIcon only translate their codes into view kinds, and MediaTypeIcon goes
 * through ThemeIcon, whose first call settles the theme. The application object must exist first,
 * since pixmaps, fonts and the style depend on it. The program's icon and the family icon are kept
 * after their first drawing; the other badges are drawn anew on each call.
 */
#include "ui/ProgramIcons.h"

#include "model/RecordKindRegistry.h"
#include "ui/ViewKinds.h"

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The tree of the program's icon, drawn into a square of the given size.
void DrawTree(QPainter& painter, const QRectF& area)
{
    // Every measure is a fraction of the width, so the area is taken to be square.
    const qreal s = area.width();
    // Paired with restore() below, so the splash goes on painting with its own origin, pen and
    // brush.
    painter.save();
    painter.translate(area.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, s);
    sky.setColorAt(0, QColor(0x2E, 0x7D, 0x6B));
    sky.setColorAt(1, QColor(0x1B, 0x4F, 0x44));
    painter.setBrush(sky);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    // Three generations: one above, two in the middle, four below.
    const QColor line(0xF4, 0xE9, 0xC8);
    // Never thinner than one pixel: size 16 would give 0.67 and is raised to 1, size 48 gives 2.
    painter.setPen(QPen(line, std::max<qreal>(1.0, s / 24)));
    const QPointF top(s * 0.5, s * 0.22);
    const QPointF mid[2] = {{s * 0.3, s * 0.5}, {s * 0.7, s * 0.5}};
    const QPointF low[4] = {{s * 0.18, s * 0.78}, {s * 0.4, s * 0.78}, {s * 0.6, s * 0.78}, {s * 0.82, s * 0.78}};
    for (int i = 0; i < 2; ++i)
        painter.drawLine(top, mid[i]);
    // i / 2 sends the lower points 0 and 1 to the left middle point, 2 and 3 to the right one.
    for (int i = 0; i < 4; ++i)
        painter.drawLine(mid[i / 2], low[i]);
    // The dots come after the lines so that they cover the line ends.
    painter.setPen(Qt::NoPen);
    painter.setBrush(line);
    const qreal r = s * 0.075;
    painter.drawEllipse(top, r * 1.2, r * 1.2);
    for (const QPointF& p : mid)
        painter.drawEllipse(p, r, r);
    painter.setBrush(QColor(0xE8, 0xB0, 0x4A));
    for (const QPointF& p : low)
        painter.drawEllipse(p, r * 0.9, r * 0.9);
    painter.restore();
}

QPixmap Badge(int size, const QColor& colour, QChar letter)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it is not cut off at
    // the edge.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size * 0.2, size * 0.2);
    QFont font = QApplication::font();
    font.setBold(true);
    // Five eighths of the badge: 10 pixels at size 16, 15 at 24, 20 at 32.
    font.setPixelSize(std::max(6, size * 5 / 8));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(letter));
    return pixmap;
}

} // namespace

void UseIconTheme()
{
    // Desktops name their own theme; elsewhere (and headless) the theme the
    // program's set-up installs.
    const QString current = QIcon::themeName();
    // "hicolor" is the fallback theme of the freedesktop standard, so finding it counts as no
    // theme chosen.
    if (current.isEmpty() || current == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Tango"));
}

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    // A static initialiser runs once, at the first request for a theme icon; a theme set later is
    // not overridden.
    static const bool themeChosen = [] {
        UseIconTheme();
        return true;
    }();
    Q_UNUSED(themeChosen);
    const QString themeName = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return QApplication::style()->standardIcon(fallback);
}

QIcon ProgramIcon()
{
    static QIcon icon;
    if (icon.isNull()) {
        // Each size is drawn separately instead of scaled, which keeps the minimum line width
        // effective in the small ones.
        for (int size : {16, 24, 32, 48, 64, 128}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            DrawTree(painter, QRectF(0, 0, size, size));
            // Painting is finished before the icon takes the pixmap.
            painter.end();
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}

QIcon ViewKindIcon(int viewKind)
{
    const RecordBadge badge = ViewBadge(viewKind);
    // A zero letter marks a kind without a badge.
    if (!badge.letter)
        return ProgramIcon();
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(Badge(size, QColor::fromRgb(badge.colour), QLatin1Char(badge.letter)));
    return icon;
}

QIcon PickerIcon(int iconId)
{
    // The pickers wear the badge of the window kind whose records they list.
    switch (iconId) {
    case 426: return ViewKindIcon(kViewIndividuals);
    case 427: return ViewKindIcon(kViewMedia);
    case 428: return ViewKindIcon(kViewPlaces);
    default: return ProgramIcon();
    }
}

QIcon RecordTypeIcon(QChar typeCode)
{
    // Codes are compared exactly, so a lower-case 'i' gets the null icon.
    switch (typeCode.unicode()) {
    case 'I': return ViewKindIcon(kViewIndividuals);
    case 'E': return ViewKindIcon(kViewEventTags);
    case 'M': return ViewKindIcon(kViewMedia);
    case 'P': return ViewKindIcon(kViewPlaces);
    case 'R': return ViewKindIcon(kViewResearch);
    case 'S': return ViewKindIcon(kViewSources);
    case 'F': {
        // Families live in the individuals' windows and have no window kind.
        static const QIcon family = [] {
            QIcon icon;
            for (int size : {16, 24, 32})
                icon.addPixmap(Badge(size, QColor(0x34, 0x65, 0xA4).lighter(130), QLatin1Char('F')));
            return icon;
        }();
        return family;
    }
    default: return {};
    }
}

QIcon MediaTypeIcon(int mediaType)
{
    struct Type
    {
        const char* name;
        QStyle::StandardPixmap fallback;
    };
    // In order of the media type code, which starts at 1: type 3 reads kTypes[2], the video entry.
    // A new type needs an entry here and a wider range check below.
    static const Type kTypes[] = {
        {"image-x-generic", QStyle::SP_FileIcon},     {"audio-x-generic", QStyle::SP_MediaVolume},
        {"video-x-generic", QStyle::SP_MediaPlay},    {"text-html", QStyle::SP_DriveNetIcon},
        {"x-office-document", QStyle::SP_FileIcon},   {"text-x-generic", QStyle::SP_FileIcon},
    };
    if (mediaType < 1 || mediaType > 6)
        return {};
    const Type& type = kTypes[mediaType - 1];
    return ThemeIcon(type.name, type.fallback);
}

QPixmap SplashPixmap(const QString& version)
{
    QPixmap pixmap(480, 280);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(0, 0, 0, 280);
    paper.setColorAt(0, QColor(0xFB, 0xF6, 0xE9));
    paper.setColorAt(1, QColor(0xEE, 0xE2, 0xC4));
    // The gradient covers the whole pixmap, so no transparent fill is needed first.
    painter.fillRect(pixmap.rect(), paper);
    painter.setPen(QPen(QColor(0x1B, 0x4F, 0x44), 2));
    // A two-pixel pen centred one pixel in covers exactly the outermost two pixels on each side.
    painter.drawRect(QRectF(1, 1, 478, 278));
    DrawTree(painter, QRectF(32, 60, 140, 140));
    QFont title = QApplication::font();
    title.setPixelSize(30);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0x1B, 0x4F, 0x44));
    // The name may wrap within a box ending at y = 160, clear of the version line that starts at
    // 170.
    painter.drawText(QRect(196, 80, 270, 80), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
        QApplication::applicationName());
    QFont small = QApplication::font();
    small.setPixelSize(14);
    painter.setFont(small);
    painter.setPen(QColor(0x55, 0x57, 0x53));
    painter.drawText(QRect(196, 170, 270, 24), Qt::AlignLeft | Qt::AlignVCenter, version);
    return pixmap;
}
