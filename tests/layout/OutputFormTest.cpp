// The output forms: each output format code answers what it writes once,
// and a drawing object written in a picture form or under an unknown code
// writes neither its record nor a document's markup.
#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/OutputForm.h"

#include <gtest/gtest.h>

namespace {

// One table drives each predicate of COutputForm, so a new format code needs one row here. The
// rows -1 and 42 are codes with no format: they must get a form that writes nothing and the file
// kind handed in as the fallback.
TEST(OutputFormTest, EachCodeAnswersWhatItWrites)
{
    struct FormCase
    {
        int code;
        bool records, rtf, web, text;
        FileKind kind;
        bool stored;
    };
    const FormCase cases[] = {
        {CGenDoc::kRtf, false, true, false, false, FileKind::Rtf, true},
        {CGenDoc::kHtml, false, false, true, false, FileKind::Html, true},
        {CGenDoc::kText, false, false, false, true, FileKind::Text, true},
        {CGenDoc::kNative, true, false, false, false, FileKind::ReportDocument, true},
        {CGenDoc::kJpeg, false, false, false, false, FileKind::Jpeg, true},
        {CGenDoc::kBmp, false, false, false, false, FileKind::Bmp, true},
        {CGenDoc::kPng, false, false, false, false, FileKind::Png, true},
        {CGenDoc::kSvg, false, false, false, false, FileKind::Svg, false},
        {-1, false, false, false, false, FileKind::ReportDocument, false},
        {42, false, false, false, false, FileKind::ReportDocument, false},
    };
    for (const FormCase& c : cases) {
        const COutputForm& form = COutputForm::Of(c.code);
        EXPECT_EQ(form.KeepsRecords(), c.records) << c.code;
        EXPECT_EQ(form.WritesRtfFile(), c.rtf) << c.code;
        EXPECT_EQ(form.WritesWebPages(), c.web) << c.code;
        EXPECT_EQ(form.IsPlainText(), c.text) << c.code;
        // The expected answer comes from the row's four writing columns, so a form counts as a
        // document when one of them is true and the picture rows, with all four false, do not.
        EXPECT_EQ(form.IsDocument(), c.records || c.rtf || c.web || c.text) << c.code;
        EXPECT_EQ(form.FileKindOr(FileKind::ReportDocument), c.kind) << c.code;
        EXPECT_EQ(COutputForm::IsStoredCode(c.code), c.stored) << c.code;
    }
    EXPECT_EQ(COutputForm::Of(CGenDoc::kPng).Code(), CGenDoc::kPng);
    // The document's form is the form of its output format.
    CGenDoc doc;
    doc.m_nOutputFormat = CGenDoc::kHtml;
    // Addresses are compared, not values: Of must hand back the same object for the same code each
    // time, and a form returned from a copy would fail here.
    EXPECT_EQ(&doc.Form(), &COutputForm::Of(CGenDoc::kHtml));
    CLayoutArchive archive(&doc);
    EXPECT_EQ(&archive.Form(), &COutputForm::Of(CGenDoc::kHtml));
    EXPECT_TRUE(CLayoutArchive().Form().KeepsRecords()) << "a lone object is written as its record";
}

TEST(OutputFormTest, AnObjectInAPictureFormWritesALineEndOnly)
{
    // The casts give the list one element type, which the deduction in a braced loop needs
    // whatever type the constants have.
    for (int code : {int(CGenDoc::kPng), int(CGenDoc::kSvg), 42}) {
        // The object gets no document of its own, so the form that silences it has to come from
        // the archive's document.
        CDrawObj object(PageRect{0, 0, 200, 100});
        CGenDoc doc;
        doc.m_nOutputFormat = code;
        CLayoutArchive out(&doc);
        object.Serialize(out);
        EXPECT_EQ(out.Bytes(), QByteArray("\n")) << code;
    }
}

} // namespace
