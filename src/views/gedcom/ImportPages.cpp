/*
 * Connects check boxes and radio buttons to the integer switches of one import options object.
 * Both pages pair a box with the address of its switch, so TransferData can copy in either
 * direction with one loop: true stores the controls, false shows the options. On the content page
 * a load first applies the dependency rules, which change the options themselves before the boxes
 * are set. Neither constructor loads anything, so TransferData(false) has to run before the
 * controls mean anything.
 */
#include "views/gedcom/ImportPages.h"

#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// kStrFirstTemplateMode starts a run of three texts; the options page also uses the next two
// numbers, 43536 and 43537, so they must not be given to another string.
enum : int {
    kStrImportPagesAllOn = 43527,
    kStrImportPagesAllOff = 43528,
    kStrNoteLineBreaks = 43530,
    kStrEveryTag = 43531,
    kStrEveryProblem = 43532,
    kStrEventTemplates = 43533,
    kStrSourceTemplates = 43534,
    kStrFirstTemplateMode = 43535,
    kStrTagsGroup = 43538,
    kStrProblemsGroup = 43539,
};

// Matches by the address of the switch, not by its value, so the caller must pass a pointer into
// the same options object. Null when the switch has no box.
QCheckBox* FindBox(const QList<QPair<QCheckBox*, int*>>& boxes, const int* value)
{
    for (const auto& [box, field] : boxes) {
        if (field == value)
            return box;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Content page

CImportContentPage::CImportContentPage(CGEDCOMImportOptionsDoc& options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
{
    CGEDCOMImportOptionsDoc& o = m_options;
    // The order sets the place on the page. A switch that ApplyRules clears must have a row here,
    // because the rule uses the box it looks up without a null test.
    const std::pair<int, int*> switches[] = {{43512, &o.m_bIndividuals}, {43513, &o.m_bPlaces},
        {43514, &o.m_bEventTemplates}, {43515, &o.m_bSourceTemplates}, {43516, &o.m_bIdentifierTypes},
        {43517, &o.m_bIndividualFlags}, {43518, &o.m_bMedia}, {43519, &o.m_bProjects}, {43520, &o.m_bEvents},
        {43521, &o.m_bSources}, {43522, &o.m_bCitations}, {43523, &o.m_bCorrespondence}, {43524, &o.m_bResearch},
        {43525, &o.m_bRecordFlags}, {43526, &o.m_bLists}};
    // The boxes whose switches other rules read redisplay at once; the
    // others are stored at the next save.
    const QList<const int*> redisplay = {&o.m_bIndividuals, &o.m_bPlaces, &o.m_bEventTemplates, &o.m_bSourceTemplates,
        &o.m_bIndividualFlags, &o.m_bMedia, &o.m_bProjects, &o.m_bEvents, &o.m_bSources};
    auto* grid = new QGridLayout;
    int at = 0;
    for (const auto& [text, value] : switches) {
        auto* box = new QCheckBox(ResString(text));
        m_boxes.append({box, value});
        // Fills columns of eight from the top: entry 7 lands in row 7 of column 0, and entry 9,
        // the sources box, in row 1 of column 1.
        grid->addWidget(box, at % 8, at / 8);
        ++at;
        if (redisplay.contains(value)) {
            // clicked is emitted for the user's clicks and not by setChecked, so the load does not
            // set off this handler again. The save must come first, or the load would put the box
            // back to its old state.
            connect(box, &QCheckBox::clicked, this, [this] {
                TransferData(true);
                TransferData(false);
            });
        }
    }
    m_allOn = new QPushButton(ResString(kStrImportPagesAllOn));
    m_allOff = new QPushButton(ResString(kStrImportPagesAllOff));
    connect(m_allOn, &QPushButton::clicked, this, [this] { OnAll(true); });
    connect(m_allOff, &QPushButton::clicked, this, [this] { OnAll(false); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_allOn);
    buttons->addWidget(m_allOff);
    buttons->addStretch(1);
    // The boxes and buttons were made without a parent; adding their layouts to this one, which
    // belongs to the page, makes them its children.
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(buttons);
    column->addStretch(1);
}

// One pass from top to bottom, so the order counts: rules that clear events or sources come before
// those that read them. With event templates off, events are cleared, and the later events rule
// then clears citations and research. A cleared switch loses its value: when its prerequisite
// returns, the box is enabled again but stays unticked.
void CImportContentPage::ApplyRules()
{
    CGEDCOMImportOptionsDoc& o = m_options;
    o.m_bNotes = 1;
    for (const auto& [box, value] : std::as_const(m_boxes))
        box->setEnabled(true);
    const auto clear = [this](std::initializer_list<int*> fields) {
        for (int* field : fields) {
            *field = 0;
            FindBox(m_boxes, field)->setEnabled(false);
        }
    };
    if (!o.m_bIndividuals) {
        clear({&o.m_bEvents, &o.m_bCitations, &o.m_bCorrespondence, &o.m_bLists, &o.m_bResearch, &o.m_bSources});
        // Record flags outlast the loss of individuals while places or media are still imported,
        // since those can carry flags too.
        if (!o.m_bPlaces && !o.m_bMedia)
            clear({&o.m_bRecordFlags});
    }
    if (!o.m_bPlaces)
        clear({&o.m_bEvents, &o.m_bSources});
    if (!o.m_bEventTemplates)
        clear({&o.m_bEvents});
    if (!o.m_bSourceTemplates)
        clear({&o.m_bSources});
    if (!o.m_bIndividualFlags)
        clear({&o.m_bRecordFlags});
    if (!o.m_bEvents)
        clear({&o.m_bCitations, &o.m_bResearch});
    if (!o.m_bSources)
        clear({&o.m_bCitations, &o.m_bResearch});
}

bool CImportContentPage::TransferData(bool save)
{
    CGEDCOMImportOptionsDoc& o = m_options;
    if (save) {
        // Stores the boxes as they stand, without the rules; those wait for the next load. Place
        // and media flags have no box, so any differing values they held are replaced by the
        // individual flags value.
        for (const auto& [box, value] : std::as_const(m_boxes))
            *value = box->isChecked() ? 1 : 0;
        // One box stands for the three kinds of flag definitions.
        o.m_bPlaceFlags = o.m_bMediaFlags = o.m_bIndividualFlags;
        return true;
    }
    // Must precede the loop, which shows the switches as the rules leave them.
    ApplyRules();
    for (const auto& [box, value] : std::as_const(m_boxes))
        box->setChecked(*value != 0);
    return true;
}

// Sets 17 switches, including the two flag kinds without a box. All on triggers no rule and leaves
// the 15 boxes enabled. All off leaves eight boxes enabled and disables the seven dependent ones,
// so the user has to start again from the prerequisites.
void CImportContentPage::OnAll(bool on)
{
    TransferData(true);
    CGEDCOMImportOptionsDoc& o = m_options;
    for (int* field : {&o.m_bIndividuals, &o.m_bPlaces, &o.m_bEventTemplates, &o.m_bSourceTemplates,
             &o.m_bIdentifierTypes, &o.m_bIndividualFlags, &o.m_bPlaceFlags, &o.m_bMediaFlags, &o.m_bMedia,
             &o.m_bProjects, &o.m_bEvents, &o.m_bSources, &o.m_bCitations, &o.m_bCorrespondence, &o.m_bResearch,
             &o.m_bRecordFlags, &o.m_bLists})
        *field = on ? 1 : 0;
    TransferData(false);
}

QCheckBox* CImportContentPage::box(const int* value) const
{
    return FindBox(m_boxes, value);
}

QPushButton* CImportContentPage::button(int id) const
{
    return id == kAllOn ? m_allOn : id == kAllOff ? m_allOff : nullptr;
}

// ---------------------------------------------------------------------------
// Options page

CImportOptionsPage::CImportOptionsPage(CGEDCOMImportOptionsDoc& options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
{
    CGEDCOMImportOptionsDoc& o = m_options;
    auto* column = new QVBoxLayout(this);
    // The int casts give the pairs one common type, without which the braced list would not
    // compile.
    for (const auto& [text, value] : {std::pair{int(kMsgKeepNumbersBox), &o.m_bKeepRecordNumbers},
             std::pair{int(kStrNoteLineBreaks), &o.m_bNoteLineBreaks}, std::pair{int(kMsgParseNamesBox), &o.m_bParseNames}}) {
        auto* box = new QCheckBox(ResString(text));
        m_boxes.append({box, value});
        column->addWidget(box);
    }
    // A row is a title followed by up to three button texts, with 0 for no button. The two
    // template groups share the same three mode texts.
    const int groups[4][4] = {{kStrTagsGroup, kMsgTagsOnceBox, kStrEveryTag, 0},
        {kStrProblemsGroup, kMsgProblemsOnceBox, kStrEveryProblem, 0},
        {kStrEventTemplates, kStrFirstTemplateMode, kStrFirstTemplateMode + 1, kStrFirstTemplateMode + 2},
        {kStrSourceTemplates, kStrFirstTemplateMode, kStrFirstTemplateMode + 1, kStrFirstTemplateMode + 2}};
    auto* row = new QGridLayout;
    for (int g = 0; g < 4; ++g) {
        auto* frame = new QGroupBox(ResString(groups[g][0]));
        auto* buttons = new QVBoxLayout(frame);
        m_groups[g] = new QButtonGroup(this);
        for (int i = 1; i < 4 && groups[g][i] != 0; ++i) {
            auto* radio = new QRadioButton(ResString(groups[g][i]));
            // The ID is the button's place from 0, and for the template groups it is also the mode
            // number stored in the options.
            m_groups[g]->addButton(radio, i - 1);
            buttons->addWidget(radio);
        }
        // Groups 0 and 1 stand side by side above groups 2 and 3.
        row->addWidget(frame, g / 2, g % 2);
    }
    column->addLayout(row);
    column->addStretch(1);
}

bool CImportOptionsPage::TransferData(bool save)
{
    CGEDCOMImportOptionsDoc& o = m_options;
    // The report-once switches: the first button stores 1, the other 0.
    int* const once[2] = {&o.m_bUnrecognisedTagsOnce, &o.m_bProblemsOnce};
    int* const modes[2] = {&o.m_nEventTemplateMode, &o.m_nSourceTemplateMode};
    if (save) {
        for (const auto& [box, value] : std::as_const(m_boxes))
            *value = box->isChecked() ? 1 : 0;
        for (int g = 0; g < 2; ++g)
            *once[g] = m_groups[g]->checkedId() == 0 ? 1 : 0;
        // checkedId is -1 when no button is checked, which is stored as mode 0.
        for (int g = 0; g < 2; ++g)
            *modes[g] = std::max(0, m_groups[g + 2]->checkedId());
        return true;
    }
    for (const auto& [box, value] : std::as_const(m_boxes))
        box->setChecked(*value != 0);
    // Name parsing applies to a GEDCOM source. For a database source the box is disabled but keeps
    // its tick, and a save still stores it.
    FindBox(m_boxes, &o.m_bParseNames)->setEnabled(o.m_bSourceIsGEDCOM != 0);
    for (int g = 0; g < 2; ++g)
        m_groups[g]->button(*once[g] ? 0 : 1)->setChecked(true);
    for (int g = 0; g < 2; ++g) {
        // A stored mode without a button, such as 7, leaves the group's selection as it was, and
        // the next save replaces the 7 with that selection.
        if (QAbstractButton* button = m_groups[g + 2]->button(*modes[g]))
            button->setChecked(true);
    }
    return true;
}

QCheckBox* CImportOptionsPage::box(const int* value) const
{
    return FindBox(m_boxes, value);
}

// Null for a group outside 0 to 3 or an index without a button, such as index 2 in the two-button
// groups 0 and 1.
QRadioButton* CImportOptionsPage::radio(int group, int index) const
{
    if (group < 0 || group >= 4)
        return nullptr;
    return qobject_cast<QRadioButton*>(m_groups[group]->button(index));
}
