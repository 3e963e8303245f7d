/*
 * Runs Qt's own file dialog with the typed name, the selected filter and the extension kept in
 * step. An edit of the name may switch the type, and choosing a type rewrites the name's
 * extension; both work through indexes into the parallel lists of filters and extensions. OK goes
 * through accept, which hands over to QFileDialog only when CheckFileName agrees. For a save that
 * check may instead change the type or the name and leave the dialog open for another OK.
 */
#include "ui/MyFileDialog.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "ui/FileDialogRules.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

namespace {

constexpr int kStrReplaceFile = 2623;

} // namespace

CMyFileDialog::CMyFileDialog(bool open, const QString& defaultExt, const QString& fileName, const QStringList& filters,
    const QStringList& extensions, QWidget* parent)
    : QFileDialog(parent), m_open(open), m_defaultExt(defaultExt), m_filters(filters), m_extensions(extensions)
{
    setObjectName(QStringLiteral("myFileDialog"));
    // The name field, sidebar, splitter and tree are child widgets of Qt's own dialog; with a
    // native dialog the findChild lookups here would have nothing to work on.
    setOption(QFileDialog::DontUseNativeDialog);
    // The dialog asks itself, after the extension is settled.
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setNameFilters(filters);
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        // QFileInfo gives "." as the path of a bare name, which leaves the starting folder alone;
        // "/data/tree.tdb" sets the folder to /data and the field to tree.tdb.
        if (!info.path().isEmpty() && info.path() != QLatin1String("."))
            setDirectory(info.path());
        setTypedName(info.fileName());
    }
    connect(this, &QFileDialog::filterSelected, this, &CMyFileDialog::OnTypeChanged);
    if (QLineEdit* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        // textEdited is sent for the user's typing and not for setText, so the setTypedName inside
        // selectType does not come back here.
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
            const int type = TypeOfTypedName(text, m_extensions, currentType());
            if (type >= 0)
                selectType(type);
        });
    }
}

void CMyFileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    FitPanes();
}

void CMyFileDialog::FitPanes()
{
    if (auto* list = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Set after the mode for all sections, which would otherwise override the stretch of the
        // name column.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    auto* places = findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
    if (places && splitter && splitter->count() == 2) {
        const int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth()
            + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, places);
        const QList<int> sizes = splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // The pane is widened only if the list keeps more than half the room: with 150 wanted, 100
        // and 500 become 150 and 450, while a total of 300 or less stays as it is.
        if (sizes.value(0) < wanted && total > 2 * wanted)
            splitter->setSizes({wanted, total - wanted});
    }
}

QString CMyFileDialog::typedName() const
{
    const QLineEdit* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text() : QString();
}

void CMyFileDialog::setTypedName(const QString& name)
{
    if (QLineEdit* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(name);
    else
        selectFile(name);
}

int CMyFileDialog::currentType() const
{
    // Gives -1 when the selected filter is not in the list, an index that selectType ignores.
    return int(m_filters.indexOf(selectedNameFilter()));
}

void CMyFileDialog::selectType(int index)
{
    if (index < 0 || index >= m_filters.size())
        return;
    const QString name = typedName();
    selectNameFilter(m_filters.at(index));
    // Selecting a type programmatically sends no signal; keep the typed name.
    setTypedName(name);
}

void CMyFileDialog::OnTypeChanged(const QString& filter)
{
    const int index = int(m_filters.indexOf(filter));
    const QString name = typedName();
    if (index < 0 || name.isEmpty())
        return;
    // An index past the end of the extensions counts as a type without one; the name's own
    // extension is then passed back in its place.
    const QString ext = index < m_extensions.size() ? m_extensions.at(index) : QString();
    setTypedName(ReplaceExtension(name, ext.isEmpty() ? ExtensionOf(name) : ext));
}

bool CMyFileDialog::CheckFileName()
{
    if (m_open)
        return true;
    const SaveNameDecision decision = JudgeSaveName(typedName(), m_extensions, currentType(), m_defaultExt);
    // SwitchType and Corrected change the dialog and return false, so the user sees the result and
    // has to press OK again.
    switch (decision.action) {
    case SaveNameDecision::SwitchType: selectType(decision.typeIndex); return false;
    case SaveNameDecision::Corrected: setTypedName(decision.name); return false;
    case SaveNameDecision::Accept: break;
    }
    // Written back because QFileDialog::accept takes the name from the field; the file accepted is
    // then the one checked below.
    setTypedName(decision.name);
    // A bare name is resolved against the folder on show. When no kind is set for the current
    // type, or its index is -1, the lookup below falls back to Binary.
    const QString path = directory().absoluteFilePath(decision.name);
    // What is there is read before anything is asked: a file of another
    // kind is refused outright, whatever its name.
    if (!CheckSaveTarget(path, m_kinds.value(currentType(), FileKind::Binary)))
        return false;
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        QString question;
        LoadResString(question, kStrReplaceFile, kResBoldQuoted);
        const bool replace = m_askOverwrite ? m_askOverwrite(path) : WarnConfirmBox(question, path);
        if (!replace)
            return false;
    }
    return true;
}

void CMyFileDialog::accept()
{
    if (CheckFileName())
        QFileDialog::accept();
}
