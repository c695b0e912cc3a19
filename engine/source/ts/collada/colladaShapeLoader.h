// ColladaShapeLoader: the shape loader of COLLADA documents. It attaches the document's animation channels
// to the elements they animate before the scene is read.
#pragma once

#include "ts/collada/colladaAnimChannels.h"
#include "ts/loader/tsShapeLoader.h"

class ColladaShapeLoader : public TSShapeLoader
{
public:
   ColladaShapeLoader() = default;
   /// Detaches and deletes every channel list it attached (the document outlives the loader).
   ~ColladaShapeLoader() override;

   void enumerateScene() override {}

   /// Attaches every channel of the animation and of its sub-animations; maxTime grows to the last key
   /// time met.
   void processAnimation(ColladaDom::Element* animation, F32& maxTime);

   /// The channel lists attached by this loader.
   Vector<AnimChannelList*> animations;
};
