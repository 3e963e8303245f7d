/*
 * Keeps one constant form for each known output format code and answers questions about a form by
 * comparing that code. Of hands out references to function statics, so callers share the forms and
 * never own them.
 */
#include "layout/OutputForm.h"

#include "layout/GenDoc.h"

const COutputForm& COutputForm::Of(int outputFormat)
{
    static const COutputForm forms[] = {COutputForm(CGenDoc::kRtf), COutputForm(CGenDoc::kHtml),
        COutputForm(CGenDoc::kText), COutputForm(CGenDoc::kNative), COutputForm(CGenDoc::kJpeg),
        COutputForm(CGenDoc::kBmp), COutputForm(CGenDoc::kPng), COutputForm(CGenDoc::kSvg),
        COutputForm(CGenDoc::kPdf)};
    // The fallback carries -1 and not the code asked for, so Code() does not tell which unknown
    // code came in.
    static const COutputForm unknown(-1);
    for (const COutputForm& form : forms) {
        if (form.m_code == outputFormat)
            return form;
    }
    return unknown;
}

bool COutputForm::IsStoredCode(int outputFormat)
{
    // This range test depends on the numeric order of the codes: one added between kRtf and kPng
    // becomes storable without a change here.
    return outputFormat >= CGenDoc::kRtf && outputFormat <= CGenDoc::kPng;
}

bool COutputForm::KeepsRecords() const
{
    return m_code == CGenDoc::kNative;
}

bool COutputForm::WritesRtfFile() const
{
    return m_code == CGenDoc::kRtf;
}

bool COutputForm::WritesWebPages() const
{
    return m_code == CGenDoc::kHtml;
}

bool COutputForm::IsPlainText() const
{
    return m_code == CGenDoc::kText;
}

bool COutputForm::IsDocument() const
{
    return KeepsRecords() || WritesRtfFile() || WritesWebPages() || IsPlainText();
}

FileKind COutputForm::FileKindOr(FileKind recordsKind) const
{
    switch (m_code) {
    case CGenDoc::kRtf: return FileKind::Rtf;
    case CGenDoc::kHtml: return FileKind::Html;
    case CGenDoc::kText: return FileKind::Text;
    case CGenDoc::kJpeg: return FileKind::Jpeg;
    case CGenDoc::kBmp: return FileKind::Bmp;
    case CGenDoc::kPng: return FileKind::Png;
    case CGenDoc::kSvg: return FileKind::Svg;
    case CGenDoc::kPdf: return FileKind::Pdf;
    // Both kNative and the unknown form end here.
    default: return recordsKind;
    }
}
