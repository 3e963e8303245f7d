/*
 * Edits the frame settings of pictures: sides, corners, colours, shadow, texts and measures. The
 * working copy is m_values, with margin, radius and gap held apart in display units and three
 * colours in variables of their own; FillControls and ReadControls carry all of it to and from the
 * controls. The buttons replace the working copy with the defaults, with no frame, or with what
 * the selected pictures have in common, where differing settings become "mixed" markers. OK only
 * reads the controls; Store then writes to the tool's settings, and ApplyToPicture puts settings
 * into a picture.
 */
#include "views/layout/PictureBoxDialog.h"

#include "layout/GenDoc.h"
#include "layout/Measurement.h"
#include "ui/controls/ColorChooserButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kMixedColour = 0xFFFFFFFFu;

QString DisplayText(double value)
{
    // The marker is compared exactly, which works because it is passed along without arithmetic.
    return value == CPictureBoxDialog::kMixedMeasure ? QString() : QString::number(value, 'f', 2);
}

QString WholeText(int value)
{
    // Negative numbers stand for mixed and leave the field empty.
    return value < 0 ? QString() : QString::number(value);
}

// An empty field keeps what it showed as mixed; anything else is its number.
int ReadWhole(const QLineEdit* edit, int shown)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return shown < 0 ? CPictureBoxDialog::kMixed : 0;
    return text.toInt(); // not a number reads as 0
}

double ReadDisplay(const QLineEdit* edit, double shown)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return shown == CPictureBoxDialog::kMixedMeasure ? shown : 0.0;
    // The number comes back as it was displayed, with two decimals: 0.3937 is shown as 0.39 and
    // read as 0.39.
    return text.toDouble();
}

void SetCombo(QComboBox* combo, int value)
{
    // A value outside the list selects nothing. ReadControls then reads -1, and ApplyToPicture
    // leaves the picture's own setting alone for it.
    combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

bool SameFont(const CLogFontEx& a, const CLogFontEx& b)
{
    return a.IsEqual(b) && a.colour == b.colour;
}

} // namespace

