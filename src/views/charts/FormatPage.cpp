/*
 * Edits the look of charts: colours, background picture and the way boxes present their contents.
 * The constructor ties its controls to values and texts held by the options object, which has to
 * outlive the page. LoadOptions adds what a plain binding does not do: it applies the rule between
 * two event switches and repaints the colour buttons. The default colours and a chosen picture are
 * written through StoreChangeLoad, so the controls are stored before the change and loaded after
 * it.
 */
#include "views/charts/FormatPage.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartOptionsPages.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using FormatShape = COptionsPage::ChangeShape;
// Colour i (0 to 11) is option value 46 + i and control 1198 + i, so the twelve take values 46 to
// 57 and controls 1198 to 1209. The constructor, LoadOptions, EnableColorControls and
// OnDefaultColors count on these runs being unbroken.
constexpr int kFirstColourValue = 46;
constexpr int kFirstColourControl = 1198;

// Holds one prompt for the whole program. It starts as an empty function, which OnChoosePicture
// takes as the sign to open the file dialog.
CFormatPage::PicturePrompt& InstalledPicturePrompt()
{
    static CFormatPage::PicturePrompt prompt;
    return prompt;
}

} // namespace

CFormatPage::PicturePrompt CFormatPage::SetPicturePrompt(PicturePrompt prompt)
{
    // The swap hands the previous prompt back, so a caller can put it in place again later;
    // passing an empty one brings the file dialog back.
    std::swap(InstalledPicturePrompt(), prompt);
    return prompt;
}

CFormatPage::CFormatPage(CChartOptionsDoc* options, QWidget* parent)
    : CChartOptionsPage(options, 1514, tr("Format"), parent)
{
    auto* layout = new QHBoxLayout(this);
    auto* colours = new QGroupBox(tr("Colours"), this);
    auto* colourGrid = new QGridLayout(colours);
    const QStringList names = {tr("Males"), tr("Females"), tr("Unknown sex"), tr("Families"), tr("Key persons"),
        tr("Marked"), tr("Lines to fathers"), tr("Lines to mothers"), tr("Partner lines"), tr("Repeated persons"),
        tr("Notes"), tr("Legends")};
    const char16_t* const words[] = {u"malesColourButton", u"femalesColourButton", u"unknownSexColourButton",
        u"familiesColourButton", u"keyPersonsColourButton", u"markedColourButton", u"fatherLinesColourButton",
        u"motherLinesColourButton", u"partnerLinesColourButton", u"repeatedColourButton", u"notesColourButton",
        u"legendsColourButton"};
    for (int i = 0; i < 12; ++i) {
        CColorChooserButton* button = MakeColour(words[i], kFirstColourControl + i, options->Value(kFirstColourValue + i),
            ChangeShape::StoreNotifyReload);
        // Two blocks of six rows, each with a label column and a button column: i = 7 goes to row
        // 1, with its label in column 2 and its button in column 3.
        colourGrid->addWidget(new QLabel(names[i], this), i % 6, (i / 6) * 2);
        colourGrid->addWidget(button, i % 6, (i / 6) * 2 + 1);
    }
    QComboBox* generation = MakeCombo(u"colouringCombo", 1103, {tr("Box colours"), tr("Colours by generation"), tr("Colours by sex")});
    BindIndex(generation, options->Value(CChartOptionsDoc::kValueColouring), FormatShape::StoreNotifyReload);
    colourGrid->addWidget(new QLabel(tr("Colouring:"), this), 6, 0);
    colourGrid->addWidget(generation, 6, 1, 1, 2);
    auto* defaults = new QPushButton(tr("Default colours"), this);
    NameControl(defaults, u"defaultColoursButton", 1391);
    connect(defaults, &QPushButton::clicked, this, &CFormatPage::OnDefaultColors);
    colourGrid->addWidget(defaults, 6, 3);

    // The background picture.
    QLineEdit* picture = MakeEdit(u"backgroundEdit", 1481);
    BindText(picture, options->Text(CChartOptionsDoc::kTextBackgroundPicture));
    auto* browse = new QPushButton(tr("..."), this);
    NameControl(browse, u"browseButton", 1482);
    connect(browse, &QPushButton::clicked, this, &CFormatPage::OnChoosePicture);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(new QLabel(tr("Background picture:"), this));
    pictureRow->addWidget(picture, 1);
    pictureRow->addWidget(browse);
    auto* left = new QVBoxLayout;
    left->addWidget(colours);
    left->addLayout(pictureRow);
    left->addStretch(1);
    layout->addLayout(left);

    auto* formats = new QGroupBox(tr("Boxes"), this);
    auto* form = new QGridLayout(formats);
    struct Choice
    {
        const char16_t* word;
        int control;
        int value;
        QString label;
        QStringList items;
    };
    const Choice choices[] = {
        {u"alignmentCombo", 1387, 59, tr("Part alignment:"), {tr("Left"), tr("Centred"), tr("Right")}},
        {u"eventLabelsCombo", 2444, 80, tr("Event labels:"), {tr("Words"), tr("Abbreviations"), tr("Symbols")}},
        {u"partnerEventLabelsCombo", 1178, 81, tr("Partner event labels:"), {tr("Words"), tr("Abbreviations"), tr("Symbols")}},
        {u"personPicturesCombo", 1446, 65, tr("Person pictures:"), {tr("None"), tr("Primary picture"), tr("All pictures")}},
        {u"boxMarksCombo", 1665, CChartOptionsDoc::kValueBoxMarkMode, tr("Box marks:"), {tr("None"), tr("Marked records"), tr("Key persons")}},
    };
    // Counts on through the choices and the spouse text: the five combos take rows 0 to 4, the
    // spouse combo row 5, and the stretch ends up in row 6.
    int row = 0;
    for (const Choice& choice : choices) {
        QComboBox* combo = MakeCombo(choice.word, choice.control, choice.items);
        BindIndex(combo, options->Value(choice.value), FormatShape::StoreNotifyReload);
        form->addWidget(new QLabel(choice.label, this), row, 0);
        form->addWidget(combo, row++, 1);
    }
    QComboBox* spouse = MakeCombo(u"spouseCombo", 1372, {QStringLiteral("Sp."), QStringLiteral("m."), QStringLiteral("#")});
    // The three items are only suggestions. The field is editable and the bound value is the text
    // itself, not an index, hence the row bound by hand with setEditText and currentText.
    spouse->setEditable(true);
    QString* spouseText = &options->Text(CChartOptionsDoc::kTextSpouseNumber);
    BindRow({spouse, [spouse, spouseText] { spouse->setEditText(*spouseText); }, {},
        [spouse, spouseText] { *spouseText = spouse->currentText(); }});
    connect(spouse, &QComboBox::activated, this, [this] { Changed(ChangeShape::StoreNotifyReload); });
    // Typing passes Notify where picking an item passes StoreNotifyReload: a reload at each letter
    // would run setEditText on the field being typed in and move its cursor.
    connect(spouse, &QComboBox::editTextChanged, this, [this, spouse] {
        if (!spouse->signalsBlocked())
            Changed(ChangeShape::Notify);
    });
    form->addWidget(new QLabel(tr("Before spouse numbers:"), this), row, 0);
    form->addWidget(spouse, row++, 1);
    struct Switch
    {
        const char16_t* word;
        int control;
        int value;
        QString text;
    };
    const Switch switches[] = {
        {u"pictureLinesCheck", 1480, 66, tr("Lines from pictures to their boxes")},
        {u"levelNumbersCheck", 1666, 71, tr("Level numbers")},
        {u"idWithNameCheck", 1321, CChartOptionsDoc::kValueIdWithName, tr("ID with the name")},
        {u"plainNotesCheck", 1667, 62, tr("Notes as plain text")},
        {u"dropLabelOnlyCheck", 1671, 63, tr("Drop events that have only a label")},
        {u"blankEventLinesCheck", 1670, 64, tr("Blank event lines")},
        {u"stretchPicturesCheck", 1062, 61, tr("Stretch pictures")},
        {u"secondDateFormatCheck", 1672, 73, tr("Second date format")},
        {u"placeFlagsCheck", 1673, 75, tr("Place flags")},
        {u"surnamesFirstCheck", 1674, CChartOptionsDoc::kValueNameOption, tr("Surnames first")},
    };
    for (const Switch& s : switches) {
        QCheckBox* box = MakeCheck(s.word, s.control, s.text);
        BindCheck(box, options->Value(s.value), FormatShape::StoreNotifyReload);
        // count() - 1 is the place of the stretch added last, so each check goes in just above it
        // and the checks keep the order of the table: the first at 2, the second at 3.
        left->insertWidget(left->count() - 1, box);
    }
    form->setRowStretch(row, 1);
    layout->addWidget(formats);
}

