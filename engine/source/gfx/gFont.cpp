// Fonts: finding or making a font, loading glyphs from the platform font into sheets, measuring,
// breaking and wrapping text.
#include "gfx/gFont.h"

#include "console/console.h"
#include "core/replaceFile.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/strings/unicode.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/platformFileIO.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "platform/threads/mutex.h"

#include <algorithm>

// Keeps a growing set of glyphs for a face and size: they come from a cache file or the platform
// font, are packed into sheet images in memory, and reach the device only when getSheet is called.
// The cache path is the identity of a font, so create looks for it in the resource manager, then
// on disk, and only then asks the platform. Measuring and wrapping go through hasChar and
// getCharInfo, which load glyphs on demand and mark the font for saving by its destructor. One
// mutex guards glyph loading, sheet uploads and the device-loss handler.
template <>
ResourceBase::Signature Resource<GFont>::signature()
{
   return ResourceBase::Signature('f') | ResourceBase::Signature('o') << 8 | ResourceBase::Signature('n') << 16 |
          ResourceBase::Signature('t') << 24;
}

template <>
void* Resource<GFont>::create(const Varnok::Path& path)
{
   return GFont::load(path);
}

namespace
{
   // Binds a font made here to the resource manager's entry for its path.
   class FontBinding : public Resource<GFont>
   {
   public:
      FontBinding(const ResourceBase& entry, GFont* font) { load(entry, font); }
   };

   const PlatformFont::CharInfo& blankGlyph()
   {
      static PlatformFont::CharInfo blank;
      blank = PlatformFont::CharInfo();
      return blank;
   }

