// The typed and text operations every stream shares, built on its two byte operations.
#include "core/stream/stream.h"

#include "core/color.h"
#include "core/util/str.h"
#include "platform/platformNetAddress.h"

#include <algorithm>

// Turns numbers, colours, strings, lines and counted blocks into calls of the virtual readBytes
// and writeBytes, and back again. Readers and writers form pairs that must agree on field order
// and on the width of the length prefix, because nothing in the stream marks what comes next. The
// bool operations pass a failure up to the caller, while the void ones leave it to the status.
// Only the line reader keeps something between calls: where it cannot seek back, it holds one
// pending byte that the other reads do not see.
const char* Stream::getStatusString(Status status)
{
   switch (status)
   {
   case Ok:
      return "Ok";
   case IOError:
      return "IOError";
   case EOS:
      return "EOS";
   case IllegalCall:
      return "IllegalCall";
   case Closed:
      return "Closed";
   case UnknownError:
      return "UnknownError";
   }
   return "Invalid";
}

//-----------------------------------------------------------------------------
// Colours

// A float channel as a byte: times 255 plus 0.5, truncated; out-of-range values wrap rather than clamp.
static U8 channelToByte(F32 channel)
{
   const F64 scaled = F64(channel) * 255.0 + 0.5;
   if (!(scaled > -2147483648.0 && scaled < 2147483648.0))
      return 0; // NaN and values no integer holds
   // The step through S32 makes the wrap well defined: 1.0 gives 255.5 and so 255, 0.5 gives 128,
   // and 2.0 gives 510, which wraps to 254.
   return U8(S32(scaled));
}

bool Stream::writeColorI(const ColorI& color)
{
   bool ok = write(color.red);
   // The call stands before "&& ok" so that it runs even after an earlier failure; swapping the
   // operands would skip the remaining channels.
   ok = write(color.green) && ok;
   ok = write(color.blue) && ok;
   ok = write(color.alpha) && ok;
   return ok;
}

bool Stream::readColorI(ColorI& color)
{
   bool ok = read(&color.red);
   ok = read(&color.green) && ok;
   ok = read(&color.blue) && ok;
   ok = read(&color.alpha) && ok;
   return ok;
}

bool Stream::writeColorF(const ColorF& color)
{
   return writeColorI(ColorI(channelToByte(color.red), channelToByte(color.green), channelToByte(color.blue),
                             channelToByte(color.alpha)));
}

bool Stream::readColorF(ColorF& color)
{
   ColorI bytes;
   const bool ok = readColorI(bytes);
   const F32 scale = 0.003921569f; // 1 / 255
   // The colour is set even when the read failed, so the result must be checked before the
   // channels are used.
   color.set(bytes.red * scale, bytes.green * scale, bytes.blue * scale, bytes.alpha * scale);
   return ok;
}

//-----------------------------------------------------------------------------
// Network addresses and counted buffers

bool Stream::writeNetAddress(const NetAddress& address)
{
   bool ok = write(U32(address.type));
   ok = write(address.port) && ok;
   // The address and node bytes go out in array order, with no byte swapping, unlike the type and
   // port before them.
   ok = writeBytes(sizeof(address.ip), address.ip) && ok;
   ok = writeBytes(sizeof(address.node), address.node) && ok;
   return ok;
}

bool Stream::readNetAddress(NetAddress* address)
{
   U32 type = 0;
   bool ok = read(&type);
   address->type = S32(type);
   ok = read(&address->port) && ok;
   ok = readBytes(sizeof(address->ip), address->ip) && ok;
   ok = readBytes(sizeof(address->node), address->node) && ok;
   return ok;
}

bool Stream::writeBuffer(const RawData& data)
{
   const bool ok = write(data.size);
   // An empty buffer is just its zero count, and data.data is not looked at.
   if (data.size == 0)
      return ok;
   return writeBytes(data.size, data.data) && ok;
}

