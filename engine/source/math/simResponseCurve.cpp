// SimResponseCurve's registration and script methods.
#include "math/simResponseCurve.h"

IMPLEMENT_CONOBJECT(SimResponseCurve);

// The script's first argument is the time and its second the value.
ConsoleMethod(SimResponseCurve, addPoint, void, 4, 4, "addPoint( F32 value, F32 time )")
{
   object->addPoint(dAtof(argv[3]), dAtof(argv[2]));
}

ConsoleMethod(SimResponseCurve, getValue, F32, 3, 3, "getValue( F32 time )")
{
   return object->getValue(dAtof(argv[2]));
}

ConsoleMethod(SimResponseCurve, clear, void, 2, 2, "clear()")
{
   object->clear();
}
