// A drawing object: a freehand drawing.
#pragma once

#include "layout/DrawObj.h"

class CDrawFreehand : public CDrawObj
{
};
