/*
 * Lays out the language box, the option check boxes and the three file paths, and moves their
 * contents to and from plain value members. UpdateData copies in either direction, and the sheet
 * works with the values rather than the controls. OnLanguageSelected and OnBrowse both take the
 * controls in first, change the values, then show them again, so text typed but not yet taken
 * survives. m_showing marks the time when the page itself sets the controls.
 */
#include "views/prefs/PrPgeSpellOptions_General.h"

#include "foundation/StringLoader.h"
#include "prefs/SpellingOptions.h"
#include "views/prefs/PrShtSpellOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kStrCommonFiles = 2642;
constexpr int kStrDictionaryFiles = 2643;

} // namespace

CPrPgeSpellOptions_General::CPrPgeSpellOptions_General(QWidget* parent) : QWidget(parent)
{
    m_language = new QComboBox(this);
    // Item 0 is US English; every other item British.
    m_language->addItems({QStringLiteral("English (US)"), QStringLiteral("English (UK)")});
    // The order must match the Flag enum, since the box at each index is read and shown as the
    // flag of that number.
    const char* const labels[kFlagCount] = {
        QT_TR_NOOP("Ignore &place names"),      QT_TR_NOOP("Ignore &individuals' names"),
        QT_TR_NOOP("Ignore &addresses"),        QT_TR_NOOP("Ignore words with &numbers"),
        QT_TR_NOOP("Ignore words in &UPPER CASE"), QT_TR_NOOP("Ignore &capitalised words"),
        QT_TR_NOOP("Always &suggest"),
    };
    auto* flags = new QGroupBox(tr("Options"), this);
    auto* flagLayout = new QVBoxLayout(flags);
    for (int flag = 0; flag < kFlagCount; ++flag) {
        m_flagBoxes[flag] = new QCheckBox(tr(labels[flag]), flags);
        flagLayout->addWidget(m_flagBoxes[flag]);
    }
    auto* files = new QGroupBox(tr("Files"), this);
    auto* fileLayout = new QGridLayout(files);
    const char* const pathLabels[3] = {QT_TR_NOOP("&Main dictionary:"), QT_TR_NOOP("U&ser dictionary:"),
                                       QT_TR_NOOP("C&ommon misspellings:")};
    for (int field = 0; field < 3; ++field) {
        m_pathEdits[field] = new QLineEdit(files);
        auto* label = new QLabel(tr(pathLabels[field]), files);
        label->setBuddy(m_pathEdits[field]);
        auto* browse = new QPushButton(tr("Browse..."), files);
        fileLayout->addWidget(label, field, 0);
        fileLayout->addWidget(m_pathEdits[field], field, 1);
        fileLayout->addWidget(browse, field, 2);
        // field is captured by value because the loop changes it; the cast relies on PathField
        // numbering the rows 0 to 2.
        connect(browse, &QPushButton::clicked, this, [this, field] { OnBrowse(PathField(field)); });
    }
    auto* languageRow = new QFormLayout;
    languageRow->addRow(tr("&Language:"), m_language);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(languageRow);
    layout->addWidget(flags);
    layout->addWidget(files);
    layout->addStretch(1);
    // Connected after the items are added, because filling an empty combo box already changes its
    // index. The m_showing test keeps UpdateData(false) from passing for a choice by the user.
    connect(m_language, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (!m_showing)
            OnLanguageSelected(item);
    });
}

void CPrPgeSpellOptions_General::UpdateData(bool toValues)
{
    if (toValues) {
        for (int flag = 0; flag < kFlagCount; ++flag)
            m_flags[flag] = m_flagBoxes[flag]->isChecked() ? 1 : 0;
        for (int field = 0; field < 3; ++field)
            m_paths[field] = m_pathEdits[field]->text();
        // The language is not read here; OnLanguageSelected sets m_languageName when the choice
        // changes.
        return;
    }
    m_showing = true;
    for (int flag = 0; flag < kFlagCount; ++flag)
        m_flagBoxes[flag]->setChecked(m_flags[flag] != 0);
    for (int field = 0; field < 3; ++field)
        m_pathEdits[field]->setText(m_paths[field]);
    // A name not in the list gives -1, which leaves the box without a selection while
    // m_languageName keeps its value.
    m_language->setCurrentIndex(m_language->findText(m_languageName));
    m_showing = false;
}

void CPrPgeSpellOptions_General::OnLanguageSelected(int item)
{
    // Has to come before the paths are changed, or the old text of the edit boxes would replace
    // the new paths.
    UpdateData(true);
    m_languageName = item >= 0 ? m_language->itemText(item) : QString();
    // Item 1 passes true and switches the paths to the British code, item 0 passes false; with no
    // item the name is emptied and the paths stay.
    if (item >= 0)
        for (QString& path : m_paths)
            path = WithSpellingLanguageCode(path, item != 0);
    // The sheet's handler runs within this call and stores the new name and paths; only then are
    // the controls refreshed.
    emit languageChanged();
    UpdateData(false);
}

void CPrPgeSpellOptions_General::OnBrowse(PathField field)
{
    // Takes in edits to the other fields, which the UpdateData(false) below would otherwise
    // overwrite with older values.
    UpdateData(true);
    const bool common = field == kCommonPath;
    const QString filter = common ? ResString(kStrCommonFiles) + QStringLiteral(" (*.tcm)")
                                  : ResString(kStrDictionaryFiles) + QStringLiteral(" (*.tdt)");
    const QString chosen = CPrShtSpellOptions::PromptFile(
        QString(), m_paths[field], filter, common ? QStringLiteral("tcm") : QStringLiteral("tdt"), false);
    if (chosen.isEmpty())
        return;
    m_paths[field] = QFileInfo(chosen).absoluteFilePath();
    UpdateData(false);
}

QString CPrPgeSpellOptions_General::Caption() const
{
    return ResString(CPrShtSpellOptions::kStrCaption);
}
