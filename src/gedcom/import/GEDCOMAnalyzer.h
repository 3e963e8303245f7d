// The analysis pass of a GEDCOM import: one read of the whole file before
// anything is written, which settles its character set and source program,
// lists every record by kind with its key (so that the loading pass can give
// every record its id before it meets the first pointer), counts them, and
// builds the header texts and statistics that the import view shows.
//
// Guarantees:
//   - A file that cannot be read, that is no regular file (a pipe, device or
//     folder: never opened, so never waited on), or whose first line is not
//     "0 HEAD", is refused with a message and a log line; nothing else is
//     refused.
//   - Malformed lines are passed over silently (the loading pass reports
//     them); no input makes the pass fail or stop early but a cancel.
//   - A cancel gives Cancelled, with shorter lists and the statistics saying
//     so, on every path.
#pragma once

#include "gedcom/GEDCOMDoc.h"

class CGEDCOMImportOptionsDoc;

class CGEDCOMAnalyzer
{
public:
    CGEDCOMAnalyzer(CGEDCOMDoc& document, CGEDCOMImportOptionsDoc& options);
    GedcomAnalysis Run();

private:
    bool OpenAndCheckHead();
    // An 8-bit set declared for a file whose bytes are UTF-8: the user
    // chooses how it is read, and the log says which.
    void CheckDeclaredCharSet();
    void ReadRecordHead();
    void ReadHeaderLine();
    void ReadSubmitterLine();
    void ReadRecordLine();
    void ListKeyedLine();
    // The list of the definition records of a level-0 tag; null for others.
    QList<GedcomRecordLists::Definition>* DefinitionList(int tag);
    void Finish(bool cancelled, bool trailerSeen, qint64 elapsedMs);
    void BuildStatistics(bool cancelled, bool trailerSeen, qint64 elapsedMs);
    void BuildHeaderTexts();

    CGEDCOMDoc& m_doc;
    CGEDCOMImportOptionsDoc& m_options;
    CGEDCOMLineReader& m_reader;
    GedcomRecordLists& m_lists;
    int m_recordTag = 0;
    int m_level1Tag = 0;
    int m_level2Tag = 0;
    QString m_recordKey;
    int m_submitterIndex = -1;
    QString m_lastPlaceKey;
    bool m_placeListed = false;
};