bool Stream::readBuffer(RawData& data)
{
   U32 count = 0;
   const bool countOk = read(&count);
   // The old contents go before the count is judged, so a failed or empty read does not leave them
   // behind.
   data.free();
   if (!countOk)
      return false;
   if (count == 0)
      return true;

   if (hasCapability(CapPosition))
   {
      // The count comes from outside: never allocate more than the stream can still deliver.
      const U32 size = getStreamSize();
      const U32 position = getPosition();
      // The comparison keeps the unsigned subtraction from wrapping when the position lies past
      // the end. With size 100 and position 96 after the count, 4 bytes remain and a count of 5 is
      // refused.
      const U32 remaining = position < size ? size - position : 0;
      if (count > remaining)
      {
         setStatus(IOError);
         return false;
      }
      data.alloc(count);
      if (!readBytes(count, data.data))
      {
         data.free();
         return false;
      }
      return true;
   }

   // Without a known size, grow the block only as the bytes actually arrive.
   const U32 step = 64 * 1024;
   S8* block = nullptr;
   U32 have = 0;
   while (have < count)
   {
      // A count of 150,000 arrives in steps of 65,536, 65,536 and 18,928 bytes. A huge count on a
      // short stream therefore fails at the first step that cannot be filled, before the full size
      // is ever requested.
      const U32 n = std::min(step, count - have);
      block = static_cast<S8*>(dRealloc(block, have + n));
      if (!readBytes(n, block + have))
      {
         dFree(block);
         return false;
      }
      have += n;
   }
   // From here the block belongs to data; until this point each failure path has to free it
   // itself.
   data.data = block;
   data.size = count;
   data.ownMemory = true;
   return true;
}

//-----------------------------------------------------------------------------
// Short, long and counted strings

void Stream::readString(char buffer[256])
{
   U8 length = 0;
   if (!read(&length))
   {
      buffer[0] = 0;
      return;
   }
   if (length && !readBytes(length, buffer))
   {
      buffer[0] = 0;
      return;
   }
   // The length byte is at most 255, so the terminator lands at index 255 at the latest, inside
   // the 256 bytes.
   buffer[length] = 0;
}

void Stream::writeString(const char* text, S32 maxLength)
{
   // The length travels in one byte.
   maxLength = std::clamp(maxLength, 0, 255);
   // The minimum is taken in dsize_t, before narrowing, so a very long text cannot wrap to a small
   // length. A null text or a negative limit writes a single zero byte.
   const U32 length = text ? U32(std::min<dsize_t>(dStrlen(text), dsize_t(maxLength))) : 0;
   write(U8(length));
   if (length)
      writeBytes(length, text);
}

StringTableEntry Stream::readSTString(bool caseSensitive)
{
   char buffer[256];
   readString(buffer);
   // Without caseSensitive, a text already interned in another case comes back in that earlier
   // spelling.
   return StringTable::insert(buffer, caseSensitive);
}

void Stream::writeLongString(U32 maxLength, const char* text)
{
   const U32 length = text ? U32(std::min<dsize_t>(dStrlen(text), maxLength)) : 0;
   write(length);
   if (length)
      writeBytes(length, text);
}

void Stream::readLongString(U32 maxLength, char* buffer)
{
   U32 length = 0;
   if (!read(&length))
   {
      buffer[0] = 0;
      return;
   }
   // Only the length has been consumed at this point: the text bytes stay unread and the buffer is
   // not written.
   if (length > maxLength)
   {
      setStatus(IOError);
      return;
   }
   if (length && !readBytes(length, buffer))
   {
      buffer[0] = 0;
      return;
   }
   buffer[length] = 0;
}

void Stream::writeText(const char* text)
{
   if (text && text[0])
      writeBytes(U32(dStrlen(text)), text);
}

bool Stream::writeLine(const char* text)
{
   writeText(text);
   return writeBytes(2, "\r\n");
}

