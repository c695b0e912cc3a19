// The texture manager's start-up step. This build has no texture manager, so no preference is bound yet.
#include "gfx/gfxTextureManager.h"

void GFXTextureManager::init()
{
}
