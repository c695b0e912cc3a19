// Built-in tests of component trees and their interface directories ("Component/MoreAdvancedComponent",
// "Components/SimpleComponent", "Components/Composition").
#include "console/components/simComponent.h"
#include "console/components/simpleComponent.h"
#include "util/unitTest.h"

/// An interface that hands out a pointer to a value its component owns.
template <class T>
class ComponentProperty : public ComponentInterface
{
public:
   // The pointer is borrowed: the value must live at least as long as the property is used, and
   // get() gives null until one is set.
   explicit ComponentProperty(T* data = nullptr) : mData(data) {}
   T* get() const { return mData; }
   void set(T* data) { mData = data; }

private:
   T* mData;
};

/// A component that publishes a unique number as "aU32" and keeps the first "aU32" of another component
/// of its tree.
class CachedInterfaceExampleComponent : public SimComponent
{
   typedef SimComponent Parent;

public:
   // The count goes up before use, so with no other instance alive the first number is 0x1000001
   // and the next 0x1000002. The destructor counts down again, so a number can return later.
   CachedInterfaceExampleComponent() : mMyId((++smInstanceCount) | 0x1000000), mMyProperty(&mMyId) {}
   ~CachedInterfaceExampleComponent() override { --smInstanceCount; }

   // Publishes the property in the owner's directory, where sibling components can look it up by
   // name. Without an owner nothing is published.
   void registerInterfaces(SimComponent* owner) override
   {
      if (owner)
         owner->registerCachedInterface(nullptr, "aU32", this, &mMyProperty);
   }

   bool onComponentRegister(SimComponent* owner) override
   {
      // The base class may refuse the registration; nothing is looked up then.
      if (!Parent::onComponentRegister(owner))
         return false;
      // Cleared first so that registering again cannot keep a pointer from an earlier owner.
      mDependency = nullptr;
      ComponentInterfaceList found;
      // Entries of another type can share the name, so the cast picks the first that fits. A
      // failed cast stores null, which leaves mDependency null when no entry fits.
      if (owner && owner->getInterfaces(&found, nullptr, "aU32", this, true))
         for (ComponentInterface* iface : found)
            if ((mDependency = dynamic_cast<ComponentProperty<U32>*>(iface)) != nullptr)
               break;
      // A missing dependency does not fail the registration; callers must check getDependency()
      // for null.
      return true;
   }

   ComponentProperty<U32>* getDependency() const { return mDependency; }
   U32 getMyId() const { return mMyId; }

   DECLARE_CONOBJECT(CachedInterfaceExampleComponent);

private:
   static U32 smInstanceCount;
   U32 mMyId;
   ComponentProperty<U32> mMyProperty;
   // Points into another component and is valid only while that component exists.
   ComponentProperty<U32>* mDependency = nullptr;
};

U32 CachedInterfaceExampleComponent::smInstanceCount = 0;
IMPLEMENT_CONOBJECT(CachedInterfaceExampleComponent);

CreateUnitTest(TestComponentInterfacing, "Components/Composition")
{
   void run() override
   {
      SimComponent* testComponent = new SimComponent;
      CachedInterfaceExampleComponent* componentA = new CachedInterfaceExampleComponent;
      CachedInterfaceExampleComponent* componentB = new CachedInterfaceExampleComponent;

      // Both components are registered and attached before the owner is registered. Each is
      // expected to find the other's property afterwards, so both properties must be published
      // before either component searches.
      test(componentA->registerObject(), "Failed to register componentA");
      test(componentB->registerObject(), "Failed to register componentB");
      test(testComponent->addComponent(componentA), "Failed to add component a to testComponent");
      test(testComponent->addComponent(componentB), "Failed to add component b to testComponent");
      test(componentA->getOwner() == testComponent, "componentA is not owned by testComponent");
      test(componentB->getOwner() == testComponent, "componentB is not owned by testComponent");
      test(testComponent->registerObject(), "Failed to register testComponent");

      for (CachedInterfaceExampleComponent* component : {componentA, componentB})
      {
         ComponentProperty<U32>* other = component->getDependency();
         // test() hands back its condition, so a failed check skips the dereferences that depend
         // on it.
         if (!test(other != nullptr, "Pointer to dependent interface is NULL"))
            continue;
         if (!test(other->get() != nullptr && other->isValid(), "Pointer to interface data is bogus."))
            continue;
         // Equal numbers would mean that a component had found its own property instead of its
         // sibling's.
         test(*other->get() != component->getMyId(), "Two of me have the same ID, bad!");
      }

      // The parent takes its components with it.
      if (testComponent->isProperlyAdded())
         testComponent->deleteObject();
      else
      {
         // Detaching first leaves both components to the loop below, which disposes of each one by
         // whether it was registered.
         testComponent->removeComponent(componentA);
         testComponent->removeComponent(componentB);
         delete testComponent;
         for (CachedInterfaceExampleComponent* component : {componentA, componentB})
            if (component->isProperlyAdded())
               component->deleteObject();
            else
               delete component;
      }
   }
};

CreateUnitTest(MoreAdvancedComponentTest, "Component/MoreAdvancedComponent")
{
   void run() override
   {
      SimComponent* parent = new SimComponent;
      SimpleComponent* simple = new SimpleComponent;
      MoreAdvancedComponent* advanced = new MoreAdvancedComponent;
      // Here the components are attached before they are registered, the reverse of the
      // composition test; the parent still comes last.
      parent->addComponent(simple);
      parent->addComponent(advanced);
      simple->registerObject();
      advanced->registerObject();
      parent->registerObject();

      test(parent->isProperlyAdded(), "Parent component not properly added!");
      // Asked only after the parent's registration, since the dependency comes from another
      // component of the tree.
      test(advanced->testDependentInterface(), "Dependent interface test failed.");

      // Once detached, the three objects are independent and the loop can dispose of each exactly
      // once.
      parent->removeComponent(simple);
      parent->removeComponent(advanced);
      // The casts give all list elements one type, which a braced list in a range-based for
      // requires. Registered objects go through deleteObject(), the others are deleted directly.
      for (SimComponent* object : {static_cast<SimComponent*>(simple), static_cast<SimComponent*>(advanced), parent})
         if (object->isProperlyAdded())
            object->deleteObject();
         else
            delete object;
   }
};

CreateUnitTest(TestSimpleComponent, "Components/SimpleComponent")
{
   void run() override
   {
      SimpleComponent* simple = new SimpleComponent;
      simple->registerObject();
      SimComponent* parent = new SimComponent;
      parent->addComponent(simple);
      parent->registerObject();

      // Finds the component's own interface directly, as the reference for the parent's answer.
      ComponentInterfaceList own;
      SimpleComponentInterface* first = nullptr;
      if (simple->getInterfaces(&own))
         for (ComponentInterface* iface : own)
            if ((first = dynamic_cast<SimpleComponentInterface*>(iface)) != nullptr)
               break;
      // Comparing pointers shows that the parent's lookup reaches its child and returns that very
      // interface, not merely one of the same type.
      test(first != nullptr && parent->getInterface<SimpleComponentInterface>() == first,
           "This really shouldn't be possible to fail given the setup of the test");
      test(true, "This should be unreachable if the test failed");
      test(true, "This should be unreachable if the test failed");

      // Detached before disposal so that the child is not also left to the parent.
      parent->removeComponent(simple);
      for (SimComponent* object : {static_cast<SimComponent*>(simple), parent})
         if (object->isProperlyAdded())
            object->deleteObject();
         else
            delete object;
   }
};
