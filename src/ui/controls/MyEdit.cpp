#include "ui/controls/MyEdit.h"

#include "database/TamrixDoc.h"
#include "foundation/ColorHelpers.h"
#include "foundation/StringLoader.h"
#include "places/PlaceDetail.h"
#include "places/PlaceLookups.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/DataControlMenu.h"
#include "ui/DialogFonts.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/LinkResolver.h"
#include "ui/list/MyListModel.h"
#include "ui/RecordPickService.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QScopedValueRollback>

using namespace LinkFlags;

namespace {

// Completion changes the text itself; one guard for all fields keeps that
// change from completing again.
bool g_completing = false;

// The record a field's mark belongs to: a place-name field holds the name's
// id, but marks are kept on places, so the name's place is marked (0 when
// the name has none).
int MarkedRecord(CTamrixDoc* doc, int typeCode, int id, int& kind)
{
    kind = typeCode;
    if (typeCode != kCodePlaceNames)
        return id;
    kind = kCodePlaces;
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    return db && id > 0 ? PlaceOfName(*db, id) : 0;
}

QString KindName(int code)
{
    switch (code) {
    case kCodeObjectives: return ResString(571);
    case kCodePlaceNames:
    case kCodePlaces: return ResString(570);
    case kCodeEventTags: return ResString(41756);
    case kCodeIndividuals: return ResString(483);
    case kCodeSources: return ResString(538);
    case kCodeSourceTemplates: return ResString(41757);
    case kCodeResearchers: return ResString(547);
    case kCodeMedia: return ResString(467);
    case kCodeResearch: return ResString(41498);
    case kCodeCorrespondence: return ResString(468);
    default: return QStringLiteral("?");
    }
}

QChar DecimalSeparator()
{
    return QLocale().decimalPoint().at(0);
}

} // namespace

CMyEdit::CMyEdit(QWidget* parent)
    : QLineEdit(parent)
{
    m_openText = ResString(1788);
    connect(this, &QLineEdit::textEdited, this, &CMyEdit::OnTextEdited);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_settingText)
            return;
        // The value is now the user's own.
        if (m_alternateFont || m_autoTextFont) {
            m_alternateFont = m_autoTextFont = false;
            ApplyLooks();
        }
        m_changed = true;
    });
}

CTamrixDoc* CMyEdit::GetDocument() const
{
    return m_doc ? m_doc : AppServices::activeDatabase();
}

void CMyEdit::SetLinkType(unsigned flags)
{
    m_alternateFont = (flags & kAlternateFont) != 0;
    m_autoTextFont = (flags & kAutoTextFont) != 0;
    m_highlight = (flags & kHighlight) != 0;
    if (!m_doc)
        m_doc = AppServices::activeDatabase();
    m_linkFlags = flags;
    SetTypeCode(LinkTypeCode(flags));
    ApplyLooks();
}

void CMyEdit::SetTypeCode(int code)
{
    if (code == m_typeCode)
        return;
    m_typeCode = code;
    if (code < 0)
        return;
    const QString kind = KindName(code);
    const auto withKind = [&kind](QString text) { return text.replace(QStringLiteral("%s"), kind); };
    m_openText = QStringLiteral("&") + withKind(ResString(41753)) + QStringLiteral("\t") + ResString(2043);
    m_chooseText = QStringLiteral("&") + withKind(ResString(41754).replace(QStringLiteral("%&s"), QStringLiteral("%s")))
        + QStringLiteral("...\t") + ResString(2043);
    m_markText = QStringLiteral("&") + withKind(ResString(41755));
    if (code == kCodePlaceNames || code == kCodePlaces)
        SetF5Text(ResString(32836));
}

void CMyEdit::SetF5Text(const QString& text)
{
    m_f5Text = text;
    if (!m_f5Text.isEmpty() && !m_f5Text.endsWith(QStringLiteral("\tF5")))
        m_f5Text += QStringLiteral("\tF5");
}

