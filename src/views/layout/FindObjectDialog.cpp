/*
 * Collects search settings from a dialog and looks for a matching object in the document, then
 * keeps the place so that the search can be repeated. OnFind reads the controls, resets the search
 * state and, depending on the kind, either walks the document's object list through Step or the
 * selected box's own list of boxes. FindNext and FindPrevious do not read the controls again; they
 * go on from the settings, current match and position that earlier calls left. A run must
 * therefore begin with OnFind.
 */
#include "views/layout/FindObjectDialog.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "charts/Box.h"
#include "layout/DrawAnnotate.h"
#include "layout/DrawFreehand.h"
#include "layout/GenDoc.h"
#include "layout/LegendBox.h"
#include "layout/PictureBox.h"
#include "layout/TitleBox.h"
#include "model/IndividualsSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "ui/StatusPanes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTemplate = 1572;
constexpr int kStrNoIndividual = 2350;
constexpr int kStrNeedsSelectedBox = 2351;
constexpr int kStrNoOtherBox = 2352;
constexpr int kStrNoMatch = 2353;
constexpr int kStrOnlyMatch = 2356;
constexpr int kStrReturnedToFirst = 2357;

// The kinds for which typed text may name an individual; for other kinds ResolveIndividual leaves
// the text as plain search text.
bool IsBoxKind(int kind)
{
    return kind == CFindObjectDialog::kChartBoxes || kind == CFindObjectDialog::kMarkedBoxes;
}

} // namespace

CFindObjectDialog::CFindObjectDialog(QWidget* parent) : CMyDialog(kTemplate, parent)
{
    setWindowTitle(tr("Find Object"));
    m_findEdit = new QLineEdit(this);
    m_secondEdit = new QLineEdit(this);
    m_kindCombo = new QComboBox(this);
    // UpdateData stores the chosen index directly as m_kind, so the order of these entries must
    // stay in step with the kind constants.
    m_kindCombo->addItems({tr("Any object"), tr("Chart boxes"), tr("Pictures"), tr("Legends"), tr("Titles"),
                           tr("Annotations"), tr("Freehand drawings"), tr("Marked chart boxes"),
                           tr("Other boxes of the selected individual")});
    m_matchCaseBox = new QCheckBox(tr("Match &case"), this);
    auto* form = new QFormLayout;
    form->addRow(tr("Find &what (text, or an individual's ID or name):"), m_findEdit);
    form->addRow(tr("&Second text:"), m_secondEdit);
    form->addRow(tr("&Kind of object:"), m_kindCombo);
    form->addRow(QString(), m_matchCaseBox);
    auto* find = new QPushButton(tr("&Find"), this);
    auto* clear = new QPushButton(tr("C&lear"), this);
    auto* close = new QPushButton(tr("Close"), this);
    find->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(find);
    buttons->addWidget(clear);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(find, &QPushButton::clicked, this, [this] { OnFind(); });
    connect(clear, &QPushButton::clicked, this, &CFindObjectDialog::OnClear);
    connect(close, &QPushButton::clicked, this, [this] { done(0); });
}

bool CFindObjectDialog::OnInitDialog()
{
    if (!CMyDialog::OnInitDialog())
        return false;
    // Without a document the text field stays enabled.
    m_findEdit->setEnabled(!(m_pDocument && m_pDocument->IsTextSearchOff()));
    return true;
}

bool CFindObjectDialog::UpdateData(bool save)
{
    if (save) {
        m_findText = m_findEdit->text();
        m_secondText = m_secondEdit->text();
        // With nothing chosen the combo box gives -1, which becomes index 0.
        m_kind = std::max(0, m_kindCombo->currentIndex());
        m_matchCase = m_matchCaseBox->isChecked();
    } else {
        m_findEdit->setText(m_findText);
        m_secondEdit->setText(m_secondText);
        m_kindCombo->setCurrentIndex(m_kind);
        m_matchCaseBox->setChecked(m_matchCase);
    }
    return true;
}

// Match case keeps its setting, and the current match and position stay until the next OnFind.
void CFindObjectDialog::OnClear()
{
    m_findText.clear();
    m_secondText.clear();
    m_kind = kAnyObject;
    UpdateData(false);
}

bool CFindObjectDialog::OnFind()
{
    UpdateData(true);
    m_pCurrent = nullptr;
    m_pFirstMatch = nullptr;
    m_position = -1;
    m_individualId = 0;
    // Upper-cased once here for searches that ignore case; Matches passes it on together with
    // m_matchCase.
    m_searchText = m_matchCase ? m_findText : m_findText.toUpper();
    bool found = false;
    if (m_kind == kOtherBoxesOfIndividual)
        found = FindOtherBoxOfIndividual(true);
    else if (ResolveIndividual())
        found = FindNext();
    // The dialog closes only on a match; after a failure it stays open with the entries intact.
    if (found)
        done(1);
    return found;
}

// Turns the typed text into m_individualId where it can. False stops the search and happens only
// for a number that gives no individual: "0" and "-5" are refused without a lookup. Digits too
// large for an int fail the conversion and are treated as a name.
bool CFindObjectDialog::ResolveIndividual()
{
    // Only chart boxes show individuals: other kinds search the text.
    if (m_findText.trimmed().isEmpty() || !IsBoxKind(m_kind))
        return true;
    CTamrixDoc* database = m_pDocument ? m_pDocument->GetDatabaseDoc() : nullptr;
    DbDatabase* db = database ? database->GetDatabase() : nullptr;
    const QString text = m_findText.trimmed();
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    try {
        if (db) {
            CIndividualsSet people(db);
            if (people.OpenChecked()) {
                if (isNumber && number > 0 && people.FindByID(number))
                    m_individualId = number;
                else if (!isNumber)
                    m_individualId = std::max(0, people.FindByTypedText(text, false, false, false));
            }
        }
    } catch (const DbException&) {
        // A database error counts as nobody found, so a name falls back to text search while a
        // number is refused.
        m_individualId = 0;
    }
    // A number must be an individual's ID; a name that names nobody is
    // searched as text.
    if (isNumber && m_individualId == 0) {
        ErrorBoxRes(kStrNoIndividual);
        return false;
    }
    return true;
}

