// RenderBinManager: the base of every render bin. A bin collects the render instances of one type that its
// pass offers it during traversal, sorts them by their keys and draws them; scripts create bins, give them
// their type and orders and add them to a RenderPassManager, which then owns them.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/delegate.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"

class BaseMatInstance;
class RenderPassManager;
class SceneGraph;
class SceneState;

class RenderBinManager : public SimObject
{
   typedef SimObject Parent;

public:
   /// What addElement answers for an instance the bin did not take; any other value means taken.
   static constexpr S32 NotTaken = 1;

   /// One taken instance and its two sort keys.
   struct MainSortElem
   {
      RenderInst* inst;
      U32 key;
      U32 key2;
   };

   /// Maps the material instance an instance carries to the one to draw with; null skips the instance.
   typedef Delegate<BaseMatInstance*(BaseMatInstance*)> MaterialOverrideDelegate;

   RenderBinManager();
   RenderBinManager(const String& renderInstType, F32 renderOrder, F32 processAddOrder);

   static void initPersistFields();
   void onRemove() override;

   // --- the per-frame operations the pass calls: offer, sort, render, clear
   /// Takes the instance when its type is the bin's and it is the record the bin draws: 0 when taken,
   /// NotTaken otherwise.
   virtual S32 addElement(RenderInst* inst);
   virtual void sort();
   virtual void render(SceneState* state);
   /// Empties the element list, keeping its capacity.
   virtual void clear();
   /// Fills data from a mesh instance, the pass's scene graph's fog and $gfx::wireframe.
   virtual void setupSceneDrawData(MeshRenderInst* inst, SceneDrawData& data);
   /// True unless the instance's material instance (after the override) has the same material definition
   /// and the same vertex format as current; an instance without one always counts as a change.
   virtual bool isMaterialChanged(BaseMatInstance* current, MeshRenderInst* inst);
   virtual void internalAddElement(RenderInst* inst);

   /// The material instance of a mesh-kind instance ("Mesh", "Interior", "Decal", "Translucent"); null
   /// for every other type and for a record that is not a mesh.
   BaseMatInstance* getMaterial(RenderInst* inst) const;

   /// The base sort's comparison: larger primary keys first, then smaller secondary keys, each by the
   /// 32-bit difference read as signed (so keys more than 2^31 apart compare the other way round).
   static S32 compareElements(const MainSortElem& a, const MainSortElem& b);

   const String& getRenderInstType() const { return mRenderInstType; }
   F32 getRenderOrder() const { return mRenderOrder; }
   void setRenderOrder(F32 order) { mRenderOrder = order; }
   F32 getProcessAddOrder() const { return mProcessAddOrder; }
   void setProcessAddOrder(F32 order) { mProcessAddOrder = order; }
   RenderPassManager* getRenderPass() const { return mRenderPass; }
   /// Set by the pass's addManager and cleared by its removeManager.
   void setRenderPass(RenderPassManager* pass) { mRenderPass = pass; }
   MaterialOverrideDelegate& getMatOverrideDelegate() { return mMatOverrideDelegate; }
   const Vector<MainSortElem>& getElementList() const { return mElementList; }

   DECLARE_CONOBJECT(RenderBinManager);

   /// The scene graph's fog as the draw data carries it.
   static void copyFog(const SceneGraph* sceneGraph, SceneDrawData& data);

protected:
   /// Elements reserved at construction; the list keeps its capacity across frames.
   static constexpr U32 DefaultReserve = 2048;

   Vector<MainSortElem> mElementList;
   Vector<MainSortElem> mSortScratch;
   String mRenderInstType;
   F32 mProcessAddOrder;
   F32 mRenderOrder;
   RenderPassManager* mRenderPass = nullptr;
   MaterialOverrideDelegate mMatOverrideDelegate;
   /// The record the bin reads its instances as; Any for a bin that reads only the head.
   RenderInstKind mRecordKind = RenderInstKind::Any;

   /// Whether the bin can read the instance; warns once per bin about a type whose records are of another
   /// kind (a bin given another kind's type name).
   bool isDrawnRecord(const RenderInst* inst);

private:
   bool mWarnedRecordKind = false;
};
