// Shape instances: construction, the detail settings, materials and skins, dirty words and hidden objects.
#include "ts/tsShapeInstance.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "materials/materialManager.h"
#include "ts/tsMaterialList.h"
#include "ts/tsThread.h"

// Sets up, reskins and tears down one live instance of a shared shape. Both constructors end in
// initInstance, which takes the shape's materials if asked, sizes the per-node and per-object
// arrays from the shape, then forces one full update so the instance starts posed. The material
// list is borrowed until a skin change makes a private copy, and mOwnMaterialList decides who
// deletes it. The remaining methods change or read small pieces of state, with setDirty leaving
// work for a later animate.
F32 TSShapeInstance::smDetailAdjust = 1.0f;
S32 TSShapeInstance::smSkipRenderDLs = 0;

namespace
{
   /// The folder of a resource's file, with its volume; empty for the null resource.
   String directoryOf(const Resource<TSShape>& resource)
   {
      if (!resource.isValid())
         return String();
      Varnok::Path directory = resource.getPath();
      directory.setFileName("");
      directory.setExtension("");
      return directory.getFullPath();
   }

   /// A file of the folder; the name alone for no folder (an instance without a resource), never a
   /// name from the host's root.
   Varnok::Path fileIn(const String& directory, const String& name)
   {
      return Varnok::Path(directory.isEmpty() ? name : directory + "/" + name);
   }
}

void TSShapeInstance::consoleInit()
{
   // The console gets the addresses of these statics, so a value set there is what later reads of
   // the static see.
   Con::addVariable("$pref::TS::detailAdjust", TypeF32, &smDetailAdjust);
   Con::addVariable("$pref::TS::skipLoadDLs", TypeS32, &TSShape::smSkipLoadDLs);
   Con::addVariable("$pref::TS::skipRenderDLs", TypeS32, &smSkipRenderDLs);
}

TSShapeInstance::TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials) : mShapeResource(shape)
{
   AssertFatal(mShapeResource.isValid(), "TSShapeInstance: the resource holds no shape");
   // mShapeResource has to be filled before this call: setMaterialList and the billboard setup
   // take the shape's path from it.
   initInstance(mShapeResource.getPointer(), loadMaterials);
}

TSShapeInstance::TSShapeInstance(TSShape* shape, bool loadMaterials)
{
   // mShapeResource stays empty on this route, so texture names are used without a folder and no
   // billboard details are set up. The shape is held by a bare pointer and must outlive the
   // instance.
   initInstance(shape, loadMaterials);
}

TSShapeInstance::~TSShapeInstance()
{
   meshObjects.clear();
   // The threads go without the bookkeeping destroyThread does for a live instance: it would animate the
   // nodes again and call game code's node callbacks while their owner is going away.
   transitionThreads.clear();
   while (!threads.empty())
   {
      delete threads.last();
      threads.pop_back();
   }
   // A borrowed list belongs to the shape or to the caller of setMaterialList and is left alone.
   if (mOwnMaterialList)
      delete mMaterialList;
   mMaterialList = nullptr;
   nodeCallbacks.clear();
}

