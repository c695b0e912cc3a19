// A material whose instances record what the material system asks of them (init, reInit, the user state
// block, dumps) and enter the manager's live list as real instances do; hooks that own further instances
// show what happens when deleting a hook destroys an instance.
#pragma once

#include "console/console.h"
#include "gfx/gfxStateBlock.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "support/stubMatInstance.h"

class RecordingInstance : public StubMatInstance
{
public:
   explicit RecordingInstance(Material* material) : StubMatInstance(material), mOwner(material)
   {
      MaterialManager::get()->addMaterialInstance(this);
      ++sLive;
   }
   ~RecordingInstance() override
   {
      MaterialManager::get()->removeMaterialInstance(this);
      --sLive;
   }

   bool init(const FeatureSet& features, const GFXVertexLayout* vertexFormat) override
   {
      StubMatInstance::init(features, vertexFormat);
      ++inits;
      return true;
   }
   bool reInit() override
   {
      ++reInits;
      return true;
   }
   void setUserStateBlock(const GFXStateBlockDesc& desc) override
   {
      userState = desc;
      hasUserState = true;
   }
   void dumpShaderInfo() const override
   {
      Con::printf("dump of an instance of %s", mOwner && mOwner->getName() ? mOwner->getName() : "");
   }

   /// How many recording instances exist.
   static int live() { return sLive; }

   int inits = 0;
   int reInits = 0;
   bool hasUserState = false;
   GFXStateBlockDesc userState;

private:
   Material* mOwner;
   static inline int sLive = 0;
};

class RecordingMaterial : public Material
{
public:
   BaseMatInstance* createMatInstance() override { return new RecordingInstance(this); }
};

/// A hook that owns an instance of its own, as the glow and shadow hooks do.
class OwningHook : public MatInstanceHook
{
public:
   explicit OwningHook(BaseMatInstance* owned) : mOwned(owned) {}
   ~OwningHook() override { delete mOwned; }
   const MatInstanceHookType& getType() const override
   {
      static const MatInstanceHookType sType("TestOwningHook");
      return sType;
   }

private:
   BaseMatInstance* mOwned;
};