   bool isWrapSpace(UTF8 c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}

GFont::GFont() : mMutex(new Mutex)
{
   // -1 marks a character whose glyph is not loaded; other values index mGlyphs.
   std::fill(std::begin(mRemap), std::end(mRemap), -1);
   GFXDevice::getDeviceEventSignal().notify(this, &GFont::onDeviceEvent, 0.5f);
}

GFont::~GFont()
{
   // Saving comes first because write runs on this object, whose glyph pixels and sheets are freed
   // below.
   if (mNeedsSave)
   {
      // Written beside the old file and renamed over it, so a failed save keeps the old cache.
      Varnok::FS::ReplaceFile(mCacheFile.getFullPath(), [this](Stream& stream) { return write(stream); });
   }
   for (PlatformFont::CharInfo& glyph : mGlyphs)
      delete[] glyph.pixels;
   GFXDevice::getDeviceEventSignal().remove(this, &GFont::onDeviceEvent);
   releaseSheets();
   delete mPlatformFont;
   delete mMutex;
}

// Textures die with the device but the sheet images stay in memory; marking each sheet stale makes
// the next getSheet build its texture again from the image.
bool GFont::onDeviceEvent(GFXDeviceEventType event)
{
   if (event != DeviceDestroyed)
      return true;
   MutexHandle lock(mMutex);
   for (Sheet& sheet : mSheets)
   {
      sheet.texture.free();
      sheet.stale = true;
   }
   return true;
}

String GFont::getCacheFilePath(const char* directory, const char* faceName, U32 size, U32 charset)
{
   return String::ToString("%s/%s %d (%s).uft", directory ? directory : "", faceName ? faceName : "", int(size),
                           Platform::getCharSetName(charset));
}

String GFont::getCacheFileName(const char* faceName, U32 size)
{
   return getCacheFilePath(Con::getVariable("$GUI::fontCacheDirectory"), faceName, size, 0);
}

Resource<GFont> GFont::create(const char* faceName, U32 size, const char* cacheDirectory, U32 charset)
{
   if (!faceName || charset > 18)
      return Resource<GFont>();
   const char* directory = cacheDirectory ? cacheDirectory : Con::getVariable("$GUI::fontCacheDirectory");
   const String path = getCacheFilePath(directory, faceName, size, charset);

   // A font already made for this path (its cache file not yet written) is shared, not made twice.
   Resource<GFont> existing = ResourceManager::get().find(Varnok::Path(path));
   if (existing.isValid())
      return existing;

   // A file that exists but fails to load is not fatal: control falls through and the font is made
   // from the platform font instead.
   if (Platform::isFile(path.utf8()))
   {
      Resource<GFont> font = ResourceManager::get().load(Varnok::Path(path));
      if (font.isValid())
      {
         font->mCacheFile = path;
         return font;
      }
   }

   PlatformFont* platformFont = PlatformFont::create(faceName, size, charset);
   if (!platformFont)
   {
      // Substitutes are tried by calling create again, so the font is found and cached under the
      // substitute's name. Lucida Console goes to Monaco and then to Courier, which has no
      // substitute of its own, so the chain ends.
      if (dStricmp(faceName, "arial") == 0)
         return create("Helvetica", size, cacheDirectory, charset);
      if (dStricmp(faceName, "lucida console") == 0)
         return create("Monaco", size, cacheDirectory, charset);
      if (dStricmp(faceName, "monaco") == 0)
         return create("Courier", size, cacheDirectory, charset);
      return Resource<GFont>();
   }

   return makeFont(platformFont, Varnok::Path(path), faceName, size, charset);
}

// Takes ownership of platformFont: it is deleted at once when the path already has a font,
// otherwise by the new font's destructor.
Resource<GFont> GFont::makeFont(PlatformFont* platformFont, const Varnok::Path& cacheFile, const char* faceName,
                                U32 size, U32 charset)
{
   Resource<GFont> existing = ResourceManager::get().find(cacheFile);
   if (existing.isValid())
   {
      delete platformFont;
      return existing;
   }
   GFont* font = new GFont;
   font->mPlatformFont = platformFont;
   font->mCacheFile = cacheFile;
   font->mFaceName = faceName;
   font->mSize = size;
   font->mCharset = charset;
   font->mHeight = platformFont->getFontHeight();
   font->mBaseline = font->mAscent = platformFont->getFontBaseLine();
   font->mDescent = font->mHeight > font->mBaseline ? font->mHeight - font->mBaseline : 0;
   font->mNeedsSave = true;
   return FontBinding(ResourceManager::get().load(cacheFile), font);
}

GFont* GFont::load(const Varnok::Path& path)
{
   FileStream* stream = FileStream::createAndOpen(path.getFullPath(), FileStream::Read);
   if (!stream)
      return nullptr;
   GFont* font = new GFont;
   font->mCacheFile = path;
   const bool ok = font->read(*stream);
   delete stream;
   if (!ok)
   {
      Con::errorf("GFont::load - error reading '%s'", path.getFullPath().utf8());
      delete font;
      return nullptr;
   }
   // The platform font adds the glyphs the file lacks. A face this machine does not have is drawn from
   // the file's glyphs alone: the cache file is enough to make the font.
   font->mPlatformFont = PlatformFont::create(font->mFaceName.utf8(), font->mSize, font->mCharset);
   return font;
}

void GFont::releaseSheets()
{
   for (Sheet& sheet : mSheets)
      delete sheet.image;
   mSheets.clear();
}

void GFont::appendSheet(GBitmap* image)
{
   Sheet sheet;
   sheet.image = image;
   mSheets.push_back(sheet);
}

void GFont::uploadSheet(Sheet& sheet)
{
   // Glyphs are packed one by one, often many in a row: the image goes to the device once, when the
   // sheet is next asked for.
   if (!sheet.stale || !GFXDevice::get())
      return;
   if (!sheet.texture)
   {
      const String desc = String::ToString("%s() - Font Sheet for %s %d", "GFont::getSheet", mFaceName.utf8(), int(mSize));
      // The texture gets a copy, so the font can go on drawing into sheet.image and delete it on
      // its own.
      sheet.texture = GFXTexHandle(new GBitmap(*sheet.image), &GFXFontTextureProfile, true, desc);
   }
   else
   {
      GBitmap* kept = sheet.texture->getBitmap();
      if (kept && kept->getWidth(0) == sheet.image->getWidth(0) && kept->getHeight(0) == sheet.image->getHeight(0) &&
          kept->getFormat() == sheet.image->getFormat())
         dMemcpy(kept->getWritableBits(0), sheet.image->getBits(0),
                 size_t(kept->getWidth(0)) * kept->getHeight(0) * kept->getBytesPerPixel());
      sheet.texture.refresh();
   }
   // A texture that could not be created leaves the sheet stale, so the next getSheet tries again.
   sheet.stale = !sheet.texture;
}

GFXTexHandle GFont::getSheet(U32 index)
{
   MutexHandle lock(mMutex);
   if (index >= mSheets.size())
      return GFXTexHandle();
   uploadSheet(mSheets[index]);
   return mSheets[index].texture;
}

const GBitmap* GFont::getSheetImage(U32 index) const
{
   return index < mSheets.size() ? mSheets[index].image : nullptr;
}

void GFont::addSheet()
{
   GBitmap* bitmap = new GBitmap(TextureSheetSize, TextureSheetSize, false, GFXFormatA8);
   dMemset(bitmap->getWritableBits(), 0, TextureSheetSize * TextureSheetSize);
   appendSheet(bitmap);
   mCurSheet = S32(mSheets.size()) - 1;
   mCurX = mCurY = 0;
}

// Needs mPlatformFont set, and loadCharInfo calls it with mMutex held. Glyphs are packed left to
// right in rows of the font's height, with a new row or sheet started when the current one is
// full.
void GFont::placeGlyph(PlatformFont::CharInfo& info)
{
   const S32 rowHeight = S32(mPlatformFont->getFontHeight());
   const S32 sheet = S32(TextureSheetSize);
   // An image that no row of a sheet could hold keeps its metrics and advance but is not drawn.
   if (info.width >= TextureSheetSize || S32(info.height) > rowHeight || rowHeight >= sheet)
   {
      Con::warnf("GFont - glyph of %ux%u pixels does not fit a %d-pixel row of a font sheet of '%s %u'; it is not drawn",
                 info.width, info.height, rowHeight, mFaceName.utf8(), mSize);
      delete[] info.pixels;
      info.pixels = nullptr;
      info.width = info.height = 0;
      return;
   }
   if (mCurSheet == -1 || mCurY + rowHeight >= sheet)
      addSheet();
   // Suppose 256-pixel sheets and 20-pixel rows, with the cursor at (250, 220) and a glyph 10
   // wide: 260 passes the edge, so the cursor moves to (0, 240); 240 + 20 passes the bottom, so
   // the check below opens a new sheet at (0, 0).
   if (mCurX + S32(info.width) >= sheet)
   {
      mCurX = 0;
      mCurY += rowHeight;
   }
   if (mCurY + rowHeight >= sheet)
      addSheet();

   info.sheetIndex = S16(mCurSheet);
   info.sheetX = U32(mCurX);
   info.sheetY = U32(mCurY);
   mCurX += S32(info.width);

   Sheet& target = mSheets[mCurSheet];
   GBitmap* bitmap = target.image;
   const U32 pitch = bitmap->getWidth(0);
   U8* bits = bitmap->getWritableBits(0);
   // The two images have different strides: with a pitch of 256 and a glyph at (30, 20), its row 1
   // goes to byte 21 * 256 + 30 = 5406.
   for (U32 y = 0; y < info.height; ++y)
      dMemcpy(bits + (info.sheetY + y) * pitch + info.sheetX, info.pixels + y * info.width, info.width);
   target.stale = true;
}

bool GFont::hasChar(UTF16 c) const
{
   return mRemap[c] != -1 || (mPlatformFont && mPlatformFont->isValidChar(c));
}

// The reference points into mGlyphs, which loadCharInfo appends to, so read what is needed before
// asking for another character.
const PlatformFont::CharInfo& GFont::getCharInfo(UTF16 c)
{
   PROFILE_SCOPE(GFont_getCharInfo);
   if (mRemap[c] == -1 && !loadCharInfo(c))
      return blankGlyph();
   return mGlyphs[mRemap[c]];
}

bool GFont::loadCharInfo(UTF16 c)
{
   PROFILE_SCOPE(GFont_loadCharInfo);
   if (mRemap[c] != -1)
      return true;
   if (!mPlatformFont || !mPlatformFont->isValidChar(c))
      return false;

   MutexHandle lock(mMutex);
   PlatformFont::CharInfo info = mPlatformFont->getCharInfo(c);
   // A glyph without pixels takes no sheet space but is still stored, since measuring needs its
   // advance.
   if (info.pixels)
      placeGlyph(info);
   mGlyphs.push_back(info);
   mRemap[c] = S32(mGlyphs.size()) - 1;
   mNeedsSave = true;
   return true;
}

// Stops at n units or at a zero unit. A tab the font lacks counts as three spaces, so with a space
// of 4 it adds 12; other characters it lacks add nothing.
U32 GFont::measureText(const UTF16* text, U32 n)
{
   U32 width = 0;
   for (U32 i = 0; i < n && text[i]; ++i)
   {
      const UTF16 c = text[i];
      if (hasChar(c))
         width += U32(getCharInfo(c).advance);
      else if (c == '\t')
         width += U32(getCharInfo(' ').advance) * 3;
   }
   return width;
}

U32 GFont::measureTextTight(const UTF16* text, U32 n)
{
   if (n == 0)
      return 0;
   U32 width = measureText(text, n);
   U32 stop = 0;
   while (stop < n && text[stop])
      ++stop;
   const U32 last = std::min(stop, n - 1);
   const UTF16 c = text[last];
   if (hasChar(c))
   {
      const PlatformFont::CharInfo& info = getCharInfo(c);
      // The last character counts by its image, not its advance: a run of 50 whose last glyph
      // advances 8 but is 6 wide measures 48.
      if (S32(info.width) != info.advance)
         width = U32(S32(width) + S32(info.width) - info.advance);
   }
   return width;
}

U32 GFont::measureText(const UTF8* text, U32 n)
{
   // UTF-8 never yields more UTF-16 units than it has bytes, so n + 1 has room for text of n bytes
   // and the terminator the loop looks for.
   FrameTemp<UTF16> buffer(n + 1);
   convertUTF8toUTF16(text, buffer, n + 1);
   U32 length = 0;
   while (buffer[length])
      ++length;
   return measureText(buffer, length);
}

U32 GFont::measureTextTight(const UTF8* text, U32 n)
{
   FrameTemp<UTF16> buffer(n + 1);
   convertUTF8toUTF16(text, buffer, n + 1);
   U32 length = 0;
   while (buffer[length])
      ++length;
   return measureTextTight(buffer, length);
}

// Unlike the overloads above, this passes the byte count to the conversion and takes the unit
// count from it, so the text need not end at n: an accented letter of two bytes can measure as one
// unit.
U32 GFont::measureBytes(const UTF8* text, U32 n, bool tight)
{
   if (!text || n == 0)
      return 0;
   FrameTemp<UTF16> buffer(n + 1);
   const U32 units = convertUTF8toUTF16N(text, n, buffer, n + 1);
   return tight ? measureTextTight(buffer, units) : measureText(buffer, units);
}

U32 GFont::getStrWidth(const UTF8* text)
{
   if (!text || !text[0])
      return 0;
   return measureText(text, U32(dStrlen(text)));
}

U32 GFont::getStrWidthTight(const UTF8* text)
{
   if (!text)
      return 0;
   return measureTextTight(text, U32(dStrlen(text)));
}

// Returns how many units fit in width. It can be 0 for non-empty text, when the first glyph is too
// wide, so a caller looping on it must handle that. With advances of 8 and no wider images, 'a bc'
// in 25 gives 3, or 2 when breaking on whitespace.
U32 GFont::findBreak(const UTF16* text, U32 n, U32 width, bool breakOnWhitespace)
{
   if (n == 0)
      return 0;
   U32 count = 0;
   U32 lastSpace = 0;
   U32 remaining = width;
   for (U32 i = 0; i < n; ++i)
   {
      UTF16 c = text[i];
      if (c == 0)
         return count;
      if (c == '\t')
         c = ' ';
      if (hasChar(c))
      {
         if (c == ' ')
            lastSpace = count + 1;
         const PlatformFont::CharInfo& info = getCharInfo(c);
         // Image and advance must both fit; testing before the subtraction also keeps the unsigned
         // remainder from wrapping.
         if (info.width > remaining || (info.advance > 0 && U32(info.advance) > remaining))
            return lastSpace && breakOnWhitespace ? lastSpace : count;
         remaining -= U32(std::max(info.advance, 0));
      }
      ++count;
   }
   return count;
}

// Fills two parallel arrays with byte offsets and lengths. With advances of 10 and a width of 55,
// 'one two' overflows at the 'w', breaks back at the space and gives (0, 3) and (4, 3). Empty
// text, or a width narrower than a 'W', gives no lines.
void GFont::wrapText(const UTF8* text, U32 lineWidth, std::vector<U32>& lineStarts, std::vector<U32>& lineLengths)
{
   lineStarts.clear();
   lineLengths.clear();
   if (!text || !text[0] || lineWidth < getCharInfo('W').width)
      return;
   const U32 length = U32(dStrlen(text));
   U32 start = 0;
   while (start < length)
   {
      lineStarts.push_back(start);
      U32 width = 0;
      U32 i = start;
      bool overflow = false;
      for (; i < length && text[i] != '\n'; ++i)
      {
         // Bytes are taken one by one, those from 0x80 up sign-extended as the wrapper always has.
         const UTF16 c = UTF16(S16(S8(text[i])));
         if (hasChar(c))
            width += U32(std::max(getCharInfo(c).advance, 0));
         if (width > lineWidth)
         {
            overflow = true;
            break;
         }
      }
      if (i >= length)
      {
         lineLengths.push_back(length - start);
         break;
      }
      U32 lineEnd;
      U32 next;
      if (!overflow)
      {
         lineEnd = i;
         next = i + 1;
      }
      else
      {
         U32 j = i;
         bool found = false;
         while (j > start)
         {
            --j;
            if (isWrapSpace(text[j]))
            {
               found = true;
               break;
            }
         }
         if (found)
         {
            lineEnd = j;
            next = j + 1;
         }
         else
         {
            // A line always takes at least one character.
            lineEnd = i > start ? i : start + 1;
            next = lineEnd;
         }
      }
      lineLengths.push_back(lineEnd - start);
      // Further line breaks are swallowed, so the blank lines between get no entry: 'a', two line
      // breaks and 'b' give (0, 1) and (3, 1).
      while (next < length && text[next] == '\n')
         ++next;
      // Spaces are dropped only after a wrapped line; after a real line break they stay as
      // indentation.
      if (overflow)
         while (next < length && isWrapSpace(text[next]))
            ++next;
      start = next;
   }
}
