// The device's state-block cache and the staging of state blocks.
#include "gfx/gfxDevice.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "gfx/gfxTextOutput.h"
#include "platform/profiler.h"

#include <cstring>

GFXStateBlockRef GFXDevice::createStateBlock(const GFXStateBlockDesc& desc)
{
   PROFILE_SCOPE(GFXDevice_CreateStateBlock);

   Vector<U8> values;
   desc.serialize(values);
   const U32 hash = desc.getHashValue();

   // Equal hashes are looked at value by value: a description whose hash collides with another's gets a
   // block of its own instead of the other's.
   for (auto it = mCurrentStateBlocks.find(hash); it != mCurrentStateBlocks.end() && it->key == hash; ++it)
   {
      const StateBlockEntry* entry = it->value;
      if (entry->desc.size() == values.size() && std::memcmp(entry->desc.address(), values.address(), values.size()) == 0)
         return entry->block;
   }

   StateBlockEntry* entry = new StateBlockEntry;
   entry->desc = values;
   entry->block = createStateBlockInternal(desc);
   if (entry->block)
      entry->block->registerResourceWithDevice(this);
   mCurrentStateBlocks.insert(hash, entry);
   return entry->block;
}

void GFXDevice::setStateBlock(GFXStateBlock* block)
{
   if (block == mCurrentStateBlock)
   {
      // Cancels a change staged since the last flush.
      mStateBlockDirty = false;
      mNewStateBlock = mCurrentStateBlock;
      return;
   }
   mStateDirty = true;
   mStateBlockDirty = true;
   mNewStateBlock = block;
}

void GFXDevice::setStateBlockByDesc(const GFXStateBlockDesc& desc)
{
   PROFILE_SCOPE(GFXDevice_SetStateBlockByDesc);
   GFXStateBlockRef block = createStateBlock(desc);
   setStateBlock(block);
}

void GFXDevice::describeStateBlocks(const char* filePath)
{
   GFXTextOutput out(filePath);
   out.line("Current state");
   if (mCurrentStateBlock)
      out.line(mCurrentStateBlock->getDesc().describeSelfText().utf8());
   else
      out.line("No state!");
   out.line("\nAll states:\n");
   for (GFXResource* walk = mResourceListHead; walk; walk = walk->getNextResource())
      if (GFXStateBlock* block = dynamic_cast<GFXStateBlock*>(walk))
         out.line(block->getDesc().describeSelfText().utf8());
}
