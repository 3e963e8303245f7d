/*
 * Builds a row of two radio buttons for each of five kinds of file and ties each pair to an int of
 * the working copy. The bindings carry later changes, so the constructor is all the page needs.
 */
#include "views/prefs/PrefsPrograms.h"

#include "prefs/OptionsDoc.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CPrefsPrograms::CPrefsPrograms(COptionsDoc& options, QWidget* parent)
    : CPrefsPage(options, 1727, tr("Programs"), 0, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const QList<std::pair<QString, int*>> rows = {{tr("Rich text:"), &options.RichTextViewer},
        {tr("Web pages:"), &options.Browser}, {tr("Video:"), &options.VideoPlayer},
        {tr("Sound:"), &options.AudioPlayer}, {tr("Pictures:"), &options.ImageViewer}};
    int row = 0;
    for (const auto& [label, member] : rows) {
        // Radio buttons under one parent exclude each other unless grouped, so each row needs a
        // group of its own.
        auto* group = new QButtonGroup(this);
        auto* own = new QRadioButton(tr("This program"), this);
        auto* system = new QRadioButton(tr("The system's program"), this);
        // The ids are the values of the choice: 0 for the program's own viewer, 1 for the
        // system's.
        group->addButton(own, 0);
        group->addButton(system, 1);
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(own, row, 1);
        grid->addWidget(system, row++, 2);
        BindChoice(group, *member);
    }
    layout->addLayout(grid);
    layout->addStretch(1);
}
