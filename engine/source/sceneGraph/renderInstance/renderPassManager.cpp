// RenderPassManager: the ordered bin lists, the offer-sort-render-clear frame, the pass's matrix set and
// depth target, and its script methods.
#include "sceneGraph/renderInstance/renderPassManager.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mSceneMatrices.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderBinManager.h"

const String RenderPassManager::RIT_Mesh("Mesh");
const String RenderPassManager::RIT_Interior("Interior");
const String RenderPassManager::RIT_Decal("Decal");
const String RenderPassManager::RIT_Translucent("Translucent");
const String RenderPassManager::RIT_Object("Object");
const String RenderPassManager::RIT_ObjectTranslucent("ObjectTranslucent");
const String RenderPassManager::RIT_Particle("Particle");
const String RenderPassManager::RIT_ParticleSystem("ParticleSystem");
const String RenderPassManager::RIT_Terrain("Terrain");
const String RenderPassManager::RIT_Occluder("Occluder");
const String RenderPassManager::RIT_Imposter("Imposter");
const String RenderPassManager::RIT_Shadow("Shadow");
const String RenderPassManager::RIT_Sky("Sky");
const String RenderPassManager::RIT_Water("Water");
const String RenderPassManager::RIT_Foliage("Foliage");
const String RenderPassManager::RIT_Begin("Begin");
const String RenderPassManager::RIT_Custom("Custom");
const String RenderPassManager::RIT_PrePass("PrePass");

IMPLEMENT_CONOBJECT(RenderPassManager);

RenderPassManager::RenderBinEventSignal& RenderPassManager::getRenderBinSignal()
{
   static RenderBinEventSignal* signal = new RenderBinEventSignal; // outlives every pass and subscriber
   return *signal;
}

RenderPassManager::RenderPassManager() : mChunker(ChunkSize), mMatrixSet(new SceneMatrices)
{
}

RenderPassManager::~RenderPassManager()
{
   // The set goes first because nothing below reads it. Bins that were registered leave through
   // deleteObject; one that is not properly added has no registration to undo and is deleted
   // directly.
   delete mMatrixSet;
   mMatrixSet = nullptr;

   // The pass owns its bins. Their owner is cleared first so that their removal does not edit the lists
   // being walked here.
   Vector<RenderBinManager*> bins = mRenderBins;
   mRenderBins.clear();
   mAddBins.clear();
   for (RenderBinManager* bin : bins)
   {
      bin->setRenderPass(nullptr);
      if (bin->isProperlyAdded())
         bin->deleteObject();
      else
         delete bin;
   }
   mDepthBuff.free();
}

// Before the first entry whose order is strictly greater, so equal orders keep the adding order.
static void insertByOrder(Vector<RenderBinManager*>& list, RenderBinManager* bin, F32 (RenderBinManager::*order)() const)
{
   // The list stays sorted by the order read here, at insertion time. With orders 0.2, 0.5, 0.5,
   // 0.8, a new 0.5 stops at 0.8 and goes in at index 3, behind its equals. Changing a bin's order
   // later does not move it: it has to be removed and added again.
   const F32 value = (bin->*order)();
   for (U32 i = 0; i < list.size(); ++i)
      if ((list[i]->*order)() > value)
      {
         list.insert(i, bin);
         return;
      }
   list.push_back(bin);
}

// Adding hands ownership to the pass, whose destructor deletes the bins it still holds. A null
// bin, or one whose registration fails, is ignored, and in the failure case the caller still has
// the object.
void RenderPassManager::addManager(RenderBinManager* bin)
{
   if (!bin)
      return;
   if (!bin->isProperlyAdded() && !bin->registerObject())
      return;
   // One bin in a list twice would be drawn twice and deleted twice.
   if (RenderPassManager* owner = bin->getRenderPass())
      owner->removeManager(bin);

   bin->setRenderPass(this);
   insertByOrder(mRenderBins, bin, &RenderBinManager::getRenderOrder);
   // The comparison is exact, so another negative order is still filed and merely puts the bin
   // early in the offering. Bins left out here are sorted, rendered and cleared like the others,
   // since those loops walk mRenderBins.
   if (bin->getProcessAddOrder() != NeverAdd)
      insertByOrder(mAddBins, bin, &RenderBinManager::getProcessAddOrder);
}

