/*
 * Shows and edits the main fields of a source: name, template, author, dates, place, and
 * repository or higher source. SetupControls must run before a record is loaded, since it sets
 * m_templates; LoadRecord refills the template box, and TransferData copies between the widgets
 * and the view's source set. Edits of a field, the template or the repository kind follow one
 * path: save the widgets, adjust the source, and let ShowAndCommit show the result. m_loading
 * makes the edit handlers ignore changes made by the page itself, m_busy keeps TransferData from
 * nesting, and a new source is committed only with m_nameChanged set.
 */
#include "views/sources/SrcGeneralPage.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/ResearchSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "prefs/OptionsDoc.h"
#include "sources/SourceGeneralRules.h"
#include "ui/FieldWidgets.h"
#include "ui/FrameHost.h"
#include "ui/ProgramIcons.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "views/places/ResearchStatusButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "views/sources/SourcesView.h"
#include "ui/ControlNames.h"

namespace {

constexpr int kSrcGeneralTemplateId = 1553;
enum : int {
    kStrSrcGeneralCaption = 43213,
    kStrSrcGeneralTemplate = 43220,
    kStrSrcGeneralName = 43221,
    kStrOriginalDate = 43223,
    kStrRepositoryKinds = 43224,
    kStrOpenTemplate = 2879,
    kStrSrcGeneralAuthorTypes = 41532,
    kStrSrcGeneralHasResearch = 2160,
    kStrSrcGeneralNoResearch = 41883,
};
const QString kSrcGeneralGlobalTemplate = QStringLiteral("Global Template");
constexpr unsigned kSrcGeneralSourceLink = LinkFlags::kLinkSources | LinkFlags::kOpenPositive;
constexpr unsigned kSrcGeneralPlaceLink = LinkFlags::kLinkPlaceNames | LinkFlags::kOpenPositive;
constexpr int kDefaultHigherTemplate = 9;

// The packed colour has red in its low byte, then green, then blue: 0x0080FF gives red 255, green
// 128, blue 0.
QColor ColourOf(unsigned reference)
{
    return QColor(int(reference & 0xFF), int((reference >> 8) & 0xFF), int((reference >> 16) & 0xFF));
}

// Kinds other than 0 and 2, the -1 of an empty choice among them, link to place names.
int LinkOfKind(int kind)
{
    switch (kind) {
    case 0: return int(LinkFlags::kLinkIndividuals);
    case 2: return int(LinkFlags::kLinkResearchers);
    default: return int(LinkFlags::kLinkPlaceNames);
    }
}

// NO_VALUE gives an empty text whatever the date text holds. A sort date of 0 does so only when
// the text is empty too, so a date kept as text alone still reaches FormatDate.
QString DateText(int sortDate, const QString& text)
{
    return sortDate == NO_VALUE || (sortDate == 0 && text.isEmpty()) ? QString() : FormatDate(sortDate, text);
}

} // namespace

