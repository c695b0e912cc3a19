// A font face at one pixel size and character set, drawn from glyph images packed into texture sheets.
// Glyphs come from its cache file or, on demand, from the platform font; a font that gained glyphs
// writes itself back to its cache file when it is destroyed.
#pragma once

#include "core/resource.h"
#include "core/util/path.h"
#include "core/util/str.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureHandle.h"
#include "platform/platformFont.h"

#include <vector>

class GBitmap;
class Mutex;
class Stream;

class GFont
{
public:
   /// Side of a glyph sheet in pixels.
   static constexpr U32 TextureSheetSize = 256;

   GFont();
   virtual ~GFont();
   GFont(const GFont&) = delete;
   GFont& operator=(const GFont&) = delete;

   /// The font of a face, size and character set: read from its cache file when one exists, else made
   /// from the platform font (with the usual stand-ins for faces this machine lacks). Empty when neither.
   /// A null cacheDirectory means "$GUI::fontCacheDirectory".
   static Resource<GFont> create(const char* faceName, U32 size, const char* cacheDirectory, U32 charset = 0);
   /// A new font over a platform font (which it takes), registered under its cache file; the font already
   /// registered there when there is one.
   static Resource<GFont> makeFont(PlatformFont* platformFont, const Varnok::Path& cacheFile, const char* faceName,
                                   U32 size, U32 charset);
   /// A font read from a cache file, or null.
   static GFont* load(const Varnok::Path& path);
   /// "dir/face size (charset).uft".
   static String getCacheFilePath(const char* directory, const char* faceName, U32 size, U32 charset);

   const String& getFaceName() const { return mFaceName; }
   U32 getSize() const { return mSize; }
   U32 getCharset() const { return mCharset; }
   U32 getHeight() const { return mHeight; }
   U32 getBaseline() const { return mBaseline; }
   U32 getAscent() const { return mAscent; }
   U32 getDescent() const { return mDescent; }
   const Varnok::Path& getCacheFile() const { return mCacheFile; }
   void setCacheFile(const Varnok::Path& path) { mCacheFile = path; }
   bool hasPlatformFont() const { return mPlatformFont != nullptr; }
   bool getNeedsSave() const { return mNeedsSave; }

   U32 getNumSheets() const { return U32(mSheets.size()); }
   /// A sheet's texture, made on first use while a device is present and brought up to date first when
   /// glyphs were packed into its image since; empty without a device.
   GFXTexHandle getSheet(U32 index);
   /// A sheet's image, which the font keeps whether or not a device could make its texture; null when
   /// there is no such sheet.
   const GBitmap* getSheetImage(U32 index) const;
   U32 getNumGlyphs() const { return U32(mGlyphs.size()); }
   const PlatformFont::CharInfo& getGlyph(U32 index) const { return mGlyphs[index]; }
   /// The glyph index of a code unit, or -1.
   S32 getRemap(UTF16 c) const { return mRemap[c]; }
   S32 getCursorX() const { return mCurX; }
   S32 getCursorY() const { return mCurY; }
   S32 getCurrentSheet() const { return mCurSheet; }

   bool hasChar(UTF16 c) const;
   /// The glyph of c, loaded first when needed; a blank record when it cannot be had.
   const PlatformFont::CharInfo& getCharInfo(UTF16 c);
   /// Whether the glyph of c is present now.
   bool loadCharInfo(UTF16 c);

   U32 measureText(const UTF16* text, U32 n);
   U32 measureTextTight(const UTF16* text, U32 n);
   U32 measureText(const UTF8* text, U32 n);
   U32 measureTextTight(const UTF8* text, U32 n);
   /// The widths of the first n bytes of a UTF-8 text (which need not end there); tight adds the overhang
   /// of the last character.
   U32 measureBytes(const UTF8* text, U32 n, bool tight = false);
   U32 getStrWidth(const UTF8* text);
   U32 getStrWidthTight(const UTF8* text);
   /// How many code units of text fit into width.
   U32 findBreak(const UTF16* text, U32 n, U32 width, bool breakOnWhitespace);
   /// Splits text (counted in bytes) into lines no wider than lineWidth.
   void wrapText(const UTF8* text, U32 lineWidth, std::vector<U32>& lineStarts, std::vector<U32>& lineLengths);

   /// Writes the font as a cache file; true when the stream reports no error.
   bool write(Stream& stream);
   /// Fills an empty font from a cache file; false on a bad or damaged file.
   bool read(Stream& stream);
   /// Prints the font's summary lines to the console.
   void printInfo();
   /// Saves every glyph image as one strip image, glyphs left to right.
   bool exportStrip(const char* fileName, U32 padding, U32 kerning);
   /// Replaces the sheets with the glyphs cut from a strip that exportStrip wrote with the same values.
   void importStrip(const char* fileName, U32 padding, U32 kerning);

   /// The cache file name of a face in "$GUI::fontCacheDirectory" and character set 0.
   static String getCacheFileName(const char* faceName, U32 size);

private:
   /// A sheet of glyphs: the image is the font's own; the texture is made from it when a device can take it.
   struct Sheet
   {
      GBitmap* image = nullptr; ///< owned
      GFXTexHandle texture;
      bool stale = true; ///< the image holds pixels the texture has not had yet
   };

   void addSheet();
   /// Appends a sheet over an image (which the font takes).
   void appendSheet(GBitmap* image);
   void placeGlyph(PlatformFont::CharInfo& info);
   void releaseSheets();
   /// Makes or refreshes a sheet's texture from its image when a device is present.
   void uploadSheet(Sheet& sheet);
   /// Lets the sheet textures go with the device that made them; the next device gets them from the images.
   bool onDeviceEvent(GFXDeviceEventType event);

   Mutex* mMutex;
   PlatformFont* mPlatformFont = nullptr;
   std::vector<Sheet> mSheets;
   S32 mCurX = -1;
   S32 mCurY = -1;
   S32 mCurSheet = -1;
   bool mNeedsSave = false;
   Varnok::Path mCacheFile;
   String mFaceName;
   U32 mSize = 0;
   U32 mCharset = 0;
   U32 mHeight = 0;
   U32 mBaseline = 0;
   U32 mAscent = 0;
   U32 mDescent = 0;
   std::vector<PlatformFont::CharInfo> mGlyphs;
   S32 mRemap[65536];
};