bool CFindObjectDialog::FindNext()
{
    if (m_kind == kOtherBoxesOfIndividual)
        return FindOtherBoxOfIndividual(m_pCurrent == nullptr);
    return Step(true);
}

bool CFindObjectDialog::FindPrevious()
{
    if (m_kind == kOtherBoxesOfIndividual)
        return false;
    return Step(false);
}

// Visits each list position at most once, wrapping at the ends, and stops at the first match. On
// failure the current match and position stay as they were.
bool CFindObjectDialog::Step(bool forward)
{
    const QList<CDrawObj*> objects = m_pDocument ? m_pDocument->GetObjects() : QList<CDrawObj*>();
    const int count = int(objects.size());
    // The list may have become shorter since the last match; the search then starts afresh from an
    // end.
    if (m_position >= count)
        m_position = -1;
    // With five objects and no position, forward starts from -1 and tries 0 first, while backward
    // starts from 5 and tries 4 first.
    const int from = m_position >= 0 ? m_position : (forward ? -1 : count);
    const CDrawObj* passStart = m_position >= 0 ? objects.at(m_position) : nullptr;
    for (int step = 1; step <= count; ++step) {
        // Adding count before the second remainder keeps the index from going negative: back from
        // 0 of 5 gives -1, then 4.
        const int position = ((from + (forward ? step : -step)) % count + count) % count;
        CDrawObj* object = objects.at(position);
        if (!Matches(object)) {
            if (object == m_pFirstMatch)
                m_pFirstMatch = nullptr; // it no longer matches
            continue;
        }
        // The starting object is tried last, so reaching it means that no other object matches.
        if (object == passStart) {
            ShowStatus(kPaneOnlyMatch, kStrOnlyMatch);
            QApplication::beep();
        }
        if (object == m_pFirstMatch)
            ShowStatus(kPaneReturned, kStrReturnedToFirst);
        m_pCurrent = object;
        m_position = position;
        // Also takes a new first match after the old one was dropped above, so the return notice
        // refers to an object that still matches.
        if (!m_pFirstMatch)
            m_pFirstMatch = object;
        return true;
    }
    InfoBoxRes(kStrNoMatch);
    return false;
}

// Steps through the boxes of the selected box's first person, passing over the selected box and
// hidden ones. Both text fields must be empty. Only m_pCurrent records the place here, not
// m_position.
bool CFindObjectDialog::FindOtherBoxOfIndividual(bool restart)
{
    const auto* selected = dynamic_cast<const CBox*>(m_pSelected);
    if (!selected || !m_findText.isEmpty() || !m_secondText.isEmpty()) {
        ErrorBoxRes(kStrNeedsSelectedBox);
        return false;
    }
    const QList<CBox*>& boxes = selected->GetBoxesOfFirstPerson();
    const int count = int(boxes.size());
    // An index of -1, from a restart or a current box that is not in the list, makes the first
    // step land on index 0.
    const int at = restart ? -1 : int(boxes.indexOf(static_cast<CBox*>(m_pCurrent)));
    for (int step = 1; step <= count; ++step) {
        CBox* box = boxes.at((at + step) % count);
        if (box == selected || box->IsHidden())
            continue;
        m_pCurrent = box;
        return true;
    }
    InfoBoxRes(kStrNoOtherBox);
    return false;
}

// The casts also accept derived classes. Kinds without a case, such as kOtherBoxesOfIndividual,
// fit nothing here because they don't go through Step.
bool CFindObjectDialog::KindFits(const CDrawObj* object) const
{
    switch (m_kind) {
    case kAnyObject: return true;
    case kChartBoxes: return dynamic_cast<const CBox*>(object) != nullptr;
    case kPictures: return dynamic_cast<const CPictureBox*>(object) != nullptr;
    case kLegends: return dynamic_cast<const CLegendBox*>(object) != nullptr;
    case kTitles: return dynamic_cast<const CTitleBox*>(object) != nullptr;
    case kAnnotations: return dynamic_cast<const CDrawAnnotate*>(object) != nullptr;
    case kFreehand: return dynamic_cast<const CDrawFreehand*>(object) != nullptr;
    case kMarkedBoxes: {
        const auto* box = dynamic_cast<const CBox*>(object);
        // Only the first person's mark counts.
        return box && (box->GetFirstPersonFlags() & CBox::kPersonMarked);
    }
    default: return false;
    }
}

bool CFindObjectDialog::Matches(const CDrawObj* object) const
{
    if (!object || object->IsHidden() || !KindFits(object))
        return false;
    // Once an individual is known, the ID replaces the text comparison, and either of the box's
    // two persons may carry it.
    if (m_individualId > 0) {
        const auto* box = dynamic_cast<const CBox*>(object);
        return box && (box->GetPersonId(0) == m_individualId || box->GetPersonId(1) == m_individualId);
    }
    if (!m_searchText.isEmpty())
        return object->ContainsText(m_searchText, m_matchCase);
    // With neither an individual nor text, every visible object of the chosen kind matches.
    return true;
}

void CFindObjectDialog::ShowStatus(int pane, int stringId)
{
    SetStatusText(ResString(stringId), pane);
}
