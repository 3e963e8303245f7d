#pragma once

class QWidget;

// Sending a window to a record, the same way for every window: the record
// view base is called directly; any other window (tool windows, stand-ins)
// through its invokable members of the same names, when it has them.
//
// Guarantees: nothing happens for a null window or one without the member;
// none of these ask the user anything.

// GoToRecord: true when the window now shows the record.
bool GoToRecordInView(QWidget* view, int id);
// The record the window shows; 0 when none (or the window cannot say).
int ShownRecordOfView(QWidget* view);
// Makes a page of the window's sheet the active one.
void ActivatePageOfView(QWidget* view, int page);
// Passes a sub-record to the window's active page.
void SelectSubItemOfView(QWidget* view, int id);
