// GuiTheoraCtrl: plays an Ogg Theora file inside the control, its current frame stretched over it, with
// play, pause and stop for script; a background colour while no video is open.
#pragma once

#include "core/color.h"
#include "core/util/str.h"
#include "gfx/video/theoraTexture.h"
#include "gui/core/guiControl.h"

class GuiTheoraCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static void initPersistFields();

   void setFile(const String& filename);
   void play();
   void pause();
   void stop();
   bool isPlaybackDone() const { return mDone; }
   /// Seconds played.
   F32 getCurrentTime() { return F32(mVideo.getPosition()) / 1000.0f; }
   TheoraTexture& getVideo() { return mVideo; }

   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   DECLARE_CONOBJECT(GuiTheoraCtrl);
   DECLARE_CATEGORY("Gui Images");
   DECLARE_DESCRIPTION("A control for playing Theora videos.");

protected:
   bool isOpen() const { return mVideo.getDecoder() != nullptr; }
   void matchSizeAndTranscoder();

   String mFilename;
   ColorI mBackgroundColor = ColorI(0, 0, 0, 255);
   bool mPlayOnWake = true;
   bool mStopOnSleep = false;
   bool mMatchVideoSize = true;
   bool mRenderDebugInfo = false;
   S32 mTranscoder = 0;
   TheoraTexture mVideo;
   bool mDone = false;
};
