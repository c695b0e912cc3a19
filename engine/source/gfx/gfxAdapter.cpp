// Adapter records.
#include "gfx/gfxAdapter.h"

#include "platform/platformString.h"

// Copies a name into the adapter's fixed array, treating null as empty.
void GFXAdapter::setName(const char* name)
{
   dStrcpy(mName, name ? name : "", sizeof(mName));
}
