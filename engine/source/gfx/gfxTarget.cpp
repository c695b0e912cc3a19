// Render targets: the shared values, and emptying a texture target kept between renders.
#include "gfx/gfxTarget.h"

#include <cstdint>

// Never a real texture: the address 1 only marks the slot as the device's own depth stencil.
GFXTextureObject* const GFXTextureTarget::sDeviceDepthStencil = reinterpret_cast<GFXTextureObject*>(std::uintptr_t(1));

void GFXTextureTarget::detachAll()
{
   for (U32 slot = DepthStencil; slot < MaxRenderSlotId; ++slot)
      attachTexture(RenderSlot(slot), static_cast<GFXTextureObject*>(nullptr));
}