static void removeFirst(Vector<RenderBinManager*>& list, RenderBinManager* bin)
{
   // Stopping at the first match is enough because addManager takes a bin out of its owner before
   // filing it, so a list holds it at most once. A bin that is not in the list is no error.
   for (U32 i = 0; i < list.size(); ++i)
      if (list[i] == bin)
      {
         list.erase(i);
         return;
      }
}

void RenderPassManager::removeManager(RenderBinManager* bin)
{
   if (!bin)
      return;
   removeFirst(mRenderBins, bin);
   removeFirst(mAddBins, bin);
   // A bin owned by another pass keeps its owner, so calling this on the wrong pass changes
   // nothing.
   if (bin->getRenderPass() == this)
      bin->setRenderPass(nullptr);
}

RenderBinManager* RenderPassManager::getManager(S32 index) const
{
   // The sign is tested before the cast, as a negative index would otherwise turn into a huge
   // unsigned one.
   if (index < 0 || U32(index) >= mRenderBins.size())
      return nullptr;
   return mRenderBins[U32(index)];
}

void RenderPassManager::addInst(RenderInst* inst)
{
   PROFILE_SCOPE(SceneRenderPassManager_addInst);
   ++mInstancesOffered;
   // The instance is recorded even if no bin takes it, so positions in mOffered follow the addInst
   // calls one to one and can serve as ranges for reofferInstances. The two counters run on across
   // clears, and an instance taken by three bins adds three to mAcceptances.
   mOffered.push_back(inst);
   for (RenderBinManager* bin : mAddBins)
      if (bin->addElement(inst) != RenderBinManager::NotTaken)
         ++mAcceptances;
}

void RenderPassManager::renderPass(SceneState* state)
{
   PROFILE_SCOPE(RenderPassManager_RenderPass);
   // Clearing comes last because the bins draw from instances that live in the allocator. Without
   // a device render returns early, yet the clear still runs and the frame's memory does not pile
   // up.
   sort();
   render(state);
   clear();
}

void RenderPassManager::sort()
{
   PROFILE_SCOPE(RenderPassManager_Sort);
   for (RenderBinManager* bin : mRenderBins)
      bin->sort();
}

void RenderPassManager::render(SceneState* state)
{
   PROFILE_SCOPE(RenderPassManager_Render);
   GFXDevice* device = GFX;
   if (!device)
      return;
   device->pushWorldMatrix();
   const MatrixF savedProjection = device->getProjectionMatrix();

   RenderBinEventSignal& signal = getRenderBinSignal();
   // A bin may remove itself (or another) while it renders: walk a snapshot.
   const Vector<RenderBinManager*> bins = mRenderBins;
   for (RenderBinManager* bin : bins)
   {
      signal.trigger(bin, state, true);
      bin->render(state);
      signal.trigger(bin, state, false);
   }

   device->popWorldMatrix();
   device->setProjectionMatrix(savedProjection);
   device->disableShaders();
   // Unbinding the samplers keeps a texture that a bin read from staying bound when later code
   // wants to draw into it.
   for (U32 stage = 0; stage < device->getNumSamplers(); ++stage)
      device->setTexture(stage, nullptr);
}

void RenderPassManager::clear()
{
   PROFILE_SCOPE(RenderPassManager_Clear);
   // The bins are cleared after their instances' memory has been released, so a bin's clear may
   // drop its pointers but must not read through them. mOffered is emptied in the same call
   // because its pointers go stale too.
   mChunker.freeBlocks(true);
   mOffered.clear();
   clearBins();
}

void RenderPassManager::clearBins()
{
   for (RenderBinManager* bin : mRenderBins)
      bin->clear();
}

void RenderPassManager::reofferInstances(U32 first, U32 end)
{
   // This calls clearBins and not clear, which would free the very instances about to be offered
   // again. The range is half open and cut to the list: with 10 instances, first 4 and end 99
   // offer indices 4 to 9. A first at or past the end leaves the bins empty.
   clearBins();
   if (end > mOffered.size())
      end = mOffered.size();
   for (U32 i = first; i < end; ++i)
      for (RenderBinManager* bin : mAddBins)
         bin->addElement(mOffered[i]);
}

