// The report's person tracker seen by the sentence engine. The engine keeps
// its own small view of the persons of a sentence; a report hands it this
// adapter instead, which mirrors the report tracker's persons index for
// index and sends every reference back to the report tracker, so that the
// report's naming rules (full name first, then a pronoun while the person
// stays the subject) hold inside templates too.
#pragma once

#include "eventtags/SentenceRefs.h"

#include <QList>
#include <QVarLengthArray>

class CNarrativeRefs;

class CReportSentenceRefs : public CSentenceRefs
{
public:
    explicit CReportSentenceRefs(CNarrativeRefs& refs);

    // Copies the tracker's persons and roles: the principal is the person
    // the sentence is about, the second and third persons the partner and
    // the other party, the event's persons its primary, spouse and other,
    // and the witnesses the tracker's group members.
    void Mirror(int subject);

    // The person whose first reference as subject is understood: written
    // as nothing, after a clause's opening word.
    void SetUnderstoodSubject(int index) { m_understood = index; }

    QString& GetReference(QString& out, int index, int request, int mode, QChar genderFilter, int nameForm) override;
    void PushState() override;
    void PopState(bool restore) override;

private:
    CNarrativeRefs& m_refs;
    int m_mirrored = 0;
    int m_understood = -1;
    // The saved name forms of every push, one after the other (two per
    // person); a sentence's few pushes of its few persons need no room of
    // their own.
    QVarLengthArray<int, 64> m_savedForms;
    // Each push: where its forms begin, the last subject, and the
    // understood subject (an alternative that failed after writing it as
    // nothing gives it back to the next one).
    struct SavedPush
    {
        size_t start = 0;
        int subject = 0;
        int understood = -1;
    };
    QVarLengthArray<SavedPush, 8> m_savedPushes;
};
