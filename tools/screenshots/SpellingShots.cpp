// Pictures of the spelling windows and the small controls.
#include "Shots.h"

#include "views/eventtags/SentenceFieldCodeDlg.h"
#include "layout/GenDoc.h"
#include "views/prefs/PrShtSpellOptions.h"
#include "views/layout/FindObjectDialog.h"

#include "views/places/PlacePartsDialog.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "ui/controls/SelectIconDlg.h"
#include "shell/TipDlg.h"
#include "ui/controls/ColorChooserButton.h"
#include "views/layout/LineStyleDialog.h"
#include "prefs/SpellChecker.h"
#include "ui/controls/CheckComboBox.h"
#include "views/prefs/SpellCheckDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The checker over the US dictionary shipped beside the program.
CSpellChecker& ShotChecker(const ShotContext& context)
{
    // One checker serves both the spelling dialog and the options sheet, and the dictionary is
    // loaded on the first call only. Words added by one shot are thus still there in the next.
    static CSpellChecker checker;
    static bool loaded = false;
    if (!loaded) {
        COptionsDoc& options = GetOptionsDoc();
        // The user dictionary is pointed at the scratch folder before Initialize, so that the
        // checker starts with that path in the options.
        options.UserDic = *context.scratch + QStringLiteral("/UserENU.tdt");
        checker.Initialize();
        // Clearing first leaves just the words of MainENU.tdt, whatever Initialize may have put
        // there.
        checker.GetMainDictionary()->Clear();
        checker.GetMainDictionary()->Load(QCoreApplication::applicationDirPath() + QStringLiteral("/MainENU.tdt"));
        loaded = true;
    }
    return checker;
}

const ShotRegistration spellCheck("spell-check-dialog", [](const ShotContext& context) {
    // The text has two misspelt words, "setled" in plain type and "Thier" in bold. The editor is
    // declared before the dialog that points to it, so it is destroyed after it.
    QTextEdit target;
    QTextCursor cursor(target.document());
    cursor.insertText(QStringLiteral("The family setled near the river in 1852. "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Thier "), bold);
    // The plain format is passed explicitly because the cursor would otherwise carry on in the
    // bold of the word before.
    cursor.insertText(QStringLiteral("eldest son was baptised in the parish church."), QTextCharFormat());
    SpellCheckDialog dialog(&ShotChecker(context), &target);
    dialog.resize(460, 340);
    if (!dialog.Start()) {
        SaveShot(nullptr, "spell-check-dialog");
        return;
    }
    dialog.show();
    SaveShot(&dialog, "spell-check-dialog");
});

const ShotRegistration checkCombo("check-combo-box", [](const ShotContext&) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* combo = new CCheckComboBox(&host);
    layout->addWidget(combo);
    layout->addStretch();
    // Each item has a bit of its own, and all but the heading have a code. The selection below
    // names the codes of Births and Residences, each ended by a semicolon, while its mask holds
    // the bit of Residences alone.
    combo->AddItem(QStringLiteral("Vital events"), 0x1, 0, QString(), CCheckComboItems::kExpanded);
    combo->AddItem(QStringLiteral("Births"), 0x2, 1, QStringLiteral("I2B"));
    combo->AddItem(QStringLiteral("Deaths"), 0x4, 1, QStringLiteral("I2D"));
    combo->AddItem(QStringLiteral("Residences"), 0x8, 0, QStringLiteral("I2R"));
    combo->SetSelection(0x8, QStringLiteral("I2B;I2R;"));
    host.resize(300, 200);
    host.show();
    combo->showPopup();
    // The drop-down is a window of its own: picture the combo and its tree.
    SaveShot(&host, "check-combo-box");
    // This must come before hidePopup, while the drop-down is still open.
    SaveShot(combo->DropDown(), "check-combo-box-drop-down");
    combo->hidePopup();
});

const ShotRegistration mainMenu("main-menu-open", [](const ShotContext& context) {
    QMenuBar* bar = context.frame->menuBar();
    const QList<QAction*> menus = bar->actions();
    if (menus.isEmpty() || !menus.first()->menu()) {
        SaveShot(nullptr, "main-menu-open");
        return;
    }
    QMenu* file = menus.first()->menu();
    // popup() returns at once, where exec() would wait for the menu to close. The point is the
    // lower left corner of the first title, turned from menu bar to screen coordinates.
    file->popup(bar->mapToGlobal(bar->actionGeometry(menus.first()).bottomLeft()));
    QApplication::processEvents();
    SaveShot(file, "main-menu-open");
    // The frame stays in use for later shots, so the menu is not left open over it.
    file->hide();
});

const ShotRegistration placeParts("place-parts-dialog", [](const ShotContext& context) {
    CPlacePartsDialog dialog(context.doc);
    // Level 3 is left unset between levels 2 and 4, so the picture includes a place with a gap in
    // its levels.
    dialog.SetPart(CPlaceParts::kLevel1, QStringLiteral("England"));
    dialog.SetPart(CPlaceParts::kLevel2, QStringLiteral("Leicestershire"));
    dialog.SetPart(CPlaceParts::kLevel4, QStringLiteral("Ashby de la Zouch"));
    dialog.SetPart(CPlaceParts::kSites, QStringLiteral("Mill Lane"));
    dialog.SetPart(CPlaceParts::kUnassigned, QStringLiteral("Number 4"));
    dialog.show();
    SaveShot(&dialog, "place-parts-dialog");
});

const ShotRegistration lineStyle("line-style-dialog", [](const ShotContext&) {
    CLineStyleDialog dialog;
    dialog.m_nWidth = 1;
    dialog.m_nStyle = 2;
    dialog.m_Color = 0x00A03000;
    dialog.show();
    SaveShot(&dialog, "line-style-dialog");
});

const ShotRegistration colourButtons("colour-font-buttons", [](const ShotContext&) {
    // The buttons are handed the addresses of the font and the colour. Static storage keeps both
    // valid longer than the buttons themselves.
    static CLogFontEx font;
    font.lfFaceName = QStringLiteral("DejaVu Serif");
    // By the LOGFONT convention a negative height asks for the height of the characters, not of
    // the whole cell.
    font.lfHeight = -110;
    font.lfWeight = 700;
    font.colour = 0x00800000;
    static unsigned colour = 0x0000A0FF;
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* fontButton = new CColorChooserButton(&host);
    fontButton->SetFontEntry(&font, 0, QStringLiteral("Notes"), nullptr);
    auto* colourButton = new CColorChooserButton(&host);
    colourButton->SetColorVariable(&colour);
    layout->addWidget(fontButton);
    layout->addWidget(colourButton);
    host.resize(240, 100);
    host.show();
    SaveShot(&host, "colour-font-buttons");
});

const ShotRegistration tipOfTheDay("tip-of-the-day", [](const ShotContext&) {
    CTipDlg dialog;
    dialog.show();
    // Without an open tip file the null widget turns the picture into a failure, instead of saving
    // a dialog with no tip.
    SaveShot(dialog.IsFileOpen() ? &dialog : nullptr, "tip-of-the-day");
});

const ShotRegistration selectIcon("select-icon-dialog", [](const ShotContext& context) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(40, 110, 180));
    const QString path = *context.scratch + QStringLiteral("/box.ico");
    // The writer is a temporary, so the file is closed at the end of this statement, before the
    // dialog is given its path.
    QImageWriter(path, "ico").write(image);
    CSelectIconDlg dialog(path, 0);
    dialog.show();
    SaveShot(&dialog, "select-icon-dialog");
});

} // namespace