void TSShapeInstance::initInstance(TSShape* shape, bool loadMaterials)
{
   AssertFatal(shape, "TSShapeInstance: no shape");
   mShape = shape;
   intraDetail = 1.0f;
   fadeValue = 1.0f;
   currentDetail = 0;
   triggerStates = 0;
   forceFade = false;
   mMaterialList = nullptr;
   mOwnMaterialList = false;
   scaleAnimated = false;
   for (IndexSet* set : {&transitionRotationNodes, &transitionTranslationNodes, &transitionScaleNodes,
                         &maskRotationNodes, &maskPosXNodes, &maskPosYNodes, &maskPosZNodes, &blendDisabledNodes,
                         &handsOffNodes, &callbackNodes})
      set->clear();
   nodeCallbacks.clear();
   groundTransform.identity();

   if (loadMaterials)
      setMaterialList(mShape->materialList);

   const U32 nodeCount = mShape->nodes.size();
   nodeTransforms.setSize(nodeCount);
   // The work pose starts as the default pose, so that a capture before any pass of a subshape reads
   // values that mean something.
   workRotations.setSize(nodeCount);
   workTranslations.setSize(nodeCount);
   for (U32 i = 0; i < nodeCount; ++i)
   {
      workRotations[i] = mShape->defaultRotations[i].toFloatQuat();
      workTranslations[i] = mShape->defaultTranslations[i];
   }
   workUniformScales.setSize(nodeCount);
   workAlignedScales.setSize(nodeCount);
   workArbitraryScales.setSize(nodeCount);
   for (U32 i = 0; i < nodeCount; ++i)
   {
      workUniformScales[i] = 1.0f;
      workAlignedScales[i].set(1.0f, 1.0f, 1.0f);
      workArbitraryScales[i].identity();
   }
   workRotationOwners.setSize(nodeCount);
   workTranslationOwners.setSize(nodeCount);
   workScaleOwners.setSize(nodeCount);

   meshObjects.setSize(mShape->objects.size());
   for (U32 i = 0; i < meshObjects.size(); ++i)
   {
      const TSShape::Object& object = mShape->objects[i];
      MeshObjectInstance& record = meshObjects[i];
      // This points at the vector itself, not its elements, so resizing nodeTransforms does not
      // break it. meshSlots and object below do point into the shape's arrays, which must not be
      // reallocated while the instance lives.
      record.transforms = &nodeTransforms;
      record.nodeIndex = object.nodeIndex;
      record.meshSlots = object.meshCount ? &mShape->meshes[object.firstMesh] : nullptr;
      record.object = &object;
      record.forceHidden = false;
   }

   if (loadMaterials)
   {
      // Sized only after setMaterialList, which runs readIflMaterials for the shape's own list.
      iflMaterialInstances.setSize(mShape->iflMaterials.size());
      for (U32 i = 0; i < iflMaterialInstances.size(); ++i)
         iflMaterialInstances[i] = {&mShape->iflMaterials[i], -1};
   }

   dirtyFlags.setSize(mShape->subshapeNodeStart.size());
   groundThread = nullptr;
   currentDetail = 0;
   // Forced, so every subshape is brought up to date whatever its new word holds. No thread exists
   // yet, so the result is the shape's default state.
   updateDirtySubshapes(true);

   if (loadMaterials && mShapeResource.isValid())
      mShape->setupBillboardDetails(mShapeResource.getPath().getFullPath());
}

// --- materials -------------------------------------------------------------------------------------

void TSShapeInstance::setMaterialList(TSMaterialList* list)
{
   // An owned copy is deleted before the new pointer is stored. The incoming list is always
   // treated as borrowed, even when it replaces an owned one.
   if (mOwnMaterialList)
      delete mMaterialList;
   mMaterialList = list;
   mOwnMaterialList = false;
   if (!list)
      return;
   const String directory = directoryOf(mShapeResource);
   if (list == mShape->materialList)
      mShape->readIflMaterials(directory);
   list->loadTextures(directory);
   list->mapAllMaterials();
   list->initMatInstances(MaterialManager::get()->getDefaultFeatures(), &mShape->vertexLayout);
}

void TSShapeInstance::cloneMaterialList()
{
   if (mOwnMaterialList || !mMaterialList)
      return;
   // The copy gets material instances of its own, and the flag below makes the destructor or the
   // next setMaterialList delete it. A second call returns early because of that flag.
   mMaterialList = new TSMaterialList(*mMaterialList);
   mMaterialList->initMatInstances(MaterialManager::get()->getDefaultFeatures(), &mShape->vertexLayout);
   mOwnMaterialList = true;
}

