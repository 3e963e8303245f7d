/*
 * Keeps two note texts in step with two editors and the database. Load reads the texts and Show
 * puts them into the editors with m_showing set, so the change handlers ignore it; Take copies
 * flagged editors back and Write stores the flagged texts. Save is Write followed by Written, and
 * a caller that uses Write directly has to call Written itself to clear the flags.
 */
#include "views/individuals/NotePair.h"

#include "foundation/StringLoader.h"
#include "model/NotesSet.h"
#include "ui/ControlNames.h"
#include "ui/RatioSplitter.h"
#include "ui/controls/MyRichEditCtrl.h"

#include <QLabel>
#include <QVBoxLayout>

#include <tuple>

namespace {

constexpr int kNoteEditFlags = 13;
const QString kNotePairGeneral = QStringLiteral("G");
const QString kResearch = QStringLiteral("R");
constexpr int kStrNotePairGeneralNote = 48614;
constexpr int kStrNotePairResearchNote = 48615;
constexpr int kNotePairMinNotePane = 10;

// Text of nothing but white space comes back as an empty string, not as the rich text that would
// still wrap it, so a blank note can be recognised by isEmpty().
QString EditorText(CMyRichEditCtrl* editor)
{
    QString text;
    if (!editor->toPlainText().trimmed().isEmpty())
        editor->GetAllRichText(text, 0);
    return text;
}

} // namespace

CNotePair::CNotePair(QObject* parent, CMyRichEditCtrl* general, CMyRichEditCtrl* research, const QString& refType,
    int generalItem, int researchItem)
    : QObject(parent)
    , m_generalEditor(general)
    , m_researchEditor(research)
    , m_refType(refType)
{
    general->SetEditFlags(kNoteEditFlags);
    general->SetReference(generalItem, refType, kNotePairGeneral, kNotePairGeneral + kResearch);
    research->SetEditFlags(kNoteEditFlags);
    research->SetReference(researchItem, refType, kResearch, kNotePairGeneral + kResearch);
    connect(general, &QTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_generalChanged = true;
    });
    connect(research, &QTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_researchChanged = true;
    });
}

void CNotePair::Load(DbDatabase* db, int record, int owner)
{
    m_record = record;
    m_general.clear();
    m_research.clear();
    // Typing not yet saved is dropped here, so Save has to come before Load if it is to be kept.
    m_generalChanged = m_researchChanged = false;
    if (record > 0 && db) {
        CNotesSet notes(db);
        notes.GetNoteText(m_refType, record, kNotePairGeneral, m_general);
        notes.GetNoteText(m_refType, record, kResearch, m_research);
    }
    for (CMyRichEditCtrl* editor : {m_generalEditor, m_researchEditor}) {
        editor->SetRecordId(record);
        editor->SetOwnerRecord(owner);
    }
    Show();
}

void CNotePair::Rebind(int record)
{
    // The changed flags stay as they are, so that text typed before the record had an id is
    // written to it by the next Save.
    m_record = record;
    for (CMyRichEditCtrl* editor : {m_generalEditor, m_researchEditor}) {
        editor->SetRecordId(record);
        editor->SetOwnerRecord(record);
    }
}

void CNotePair::Show()
{
    m_showing = true;
    m_generalEditor->SetText(m_general, 0);
    m_researchEditor->SetText(m_research, 0);
    m_showing = false;
}

void CNotePair::Take()
{
    // An editor without a change is not read, which leaves its text exactly as it was loaded.
    if (m_generalChanged)
        m_general = EditorText(m_generalEditor);
    if (m_researchChanged)
        m_research = EditorText(m_researchEditor);
}

void CNotePair::Save(DbDatabase* db)
{
    // The same test stands in Write, but is needed here too: without it Written would clear the
    // flags of a new record (id 0) whose typed notes were not stored.
    if (m_record <= 0 || !db || !changed())
        return;
    Write(db);
    Written();
}

void CNotePair::Write(DbDatabase* db)
{
    if (m_record <= 0 || !db || !changed())
        return;
    Take();
    CNotesSet notes(db);
    if (m_generalChanged)
        notes.SetNoteText(m_refType, m_record, kNotePairGeneral, m_general, QString(), 0);
    if (m_researchChanged)
        notes.SetNoteText(m_refType, m_record, kResearch, m_research, QString(), 0);
}

void CNotePair::Empty(bool general, bool research)
{
    // Show rewrites both editors, so typing in the note that is not being emptied must be taken
    // first or it would be lost.
    Take();
    if (general) {
        m_general.clear();
        m_generalChanged = true;
    }
    if (research) {
        m_research.clear();
        m_researchChanged = true;
    }
    Show();
}

CRatioSplitter* BuildNotesSplitter(QWidget* parent, CMyRichEditCtrl*& general, CMyRichEditCtrl*& research, int slot)
{
    auto* splitter = new CRatioSplitter(Qt::Horizontal, parent);
    NameControl(splitter, u"notesSplitter", 2270);
    splitter->setChildrenCollapsible(false);
    // The tuples hold the addresses of the caller's two pointers, so each pass hands its new
    // editor back through them.
    for (const auto& [caption, editor, word, id] : {std::tuple{kStrNotePairGeneralNote, &general, u"generalNote", 1573},
             std::tuple{kStrNotePairResearchNote, &research, u"researchNote", 1234}}) {
        auto* pane = new QWidget(splitter);
        pane->setMinimumWidth(kNotePairMinNotePane);
        auto* column = new QVBoxLayout(pane);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new QLabel(ResString(caption, kResColon), pane));
        *editor = new CMyRichEditCtrl(pane);
        NameControl(*editor, word, id);
        column->addWidget(*editor, 1);
        splitter->addWidget(pane);
    }
    splitter->SetBarSlot(0, slot);
    return splitter;
}
