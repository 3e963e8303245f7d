/*
 * Turns packed start-up strings into entries of a dialog's list and combo boxes.
 * LoadDlgInitResource or DlgInitRecord supplies the bytes, and ExecuteDlgInitData walks them with
 * one offset, checking each header and length before it reads on. Each record's message is first
 * folded to one form by CanonicalMessage, then AddRecord finds the control and converts the text.
 * The controls must exist before the walk, and strings added before a failure stay in them.
 */
#include "ui/DlgInit.h"
#include "ui/ControlNames.h"

#include "foundation/Languages.h"
#include "foundation/TextEncoding.h"
#include "platform/CodePages.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QtEndian>

namespace {

constexpr qsizetype kHeaderSize = 2 + 2 + 4;

// The string of a record: its bytes up to the first NUL.
QString RecordText(QByteArrayView bytes, int codePage)
{
    // The terminator is optional: "AB\0C" gives "AB", and bytes without a NUL are converted whole.
    const qsizetype end = bytes.indexOf('\0');
    return CodePageToUnicode(codePage, end < 0 ? bytes : bytes.first(end));
}

int CanonicalMessage(int message)
{
    switch (message) {
    case DlgInit::kListAddString16: return DlgInit::kListAddString;
    case DlgInit::kComboAddString16: return DlgInit::kComboAddString;
    case DlgInit::kComboExAddItem: return DlgInit::kComboExInsertItem;
    default: return message;
    }
}

bool AddRecord(QWidget& dialog, int controlId, int message, QByteArrayView bytes, const DlgInitCodePages& codePages)
{
    QWidget* control = FindControlWidget(&dialog, controlId);
    switch (message) {
    case DlgInit::kListAddString:
        if (auto* list = qobject_cast<QListWidget*>(control)) {
            list->addItem(RecordText(bytes, codePages.strings));
            return true;
        }
        return false;
    case DlgInit::kComboAddString:
    case DlgInit::kComboExInsertItem:
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // CanonicalMessage has already turned kComboExAddItem into kComboExInsertItem, so both
            // extended forms land on comboExItems here.
            combo->addItem(RecordText(bytes,
                message == DlgInit::kComboAddString ? codePages.strings : codePages.comboExItems));
            return true;
        }
        return false;
    default:
        return true; // not a string for a list: nothing to do here
    }
}

} // namespace

int UserInterfaceCodePage()
{
    const int codePage = GetAnsiCodePage(ResolveUiLanguage());
    // A code page the converter does not support falls back to the system's as well.
    return codePage > 0 && IsCodePageSupported(codePage) ? codePage : SystemAnsiCodePage();
}

bool ExecuteDlgInitData(QWidget& dialog, QByteArrayView data, const DlgInitCodePages& codePages)
{
    qsizetype at = 0;
    // Two bytes are enough for a control id, so a closing 0 may stand without the rest of a
    // header.
    while (at + 2 <= data.size()) {
        const int controlId = qFromLittleEndian<quint16>(data.data() + at);
        if (controlId == 0)
            return true;
        if (at + kHeaderSize > data.size())
            return false;
        const int message = qFromLittleEndian<quint16>(data.data() + at + 2);
        const quint32 length = qFromLittleEndian<quint32>(data.data() + at + 4);
        at += kHeaderSize;
        // at is already past the header, so the difference cannot be negative; comparing with what
        // is left avoids adding an unchecked length to at.
        if (length > quint32(data.size() - at))
            return false;
        if (!AddRecord(dialog, controlId, CanonicalMessage(message), data.sliced(at, length), codePages))
            return false;
        at += length;
    }
    // A single byte left over also ends the loop and gives false here; empty data gives true.
    return at == data.size();
}

QByteArray DlgInitRecord(int controlId, int message, QByteArrayView bytes)
{
    QByteArray record(kHeaderSize, '\0');
    qToLittleEndian<quint16>(quint16(controlId), record.data());
    qToLittleEndian<quint16>(quint16(message), record.data() + 2);
    qToLittleEndian<quint32>(quint32(bytes.size()), record.data() + 4);
    record.append(bytes.data(), bytes.size());
    return record;
}

QByteArray LoadDlgInitResource(int templateId)
{
    QFile file(QStringLiteral(":/DLGINIT/%1").arg(templateId));
    if (templateId <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
