// The device survey: names, versions, extensions and the source-count probe.
#include "sfx/openal/sfxALDeviceList.h"

#include "platform/platformString.h"

namespace
{
   // Asked of the context that is current; EFX is asked of the device itself.
   const struct
   {
      const char* extension;
      SFXALDeviceList::Capability capability;
   } kContextExtensions[] = {
      {"AL_EXT_OFFSET", SFXALDeviceList::Offset},
      {"AL_EXT_LINEAR_DISTANCE", SFXALDeviceList::LinearDistance},
      {"AL_EXT_EXPONENT_DISTANCE", SFXALDeviceList::ExponentDistance},
      {"EAX2.0", SFXALDeviceList::EAX2},
      {"EAX3.0", SFXALDeviceList::EAX3},
      {"EAX4.0", SFXALDeviceList::EAX4},
      {"EAX5.0", SFXALDeviceList::EAX5},
      {"EAX-RAM", SFXALDeviceList::EAXRAM},
   };
}

SFXALDeviceList::SFXALDeviceList(const OpenALFnTable& openAL)
{
   mDevices.reserve(10);
   // A null device puts the question to the library itself. Without the extension the list stays
   // empty and the default index 0.
   if (!openAL.alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT"))
      return;
   const char* names = openAL.alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
   const char* defaultName = openAL.alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
   S32 index = 0;
   // A run of zero-terminated names, ended by an empty one.
   for (const char* name = names; name && *name; name += dStrlen(name) + 1, ++index)
   {
      // The index counts listed names, including those that fail to open or are dropped as
      // duplicates, so it can differ from the place in mDevices. With names A, B and C, where A
      // does not open and C is the default, it is 2 while C is entry 1.
      if (defaultName && dStrcmp(name, defaultName) == 0)
         mDefaultIndex = index;
      ALCdevice* device = openAL.alcOpenDevice(name);
      if (!device)
         continue;
      if (ALCcontext* context = openAL.alcCreateContext(device, nullptr))
      {
         // The extension and source calls in survey() act on the current context, so this must
         // come before it. The context is released again before it is destroyed, and the device is
         // closed last.
         openAL.alcMakeContextCurrent(context);
         const char* actual = openAL.alcGetString(device, ALC_DEVICE_SPECIFIER);
         survey(openAL, device, actual ? actual : "");
         openAL.alcMakeContextCurrent(nullptr);
         openAL.alcDestroyContext(context);
      }
      openAL.alcCloseDevice(device);
   }
   for (ALDeviceEntry& entry : mDevices)
      entry.selected = true;
}

void SFXALDeviceList::survey(const OpenALFnTable& openAL, ALCdevice* device, const String& name)
{
   // Unnamed and repeated devices are turned away before the costly source count.
   if (name.isEmpty())
      return;
   for (const ALDeviceEntry& entry : mDevices)
      if (entry.name == name)
         return;

   ALDeviceEntry entry;
   entry.name = name;
   openAL.alcGetIntegerv(device, ALC_MAJOR_VERSION, 1, &entry.majorVersion);
   openAL.alcGetIntegerv(device, ALC_MINOR_VERSION, 1, &entry.minorVersion);
   if (openAL.alcIsExtensionPresent(device, "ALC_EXT_EFX"))
      entry.capabilities |= EFX;
   for (const auto& extension : kContextExtensions)
      if (openAL.alIsExtensionPresent(extension.extension))
         entry.capabilities |= extension.capability;
   openAL.alcIsExtensionPresent(device, "ALC_EXT_CAPTURE"); // asked, not recorded
   entry.numSources = countSources(openAL);
   mDevices.push_back(entry);
}

// Finds the number by making sources one at a time until OpenAL reports an error or 256 exist. If
// the 65th call fails, the result is 64. A result of 256 means at least that many.
U32 SFXALDeviceList::countSources(const OpenALFnTable& openAL)
{
   ALuint sources[MaxSources];
   U32 count = 0;
   // Clears any older error, which would otherwise end the loop at its first pass.
   openAL.alGetError();
   while (count < MaxSources)
   {
      openAL.alGenSources(1, &sources[count]);
      if (openAL.alGetError() != AL_NO_ERROR)
         break;
      ++count;
   }
   if (count == 0)
      return 0;
   openAL.alDeleteSources(ALsizei(count), sources);
   // OpenAL deletes none of the sources when it rejects one name in the call, so they are then
   // deleted singly and a bad name costs only itself.
   if (openAL.alGetError() != AL_NO_ERROR)
   {
      // Only the sources that were made: the slots past them hold nothing to delete.
      for (U32 i = 0; i < count; ++i)
         openAL.alDeleteSources(1, &sources[i]);
   }
   return count;
}
