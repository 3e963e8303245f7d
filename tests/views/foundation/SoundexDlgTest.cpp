/*
 * Checks a dialog that shows a phonetic key and a Soundex code for the name typed into it. The
 * first test feeds the name field piece by piece, as a whole and empty, and compares both codes
 * after each change. The second follows one dialog through opening, deactivation, closing and
 * reopening. Both read the displayed text through a lookup by control ID.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include "views/foundation/SoundexDlg.h"
#include "ui/ControlNames.h"

namespace {

// A missing control gives a marker instead of an empty string, because an empty Soundex field is a
// valid result here.
QString FieldText(const CSoundexDlg& dlg, int controlId)
{
    const auto* edit = FindControl<QLineEdit>(&dlg, controlId);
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
    // The pieces add up: "J" and "ackson" make "Jackson", and the empty piece must leave the codes
    // alone. Short keys are padded with spaces to four characters. In J222 the letters c, k and s
    // each give a 2.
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
    // The double l counts once: M, 4 for l, 6 for r, then a zero to fill up.
    EXPECT_EQ(dlg.soundex(), QStringLiteral("M460"));
    dlg.nameEdit()->clear();
    // With no name the key is still four characters of padding, while the Soundex code is truly
    // empty.
    EXPECT_EQ(FieldText(dlg, CSoundexDlg::kPhoneticKeyControl), QStringLiteral("    "));
    EXPECT_EQ(FieldText(dlg, CSoundexDlg::kSoundexControl), QString());
    EXPECT_EQ(dlg.name(), QString());
}

TEST(SoundexDlg, OpensPinnedWithoutIconBesideItsOwnerAndKeepsTheNameWhenReopened)
{
    QWidget owner;
    // The owner deletes the dialog as its Qt child, so the test does not.
    auto* dlg = new CSoundexDlg(&owner);
    int reports = 0;
    QObject::connect(dlg, &CPinnableDialog::toolClosed, dlg, [&reports] { ++reports; });

    ASSERT_TRUE(dlg->Open(true, true));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->isPinned());
    EXPECT_TRUE(dlg->pinButton()->isHidden());
    EXPECT_EQ(dlg->templateId(), CSoundexDlg::kTemplateId);

    // Pinned, it stays while the user works in the main window.
    EXPECT_FALSE(dlg->OnDeactivate());
    EXPECT_TRUE(dlg->isVisible());

    dlg->nameEdit()->setText(QStringLiteral("Jackson"));
    // Rejecting only hides the dialog; the object and its fields must survive for the second Open.
    dlg->reject();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(reports, 1);

    // The main window keeps the dialog and opens it again with what it showed.
    ASSERT_TRUE(dlg->Open(true, true));
    EXPECT_EQ(FieldText(*dlg, CSoundexDlg::kNameControl), QStringLiteral("Jackson"));
    EXPECT_EQ(FieldText(*dlg, CSoundexDlg::kPhoneticKeyControl), QStringLiteral("JKXN"));
    EXPECT_EQ(FieldText(*dlg, CSoundexDlg::kSoundexControl), QStringLiteral("J222"));
}
