#include "views/individuals/SentenceChoiceDialog.h"

#include "foundation/ColorHelpers.h"
#include "individuals/SentenceChoiceList.h"
#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"
#include "ui/ControlNames.h"
#include "ui/controls/MyRichEditCtrl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The one pending preview timer of the program and the dialog it serves.
QTimer* PreviewTimer()
{
    static QTimer* timer = [] {
        auto* made = new QTimer;
        made->setSingleShot(true);
        made->setInterval(CSentenceChoiceDialog::kPreviewDelayMs);
        return made;
    }();
    return timer;
}
QPointer<CSentenceChoiceDialog>& TimerOwner()
{
    static QPointer<CSentenceChoiceDialog> owner;
    return owner;
}

// Editing flags of the sentence editor: record data with field codes.
constexpr int kEditorFlags = CMyRichEditCtrl::kRecordData | CMyRichEditCtrl::kSentence;

} // namespace

QColor CSentenceChoiceDialog::BackgroundColour()
{
    // The individuals' colour, unless the user wants no colours.
    if (GetOptionsDoc().NoColors)
        return QColor();
    return ToQColor(ColorRef(Profile::GetProfileInt(QStringLiteral("Display"), QStringLiteral("Individuals"),
        int(kDefaultIndividualsColour))));
}

void CSentenceChoiceDialog::ApplyIndividualsColour()
{
    const QColor colour = BackgroundColour();
    if (!colour.isValid())
        return;
    // The dialog and its static texts; the edits and buttons keep their own.
    QPalette shaded = palette();
    shaded.setColor(QPalette::Window, colour);
    setPalette(shaded);
    setAutoFillBackground(true);
    for (QLabel* label : findChildren<QLabel*>()) {
        label->setPalette(shaded);
        label->setAutoFillBackground(true);
    }
}

CSentenceChoiceDialog::CSentenceChoiceDialog(int templateId, CSentenceChoiceList& choices, QWidget* parent)
    : CMyDialog(templateId, parent)
    , m_choices(choices)
{
    auto* layout = new QVBoxLayout(this);
    m_top = new QGridLayout;
    layout->addLayout(m_top);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_editor = new CMyRichEditCtrl(this);
    m_editor->SetEditFlags(kEditorFlags);
    m_editor->SetMarkupMode(1);
    m_preview = new CMyRichEditCtrl(this);
    m_preview->SetEditFlags(CMyRichEditCtrl::kRecordData);
    m_preview->SetReadOnly(true);
    m_defaultButton = new QPushButton(this);
    NameControl(m_defaultButton, u"defaultButton", 1165);
    m_storeButton = new QPushButton(this);
    NameControl(m_storeButton, u"storeButton", 1166);
    layout->addWidget(m_editor, 2);
    layout->addWidget(m_preview, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_defaultButton, QDialogButtonBox::ActionRole);
    buttons->addButton(m_storeButton, QDialogButtonBox::ActionRole);
    m_okButton = buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_combo, &QComboBox::activated, this, &CSentenceChoiceDialog::ChooseItem);
    connect(m_defaultButton, &QPushButton::clicked, this, &CSentenceChoiceDialog::BackToDefault);
    connect(m_storeButton, &QPushButton::clicked, this, &CSentenceChoiceDialog::StoreOnChoice);
    connect(m_editor, &QTextEdit::textChanged, this, [this] {
        if (!m_showing)
            StartPreviewTimer();
    });
    // The editor's keys: the field codes dialog at the caret, and bold,
    // italic and underline on the selection.
    auto shortcut = [this](QKeySequence keys, auto action) {
        auto* key = new QShortcut(keys, m_editor);
        key->setContext(Qt::WidgetShortcut);
        connect(key, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { m_editor->InsertFieldCode(); });
    const struct
    {
        Qt::Key key;
        unsigned effect;
    } formats[] = {{Qt::Key_B, CCharFormat::kBold}, {Qt::Key_I, CCharFormat::kItalic},
        {Qt::Key_U, CCharFormat::kUnderline}};
    for (const auto& format : formats) {
        const unsigned effect = format.effect;
        shortcut(QKeySequence(Qt::CTRL | format.key), [this, effect] {
            CCharFormat change;
            change.mask = effect; // the mask bits equal the effect bits
            change.effects = effect;
            m_editor->ApplyCharFormat(change);
        });
    }
    connect(PreviewTimer(), &QTimer::timeout, this, [this] {
        if (TimerOwner() == this)
            FirePreviewTimer();
    });
}

