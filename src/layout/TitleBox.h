// A drawing object: a title of a chart or report page.
#pragma once

#include "layout/DrawObj.h"

class CTitleBox : public CDrawObj
{
};
