// Table-driven CRC-32; the table is built on first use.
#include "core/crc.h"

namespace
{
   const U32* crcTable()
   {
      static const struct Table
      {
         U32 entries[256];
         Table()
         {
            for (U32 i = 0; i < 256; ++i)
            {
               U32 value = i;
               // Each pass handles one bit, lowest first. Entry 128 shifts down to 1 in seven
               // passes, and the eighth turns it into 0xEDB88320.
               for (int bit = 0; bit < 8; ++bit)
                  value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
               entries[i] = value;
            }
         }
      } table;
      return table.entries;
   }
}

U32 calculateCRC(const void* buffer, S32 length, U32 crc)
{
   const U32* table = crcTable();
   const U8* bytes = static_cast<const U8*>(buffer);
   // A zero or negative length skips the loop and returns crc unchanged.
   for (S32 i = 0; i < length; ++i)
      crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
   return crc;
}
