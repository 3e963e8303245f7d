// A drawing object: an annotation the user drew on the page.
#pragma once

#include "layout/DrawObj.h"

class CDrawAnnotate : public CDrawObj
{
};
