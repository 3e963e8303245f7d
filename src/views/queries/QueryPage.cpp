/*
 * Moves values between a page's controls and the criteria group it shows. The Add helpers create a
 * control, register it by id and record a binding to a CQuerySet member; TransferData then walks
 * the bindings in either direction and calls LoadExtra or StoreExtra for what a page handles
 * itself. m_shownGroup is set on load and decides where a store goes, even if the definition's
 * current group has moved on. m_transferring stays set throughout, so that filling controls is not
 * reported as a change.
 */
#include "views/queries/QueryPage.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "queries/QueryDoc.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kStrQueryGroup = 42500;

} // namespace

CQueryPage::CQueryPage(int templateId, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_templateId(templateId)
    , m_caption(caption)
{
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addLayout(m_form);
    layout->addStretch(1);
    m_buttons = new QGridLayout;
    layout->addLayout(m_buttons);
}

void CQueryPage::SetQueryDoc(CQueryDoc* query, CTamrixDoc* database)
{
    m_query = query;
    m_database = database;
}

// Ids must differ within a page: a second widget with the same id takes the first one's place in
// m_controls, and a binding would then reach the wrong control.
void CQueryPage::Register(QStringView word, int id, QWidget* widget)
{
    NameControl(widget, word, id);
    m_controls.insert(id, widget);
}

void CQueryPage::AddRow(const QString& label, QWidget* widget)
{
    m_form->addRow(label, widget);
}

QLineEdit* CQueryPage::AddEdit(QStringView word, int id, const QString& label, QString CQuerySet::*member)
{
    auto* edit = new QLineEdit(this);
    Register(word, id, edit);
    AddRow(label, edit);
    m_bindings.append({id, Kind::Edit, member, nullptr});
    connect(edit, &QLineEdit::textEdited, this, &CQueryPage::Changed);
    return edit;
}

QComboBox* CQueryPage::AddIndexCombo(
    QStringView word, int id, const QString& label, int CQuerySet::*member, const QStringList& entries)
{
    auto* combo = new QComboBox(this);
    combo->addItems(entries);
    Register(word, id, combo);
    AddRow(label, combo);
    // The member holds the entry's position, so entries may be added at the end but not reordered
    // without changing what stored numbers mean.
    m_bindings.append({id, Kind::IndexCombo, nullptr, member});
    connect(combo, &QComboBox::activated, this, &CQueryPage::Changed);
    return combo;
}

QComboBox* CQueryPage::AddTextCombo(
    QStringView word, int id, const QString& label, QString CQuerySet::*member, const QStringList& entries)
{
    auto* combo = new QComboBox(this);
    combo->setEditable(true);
    combo->addItems(entries);
    Register(word, id, combo);
    AddRow(label, combo);
    m_bindings.append({id, Kind::TextCombo, member, nullptr});
    // Unlike textEdited and activated, currentTextChanged also fires when the program sets the
    // text, so a load would look like an edit without this check.
    connect(combo, &QComboBox::currentTextChanged, this, [this] {
        if (!m_transferring)
            Changed();
    });
    return combo;
}

QPushButton* CQueryPage::AddButton(QStringView word, int id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    Register(word, id, button);
    m_buttons->addWidget(button, 0, m_buttonCount++);
    return button;
}

void CQueryPage::AddGroupRadios(const QString& page)
{
    auto* row = new QHBoxLayout;
    auto* radios = new QButtonGroup(this);
    for (int group = 0; group < CQueryDoc::kGroupCount; ++group) {
        auto* radio = new QRadioButton(FormatMessage(ResString(kStrQueryGroup), group + 1), this);
        Register(page + QStringLiteral("GroupRadio%1").arg(group + 1), kFirstGroupRadio + group, radio);
        radios->addButton(radio, group);
        row->addWidget(radio);
        m_radios[size_t(group)] = radio;
    }
    row->addStretch(1);
    m_form->addRow(row);
    connect(radios, &QButtonGroup::idClicked, this, [this](int group) { OnGroupRadio(group); });
}

// The radios form an exclusive group, so checking the shown group's radio is what unchecks the
// previous one. Without a query all of them are disabled.
void CQueryPage::EnableGroupRadios()
{
    for (int group = 0; group < CQueryDoc::kGroupCount; ++group) {
        if (QRadioButton* radio = m_radios[size_t(group)]) {
            radio->setEnabled(m_query && m_query->m_bGroupUsed[size_t(group)] > 0);
            radio->setChecked(m_query && m_shownGroup == group);
        }
    }
}

// Needs a query; callers check m_query first. The clamp keeps the index inside m_Groups.
CQuerySet& CQueryPage::Group() const
{
    return m_query->m_Groups[size_t(std::clamp(m_shownGroup, 0, CQueryDoc::kGroupCount - 1))];
}

bool CQueryPage::TransferData(bool store)
{
    if (!m_query)
        return true;
    // Stays set until the extra controls are done too, so their signals are held back as well.
    m_transferring = true;
    // Only a load moves the page to another group; a store must still reach the group whose values
    // the controls hold.
    if (!store)
        m_shownGroup = std::clamp(m_query->m_nCurrentGroup, 0, CQueryDoc::kGroupCount - 1);
    CQuerySet& group = Group();
    for (const Binding& binding : std::as_const(m_bindings)) {
        QWidget* widget = m_controls.value(binding.id);
        switch (binding.kind) {
        case Kind::Edit: {
            auto* edit = static_cast<QLineEdit*>(widget);
            if (store)
                group.*binding.text = edit->text();
            else
                edit->setText(group.*binding.text);
            break;
        }
        case Kind::IndexCombo: {
            auto* combo = static_cast<QComboBox*>(widget);
            // No choice, -1, is stored as 0. On load a number outside the entries shows as no
            // choice, so with three entries a 5 shows blank and the next store writes 0.
            if (store)
                group.*binding.number = std::max(0, combo->currentIndex());
            else
                combo->setCurrentIndex(group.*binding.number >= 0 && group.*binding.number < combo->count()
                        ? group.*binding.number
                        : -1);
            break;
        }
        case Kind::TextCombo: {
            auto* combo = static_cast<QComboBox*>(widget);
            if (store)
                group.*binding.text = combo->currentText();
            else
                combo->setCurrentText(group.*binding.text);
            break;
        }
        }
    }
    if (store) {
        StoreExtra();
    } else {
        LoadExtra();
        EnableGroupRadios();
    }
    m_transferring = false;
    return true;
}

void CQueryPage::OnSetActive()
{
    TransferData(false);
}

bool CQueryPage::OnKillActive()
{
    return TransferData(true);
}

void CQueryPage::OnGroupRadio(int group)
{
    if (!m_query || group < 0 || group >= CQueryDoc::kGroupCount)
        return;
    // The order matters: the store still goes to the old group, and the load then reads the new
    // one. With group 0 shown and radio 2 clicked, the edits land in group 0 before group 2
    // appears.
    TransferData(true);
    m_query->m_nCurrentGroup = group;
    TransferData(false);
}

void CQueryPage::ClearWith(void (CQuerySet::*reset)(), bool tellView)
{
    if (!m_query)
        return;
    // Stored first because the load below refills every bound control; text typed in fields the
    // reset leaves alone would otherwise be lost.
    TransferData(true);
    (Group().*reset)();
    TransferData(false);
    // Sent directly, after both transfers have ended; the signals the controls raised during them
    // were held back.
    if (tellView)
        emit pageChanged();
}

void CQueryPage::Changed()
{
    if (!m_transferring)
        emit pageChanged();
}
