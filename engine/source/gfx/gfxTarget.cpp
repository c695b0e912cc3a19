// Render targets' shared values.
#include "gfx/gfxTarget.h"

#include <cstdint>

// Never a real texture: the address 1 only marks the slot as the device's own depth stencil.
GFXTextureObject* const GFXTextureTarget::sDeviceDepthStencil = reinterpret_cast<GFXTextureObject*>(std::uintptr_t(1));
