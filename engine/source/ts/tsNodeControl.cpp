// Node control: game code taking a node over from the threads, axis by axis, by hand, or by a callback.
#include "ts/tsShapeInstance.h"

U32 TSShapeInstance::getNodeControl(S32 node) const
{
   AssertFatal(validNode(node), "TSShapeInstance::getNodeControl: no such node");
   if (!validNode(node))
      return 0;
   U32 bits = 0;
   const struct
   {
      const IndexSet* set;
      U32 bit;
   } controls[] = {{&maskRotationNodes, NodeMaskRotation}, {&maskPosXNodes, NodeMaskPosX},
                   {&maskPosYNodes, NodeMaskPosY},         {&maskPosZNodes, NodeMaskPosZ},
                   {&blendDisabledNodes, NodeBlendDisabled}, {&handsOffNodes, NodeHandsOff},
                   {&callbackNodes, NodeHasCallback}};
   for (const auto& control : controls)
      if (control.set->test(node))
         bits |= control.bit;
   return bits;
}

void TSShapeInstance::setNodeControl(S32 node, U32 bits, NodeCallback* callback)
{
   AssertFatal(validNode(node), "TSShapeInstance::setNodeControl: no such node");
   if (!validNode(node))
      return;
   if (callback)
      bits |= NodeHasCallback;
   else
      bits &= ~U32(NodeHasCallback);
   // A node game code fills wholly has no masks, and blend threads leave it alone.
   if (bits & NodeHandsOff)
      bits = NodeHandsOff | NodeBlendDisabled;
   else if (bits & NodeHasCallback)
      bits = NodeHasCallback | NodeBlendDisabled;
   if (bits == getNodeControl(node))
      return;
   setDirty(AllDirty);

   const U32 masks = NodeMaskRotation | NodeMaskPosX | NodeMaskPosY | NodeMaskPosZ;
   const struct
   {
      IndexSet* set;
      U32 bit;
   } maskSets[] = {{&maskRotationNodes, NodeMaskRotation},
                   {&maskPosXNodes, NodeMaskPosX},
                   {&maskPosYNodes, NodeMaskPosY},
                   {&maskPosZNodes, NodeMaskPosZ}};
   for (const auto& mask : maskSets)
      if (!(bits & masks))
         mask.set->remove(node);
      else if (bits & mask.bit)
         // Masks not named keep what they were: masking one more axis adds to the others.
         mask.set->add(node);

   if (bits & NodeBlendDisabled)
      blendDisabledNodes.add(node);
   else
      blendDisabledNodes.remove(node);
   if (bits & NodeHandsOff)
      handsOffNodes.add(node);
   else
      handsOffNodes.remove(node);

   for (U32 i = 0; i < nodeCallbacks.size(); ++i)
      if (nodeCallbacks[i].node == node)
      {
         nodeCallbacks.erase_fast(i);
         break;
      }
   if (bits & NodeHasCallback)
   {
      callbackNodes.add(node);
      nodeCallbacks.push_back({callback, node});
   }
   else
      callbackNodes.remove(node);
}
