// The platform font over FreeType, with fontconfig choosing the face file for a family, weight and slant.
#pragma once

#include "platform/platformFont.h"

#include <string>

typedef struct FT_FaceRec_* FT_Face;

class WinFont : public PlatformFont
{
public:
   WinFont() = default;
   ~WinFont() override;
   WinFont(const WinFont&) = delete;
   WinFont& operator=(const WinFont&) = delete;

   bool isValidChar(const UTF8* text) const override;
   bool isValidChar(UTF16 ch) const override;
   U32 getFontHeight() const override { return mHeight; }
   U32 getFontBaseLine() const override { return mBaseLine; }
   CharInfo& getCharInfo(const UTF8* text) const override;
   CharInfo& getCharInfo(UTF16 ch) const override;
   bool open(const char* faceName, U32 size, U32 charset) override;

   bool isBold() const { return mBold; }
   bool isItalic() const { return mItalic; }
   /// The face name after trimming and removing the trailing style words.
   const std::string& getFaceName() const { return mFaceName; }
   /// The file fontconfig chose for the face.
   const std::string& getFilePath() const { return mFilePath; }

   /// Coverage as the rasteriser gives it (0-255) reduced to the 65 grey levels (0-64).
   static U32 coverageToLevel(U8 coverage);
   /// A grey level (0-64) as the byte stored in glyph images: level x 4, at most 255.
   static U8 levelToByte(U32 level);

   /// Splits a requested face name into the bare name and its trailing "Bold" and "Italic" words (any
   /// case, either order, blanks around them ignored).
   static std::string parseFaceName(const char* faceName, bool& bold, bool& italic);

private:
   FT_Face mFace = nullptr;
   std::string mFaceName;
   std::string mFilePath;
   bool mBold = false;
   bool mItalic = false;
   bool mEmbolden = false; ///< the face has no bold file of its own; strokes are thickened
   U32 mHeight = 0;
   U32 mBaseLine = 0;
};
