/*
 * Lets the user sort the parts of a place name into levels, postal code, sites and unassigned
 * text, and store the result as a place. The parts live twice, in m_parts and in the line edits:
 * typing runs ReadFields, while moves, loading and clearing change m_parts and run WriteFields.
 * RefreshMarks follows either way and shows which names the database does not have yet. OnStore
 * adds the place, puts its id into m_nResultID and closes the dialog; if storing fails it stays
 * open.
 */
#include "views/places/PlacePartsDialog.h"

#include "database/TamrixDoc.h"
#include "platform/MessageBoxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int kStrQuietCaption = 2088;
constexpr int kStrLevelWords = 41566;

} // namespace

CPlacePartsDialog::CPlacePartsDialog(CTamrixDoc* doc, QWidget* parent)
    : QDialog(parent), m_doc(doc)
{
    setWindowTitle(tr("Place Parts"));
    const QStringList words = LoadMessageString(kStrLevelWords).split(QLatin1Char(';'));
    // A list with fewer than five words leaves the remaining labels with empty brackets instead of
    // reading past its end.
    const auto word = [&](int index) { return index < words.size() ? words.at(index) : QString(); };
    struct Row
    {
        int field;
        QString label;
    };
    // The order here fixes the grid rows, 0 for level 1 to 7 for the unassigned text. The move
    // buttons below name their rows by number, so a row added or moved here means renumbering
    // them.
    const Row rows[] = {
        {CPlaceParts::kLevel1, tr("Level &1 (%1)").arg(word(0))}, {CPlaceParts::kLevel2, tr("Level &2 (%1)").arg(word(1))},
        {CPlaceParts::kLevel3, tr("Level &3 (%1)").arg(word(2))}, {CPlaceParts::kLevel4, tr("Level &4 (%1)").arg(word(3))},
        {CPlaceParts::kLevel5, tr("Level &5 (%1)").arg(word(4))}, {CPlaceParts::kPostal, tr("&Postal code")},
        {CPlaceParts::kSites, tr("&Sites (lowest first)")},       {CPlaceParts::kUnassigned, tr("&Unassigned text")},
    };
    auto* grid = new QGridLayout(this);
    int line = 0;
    for (const Row& row : rows) {
        auto* edit = new QLineEdit(this);
        m_fields[row.field] = edit;
        auto* label = new QLabel(row.label, this);
        // The buddy lets the label's shortcut, such as Alt+1, put the cursor in its field.
        label->setBuddy(edit);
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line, 1);
        // Text set by WriteFields also raises textChanged. Without the flag, ReadFields would run
        // after the first field and overwrite m_parts with the old text of the fields not yet
        // written.
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!m_writing) {
                ReadFields();
                RefreshMarks();
            }
        });
        ++line;
    }
    // The move buttons beside the fields they move from, as the user reads them.
    const auto place = [&](QPushButton* button, int row, int column) { grid->addWidget(button, row, column); };
    place(MoveButton(true, [](CPlaceParts& p) { p.LevelUp(CPlaceParts::kLevel2); }), 1, 2);
    place(MoveButton(false, [](CPlaceParts& p) { p.EmptyIntoLevel1(); }), 0, 3);
    place(MoveButton(true, [](CPlaceParts& p) { p.LevelUp(CPlaceParts::kLevel3); }), 2, 2);
    place(MoveButton(false, [](CPlaceParts& p) { p.LevelDown(CPlaceParts::kLevel2); }), 1, 3);
    place(MoveButton(true, [](CPlaceParts& p) { p.LevelUp(CPlaceParts::kLevel4); }), 3, 2);
    place(MoveButton(false, [](CPlaceParts& p) { p.LevelDown(CPlaceParts::kLevel3); }), 2, 3);
    place(MoveButton(true, [](CPlaceParts& p) { p.LevelUp(CPlaceParts::kLevel5); }), 4, 2);
    place(MoveButton(false, [](CPlaceParts& p) { p.LevelDown(CPlaceParts::kLevel4); }), 3, 3);
    place(MoveButton(false, [](CPlaceParts& p) { p.Level5ToPostal(); }), 4, 3);
    place(MoveButton(true, [](CPlaceParts& p) { p.PostalToLevel5(); }), 5, 2);
    place(MoveButton(false, [](CPlaceParts& p) { p.PostalToSites(); }), 5, 3);
    place(MoveButton(true, [](CPlaceParts& p) { p.SitesToLevel5(); }), 6, 2);
    place(MoveButton(false, [](CPlaceParts& p) { p.SitesToUnassigned(); }), 6, 3);
    place(MoveButton(true, [](CPlaceParts& p) { p.UnassignedToSites(); }), 7, 2);
    // The last two moves skip over a neighbouring field, so they stand in a column of their own
    // with a tool tip that names the move.
    auto* toPostal = MoveButton(true, [](CPlaceParts& p) { p.SitesToPostal(); });
    toPostal->setToolTip(tr("Last site to the postal code"));
    place(toPostal, 6, 4);
    auto* siteFromLevel5 = MoveButton(false, [](CPlaceParts& p) { p.Level5ToSites(); });
    siteFromLevel5->setToolTip(tr("Level 5 to the sites"));
    place(siteFromLevel5, 4, 4);

    auto* store = new QPushButton(tr("S&tore"), this);
    store->setDefault(true);
    auto* clear = new QPushButton(tr("C&lear"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(store);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, line, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    connect(store, &QPushButton::clicked, this, [this] { OnStore(); });
    connect(clear, &QPushButton::clicked, this, &CPlacePartsDialog::OnClear);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, height());
    RefreshMarks();
}