QString CMyEdit::ShownText(int id) const
{
    if (id == 0 || m_typeCode < 0)
        return m_detail;
    const QString name = GetLinkResolver().DisplayText(GetDocument(), m_typeCode, id);
    if (m_typeCode == kCodePlaceNames && !m_detail.isEmpty() && !name.isEmpty())
        return m_detail + QLatin1Char(' ') + name;
    return name;
}

bool CMyEdit::SplitsPlaceDetail() const
{
    return (m_typeCode == kCodePlaceNames || m_typeCode == kCodePlaces) && !(m_linkFlags & kHeaderField);
}

QString CMyEdit::SplitOffDetail(const QString& typed, bool keep)
{
    QString place = typed;
    QString detail;
    // Text all in small letters is taken as the place itself: a detail is
    // only split off in front of a place.
    if (!SplitPlaceDetail(place, detail) || place.trimmed().isEmpty()) {
        if (keep)
            m_detail.clear();
        return typed;
    }
    if (keep)
        m_detail = detail;
    return place;
}

void CMyEdit::SetLinkedRecord(int id, const QString& detail)
{
    m_linkedId = id;
    m_foundId = id;
    if (detail != m_detail)
        m_detail = detail;
    if (IsLinked()) {
        const QString shown = ShownText(id);
        if (shown != text())
            SetOwnText(shown);
    }
    bool marked = false;
    CTamrixDoc* doc = GetDocument();
    if (doc && id > 0 && m_typeCode >= 0 && !doc->IsClosing()) {
        int kind = 0;
        const int record = MarkedRecord(doc, m_typeCode, id, kind);
        marked = record > 0 && doc->SetRecordMark(record, kind, CRecordsetOwner::kMarkQuery) > 0;
    }
    SetRecordState(marked);
}

int CMyEdit::GetLinkedRecord()
{
    if (IsLinked() && text().isEmpty())
        m_linkedId = 0;
    return m_linkedId;
}

void CMyEdit::SetOwnText(const QString& value)
{
    QScopedValueRollback guard(m_settingText, true);
    setText(value);
}

void CMyEdit::SetText(const QString& value)
{
    QString shown = value;
    if ((m_linkFlags & kCriteria) && IsLinked() && m_linkedId < 0 && shown.size() >= 2
        && !shown.startsWith(QLatin1Char('!')))
        shown.prepend(QLatin1Char('!'));
    SetOwnText(shown);
}

bool CMyEdit::AcceptsCharacter(QChar character) const
{
    if (character.category() == QChar::Other_Control)
        return true;
    if (m_excluded.contains(character))
        return false;
    if (m_charFilter == 0)
        return true;
    if ((m_charFilter & kFilterDigits) && character.isDigit())
        return true;
    if ((m_charFilter & kFilterLetters) && character.isLetter())
        return true;
    if ((m_charFilter & kFilterBlanks) && character.isSpace())
        return true;
    if ((m_charFilter & kFilterDecimal) && character == DecimalSeparator())
        return true;
    if ((m_charFilter & kFilterPunctuation) && (character.isPunct() || character.isSymbol()))
        return true;
    return false;
}

void CMyEdit::SetAlternateFont(bool on) { m_alternateFont = on; ApplyLooks(); }
void CMyEdit::SetAutoTextFont(bool on) { m_autoTextFont = on; ApplyLooks(); }
void CMyEdit::SetHighlight(bool on) { m_highlight = on; ApplyLooks(); }
void CMyEdit::SetRecordState(bool marked) { m_marked = marked; ApplyLooks(); }