// The options sheet on each of its pages, over the shipped US dictionary
// and a small misspellings table.
const ShotRegistration spellOptions("spelling-options-sheet", [](const ShotContext& context) {
    COptionsDoc& options = GetOptionsDoc();
    CSpellChecker& checker = ShotChecker(context);
    options.CommonDic = *context.scratch + QStringLiteral("/CommonENU.tcm");
    QFile common(options.CommonDic);
    if (common.open(QIODevice::WriteOnly))
        common.write("teh=the\r\nrecieve=receive\r\nseperate=separate\r\nwich=which\r\n");
    common.close();
    // The checker is shared and lives on, so the names are added only while the user dictionary is
    // empty; a second run would not add them twice.
    if (CSpellDictionary* user = checker.GetUserDictionary(); user && user->GetCount() == 0)
        for (const char* word : {"Quennell", "Tullamore", "Offaly"})
            user->AddWord(QString::fromLatin1(word));
    CPrShtSpellOptions sheet;
    sheet.Init(&checker);
    sheet.show();
    const char* const names[] = {"spelling-options-general", "spelling-options-main", "spelling-options-user",
                                 "spelling-options-common"};
    // The limit, the names and the tabs must agree: index 2, for instance, is saved as the user
    // page. A page added to the sheet needs a name and a higher limit.
    for (int page = 0; page < 4; ++page) {
        sheet.Tabs()->setCurrentIndex(page);
        SaveShot(&sheet, names[page]);
    }
});

// A const object at namespace scope has internal linkage, so the registrations outside the unnamed
// namespace are private to this file too.
const ShotRegistration fieldCode("sentence-field-code-dialog", [](const ShotContext&) {
    CSentenceFieldCodeDlg dialog;
    dialog.SetCode(QStringLiteral("[D]"));
    dialog.show();
    SaveShot(&dialog, "sentence-field-code-dialog");
});

const ShotRegistration findObject("find-object-dialog", [](const ShotContext& context) {
    // The dialog keeps to a document made just for this shot; it is declared first so that it
    // outlives the dialog.
    CGenDoc document;
    document.SetDatabaseDoc(context.doc);
    CFindObjectDialog dialog;
    dialog.SetDocument(&document);
    dialog.m_findText = QStringLiteral("Quennell");
    dialog.m_kind = CFindObjectDialog::kChartBoxes;
    dialog.show();
    SaveShot(&dialog, "find-object-dialog");
});
