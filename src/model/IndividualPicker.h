#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>

// What the individual picker dialog is asked: the core fills one in when a
// typed name needs the user's choice, and the installed picker answers. The
// GUI installs the real dialog; tests install scripted answers. Until one is
// installed every pick is cancelled.
struct IndividualPickRequest
{
    QString title;                     // window title
    QString filter;                    // the typed text, as the list's name filter
    bool mayAdd = false;               // the dialog may offer to add a person
    QString sex;                       // "M", "F", "U", "O" or empty
    std::array<int, 3> excluded {};    // persons that must not be offered
    int preselected = 0;               // the person shown selected, 0 for none
    int option = 0;                    // passed on from the caller (its option 0x10)
};

class CIndividualPicker
{
public:
    virtual ~CIndividualPicker() = default;
    // IDOK (1) with the chosen person in chosen, or IDCANCEL (2).
    virtual int Pick(const IndividualPickRequest& request, int& chosen) = 0;
};

// The installed picker (the headless one that cancels when none is).
CIndividualPicker& GetIndividualPicker();
// Installs a picker and returns the one installed before; an empty pointer
// goes back to the headless one.
std::unique_ptr<CIndividualPicker> InstallIndividualPicker(std::unique_ptr<CIndividualPicker> picker);
