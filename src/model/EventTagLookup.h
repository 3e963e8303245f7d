#pragma once

#include <QString>

class CEventTagsSet;

// What the events need of one event tag row: its class in both views, how
// its participant slots read and its names.
struct EventTagInfo
{
    QString tag;
    int language = 0;
    QString name;
    QString nameReverse;
    QString detail;
    bool directional = false;
    int eventClass = 6;   // [Class]: the event seen by its subject
    int classReverse = 0; // [Class Reverse]: seen by the reverse participants
    int secondary = 0;    // [Secondary]: how [Primary], [Spouse], [Other] read
    int flags = 0;        // [Flags]

    // Events of a couple tag never leave [Primary] or [Spouse] at 0: a
    // missing partner is -1 (someone not identified).
    bool IsCoupleTag() const { return secondary == 1 || (secondary == 2 && (flags & 0x08)); }
    // Whether the individual sees the event through the reverse view.
    bool IsReverseFor(int individual, int primary, int spouse, int other) const;
    // The event's class for that individual (the reverse class when the
    // individual sees it reversed).
    int ClassFor(int individual, int primary, int spouse, int other) const;
};

// Modes of ReadEventTag.
enum : int {
    kTagExactLanguage = 0x00,
    kTagNearestLanguage = 0x01,  // the row whose language matches best
    kTagPrimaryLanguage = 0x04,  // a row of the same primary language
};

// Positions tags on the row of tag in language and copies it to out; true
// when found. Language 0 (or mode 0) takes the first row of the tag. The tag
// is compared without case through a seek on the index "TagLanguage"; it
// never enters SQL. Until the document caches its tags, every event lookup
// goes through here.
bool ReadEventTag(CEventTagsSet& tags, const QString& tag, int language, int mode, EventTagInfo& out);
