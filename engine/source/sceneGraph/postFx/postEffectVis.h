// PostEffectVis: a debugging aid that shows, live, what chosen post effects draw. Each opened effect gets
// a small window for its target and one for each input slot that names a texture, captioned with the
// effect, the texture's name and its size; all of them sit in one modeless content control on the
// canvas. Scripts drive it through the "PfxVis" functions; the effects and their manager report each
// processed effect and each frame start to it.
//
// It builds its windows through GuiToolkit, so it does nothing useful until a GUI framework with a canvas
// named "Canvas" is installed. Main thread only.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/tVector.h"

class PostEffect;

class PostEffectVis
{
public:
   /// The windows of one effect: the target first, then input slots 0..3.
   enum
   {
      TargetWindow = 0,
      WindowCount = 5,
   };

   /// The process's visualiser.
   static PostEffectVis& get();

   /// Opens the effect's windows, replacing any it already had.
   void open(PostEffect* effect);
   /// Deletes every window and forgets every effect.
   void clear();
   /// Pushes the content control onto the canvas (visible) or pops it; an error when there is no canvas.
   void setVisible(bool visible);
   /// Hides a window the user closed and deletes it a moment later (not from inside its own callback).
   void onWindowClosed(SimObject* window);

   /// The effect has drawn: its windows show its textures of this moment.
   void onPFXProcessed(PostEffect* effect);
   /// A frame starts: every window of an effect the manager runs reads "[NOT ENABLED]" until the effect
   /// runs again.
   void onStartOfFrame();

   /// The control the windows live in, made and pushed onto the canvas on first need; null without a
   /// canvas.
   SimObject* getContentControl();

   // --- what the diagnostics and the tests read
   U32 getRecordCount() const { return mRecords.size(); }
   SimObject* getWindow(PostEffect* effect, U32 index) const;
   SimObject* getImage(PostEffect* effect, U32 index) const;

private:
   struct Record
   {
      SimObjectPtr<PostEffect> effect;
      SimObjectPtr<SimObject> window[WindowCount];
      SimObjectPtr<SimObject> image[WindowCount];
   };

   Record* findRecord(PostEffect* effect);
   const Record* findRecord(PostEffect* effect) const;
   SimObject* makeWindow(U32 index, SimObject*& outImage);
   void setIdleCaption(const Record& record, U32 index);

   Vector<Record> mRecords;
   SimObjectPtr<SimObject> mContent;
};
