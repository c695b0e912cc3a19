// DebrisData: the datablock of the pieces a shape breaks into. Its fields and the debris object come with
// the debris itself.
#pragma once

#include "V3D/gameBase.h"

class DebrisData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(DebrisData);
};

DefineConsoleType(TypeDebrisDataPtr, DebrisData*)
