// File names of a generated report: the HTML pages from the page prefix and
// the name suggested for an untitled report, none able to leave the folder.
#include "reports/ReportFileNames.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportFileNames, HtmlPagesFromThePrefix)
{
    struct Case {
        const char* prefix;
        int first;
        int count;
        QStringList expected;
    };
    const Case cases[] = {
        {"tmweb", 1, 3, {"tmweb01", "tmweb02", "tmweb03"}},
        {"tmweb", 0, 1, {"tmweb00"}},
        {"my pages", 99, 2, {"mypages99", "mypages100"}},
        {"../up", 1, 1, {"___up01"}},
        {"a/b:c", 1, 1, {"a_b_c01"}},
        {"", 1, 2, {"01", "02"}},
        {"tmweb", 1, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlPageFileNames(QString::fromLatin1(c.prefix), c.first, c.count), c.expected) << c.prefix;
}

TEST(ReportFileNames, SuggestedNameCutsAtTheColon)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Report: 1850", "Report.trt"},
        {"Descendants of Thomas", "Descendants of Thomas.trt"},
        {"  Hartwell family : 1800-1900", "Hartwell family.trt"},
        {"../../etc/passwd", "etcpasswd.trt"},
        {": nothing before", "Report.trt"},
        {"", "Report.trt"},
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(SuggestedReportFileName(QString::fromLatin1(title)), QString::fromLatin1(expected)) << title;
}

} // namespace
