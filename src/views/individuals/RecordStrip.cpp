#include "views/individuals/RecordStrip.h"

#include "database/TamrixDoc.h"
#include "ui/ControlNames.h"
#include "ui/ProgramIcons.h"
#include "ui/controls/MyComboBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

void CRecordStrip::Build(QWidget* page, QGridLayout* grid, const Names& names, int boxColumns)
{
    caption = new QLabel(page);
    NameControl(caption, names.captionWord, names.captionId);
    grid->addWidget(caption, 0, 0);
    box = new CMyComboBox(page);
    NameControl(box, names.boxWord, names.boxId);
    grid->addWidget(box, 0, 1, 1, boxColumns);
    idField = new QLineEdit(page);
    NameControl(idField, u"idField", 1618);
    idField->setReadOnly(true);
    grid->addWidget(idField, 0, 1 + boxColumns);
    newButton = new QToolButton(page);
    NameControl(newButton, u"newButton", 1363);
    // The program's shared new and delete pictures, drawn by the style
    // where the desktop has no icon theme.
    newButton->setIcon(ThemeIcon("list-add", QStyle::SP_FileDialogNewFolder));
    deleteButton = new QToolButton(page);
    NameControl(deleteButton, u"deleteButton", 1364);
    deleteButton->setIcon(ThemeIcon("list-remove", QStyle::SP_TrashIcon));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(deleteButton);
    grid->addLayout(buttons, 0, 2 + boxColumns);
    scroll = new QScrollBar(Qt::Horizontal, page);
    NameControl(scroll, u"scroll", 1619);
    grid->addWidget(scroll, 1, 0, 1, 3 + boxColumns);
}

void CRecordStrip::SetPosition(int count, int index)
{
    scroll->setRange(1, qMax(1, count));
    scroll->setValue(index + 1);
    scroll->setVisible(count >= 2);
}

int MarkRecordList(CTamrixDoc& doc, const QList<int>& ids, int kind, int flags)
{
    int count = 0;
    for (const int id : ids) {
        if (id > 0 && doc.SetRecordMark(id, kind, flags) != 0)
            ++count;
    }
    return count;
}
