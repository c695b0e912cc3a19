// The Theora decoder of an Ogg file: decodes each data packet with libtheora and converts the picture
// into fresh frame records in a texture-ready pixel format. Packets that would be shown after their time
// (against an optional time source) are decoded but never converted.
#pragma once

#include "core/stream/tStream.h"
#include "gfx/video/oggInputStream.h"
#include "gfx/video/theoraLibrary.h"
#include "gfx/video/theoraTranscode.h"
#include "platform/threads/threadSafeDeque.h"

#include <theora/theoradec.h>

/// One decoded frame: the record and its pixels (height rows of the decoder's output pitch) in one block.
struct OggTheoraFrame
{
   bool ownsData = false;
   U8* data = nullptr;
   U32 size = 0;
   U32 frameNumber = 0;
   F32 frameTime = 0.0f;
   F32 frameDuration = 0.0f;

   static OggTheoraFrame* allocate(U32 size);
   static void destroy(OggTheoraFrame* frame);
};

class OggTheoraDecoder : public OggDecoder, public IInputStream<OggTheoraFrame*>
{
public:
   explicit OggTheoraDecoder(OggStreamReader* reader);
   ~OggTheoraDecoder() override;

   /// The largest picture width or height accepted.
   static constexpr U32 MaxPictureSide = 8192;

   /// The factory handed to an OggStreamReader.
   static OggDecoder* create(OggStreamReader* reader) { return new OggTheoraDecoder(reader); }

   bool detect(ogg_page* firstPage) override;
   bool init() override;
   bool consume(ogg_packet* packet) override;
   const char* getName() const override { return "Theora"; }

   /// Decodes up to count frames into fresh records; how many were delivered.
   U32 read(OggTheoraFrame** frames, U32 count) override;

   U32 getPictureWidth() const { return mInfo.pic_width; }
   U32 getPictureHeight() const { return mInfo.pic_height; }
   F32 getFramesPerSecond() const;
   TheoraTranscode::Layout getLayout() const;
   const char* getLayoutName() const;

   /// Output format (GFXFormatR8G8B8 or GFXFormatR8G8B8A8) and bytes a row (0, or less than a row: picture
   /// width x pixel size).
   void setOutput(U32 format, U32 pitch);
   U32 getOutputFormat() const { return mOutputFormat; }
   U32 getOutputPitch() const { return mOutputPitch; }

   /// The playback position in ms that late frames are judged by; null delivers every frame.
   void setTimeSource(IPositionable<U32>* source) { mTimeSource = source; }
   void setTranscoder(TheoraTranscode::Transcoder transcoder) { mTranscoder = transcoder; }
   TheoraTranscode::Transcoder getTranscoder() const { return mTranscoder; }

   /// The time of the picture that init decoded (the first data packet).
   F32 getInitFrameTime() const { return mInitFrameTime; }

   /// Spent frames come back here to be used again.
   void recycle(OggTheoraFrame* frame) { mFreeFrames.pushBack(frame); }

   /// Whether a frame at frameTime lasting frameDuration (seconds) is still to be shown at positionMs.
   static bool isInTime(F32 frameTime, F32 frameDuration, U32 positionMs);

private:
   void clearHeaders();
   void fillOutputPitch();

   const TheoraLibrary* mTheora; ///< null when libtheora cannot be loaded
   th_comment mComment;
   th_info mInfo;
   th_setup_info* mSetup = nullptr;
   th_dec_ctx* mContext = nullptr;
   U32 mOutputFormat;
   U32 mOutputPitch = 0;
   F32 mFrameDuration = 0.0f;
   F32 mFrameTime = 0.0f;
   F32 mInitFrameTime = 0.0f;
   U32 mFrameNumber = 0;
   IPositionable<U32>* mTimeSource = nullptr;
   TheoraTranscode::Transcoder mTranscoder = TheoraTranscode::Auto;
   ThreadSafeDeque<OggTheoraFrame*> mFreeFrames;
};
