// The hidden report that previews of sentences are told through: the report
// options of the preference's preview options file, or the default report
// options when it names none that can be read, bound to the open database.
// Nothing of it is shown; one preview at a time, on the program's thread.
#pragma once

#include <QString>

#include <memory>

class CRepOptionsDoc;

struct CPreviewReport
{
    std::unique_ptr<CRepOptionsDoc> options;
};

// Opens the preview report; false without an open database (there is then
// nothing to tell a sentence with).
bool OpenPreviewReport(CPreviewReport& preview);
void ClosePreviewReport(CPreviewReport& preview);

// A sentence as stored (rich text with its field codes and its private
// passages in escaped braces) told with the data of its owner, a person,
// through the preview report: its private passages kept or left out as the
// preview options' private-text switch says, as a report made with those
// options tells them. Without a database the sentence comes back as it is.
QString ExpandWithPreviewReport(const QString& sentence, int ownerId, int sample1, int sample2, unsigned options);
