// The editors' class icons.
#include "worldEditor/editorIconRegistry.h"

GFXTexHandle EditorIconRegistry::findIconForObject(SimObject* object)
{
   VARNOK_UNUSED(object);
   return GFXTexHandle();
}