void CFormatPage::LoadOptions()
{
    // A label-only drop holds blank event lines off.
    CChartOptionsDoc* options = chartOptions();
    // The rule has to run before the box is set, so that the box shows the value the rule leaves
    // behind.
    const bool blankAllowed = ChartOptionsPages::ApplyLabelOnlyRule(options->Value(CChartOptionsDoc::kValueDropLabelOnly), options->Value(CChartOptionsDoc::kValueBlankEventLines));
    if (auto* blank = control<QCheckBox>(1670)) {
        const bool blocked = blank->blockSignals(true);
        blank->setChecked(options->Value(CChartOptionsDoc::kValueBlankEventLines) != 0);
        blank->blockSignals(blocked);
        blank->setEnabled(blankAllowed);
    }
    // No colour is passed here; the buttons are only asked to paint again, which matters after
    // OnDefaultColors has written new values behind them.
    for (int i = 0; i < 12; ++i) {
        if (auto* button = control<CColorChooserButton>(kFirstColourControl + i))
            button->update();
    }
}

// Covers the twelve buttons, the colouring combo and the default button; the background picture
// stays usable.
void CFormatPage::EnableColorControls(bool on)
{
    for (int i = 0; i < 12; ++i) {
        if (auto* button = control<QWidget>(kFirstColourControl + i))
            button->setEnabled(on);
    }
    for (int id : {1103, 1391}) {
        if (QWidget* w = control<QWidget>(id))
            w->setEnabled(on);
    }
}

void CFormatPage::OnDefaultColors()
{
    // The defaults are taken by position, so their table must hold at least twelve colours in the
    // order of the values from 46 on.
    StoreChangeLoad([this] {
        const auto& colours = ChartOptionsPages::DefaultChartColours();
        for (int i = 0; i < 12; ++i)
            chartOptions()->Value(kFirstColourValue + i) = int(colours[size_t(i)]);
    });
}

void CFormatPage::OnChoosePicture()
{
    // The prompt starts from the present picture. Cancelling returns before anything is written,
    // so the options keep their path.
    QString path = chartOptions()->Text(CChartOptionsDoc::kTextBackgroundPicture);
    bool chosen = false;
    if (const PicturePrompt& prompt = InstalledPicturePrompt()) {
        chosen = prompt(path);
    } else {
        const QString picked = QFileDialog::getOpenFileName(this, tr("Background picture"), path,
            tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All files (*)"));
        chosen = !picked.isEmpty();
        if (chosen)
            path = picked;
    }
    if (!chosen)
        return;
    StoreChangeLoad([this, path] { chartOptions()->Text(CChartOptionsDoc::kTextBackgroundPicture) = path; });
}
