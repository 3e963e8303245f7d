// What the data controls (linked-record edit, combo box, report list, pop-up
// list) tell their owner, and what record views ask the focused control. The
// codes keep their stored numbers: owners compare them and pages log them.
#pragma once

#include <QString>

enum ControlNotifyCode : int {
    kNotifyDelete = 0x8001,         // delete the value or the row
    kNotifyOpen = 0x8002,           // open the linked record, or a double click
    kNotifyCurrentChanged = 0x8003, // current row changed, or a pop-up choice
    kNotifyValueChanged = 0x8004,   // a value changed, or the focus was lost
    kNotifyRowDropped = 0x8008,     // a dragged row was dropped
    kNotifyMark = 0x800C,           // mark toggle the control leaves to its owner
    kNotifySorted = 0x800D,         // the sort order changed by a header click
    kNotifyFocusGained = 0x800E,
    kNotifyTypingRefused = 0x800F,  // a key that would change a read-only field
    kNotifyRight = 0x8011,
    kNotifyShiftRight = 0x8012,
    kNotifyLeft = 0x8013,
    kNotifyShiftLeft = 0x8014,
    kNotifyNotes = 0x8017,          // F5 or the notes command
    kNotifyMultiSelect = 0x801B,    // several rows are selected
    kNotifyLinkedIds = 0x801C,      // the owner fills the row's linked ids for drawing
};

// One notification of a report list: the cell, its text and the row's value.
// The text is filled only for a column of 0 or more, the value only for a
// row of 0 or more.
struct ListNotification
{
    int code = 0;
    int row = -1;
    int column = -1;
    QString text;
    int value = 0;
};
