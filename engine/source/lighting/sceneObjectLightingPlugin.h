// SceneObjectLightingPlugin: what a lighting mode hangs on one scene object (the basic mode's projected
// shadow). A scene object holds at most one; the mode that made it deletes it. Networked objects that
// carry lighting state forward their pack and unpack to it.
#pragma once

#include "platform/types.h"

class BitStream;
class NetConnection;
class SceneObject;

class SceneObjectLightingPlugin
{
public:
   virtual ~SceneObjectLightingPlugin() = default;

   /// Drops what the plugin holds that can be made again (the shadow after the decals were cleared).
   virtual void reset() {}
   /// The plugin's share of the object's update; the bits of the returned mask are sent again later.
   virtual U32 packUpdate(SceneObject* object, U32 checkMask, NetConnection* connection, U32 mask,
                          BitStream* stream) = 0;
   virtual void unpackUpdate(SceneObject* object, NetConnection* connection, BitStream* stream) = 0;
};