CSentenceChoiceDialog::~CSentenceChoiceDialog()
{
    if (TimerOwner() == this) {
        PreviewTimer()->stop();
        TimerOwner() = nullptr;
    }
}

bool CSentenceChoiceDialog::IsPreviewTimerActive() const
{
    return TimerOwner() == this && PreviewTimer()->isActive();
}

void CSentenceChoiceDialog::StartPreviewTimer()
{
    // One pending preview for the program: a start here ends any other.
    TimerOwner() = this;
    PreviewTimer()->start();
}

bool CSentenceChoiceDialog::FirePreviewTimer()
{
    if (TimerOwner() != this)
        return false;
    PreviewTimer()->stop();
    TimerOwner() = nullptr;
    ReadEditor();
    OnPreviewTimer();
    // The editor's exchange drops a trailing blank the user typed.
    if (m_editor->toPlainText().endsWith(QLatin1Char(' ')) && !m_choices.sentence.endsWith(QLatin1Char(' ')))
        m_choices.sentence += QLatin1Char(' ');
    RefreshPreviewAndButtons();
    return true;
}

void CSentenceChoiceDialog::ReadEditor()
{
    m_choices.sentence = m_editor->toPlainText();
}

void CSentenceChoiceDialog::ShowChoices()
{
    m_showing = true;
    m_combo->clear();
    for (const CSentenceChoiceList::Item& item : m_choices.items)
        m_combo->addItem(item.text, item.id);
    m_combo->setCurrentIndex(m_choices.selected);
    if (m_choices.selected < 0)
        m_combo->setEditText(QString());
    if (m_editor->toPlainText() != m_choices.sentence)
        m_editor->SetText(m_choices.sentence, 0);
    m_showing = false;
    RefreshPreviewAndButtons();
}

void CSentenceChoiceDialog::RefreshPreviewAndButtons()
{
    m_preview->setPlainText(ExpandPreview());
    m_defaultButton->setEnabled(m_choices.DiffersFromDefault());
    UpdateButtons();
}

QString CSentenceChoiceDialog::previewText() const
{
    return m_preview->toPlainText();
}

void CSentenceChoiceDialog::ChooseItemRule(int index)
{
    m_choices.Choose(index);
}

void CSentenceChoiceDialog::ChooseItem(int index)
{
    ReadEditor();
    ChooseItemRule(index);
    ShowChoices();
}

void CSentenceChoiceDialog::BackToDefault()
{
    ReadEditor();
    m_choices.BackToDefault();
    ShowChoices();
}

void CSentenceChoiceDialog::StoreOnChoice()
{
    ReadEditor();
    StoreOnChoiceRule();
    ShowChoices();
}

void CSentenceChoiceDialog::EditSentence(const QString& text)
{
    m_editor->setPlainText(text);
}

void CSentenceChoiceDialog::RestoreSize()
{
    resize(GetOptionsDoc().RestoreDialogSize(size(), templateId()));
    m_initialised = true;
}

void CSentenceChoiceDialog::SaveSize()
{
    if (m_initialised)
        GetOptionsDoc().SaveDialogSize(size(), templateId());
}

void CSentenceChoiceDialog::resizeEvent(QResizeEvent* event)
{
    CMyDialog::resizeEvent(event);
    SaveSize();
}
