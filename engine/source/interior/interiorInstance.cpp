// Placed interiors: what every instance is typed as.
#include "interior/interiorInstance.h"

#include "sceneGraph/objectTypes.h"

InteriorInstance::InteriorInstance()
{
   mTypeMask |= StaticObjectType | InteriorObjectType;
}
