// The conditioner include's out-of-date flag.
#include "shaderGen/conditionerIncludes.h"

#include "shaderGen/conditionerFeature.h"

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

void ConditionerIncludes::clearOutOfDate()
{
   sOutOfDate = false;
}

void ConditionerIncludes::regenerate()
{
   // Writes unconditionally: the flag is not tested here, so a caller that wants to avoid needless
   // writes asks isOutOfDate first.
   ConditionerFeature::writeConditionerFile();
}
