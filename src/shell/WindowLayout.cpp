/*
 * Turns the open windows into a saved layout and back. Saving goes from Of through the two
 * encoders into the profile; restoring goes from Load through Decode to EntriesToRestore, which
 * alone here checks validity. Kinds and rectangles are parallel lists, so index i of one belongs
 * to index i of the other. Column widths and splitter ratios bypass the struct and are copied
 * straight between profile entries.
 */
#include "shell/WindowLayout.h"

#include "model/ViewKind.h"
#include "platform/Profile.h"
#include "ui/ViewKinds.h"

#include <QStringList>
#include <QtEndian>

namespace {

const QString kSection = QStringLiteral("Display");
const QString kKindsEntry = QStringLiteral("OpenWindows");
const QString kRectsEntry = QStringLiteral("LayoutRects");
const QString kLiveWidths = QStringLiteral("ColumnWidths");
const QString kLiveRatios = QStringLiteral("SplitterRatios");
const QString kLayoutWidths = QStringLiteral("LayoutColumnWidths");
const QString kLayoutRatios = QStringLiteral("LayoutSplitterRatios");

constexpr int kRectBytes = 16;

// A width list of exactly the slots given: missing slots are 0, extra ones
// dropped.
QString WidthsOfSlots(const QString& stored, int slotCount)
{
    const QStringList texts = stored.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList widths;
    // Text that is no number also becomes 0: "120,x" for four slots gives "120,0,0,0".
    for (int i = 0; i < slotCount; ++i)
        widths.append(i < texts.size() ? QString::number(texts.at(i).trimmed().toInt()) : QStringLiteral("0"));
    return widths.join(QLatin1Char(','));
}

QByteArray RatiosOfSlots(QByteArray stored, int slotCount)
{
    // Each slot takes four bytes, so 35 slots make 140. The bytes are moved as they are; a longer
    // value is cut and a shorter one filled with zeros.
    stored.resize(slotCount * 4, '\0');
    return stored;
}

} // namespace

bool SavedWindowLayout::IsValid() const
{
    return kinds.size() >= 2 && kinds.first() == kMarker && kinds.size() == rects.size();
}

SavedWindowLayout SavedWindowLayout::Of(const QList<WindowLayoutEntry>& topFirst)
{
    SavedWindowLayout layout;
    for (const WindowLayoutEntry& entry : topFirst) {
        // The marker is added with the first window, whose rectangle it borrows, so one window
        // already makes the two entries a valid layout needs.
        if (layout.kinds.isEmpty()) {
            layout.kinds.append(kMarker);
            layout.rects.append(entry.rect);
        }
        layout.kinds.append(entry.kind);
        layout.rects.append(entry.rect);
    }
    return layout;
}

QList<WindowLayoutEntry> SavedWindowLayout::EntriesToRestore() const
{
    QList<WindowLayoutEntry> entries;
    if (!IsValid())
        return entries;
    // Runs backwards because the window created last ends on top: saved kinds 78, 5, 9 come out as
    // 9, then 5.
    for (int i = int(kinds.size()) - 1; i >= 0; --i) {
        const int kind = kinds.at(i);
        if (kind >= kMarker || IsOptionsWindow(kind))
            continue;
        entries.append({kind, rects.at(i)});
    }
    return entries;
}

QByteArray SavedWindowLayout::EncodeKinds() const
{
    QByteArray bytes;
    for (int kind : kinds)
        bytes.append(char(quint8(kind)));
    return bytes;
}

QByteArray SavedWindowLayout::EncodeRects() const
{
    QByteArray bytes(rects.size() * kRectBytes, '\0');
    for (int i = 0; i < rects.size(); ++i) {
        char* at = bytes.data() + i * kRectBytes;
        const QRect& r = rects.at(i);
        qToLittleEndian<qint32>(r.left(), at);
        qToLittleEndian<qint32>(r.top(), at + 4);
        // Stores the edge just past the rectangle, not QRect::right(), which is one less. Left 10
        // and width 100 store 110, and Decode gets 110 - 10 = 100 back.
        qToLittleEndian<qint32>(r.left() + r.width(), at + 8);
        qToLittleEndian<qint32>(r.top() + r.height(), at + 12);
    }
    return bytes;
}

SavedWindowLayout SavedWindowLayout::Decode(const QByteArray& kinds, const QByteArray& rects)
{
    SavedWindowLayout layout;
    for (char kind : kinds)
        layout.kinds.append(int(quint8(kind)));
    // A trailing piece shorter than 16 bytes is ignored: 40 bytes give two rectangles. If the
    // count then differs from the kinds, IsValid rejects the layout.
    for (int i = 0; (i + 1) * kRectBytes <= rects.size(); ++i) {
        const char* at = rects.constData() + i * kRectBytes;
        const int left = qFromLittleEndian<qint32>(at);
        const int top = qFromLittleEndian<qint32>(at + 4);
        const int right = qFromLittleEndian<qint32>(at + 8);
        const int bottom = qFromLittleEndian<qint32>(at + 12);
        layout.rects.append(QRect(left, top, right - left, bottom - top));
    }
    return layout;
}

SavedWindowLayout SavedWindowLayout::Load()
{
    return Decode(Profile::GetProfileBinary(kSection, kKindsEntry), Profile::GetProfileBinary(kSection, kRectsEntry));
}

void SavedWindowLayout::Store() const
{
    Profile::WriteProfileBinary(kSection, kKindsEntry, EncodeKinds());
    Profile::WriteProfileBinary(kSection, kRectsEntry, EncodeRects());
    // The copies are taken from the profile, so current widths and ratios must have been written
    // there before Store runs.
    Profile::WriteProfileString(kSection, kLayoutWidths,
        WidthsOfSlots(Profile::GetProfileString(kSection, kLiveWidths), kColumnWidthSlots));
    Profile::WriteProfileBinary(kSection, kLayoutRatios,
        RatiosOfSlots(Profile::GetProfileBinary(kSection, kLiveRatios), kSplitterSlots));
}

void SavedWindowLayout::RestoreLiveCopies()
{
    // Overwrites the live entries without looking at the layout's validity; an empty saved copy
    // turns every live width into 0.
    Profile::WriteProfileString(kSection, kLiveWidths,
        WidthsOfSlots(Profile::GetProfileString(kSection, kLayoutWidths), kColumnWidthSlots));
    Profile::WriteProfileBinary(kSection, kLiveRatios,
        RatiosOfSlots(Profile::GetProfileBinary(kSection, kLayoutRatios), kSplitterSlots));
}