// The tool may be null: the dialog then starts from the defaults and Store does nothing. The
// selected objects are kept as plain pointers and read when the selection button is clicked, so
// they must live that long.
CPictureBoxDialog::CPictureBoxDialog(PictureFrame* tool, const PictureFrame& defaults, QList<CDrawObj*> selection,
    bool metric, QWidget* parent)
    : QDialog(parent), m_pTool(tool), m_defaults(defaults), m_selection(std::move(selection)), m_bMetric(metric)
{
    setWindowTitle(tr("Picture Frame"));
    m_titleFont = new CColorChooserButton(this);
    m_captionFont = new CColorChooserButton(this);
    m_shadowColour = new CColorChooserButton(this);
    m_frameColour = new CColorChooserButton(this);
    m_fillColour = new CColorChooserButton(this);
    m_frameWidth = new QLineEdit(this);
    m_radius = new QLineEdit(this);
    m_shadowOffset = new QLineEdit(this);
    m_margin = new QLineEdit(this);
    m_gap = new QLineEdit(this);
    m_cornerFill = new QCheckBox(tr("Fill the &corners"), this);
    // The third state shows that the selected pictures differ.
    m_cornerFill->setTristate(true);
    m_sides = new QComboBox(this);
    // The position in the list is the stored side code, for example 4 for "Left", so a new entry
    // may only go at the end. The same holds for the other lists below.
    m_sides->addItems({tr("None"), tr("All"), tr("Left and right"), tr("Top and bottom"), tr("Left"), tr("Right"),
        tr("Top"), tr("Bottom"), tr("All but left"), tr("All but right"), tr("All but top"), tr("All but bottom")});
    m_corners = new QComboBox(this);
    m_corners->addItems({tr("Open"), tr("Square"), tr("Rounded"), tr("Round ends"), tr("Elliptical"), tr("Pointed"),
        tr("Chamfer"), tr("Square notch"), tr("Concave"), tr("Scallop"), tr("Step"), tr("Notched end")});
    m_shadowKind = new QComboBox(this);
    m_shadowKind->addItems({tr("None"), tr("Down right"), tr("Down left"), tr("Up right"), tr("Up left"),
        tr("Above and below"), tr("Left and right"), tr("All sides")});
    const QStringList positions{tr("None"), tr("Default"), tr("Above"), tr("Below"), tr("Left, centred"),
        tr("Right, centred"), tr("Left, at the bottom"), tr("Right, at the bottom"), tr("Inside at the top"),
        tr("Inside at the bottom")};
    m_titlePosition = new QComboBox(this);
    m_titlePosition->addItems(positions);
    m_captionPosition = new QComboBox(this);
    m_captionPosition->addItems(positions);
    m_unit = new QLabel(this);
    m_fromSelection = new QPushButton(tr("From &Selection"), this);
    m_defaultsButton = new QPushButton(tr("&Defaults"), this);
    m_noFrame = new QPushButton(tr("&No Frame"), this);

    // The font buttons work directly on the fonts inside m_values. Loading assigns to m_values in
    // place, so these addresses stay valid.
    m_titleFont->SetFontEntry(&m_values.titleFont, 0, tr("Title Font"), m_captionFont, tr("Title Font"));
    m_captionFont->SetFontEntry(&m_values.captionFont, 0, tr("Caption Font"), m_titleFont, tr("Caption Font"));
    // The colour buttons work on separate variables, which FillControls sets from m_values and
    // ReadControls copies back.
    m_shadowColour->SetColorVariable(&m_shadowRgb);
    m_frameColour->SetColorVariable(&m_frameRgb);
    m_fillColour->SetColorVariable(&m_fillRgb);

    auto* form = new QFormLayout;
    form->addRow(tr("&Sides:"), m_sides);
    form->addRow(tr("C&orners:"), m_corners);
    form->addRow(QString(), m_cornerFill);
    form->addRow(tr("Frame &width:"), m_frameWidth);
    form->addRow(tr("Frame colour:"), m_frameColour);
    form->addRow(tr("Fill colour:"), m_fillColour);
    form->addRow(tr("Corner &radius:"), m_radius);
    form->addRow(tr("&Margin:"), m_margin);
    form->addRow(tr("S&hadow:"), m_shadowKind);
    form->addRow(tr("Shadow o&ffset:"), m_shadowOffset);
    form->addRow(tr("Shadow colour:"), m_shadowColour);
    form->addRow(tr("&Title:"), m_titlePosition);
    form->addRow(tr("Ca&ption:"), m_captionPosition);
    form->addRow(tr("Text &gap:"), m_gap);
    form->addRow(tr("Fonts:"), m_titleFont);
    form->addRow(QString(), m_captionFont);
    form->addRow(tr("Unit:"), m_unit);
    auto* side = new QVBoxLayout;
    side->addWidget(m_fromSelection);
    side->addWidget(m_defaultsButton);
    side->addWidget(m_noFrame);
    side->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addLayout(side);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPictureBoxDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPictureBoxDialog::reject);
    connect(m_fromSelection, &QPushButton::clicked, this, &CPictureBoxDialog::TakeFromSelection);
    connect(m_defaultsButton, &QPushButton::clicked, this, &CPictureBoxDialog::TakeDefaults);
    connect(m_noFrame, &QPushButton::clicked, this, &CPictureBoxDialog::ClearFrame);

    m_fromSelection->setEnabled(!m_selection.isEmpty());
    // Comes last because FillControls touches every control made above.
    Load(m_pTool ? *m_pTool : m_defaults);
}

void CPictureBoxDialog::Load(const PictureFrame& stored)
{
    m_values = stored;
    // From here on the display values are the ones edited; the measures inside m_values stay as
    // loaded until Store converts the edited ones back.
    m_dMargin = MeasureToDisplayValue(stored.margin, m_bMetric);
    m_dRadius = MeasureToDisplayValue(stored.cornerRadius, m_bMetric);
    m_dGap = MeasureToDisplayValue(stored.textGap, m_bMetric);
    m_unit->setText(m_bMetric ? tr("Millimetres") : tr("Inches"));
    FillControls();
}

