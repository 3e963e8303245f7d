/*
 * Builds a list of name types and turns the user's row and button into a type id and a mark. The
 * constructor fills m_list and m_typeIds in step, so a row number is all that Choose needs to find
 * the type. Both accepting buttons go through Choose, which stores the results before it closes
 * the dialog.
 */
#include "views/individuals/NameTypeChooserDialog.h"

#include "ui/ControlNames.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum : int {
    kStrNameTypeChooserCaption = 44760,
    kStrEveryType = 44761,
    kStrPrincipal = 44762,
    kStrNotPrincipal = 44763,
};

// Identifier types with this flag are kept from output and not offered.
constexpr int kTypeNotOffered = 0x02;

} // namespace

CNameTypeChooserDialog::CNameTypeChooserDialog(CTamrixDoc& doc, QWidget* parent)
    : QDialog(parent)
{
    NameControl(this, u"nameTypeChooser", 1706);
    setWindowTitle(ResString(kStrNameTypeChooserCaption));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    m_list->addItem(ResString(kStrEveryType));
    m_typeIds << -1;
    for (const CIdentTypeEntry& type : doc.Lookups().GetIdentTypes(false)) {
        // A skipped type goes into neither container, which keeps rows and ids aligned: types 3, 5
        // (flagged) and 7 give the ids -1, 3, 7, so row 2 means type 7.
        if (type.flags & kTypeNotOffered)
            continue;
        m_list->addItem(type.ShownLabel());
        m_typeIds << type.typeId;
    }
    m_list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* principal = buttons->addButton(ResString(kStrPrincipal), QDialogButtonBox::AcceptRole);
    QPushButton* notPrincipal = buttons->addButton(ResString(kStrNotPrincipal), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(principal, &QPushButton::clicked, this, [this] { Choose(m_list->currentRow(), true); });
    connect(notPrincipal, &QPushButton::clicked, this, [this] { Choose(m_list->currentRow(), false); });
    // The box's accepted signal is left unconnected, because Choose itself ends the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CNameTypeChooserDialog::Choose(int row, bool principal)
{
    // currentRow() is -1 when the list has no current row; the dialog then stays open.
    if (row < 0 || row >= m_typeIds.size())
        return false;
    m_chosenType = m_typeIds[row];
    m_makePrincipal = principal;
    done(QDialog::Accepted);
    return true;
}
