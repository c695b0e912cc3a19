/*
 * Turns the packets of one Theora stream into frame records with converted pixels. detect takes
 * the first header, init reads the other headers and creates mContext, and read then pulls packets
 * through the base class, whose nextPacket calls consume to decode each one and judge whether it
 * is late. consume leaves the frame's number and time in members, from which read stamps the
 * record. Records handed back through recycle are reused by later reads.
 */
#include "gfx/video/oggTheoraDecoder.h"

#include "console/console.h"
#include "gfx/gfxEnums.h"
#include "gfx/video/theoraLibrary.h"

#include <cstdlib>
#include <cstring>
#include <new>

OggTheoraFrame* OggTheoraFrame::allocate(U32 size)
{
   void* block = std::calloc(1, sizeof(OggTheoraFrame) + size);
   if (!block)
      return nullptr;
   OggTheoraFrame* frame = new (block) OggTheoraFrame;
   frame->data = reinterpret_cast<U8*>(frame + 1);
   frame->size = size;
   return frame;
}

void OggTheoraFrame::destroy(OggTheoraFrame* frame)
{
   if (!frame)
      return;
   frame->~OggTheoraFrame();
   std::free(frame);
}

OggTheoraDecoder::OggTheoraDecoder(OggStreamReader* reader)
   : OggDecoder(reader), mTheora(TheoraLibrary::get()), mOutputFormat(GFXFormatR8G8B8)
{
   // Without the library the headers stay zero and detect turns every stream down.
   std::memset(&mComment, 0, sizeof(mComment));
   std::memset(&mInfo, 0, sizeof(mInfo));
   if (mTheora)
   {
      mTheora->th_comment_init(&mComment);
      mTheora->th_info_init(&mInfo);
   }
   TheoraTranscode::initTables();
}

OggTheoraDecoder::~OggTheoraDecoder()
{
   OggTheoraFrame* frame = nullptr;
   while (mFreeFrames.tryPopFront(frame))
      OggTheoraFrame::destroy(frame);
   if (!mTheora)
      return;
   if (mContext)
      mTheora->th_decode_free(mContext);
   mTheora->th_setup_free(mSetup);
   mTheora->th_comment_clear(&mComment);
   mTheora->th_info_clear(&mInfo);
}

void OggTheoraDecoder::clearHeaders()
{
   mTheora->th_setup_free(mSetup);
   mSetup = nullptr;
   mTheora->th_comment_clear(&mComment);
   mTheora->th_info_clear(&mInfo);
   // Initialised again because the destructor clears both structures once more, and so that the
   // getters report a size of 0.
   mTheora->th_comment_init(&mComment);
   mTheora->th_info_init(&mInfo);
}

bool OggTheoraDecoder::detect(ogg_page* firstPage)
{
   if (!mTheora)
      return false;
   mMutex.lock();
   // The serial number ties the state to this logical stream: ogg_stream_pagein rejects pages
   // bearing another one.
   ogg_stream_init(&mStreamState, ogg_page_serialno(firstPage));
   mStreamStateReady = true;
   ogg_stream_pagein(&mStreamState, firstPage);
   ogg_packet packet;
   const bool accepted =
      ogg_stream_packetout(&mStreamState, &packet) == 1 && mTheora->th_decode_headerin(&mInfo, &mComment, &mSetup, &packet) >= 0;
   if (!accepted)
      clearHeaders();
   mMutex.unlock();
   return accepted;
}

bool OggTheoraDecoder::init()
{
   ogg_packet packet;
   for (;;)
   {
      // Positive means a header was read, 0 that packet already holds the first video data,
      // negative an error; running out of packets counts as an error.
      const int result = readPacket(&packet) ? mTheora->th_decode_headerin(&mInfo, &mComment, &mSetup, &packet) : -1;
      if (result > 0)
         continue;
      if (result < 0)
      {
         clearHeaders();
         Con::errorf("OggTheoraDecoder::_init() - incorrect or corrupt Theora headers");
         return false;
      }
      break;
   }

   // Headers may announce pictures of up to a million pixels a side; frame records and slot textures
   // are sized from the picture, so anything larger than a texture can be is refused.
   if (mInfo.pic_width == 0 || mInfo.pic_height == 0 || mInfo.pic_width > MaxPictureSide ||
       mInfo.pic_height > MaxPictureSide)
   {
      Con::errorf("OggTheoraDecoder::_init() - picture size %ux%u is not supported", mInfo.pic_width,
                  mInfo.pic_height);
      clearHeaders();
      return false;
   }

   // The first data packet: decoded here to start the decoder and never delivered.
   mContext = mTheora->th_decode_alloc(&mInfo, mSetup);
   if (!mContext || mInfo.fps_numerator == 0 || mInfo.fps_denominator == 0)
   {
      clearHeaders();
      Con::errorf("OggTheoraDecoder::_init() - incorrect or corrupt Theora headers");
      return false;
   }
   ogg_int64_t granule = 0;
   mTheora->th_decode_packetin(mContext, &packet, &granule);
   mFrameTime = F32(mTheora->th_granule_time(mContext, granule));
   mInitFrameTime = mFrameTime;
   // The next packet consumed becomes number 1, which the texture expects after its initial
   // mLastFrameNumber of 0.
   mFrameNumber = 0;
   mFrameDuration = F32(mInfo.fps_denominator) / F32(mInfo.fps_numerator);
   fillOutputPitch();
   return true;
}

