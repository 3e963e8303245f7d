// Pictures of the shell's own windows and controls: the About box, one of
// its documents, and the hexagon colour picker with its swatches.
#include "Shots.h"

#include "shell/AboutDlg.h"
#include "shell/MainFrame.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/HexColorPicker.h"
#include "ui/RichMessageBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const ShotRegistration kAbout("shell-about", [](const ShotContext& context) {
    CAboutDlg dialog(context.frame);
    dialog.show();
    SaveShot(&dialog, "about-box");
    // The document the first button shows, drawn by the message dialog.
    const CRichMessageBox::Runner previous = CRichMessageBox::SetRunner([](CRichMessageBox& box) {
        box.show();
        SaveShot(&box, "about-document");
        box.hide();
        return box.defaultButtonId();
    });
    dialog.ShowDocument(CAboutDlg::kProgramButton);
    CRichMessageBox::SetRunner(previous);
    dialog.hide();
});

const ShotRegistration kColours("shell-colour-picker", [](const ShotContext&) {
    QWidget host;
    host.setWindowTitle(QStringLiteral("Colours"));
    auto* picker = new CHexColorPicker(&host);
    picker->setFixedSize(picker->sizeHint());
    picker->SetColour(0x3399FF);
    auto* swatches = new QVBoxLayout;
    for (const auto& [colour, nearest] : {std::pair{0x3399FFu, true}, std::pair{0x3399FFu, false},
             std::pair{0x996633u, false}}) {
        auto* swatch = new CColorButton(&host, nearest, !nearest);
        swatch->setFixedSize(64, 28);
        swatch->SetColour(colour);
        swatches->addWidget(swatch);
    }
    swatches->addStretch(1);
    auto* layout = new QHBoxLayout(&host);
    layout->addWidget(picker);
    layout->addLayout(swatches);
    host.show();
    SaveShot(&host, "hex-colour-picker");
});

} // namespace