void TSShapeInstance::changeSkin(String newBase, String oldBase)
{
   if (newBase.isEmpty())
      newBase = "base";
   if (oldBase.isEmpty())
      oldBase = "base";
   const U32 n = oldBase.length();
   const String prefix = oldBase + ".";

   // Skins are written to a private copy, so other instances drawing with the shape's list keep
   // their look.
   cloneMaterialList();
   if (!mMaterialList)
      return;
   const String directory = directoryOf(mShapeResource);
   for (U32 i = 0; i < mMaterialList->size(); ++i)
   {
      const String name = mMaterialList->getMaterialName(i);
      if (name.isEmpty())
         continue;
      // Comparing n + 1 characters includes the dot: with oldBase "base", n is 4, so "Base.hand"
      // matches but "basement.hand" does not. substr(4) then keeps ".hand", and newBase "red"
      // gives "red.hand".
      if (name.compare(prefix, n + 1, String::NoCase) == 0 &&
          mMaterialList->setMaterial(i, fileIn(directory, newBase + name.substr(n))))
         continue;
      // Not this skin's, or its texture is missing: the slot shows its own name's texture again (at once
      // when it already does), so a skin change also undoes an earlier one.
      mMaterialList->setMaterial(i, fileIn(directory, name));
   }
   // Slots may now hold other materials, so the instances are made again for the whole list.
   mMaterialList->initMatInstances(MaterialManager::get()->getDefaultFeatures(), &mShape->vertexLayout);
}

// --- state ------------------------------------------------------------------------------------------

void TSShapeInstance::setDirty(U32 mask)
{
   for (U32& word : dirtyFlags)
      word |= mask;
   // Thread order is shared by all subshapes, so one flag per instance records it beside the
   // per-subshape words.
   if (mask & ThreadsDirty)
      mThreadsUnsorted = true;
}

void TSShapeInstance::setObjectHidden(S32 object, bool hidden)
{
   AssertFatal(object >= 0 && U32(object) < meshObjects.size(), "TSShapeInstance::setObjectHidden: no such object");
   // Repeats the assert's test so that a bad index still returns early where asserts are compiled
   // out.
   if (object < 0 || U32(object) >= meshObjects.size())
      return;
   meshObjects[object].forceHidden = hidden;
   // Visibility is written at once, without waiting for an animation pass; collision skips objects
   // at 0.01 or below, so a hidden one stops colliding immediately.
   meshObjects[object].visibility = hidden ? 0.0f : 1.0f;
}

bool TSShapeInstance::hasOpaqueObjects() const
{
   if (mShape->details.empty())
      return false;
   const S32 ss = mShape->details[0].subshape;
   // A billboard detail has a negative subshape and so counts as having no opaque objects.
   if (ss < 0 || U32(ss) >= mShape->subshapeTranslucentStart.size())
      return false;
   // With objects starting at 4 and translucent ones at 7, objects 4 to 6 are opaque; equal starts
   // mean there are none.
   return mShape->subshapeTranslucentStart[ss] != mShape->subshapeObjectStart[ss];
}

void TSShapeInstance::setFade(F32 value)
{
   fadeValue = value;
   // The value is stored unclamped, but 0.99 and above draws as unfaded.
   forceFade = value < 0.99f;
}

U32 TSShapeInstance::shapeScaleKind() const
{
   // When several scale flags are set the most general kind wins: arbitrary, then aligned, then
   // uniform.
   const U32 flags = mShape->flags;
   if (flags & TSShape::ScaleArbitrary)
      return TSShape::ScaleArbitrary;
   if (flags & TSShape::ScaleAligned)
      return TSShape::ScaleAligned;
   return flags & TSShape::ScaleUniform ? U32(TSShape::ScaleUniform) : 0u;
}

bool TSShapeInstance::hasThread(const TSThread* thread) const
{
   for (const TSThread* t : threads)
      if (t == thread)
         return true;
   return false;
}
