/*
 * Types a name into the dialog piece by piece and reads both code fields after each piece, then
 * does the same for a text set whole and for a cleared field.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "foundation/gui/SoundexDlg.h"

namespace {

QString FieldText(const CSoundexDlg& dlg, int controlId)
{
    // A field is found by its control number as object name; a missing one gives a text that fails
    // the comparison instead of a null access.
    const auto* edit = dlg.findChild<QLineEdit*>(QString::number(controlId));
    return edit ? edit->text() : QStringLiteral("<missing>");
}

} // namespace

TEST(SoundexDlg, ShowsBothCodesOfTheNameAsItIsTyped)
{
    CSoundexDlg dlg;
    dlg.show();

    struct Step
    {
        const char* typed;   // typed at the end of the name field
        const char* phonetic;
        const char* soundex;
    };
    // The steps build on one another to "Jackson". Short phonetic keys are filled up with blanks,
    // Soundex codes with zeros.
    const Step steps[] = {
        {"J", "J   ", "J000"},
        {"ackson", "JKXN", "J222"},
        {"", "JKXN", "J222"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        dlg.nameEdit()->insert(QString::fromUtf8(s.typed));
        EXPECT_EQ(FieldText(dlg, CSoundexDlg::kPhoneticKeyControl), QString::fromUtf8(s.phonetic));
        EXPECT_EQ(FieldText(dlg, CSoundexDlg::kSoundexControl), QString::fromUtf8(s.soundex));
    }
    EXPECT_EQ(FieldText(dlg, CSoundexDlg::kNameControl), QStringLiteral("Jackson"));

    // Text set as a whole (pasted) and cleared.
    dlg.nameEdit()->setText(QStringLiteral("Müller"));
    EXPECT_EQ(dlg.phoneticKey(), QStringLiteral("NLR "));
    // The double l counts once: M, 4 for l, 6 for r, then a zero.
    EXPECT_EQ(dlg.soundex(), QStringLiteral("M460"));
    dlg.nameEdit()->clear();
    // Without a name the phonetic key is still four blanks, while the Soundex code is empty.
    EXPECT_EQ(FieldText(dlg, CSoundexDlg::kPhoneticKeyControl), QStringLiteral("    "));
    EXPECT_EQ(FieldText(dlg, CSoundexDlg::kSoundexControl), QString());
    EXPECT_EQ(dlg.name(), QString());
}
