/*
 * Builds the names page, whose controls are each bound to one field of the options document. All
 * the work is done in the constructor; afterwards the bindings carry the values, and box() finds a
 * check box again by the field it stands for.
 */
#include "views/prefs/PrefsNames.h"

#include "prefs/OptionsDoc.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

CPrefsNames::CPrefsNames(COptionsDoc& options, QWidget* parent)
    : CPrefsPage(options, 1544, tr("Names"), 0, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* names = new QGroupBox(tr("Individuals"), this);
    auto* nameLayout = new QVBoxLayout(names);
    auto* places = new QGroupBox(tr("Places"), this);
    auto* placeLayout = new QVBoxLayout(places);
    // The address of the member is kept in m_boxes, so it must be a field of the options document
    // itself and not a local copy. Calls to this helper also fix the order on the page.
    const auto add = [this](QVBoxLayout* into, QWidget* parentBox, const QString& text, int& member) {
        auto* check = new QCheckBox(text, parentBox);
        into->addWidget(check);
        BindCheck(check, member);
        m_boxes.append({&member, check});
    };
    add(nameLayout, names, tr("Confirm &new individuals"), options.ConfirmNewInds);
    add(nameLayout, names, tr("&Mark surnames"), options.SurnameMarks);
    add(nameLayout, names, tr("Surnames in &upper case"), options.SurnameUpper);
    add(nameLayout, names, tr("Show &ID numbers"), options.IDNumbers);
    auto* idRow = new QFormLayout;
    m_prefix = new QLineEdit(names);
    m_suffix = new QLineEdit(names);
    BindText(m_prefix, options.IDNumbersPrefix);
    BindText(m_suffix, options.IDNumbersSuffix);
    idRow->addRow(tr("ID &prefix:"), m_prefix);
    idRow->addRow(tr("ID &suffix:"), m_suffix);
    nameLayout->addLayout(idRow);
    add(nameLayout, names, tr("Proper &case for names"), options.IndsPropercase);
    add(nameLayout, names, tr("Process &embedded names"), options.ProcessEmbedded);
    add(nameLayout, names, tr("Show &years with names"), options.NameYearRange);
    add(nameLayout, names, tr("&Ignore diacritics"), options.IgnoreDiacritics);
    add(placeLayout, places, tr("Confirm new &places"), options.ConfirmNewPlaces);
    add(placeLayout, places, tr("Place &levels"), options.PlaceLevels);
    add(placeLayout, places, tr("Commas &between place levels"), options.PlaceCommas);
    add(placeLayout, places, tr("P&roper case for places"), options.PlacesPropercase);
    layout->addWidget(names);
    layout->addWidget(places);
    layout->addStretch(1);
}

// Compares addresses, not values: the caller must pass the field of the very document the page was
// built with. An equal value in another document, or a copy, gives null.
QCheckBox* CPrefsNames::box(const int& member) const
{
    for (const auto& [bound, check] : m_boxes) {
        if (bound == &member)
            return check;
    }
    return nullptr;
}
