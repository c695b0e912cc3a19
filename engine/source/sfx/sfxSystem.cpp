// The sound system's start, stop and frame update. The decoders are registered here; the system itself
// is not built yet, so the singleton stays null.
#include "sfx/sfxSystem.h"

#include "sfx/sfxFileStream.h"
#include "sfx/sfxVorbisStream.h"
#include "sfx/sfxWavStream.h"

void SFXSystem::init()
{
   // ".wav" is tried before ".ogg" when a sound is named without its extension.
   SFXFileStream::registerExtension(".wav", SFXWavStream::create);
   SFXFileStream::registerExtension(".ogg", SFXVorbisStream::create);
}

void SFXSystem::destroy()
{
   SFXFileStream::unregisterExtension(".wav");
   SFXFileStream::unregisterExtension(".ogg");
}

SFXSystem* SFXSystem::getSingleton()
{
   return nullptr;
}

void SFXSystem::_update()
{
}
