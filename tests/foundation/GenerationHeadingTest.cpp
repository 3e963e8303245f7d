// Generation headings of reports from the shipped English words.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/GenerationHeading.h"
#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"

namespace {

class GenerationHeading : public ::testing::Test
{
protected:
    // Builds one word file from the fragments and loads it into the global output table, then
    // publishes m_options as the global options document. TearDown has to undo both.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QByteArray words = "TamrixENU 1.0\n";
        for (const char* fragment : {"310-markup.txt", "425-links.txt", "455-generations.txt"}) {
            QFile file(QStringLiteral(TAMRIX_SOURCE_DIR "/resources/lang/ENU/") + QLatin1String(fragment));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fragment;
            words += file.readAll();
        }
        const QString path = m_dir.filePath(QStringLiteral("TamrixENU.txt"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(words);
        // Closing writes the buffered words to disk before the loader opens the same path.
        out.close();
        // The headings are report words: only the output table has them.
        ASSERT_TRUE(LoadOutputLanguageFile(path));
        m_options.Language = 1033;
        m_options.LanguageOutput = 1033;
        SetOptionsDoc(&m_options);
    }
    // Clears the options pointer while m_options still exists. GoogleTest also calls this after a
    // failed assertion in SetUp.
    void TearDown() override
    {
        SetOptionsDoc(nullptr);
        UnloadOutputLanguageFile();
    }

    QTemporaryDir m_dir;
    COptionsDoc m_options;
};

TEST_F(GenerationHeading, EveryStyleForAncestorsAndDescendants)
{
    struct Case
    {
        int style;
        int generation;
        bool ancestors;
        const char* expected;
    };
    // In style 5 the number of greats is the generation less 3: generation 6 gives 3rd and 14
    // gives 11th, while 4 and 5 write the word out once and twice. Style 6 puts the same word in
    // parentheses after the ordinal, but generation 1 has no such word and no parentheses. Styles
    // 1 and 7 give an empty heading.
    const Case cases[] = {
        {2, 1, true, "First Generation"},
        {2, 12, false, "Twelfth Generation"},
        {3, 4, true, "Generation 4"},
        {4, 4, false, "Gen. 4"},
        {5, 1, true, ""},
        {5, 2, true, "parent"},
        {5, 2, false, "child"},
        {5, 3, true, "grandparent"},
        {5, 3, false, "grandchild"},
        {5, 4, true, "great-grandparent"},
        {5, 5, false, "great-great-grandchild"},
        {5, 6, true, "3rd great-grandparent"},
        {5, 14, false, "11th great-grandchild"},
        {6, 1, false, "First Generation"},
        {6, 3, false, "Third Generation (grandchild)"},
        {6, 7, true, "Seventh Generation (4th great-grandparent)"},
        {1, 3, true, ""},
        {7, 3, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " generation " << c.generation);
        // Starting with old text shows that the heading is replaced, even by an empty one, and not
        // appended to.
        QString heading = QStringLiteral("old text");
        EXPECT_EQ(FormatGenerationHeading(heading, c.style, c.generation, c.ancestors).toStdString(), c.expected);
        EXPECT_EQ(heading.toStdString(), c.expected);
    }
}

} // namespace
