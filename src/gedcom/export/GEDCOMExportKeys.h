// The keys under which the export's snapshot files its rows.
#pragma once

#include <QChar>
#include <QString>

#include <algorithm>

// A couple by its two partners in either order; every partner not
// identified (any id below 0) is the same, so the events of a couple with an
// unknown partner are found whichever placeholder it has.
inline quint64 CoupleKey(int first, int second)
{
    const int a = first < 0 ? -1 : first;
    const int b = second < 0 ? -1 : second;
    return (quint64(quint32(std::min(a, b))) << 32) | quint32(std::max(a, b));
}

// A record by its reference type and id ("I12").
inline QString RefKey(QChar refType, int id)
{
    return refType + QString::number(id);
}

// A note by its record and note type ("I12|G").
inline QString NoteKey(QChar refType, int id, QChar noteType)
{
    return RefKey(refType, id) + u'|' + noteType;
}

// A cited data item by its code and ref.
inline quint64 ItemKey(int code, int ref)
{
    return (quint64(quint32(code)) << 32) | quint32(ref);
}
