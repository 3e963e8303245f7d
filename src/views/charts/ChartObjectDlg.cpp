/*
 * Shows what a chart object is, the pages it covers and its persons, and lets the user show or
 * hide it. SetObject hands in the object and works out its present visibility, and UpdateDisplay
 * fills the labels from it. A click on the box changes only the dialog's own state; Apply or OK
 * writes the choice into the object's flags, marks the document modified and runs the caller's
 * callback. Object and document are kept as plain pointers, so they must live as long as the
 * dialog works on them.
 */
#include "views/charts/ChartObjectDlg.h"

#include "charts/Box.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartOptionsPages.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "layout/GenDoc.h"
#include "layout/LegendBox.h"
#include "layout/PictureBox.h"
#include "layout/TitleBox.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbException.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kStrObject = 1776;
constexpr int kStrCoupleBox = 1777;
constexpr int kStrPersonBox = 1778;
constexpr int kStrLegend = 1779;
constexpr int kStrTitle = 1780;
constexpr int kStrPicture = 1781;
constexpr int kStrOther = 1782;

} // namespace

// The buttons are connected one by one and not through the box's accepted signal, so that OK
// passes through OnOKClicked and applies the choice before closing. The labels stay empty until an
// object is set.
CChartObjectDlg::CChartObjectDlg(QWidget* parent)
    : CPinnableDialog(kTemplateId, parent)
{
    setWindowTitle(tr("Properties"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto label = [this](QStringView word, int id) {
        auto* l = new QLabel(this);
        NameControl(l, word, id);
        return l;
    };
    m_kind = label(u"kindLabel", 2072);
    m_pages = label(u"pagesLabel", 2077);
    m_individual = label(u"individualLabel", 2074);
    m_partner = label(u"partnerLabel", 2012);
    form->addRow(tr("Object:"), m_kind);
    form->addRow(tr("Pages:"), m_pages);
    form->addRow(tr("Individual:"), m_individual);
    form->addRow(tr("Partner:"), m_partner);
    layout->addLayout(form);
    m_visible = new QCheckBox(tr("&Visible"), this);
    NameControl(m_visible, u"visibleCheck", 2450);
    connect(m_visible, &QCheckBox::clicked, this, &CChartObjectDlg::OnVisibleClicked);
    layout->addWidget(m_visible);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_apply = buttons->addButton(QDialogButtonBox::Apply);
    NameControl(ok, u"okButton", 2453);
    NameControl(cancel, u"cancelButton", 1022);
    NameControl(m_apply, u"applyButton", 3);
    connect(ok, &QPushButton::clicked, this, &CChartObjectDlg::OnOKClicked);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_apply, &QPushButton::clicked, this, &CChartObjectDlg::OnApply);
    layout->addWidget(buttons);
}

// Replaces the whole state, so a choice not yet applied to the former object is dropped. Object
// and document may be null.
void CChartObjectDlg::SetObject(CDrawObj* object, CGenDoc* document, PageSpan span, std::function<void()> afterApply)
{
    m_pObject = object;
    m_pDocument = document;
    m_span = span;
    m_afterApply = std::move(afterApply);
    m_bChanged = false;
    m_bVisible = 1;
    // A choice the user made earlier outweighs the options: a legend with placement 2 starts
    // hidden, but starts visible once its flags hold both the user's choice and visible.
    if (object && (object->m_nFlags & ChartOptionsPages::kFlagUserChoice)) {
        m_bVisible = (object->m_nFlags & ChartOptionsPages::kFlagUserVisible) ? 1 : 0;
    } else if (object && document) {
        // A legend or title the options place nowhere starts hidden.
        const auto* options = dynamic_cast<const CChartOptionsDoc*>(document->m_pOptions);
        // Placements 1 and 2 count as placed nowhere. Without chart options the answer is false
        // and the object starts visible.
        const auto placedOff = [options](int value) {
            return options && (options->Value(value) == 1 || options->Value(value) == 2);
        };
        if (dynamic_cast<CLegendBox*>(object) && placedOff(CChartOptionsDoc::kValueLegendPlacement))
            m_bVisible = 0;
        else if (dynamic_cast<CTitleBox*>(object) && placedOff(CChartOptionsDoc::kValueTitlePlacement))
            m_bVisible = 0;
    }
    UpdateDisplay(false);
}

// Answers the person's display name, or the id as text when there is no open database, the id is
// not positive, no record is found or the database fails.
QString CChartObjectDlg::PersonText(CTamrixDoc* database, int id)
{
    QString text = QString::asprintf("%d", id);
    if (!database || !database->GetDatabase() || id <= 0)
        return text;
    try {
        CIndividualsSet people(database->GetDatabase());
        people.Open();
        if (people.FindByID(id))
            text = people.FormatDisplayName(2, 0x10, QString());
    } catch (const DbException&) {
        // The id stays: the name is only a help.
    }
    return text;
}

// With save true it only reads the box into m_bVisible. With save false it works out all texts
// anew from the object and then passes them to the controls.
bool CChartObjectDlg::UpdateDisplay(bool save)
{
    if (save) {
        m_bVisible = m_visible->isChecked() ? 1 : 0;
        return true;
    }
    // Set back first, so that nothing of a former object remains when there is none now.
    m_strKind = ResString(kStrObject);
    m_strPages.clear();
    m_strIndividual.clear();
    m_strPartner.clear();
    m_apply->setEnabled(m_bChanged);
    if (m_pObject) {
        // Without a document the chart counts as one page by one.
        const int across = m_pDocument ? m_pDocument->m_nPagesAcross : 1;
        const int down = m_pDocument ? m_pDocument->m_nPagesDown : 1;
        m_strPages = ChartOptionsPages::ObjectPagesText(
            across, down, m_span.firstColumn, m_span.lastColumn, m_span.firstRow, m_span.lastRow);
        if (auto* box = dynamic_cast<CBox*>(m_pObject)) {
            // The couple text needs the family too, as its id replaces the %d. A box with a
            // partner but no family is called a person box, yet its partner is still shown below.
            m_strKind = box->m_pPartner && box->m_pFamily
                ? ResString(kStrCoupleBox).replace(QStringLiteral("%d"), QString::number(box->m_pFamily->m_ID))
                : ResString(kStrPersonBox);
            // The chart's own database: another one may be active meanwhile.
            CTamrixDoc* database = m_pDocument && m_pDocument->GetDatabaseDoc() ? m_pDocument->GetDatabaseDoc()
                                                                               : box->m_pDatabaseDoc;
            if (box->m_pPerson)
                m_strIndividual = PersonText(database, box->m_pPerson->m_ID);
            if (box->m_pPartner)
                m_strPartner = PersonText(database, box->m_pPartner->m_ID);
        } else if (dynamic_cast<CLegendBox*>(m_pObject)) {
            m_strKind = ResString(kStrLegend);
        } else if (dynamic_cast<CTitleBox*>(m_pObject)) {
            m_strKind = ResString(kStrTitle);
        } else if (dynamic_cast<CPictureBox*>(m_pObject)) {
            m_strKind = ResString(kStrPicture);
        } else {
            m_strKind = ResString(kStrOther);
        }
    }
    UpdateFields(false);
    return true;
}

// Moves the prepared texts and states to the controls, or reads the box back. setChecked does not
// raise clicked, so showing the state does not count as a user's change.
void CChartObjectDlg::UpdateFields(bool save)
{
    if (save) {
        m_bVisible = m_visible->isChecked() ? 1 : 0;
        return;
    }
    m_kind->setText(m_strKind);
    m_pages->setText(m_strPages);
    m_individual->setText(m_strIndividual);
    m_partner->setText(m_strPartner);
    m_visible->setChecked(m_bVisible != 0);
    m_apply->setEnabled(m_bChanged);
}

// The box is read before the display is refreshed; the other way round the refresh would undo the
// click. The change is marked in between so that the refresh enables Apply. Clicking twice still
// counts as a change.
void CChartObjectDlg::OnVisibleClicked()
{
    UpdateDisplay(true);
    m_bChanged = true;
    UpdateDisplay(false);
}

// Without a click nothing is written, so OK on an untouched object does not turn its present state
// into a user's choice.
void CChartObjectDlg::ApplyChange()
{
    if (!m_bChanged || !m_pObject)
        return;
    m_pObject->m_nFlags = ChartOptionsPages::ApplyVisibleChoice(m_pObject->m_nFlags, m_bVisible != 0);
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(true);
    // Called once the flags are written, so the callback already finds the new visibility in the
    // object.
    if (m_afterApply)
        m_afterApply();
    m_bChanged = false;
}

// The last refresh disables Apply again, since applying cleared the change mark.
void CChartObjectDlg::OnApply()
{
    UpdateDisplay(true);
    ApplyChange();
    UpdateDisplay(false);
}

// After Apply the mark is already cleared, so OK does not write the flags or run the callback a
// second time.
void CChartObjectDlg::OnOKClicked()
{
    UpdateDisplay(true);
    ApplyChange();
    OnOK();
}