const MatrixF* RenderPassManager::getMatrix(bool projection)
{
   return projection ? &mMatrixSet->getProjection() : &mMatrixSet->getWorldToView();
}

void RenderPassManager::setMatrix(bool projection, const MatrixF& matrix)
{
   // The scene copies are the sources: storing one un-remembers it, so the setter below always copies.
   if (projection)
   {
      mMatrixSet->setSceneProjection(matrix);
      mMatrixSet->setProjection(&mMatrixSet->getSceneProjection());
   }
   else
   {
      mMatrixSet->setSceneView(matrix);
      mMatrixSet->setView(&mMatrixSet->getSceneView());
   }
}

// A held texture serves as it is on Direct3D devices; on OpenGL it must match the active target's size, and
// a missing one is made there (Direct3D devices use their own depth-stencil surface instead).
GFXTextureObject* RenderPassManager::getDepthTargetTexture()
{
   GFXDevice* device = GFX;
   if (!device)
      return mDepthBuff;
   const bool openGL = device->getAdapterType() == OpenGL;
   GFXTarget* target = device->getActiveRenderTarget();
   // With no active target the size is 0 by 0, which on OpenGL leads to the null return below
   // instead of a texture without area.
   const Point2I size = target ? target->getSize() : Point2I(0, 0);

   if (!mDepthBuff.isNull())
   {
      if (!openGL)
         return mDepthBuff;
      if (S32(mDepthBuff.getWidth()) == size.x && S32(mDepthBuff.getHeight()) == size.y)
         return mDepthBuff;
   }
   if (!openGL)
      return GFXTextureTarget::sDeviceDepthStencil;
   if (size.x <= 0 || size.y <= 0)
      return nullptr;

   const String desc = String::ToString("%s() - mDepthBuff (line %d)", "RenderPassManager::getDepthTargetTexture", 345);
   // The new texture replaces the held one and is reused while the target size stays the same. If
   // 1024 by 768 is held and an 800 by 600 target becomes active, it is made anew, so alternating
   // between sizes costs a creation at each switch.
   mDepthBuff.set(U32(size.x), U32(size.y), GFXFormatD24S8, &GFXDefaultZTargetProfile, desc, 1, 0);
   return mDepthBuff;
}

void RenderPassManager::setDepthTargetTexture(GFXTextureObject* texture)
{
   // The device depth-stencil marker is no texture: it cannot be held by reference.
   if (texture == GFXTextureTarget::sDeviceDepthStencil)
      texture = nullptr;
   // Passing null or the marker drops the held texture, after which getDepthTargetTexture falls
   // back to the marker on Direct3D or makes a texture on OpenGL.
   if (mDepthBuff.getPointer() != texture)
      mDepthBuff = texture;
}

// --- script methods --------------------------------------------------------------------------------------

static RenderBinManager* findBin(const char* name)
{
   // A dynamic_cast of null yields null, so an unknown name and an object of another class end in
   // the same message.
   RenderBinManager* bin = dynamic_cast<RenderBinManager*>(Sim::findObject(name));
   if (!bin)
      Con::errorf("Object %s does not exist or is not a RenderBinManager", name);
   return bin;
}

ConsoleMethod(RenderPassManager, getManagerCount, S32, 2, 2, "Returns the total number of bin managers.")
{
   return S32(object->getManagerCount());
}

ConsoleMethod(RenderPassManager, getManager, S32, 3, 3, "")
{
   RenderBinManager* bin = object->getManager(dAtoi(argv[2]));
   if (!bin)
   {
      Con::printf("Set::getObject index out of range.");
      return -1;
   }
   // Scripts refer to objects by id, so the bin's id is returned, with -1 standing for no bin.
   return S32(bin->getId());
}

ConsoleMethod(RenderPassManager, addManager, void, 3, 3, "Add a manager.")
{
   if (RenderBinManager* bin = findBin(argv[2]))
      object->addManager(bin);
}

ConsoleMethod(RenderPassManager, removeManager, void, 3, 3, "Removes a manager by name.")
{
   // The bin stays registered after this but has no owner, so the pass's destructor will no longer
   // delete it.
   if (RenderBinManager* bin = findBin(argv[2]))
      object->removeManager(bin);
}
