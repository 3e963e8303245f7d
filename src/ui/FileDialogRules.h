#pragma once

#include <QString>
#include <QStringList>

// The rules of the program's file dialogs as plain functions: how a typed
// file name's extension follows the chosen file type, what a save does with
// a name whose extension belongs to no type, and how a typed folder path is
// judged. The dialogs only apply the answers.
//
// Guarantees:
// - Extensions compare without regard to case; the name's folder part is
//   never changed.

// The name with its extension (the part after the last dot of the file
// name, not of a folder) replaced by ext; without ext the name loses its
// extension. A dot is never doubled.
QString ReplaceExtension(const QString& name, const QString& ext);
// The extension of the file-name part, without the dot; empty for none.
QString ExtensionOf(const QString& name);

// What a save does with the typed name.
struct SaveNameDecision
{
    enum Action {
        Accept,     // go on to the overwrite check with name
        SwitchType, // select file type typeIndex and stay open
        Corrected,  // show name (its extension replaced) and stay open
    };
    Action action = Accept;
    QString name;
    int typeIndex = -1;
};
// typeExtensions: the extension of each file type (empty for a type without
// one); current: the chosen type; defaultExt: used when the type has none.
SaveNameDecision JudgeSaveName(const QString& typed, const QStringList& typeExtensions, int current,
    const QString& defaultExt);

// The type whose extension the typed name has, when it differs from the
// current type's; -1 otherwise.
int TypeOfTypedName(const QString& typed, const QStringList& typeExtensions, int current);

// A typed folder path judged for choosing: accepted as it is, refused with
// a message (2294: a file has that name), or missing (offer to create it).
struct FolderDecision
{
    enum Result { Accepted, IsAFile, Missing, Empty };
    Result result = Empty;
    QString path; // absolute, ending in a separator when accepted
};
FolderDecision JudgeFolderPath(const QString& typed, const QString& currentFolder);

// The completion of a folder path being typed: when exactly one folder in
// the folder the path's last part lies in begins with that part (letter
// case ignored), the path with the last part replaced by that folder's own
// name; empty when none or several begin with it, or the part names a
// folder already. Folder names keep their own case: on this system another
// case would name another folder.
QString CompleteFolderPath(const QString& typed, const QString& currentFolder);

// The file types a file dialog offers, built one document type at a time.
struct FileFilterList
{
    QStringList filters;       // "Family databases (*.tdb)", one per type
    QStringList extensions;    // each type's extension without its dot (CMyFileDialog takes both)
    int selected = -1;         // the type chosen at the start (-1: the first)
    QString defaultSuffix;     // the extension a typed name gets, without its dot
};
// Appends a document type's filter (its name and "*" + its extension) to the
// list. With makeDefault the extension without its dot becomes the default
// suffix and this type the selected one.
void AppendTemplateFilter(FileFilterList& list, const QString& filterName, const QString& filterExt, bool makeDefault);
