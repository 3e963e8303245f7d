/*
 * Builds the fonts page from a table of eight fonts, with one chooser button for each. A button
 * holds a pointer to its font in the options document and writes there itself, so the fonts need
 * no bound row: the page only realigns the style fonts, repaints and notifies. The text expansion
 * and the check box are bound like the controls of other pages.
 */
#include "views/prefs/PrefsFonts.h"

#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"
#include "prefs/PrefsChangeLog.h"
#include "prefs/PrefsPageValues.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ties a button to its font: the control id, the member of the options document, the untranslated
// caption and the button's place in its ring.
struct FontRow
{
    int controlId;
    CLogFontEx COptionsDoc::*font;
    const char* label;
    int kind;       // 24: a style of a base font
    int nextId;     // the next button of its ring
};

constexpr int kStyleKind = 24;

// Following nextId from 1347 leads through 1351, 1350, 1348, 1349, 1352 and 1353 back to 1347.
// 1354 names itself and forms a ring of its own. A new row has to be linked in so that its ring
// still closes.
const FontRow kFontRows[] = {
    {1347, &COptionsDoc::PrimaryFont, QT_TRANSLATE_NOOP("CPrefsFonts", "Primary"), 0, 1351},
    {1351, &COptionsDoc::LabelsFont, QT_TRANSLATE_NOOP("CPrefsFonts", "Labels"), 0, 1350},
    {1350, &COptionsDoc::HeadersFont, QT_TRANSLATE_NOOP("CPrefsFonts", "Headers"), 0, 1348},
    {1348, &COptionsDoc::NotesFont, QT_TRANSLATE_NOOP("CPrefsFonts", "Notes"), 0, 1349},
    {1349, &COptionsDoc::ListsFont, QT_TRANSLATE_NOOP("CPrefsFonts", "Lists"), 0, 1352},
    {1352, &COptionsDoc::MarkFont, QT_TRANSLATE_NOOP("CPrefsFonts", "Marked text"), kStyleKind, 1353},
    {1353, &COptionsDoc::DefaultsFont, QT_TRANSLATE_NOOP("CPrefsFonts", "Default values"), kStyleKind, 1347},
    {1354, &COptionsDoc::AutoTextFont, QT_TRANSLATE_NOOP("CPrefsFonts", "Automatic text"), kStyleKind, 1354},
};

// A change of these fonts is carried into the style fonts.
bool AffectsStyles(int controlId)
{
    // The primary font counts because the styles take its face and height, and the styles
    // themselves because an edit may have given them another face or height.
    return controlId == 1347 || controlId == 1352 || controlId == 1353 || controlId == 1354;
}

} // namespace

CPrefsFonts::CPrefsFonts(COptionsDoc& options, QWidget* parent)
    : CPrefsPage(options, 1575, tr("Fonts"), PrefsChange::kChangeWindows, parent)
{
    // Brings the style fonts in line before any button is given its font.
    options.AlignStyleFonts();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const FontRow& font : kFontRows) {
        auto* button = new CColorChooserButton(this);
        NameControl(button, ControlWordOf(font.label, u"FontButton"), font.controlId);
        m_buttons.append({font.controlId, button});
        grid->addWidget(new QLabel(tr(font.label), this), row, 0);
        grid->addWidget(button, row++, 1);
    }
    // A second pass, because each button is given a pointer to the next one: the first row needs
    // 1351, which doesn't exist until the following row has been built.
    for (const FontRow& font : kFontRows) {
        const QString label = tr(font.label);
        // The button keeps an address inside the options document, so that document must outlive
        // the page.
        button(font.controlId)->SetFontEntry(&(options.*font.font), font.kind, label, button(font.nextId),
            font.kind == kStyleKind ? label : QString());
        const int id = font.controlId;
        connect(button(id), &CColorChooserButton::changed, this, [this, id](int code) {
            if (code == CColorChooserButton::kChangedCode)
                OnFontChanged(id);
        });
    }
    layout->addLayout(grid);
    m_buttonDisplay = new QCheckBox(tr("&Buttons show their fonts"), this);
    BindCheck(m_buttonDisplay, options.FontBtnDisplay);
    layout->addWidget(m_buttonDisplay);
    auto* expansionRow = new QHBoxLayout;
    m_expansion = new QComboBox(this);
    m_expansion->setEditable(true);
    // The items are only suggestions, as the combo is editable; the store takes the number from
    // whatever text stands there.
    for (int percent : {0, 5, 10, 15, 20, 25, 50})
        m_expansion->addItem(PrefsPageValues::PercentText(percent));
    int* expansion = &options.TextExpansion;
    QComboBox* combo = m_expansion;
    BindRow({combo, [combo, expansion] { combo->setEditText(PrefsPageValues::PercentText(*expansion)); }, {},
        [combo, expansion] { *expansion = PrefsPageValues::LeadingNumber(combo->currentText()); }});
    connect(combo, &QComboBox::activated, this, [this] { ChangedWith(ChangeShape::Notify, PrefsChange::kChangeFonts); });
    // Covers typed percentages, for which activated is not emitted.
    connect(combo->lineEdit(), &QLineEdit::textEdited, this,
        [this] { ChangedWith(ChangeShape::Notify, PrefsChange::kChangeFonts); });
    auto* expansionLabel = new QLabel(tr("Text &expansion:"), this);
    expansionLabel->setBuddy(m_expansion);
    expansionRow->addWidget(expansionLabel);
    expansionRow->addWidget(m_expansion);
    expansionRow->addStretch(1);
    layout->addLayout(expansionRow);
    auto* buttons = new QHBoxLayout;
    auto* builtIn = new QPushButton(tr("Defaults"), this);
    NameControl(builtIn, u"fontDefaultsButton", 1391);
    auto* system = new QPushButton(tr("System fonts"), this);
    NameControl(system, u"systemFontsButton", 1392);
    connect(builtIn, &QPushButton::clicked, this, [this] { OnDefaults(false); });
    connect(system, &QPushButton::clicked, this, [this] { OnDefaults(true); });
    buttons->addStretch(1);
    buttons->addWidget(builtIn);
    buttons->addWidget(system);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

// Returns null for an id that is not in the table.
CColorChooserButton* CPrefsFonts::button(int controlId) const
{
    for (const auto& [id, found] : m_buttons) {
        if (id == controlId)
            return found;
    }
    return nullptr;
}

void CPrefsFonts::OnFontChanged(int controlId)
{
    if (AffectsStyles(controlId)) {
        options().AlignStyleFonts();
        // Realigning changed these fonts behind their buttons' backs, so the buttons must be
        // repainted.
        for (int style : {1352, 1353, 1354})
            button(style)->update();
    }
    // The button has already written the font, so nothing is left to store.
    Notify(PrefsChange::kChangeFonts);
}

void CPrefsFonts::LoadOptions()
{
    // The buttons read their fonts through pointers, so a repaint is all a load needs.
    for (const auto& entry : m_buttons)
        entry.second->update();
}

void CPrefsFonts::OnDefaults(bool systemFonts)
{
    StoreRunNotifyLoad([this, systemFonts] { options().ResetFontDefaults(systemFonts); }, PrefsChange::kChangeFonts);
}
