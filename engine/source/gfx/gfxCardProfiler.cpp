// The card profiler's identity, capability table and profile scripts.
#include "gfx/gfxCardProfiler.h"

#include "console/console.h"
#include "core/volume.h"
#include "gfx/gfxDevice.h"
#include "platform/platformMemory.h"

#include <cctype>

// Reports the card's identity, collects its capabilities and runs the profile scripts that match
// it. The derived class must fill the identity strings before calling init, since both the log and
// the script names come from them. Capabilities are set up before the scripts run, so values
// stored by a script come last. Lookups ask the hardware first, so a stored value counts only
// where queryCardCap gives no answer. The console functions reach the profiler through the global
// GFX and do nothing, or return an empty string, while there is no device or profiler.
void GFXCardProfiler::init()
{
   Con::printf("Initializing GFXCardProfiler (%s)", getRendererString().utf8());
   Con::printf("   o Chipset : '%s'", mChipSet.utf8());
   Con::printf("   o Card    : '%s'", mCardDescription.utf8());
   Con::printf("   o Version : '%s'", mVersionString.utf8());

   Con::printf("   - Scanning card capabilities...");
   setupCardCapabilities();

   // Stripping leaves the dots in a script name as separators only: version "59.72" becomes
   // "5972".
   const String render = strip(getRendererString());
   const String chipset = strip(mChipSet);
   const String card = strip(mCardDescription);
   const String version = strip(mVersionString);

   Con::printf("   - Loading card profiles...");
   loadProfileScripts(render, chipset, card, version);
}

U32 GFXCardProfiler::getCapability(const String& name, U32 def)
{
   U32 value = 0;
   if (queryCardCap(name, value))
      return value;
   // The test is on the pointer, not the number, so a stored 0 is returned as 0 and does not fall
   // through to def.
   if (U32* stored = mCapDictionary.findValue(name))
      return *stored;
   return def;
}

void GFXCardProfiler::setCapability(const String& name, U32 value)
{
   // An existing entry is overwritten in place, so the last call wins and the table keeps one
   // value per name.
   if (U32* stored = mCapDictionary.findValue(name))
   {
      Con::warnf("GFXCardProfiler (%s) - Setting capability '%s' multiple times.", getRendererString().utf8(),
                 name.utf8());
      *stored = value;
      return;
   }
   Con::printf("GFXCardProfiler (%s) - Setting capability '%s' to %d.", getRendererString().utf8(), name.utf8(),
               S32(value));
   mCapDictionary.insert(name, value);
}

// Runs from the general script to the most specific. A capability set in the renderer's script and
// again in the card's script ends with the card's value, after a warning about the repeat.
void GFXCardProfiler::loadProfileScripts(const String& render, const String& vendor, const String& card,
                                         const String& version)
{
   const String r = render + ".cs";
   const String rv = render + "." + vendor + ".cs";
   const String rvc = render + "." + vendor + "." + card + ".cs";
   const String rvcd = render + "." + vendor + "." + card + "." + version + ".cs";
   loadProfileScript(r.utf8());
   loadProfileScript(rv.utf8());
   loadProfileScript(rvc.utf8());
   loadProfileScript(rvcd.utf8());
}

void GFXCardProfiler::loadProfileScript(const char* scriptName)
{
   const char* profilePath = Con::getVariable("$Pref::Video::ProfilePath");
   const String directory = profilePath && profilePath[0] ? String(profilePath) : String("profile");
   const String path = directory + "/" + scriptName;

   void* data = nullptr;
   U32 size = 0;
   // A missing profile is an ordinary case: it is logged and the remaining, more specific scripts
   // are still tried.
   if (!Varnok::FS::ReadFile(Varnok::Path(path), data, size, true))
   {
      Con::warnf("      - No card profile %s exists", path.utf8());
      return;
   }
   Con::printf("      - Loaded card profile %s", path.utf8());
   Con::executefGlobal2("eval", data ? static_cast<const char*>(data) : "");
   // The file's bytes belong to this function and are released only after eval has run on them.
   dFree(data);
}

String GFXCardProfiler::strip(const String& text)
{
   String result;
   // The cast matters because isalnum is undefined for negative values, which bytes above 127 can
   // become as plain char. Text without letters or digits gives an empty string, so an empty
   // vendor yields a name such as "D3D9..cs".
   for (const char* p = text.utf8(); *p; ++p)
      if (std::isalnum(static_cast<unsigned char>(*p)))
         result += *p;
   return result;
}

ConsoleMethodGroupBegin(GFXCardProfiler, Core, "Functions relating to the card profiler functionality.");

ConsoleStaticMethod(GFXCardProfiler, getVersion, const char*, 1, 1, "() - Returns the driver version (59.72).")
{
   if (!GFX || !GFX->getCardProfiler())
      return "";
   return Con::getReturnBuffer(GFX->getCardProfiler()->getVersionString().utf8());
}

ConsoleStaticMethod(GFXCardProfiler, getCard, const char*, 1, 1, "() - Returns the card name (GeforceFX 5950 Ultra).")
{
   if (!GFX || !GFX->getCardProfiler())
      return "";
   return Con::getReturnBuffer(GFX->getCardProfiler()->getCardString().utf8());
}

ConsoleStaticMethod(GFXCardProfiler, getVendor, const char*, 1, 1, "() - Returns the vendor name (nVidia, ATI).")
{
   if (!GFX || !GFX->getCardProfiler())
      return "";
   // The vendor given to scripts is the chip set string, unstripped, while the profile file names
   // use its stripped form.
   return Con::getReturnBuffer(GFX->getCardProfiler()->getChipString().utf8());
}

ConsoleStaticMethod(GFXCardProfiler, getRenderer, const char*, 1, 1,
                    "() - Returns the renderer name (D3D9, for instance).")
{
   if (!GFX || !GFX->getCardProfiler())
      return "";
   return Con::getReturnBuffer(GFX->getCardProfiler()->getRendererString().utf8());
}

ConsoleStaticMethod(GFXCardProfiler, setCapability, void, 3, 3,
                    "setCapability(name, true/false) - Set a specific card capability.")
{
   // Scripts can store only 1 or 0 through this call; other numbers need the C++ setCapability.
   if (GFX && GFX->getCardProfiler())
      GFX->getCardProfiler()->setCapability(argv[1], stringToBool(argv[2]) ? 1 : 0);
}

ConsoleMethodGroupEnd(GFXCardProfiler, Core);