void CMyEdit::ApplyLooks()
{
    // The first state that applies chooses the preference font: a default
    // value, automatic text, a marked record, else the header or primary
    // font. The page gave the field its size; the preference gives the
    // style and the colour.
    const COptionsDoc& options = GetOptionsDoc();
    const CLogFontEx* look = (m_linkFlags & kHeaderField) ? &options.HeadersFont : &options.PrimaryFont;
    if (m_alternateFont)
        look = &options.DefaultsFont;
    else if (m_autoTextFont)
        look = &options.AutoTextFont;
    else if (m_marked)
        look = &options.MarkFont;
    const QFont styled = MakePointFont(*look);
    QFont shown = font();
    shown.setWeight(styled.weight());
    shown.setItalic(styled.italic());
    shown.setUnderline(styled.underline());
    shown.setStrikeOut(styled.strikeOut());
    setFont(shown);
    QPalette colours = palette();
    const QColor textColour = ToQColor(look->colour);
    colours.setColor(QPalette::Text, textColour);
    colours.setColor(QPalette::Base,
                     m_highlight ? HighlightBackground(textColour) : QApplication::palette().color(QPalette::Base));
    setPalette(colours);
}

bool CMyEdit::IsFieldReadOnly() const
{
    if (m_linkFlags & ReadOnlyBitFor(m_linkedId))
        return true;
    if ((m_linkFlags & kEditingLock) && GetOptionsDoc().Editing == 1)
        return true;
    return (m_options & 0x1) && m_alternateFont;
}

bool CMyEdit::CanOpenRecord() const
{
    if (!IsLinked())
        return (m_linkFlags & kOpenBits) != 0;
    return (m_linkFlags & (m_linkedId > 0 ? kOpenPositive : kOpenNonPositive)) != 0;
}

QString CMyEdit::OpenCommandText() const
{
    if (!CanOpenRecord())
        return {};
    if (m_linkedId >= 1)
        return m_openText;
    return m_chooseText;
}

// ---- Focus period

void CMyEdit::BeginFocusPeriod()
{
    if (m_linkFlags & kSelectAllOnFocus)
        selectAll();
    m_noMatchMemo.clear();
    if (!m_resolving) {
        m_lastKey = 0;
        m_deleting = false;
    }
    if (IsFieldReadOnly())
        return;
    m_pending = true;
    if (m_refocusAfterFailure) {
        m_refocusAfterFailure = false;
        return;
    }
    m_textAtFocus = text();
    m_changed = false;
}

void CMyEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    BeginFocusPeriod();
}

void CMyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // An in-place editor is committed by its list, which knows where the
    // focus went; a modal dialog (a picker) takes the focus without ending
    // the edit.
    if (m_inPlace || m_resolving || QApplication::activeModalWidget())
        return;
    Commit(false);
}

void CMyEdit::NormaliseDecimal()
{
    const QChar separator = DecimalSeparator();
    QString value = text().trimmed();
    bool ok = false;
    const double number = QLocale().toDouble(value, &ok);
    value = QLocale().toString(ok ? number : 0.0, 'f', 6);
    value.remove(QLocale().groupSeparator());
    if (value.contains(separator)) {
        while (value.endsWith(QLatin1Char('0')) || value.endsWith(QLatin1Char(' ')))
            value.chop(1);
        if (value.endsWith(separator))
            value.chop(1);
        if (value.isEmpty())
            value = QStringLiteral("0");
    }
    SetOwnText(value);
}

int CMyEdit::Commit(bool forced)
{
    if (!m_pending) {
        if (m_inPlace)
            hide();
        return kUnchanged;
    }
    m_pending = false;
    if ((m_charFilter & kFilterDecimalNumber) == kFilterDecimalNumber)
        NormaliseDecimal();
    if (IsLinked()) {
        const QString typed = text();
        if (!typed.isEmpty()) {
            const int resolved = ResolveText(typed);
            if (resolved == 0 && !forced) {
                // The user must correct the entry: stay in the field.
                m_pending = true;
                m_refocusAfterFailure = true;
                if (isVisible())
                    setFocus();
                return kRefused;
            }
            if (resolved == -1)
                m_lastKey = 0;
        } else {
            m_linkedId = 0;
            m_foundId = 0;
        }
        const bool anyOrNone = text() == QStringLiteral("*") || text() == QStringLiteral("!*");
        if ((m_linkFlags & kMustExist) && m_linkedId == 0 && !anyOrNone)
            SetOwnText(QString());
    }
    const int answer = (m_inPlace || text() != m_textAtFocus) ? kChanged : kUnchanged;
    if (m_inPlace)
        hide();
    if (answer == kChanged)
        emit notify(kNotifyValueChanged, m_lastKey);
    return answer;
}

