/*
 * Builds captions and named line edits, and refreshes a field without disturbing what is being
 * typed.
 */
#include "ui/FieldWidgets.h"

#include "foundation/StringLoader.h"
#include "ui/ControlNames.h"

#include <QLabel>
#include <QLineEdit>

QLabel* BuddyCaption(QWidget* owner, int stringId, QWidget* buddy)
{
    auto* label = new QLabel(ResString(stringId) + QLatin1Char(':'), owner);
    label->setBuddy(buddy);
    return label;
}

QLineEdit* NamedLineEdit(QWidget* parent, QStringView word, int id, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    NameControl(edit, word, id);
    edit->setReadOnly(readOnly);
    return edit;
}

void ShowFieldText(QLineEdit* edit, const QString& stored)
{
    // With "Ann " in the field and "Ann" stored the trimmed texts match, so setText, which moves
    // the cursor to the end, is not called.
    if (edit->text().trimmed() == stored.trimmed())
        return;
    edit->setText(stored);
    // A long text shows its beginning until the user goes into it.
    if (!edit->hasFocus())
        edit->setCursorPosition(0);
}
