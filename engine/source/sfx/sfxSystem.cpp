// The sound system's start, stop and frame update. This build has no sound system yet, so nothing is
// registered or created and the singleton stays null.
#include "sfx/sfxSystem.h"

void SFXSystem::init()
{
}

void SFXSystem::destroy()
{
}

SFXSystem* SFXSystem::getSingleton()
{
   return nullptr;
}

void SFXSystem::_update()
{
}
