// GFXCardProfiler: each device's record of its video card (renderer, chip set, card name, driver version,
// video memory), its table of named integer capabilities, and the card profile scripts chosen by
// renderer, vendor, card and driver that may override capabilities for known cards.
#pragma once

#include "core/util/hashTable.h"
#include "core/util/str.h"
#include "gfx/gfxEnums.h"

class GFXTextureUsage;

class GFXCardProfiler
{
public:
   virtual ~GFXCardProfiler() = default;

   /// "D3D9", "GFX Null Device Renderer", ...
   virtual const String& getRendererString() const = 0;
   /// Fills the capability table from the hardware.
   virtual void setupCardCapabilities() = 0;
   /// A capability the hardware answers directly.
   virtual bool queryCardCap(const String& name, U32& value) = 0;
   /// Whether the card supports the format for the profile's use; may clear inOutAutogenMips.
   virtual bool queryFormat(GFXFormat format, const GFXTextureUsage* profile, bool& inOutAutogenMips) = 0;
   /// The back end fills the identity, then runs this base part: it prints the identity, sets up the
   /// capabilities and runs the profile scripts.
   virtual void init();

   /// The hardware's answer, else the stored value (names compare without regard to case), else def.
   U32 getCapability(const String& name, U32 def = 0);
   /// Stores a capability; setting one again warns and replaces it.
   void setCapability(const String& name, U32 value);

   /// Runs R.cs, R.V.cs, R.V.C.cs and R.V.C.D.cs, each that exists.
   void loadProfileScripts(const String& render, const String& vendor, const String& card, const String& version);
   /// Runs one profile script from "$Pref::Video::ProfilePath" (or "profile").
   void loadProfileScript(const char* scriptName);

   /// The text with every character that is not a letter or digit removed.
   static String strip(const String& text);

   const String& getVersionString() const { return mVersionString; }
   const String& getCardString() const { return mCardDescription; }
   const String& getChipString() const { return mChipSet; }
   U32 getVideoMemoryInMB() const { return mVideoMemory; }

protected:
   String mVersionString;
   String mCardDescription;
   String mChipSet;
   U32 mVideoMemory = 0;

private:
   HashTable<String, U32, StringNoCaseKeyTraits> mCapDictionary;
};
