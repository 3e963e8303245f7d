#pragma once

#include "model/SourceTemplateSet.h"

#include <QHash>
#include <QSet>
#include <QString>

class CIDNameSet;
class CNotesSet;
class DbDatabase;
struct sqlite3;

// What the citation formatting reads again and again while a report or a
// web site formats thousands of citations: the Global Template's texts, the
// row each of its own record sets stands on, notes, and which citations
// have notes or excerpts at all.
//
// Everything kept belongs to one state of the database, told by the count
// of rows changed through the connection: any write lets everything go at
// the next Refresh. No other connection writes meanwhile: the program's
// connections hold the file's lock for as long as they are open. Inside a
// transaction nothing is kept: a rollback would undo rows without the
// count telling.
// Used on the user-interface thread only.
class CCitationKeptRows
{
public:
    // Ties the kept rows to the database as it is now; returns whether rows
    // may be kept (false inside a transaction or without a database).
    bool Refresh(DbDatabase* db);
    bool Keeping() const { return m_keeping; }
    DbDatabase* Database() const { return m_db; }
    // Lets everything go.
    void Clear();

    // Positions the set on the row of id, without a look-up when the set was
    // left on that row at this state of the database. Only for sets that no
    // one else moves.
    bool Locate(CIDNameSet& set, int id);
    // The set has been moved or changed outside Locate.
    void Forget(const CIDNameSet& set);

    // The Global Template's texts; valid only while Keeping.
    using GlobalTexts = CSourceTemplateSet::GlobalTexts;
    const GlobalTexts* Global() const { return m_keeping && m_globalKnown ? &m_global : nullptr; }
    // Keeps the texts of the set's current row (the Global Template). A
    // write that made the row starts a new state first.
    void KeepGlobal(const QString& primary, const QString& secondary, const QString& bibliography,
        const QString& defaultName);

    // A note's text as the notes set gives it, read once at this state.
    QString NoteText(CNotesSet& notes, const QString& refType, int id, const QString& noteType);
    // Whether the citation may have excerpts: false only when the
    // citations with excerpts have been read together and it is not one.
    bool MayHaveExcerpts(int citation);

private:
    struct Stamp
    {
        sqlite3* handle = nullptr;
        qint64 changes = -1;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(DbDatabase* db);
    void Reset(DbDatabase* db, const Stamp& stamp);

    struct NoteKey
    {
        QString refType;
        int id = 0;
        QString noteType;
        bool operator==(const NoteKey&) const = default;
    };
    friend size_t qHash(const NoteKey& key, size_t seed) { return qHashMulti(seed, key.refType, key.id, key.noteType); }
    struct Position
    {
        int id = 0;
        bool found = false;
    };

    DbDatabase* m_db = nullptr;
    Stamp m_stamp;
    bool m_keeping = false;
    bool m_globalKnown = false;
    GlobalTexts m_global;
    QHash<const CIDNameSet*, Position> m_positions;
    QHash<NoteKey, QString> m_notes;
    // The citations with a general note, read together once enough are
    // asked about at one state.
    QSet<int> m_notedCitations;
    bool m_notedCitationsRead = false;
    int m_citationNotesAsked = 0;
    QSet<int> m_excerptedCitations;
    bool m_excerptedCitationsRead = false;
    int m_excerptsAsked = 0;
};