void OggTheoraDecoder::fillOutputPitch()
{
   // A pitch narrower than a row would make rows overlap and the last one run past the record.
   const U32 rowBytes = (mOutputFormat == GFXFormatR8G8B8A8 ? 4 : 3) * mInfo.pic_width;
   // A picture 640 wide needs 2560 bytes a row in R8G8B8A8: a pitch of 0 or 2000 is raised to
   // 2560, while 4096 is kept.
   if (mOutputPitch < rowBytes)
      mOutputPitch = rowBytes;
}

void OggTheoraDecoder::setOutput(U32 format, U32 pitch)
{
   mOutputFormat = format;
   mOutputPitch = pitch;
   fillOutputPitch();
}

bool OggTheoraDecoder::isInTime(F32 frameTime, F32 frameDuration, U32 positionMs)
{
   // The end is exclusive: a frame at 2.0 s lasting 0.5 s is in time at 2499 ms and late at 2500
   // ms.
   return frameTime + frameDuration > F32(positionMs) / 1000.0f;
}

bool OggTheoraDecoder::consume(ogg_packet* packet)
{
   ogg_int64_t granule = 0;
   // Late packets are decoded as well, since later pictures are predicted from earlier ones.
   const int result = mTheora->th_decode_packetin(mContext, packet, &granule);
   if (granule >= 0)
      mFrameTime = F32(mTheora->th_granule_time(mContext, granule));
   // Counted for failed and late packets too, so a skipped frame shows as a gap in the numbers.
   ++mFrameNumber;
   // Besides errors this turns down TH_DUPFRAME, a packet that only repeats the last picture.
   if (result != 0)
      return false;
   if (!mTimeSource)
      return true;
   return isInTime(mFrameTime, mFrameDuration, mTimeSource->getPosition());
}

F32 OggTheoraDecoder::getFramesPerSecond() const
{
   return mInfo.fps_denominator ? F32(mInfo.fps_numerator) / F32(mInfo.fps_denominator) : 0.0f;
}

TheoraTranscode::Layout OggTheoraDecoder::getLayout() const
{
   switch (mInfo.pixel_fmt)
   {
   case TH_PF_420: return TheoraTranscode::Layout420;
   case TH_PF_422: return TheoraTranscode::Layout422;
   case TH_PF_444: return TheoraTranscode::Layout444;
   default: return TheoraTranscode::LayoutUnknown;
   }
}

const char* OggTheoraDecoder::getLayoutName() const
{
   static const char* const names[] = {"4:4:4", "4:2:2", "4:2:0", "Unknown"};
   return names[getLayout()];
}

U32 OggTheoraDecoder::read(OggTheoraFrame** frames, U32 count)
{
   if (!mContext)
      return 0;
   U32 delivered = 0;
   ogg_packet packet;
   // The count is tested first, so no packet is taken from the stream and lost once the caller's
   // array is full.
   while (delivered < count && nextPacket(&packet))
   {
      th_ycbcr_buffer planes;
      if (mTheora->th_decode_ycbcr_out(mContext, planes) != 0)
         break;

      const U32 size = mInfo.pic_height * mOutputPitch;
      OggTheoraFrame* frame = nullptr;
      // A recycled record of another size, left from before setOutput changed the pitch, is
      // replaced by a new one; destroy ignores null.
      if (!mFreeFrames.tryPopFront(frame) || frame->size != size)
      {
         OggTheoraFrame::destroy(frame);
         frame = OggTheoraFrame::allocate(size);
         if (!frame)
            break;
      }
      frame->frameNumber = mFrameNumber;
      frame->frameTime = mFrameTime;
      frame->frameDuration = mFrameDuration;

      TheoraTranscode::Picture picture;
      for (int i = 0; i < 3; ++i)
         picture.planes[i] = {planes[i].width, planes[i].height, planes[i].stride, planes[i].data};
      picture.layout = getLayout();
      // The planes hold the whole coded frame, whose sides are multiples of 16, so the visible
      // picture is cut out by offset and size: 1080 rows lie within 1088.
      picture.x = mInfo.pic_x;
      picture.y = mInfo.pic_y;
      picture.width = mInfo.pic_width;
      picture.height = mInfo.pic_height;
      // The planes point into libtheora's own buffers, which decoding the next packet may change,
      // so the pixels are converted at once.
      TheoraTranscode::convert(picture, mOutputFormat, mOutputPitch, frame->data, mTranscoder);
      frames[delivered++] = frame;
   }
   return delivered;
}
