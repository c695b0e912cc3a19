// DDSFile: an image in DirectDraw Surface form: a header description and, per surface, the bytes of
// every mip level, uncompressed or in DXT1-DXT5 blocks. Read from ".dds" files through Resource<DDSFile>,
// made from a GBitmap, compressed with libsquish, written back to a stream and uploaded to textures.
#pragma once

#include "core/util/path.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxEnums.h"

class GBitmap;
class Stream;

class DDSFile
{
public:
   enum DDSFlags
   {
      MipMapsFlag = 2,
      CubeMapFlag = 4,
      VolumeFlag = 8,
      PitchSizeFlag = 16,
      LinearSizeFlag = 32,
      RGBData = 64,
      CompressedData = 128,
   };

   /// The mip levels of one surface, level 0 first; each block is owned.
   struct SurfaceData
   {
      Vector<U8*> mMips;
      SurfaceData() = default;
      SurfaceData(const SurfaceData&) = delete;
      SurfaceData& operator=(const SurfaceData&) = delete;
      ~SurfaceData();
   };

   /// An in-place change of a level's pixels (4 bytes each), given the block and its size in bytes.
   typedef void (*SwizzleFunc)(U8* pixels, U32 bytes);

   DDSFile();
   DDSFile(const DDSFile& other);
   DDSFile& operator=(const DDSFile&) = delete;
   ~DDSFile();

   /// The 128-byte header; an error and false for a file this reader cannot take.
   bool readHeader(Stream& stream);
   /// The header and the mip levels of the first surface (cube maps and volumes: the header only).
   bool read(Stream& stream);
   bool write(Stream& stream);

   U32 getWidth(U32 mipLevel = 0) const;
   U32 getHeight(U32 mipLevel = 0) const;
   U32 getPitch(U32 mipLevel = 0) const;
   U32 getSurfaceSize(U32 mipLevel = 0) const;
   /// The surface sizes of every level.
   U32 getSizeInBytes() const;
   GFXFormat getFormat() const { return mFormat; }
   U32 getMipLevels() const { return mMipMapCount; }
   bool getHasTransparency() const { return mHasTransparency; }
   const String& getSourcePath() const { return mSourcePath; }
   const Varnok::Path& getPath() const { return mPath; }
   /// The bytes of a level of the last surface, or null.
   U8* getSurfaceBits(U32 mipLevel = 0) const;

   /// A file read from disk, its path and source path set; null when it cannot be opened or read.
   static DDSFile* load(const Varnok::Path& path);
   /// A new file holding the bitmap's levels (R8G8B8 becomes four bytes per pixel, alpha 255); null
   /// for a null bitmap.
   static DDSFile* createFromBitmap(const GBitmap* bitmap);
   /// Replaces four-byte data by DXT blocks of the format; false unless the data has four bytes per pixel
   /// and the format is one of DXT1-DXT5.
   bool compressDXT(GFXFormat format);
   /// Runs the swizzle over every level of the last surface.
   void swizzleMips(SwizzleFunc swizzle);

   /// Live DDSFile objects.
   static U32 smActiveCopies;

   U32 mFlags = 0;
   U32 mHeight = 0;
   U32 mWidth = 0;
   U32 mDepth = 0;
   U32 mPitchOrLinearSize = 0;
   U32 mMipMapCount = 0;
   GFXFormat mFormat = GFXFormatR8G8B8;
   U32 mBytesPerPixel = 0;
   String mSourcePath;
   Varnok::Path mPath;
   bool mHasTransparency = false;
   Vector<SurfaceData*> mSurfaces;

private:
   U64 surfaceSize64(U32 mipLevel) const;
   /// True when the file stores its red channel in the third byte (a blue-first layout).
   bool mBlueFirst = false;
};
