/*
 * Ties a choice combo, a sentence editor and a preview to m_rules, which holds the selection and
 * the sentence. The caller sets the public members, then OnInitDialog loads the rules from them.
 * Typing in the combo drops the selection until LeaveCombo or accept deals with the name, and
 * accept has the rules store everything before it hands the sentence back in m_Sentence.
 */
#include "views/individuals/ParticipantSentenceDialog.h"

#include "foundation/StringLoader.h"
#include "individuals/SentencePreviewText.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "platform/MessageBoxes.h"
#include "ui/ControlNames.h"
#include "ui/controls/MyRichEditCtrl.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum : int {
    kStrParticipantSentenceCaption = 42003,
    kStrVariant = 42004,
    kStrParticipantSentenceDefault = 42002,
    kStrConfirmNewVariant = 2540,
};

} // namespace

CEventRoleDlg::CEventRoleDlg(QWidget* parent)
    : CSentenceChoiceDialog(kTemplateId, m_rules, parent)
{
    setWindowTitle(ResString(kStrParticipantSentenceCaption));
    NameControl(choiceCombo(), u"choiceCombo", 1810);
    NameControl(sentenceEditor(), u"sentenceEditor", 1039);
    NameControl(previewControl(), u"previewControl", 1899);
    defaultButton()->setText(ResString(kStrParticipantSentenceDefault));
    topArea()->addWidget(new QLabel(ResString(kStrVariant, kResColon), this), 0, 0);
    topArea()->addWidget(choiceCombo(), 0, 1);
    topArea()->setColumnStretch(1, 1);
    choiceCombo()->installEventFilter(this);
    // textEdited comes from the user's typing only, not from text set by the program, so filling
    // the combo does not drop the selection.
    connect(choiceCombo()->lineEdit(), &QLineEdit::textEdited, this, [this] {
        // A typed name is no choice until it names one.
        m_rules.selected = -1;
        RefreshPreviewAndButtons();
    });
}

CEventRoleDlg::~CEventRoleDlg() = default;

bool CEventRoleDlg::OnInitDialog()
{
    // The later steps, accept among them, use these sets without testing them again.
    if (!m_pEventSet || !m_pEventTagsSet || !m_pTemplatesSet)
        return false;
    CMyDialog::OnInitDialog();
    m_rules.Load(*m_pTemplatesSet, *m_pEventTagsSet, *m_pEventSet, m_Reverse, m_Sentence, m_SavedSentence);
    ApplyIndividualsColour();
    RestoreSize();
    ShowChoices();
    return true;
}

bool CEventRoleDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The event is still passed on below, so the combo does its own work on losing the focus.
    if (watched == choiceCombo() && event->type() == QEvent::FocusOut)
        LeaveCombo();
    return CSentenceChoiceDialog::eventFilter(watched, event);
}

void CEventRoleDlg::LeaveCombo()
{
    if (m_rules.selected >= 0)
        return;
    ReadEditor();
    m_rules.SettleTyped(choiceCombo()->currentText().trimmed());
    // A name that settles on no choice stays in the combo as typed, and accept asks about it
    // later.
    if (m_rules.selected >= 0)
        ShowChoices();
}

QString CEventRoleDlg::ExpandPreview()
{
    return PlainSentencePreview(m_rules.sentence, m_Individual, m_pEventSet);
}

void CEventRoleDlg::UpdateButtons()
{
    storeButton()->setText(ResString(m_rules.StoreCaption()));
    const bool enabled = m_rules.ButtonsEnabled();
    storeButton()->setEnabled(enabled);
    defaultButton()->setEnabled(enabled);
}

void CEventRoleDlg::StoreOnChoiceRule()
{
    m_rules.StoreOnVariant(choiceCombo()->currentText().trimmed());
}

void CEventRoleDlg::accept()
{
    ReadEditor();
    const QString typed = choiceCombo()->currentText().trimmed();
    // An existing choice needs no question. With none selected, a typed "Witness" is asked about,
    // while a name of blanks trims to nothing and returns without asking.
    bool confirmed = m_rules.selected >= 0;
    if (!confirmed) {
        confirmed = !typed.isEmpty()
            && AskYesNoText(FormatMessage(ResString(kStrConfirmNewVariant), typed, m_pEventSet->m_Tag));
        if (!confirmed)
            return; // the dialog stays open
    }
    // When storing fails, the dialog stays open and m_Sentence keeps the value the caller gave it.
    if (!m_rules.Store(m_pEventSet->GetDatabase(), *m_pEventTagsSet, m_DataLanguage, typed, confirmed))
        return;
    m_Sentence = m_rules.sentence;
    CSentenceChoiceDialog::accept();
}