void CPictureBoxDialog::FillControls()
{
    m_frameRgb = m_values.frameColour;
    m_shadowRgb = m_values.shadowColour;
    m_fillRgb = m_values.fillColour;
    m_frameWidth->setText(WholeText(m_values.frameWidth));
    m_shadowOffset->setText(WholeText(m_values.shadowOffset));
    m_margin->setText(DisplayText(m_dMargin));
    m_radius->setText(DisplayText(m_dRadius));
    m_gap->setText(DisplayText(m_dGap));
    // The mixed marker is tested first, since any other value but 0 shows as checked.
    m_cornerFill->setCheckState(m_values.cornerFill == kMixedCheck ? Qt::PartiallyChecked
            : m_values.cornerFill                                  ? Qt::Checked
                                                                   : Qt::Unchecked);
    SetCombo(m_sides, m_values.sideCode);
    SetCombo(m_corners, m_values.cornerCode);
    SetCombo(m_shadowKind, m_values.shadowKind);
    SetCombo(m_titlePosition, m_values.titlePosition);
    SetCombo(m_captionPosition, m_values.captionPosition);
    // The variables behind the buttons have changed, so they must be repainted.
    for (CColorChooserButton* button : {m_titleFont, m_captionFont, m_shadowColour, m_frameColour, m_fillColour})
        button->update();
}

void CPictureBoxDialog::ReadControls()
{
    m_values.frameColour = m_frameRgb;
    m_values.shadowColour = m_shadowRgb;
    m_values.fillColour = m_fillRgb;
    // The old value is passed in because an empty field is ambiguous: it tells ReadWhole whether
    // the field was empty from the start or was cleared by the user.
    m_values.frameWidth = ReadWhole(m_frameWidth, m_values.frameWidth);
    m_values.shadowOffset = ReadWhole(m_shadowOffset, m_values.shadowOffset);
    m_dMargin = ReadDisplay(m_margin, m_dMargin);
    m_dRadius = ReadDisplay(m_radius, m_dRadius);
    m_dGap = ReadDisplay(m_gap, m_dGap);
    switch (m_cornerFill->checkState()) {
    case Qt::PartiallyChecked: m_values.cornerFill = kMixedCheck; break;
    case Qt::Checked: m_values.cornerFill = 1; break;
    default: m_values.cornerFill = 0; break;
    }
    m_values.sideCode = m_sides->currentIndex();
    m_values.cornerCode = m_corners->currentIndex();
    m_values.shadowKind = m_shadowKind->currentIndex();
    m_values.titlePosition = m_titlePosition->currentIndex();
    m_values.captionPosition = m_captionPosition->currentIndex();
}

void CPictureBoxDialog::TakeDefaults()
{
    // Works on a copy so that m_defaults keeps its positions. Position 0 is "None", so the
    // defaults bring no title and no caption.
    PictureFrame defaults = m_defaults;
    defaults.titlePosition = 0;
    defaults.captionPosition = 0;
    Load(defaults);
}

void CPictureBoxDialog::ClearFrame()
{
    // Read first, so that what the user has typed elsewhere, such as the shadow or the text gap,
    // is not lost when FillControls rewrites the controls.
    ReadControls();
    m_dRadius = 0;
    m_dMargin = 0;
    m_values.sideCode = 0;
    m_values.cornerCode = 0;
    m_values.frameWidth = 0;
    FillControls();
}

// The first picture supplies all values, and each later one turns those that differ into the mixed
// marker. Example: frame widths 2, 5, 2 give 2, then mixed, and the third leaves it mixed because
// 2 differs from the marker too.
void CPictureBoxDialog::TakeFromSelection()
{
    bool first = true;
    double margin = 0, radius = 0, gap = 0;
    for (CDrawObj* object : m_selection) {
        const auto* box = dynamic_cast<const CPictureBox*>(object);
        // Objects other than pictures take no part.
        if (!box)
            continue;
        const PictureFrame frame = box->FrameSettings();
        const double m = MeasureToDisplayValue(frame.margin, m_bMetric);
        const double r = MeasureToDisplayValue(frame.cornerRadius, m_bMetric);
        const double g = MeasureToDisplayValue(frame.textGap, m_bMetric);
        if (first) {
            m_values = frame;
            margin = m, radius = r, gap = g;
            first = false;
            continue;
        }
        auto mix = [](auto& value, auto other, auto mixed) {
            if (value != other)
                value = mixed;
        };
        mix(m_values.frameColour, frame.frameColour, kMixedColour);
        mix(m_values.shadowColour, frame.shadowColour, kMixedColour);
        mix(m_values.fillColour, frame.fillColour, kMixedColour);
        mix(m_values.shadowKind, frame.shadowKind, kMixed);
        mix(m_values.shadowOffset, frame.shadowOffset, kMixed);
        mix(m_values.sideCode, frame.sideCode, kMixed);
        mix(m_values.cornerCode, frame.cornerCode, kMixed);
        mix(m_values.frameWidth, frame.frameWidth, kMixed);
        mix(m_values.cornerFill, frame.cornerFill, kMixedCheck);
        mix(m_values.titlePosition, frame.titlePosition, kMixed);
        mix(m_values.captionPosition, frame.captionPosition, kMixed);
        // The cast gives the marker the type of the running value, so that DisplayText recognises
        // it later.
        mix(margin, m, double(kMixedMeasure));
        mix(radius, r, double(kMixedMeasure));
        mix(gap, g, double(kMixedMeasure));
        // There is no marker for a whole font, so its colour carries it; the rest of the font
        // stays that of the first picture.
        if (!SameFont(m_values.titleFont, frame.titleFont))
            m_values.titleFont.colour = kMixedColour;
        if (!SameFont(m_values.captionFont, frame.captionFont))
            m_values.captionFont.colour = kMixedColour;
    }
    // Without a picture in the selection nothing was changed, and the dialog keeps what it shows.
    if (first)
        return;
    // Load would not do here: it recomputes these from m_values, which holds the first picture's
    // measures, and would lose the mixed markers.
    m_dMargin = margin;
    m_dRadius = radius;
    m_dGap = gap;
    FillControls();
}

