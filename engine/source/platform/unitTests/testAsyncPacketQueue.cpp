// Built-in check of a packet queue that paces packets to their consumer by their durations
// ("Platform/AsyncPacketQueue"), with and without dropping late packets, for queue lengths 1 and 4.
#include "console/console.h"
#include "platform/platformServices.h"
#include "platform/platformTime.h"
#include "util/unitTest.h"

#include <string>
#include <vector>

CreateUnitTest(TestAsyncPacketQueue, "Platform/AsyncPacketQueue")
{
   struct Packet
   {
      char value = 0;
      U32 duration = 0; ///< ms
      S32 writeIndex = -2; ///< -2 until written
      U32 writeTime = 0;
   };

   /// Receives the packets the queue lets through: prints each, stamps its time and its order.
   struct Consumer
   {
      S32 nextIndex = 0;
      void write(Packet& packet)
      {
         Con::printf("%c", packet.value);
         packet.writeTime = Platform::getRealMilliseconds();
         packet.writeIndex = nextIndex++;
      }
   };

   /// The pacing: a ring of (start, end) tick pairs, one slot per queued packet.
   struct PacketQueue
   {
      PacketQueue(U32 length, bool dropLate, U32 startTime) : mRing(length), mDropLate(dropLate), mStart(startTime) {}

      U32 elapsed() const { return Platform::getRealMilliseconds() - mStart; }

      bool needPacket()
      {
         if (mCount < mRing.size())
            return true;
         // Full: retire, oldest first, the packets that have played out.
         while (mCount > 0 && mRing[mFirst].second <= elapsed())
         {
            mFirst = (mFirst + 1) % U32(mRing.size());
            --mCount;
         }
         return mCount < mRing.size();
      }

      void submit(Packet& packet, Consumer& consumer)
      {
         const U32 start = mEndTick;
         const U32 end = start + packet.duration;
         if (!(mDropLate && elapsed() >= end))
         {
            mRing[(mFirst + mCount) % U32(mRing.size())] = {start, end};
            ++mCount;
            consumer.write(packet);
         }
         mEndTick = end;
      }

      std::vector<std::pair<U32, U32>> mRing;
      U32 mFirst = 0, mCount = 0;
      U32 mEndTick = 0;
      bool mDropLate;
      U32 mStart;
   };

   void scenario(bool dropPackets, U32 queueLength)
   {
      const char* factorText = Con::getVariable("$testAsyncPacketQueue::timeFactor");
      const U32 timeFactor = factorText && *factorText ? U32(dAtoi(factorText)) : 100;
      const char* stringText = Con::getVariable("$testAsyncPacketQueue::string");
      const std::string text = stringText && *stringText ? stringText : "This is a test string";

      std::vector<Packet> packets(text.size());
      U32 total = 0;
      for (size_t i = 0; i < text.size(); ++i)
      {
         packets[i].value = text[i];
         packets[i].duration = U32(Platform::getRandom() * F32(timeFactor));
         total += packets[i].duration;
      }

      const U32 start = Platform::getRealMilliseconds();
      PacketQueue queue(queueLength, dropPackets, start);
      Consumer consumer;
      size_t next = 0;
      for (;;)
      {
         // Every duration 0 (a time factor of 0) plays out at once: the loop ends with the last packet.
         if (total == 0 && next == packets.size())
            break;
         if (total != 0 && queue.elapsed() >= total && (dropPackets || queue.mEndTick >= total))
            break;
         if (queue.needPacket() && next < packets.size())
            queue.submit(packets[next++], consumer);
         else
            Platform::sleep(1);
      }

      S32 lastIndex = -1;
      U32 time = start;
      for (const Packet& packet : packets)
      {
         test((packet.writeIndex == -2 && dropPackets) || packet.writeIndex == lastIndex + 1,
              "FAIL: ( packets[ i ].mWriteIndex == -2 && dropPackets ) || packets[ i ].mWriteIndex == lastIndex + 1");
         if (queueLength == 1 && packet.writeIndex != -2)
            test(packet.writeTime >= time || dropPackets, "FAIL: packets[ i ].mWriteTime >= time || dropPackets");
         time += packet.duration;
         if (dropPackets && packet.writeIndex != -2)
            test(packet.writeTime < time, "FAIL: packets[ i ].mWriteTime < time");
         if (packet.writeIndex != -2)
            ++lastIndex;
      }
   }

   void run() override
   {
      scenario(false, 1);
      scenario(true, 1);
      scenario(false, 4);
      scenario(true, 4);
   }
};
