// What a page-layout document is written as: its own records (the file
// that is read back later), an RTF document, web pages, plain text or a
// picture. The drawing objects ask the form what to write instead of
// comparing output format codes, and the report formats are output forms
// with their markup added, so that each of these answers is given once.
//
// Guarantees:
//   * One form per output format code, without state; a code the program
//     does not know is a form that writes none of the documents.
//   * A form answers exactly one of KeepsRecords, WritesRtfFile,
//     WritesWebPages and IsPlainText for the document codes, and none of
//     them for the picture codes.
#pragma once

#include "platform/FileKinds.h"

class COutputForm
{
public:
    static const COutputForm& Of(int outputFormat);
    // Whether a code read from a document file names one of the output
    // formats such a file may keep.
    static bool IsStoredCode(int outputFormat);

    // The page-layout document's output format code of the form.
    int Code() const { return m_code; }
    // The document's own records, every object whole, to be read back.
    bool KeepsRecords() const;
    // An RTF document: objects as RTF drawing objects and pictures, tables
    // as RTF rows; read back and measured as the report's own RTF.
    bool WritesRtfFile() const;
    // A set of linked web pages.
    bool WritesWebPages() const;
    // Plain text, which draws no lines and keeps no formatting.
    bool IsPlainText() const;
    // One of the four above rather than a picture.
    bool IsDocument() const;
    // The kind of the file written: the form's own, or for the document's
    // own records the kind given.
    FileKind FileKindOr(FileKind recordsKind) const;

protected:
    explicit COutputForm(int outputFormat)
        : m_code(outputFormat)
    {
    }
    ~COutputForm() = default;

private:
    int m_code = 0;
};
