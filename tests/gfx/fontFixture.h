// Test fixture for fonts: a platform font whose glyphs the test chooses, and a directory with a logging
// device where fonts keep their sheets and cache files.
#pragma once

#include "../console/scriptDirFixture.h"
#include "core/resourceManager.h"
#include "gfx/gFont.h"
#include "loggingDevice.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace fonttest
{
   using namespace gfxtest;
   // A platform font whose glyphs the test chooses: every image byte is the low byte of its code unit.
   class FakeFont : public PlatformFont
   {
   public:
      struct Glyph
      {
         U32 width, height;
         S32 advance;
         S32 originY = 10;
      };
      std::map<UTF16, Glyph> glyphs;
      U32 height = 16;
      U32 baseline = 12;

      bool isValidChar(const UTF8* text) const override { return text && isValidChar(UTF16(U8(text[0]))); }
      bool isValidChar(UTF16 ch) const override { return glyphs.count(ch) != 0; }
      U32 getFontHeight() const override { return height; }
      U32 getFontBaseLine() const override { return baseline; }
      CharInfo& getCharInfo(const UTF8* text) const override { return getCharInfo(UTF16(U8(text[0]))); }
      CharInfo& getCharInfo(UTF16 ch) const override
      {
         static CharInfo info;
         info = CharInfo();
         const Glyph& g = glyphs.at(ch);
         info.width = g.width;
         info.height = g.height;
         info.advance = g.advance;
         info.originX = 1;
         info.originY = g.originY;
         if (g.width && g.height)
         {
            info.pixels = new U8[g.width * g.height];
            std::memset(info.pixels, U8(ch), g.width * g.height);
         }
         else
            info.sheetIndex = g.advance ? 0 : -1;
         return info;
      }
      bool open(const char*, U32, U32) override { return true; }
   };

   class FontTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         device = new LoggingDevice;
         Con::setVariable("$GUI::fontCacheDirectory", dir().c_str());
      }
      void TearDown() override
      {
         fonts.clear();
         GFXDevice::destroy();
         ScriptDirTest::TearDown();
      }

      /// A font over a fake platform font, registered under a file of the test's directory.
      GFont* fake(FakeFont* platform, const char* name = "Fake")
      {
         fonts.push_back(GFont::makeFont(platform, Varnok::Path(host(std::string(name) + ".uft").c_str()), name, 16, 0));
         return fonts.back();
      }

      LoggingDevice* device = nullptr;
      std::vector<Resource<GFont>> fonts;
   };
}
