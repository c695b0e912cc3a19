// JPEG files through libjpeg: grey and colour images read, grey and RGB images of at most 4,096 rows
// written with the library's default quality.
//
// libjpeg's default error handler ends the process; ours long-jumps back into this file, and a failed
// read leaves the bitmap empty.
#include "gfx/bitmap/loaders/imageFormats.h"

#include "console/console.h"
#include "math/mMathFn.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace
{
   // Size of the read and the write buffer alike; the callbacks below move data in blocks of this
   // many bytes.
   const U32 BufferSize = 4096;
   const U32 MaxWriteHeight = 4096;

   // libjpeg knows only the address of pub. It must stay the first member, because errorExit casts
   // that address back to the whole struct.
   struct ErrorManager
   {
      jpeg_error_mgr pub;
      jmp_buf jump;
      const char* verb;
   };

   // libjpeg requires that this never returns. The jump lands in the setjmp of decode or encode,
   // whichever is running, so that call must still be active.
   void errorExit(j_common_ptr info)
   {
      ErrorManager* err = reinterpret_cast<ErrorManager*>(info->err);
      char message[JMSG_LENGTH_MAX];
      info->err->format_message(info, message);
      Con::errorf("Error %s JPEG file:\n %s", err->verb, message);
      longjmp(err->jump, 1);
   }

   // Corrupt-data warnings are not worth a console line each.
   void outputMessage(j_common_ptr) {}

   // --- reading from a stream
   struct Source
   {
      // Must stay first, since the callbacks cast info->src back to Source.
      jpeg_source_mgr pub;
      Stream* stream;
      JOCTET buffer[BufferSize];
   };

   // Nothing to prepare: readJPEG hands over an empty buffer, which makes libjpeg call
   // fillInputBuffer for its first byte.
   void initSource(j_decompress_ptr) {}

   boolean fillInputBuffer(j_decompress_ptr info)
   {
      Source* src = reinterpret_cast<Source*>(info->src);
      const U32 before = src->stream->getPosition();
      // The result is ignored on purpose of the count below: how far the position moved tells how
      // many bytes arrived, so a partial last block is still used.
      src->stream->readBytes(BufferSize, src->buffer);
      U32 count = src->stream->getPosition() - before;
      if (count == 0)
      {
         // Past the end: an end-of-image marker, as libjpeg expects of a short file.
         src->buffer[0] = 0xFF;
         src->buffer[1] = JPEG_EOI;
         count = 2;
      }
      src->pub.next_input_byte = src->buffer;
      src->pub.bytes_in_buffer = count;
      return TRUE;
   }

   // A skip may span several blocks. With 1,000 bytes buffered, a skip of 6,000 leaves 5,000, then
   // 904 after one full refill, and the last step moves 904 into the next block. Past the end,
   // refills of 2 bytes still bring the count down.
   void skipInputData(j_decompress_ptr info, long count)
   {
      Source* src = reinterpret_cast<Source*>(info->src);
      while (count > long(src->pub.bytes_in_buffer))
      {
         count -= long(src->pub.bytes_in_buffer);
         fillInputBuffer(info);
      }
      if (count > 0)
      {
         src->pub.next_input_byte += count;
         src->pub.bytes_in_buffer -= size_t(count);
      }
   }

   // Nothing is handed back: the stream may stand beyond the end of the image, as it is read in
   // whole blocks.
   void termSource(j_decompress_ptr) {}

   // --- writing to a stream
   struct Destination
   {
      // Must stay first, for the same cast from info->dest.
      jpeg_destination_mgr pub;
      Stream* stream;
      JOCTET buffer[BufferSize];
   };

   void initDestination(j_compress_ptr info)
   {
      Destination* dst = reinterpret_cast<Destination*>(info->dest);
      dst->pub.next_output_byte = dst->buffer;
      dst->pub.free_in_buffer = BufferSize;
   }

   // Called when the buffer is full, so all of it is written whatever free_in_buffer says. A
   // failed write leaves through errorExit and does not return.
   boolean emptyOutputBuffer(j_compress_ptr info)
   {
      Destination* dst = reinterpret_cast<Destination*>(info->dest);
      if (!dst->stream->writeBytes(BufferSize, dst->buffer))
         ERREXIT(info, JERR_FILE_WRITE);
      initDestination(info);
      return TRUE;
   }

   // Writes the unfilled last block: with 4,000 bytes free, 96 go out. Without this call the end
   // of the file would be lost.
   void termDestination(j_compress_ptr info)
   {
      Destination* dst = reinterpret_cast<Destination*>(info->dest);
      const U32 count = BufferSize - U32(dst->pub.free_in_buffer);
      if (count && !dst->stream->writeBytes(count, dst->buffer))
         ERREXIT(info, JERR_FILE_WRITE);
   }

   // Holds the setjmp in a frame of its own, so an error ends as a plain false and readJPEG cleans
   // up the same way in both cases. Keep objects with destructors out of here, since a longjmp
   // does not unwind them.
   bool decode(jpeg_decompress_struct& info, Source& source, GBitmap* bitmap, ErrorManager& err)
   {
      // Returns 0 when first called and 1 after errorExit. It must come before
      // jpeg_create_decompress, which can already raise an error.
      if (setjmp(err.jump))
         return false;
      jpeg_create_decompress(&info);
      // Set after the create call, which clears the struct except for a few fields such as err.
      info.src = &source.pub;
      jpeg_read_header(&info, TRUE);
      // The header read picks the output space: grey stays grey, the usual colour files become
      // RGB, and CMYK output is refused here.
      if (info.out_color_space != JCS_GRAYSCALE && info.out_color_space != JCS_RGB)
      {
         Con::errorf("GBitmap::readJPEG - unsupported colour space %d", int(info.jpeg_color_space));
         return false;
      }
      const GFXFormat format = info.out_color_space == JCS_GRAYSCALE ? GFXFormatA8 : GFXFormatR8G8B8;
      jpeg_start_decompress(&info);
      // Scanlines are decoded straight into the bitmap's rows, so a component count other than the
      // pixel size would not fit them.
      if (U32(info.output_components) != GBitmap::bytesPerPixelOf(format) ||
          !bitmap->allocateBitmap(info.output_width, info.output_height, false, format))
         return false;
      while (info.output_scanline < info.output_height)
      {
         JSAMPROW row = bitmap->getAddress(0, S32(info.output_scanline));
         if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
      }
      jpeg_finish_decompress(&info);
      return true;
   }

   bool readJPEG(Stream& stream, GBitmap* bitmap)
   {
      // Zeroed so that jpeg_destroy_decompress finds nothing to free if creation fails early.
      jpeg_decompress_struct info = {};
      ErrorManager err = {};
      info.err = jpeg_std_error(&err.pub);
      err.pub.error_exit = errorExit;
      err.pub.output_message = outputMessage;
      err.verb = "reading";

      Source* source = new Source;
      source->pub.init_source = initSource;
      source->pub.fill_input_buffer = fillInputBuffer;
      source->pub.skip_input_data = skipInputData;
      source->pub.resync_to_restart = jpeg_resync_to_restart;
      source->pub.term_source = termSource;
      source->pub.bytes_in_buffer = 0;
      source->pub.next_input_byte = nullptr;
      source->stream = &stream;

      bitmap->deleteImage();
      const bool ok = decode(info, *source, bitmap, err);
      // Runs after success and failure alike, and before the source it points to is deleted.
      jpeg_destroy_decompress(&info);
      delete source;
      if (!ok)
      {
         // An error halfway leaves an allocated, partly decoded bitmap, which is dropped here.
         bitmap->deleteImage();
         return false;
      }
      bitmap->setHasTransparency(false);
      return true;
   }

   // Counterpart of decode, with the same setjmp rule; the caller owns the destination and
   // destroys the compressor.
   bool encode(jpeg_compress_struct& info, Destination& destination, GBitmap* bitmap, ErrorManager& err)
   {
      if (setjmp(err.jump))
         return false;
      jpeg_create_compress(&info);
      info.dest = &destination.pub;
      info.image_width = getMax(bitmap->getWidth(), 1u);
      info.image_height = getMax(bitmap->getHeight(), 1u);
      info.input_components = int(bitmap->getBytesPerPixel());
      info.in_color_space = bitmap->getFormat() == GFXFormatA8 ? JCS_GRAYSCALE : JCS_RGB;
      // The defaults depend on in_color_space, so that must be set first.
      jpeg_set_defaults(&info);
      jpeg_start_compress(&info, TRUE);
      for (U32 y = 0; y < bitmap->getHeight(); ++y)
      {
         JSAMPROW row = bitmap->getAddress(0, S32(y));
         jpeg_write_scanlines(&info, &row, 1);
      }
      // Flushes through termDestination, so a write that fails this late still jumps back and
      // gives false.
      jpeg_finish_compress(&info);
      return true;
   }

   // The compression level is not used. Bytes already written stay in the stream when encoding
   // fails.
   bool writeJPEG(GBitmap* bitmap, Stream& stream, U32 compressionLevel)
   {
      if (!bitmap || !bitmap->getBits() ||
          (bitmap->getFormat() != GFXFormatR8G8B8 && bitmap->getFormat() != GFXFormatA8))
      {
         Con::errorf("GBitmap::writeJPEG - only R8G8B8 and A8 bitmaps can be written");
         return false;
      }
      if (bitmap->getHeight() > MaxWriteHeight)
      {
         Con::errorf("GBitmap::writeJPEG - images higher than %u rows cannot be written", MaxWriteHeight);
         return false;
      }
      jpeg_compress_struct info = {};
      ErrorManager err = {};
      info.err = jpeg_std_error(&err.pub);
      err.pub.error_exit = errorExit;
      err.pub.output_message = outputMessage;
      err.verb = "writing";

      Destination* destination = new Destination;
      destination->pub.init_destination = initDestination;
      destination->pub.empty_output_buffer = emptyOutputBuffer;
      destination->pub.term_destination = termDestination;
      destination->stream = &stream;

      const bool ok = encode(info, *destination, bitmap, err);
      jpeg_destroy_compress(&info);
      delete destination;
      return ok;
   }
}

GBitmap::Registration ImageFormats::jpeg()
{
   return makeRegistration({"jpeg", "jpg"}, readJPEG, writeJPEG, 0);
}