int CMyEdit::ResolveText(const QString& typed)
{
    if (!IsLinked())
        return 1;
    QScopedValueRollback guard(m_resolving, true);
    QString value = typed.trimmed();
    bool negated = false;
    if (m_linkFlags & kCriteria) {
        if (value == QStringLiteral("*") || value == QStringLiteral("!*")) {
            m_linkedId = m_foundId = 0;
            return 1;
        }
        if (value.size() >= 2 && value.startsWith(QLatin1Char('!'))) {
            negated = true;
            value.remove(0, 1);
        }
    }
    const bool place = m_typeCode == kCodePlaceNames || m_typeCode == kCodePlaces;
    const int answer = place ? ResolvePlaceText(value) : ResolveRecordText(value);
    // A criterion names its record negated exactly when "!" was typed,
    // whichever way the record was found (kept, completed, picked).
    if ((m_linkFlags & kCriteria) && answer == 1 && m_linkedId != 0) {
        const int id = qAbs(m_linkedId);
        m_linkedId = m_foundId = negated ? -id : id;
        SetOwnText(negated ? QLatin1Char('!') + ShownText(id) : ShownText(id));
    }
    return answer;
}

int CMyEdit::ResolvePlaceText(const QString& text)
{
    // A cancelled look-up (the picker, or the question before a new place is
    // made) leaves the field as the user found it: its place, its detail and
    // the text it showed, so that its owner stores nothing new.
    const int linked = m_linkedId;
    const QString detail = m_detail;
    const auto keepAsItWas = [&] {
        m_linkedId = m_foundId = linked;
        m_detail = detail;
        SetOwnText(m_textAtFocus);
        return -1;
    };
    // An empty text, or one typed after a deletion that holds capitals (the
    // user cut a name down to a part of it), goes to the place picker.
    if (text.isEmpty() || (m_deleting && text != text.toLower())) {
        int picked = 0;
        const int answer = PickRecord(text, picked);
        if (answer == 1) {
            m_linkedId = m_foundId = picked;
            SetOwnText(ShownText(picked));
            return 1;
        }
        if (answer == -1)
            return keepAsItWas();
    }
    // A place's leading detail ("near", a house number) is kept apart and
    // the rest names the place.
    m_lookupCancelled = false;
    const int answer = ResolveRecordText(SplitsPlaceDetail() ? SplitOffDetail(text, true) : text);
    return m_lookupCancelled ? keepAsItWas() : answer;
}

int CMyEdit::ResolveRecordText(const QString& value)
{
    // The current record stays when its name is what was typed.
    if (m_linkedId != 0) {
        const QString current = GetLinkResolver().DisplayText(GetDocument(), m_typeCode, qAbs(m_linkedId));
        if (!current.isEmpty() && current.compare(value, Qt::CaseInsensitive) == 0)
            return 1;
    }
    int id = 0;
    int answer = 0;
    if (m_foundId > 0 && GetLinkResolver().DisplayText(GetDocument(), m_typeCode, m_foundId)
                                 .compare(value, Qt::CaseInsensitive) == 0) {
        // Completion already found the record for exactly this text.
        id = m_foundId;
        answer = 1;
    } else {
        answer = GetLinkResolver().Resolve(GetDocument(), m_typeCode, m_linkFlags, value, m_resolvePrompt, id);
    }
    if (answer == -1) {
        m_lookupCancelled = true;
        SetOwnText(QString());
        m_linkedId = m_foundId = 0;
        return -1;
    }
    if (answer == 1 && id != 0) {
        m_linkedId = m_foundId = qAbs(id);
        SetOwnText(ShownText(qAbs(id)));
        return 1;
    }
    // Nothing found.
    if (m_linkFlags & (kNoCreate | kResolveOption1)) {
        if (m_linkedId == 0)
            SetOwnText(QString());
        return -1;
    }
    if (!(m_linkFlags & kMustExist))
        return 0;
    m_linkedId = m_foundId = 0;
    return 1;
}

