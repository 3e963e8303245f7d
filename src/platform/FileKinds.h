#pragma once

#include <QByteArray>
#include <QString>

// What a file on disk is, read from its first bytes, and the one check every
// save runs before it writes over a file the user named.
//
// Guarantees:
// - A file is judged by its contents, never by its name: a family database
//   renamed "notes.txt" is still a family database.
// - CheckSaveTarget never lets a file of another kind
//   be replaced (a family database above all): the user is told what the
//   file is and the caller writes nothing. A missing or empty file, or one
//   of the kind being written, may be replaced.
// - Reading the head never changes the file.

enum class FileKind {
    Missing,        // nothing of that name
    Folder,         // a folder of that name
    Unreadable,     // a file that could not be read
    Empty,          // a file of no bytes
    FamilyDatabase, // a database file of this program
    Database,       // another program's database file
    ReportOptions,
    ChartOptions,
    ChartDocument,
    ReportDocument,
    Query,
    ExportOptions,
    SpellDictionary,
    ProgramFile, // another file of this program's own
    Rtf,
    Html,
    Gedcom,
    Text, // plain text without any mark (text reports, logs, word lists)
    Png,
    Jpeg,
    Bmp,
    Gif,
    Tiff,
    Svg,
    Pdf,
    Zip,
    Binary, // bytes of a kind not known here
};

// The kind of a file from its first bytes (a few hundred are enough).
FileKind IdentifyFileHead(const QByteArray& head);
// The kind of the file at path, read from its first bytes.
FileKind IdentifyFile(const QString& path);
// The kind a picture of this format (its extension or Qt's format name,
// letter case ignored) is written as; Binary for a format not known here.
FileKind PictureFileKind(const QString& format);
// The kind, as a message names it ("a family database").
QString FileKindName(FileKind kind);
// True when a file of kind existing may be replaced by one of kind writing.
bool MayReplace(FileKind existing, FileKind writing);

// The message that refuses to write over path, a file of kind existing.
QString SaveTargetRefusal(const QString& path, FileKind existing);
// True when path may be written as a file of kind writing; existing takes
// the kind found there. Tells nothing: for writers that report on their own.
bool MayWriteOver(const QString& path, FileKind writing, FileKind* existing = nullptr);

// Before path is written as a file of kind writing: true when nothing is
// there, or a file of the same kind is. Otherwise the user is told what the
// file is and that nothing was written, and false is returned. Asks nothing:
// the question belongs to the dialog that chose the name.
bool CheckSaveTarget(const QString& path, FileKind writing);
