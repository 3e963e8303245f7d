#pragma once

#include "platform/FileKinds.h"

#include <QList>
#include <QString>

#include <memory>

class CMyFileDialog;
class QWidget;

// The one dialog every save of the program asks its file name through. It
// offers the save's own file types and nothing else (never the family
// database type unless a family database is written), gives a typed name
// without extension its type's extension, refuses a file of another kind
// (read from its contents) with a message saying what it is, and asks the
// usual question before a file of the same kind is replaced.
//
// Guarantees:
// - A name the dialog returns is either free or holds a file of the chosen
//   type's kind that the user agreed to replace.

// One file type a save offers.
struct SaveFileType
{
    QString filter;    // "Chart options (*.tco)"
    QString extension; // "tco": without the dot
    FileKind kind = FileKind::Binary;
};

// A type named name, with its extension's pattern in the filter.
SaveFileType MakeSaveFileType(const QString& name, const QString& extension, FileKind kind);

// The program's own file types.
namespace SaveFileTypes {
SaveFileType FamilyDatabase();
SaveFileType ChartOptions();
SaveFileType ReportOptions();
SaveFileType Chart();
SaveFileType Report();
SaveFileType Rtf();
SaveFileType Html();
SaveFileType Text();
SaveFileType Gedcom();
SaveFileType ExportOptions();
SaveFileType Query();
SaveFileType Png();
SaveFileType Jpeg();
SaveFileType Bmp();
SaveFileType Backup();
} // namespace SaveFileTypes

// The dialog, ready to run (pictures of it are taken from here too). start
// is a file to propose or a folder to begin in.
std::unique_ptr<CMyFileDialog> MakeSaveFileDialog(QWidget* parent, const QString& title, const QString& start,
    const QList<SaveFileType>& types, int selected = 0);

// Runs the dialog: the chosen path, or empty when cancelled; selected takes
// the index of the type chosen.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start, const QList<SaveFileType>& types,
    int* selected = nullptr);

// A name typed without an extension gets the type's (the dialog does the
// same); a name with one keeps it.
QString WithSaveExtension(const QString& path, const SaveFileType& type);