// The direction chooses only the arrow; what happens is up to move, which the connection keeps as
// its own copy because the caller's function object is gone by the time of a click.
QPushButton* CPlacePartsDialog::MoveButton(bool upward, const std::function<void(CPlaceParts&)>& move)
{
    auto* button = new QPushButton(style()->standardIcon(upward ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown),
                                   QString(), this);
    button->setFixedWidth(32);
    connect(button, &QPushButton::clicked, this, [this, move] { Move(move); });
    return button;
}

// Writes all fields back, since setting one part works on the parts already held; sites, for one,
// are put before those there.
void CPlacePartsDialog::SetPart(int field, const QString& text)
{
    m_parts.SetPart(field, text);
    WriteFields();
}

QString CPlacePartsDialog::GetPart(int field) const { return m_parts.GetPart(field); }

// The loaded place counts as the result until OnStore replaces it with the stored one.
void CPlacePartsDialog::LoadPlace(int nameId)
{
    m_nResultID = nameId;
    if (m_doc && m_doc->GetDatabase())
        m_parts.LoadPlace(*m_doc->GetDatabase(), nameId);
    WriteFields();
}

// In quiet mode OnStore adds new names without asking; storing errors are still shown.
void CPlacePartsDialog::SetQuiet(bool quiet)
{
    m_quiet = quiet;
    if (quiet)
        setWindowTitle(LoadMessageString(kStrQuietCaption));
}

bool CPlacePartsDialog::IsMarkedNew(int field) const
{
    return field >= 0 && field < CPlaceParts::kFieldCount && m_new[field];
}

// Takes what stands in the fields first, so that the move works on the text the user sees, then
// writes back every field the move may have touched.
void CPlacePartsDialog::Move(const std::function<void(CPlaceParts&)>& move)
{
    ReadFields();
    move(m_parts);
    WriteFields();
}

void CPlacePartsDialog::OnClear()
{
    m_parts.Clear();
    WriteFields();
}

void CPlacePartsDialog::ReadFields()
{
    // From empty parts, so that the sites are taken whole, not put before themselves.
    CPlaceParts fresh;
    for (int field = CPlaceParts::kLevel1; field < CPlaceParts::kFieldCount; ++field)
        fresh.SetPart(field, m_fields[field]->text());
    m_parts = fresh;
}

void CPlacePartsDialog::WriteFields()
{
    m_writing = true;
    // Setting only texts that differ keeps the cursor and the undo history of the other fields.
    for (int field = CPlaceParts::kLevel1; field < CPlaceParts::kFieldCount; ++field)
        if (m_fields[field]->text() != m_parts.GetPart(field))
            m_fields[field]->setText(m_parts.GetPart(field));
    m_writing = false;
    RefreshMarks();
}

// Works out the marks from nothing each time, as every change of a field calls it. Without a
// database no field is marked.
void CPlacePartsDialog::RefreshMarks()
{
    m_new.fill(false);
    if (m_doc && m_doc->GetDatabase()) {
        const CPlaceParts::Marks marks = m_parts.FindNewNames(*m_doc->GetDatabase());
        // From the first new field on, each filled field counts as new: if level 3 is the first,
        // with level 4 empty and level 5 filled, levels 3 and 5 are marked. The postal code's own
        // answer replaces the loop's result further down.
        for (int field = marks.firstNewField; field <= CPlaceParts::kPostal; ++field)
            m_new[field] = !m_parts.GetPart(field).isEmpty();
        if (marks.firstNewField > CPlaceParts::kSites)
            m_new[CPlaceParts::kSites] = marks.newSitesLength > 0;
        m_new[CPlaceParts::kPostal] = marks.postalNew;
    }
    // New names read differently: italic, in the link colour.
    for (int field = CPlaceParts::kLevel1; field < CPlaceParts::kUnassigned; ++field) {
        QLineEdit* edit = m_fields[field];
        QFont font = edit->font();
        font.setItalic(m_new[field]);
        edit->setFont(font);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, m_new[field] ? palette.color(QPalette::Link) : QColor(Qt::black));
        edit->setPalette(palette);
        edit->setToolTip(m_new[field] ? tr("New to this database") : QString());
    }
}

bool CPlacePartsDialog::OnStore()
{
    ReadFields();
    if (!m_doc || !m_doc->GetDatabase())
        return false;
    const CPlaceParts::Confirm ask = CPlaceParts::AskBeforeAdding();
    // Quiet mode answers yes before the question is asked.
    const auto confirm = [&](int level, const QString& name, const QString& parentName) {
        return m_quiet || ask(level, name, parentName);
    };
    const int id = m_parts.Store(*m_doc->GetDatabase(), confirm);
    // An id of 0 means that no place came out of it. The dialog stays open with its text, a
    // message appears only if there is an error text, and the marks are worked out again.
    if (id == 0) {
        if (!m_parts.LastError().isEmpty())
            ShowErrorText(m_parts.LastError());
        RefreshMarks();
        return false;
    }
    m_nResultID = id;
    RefreshMarks();
    accept();
    return true;
}
