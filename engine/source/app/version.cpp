// The engine version number.
#include "app/version.h"

U32 getVersionNumber()
{
   return Version::Number;
}
