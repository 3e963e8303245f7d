// The keys under which the export's snapshot files its rows.
#pragma once

#include <QChar>
#include <QtGlobal>

#include <algorithm>

// A couple by its two partners in either order. A partner not identified
// has an id below 0 of its own family's: the placeholders stay apart, so
// that two families of one man with unknown wives keep their own events.
inline quint64 CoupleKey(int first, int second)
{
    return (quint64(quint32(std::min(first, second))) << 32) | quint32(std::max(first, second));
}

// A record by its reference type and id.
inline quint64 RefKey(QChar refType, int id)
{
    return (quint64(refType.unicode()) << 32) | quint32(id);
}

// A note by its record and note type.
inline quint64 NoteKey(QChar refType, int id, QChar noteType)
{
    return (quint64(noteType.unicode()) << 48) | RefKey(refType, id);
}

// A cited data item by its code and ref.
inline quint64 ItemKey(int code, int ref)
{
    return (quint64(quint32(code)) << 32) | quint32(ref);
}