CSrcGeneralPage::CSrcGeneralPage(CSourcesView* view)
    : CMediaPage(kSrcGeneralTemplateId, ResString(kStrSrcGeneralCaption))
    , m_view(view)
{
    SetRefType(QStringLiteral("S"));
    QWidget* area = contentArea();
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto named = [area](auto* widget, QStringView word, int id) {
        widget->setParent(area);
        NameControl(widget, word, id);
        return widget;
    };
    nameEdit = named(new CMyEdit(this), u"nameEdit", 1222);
    templateCombo = named(new CMyComboBox(this), u"templateCombo", 1810);
    templateCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    titleEdit = named(new QLineEdit(this), u"titleEdit", 1039);
    authorEdit = named(new QLineEdit(this), u"authorEdit", 1090);
    authorTypeCombo = named(new QComboBox(this), u"authorTypeCombo", 1321);
    qualifierEdit = named(new QLineEdit(this), u"qualifierEdit", 1243);
    subjectEdit = named(new QLineEdit(this), u"subjectEdit", 1863);
    placeEdit = named(new CMyEdit(this), u"placeEdit", 1864);
    dateEdit = named(new QLineEdit(this), u"dateEdit", 1865);
    originalDateEdit = named(new QLineEdit(this), u"originalDateEdit", 1242);
    repositoryKindCombo = named(new QComboBox(this), u"repositoryKindCombo", 2425);
    repositoryEdit = named(new CMyEdit(this), u"repositoryEdit", 1866);
    locaterEdit = named(new QLineEdit(this), u"locaterEdit", 1867);
    higherSourceEdit = named(new CMyEdit(this), u"higherSourceEdit", 1868);
    templateButton = named(new QToolButton(this), u"templateButton", 1165);
    templateButton->setIcon(ThemeIcon("document-properties", QStyle::SP_FileDialogDetailedView));
    templateButton->setToolTip(ResString(kStrOpenTemplate));
    researchButton = named(new CResearchStatusButton(this), u"researchButton", 1940);
    const int labelIds[kSourceLabelCount] = {1861, 2154, 2167, 2169, 2170, 2117, 2168, 2095};
    for (int index = 0; index < kSourceLabelCount; ++index)
        labels.append(named(new QLabel(this), QStringLiteral("fieldLabel%1").arg(index + 1), labelIds[index]));

    grid->addWidget(new QLabel(ResString(kStrSrcGeneralTemplate) + QLatin1Char(':'), this), 0, 0);
    grid->addWidget(templateCombo, 0, 1, 1, 2);
    grid->addWidget(templateButton, 0, 3);
    grid->addWidget(researchButton, 0, 4);
    grid->addWidget(new QLabel(ResString(kStrSrcGeneralName) + QLatin1Char(':'), this), 1, 0);
    grid->addWidget(nameEdit, 1, 1, 1, 4);
    grid->addWidget(labels[kLabelTitle], 2, 0);
    grid->addWidget(titleEdit, 2, 1, 1, 4);
    grid->addWidget(labels[kLabelAuthor], 3, 0);
    grid->addWidget(authorTypeCombo, 3, 0);
    grid->addWidget(authorEdit, 3, 1, 1, 4);
    grid->addWidget(labels[kLabelQualifier], 4, 0);
    grid->addWidget(qualifierEdit, 4, 1, 1, 4);
    grid->addWidget(labels[kLabelSubject], 5, 0);
    grid->addWidget(subjectEdit, 5, 1, 1, 4);
    grid->addWidget(labels[kLabelPlace], 6, 0);
    grid->addWidget(placeEdit, 6, 1, 1, 4);
    grid->addWidget(labels[kLabelDate], 7, 0);
    grid->addWidget(dateEdit, 7, 1);
    grid->addWidget(new QLabel(ResString(kStrOriginalDate) + QLatin1Char(':'), this), 7, 2);
    grid->addWidget(originalDateEdit, 7, 3, 1, 2);
    grid->addWidget(labels[kLabelRepository], 8, 0);
    grid->addWidget(repositoryKindCombo, 8, 1);
    grid->addWidget(repositoryEdit, 8, 2, 1, 3);
    // Lies over the repository controls in row 8, and ShowLevel shows either this box or those
    // two. The author label and the author type share a cell in the same way, switched by
    // TransferData.
    grid->addWidget(higherSourceEdit, 8, 1, 1, 4);
    grid->addWidget(labels[kLabelLocater], 9, 0);
    grid->addWidget(locaterEdit, 9, 1, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(10, 1);
    // Tab goes down the fields as they stand: the template, the name, then
    // the title and the rest.
    const QList<QWidget*> order = {templateCombo, templateButton, researchButton, nameEdit, titleEdit, authorTypeCombo,
        authorEdit, qualifierEdit, subjectEdit, placeEdit, dateEdit, originalDateEdit, repositoryKindCombo,
        repositoryEdit, higherSourceEdit, locaterEdit};
    for (qsizetype index = 1; index < order.size(); ++index)
        QWidget::setTabOrder(order[index - 1], order[index]);

    // textEdited and activated come from the user's actions only, not from a text or index set in
    // code. activated also comes when the same entry is picked again.
    connect(nameEdit, &QLineEdit::textEdited, this, [this] { NameEdited(); });
    connect(templateCombo, &QComboBox::activated, this, [this] { TemplateChosen(); });
    for (QLineEdit* edit : {titleEdit, subjectEdit, qualifierEdit, authorEdit, locaterEdit})
        connect(edit, &QLineEdit::textEdited, this, [this] { FieldEdited(); });
    // Typing in a date box does not save, so a half-typed date is not parsed at each key. Return
    // in an unchanged box still emits editingFinished, which isModified filters out.
    for (QLineEdit* edit : {dateEdit, originalDateEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (edit->isModified())
                FieldEdited();
        });
    connect(authorTypeCombo, &QComboBox::activated, this, [this] { FieldEdited(); });
    for (CMyEdit* edit : {placeEdit, repositoryEdit, higherSourceEdit})
        connect(edit, &CMyEdit::notify, this, [this](int code, int) {
            if (code == kNotifyValueChanged)
                FieldEdited();
        });
    connect(repositoryKindCombo, &QComboBox::activated, this, [this] { RepositoryKindChosen(); });
    connect(templateButton, &QToolButton::clicked, this, [this] { OpenTemplate(); });
    connect(researchButton, &QAbstractButton::clicked, this, [this] {
        if (const int id = m_view->GetShownID(); id > 0)
            m_view->OpenResearch(kTargetSource, id, 0);
    });
}

CSrcGeneralPage::~CSrcGeneralPage() = default;

void CSrcGeneralPage::SetupControls()
{
    m_templates = m_view->templates();
    CTamrixDoc* document = m_view->database();
    for (CMyEdit* edit : {nameEdit, placeEdit, repositoryEdit, higherSourceEdit})
        edit->SetDocument(document);
    placeEdit->SetLinkType(kSrcGeneralPlaceLink);
    higherSourceEdit->SetLinkType(kSrcGeneralSourceLink);
    repositoryEdit->SetLinkType(kSrcGeneralPlaceLink);
    authorTypeCombo->clear();
    // An entry's position is what TransferData stores as m_AuthorType, so reordering the string
    // would change the meaning of saved sources.
    authorTypeCombo->addItems(ResString(kStrSrcGeneralAuthorTypes).split(QLatin1Char(';')));
    repositoryKindCombo->clear();
    // Here too the position counts: it is the kind that LinkOfKind and RepositoryTypeOfKind take,
    // 0 for individuals and 2 for researchers.
    repositoryKindCombo->addItems(ResString(kStrRepositoryKinds).split(QLatin1Char(';')));
}

// Lists the templates by name, with their IDs as item data. The source's own template is listed
// even when it is hidden or the global one, so that it can be selected. If the table or its index
// cannot be opened, the box stays empty.
void CSrcGeneralPage::FillTemplates()
{
    CSourcesSet& source = *m_view->sources();
    const int own = LongOrZero(source.m_Type);
    templateCombo->ResetContent();
    CSourceTemplateSet list(source.GetDatabase());
    if (!list.OpenChecked() || !list.SetIndex(QStringLiteral("Name"), true))
        return;
    for (list.MoveFirst(); !list.IsEOF(); list.MoveNext()) {
        const bool offered = list.m_Name != kSrcGeneralGlobalTemplate && !(list.m_Flags & CSourceTemplateSet::kFlagHidden);
        if (!offered && list.m_ID != own)
            continue;
        const int index = templateCombo->AddString(list.m_Name);
        templateCombo->SetItemData(index, list.m_ID);
    }
    // The box is filled after it was first laid out: its least width is
    // now that of the longest template, not that of an empty box.
    templateCombo->setMinimumWidth(templateCombo->sizeHint().width());
}

QList<int> CSrcGeneralPage::templateIds() const
{
    QList<int> ids;
    for (int index = 0; index < templateCombo->GetCount(); ++index)
        ids.append(int(templateCombo->GetItemData(index)));
    return ids;
}

void CSrcGeneralPage::LoadRecord()
{
    // A transfer under way reads the template set and the box, which would be reopened and emptied
    // beneath it.
    if (m_busy)
        return;
    // New templates appear, renamed ones show their new names.
    m_templates->Reopen();
    FillTemplates();
    m_nameChanged = false;
    CMyPage::LoadRecord();
}

// The save reads the hidden state set here: for a part, the repository fields are left as stored.
void CSrcGeneralPage::ShowLevel(int level)
{
    const bool part = level == CSourcesSet::kLevelPart;
    higherSourceEdit->setVisible(part);
    repositoryEdit->setVisible(!part);
    repositoryKindCombo->setVisible(!part);
}

void CSrcGeneralPage::ColourFields(int templateFlags)
{
    if (templateFlags == m_lastTemplateFlags)
        return;
    m_lastTemplateFlags = templateFlags;
    const struct
    {
        QWidget* control;
        int bit;
    } fields[] = {{titleEdit, 0x10}, {authorTypeCombo, 0x20}, {authorEdit, 0x40}, {qualifierEdit, 0x80},
        {placeEdit, 0x100}, {subjectEdit, 0x200}, {dateEdit, 0x400}, {originalDateEdit, 0x800},
        {repositoryEdit, 0x1000}, {locaterEdit, 0x2000}};
    const QColor excluded = ColourOf(GetOptionsDoc().Excluded);
    // Only the background shows whether the template uses a field; the field can still be edited.
    // With flags 0x50, the title (0x10) and the author (0x40) keep the page's base colour and the
    // others get the excluded colour.
    for (const auto& field : fields) {
        QPalette colours = field.control->palette();
        colours.setColor(QPalette::Base, (templateFlags & field.bit) ? palette().color(QPalette::Base) : excluded);
        field.control->setPalette(colours);
    }
}

void CSrcGeneralPage::SetRepositoryKind(int kind)
{
    repositoryKindCombo->setCurrentIndex(kind);
    repositoryEdit->SetLinkType(unsigned(LinkOfKind(kind)) | LinkFlags::kOpenPositive);
}

bool CSrcGeneralPage::TransferData(bool save)
{
    CSourcesSet& source = *m_view->sources();
    if (!holdsData() || m_busy)
        return true;
    if (save && source.GetEditMode() == dbEditNone)
        return true;
    m_busy = true;
    bool result = true;
    if (save) {
        // A name derived for an unnamed part ("Excerpt from ...") is shown,
        // not stored: only a name the user typed is.
        const QString typed = nameEdit->text().trimmed();
        // With m_Name empty and a derived name on show, an untouched box leaves m_Name empty. Once
        // a name is stored the box is written in any case, so clearing the box empties the name.
        if (typed != m_shownName || !source.m_Name.isEmpty())
            SetIfChanged(source.m_Name, typed);
        SetIfChanged(source.m_Title, titleEdit->text().trimmed());
        SetIfChanged(source.m_Author, authorEdit->text().trimmed());
        SetIfChanged(source.m_Qualifier, qualifierEdit->text().trimmed());
        SetIfChanged(source.m_Publisher, subjectEdit->text().trimmed());
        SetIfChanged(source.m_Locater, locaterEdit->text().trimmed());
        SetIfChanged(source.m_Place, placeEdit->GetLinkedRecord());
        SetIfChanged(source.m_SourceRef, higherSourceEdit->GetLinkedRecord());
        // isHidden reports an explicit hide, not whether the widget is on screen, so the type is
        // also stored while the page is behind another tab. Where the template hides the choice,
        // the type becomes NO_VALUE.
        if (!authorTypeCombo->isHidden()) {
            const int type = authorTypeCombo->currentIndex();
            SetIfChanged(source.m_AuthorType, type < 0 ? NO_VALUE : type);
        } else if (source.m_AuthorType != NO_VALUE) {
            source.m_AuthorType = NO_VALUE;
        }
        // A template missing from the box leaves no selection, and the source then keeps its type
        // and level.
        if (const int index = templateCombo->GetCurSel(); index >= 0) {
            const int chosen = int(templateCombo->GetItemData(index));
            SetIfChanged(source.m_Type, chosen);
            if (m_templates->FindByID(chosen))
                SetIfChanged(source.m_Level, m_templates->m_Level);
        }
        const auto storeDate = [](QLineEdit* edit, qint32& sortDate, QString& dateText) {
            QString text = edit->text().trimmed();
            // An empty box over NO_VALUE leaves NO_VALUE in place instead of turning it into 0. An
            // empty box over a stored date writes 0 and an empty text, which clears the date.
            const bool stored = !(sortDate == NO_VALUE || sortDate == 0) || !dateText.isEmpty();
            if (text.isEmpty() && !stored)
                return; // nothing given, nothing stored
            // The parser leaves the text a plain date needs: often none.
            const int sort = text.isEmpty() ? 0 : ParseDate(text);
            SetIfChanged(sortDate, sort);
            SetIfChanged(dateText, text);
        };
        storeDate(dateEdit, source.m_SortDate, source.m_Date);
        storeDate(originalDateEdit, source.m_PubOriginalSortDate, source.m_PubOriginalDate);
        if (!repositoryKindCombo->isHidden()) {
            SetIfChanged(source.m_RepositoryRef, repositoryEdit->GetLinkedRecord());
            SetIfChanged(source.m_RepositoryType, RepositoryTypeOfKind(repositoryKindCombo->currentIndex()));
        }
        if (source.GetEditMode() == dbEditAdd && !source.m_Name.isEmpty() && m_nameChanged) {
            // Lowered before the commit, because LoadRecord and TransferData return at once while
            // it is set, and the new record could not be shown by ShowRecord. If the commit fails,
            // m_nameChanged stays set and a later save tries again.
            m_busy = false;
            if (!m_view->CommitNewRecord())
                return false;
            m_nameChanged = false;
            m_view->ShowRecord();
            return true;
        }
    } else {
        m_loading = true;
        const int level = LongOrZero(source.m_Level);
        const int templateId = LongOrZero(source.m_Type);
        templateCombo->SetCurSel(int(templateIds().indexOf(templateId)));
        const bool hasTemplate = templateId > 0 && m_templates->FindByID(templateId);
        const QStringList texts = SourceFieldLabels(hasTemplate ? m_templates : nullptr, level);
        for (int index = 0; index < kSourceLabelCount; ++index)
            labels[index]->setText(texts.at(index));
        higherSourceEdit->SetTypeCode(LinkFlags::kCodeSources);
        // Without a template all the field bits are set, so no field is coloured as excluded.
        ColourFields(hasTemplate ? m_templates->m_Flags : 0xFFFFF);
        // The next save compares the box with this text to tell a derived name from a typed one.
        m_shownName = source.GetDisplayName();
        ShowFieldText(nameEdit, m_shownName);
        ShowFieldText(titleEdit, source.m_Title);
        ShowFieldText(authorEdit, source.m_Author);
        ShowFieldText(qualifierEdit, source.m_Qualifier);
        ShowFieldText(subjectEdit, source.m_Publisher);
        ShowFieldText(locaterEdit, source.m_Locater);
        ShowFieldText(dateEdit, DateText(source.m_SortDate, source.m_Date));
        ShowFieldText(originalDateEdit, DateText(source.m_PubOriginalSortDate, source.m_PubOriginalDate));
        // The link type is set before the record number, which refers to an individual, a
        // researcher or a place depending on the kind.
        SetRepositoryKind(RepositoryKindOfType(source.m_RepositoryType));
        repositoryEdit->SetLinkedRecord(LongOrZero(source.m_RepositoryRef));
        higherSourceEdit->SetLinkedRecord(LongOrZero(source.m_SourceRef));
        placeEdit->SetLinkedRecord(LongOrZero(source.m_Place));
        // A template with no author type but an author label shows the
        // label in place of the choice.
        const bool labelOnly = hasTemplate && m_templates->m_AuthorTypeDefault < 0 && !m_templates->m_AuthorLabel.isEmpty();
        authorTypeCombo->setHidden(labelOnly);
        labels[kLabelAuthor]->setHidden(!labelOnly);
        authorTypeCombo->setCurrentIndex(labelOnly ? -1 : qMax(0, LongOrZero(source.m_AuthorType)));
        const int id = m_view->GetShownID();
        CResearchSet research(source.GetDatabase());
        researchButton->SetStatus(id > 0 ? research.GetTargetStatus(kTargetSource, id, 0, QString()) : 0,
            kStrSrcGeneralHasResearch, kStrSrcGeneralNoResearch);
        ShowLevel(level);
        m_loading = false;
        // m_busy is still set here, so a reload of this page set off by these calls returns at
        // once.
        m_view->RefreshHeader();
        LoadStrip();
    }
    m_busy = false;
    return result;
}

bool CSrcGeneralPage::SaveRecord()
{
    if (!CMyPage::SaveRecord())
        return false;
    // Reached only after a successful save; a failed one leaves the flag set, so that a new source
    // can still be committed later.
    m_nameChanged = false;
    return true;
}

// Works from the source's current fields, so calling it before and after a transfer gives the old
// and the new default. The result is empty without a template. The lookup moves m_templates to the
// source's template.
QString CSrcGeneralPage::CurrentDefaultName()
{
    CSourcesSet& source = *m_view->sources();
    if (LongOrZero(source.m_Type) <= 0 || !m_templates->FindByID(source.m_Type))
        return QString();
    return SourceDefaultName(*m_templates, source);
}

void CSrcGeneralPage::NameEdited()
{
    if (m_loading)
        return;
    // Set before the transfer, because TransferData commits a new source only when it is set.
    m_nameChanged = true;
    m_view->TransferData(true);
}

void CSrcGeneralPage::FieldEdited()
{
    if (m_loading)
        return;
    CSourcesSet& source = *m_view->sources();
    m_nameChanged = true;
    // The name and its default are both taken before the transfer overwrites the fields. Comparing
    // them tells whether the name came from the template, and so follows the edit, or must be
    // kept.
    QString kept = source.m_Name;
    const QString before = CurrentDefaultName();
    TransferData(true);
    if (IsTemplateGivenName(kept, before)) {
        const QString name = CurrentDefaultName();
        if (name != source.m_Name)
            source.m_Name = name;
    }
    ShowAndCommit();
}

void CSrcGeneralPage::TemplateChosen()
{
    if (m_loading)
        return;
    CSourcesSet& source = *m_view->sources();
    m_nameChanged = true;
    const QString kept = source.m_Name;
    const QString oldDefault = CurrentDefaultName();
    const int oldTemplate = LongOrZero(source.m_Type);
    TransferData(true);
    if (source.GetEditMode() == dbEditAdd)
        source.ClearTemplateDefaults();
    // The template change reads through a set of its own: the page's stays
    // where the labels need it.
    CSourceTemplateSet templates(source.GetDatabase());
    // m_Type already holds the template just chosen, which is why the former one was put aside
    // before the transfer.
    source.ApplyTemplateChange(templates, LongOrZero(source.m_Type), oldTemplate);
    if (IsTemplateGivenName(kept, oldDefault)) {
        const QString name = CurrentDefaultName();
        if (name != source.m_Name)
            source.m_Name = name;
    } else if (source.m_Name != kept) {
        // A name that did not come from the template is put back if the transfer or the template
        // change altered it.
        source.m_Name = kept;
    }
    ShowAndCommit();
}

void CSrcGeneralPage::RepositoryKindChosen()
{
    if (m_loading)
        return;
    CSourcesSet& source = *m_view->sources();
    m_nameChanged = true;
    // Read before the transfer, which may commit a new source and show it again, resetting the
    // box.
    const int kind = repositoryKindCombo->currentIndex();
    // A record number has meaning only within its kind: number 12, chosen as a place, would point
    // at individual 12 under kind 0. So the link is dropped.
    repositoryEdit->SetLinkedRecord(0);
    TransferData(true);
    SetIfChanged(source.m_RepositoryType, RepositoryTypeOfKind(kind));
    SetIfChanged(source.m_RepositoryRef, 0);
    ShowAndCommit();
}

void CSrcGeneralPage::ShowAndCommit()
{
    // The name a handler has just put in m_Name must reach the name box first, since a save reads
    // the box and would write the old text back. For a new source still without a name, the
    // handler's own save commits nothing; the default name is then set, shown here, and the save
    // below commits the source.
    TransferData(false);
    // A new source is stored as soon as an edit gives it a name.
    CSourcesSet& source = *m_view->sources();
    if (source.GetEditMode() == dbEditAdd && !source.m_Name.isEmpty() && m_nameChanged)
        TransferData(true);
}

// Returns false when the source has no template, there is no main frame, or the opened view is not
// a record view; otherwise the result of going to the template's record.
bool CSrcGeneralPage::OpenTemplate()
{
    CSourcesSet& source = *m_view->sources();
    const int templateId = LongOrZero(source.m_Type);
    CFrameHost* frame = CFrameHost::Main();
    if (templateId <= 0 || !frame)
        return false;
    auto* view = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(kViewSourceTemplates, m_view->database(), CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    return view && view->GoToRecord(templateId, true);
}
