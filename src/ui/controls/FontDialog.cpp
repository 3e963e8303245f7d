/*
 * Wraps Qt's font chooser, a colour button and letter-case buttons in one dialog that edits a copy
 * of a font description. The constructor records the font the chooser shows at the start;
 * touched() compares the current font with it and adds the colour flag, and MergeInto hands the
 * result to MergeTouchedFont. The caller's description stays unchanged until MergeInto is called.
 */
#include "ui/controls/FontDialog.h"

#include "foundation/TextEncoding.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/DialogFonts.h"
#include "ui/controls/FontChoice.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The font with the plainest style name of its family that has its weight
// and slant: Qt's chooser otherwise may show (and report) a condensed or
// slanted style for a plain font.
QFont WithMatchingStyle(QFont font)
{
    QString best;
    const QStringList styles = QFontDatabase::styles(font.family());
    for (const QString& style : styles) {
        if (QFontDatabase::weight(font.family(), style) != font.weight())
            continue;
        // A style counts as slanted by the database's flag or by its name, so an oblique face
        // without the flag isn't taken for upright.
        const bool slanted = QFontDatabase::italic(font.family(), style)
            || style.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
            || style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
        if (slanted != font.italic())
            continue;
        // The shortest name stands for the plainest: of "Bold" and "Condensed Bold" with equal
        // weight and slant, "Bold" wins. With no match the font is returned unchanged.
        if (best.isEmpty() || style.size() < best.size())
            best = style;
    }
    if (!best.isEmpty())
        font.setStyleName(best);
    return font;
}

} // namespace

CFontDialog::CFontDialog(const CLogFontEx& description, int options, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_start(description)
    , m_options(options)
    , m_colour(description.colour)
{
    setWindowTitle(caption.isEmpty() ? tr("Font") : caption);
    // The chosen script, when touched, is the system's for a default set.
    m_start.FixCharset(GetAnsiCharset());
    // The plain weight goes into a copy, leaving m_start as the description gave it apart from the
    // character set.
    CLogFontEx shown = m_start;
    if (shown.lfWeight < 0)
        shown.lfWeight = 400; // mixed: the plain style
    const QFont startFont = WithMatchingStyle(MakePointFont(shown));

    m_chooser = new QFontDialog(startFont, this);
    m_chooser->setObjectName(QStringLiteral("fontChooser"));
    // Without these options and the plain widget flag the chooser would be a window of its own
    // with its own buttons; here the dialog's OK and Cancel decide.
    m_chooser->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::NoButtons);
    m_chooser->setWindowFlags(Qt::Widget);
    m_chooser->setCurrentFont(startFont);
    // Touched means changed from what the chooser showed at the start.
    m_startFont = m_chooser->currentFont();

    auto* extras = new QHBoxLayout;
    if (!(options & kChooseFontNoEffects)) {
        auto* colourLabel = new QLabel(tr("&Colour:"), this);
        m_colourButton = new CColorChooserButton(this);
        m_colourButton->setObjectName(QStringLiteral("fontColour"));
        m_colourButton->SetColorVariable(&m_colour);
        m_colourButton->setMinimumWidth(60);
        colourLabel->setBuddy(m_colourButton);
        // A font holds no colour, so TouchedAttributes can't see this change and a separate flag
        // records it.
        connect(m_colourButton, &CColorChooserButton::changed, this, [this] { m_colourTouched = true; });
        extras->addWidget(colourLabel);
        extras->addWidget(m_colourButton);
    }
    extras->addStretch(1);
    if (options & kChooseFontCase) {
        auto* box = new QGroupBox(tr("Letter case"), this);
        box->setObjectName(QStringLiteral("letterCase"));
        auto* row = new QHBoxLayout(box);
        m_cases = new QButtonGroup(this);
        const QString texts[] = {tr("&As typed"), tr("&Upper case"), tr("&Lower case"), tr("&Other case")};
        // The loop value is both the index into texts and the button's id, so the order of the
        // texts must follow the letter-case constants.
        for (int letterCase = CLogFontEx::kCaseAsTyped; letterCase <= CLogFontEx::kCaseOther; ++letterCase) {
            auto* button = new QRadioButton(texts[letterCase], box);
            m_cases->addButton(button, letterCase);
            row->addWidget(button);
        }
        m_cases->button(CLogFontEx::kCaseOther)->setEnabled((options & kChooseFontOtherCase) != 0);
        setChosenCase(m_start.letterCase);
        extras->addWidget(box);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chooser, 1);
    layout->addLayout(extras);
    layout->addWidget(buttons);
}

int CFontDialog::chosenCase() const
{
    // checkedId() is -1 while no button is checked, so a mixed case, or a dialog without case
    // buttons, gives back the starting value.
    const int checked = m_cases ? m_cases->checkedId() : -1;
    return checked >= 0 ? checked : m_start.letterCase;
}

void CFontDialog::setChosenCase(int letterCase)
{
    if (!m_cases)
        return;
    if (QAbstractButton* button = m_cases->button(letterCase)) {
        button->setChecked(true);
        return;
    }
    // A mixed case: no button is checked until the user picks one.
    m_cases->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, which is why exclusivity is off
    // around this loop.
    for (QAbstractButton* button : m_cases->buttons())
        button->setChecked(false);
    m_cases->setExclusive(true);
}

unsigned CFontDialog::touched() const
{
    unsigned touched = TouchedAttributes(m_startFont, m_chooser->currentFont());
    if (m_colourTouched)
        touched |= kTouchedColour;
    // The options are applied last and override a detected difference: flags 0x07 with the size
    // disallowed become 0x03.
    if (m_options & kChooseFontNoSize)
        touched &= ~unsigned(kTouchedSize);
    if (m_options & kChooseFontNoFace)
        touched &= ~unsigned(kTouchedFace);
    if (m_options & kChooseFontNoEffects)
        touched &= ~unsigned(kTouchedStrikeOut | kTouchedUnderline | kTouchedColour);
    return touched;
}

void CFontDialog::MergeInto(CLogFontEx& description) const
{
    MergeTouchedFont(description, m_chooser->currentFont(), m_colour, chosenCase(), m_start.lfCharSet, touched());
}
