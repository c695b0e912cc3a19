// Two example components that show the interface directory at work: SimpleComponent publishes an
// interface, MoreAdvancedComponent depends on finding it in its tree.
#pragma once

#include "console/components/simComponent.h"

class SimpleComponentInterface : public ComponentInterface
{
};

/// Publishes its SimpleComponentInterface as type "example", name "isfortytwo".
class SimpleComponent : public SimComponent
{
   typedef SimComponent Parent;

public:
   SimpleComponent() = default;

   void registerInterfaces(SimComponent* owner) override;
   SimpleComponentInterface* getSimpleInterface() { return &mSCInterface; }

   DECLARE_CONOBJECT(SimpleComponent);

private:
   SimpleComponentInterface mSCInterface;
};

/// Registers only in a tree that offers a SimpleComponentInterface.
class MoreAdvancedComponent : public SimComponent
{
   typedef SimComponent Parent;

public:
   MoreAdvancedComponent() = default;

   bool onComponentRegister(SimComponent* owner) override;
   /// True while the interface found at registration is there and valid.
   virtual bool testDependentInterface();

   DECLARE_CONOBJECT(MoreAdvancedComponent);

private:
   SimpleComponentInterface* mSCInterface = nullptr;
   SimObjectPtr<SimComponent> mSCInterfaceOwner; ///< the interface goes with it
};
