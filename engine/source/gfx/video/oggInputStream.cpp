/*
 * Moves Ogg data from a byte stream to the decoders on demand: a decoder's nextPacket calls
 * readPacket, which asks the reader's requestData for a page whenever its own queue runs dry, and
 * that page goes to every decoder. init must run first, after the factories are added, since it
 * creates the decoders from the opening pages. Where both mutexes are held, the reader's is taken
 * first.
 */
#include "gfx/video/oggInputStream.h"

#include "core/stream/stream.h"

#include <strings.h>

OggDecoder::OggDecoder(OggStreamReader* reader) : mReader(reader) {}

OggDecoder::~OggDecoder()
{
   if (mStreamStateReady)
      ogg_stream_clear(&mStreamState);
}

void OggDecoder::submitPage(ogg_page* page)
{
   mMutex.lock();
   if (mStreamStateReady)
      ogg_stream_pagein(&mStreamState, page);
   mMutex.unlock();
}

bool OggDecoder::readPacket(ogg_packet* packet)
{
   for (;;)
   {
      mMutex.lock();
      const int result = mStreamStateReady ? ogg_stream_packetout(&mStreamState, packet) : -1;
      // Released before requestData, which takes the reader's mutex and then this one again in
      // submitPage.
      mMutex.unlock();
      if (result == 1)
         return true;
      // A gap in the data (-1) counts as failure like the end of the data.
      if (result < 0)
         return false;
      if (!mReader->requestData())
         return false;
   }
}

bool OggDecoder::nextPacket(ogg_packet* packet)
{
   while (readPacket(packet))
      if (consume(packet))
         return true;
   return false;
}

OggStreamReader::OggStreamReader(Stream* stream) : mStream(stream) { ogg_sync_init(&mSyncState); }

OggStreamReader::~OggStreamReader()
{
   for (OggDecoder* decoder : mDecoders)
      delete decoder;
   ogg_sync_clear(&mSyncState);
   delete mStream;
}

bool OggStreamReader::pullPage(ogg_page* page)
{
   while (ogg_sync_pageout(&mSyncState, page) != 1)
   {
      if (!mStream || mStream->getStatus() == Stream::EOS || mStream->getStatus() == Stream::Closed)
         return false;
      char* buffer = ogg_sync_buffer(&mSyncState, 4096);
      if (!buffer)
         return false;
      const U32 before = mStream->getPosition();
      mStream->readBytes(4096, buffer);
      const U32 moved = mStream->getPosition() - before;
      // The position difference gives the true size of a short read: a stream of 10000 bytes
      // arrives as 4096, 4096 and 1808.
      ogg_sync_wrote(&mSyncState, long(moved));
      if (moved == 0)
         return false;
   }
   return true;
}

bool OggStreamReader::requestData()
{
   mMutex.lock();
   ogg_page page;
   // The page points into mSyncState's buffer, which the next pull may overwrite, so it is handed
   // out before the mutex is released.
   const bool got = pullPage(&page);
   if (got)
      for (OggDecoder* decoder : mDecoders)
         decoder->submitPage(&page);
   else
      mAtEnd = true;
   mMutex.unlock();
   return got;
}

bool OggStreamReader::isAtEnd()
{
   mMutex.lock();
   const bool atEnd = mAtEnd;
   mMutex.unlock();
   return atEnd;
}

bool OggStreamReader::init()
{
   if (!mStream || !mStream->hasCapability(Stream::CapRead | Stream::CapPosition) || !mStream->setPosition(0))
      return false;

   mMutex.lock();
   ogg_page page;
   bool dataPage = false;
   while (pullPage(&page))
   {
      if (!ogg_page_bos(&page))
      {
         dataPage = true;
         break;
      }
      for (DecoderFactory factory : mFactories)
      {
         OggDecoder* decoder = factory(this);
         if (decoder && decoder->detect(&page))
            mDecoders.push_back(decoder);
         else
            delete decoder;
      }
   }
   // This page has already left the sync state, so it is passed on here or its packets would be
   // lost.
   if (dataPage)
      for (OggDecoder* decoder : mDecoders)
         decoder->submitPage(&page);
   else
      mAtEnd = true;
   // A decoder's init may call requestData, which locks this mutex itself.
   mMutex.unlock();

   for (size_t i = 0; i < mDecoders.size();)
   {
      if (mDecoders[i]->init())
         ++i;
      else
      {
         // Erasing moves the next decoder to i, so i stays.
         delete mDecoders[i];
         mDecoders.erase(mDecoders.begin() + i);
      }
   }
   return !mDecoders.empty();
}

OggDecoder* OggStreamReader::getDecoder(const char* name) const
{
   for (OggDecoder* decoder : mDecoders)
      if (strcasecmp(decoder->getName(), name) == 0)
         return decoder;
   return nullptr;
}
