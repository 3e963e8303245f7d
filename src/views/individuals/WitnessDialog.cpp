/*
 * Puts widgets round a rules object, m_rules: the controls feed it, and it decides which role is
 * chosen, what the preview expands and what is stored. The caller sets the record sets first,
 * OnInitDialog loads the rules from them, and the results are read from the rules after OK. Typing
 * a role clears the choice in the list at once, while settling the typed text waits for the
 * preview timer.
 */
#include "views/individuals/WitnessDialog.h"

#include "eventtags/SentencePreview.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "individuals/SentencePreviewText.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/WitnessesSet.h"
#include "ui/ControlNames.h"
#include "ui/controls/MyRichEditCtrl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum : int {
    kStrWitnessCaption = 42000,
    kStrWitness = 42001,
    kStrRole = 41647,
    kStrWitnessDefault = 42002,
};

// [Events].[Flags] bit: the spouse is the sentence's principal.
constexpr int kSpouseIsPrincipal = 0x10;

} // namespace

// The base is constructed before m_rules, so its constructor may bind the reference but must not
// use the object yet.
CWitnessDlg::CWitnessDlg(QWidget* parent)
    : CSentenceChoiceDialog(kTemplateId, m_rules, parent)
{
    setWindowTitle(ResString(kStrWitnessCaption));
    choiceCombo()->setEditable(false);
    NameControl(choiceCombo(), u"choiceCombo", 1061);
    m_name = new QLabel(this);
    NameControl(m_name, u"name", 1901);
    m_roleEdit = new QLineEdit(this);
    NameControl(m_roleEdit, u"roleEdit", 2582);
    NameControl(sentenceEditor(), u"sentenceEditor", 1902);
    NameControl(previewControl(), u"previewControl", 1000);
    defaultButton()->setText(ResString(kStrWitnessDefault));
    QGridLayout* top = topArea();
    top->addWidget(new QLabel(ResString(kStrWitness, kResColon), this), 0, 0);
    top->addWidget(m_name, 0, 1, 1, 2);
    top->addWidget(new QLabel(ResString(kStrRole, kResCapital | kResColon), this), 1, 0);
    top->addWidget(choiceCombo(), 1, 1);
    top->addWidget(m_roleEdit, 1, 2);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(2, 1);
    // textEdited fires for the user's typing but not for setText, so the setText calls below do
    // not come back into TypeRole.
    connect(m_roleEdit, &QLineEdit::textEdited, this, &CWitnessDlg::TypeRole);
}

CWitnessDlg::~CWitnessDlg() = default;

bool CWitnessDlg::OnInitDialog()
{
    if (!m_pEventSet || !m_pEventTagsSet || !m_pEventRoleSet || !m_pWitnessesSet)
        return false;
    CMyDialog::OnInitDialog();
    m_rules.Load(*m_pEventRoleSet, *m_pEventTagsSet, *m_pWitnessesSet, m_DataLanguage);
    // The individuals set is optional: without it, or when the person is not found, the name stays
    // empty.
    if (m_pIndividualsSet && m_pIndividualsSet->FindByID(m_pWitnessesSet->m_IndID))
        m_name->setText(m_pIndividualsSet->FormatDisplayName(0, 1, QString()));
    m_roleEdit->setText(m_rules.roleText);
    ApplyIndividualsColour();
    RestoreSize();
    ShowChoices();
    return true;
}

void CWitnessDlg::TypeRole(const QString& text)
{
    // Already equal when the signal calls; setText would then move the user's cursor to the end.
    if (m_roleEdit->text() != text)
        m_roleEdit->setText(text);
    ReadEditor();
    m_rules.TypeRole(text);
    choiceCombo()->setCurrentIndex(-1);
    StartPreviewTimer();
}

void CWitnessDlg::OnPreviewTimer()
{
    const int before = m_rules.selected;
    m_rules.Settle();
    // The controls are rewritten only when settling changed the selection, so ordinary typing is
    // not disturbed.
    if (m_rules.selected != before) {
        m_roleEdit->setText(m_rules.roleText);
        ShowChoices();
    }
}

void CWitnessDlg::ChooseItemRule(int index)
{
    m_rules.ChooseRole(index);
    m_roleEdit->setText(m_rules.roleText);
}

void CWitnessDlg::StoreOnChoiceRule()
{
    m_rules.roleText = m_roleEdit->text();
    m_rules.StoreOnRole();
}

QString CWitnessDlg::ExpandPreview()
{
    if (!m_pEventSet)
        return QString();
    CEventsSet& event = *m_pEventSet;
    // With bit 0x10 set, m_Spouse 7 and m_Primary 3 give principal 7; in class 1 an m_Other of 12
    // then replaces it.
    int principal = (LongOrZero(event.m_Flags) & kSpouseIsPrincipal) ? event.m_Spouse : event.m_Primary;
    // A child's event is told of the child, where the event names one.
    if (m_EventClass == 1 && LongOrZero(event.m_Other) > 0)
        principal = event.m_Other;
    PreviewWitness witness{m_pWitnessesSet ? m_pWitnessesSet->m_IndID : 0, m_rules.roleText};
    return PlainSentencePreview(m_rules.PreviewTemplate(), principal, &event, &witness);
}

void CWitnessDlg::UpdateButtons()
{
    storeButton()->setText(ResString(m_rules.StoreCaption()));
    storeButton()->setEnabled(m_rules.StoreEnabled());
}

void CWitnessDlg::accept()
{
    ReadEditor();
    // Trimmed here, so spaces typed round the role do not reach the stored text.
    m_rules.roleText = m_roleEdit->text().trimmed();
    if (!m_rules.Store(m_pEventSet->GetDatabase(), *m_pEventTagsSet, m_DataLanguage))
        return; // the engine's message was shown; the user may try again
    CSentenceChoiceDialog::accept();
}
