// Stream: the one byte-stream abstraction (files, memory, zip members, journals, packets).
//
// Subclasses provide the byte operations and positioning; everything typed is built on readBytes and
// writeBytes here. Values travel little-endian. Every operation reports failure by its result and by the
// status; none throws.
#pragma once

#include "core/stringTable.h"
#include "core/util/rawData.h"
#include "core/util/str.h"
#include "platform/platform.h"

#include <bit>
#include <type_traits>

class ColorI;
class ColorF;
struct NetAddress;

class Stream
{
public:
   enum Status
   {
      Ok = 0,       ///< the last operation succeeded; more data may follow
      IOError,      ///< a read or write failed, or a length exceeded the caller's limit
      EOS,          ///< the end of the stream was reached
      IllegalCall,  ///< the stream lacks the capability for the operation
      Closed,       ///< the stream is not open
      UnknownError, ///< any other failure
   };

   enum Capability
   {
      CapWrite = 1u << 0,
      CapRead = 1u << 1,
      CapPosition = 1u << 2,
   };

   Stream() = default;
   virtual ~Stream() = default;
   Stream(const Stream&) = delete;
   Stream& operator=(const Stream&) = delete;

   Status getStatus() const { return mStatus; }
   void setStatus(Status status) { mStatus = status; }
   /// "Ok", "IOError", "EOS", "IllegalCall", "Closed", "UnknownError", or "Invalid".
   static const char* getStatusString(Status status);

   // --- the operations each stream provides
   /// Reads a String in the long-string form (one length byte, or 255 and a U16 length).
   virtual bool read(String& out);
   /// Writes a String in the long-string form. A text of 65,536 bytes or more does not fit the U16 length:
   /// nothing is written, the status becomes IOError and the result is false.
   virtual bool write(const String& text);
   virtual bool readBytes(U32 size, void* buffer) = 0;
   virtual bool writeBytes(U32 size, const void* buffer) = 0;
   /// True when the stream has any of the asked capability bits.
   virtual bool hasCapability(U32 bits) const = 0;
   virtual U32 getPosition() const = 0;
   virtual bool setPosition(U32 position) = 0;
   virtual U32 getStreamSize() = 0;
   /// Reads a short string (one length byte) into a buffer of 256 bytes and terminates it.
   virtual void readString(char buffer[256]);
   /// Writes at most maxLength (<= 255) bytes of text after one length byte.
   virtual void writeString(const char* text, S32 maxLength = 255);
   /// A second, independent stream on the same data at the same position, or null.
   virtual Stream* clone() const { return nullptr; }

   // --- typed values (little-endian)
   template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
   bool read(T* value)
   {
      if constexpr (std::is_same_v<T, bool>)
      {
         U8 byte = 0;
         const bool ok = readBytes(1, &byte);
         *value = byte != 0;
         return ok;
      }
      else
      {
         U8 bytes[sizeof(T)];
         if (!readBytes(sizeof(T), bytes))
            return false;
         *value = fromLittleEndian<T>(bytes);
         return true;
      }
   }
   template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
   bool write(T value)
   {
      if constexpr (std::is_same_v<T, bool>)
      {
         const U8 byte = value ? 1 : 0;
         return writeBytes(1, &byte);
      }
      else
      {
         U8 bytes[sizeof(T)];
         toLittleEndian(value, bytes);
         return writeBytes(sizeof(T), bytes);
      }
   }

   bool readU8(U8* v) { return read(v); }
   bool writeU8(U8 v) { return write(v); }
   bool readU16(U16* v) { return read(v); }
   bool writeU16(U16 v) { return write(v); }
   bool readU32(U32* v) { return read(v); }
   bool writeU32(U32 v) { return write(v); }
   bool readF32(F32* v) { return read(v); }
   bool writeF32(F32 v) { return write(v); }
   bool readF64(F64* v) { return read(v); }
   bool writeF64(F64 v) { return write(v); }

   /// Colours travel as four bytes red, green, blue, alpha; true only when all four moved. ColorF
   /// channels are scaled by 255 (plus 0.5, truncated to a byte) on the way out and divided by 255 on the
   /// way in.
   bool readColorI(ColorI& color);
   bool writeColorI(const ColorI& color);
   bool readColorF(ColorF& color);
   bool writeColorF(const ColorF& color);

   /// U32 type, U16 port, then the four address and six node bytes.
   bool readNetAddress(NetAddress* address);
   bool writeNetAddress(const NetAddress& address);

   /// A U32 count, then the bytes.
   bool writeBuffer(const RawData& data);
   /// Reads a counted buffer into an owned block. A count larger than what the stream still holds is
   /// refused with IOError before anything is allocated.
   bool readBuffer(RawData& data);

   // --- text
   /// readString, then interns the text.
   StringTableEntry readSTString(bool caseSensitive = false);
   /// A U32 length, then at most maxLength bytes of text.
   void writeLongString(U32 maxLength, const char* text);
   /// Reads a U32 length and that many bytes into a buffer of maxLength + 1 bytes; a longer stored
   /// length sets IOError and reads nothing more.
   void readLongString(U32 maxLength, char* buffer);
   /// The characters of text, without length or terminator.
   void writeText(const char* text);
   /// The characters of text, then CR LF; the result is that of the CR LF write.
   bool writeLine(const char* text);
   /// Reads one line into buffer (at most bufferSize - 1 characters and a terminator). The LF is consumed
   /// and not stored, CRs are dropped; the rest of a longer line is left for the next call.
   void readLine(U8* buffer, U32 bufferSize);

   /// Copies from the other stream's position to its end, in 1,024-byte chunks.
   bool copyFrom(Stream* other);

protected:
   template <class T>
   static T fromLittleEndian(const U8* bytes)
   {
      using Bits = std::conditional_t<sizeof(T) == 1, U8,
                   std::conditional_t<sizeof(T) == 2, U16, std::conditional_t<sizeof(T) == 4, U32, U64>>>;
      Bits bits = 0;
      for (U32 i = 0; i < sizeof(T); ++i)
         bits |= Bits(Bits(bytes[i]) << (8 * i));
      return std::bit_cast<T>(bits);
   }
   template <class T>
   static void toLittleEndian(T value, U8* bytes)
   {
      using Bits = std::conditional_t<sizeof(T) == 1, U8,
                   std::conditional_t<sizeof(T) == 2, U16, std::conditional_t<sizeof(T) == 4, U32, U64>>>;
      const Bits bits = std::bit_cast<Bits>(value);
      for (U32 i = 0; i < sizeof(T); ++i)
         bytes[i] = U8(bits >> (8 * i));
   }

private:
   /// Gives back one byte that readLine read but could not store.
   void unreadLineByte(U8 byte);

   Status mStatus = Closed;
   // A byte readLine could not store and could not seek back over; the next readLine starts with it.
   bool mHasPendingLineByte = false;
   U8 mPendingLineByte = 0;
};
