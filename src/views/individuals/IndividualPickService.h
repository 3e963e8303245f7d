// The individual picker the core asks when a typed name needs the user's
// choice (a name lookup that finds several people, the relationship
// window): it runs the individual picker dialog set up from the request.
#pragma once

#include "model/IndividualPicker.h"

class CIndividualPickDialog;

class CIndividualPickService : public CIndividualPicker
{
public:
    int Pick(const IndividualPickRequest& request, int& chosen) override;

    // Sets the dialog up as the request asks: caption, typed text as the
    // name filter, adding allowed with the sex of a new person, excluded
    // and preselected people; no adopting of lists.
    static void Configure(CIndividualPickDialog& dialog, const IndividualPickRequest& request);
    // The answer to the core for the dialog's result: IDOK (1) with the
    // chosen person, or IDCANCEL (2) with none.
    static int Answer(int result, int chosenId, int& chosen);
};
