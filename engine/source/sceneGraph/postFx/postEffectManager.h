// PostEffectManager: the process-wide scheduler of post effects. It keeps every enabled effect in one of
// four lists by render time (before and after a named render bin, after the diffuse pass, at the end of
// the frame), each sorted by descending renderPriority, and runs a list at its point of the frame. It also
// owns the back-buffer copy effects read as "$backBuffer", and the world and projection matrices of this
// frame and the one before for the effects' screen-to-world constants.
//
// The lists do not own the effects. Main thread only.
#pragma once

#include "core/util/hashTable.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mMatrix.h"
#include "sceneGraph/postFx/postEffectCommon.h"

class PostEffect;
class RenderBinManager;
class SceneGraph;
class SceneState;

class PostEffectManager
{
public:
   typedef Vector<PostEffect*> EffectVector;

   struct FrameMatrices
   {
      MatrixF worldToCamera = MatrixF(true);
      MatrixF cameraToScreen = MatrixF(true);
   };

   /// The manager, made on first use and destroyed at exit.
   static PostEffectManager& get();
   /// Whether the manager exists yet (so that a shutdown path need not create it).
   static bool exists();

   /// Bound to "$pref::enablePostEffects": switches every post effect on or off.
   static bool smRenderEffects;

   PostEffectManager();
   virtual ~PostEffectManager();
   PostEffectManager(const PostEffectManager&) = delete;
   PostEffectManager& operator=(const PostEffectManager&) = delete;

   /// Files the effect by its render time (false for effects that render on demand).
   bool _addEffect(PostEffect* effect);
   /// Takes the effect out of the first list that holds it, wherever its render time now points.
   bool _removeEffect(PostEffect* effect);

   /// Runs the list of the render time (and bin name, for the bin times), each effect handed the
   /// previous one's output.
   void renderEffects(const SceneState* state, PFXRenderTime renderTime, const String& binName = String());

   /// A copy of the active render target, taken on the first request after the target changed or the
   /// copy was released.
   GFXTextureObject* getBackBufferTex();
   bool hasBackBufferCopy() const { return !mBackBufferCopyTex.isNull(); }
   /// Drops the copy, so that the next request sees what was drawn since.
   void releaseBackBufferTex();

   /// Stores the matrices the 3D view draws the world with into this frame's pair.
   void setFrameMatrices(const MatrixF& worldToCamera, const MatrixF& cameraToScreen);
   const FrameMatrices& getFrameMatrices(bool current = true) const
   {
      return mFrameState[current ? mFrameStateSwitch : !mFrameStateSwitch];
   }
   bool getFrameParity() const { return mFrameStateSwitch; }

   // --- what the tests and the diagnostics read
   const EffectVector& getEndOfFrameList() const { return mEndOfFrameList; }
   const EffectVector& getAfterDiffuseList() const { return mAfterDiffuseList; }
   /// The list of a bin time and bin name; null when there is none.
   const EffectVector* getBinList(PFXRenderTime renderTime, const String& binName) const;

private:
   /// The list of a render time (and bin name); made for a bin name without one when create is set.
   EffectVector* findList(PFXRenderTime renderTime, const String& binName, bool create);
   void processList(const SceneState* state, const EffectVector& list);
   static void sortByPriority(EffectVector& list);

   void onRenderBinEvent(RenderBinManager* bin, const SceneState* state, bool beginning);
   void onPostRender(SceneGraph* sceneGraph, const SceneState* state);
   bool onDeviceEvent(GFXDeviceEventType event);

   EffectVector mEndOfFrameList;
   EffectVector mAfterDiffuseList;
   HashTable<String, EffectVector, StringNoCaseKeyTraits> mAfterBinMap;
   HashTable<String, EffectVector, StringNoCaseKeyTraits> mBeforeBinMap;

   GFXTexHandle mBackBufferCopyTex;
   GFXTarget* mLastBackBufferTarget = nullptr; ///< compared only, never used: not owned
   bool mFrameStateSwitch = false;
   FrameMatrices mFrameState[2];
};