void CMyEdit::EndInPlaceEdit()
{
    m_pending = false;
    m_textAtFocus.clear();
    if (m_inPlace)
        hide();
}

// ---- Typing

void CMyEdit::OnTextEdited(const QString&)
{
    if (m_settingText)
        return;
    if (IsLinked())
        CompleteTyped();
}

void CMyEdit::CompleteTyped()
{
    if (g_completing || !IsLinked())
        return;
    QScopedValueRollback guard(g_completing, true);
    m_foundId = 0;
    const int key = qAbs(m_lastKey);
    if (key == 0 || key == Qt::Key_Backspace || key == Qt::Key_Delete || m_deleting)
        return;
    const QString whole = text();
    if (whole.isEmpty()) {
        m_noMatchMemo.clear();
        return;
    }
    // For a place only the text after its detail is completed.
    const bool place = SplitsPlaceDetail();
    const QString typed = place ? SplitOffDetail(whole, false) : whole;
    if (typed.size() < m_noMatchMemo.size())
        m_noMatchMemo.clear();
    if (!m_noMatchMemo.isEmpty() && typed.startsWith(m_noMatchMemo))
        return;
    const LinkCompletion found = GetLinkResolver().Complete(GetDocument(), m_typeCode, m_linkFlags, typed);
    if (found.id != 0 && found.text.size() > typed.size() && found.text.startsWith(typed, Qt::CaseInsensitive)) {
        SetOwnText(whole + found.text.mid(typed.size()));
        setSelection(whole.size(), found.text.size() - typed.size());
        // A completed place is looked up again on commit, with its detail.
        m_foundId = place ? 0 : found.id;
        return;
    }
    if (found.id != 0 && found.text.compare(typed, Qt::CaseInsensitive) == 0) {
        m_foundId = place ? 0 : found.id;
        return;
    }
    m_noMatchMemo = typed;
}

void CMyEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && key == Qt::Key_M) {
        ToggleMark();
        return;
    }
    if (key == Qt::Key_F5 && !m_f5Text.isEmpty()) {
        RunF5();
        return;
    }
    int code = key;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        code = 9;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        code = 13;
    else if (key == Qt::Key_Escape)
        code = 27;
    else if (key == Qt::Key_Delete)
        code = 46;
    else if (key == Qt::Key_Backspace)
        code = Qt::Key_Backspace;
    else if (!event->text().isEmpty())
        code = event->text().at(0).unicode();
    m_lastKey = (shift || key == Qt::Key_Backtab) ? -code : code;
    m_deleting = key == Qt::Key_Delete || key == Qt::Key_Backspace;

    if (IsFieldReadOnly()) {
        const bool passes = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return
            || key == Qt::Key_Enter || key == Qt::Key_Delete || key == Qt::Key_PageUp || key == Qt::Key_PageDown
            || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right
            || key == Qt::Key_F1 || key == Qt::Key_F4 || key == Qt::Key_Control || key == Qt::Key_Home
            || key == Qt::Key_End || (ctrl && key != Qt::Key_Backspace);
        if (!passes) {
            emit notify(kNotifyTypingRefused, m_lastKey);
            return;
        }
        if (key == Qt::Key_Delete) {
            ClearValue();
            return;
        }
    }
    if (!event->text().isEmpty() && !ctrl && !AcceptsCharacter(event->text().at(0))) {
        QApplication::beep();
        return;
    }
    if (m_inPlace && (code == 9 || code == 13 || code == 27)) {
        // The list decides where Tab, Enter and Esc go.
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CMyEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (IsLinked() && CanOpenRecord()) {
        OpenLinkedRecord();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

// ---- Commands

void CMyEdit::OpenLinkedRecord()
{
    if (!IsLinked()) {
        EndInPlaceEdit();
        emit notify(kNotifyOpen, m_lastKey);
        return;
    }
    if (m_linkedId <= 0) {
        // Choose: the picker of the field's records, else what the resolver
        // makes of an empty text.
        int id = 0;
        int answer = PickRecord(QString(), id);
        if (answer == 0)
            answer = GetLinkResolver().Resolve(GetDocument(), m_typeCode, m_linkFlags, QString(), m_resolvePrompt, id);
        if (answer == 1 && id > 0) {
            // The record was chosen: the commit below has nothing to pick.
            m_deleting = false;
            m_pending = true;
            m_textAtFocus = QStringLiteral("\x01"); // a chosen record always counts as a change
            SetLinkedRecord(id, m_detail);
            Commit(true);
        }
        return;
    }
    Commit(true);
    GetLinkResolver().OpenRecord(GetDocument(), m_typeCode == kCodePlaceNames ? kCodePlaceNames : m_typeCode,
                                 m_linkedId);
}

void CMyEdit::ToggleMark()
{
    CTamrixDoc* doc = GetDocument();
    if (m_linkedId > 0 && m_typeCode >= 0 && doc) {
        int kind = 0;
        const int record = MarkedRecord(doc, m_typeCode, m_linkedId, kind);
        if (record <= 0)
            return; // a name without a place has nothing to mark
        doc->SetRecordMark(record, kind, CRecordsetOwner::kMarkRefreshLists);
        SetRecordState(doc->SetRecordMark(record, kind, CRecordsetOwner::kMarkQuery) > 0);
        return;
    }
    emit notify(kNotifyMark, m_lastKey);
}

void CMyEdit::ClearValue()
{
    if (IsFieldReadOnly()) {
        if (IsLinked() && !((m_linkFlags & kEditingLock) && GetOptionsDoc().Editing == 1)) {
            // Emptying a read-only link is a change the commit must report.
            m_textAtFocus = text() + QLatin1Char('\x01');
            m_pending = true;
            SetOwnText(QString());
            return;
        }
        emit notify(kNotifyDelete, m_lastKey);
        return;
    }
    if (hasSelectedText())
        del();
    else
        clear();
}

void CMyEdit::RunF5()
{
    CRecordPickService* pickers = GetRecordPickService();
    if (m_typeCode != kCodePlaceNames || !pickers) {
        emit notify(kNotifyNotes, m_lastKey);
        return;
    }
    if (IsFieldReadOnly())
        return;
    // The place details dialog cuts the linked place, or the text typed
    // when none is linked yet, into its levels.
    QString detail = m_linkedId > 0 ? m_detail : text().trimmed();
    int chosen = 0;
    if (!pickers->EditPlaceParts(GetDocument(), qMax(0, m_linkedId), detail, chosen, this))
        return;
    SetLinkedRecord(chosen, detail);
    m_deleting = false;
    // The change is reported now; the focus period goes on from here.
    m_textAtFocus = text();
    emit notify(kNotifyValueChanged, m_lastKey);
}

int CMyEdit::PickRecord(const QString& typed, int& id)
{
    id = 0;
    CRecordPickService* pickers = GetRecordPickService();
    if (!pickers || !pickers->PicksType(m_typeCode))
        return 0;
    RecordPickRequest request;
    request.doc = GetDocument();
    request.typeCode = m_typeCode;
    request.linkFlags = m_linkFlags;
    request.text = typed;
    request.chosenId = qMax(0, m_linkedId);
    request.parent = window();
    return pickers->PickRecord(request, id);
}

void CMyEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The data controls' own menu, in place of the line edit's.
    ShowDataControlMenu(this, event);
    event->accept();
}