bool Stream::write(const String& text)
{
   const U32 length = text.length();
   if (length > U16_MAX)
   {
      setStatus(IOError);
      return false;
   }
   bool ok;
   // The byte 255 announces the U16 form, so a length of exactly 255 must use that form too.
   // Length 254 goes out as the byte 254; length 300 goes out as 255, 44, 1.
   if (length >= 255)
   {
      ok = write(U8(255));
      ok = write(U16(length)) && ok;
   }
   else
      ok = write(U8(length));
   if (length)
      ok = writeBytes(length, text.utf8()) && ok;
   return ok;
}

bool Stream::read(String& out)
{
   U8 shortLength = 0;
   if (!read(&shortLength))
   {
      out = String();
      return false;
   }
   U32 length = shortLength;
   if (shortLength == 255)
   {
      U16 longLength = 0;
      if (!read(&longLength))
      {
         out = String();
         return false;
      }
      length = longLength;
   }
   if (length == 0)
   {
      out = String();
      return true;
   }

   // At most 65,535 bytes: a heap block only for texts that do not fit on the stack.
   char local[1024];
   char* buffer = length <= sizeof(local) ? local : static_cast<char*>(dMalloc(length));
   const bool ok = readBytes(length, buffer);
   // The length is passed along because the bytes read carry no terminator.
   out = ok ? String(buffer, length) : String();
   if (buffer != local)
      dFree(buffer);
   return ok;
}

//-----------------------------------------------------------------------------
// Lines

void Stream::unreadLineByte(U8 byte)
{
   // Seeking back is preferred because the byte then stays visible to every kind of read. If there
   // is no positioning or the seek fails, the byte is held for the next readLine.
   if (hasCapability(CapPosition))
   {
      const U32 position = getPosition();
      if (position > 0 && setPosition(position - 1))
         return;
   }
   mHasPendingLineByte = true;
   mPendingLineByte = byte;
}

void Stream::readLine(U8* buffer, U32 bufferSize)
{
   if (!buffer || bufferSize == 0)
      return;

   auto readByte = [this](U8* slot) {
      if (mHasPendingLineByte)
      {
         mHasPendingLineByte = false;
         *slot = mPendingLineByte;
         return true;
      }
      return readBytes(1, slot);
   };

   // The last slot is reserved for the terminator, though a byte may be read into it for
   // inspection first.
   U8* const last = buffer + bufferSize - 1;
   U8* current = buffer;

   // Leading CRs are skipped in the first slot.
   do
   {
      // A failed read ends the line just as LF does, so an empty result may be a blank line or the
      // end; the status tells them apart.
      if (!readByte(current) || *current == '\n')
      {
         *current = 0;
         return;
      }
   } while (*current == '\r');

   if (current == last)
   {
      // A one-byte buffer holds only the terminator. The byte is consumed anyway, so that a caller
      // reading line after line still advances.
      *current = 0;
      return;
   }

   for (;;)
   {
      ++current;
      if (!readByte(current) || *current == '\n')
      {
         *current = 0;
         return;
      }
      // The CR test must come before the full-buffer test, so that a CR takes no room. With a
      // 4-byte buffer, "abc" CR LF fits: the CR lands in the last slot, current steps back, and
      // the LF then ends the line. With "abcd", the d reaches the last slot and is given back, so
      // the next call starts with it.
      if (*current == '\r')
         --current; // the next byte overwrites the CR
      else if (current == last)
      {
         // The line goes on: keep this character for the next call instead of losing it.
         unreadLineByte(*current);
         *current = 0;
         return;
      }
   }
}

//-----------------------------------------------------------------------------

bool Stream::copyFrom(Stream* other)
{
   U8 buffer[1024];
   const U32 size = other->getStreamSize();
   const U32 position = other->getPosition();
   U32 remaining = position < size ? size - position : 0;

   for (;;)
   {
      // Nothing left to copy counts as success, as does a source already at EOS. With 2,500 bytes
      // remaining, the chunks are 1,024, 1,024 and 452.
      if (other->getStatus() == EOS || remaining == 0)
         return true;
      const U32 n = std::min<U32>(sizeof(buffer), remaining);
      if (!other->readBytes(n, buffer))
         return false;
      if (!writeBytes(n, buffer))
         return false;
      remaining -= n;
   }
}