void CPictureBoxDialog::accept()
{
    // The settings are only gathered here; the tool stays unchanged until Store is called.
    ReadControls();
    QDialog::accept();
}

void CPictureBoxDialog::Store()
{
    if (!m_pTool)
        return;
    // The mixed marker must pass through unconverted, or ApplyToPicture would take it for a real
    // measure.
    auto measure = [this](double shown) {
        return shown == kMixedMeasure ? kMixedMeasure : DisplayValueToMeasure(float(shown), m_bMetric);
    };
    *m_pTool = m_values;
    // The copy above brought in the measures as loaded, so these lines must follow it to put in
    // the edited ones.
    m_pTool->margin = measure(m_dMargin);
    m_pTool->cornerRadius = measure(m_dRadius);
    m_pTool->textGap = measure(m_dGap);
}

void CPictureBoxDialog::ApplyToPicture(const PictureFrame& settings, CPictureBox& box)
{
    // A negative number leaves the picture's own value: side code -1 changes nothing, while a
    // frame width of 0 is a real setting and is stored.
    auto whole = [](int& target, int value) {
        if (value >= 0)
            target = value;
    };
    // Settings hold measures and the picture holds page units, so each is converted on the way,
    // except the mixed marker, which keeps what the picture has.
    auto measured = [](int& target, int value) {
        if (value != kMixedMeasure)
            target = MeasureToPageUnitsTruncated(value);
    };
    box.m_frameColour = settings.frameColour;
    box.m_shadowColour = settings.shadowColour;
    box.m_fillColour = settings.fillColour;
    box.m_titleFont = settings.titleFont;
    box.m_captionFont = settings.captionFont;
    whole(box.m_nShadowKind, settings.shadowKind);
    whole(box.m_nShadowOffset, settings.shadowOffset);
    whole(box.m_nSideCode, settings.sideCode);
    whole(box.m_nCornerCode, settings.cornerCode);
    whole(box.m_nFrameWidth, settings.frameWidth);
    whole(box.m_nTitlePosition, settings.titlePosition);
    whole(box.m_nCaptionPosition, settings.captionPosition);
    // The check mark has a marker of its own and so is tested apart from the whole numbers.
    if (settings.cornerFill != kMixedCheck)
        box.m_nCornerFill = settings.cornerFill;
    measured(box.m_nMargin, settings.margin);
    measured(box.m_nCornerRadius, settings.cornerRadius);
    measured(box.m_nTextGap, settings.textGap);
    // The fit comes after all settings are in place and works on a copy of the position.
    PageRect rect = box.m_position;
    // The last argument is true only for a picture whose owner exists and is not a chart; without
    // an owner it is false.
    box.FitPicture(&rect, true, true, box.m_pOwner && !box.m_pOwner->IsChart());
    // Marked before the change is announced, so whoever reacts to it finds the layout flagged as
    // out of date.
    box.m_bNeedsLayout = true;
    box.NotifyChanged();
}
