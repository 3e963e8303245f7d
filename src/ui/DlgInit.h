// A dialog's initialisation data: the strings its list and combo boxes
// start with. The data is a run of records, each a control id (16 bits), a
// message (16 bits), a data length (32 bits) and the data, little-endian,
// ended by a control id of 0 or by the end of the data. The strings are
// bytes in a Windows code page, so they are converted here rather than
// taken as they are; controls are found by their id as object name.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QWidget;

namespace DlgInit {
// Messages of the records.
enum : int {
    kListAddString16 = 0x401,  // the list add-string message in its 16-bit form
    kComboAddString16 = 0x403, // the combo add-string message in its 16-bit form
    kComboExAddItem = 0x1234,  // an item for an extended combo box
    kListAddString = 0x180,
    kComboAddString = 0x143,
    kComboExInsertItem = 0x40B,
};
} // namespace DlgInit

// The code pages the two kinds of strings are converted from.
struct DlgInitCodePages
{
    int strings = 1252;      // list and combo strings
    int comboExItems = 1252; // extended combo items
};

// The ANSI code page of the user-interface language (the system's when the
// language has none).
int UserInterfaceCodePage();

// Walks the records and adds each string at the end of its control. False
// when a record is cut short or names a control that is missing or of
// another kind (the walk stops there: the template and its data disagree);
// records of other messages are skipped.
bool ExecuteDlgInitData(QWidget& dialog, QByteArrayView data, const DlgInitCodePages& codePages);

// One record: for data made in code.
QByteArray DlgInitRecord(int controlId, int message, QByteArrayView bytes);

// The initialisation data shipped for a dialog template (the resource
// ":/DLGINIT/<id>"); empty when there is none.
QByteArray LoadDlgInitResource(int templateId);
