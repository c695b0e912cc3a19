// The debug drawing every back end shares.
#include "physics/physics.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlock.h"

// Leaves the device state alone when drawing is off or there is no device; otherwise sets
// unculled, shaderless state before drawWorld() emits its lines.
void Physics::renderDebug()
{
   if (!isDrawing())
      return;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXStateBlockDesc desc;
   desc.setCullMode(GFXCullNone);
   GFXStateBlockRef block = device->createStateBlock(desc);
   device->setStateBlock(block);
   device->disableShaders();
   drawWorld();
}
