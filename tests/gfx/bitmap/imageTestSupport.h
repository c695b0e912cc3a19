// Helpers of the image-file tests: the reference tool (PIL and ImageMagick), reading and writing bitmaps
// through the format registry, and pixels as hex text.
#pragma once

#include "core/stream/memStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "support/runTool.h"
#include "../../core/fsTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace imagetest
{
   inline std::string toolScript() { return std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/bitmap/imageTool.py"; }

   inline bool referencesAvailable()
   {
      return toolAvailable("/usr/bin/python3") &&
             runTool({"/usr/bin/python3", "-c", "import PIL, numpy"}).exitCode == 0;
   }
   inline bool magickAvailable() { return toolAvailable("/usr/bin/convert"); }

   inline std::string hex(const U8* bytes, size_t count)
   {
      static const char digits[] = "0123456789abcdef";
      std::string out;
      out.reserve(count * 2);
      for (size_t i = 0; i < count; ++i)
      {
         out += digits[bytes[i] >> 4];
         out += digits[bytes[i] & 15];
      }
      return out;
   }

   /// The level-0 pixels of a bitmap as hex.
   inline std::string pixelsHex(const GBitmap& bitmap)
   {
      return hex(bitmap.getBits(), size_t(bitmap.getWidth()) * bitmap.getHeight() * bitmap.getBytesPerPixel());
   }

   struct Decoded
   {
      U32 width = 0, height = 0;
      std::string hex;
   };

   inline Decoded parseDump(const std::string& text)
   {
      Decoded d;
      std::istringstream in(text);
      in >> d.width >> d.height >> d.hex;
      return d;
   }

   /// Writes a reference file of a kind with imageTool.py.
   inline void make(const std::string& kind, const std::string& path)
   {
      const ToolResult r = runTool({"/usr/bin/python3", toolScript(), "make", kind, path});
      ASSERT_EQ(r.exitCode, 0) << "making " << kind;
   }

   /// PIL's decode of a file in a mode.
   inline Decoded pilDecode(const std::string& path, const std::string& mode)
   {
      const ToolResult r = runTool({"/usr/bin/python3", toolScript(), "decode", path, mode});
      EXPECT_EQ(r.exitCode, 0) << "PIL could not decode " << path;
      return parseDump(r.output);
   }

   /// ImageMagick's decode of a file as raw "rgb" or "rgba" bytes.
   inline Decoded magickDecode(const std::string& path, const std::string& kind, U32 width, U32 height)
   {
      const ToolResult r = runTool({"/usr/bin/convert", path, "-depth", "8", kind + ":-"});
      EXPECT_EQ(r.exitCode, 0) << "ImageMagick could not decode " << path;
      Decoded d;
      d.width = width;
      d.height = height;
      d.hex = hex(reinterpret_cast<const U8*>(r.output.data()), r.output.size());
      return d;
   }

   inline std::string fileBytes(const std::string& path) { return fstest::readHostFile(path); }

   /// Reads bytes as a bitmap of the extension's format.
   inline bool readBytes(const std::string& bytes, const char* extension, GBitmap& bitmap)
   {
      std::vector<U8> copy(bytes.begin(), bytes.end());
      MemStream stream(U32(copy.size()), copy.data(), true, false);
      return GBitmap::readBitmap(extension, stream, &bitmap);
   }

   inline bool readFile(const std::string& path, const char* extension, GBitmap& bitmap)
   {
      return readBytes(fileBytes(path), extension, bitmap);
   }

   /// Writes a bitmap with the extension's writer; the bytes, or nullopt-like empty on failure.
   inline bool writeBytes(GBitmap& bitmap, const char* extension, std::string& out, S32 level = -1)
   {
      MemStream stream(4096);
      if (!GBitmap::writeBitmap(extension, stream, &bitmap, level))
         return false;
      out.assign(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
      return true;
   }

   inline void writeHost(const std::string& path, const std::string& bytes) { fstest::writeHostFile(path, bytes); }
}
