// The example components.
#include "console/components/simpleComponent.h"

IMPLEMENT_CONOBJECT(SimpleComponent);
IMPLEMENT_CONOBJECT(MoreAdvancedComponent);

void SimpleComponent::registerInterfaces(SimComponent* owner)
{
   if (owner)
      owner->registerCachedInterface("example", "isfortytwo", this, &mSCInterface);
}

bool MoreAdvancedComponent::onComponentRegister(SimComponent* owner)
{
   if (!Parent::onComponentRegister(owner))
      return false;
   mSCInterface = owner ? owner->getInterface<SimpleComponentInterface>() : nullptr;
   mSCInterfaceOwner = mSCInterface ? mSCInterface->getOwner() : nullptr;
   return mSCInterface != nullptr;
}

bool MoreAdvancedComponent::testDependentInterface()
{
   // The interface lives inside its owner: once the owner is gone, so is the interface.
   if (!mSCInterface || mSCInterfaceOwner.isNull())
      return false;
   return mSCInterface->isValid();
}
