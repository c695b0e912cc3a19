// The adapter registry's console functions: scripts list adapters and their modes and can force a null
// device. Indices out of range print an error and change nothing.
#include "console/console.h"
#include "gfx/gfxInit.h"

#include <cstdlib>

namespace
{
   /// The adapter of a script index, or null.
   GFXAdapter* adapterAt(const char* text)
   {
      // The vector is a local copy, but the adapters belong to the registry, so the returned
      // pointer outlives it.
      Vector<GFXAdapter*> adapters;
      GFXInit::getAdapters(&adapters);
      // atoi gives 0 for text that is not a number, so such text selects the first adapter.
      const S32 index = std::atoi(text);
      // The sign is checked before the cast to U32, which would turn a negative index into a huge
      // one.
      return index >= 0 && index < S32(adapters.size()) ? adapters[U32(index)] : nullptr;
   }
}

// The two numbers are the least and greatest argument counts and include the function's own name,
// so 1, 1 means no arguments and a script's first argument is argv[1].
ConsoleStaticMethod(GFXInit, getAdapterCount, S32, 1, 1, "() Return the number of adapters available.")
{
   // Gives 0 until the registry has been enumerated.
   return S32(GFXInit::getAdapterCount());
}

ConsoleStaticMethod(GFXInit, getAdapterName, const char*, 2, 2, "(int id) Returns the name of a given adapter.")
{
   GFXAdapter* adapter = adapterAt(argv[1]);
   if (!adapter)
   {
      Con::errorf("GFXInit::getAdapterName - out of range adapter index.");
      return "";
   }
   return Con::getReturnBuffer(adapter->getName());
}

ConsoleStaticMethod(GFXInit, getAdapterType, const char*, 2, 2,
                    "(int id) Returns the type (D3D9, D3D8, GL, Null) of a given adapter.")
{
   GFXAdapter* adapter = adapterAt(argv[1]);
   if (!adapter)
   {
      Con::errorf("GFXInit::getAdapterType - out of range adapter index.");
      return "";
   }
   // The text comes from the registry's name table, so an OpenGL adapter gives "OpenGL". It is
   // static and needs no return buffer.
   return GFXInit::getAdapterNameFromType(adapter->mType);
}

ConsoleStaticMethod(GFXInit, getAdapterShaderModel, F32, 2, 2, "(int id) Returns the SM supported by a given adapter.")
{
   GFXAdapter* adapter = adapterAt(argv[1]);
   if (!adapter)
   {
      Con::errorf("GFXInit::getAdapterShaderModel - out of range adapter index.");
      // -1 marks a bad index; 0 is a value an adapter can hold.
      return -1.0f;
   }
   return adapter->mShaderModel;
}

// Makes the choice afresh on each call, so it follows the current "$pref::Video::displayDevice"
// and can print the fall-back messages of chooseAdapter again.
ConsoleStaticMethod(GFXInit, getDefaultAdapterIndex, S32, 1, 1,
                    "() Returns the index of the adapter we'll be starting up with.")
{
   GFXAdapter* chosen = GFXInit::getBestAdapterChoice();
   Vector<GFXAdapter*> adapters;
   GFXInit::getAdapters(&adapters);
   for (U32 i = 0; i < adapters.size(); ++i)
      if (adapters[i] == chosen)
         return S32(i);
   // Reached when the registry is empty or the choice came back null.
   Con::warnf("GFXInit::getDefaultAdapterIndex - didn't find the chosen adapter in the adapter list!");
   return -1;
}

ConsoleStaticMethod(GFXInit, getAdapterModeCount, S32, 2, 2,
                    "(int id)\nGets the number of modes available on the specified adapter.\n\n\\param id Index of "
                    "the adapter to get data from.\n\\return (int) The number of video modes supported by the "
                    "adapter, or -1 if the given adapter was not found.")
{
   GFXAdapter* adapter = adapterAt(argv[1]);
   if (!adapter)
   {
      // The range in the message is half open: with two adapters, index 2 is refused with "[0, 2)"
      // and the valid ones are 0 and 1.
      Con::errorf("GFXInit::getAdapterModeCount - You specified an out of range adapter index of %d. Please "
                  "specify an index in the range [0, %d).",
                  std::atoi(argv[1]), S32(GFXInit::getAdapterCount()));
      return -1;
   }
   return S32(adapter->mAvailableModes.size());
}

ConsoleStaticMethod(GFXInit, getAdapterMode, const char*, 3, 3,
                    "(int id, int modeId)\nGets information on the specified adapter and mode.\n\n\\param id Index "
                    "of the adapter to get data from.\n\\param modeId Index of the mode to get data from.\n\\return "
                    "(string) A video mode string given an adapter and mode index. See GuiCanvas.getVideoMode()")
{
   // The adapter has to be settled first, since the valid mode range is the length of its own
   // list.
   GFXAdapter* adapter = adapterAt(argv[1]);
   if (!adapter)
   {
      Con::errorf("GFXInit::getAdapterMode - You specified an out of range adapter index of %d. Please specify "
                  "an index in the range [0, %d).",
                  std::atoi(argv[1]), S32(GFXInit::getAdapterCount()));
      return "";
   }
   const S32 modeId = std::atoi(argv[2]);
   // Both ends are checked while modeId is still signed, so the cast to U32 below cannot wrap. An
   // adapter without modes refuses each index with "[0, 0)".
   if (modeId < 0 || modeId >= S32(adapter->mAvailableModes.size()))
   {
      Con::errorf("GFXInit::getAdapterMode - You requested an out of range mode index of %d. Please specify an "
                  "index in the range [0, %d).",
                  modeId, S32(adapter->mAvailableModes.size()));
      return "";
   }
   // The mode's String is a temporary that dies at the end of this statement, so its utf8()
   // pointer cannot be returned directly.
   return Con::getReturnBuffer(adapter->mAvailableModes[U32(modeId)].toString().utf8());
}

ConsoleStaticMethod(GFXInit, createNullDevice, void, 1, 1, "() Create a NULL device")
{
   // Nothing is returned to the script; failures show up only as console messages.
   GFXInit::createNullDevice();
}

ConsoleFunction(getDisplayDeviceList, const char*, 1, 1, "Returns a tab-seperated string of the detected devices.")
{
   Vector<GFXAdapter*> adapters;
   GFXInit::getAdapters(&adapters);
   String list;
   for (U32 i = 0; i < adapters.size(); ++i)
   {
      // The tab goes before each name but the first, so two adapters A and B give A, tab, B with
      // none trailing. An empty registry gives an empty string.
      if (i)
         list += '\t';
      list += adapters[i]->getName();
   }
   return Con::getReturnBuffer(list.utf8());
}

ConsoleFunction(getDesktopResolution, const char*, 1, 1, "Get the width, height, and bitdepth of the screen.")
{
   const GFXDisplayMode mode = GFXInit::getDesktopMode();
   // A 1920 x 1080 desktop at 32 bits gives "1920 1080 32". The cast brings an unknown depth back
   // to -1, so without a window system the result is "-1 -1 -1".
   return Con::getReturnBuffer(String::ToString("%d %d %d", mode.width, mode.height, S32(mode.bitDepth)).utf8());
}
