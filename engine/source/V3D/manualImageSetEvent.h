// ManualImageSetEvent: tells a client that the server put one of an object's images into a state by hand.
#pragma once

#include "V3D/shapeBase.h"
#include "console/objects/simObject.h"
#include "sim/netEvent.h"

class ManualImageSetEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   explicit ManualImageSetEvent(ShapeBase* object = nullptr, S32 slot = 0, S32 state = 0);

   void pack(NetConnection* connection, BitStream* stream) override;
   /// An object the connection has no ghost of, a slot above 3 or a state above 30 leave the event
   /// invalid; it then does nothing.
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   bool isValid() const { return mValid; }
   S32 getSlot() const { return mSlot; }
   S32 getState() const { return mState; }

   DECLARE_CONOBJECT(ManualImageSetEvent);

private:
   SimObjectPtr<ShapeBase> mObject;
   S32 mSlot = 0;
   S32 mState = 0;
   bool mValid = false;
};
