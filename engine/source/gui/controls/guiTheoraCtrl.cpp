// The video control: opening, playing and drawing its clip, and the debug line.
#include "gui/controls/guiTheoraCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

#include <cstdio>

// Shows a Theora video in the GUI by steering one TheoraTexture from the control's wake, sleep,
// render and inspector events and from script. Opening comes first: setFile hands the path to
// mVideo, and then size and transcoder are applied, since both need an open decoder. Each render
// refreshes the video and draws its current frame. mDone carries the end of playback: setFile and
// play clear it, stop sets it, and rendering sets it when an open clip is neither playing nor
// paused.
IMPLEMENT_CONOBJECT(GuiTheoraCtrl);

namespace
{
   const EnumTable::Enums gTranscoderEnums[] = {
      {TheoraTranscode::Auto, "Auto"},
      {TheoraTranscode::Generic, "Generic"},
      {TheoraTranscode::SSE2420RGBA, "SSE2420RGBA"},
   };
   const EnumTable gTranscoderTable(3, gTranscoderEnums);
}

void GuiTheoraCtrl::initPersistFields()
{
   addGroup("Playback");
   addField("theoraFile", TypeStringFilename, Offset(mFilename, GuiTheoraCtrl), "Theora video file to play.");
   addField("backgroundColor", TypeColorI, Offset(mBackgroundColor, GuiTheoraCtrl),
            "Fill color when video is not playing.");
   addField("playOnWake", TypeBool, Offset(mPlayOnWake, GuiTheoraCtrl),
            "Start playing video when control is woken up.");
   addField("stopOnSleep", TypeBool, Offset(mStopOnSleep, GuiTheoraCtrl), "Stop video when control is set to sleep.");
   addField("matchVideoSize", TypeBool, Offset(mMatchVideoSize, GuiTheoraCtrl),
            "Match control extents with video size.");
   addField("renderDebugInfo", TypeBool, Offset(mRenderDebugInfo, GuiTheoraCtrl),
            "Render text information useful for debugging.");
   addField("transcoder", TypeEnum, Offset(mTranscoder, GuiTheoraCtrl), 1, &gTranscoderTable);
   endGroup("Playback");
   Parent::initPersistFields();
}

void GuiTheoraCtrl::matchSizeAndTranscoder()
{
   // Without a decoder there is no picture size to take, so a file that did not open leaves the
   // extent as it was.
   if (mMatchVideoSize && isOpen())
      setExtent(Point2I(S32(mVideo.getWidth()), S32(mVideo.getHeight())));
   if (OggTheoraDecoder* decoder = mVideo.getDecoder())
      decoder->setTranscoder(TheoraTranscode::Transcoder(mTranscoder));
}

void GuiTheoraCtrl::setFile(const String& filename)
{
   mDone = false;
   mFilename = filename;
   mVideo.setFile(mFilename);
   matchSizeAndTranscoder();
}

void GuiTheoraCtrl::play()
{
   // A call while the clip is running is ignored; a paused clip passes this test and goes on to
   // mVideo.play.
   if (mFilename.isEmpty() || mVideo.isPlaying())
      return;
   mDone = false;
   mVideo.play();
}

void GuiTheoraCtrl::pause()
{
   if (!mVideo.isPlaying())
   {
      Con::errorf("GuiTheoraCtrl::pause - not playing");
      return;
   }
   mVideo.pause();
}

void GuiTheoraCtrl::stop()
{
   mVideo.stop();
   mDone = true;
}

void GuiTheoraCtrl::inspectPostApply()
{
   // The persistent field writes mFilename directly, so a difference from the name held by mVideo
   // reveals a new file. Case is ignored: changing only "Intro.ogv" to "intro.ogv" reopens
   // nothing.
   if (!mVideo.getFilename().equal(mFilename, String::NoCase))
   {
      // stop sets mDone, so it has to come before setFile, which clears the flag for the new clip.
      stop();
      setFile(mFilename);
      if (mPlayOnWake && !mVideo.isPlaying())
         play();
   }
   // Runs even when the file is unchanged, because the size option or the transcoder may have been
   // edited.
   matchSizeAndTranscoder();
   Parent::inspectPostApply();
}

bool GuiTheoraCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (!isOpen())
      setFile(String(mFilename)); // a copy: setFile stores its argument
   if (mPlayOnWake && !mVideo.isPlaying())
      play();
   return true;
}

void GuiTheoraCtrl::onSleep()
{
   Parent::onSleep();
   if (mStopOnSleep)
      stop();
   else
      pause();
}

void GuiTheoraCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (device)
   {
      GFXDrawer* drawer = device->getDrawer();
      if (!isOpen())
         drawer->drawRectFill(RectI(offset, getExtent()), mBackgroundColor);
      else
      {
         // Refreshed before the state tests and the frame fetch, so that they work on the video's
         // present state.
         mVideo.refresh();
         if (mVideo.isPlaying() || mVideo.isPaused())
         {
            TheoraTextureFrame* frame = mVideo.getCurrentFrame();
            if (frame && frame->texture)
            {
               GFXTextureObject* texture = frame->texture;
               drawer->clearBitmapModulation();
               // The source rectangle is the video's size rather than the texture's, and the
               // target is the whole control: a 320x240 clip in a 640x480 control is drawn
               // doubled.
               drawer->drawBitmapStretchSR(texture, RectI(offset, getExtent()),
                                           RectI(0, 0, S32(mVideo.getWidth()), S32(mVideo.getHeight())), 0,
                                           GFXTextureFilterPoint);
            }
            if (mRenderDebugInfo && mProfile && mProfile->mFont)
            {
               char line[256];
               // Longer text is cut to fit the buffer. A missing frame prints as number 0 and time
               // 0.00s, and a position of 1500 prints as 1.50s.
               snprintf(line, sizeof(line), "Frame Number: %i | Frame Time: %.2fs | Playback Time: %.2fs | Dropped: %i",
                        frame ? S32(frame->frameNumber) : 0, frame ? frame->frameTime : 0.0f,
                        F32(mVideo.getPosition()) / 1000.0f, S32(mVideo.getDroppedFrames()));
               drawer->setBitmapModulation(mProfile->mFontColors[0]);
               drawer->drawText(mProfile->mFont, offset, line, mProfile->mFontColors);
               drawer->clearBitmapModulation();
            }
         }
         else
            mDone = true;
      }
   }
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiTheoraCtrl, setFile, void, 3, 3, "(string filename) Set an Ogg Theora file to play.")
{
   object->setFile(argv[2]);
}

ConsoleMethod(GuiTheoraCtrl, play, void, 2, 2, "() - Start playback.")
{
   object->play();
}

ConsoleMethod(GuiTheoraCtrl, pause, void, 2, 2, "() - Pause playback.")
{
   object->pause();
}

ConsoleMethod(GuiTheoraCtrl, stop, void, 2, 2, "() - Stop playback.")
{
   object->stop();
}

ConsoleMethod(GuiTheoraCtrl, getCurrentTime, F32, 2, 2, "() - Return the time elapsed in playback, in seconds.")
{
   return object->getCurrentTime();
}

ConsoleMethod(GuiTheoraCtrl, isPlaybackDone, bool, 2, 2, "() - Return true if the video has finished playing.")
{
   return object->isPlaybackDone();
}
