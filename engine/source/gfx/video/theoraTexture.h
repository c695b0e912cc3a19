// TheoraTexture plays an Ogg Theora file as a sequence of textures. Frames are decoded ahead on the
// "GLOBAL" thread pool into seven locked slot textures; once a frame, refresh advances playback against a
// clock (the sound source's position when the file has Vorbis audio, else a millisecond timer) and
// leaves the current frame's texture unlocked for drawing. Frames that arrive after their time are
// dropped and counted through gaps in the frame numbers.
#pragma once

#include "core/stream/tStream.h"
#include "core/util/str.h"
#include "core/util/timeSource.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/video/oggTheoraDecoder.h"
#include "platform/threads/threadSafeRefCount.h"

#include <atomic>

class SFXDescription;
class SFXSource;
struct GFXLockedRect;

/// The wall clock in milliseconds.
struct RealMSTimer
{
   U32 getTick() const;
};

/// One slot of the ring.
struct TheoraTextureFrame
{
   GFXTexHandle texture;
   GFXLockedRect* locked = nullptr; ///< the texture's memory while it is locked
   U32 frameNumber = 0;
   F32 frameTime = 0.0f;
   F32 frameDuration = 0.0f;
};

class TheoraTexture : public IOutputStream<TheoraTextureFrame*>, public IPositionable<U32>
{
public:
   class AsyncState;
   class FrameStream;
   class FrameReadItem;
   class FrameTimingQueue;

   TheoraTexture();
   ~TheoraTexture() override;
   TheoraTexture(const TheoraTexture&) = delete;
   TheoraTexture& operator=(const TheoraTexture&) = delete;

   /// Loads a file (stopping what played before); an empty name unloads and succeeds. A description
   /// must be a streaming one; without one, the sound gets a new streaming description.
   bool setFile(const String& filename, SFXDescription* description = nullptr);
   void play();
   void pause();
   void stop();
   bool isPlaying() const;
   bool isPaused() const { return mPaused; }
   U32 getWidth() const;
   U32 getHeight() const;
   /// Playback position in ms: the sound source's when there is one, else the timer's.
   U32 getPosition() override;
   void setPosition(U32) override {}

   /// Once a frame, before drawing.
   void refresh();

   /// The frame on show (its texture is unlocked after refresh), or null.
   TheoraTextureFrame* getCurrentFrame() const { return mCurrentFrame; }
   U32 getDroppedFrames() const { return mDroppedFrames; }
   U32 getLastFrameNumber() const { return mLastFrameNumber; }
   SFXSource* getSource() const { return mSource; }
   const String& getFilename() const { return mFilename; }
   /// The Theora decoder of the loaded file, or null (the GUI's video control sets its transcoder).
   OggTheoraDecoder* getDecoder() const;
   /// True once the reader has reached the end of the file.
   bool isAtEnd() const;

   /// The output side: the last frame given becomes the current one.
   void write(TheoraTextureFrame* const* frames, U32 count) override;

private:
   bool onTextureEvent(U32 code);
   IPositionable<U32>* clock();
   void startClock();
   void pauseClock();

   String mFilename;
   SFXDescription* mDescription = nullptr;
   bool mOwnsDescription = false;
   SFXSource* mSource = nullptr;
   TheoraTextureFrame* mCurrentFrame = nullptr;
   FrameTimingQueue* mTimingQueue = nullptr;
   GenericTimeSource<RealMSTimer, U32> mTimer;
   ThreadSafeRef<AsyncState> mState;
   bool mPaused = true;
   U32 mLastFrameNumber = 0;
   U32 mDroppedFrames = 0;
};
