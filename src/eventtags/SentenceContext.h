#pragma once

#include <QList>
#include <QString>

class SentenceReportOptions;

// What the caller prepares for one sentence: the template and the phrases
// that stand for the event's codes. The phrases are rich text already (the
// report generator builds them with their citation codes); the date and
// place phrases begin with a blank and their preposition.
struct SentenceContext
{
    QString sentenceTemplate;
    const SentenceReportOptions* reportOptions = nullptr;
    QString eventWord;    // [E]
    QString witnessRole;  // [WR] without a number: the role of the witness whose sentence this is
    QString placePhrase;  // [L], [D+L]
    QString datePhrase;   // [D], [D+L]
    QString sentenceEnd;  // written after the end marker when the sentence is ended
    QString description;  // [T]
    QString nameText;     // [N] without a number: the event's name variant
    QString contactText;  // [C]
    QString generalNote;  // [G] of the event
    QString researchNote; // [R] of the event
};

// One field code found in code-collection mode.
struct SentenceCodeUse
{
    int code = 0;           // code number of the code table
    int number = 0;         // the number written after the code, or its default
    QString options;        // the options text (":role")
    int referenceMode = 0;  // 0: the tracker chooses
    int referenceFlags = 0; // request flags of the person reference
    QChar genderFilter;     // 'f', 'm', 'u', 'o' or none
    int nameForm = 0;       // 0 nominative by default, else CSentenceRefs::NameForm
    QChar recordLetter;     // of [G] and [R]
    int leadingNumber = -1; // the K of [0L], [1E]; -1 when none
    bool suppressBefore = false; // "!" prefix
    bool suppressAfter = false;  // "!" suffix
    bool onlyOnce = false;       // "?"
    int witnessCount = 0;        // 1 for "'", 2 for '"'
    bool test = false;           // "(...)"
    bool subjectOnly = false;    // "%"
};
using SentenceCodeUseList = QList<SentenceCodeUse>;
