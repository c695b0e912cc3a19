// The conditioner includes' out-of-date flag.
#include "shaderGen/conditionerIncludes.h"

namespace
{
   bool sOutOfDate = false;
}

bool ConditionerIncludes::isOutOfDate()
{
   return sOutOfDate;
}

void ConditionerIncludes::markOutOfDate()
{
   sOutOfDate = true;
}

void ConditionerIncludes::regenerate()
{
   sOutOfDate = false;
}
