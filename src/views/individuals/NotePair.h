// The general ("G") and research ("R") notes of one record, shown in two
// rich edits, as the individual view's pages keep them.
//
// Guarantees:
// - Showing a note marks nothing changed; only typing does.
// - The editors are read whenever the page saves, whatever state its
//   recordsets are in; a note is written only when the user changed it,
//   to the record it was read for, and a blank note is deleted.
#pragma once

#include <QObject>
#include <QString>

class CMyRichEditCtrl;
class CRatioSplitter;
class DbDatabase;
class QWidget;

class CNotePair : public QObject
{
    Q_OBJECT

public:
    // The editors get their edit flags and note references (field numbers
    // generalItem and researchItem of reference type refType).
    CNotePair(QObject* parent, CMyRichEditCtrl* general, CMyRichEditCtrl* research, const QString& refType,
        int generalItem, int researchItem);

    // Reads the record's notes (none for a record below 1) and shows them;
    // owner is the individual the editors belong to.
    void Load(DbDatabase* db, int record, int owner);
    // Shows the texts held.
    void Show();
    // Takes what was typed from the editors.
    void Take();
    // Writes the changed notes of the record they were read for.
    void Save(DbDatabase* db);
    // The same in two steps, for a save inside a larger change: the notes
    // are written (still marked changed, should the change be undone), then
    // taken as stored once the change was kept.
    void Write(DbDatabase* db);
    void Written() { m_generalChanged = m_researchChanged = false; }
    // Empties the held notes (marked changed).
    void Empty(bool general, bool research);

    bool changed() const { return m_generalChanged || m_researchChanged; }
    bool anyNote() const { return !m_general.isEmpty() || !m_research.isEmpty(); }
    int record() const { return m_record; }
    // The record the notes typed so far belong to, once it has an id (a
    // new record just written); nothing is read.
    void Rebind(int record);

private:
    CMyRichEditCtrl* m_generalEditor;
    CMyRichEditCtrl* m_researchEditor;
    QString m_refType;
    QString m_general;
    QString m_research;
    int m_record = 0;
    bool m_generalChanged = false;
    bool m_researchChanged = false;
    bool m_showing = false;
};

// The two notes side by side, each under its caption, split by bar 2270
// whose place the preferences keep in the slot; the editors are made here.
CRatioSplitter* BuildNotesSplitter(QWidget* parent, CMyRichEditCtrl*& general, CMyRichEditCtrl*& research, int slot);
