// Reading Ogg files: OggStreamReader pulls pages from a byte stream and hands them to one decoder per
// logical stream; OggDecoder is the base of those decoders. Decoding runs on thread-pool workers while the
// main thread queries the reader, so page pulling and each decoder's stream state have their own mutex.
#pragma once

#include "platform/threads/mutex.h"
#include "platform/threads/threadSafeRefCount.h"
#include "platform/types.h"

#include <ogg/ogg.h>
#include <vector>

class Stream;
class OggStreamReader;

/// One logical stream's decoder.
class OggDecoder
{
public:
   explicit OggDecoder(OggStreamReader* reader);
   virtual ~OggDecoder();
   OggDecoder(const OggDecoder&) = delete;
   OggDecoder& operator=(const OggDecoder&) = delete;

   /// Whether this decoder takes the logical stream that the page begins.
   virtual bool detect(ogg_page* firstPage) = 0;
   /// Reads the stream's headers.
   virtual bool init() = 0;
   /// Decodes one data packet; true when it yields something to deliver.
   virtual bool consume(ogg_packet* packet) = 0;
   virtual const char* getName() const = 0;

   /// Adds a page of this decoder's stream (under its mutex); pages of other streams are ignored.
   void submitPage(ogg_page* page);

protected:
   /// The next packet of this stream, pulling pages as needed; false at the end of the data or on a gap.
   bool readPacket(ogg_packet* packet);
   /// Packets until consume accepts one; false when they run out.
   bool nextPacket(ogg_packet* packet);

   OggStreamReader* mReader;
   Mutex mMutex;
   ogg_stream_state mStreamState;
   bool mStreamStateReady = false;
};

class OggStreamReader : public ThreadSafeRefCount<OggStreamReader>
{
public:
   typedef OggDecoder* (*DecoderFactory)(OggStreamReader* reader);

   /// Takes ownership of the stream.
   explicit OggStreamReader(Stream* stream);
   ~OggStreamReader();
   OggStreamReader(const OggStreamReader&) = delete;
   OggStreamReader& operator=(const OggStreamReader&) = delete;

   void addDecoderFactory(DecoderFactory factory) { mFactories.push_back(factory); }
   /// Reads the headers and sets up the decoders; false when no decoder remains.
   bool init();
   /// The first decoder whose name equals name, ignoring case, or null.
   OggDecoder* getDecoder(const char* name) const;
   U32 getDecoderCount() const { return U32(mDecoders.size()); }
   bool isAtEnd();
   /// Pulls one more page and hands it to every decoder; false (and at its end) when there is none.
   bool requestData();

private:
   bool pullPage(ogg_page* page);

   bool mAtEnd = false;
   Stream* mStream;
   std::vector<DecoderFactory> mFactories;
   std::vector<OggDecoder*> mDecoders;
   Mutex mMutex;
   ogg_sync_state mSyncState;
};
