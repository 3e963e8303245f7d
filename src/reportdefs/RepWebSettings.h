// What a report written as web pages settles before it runs: the folder the
// pages go to, the file-name prefix of the pages and which earlier pages of
// that prefix are replaced.
//
// Guarantees:
//   * The prefix is made only of letters, digits, "-", "_" and "."; anything
//     else the tokens or the user bring in is dropped, and a prefix left
//     empty becomes "tmweb". It never names a folder or climbs out of one.
//   * Replacing never empties the folder: only the files this program writes
//     for the prefix (its pages "<prefix>*.htm" and pictures
//     "<prefix>*.jpg", ".png", ".gif") are counted and removed, and only
//     when RemoveExisting is 1. Read-only files and folders stay.
#pragma once

#include <QString>
#include <QStringList>

namespace RepWebSettings {

inline constexpr const char* kDefaultPrefix = "tmweb";

// The first letter of each blank-separated word.
QString Initials(const QString& name);
// The word of "[TYPE]" for a report type (empty for types without one).
QString TypeWord(int reportType);
// Replaces "[WEB]" (the initials of the first person's name; removed when
// there is none), "[TYPE]", "[SHORTTYPE]" (the first three characters of the
// type word) and "[DATATYPE]", in that order, then keeps the safe characters.
QString ExpandPrefix(const QString& pattern, int reportType, const QString& firstPersonName, const QString& dataType);
QString SafePrefix(const QString& prefix);

// Whether the folder must be asked for: the preference says so, the folder
// does not exist or the path names a file.
bool MustAskFolder(const QString& folder, bool folderPrompt);

// The files of the folder that the program writes for the prefix, sorted.
QStringList OwnFiles(const QString& folder, const QString& prefix);

// What happens to earlier pages of the prefix.
struct ReplacePlan
{
    QStringList files;  // the program's own files of the prefix found there
    QList<QByteArray> identities; // each file as found (device, node, time, size)
    int questionId = 0; // the confirmation to ask; 0 to ask nothing
    bool remove = false;
};
ReplacePlan PlanReplace(const QString& folder, const QString& prefix, int removeExisting, bool confirmReplace);
// The confirmation text of a plan (empty when nothing is asked).
QString ReplaceQuestion(const ReplacePlan& plan, const QString& folder, const QString& prefix);
// Removes the plan's files when it says so; the number removed. Run once
// the new pages are written whole: a file written again since the plan was
// made (a new page in an earlier one's place) is not the file the plan found
// and stays.
int ApplyReplace(const ReplacePlan& plan);

} // namespace RepWebSettings
