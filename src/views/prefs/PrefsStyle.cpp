/*
 * Builds editable combo boxes for three citation texts and check boxes for two status bar flags,
 * each tied to a member of the working copy. The texts report a change with the page's default
 * flags, which are 0, the check boxes with the status bar flag.
 */
#include "views/prefs/PrefsStyle.h"

#include "prefs/OptionsDoc.h"
#include "prefs/PrefsChangeLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CPrefsStyle::CPrefsStyle(COptionsDoc& options, QWidget* parent)
    : CPrefsPage(options, 1729, tr("Style"), 0, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const QList<std::pair<QString, QString*>> texts = {{tr("No place of &publication:"), &options.NoPubPlace},
        {tr("No p&ublisher:"), &options.NoPublisher}, {tr("No &date of publication:"), &options.NoPubDate}};
    for (const auto& [label, member] : texts) {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        // The row's lambdas run long after this loop, so they capture a copy of the pointer; names
        // from a structured binding cannot be captured before C++20.
        QString* value = member;
        BindRow({combo, [combo, value] { combo->setEditText(*value); }, {},
            [combo, value] { *value = combo->currentText(); }});
        // A pick from the list raises activated and typing raises textEdited, so both are needed.
        // setEditText raises neither, so loading reports no change.
        connect(combo, &QComboBox::activated, this, [this] { Changed(ChangeShape::Notify); });
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { Changed(ChangeShape::Notify); });
        form->addRow(label, combo);
    }
    layout->addLayout(form);
    auto* program = new QCheckBox(tr("Status bar shows the &interface language"), this);
    auto* output = new QCheckBox(tr("Status bar shows the &output language"), this);
    BindCheckWith(program, options.StatusBarProgramFlag, ChangeShape::Notify, PrefsChange::kChangeStatusBar);
    BindCheckWith(output, options.StatusBarOutputFlag, ChangeShape::Notify, PrefsChange::kChangeStatusBar);
    layout->addWidget(program);
    layout->addWidget(output);
    layout->addStretch(1);
}
