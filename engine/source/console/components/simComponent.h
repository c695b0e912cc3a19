// SimComponent: a simulation object that owns an ordered list of child components ("behaviors") and a
// directory of the interfaces its tree publishes. Interfaces are published, and every component of the tree
// is given the root as its owner, when the root is registered; removing the root deletes the whole tree.
//
// A component belongs to at most one other component, and never to itself or to one of its own components.
#pragma once

#include "console/components/componentInterface.h"
#include "platform/threads/mutex.h"
#include "sim/netObject.h"

class SimComponent : public NetObject
{
   typedef NetObject Parent;

public:
   SimComponent();
   /// Deletes the components still in the list, and leaves the component that holds this one.
   ~SimComponent() override;

   /// The root of the tree being registered becomes the owner.
   virtual bool onComponentRegister(SimComponent* owner);
   virtual void onComponentUnRegister();
   /// Publishes this component's interfaces with owner (through registerCachedInterface); none here.
   virtual void registerInterfaces(SimComponent* owner) { VARNOK_UNUSED(owner); }

   /// Appends a component, which must agree (onComponentAdd); true when it is in the list afterwards.
   virtual bool addComponent(SimComponent* component);
   /// Takes a component out of the list (it is not deleted); false when it is not there.
   virtual bool removeComponent(SimComponent* component);
   /// Forgets every component without telling or deleting them.
   virtual bool clearComponents();
   /// Asked when this component is added to target; the script method "onComponentAdd" is told.
   virtual bool onComponentAdd(SimComponent* target);
   virtual void onComponentRemove(SimComponent* target);
   virtual void setIsTemplate(bool value) { mTemplate = value; }
   /// The interfaces of this component's directory that match (see ComponentInterfaceCache::enumerate).
   virtual bool getInterfaces(ComponentInterfaceList* list, const char* type = nullptr, const char* name = nullptr,
                              const SimComponent* owner = nullptr, bool notOwner = false);

   /// Publishes an interface owned by interfaceOwner in this directory and in those of every owner above;
   /// false when one of them has it already. The interface must live as long as interfaceOwner.
   bool registerCachedInterface(const char* type, const char* name, SimComponent* interfaceOwner,
                                ComponentInterface* iface);

   /// The first matching interface of class T, or null.
   template <class T>
   T* getInterface(const char* type = nullptr, const char* name = nullptr, const SimComponent* owner = nullptr,
                   bool notOwner = false)
   {
      ComponentInterfaceList found;
      if (!getInterfaces(&found, type, name, owner, notOwner))
         return nullptr;
      for (ComponentInterface* iface : found)
         if (T* typed = dynamic_cast<T*>(iface))
            return typed;
      return nullptr;
   }

   U32 getComponentCount() const { return mComponentList.size(); }
   SimComponent* getComponent(U32 index) const
   {
      return index < mComponentList.size() ? mComponentList[index] : nullptr;
   }
   SimComponent* getOwner() const { return mOwner; }
   bool getIsTemplate() const { return mTemplate; }
   Mutex* getComponentLock() const { return mComponentLock; }

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;
   bool writeField(StringTableEntry fieldName, const char* value) override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;

   static void initPersistFields();

   DECLARE_CONOBJECT(SimComponent);

protected:
   Vector<SimComponent*> mComponentList; ///< in the order added; this object owns them
   Mutex* mComponentLock;
   SimObjectPtr<SimComponent> mOwner;    ///< the root of the tree once it is registered; null for a root
   ComponentInterfaceCache mInterfaceCache;
   bool mTemplate = false;

private:
   /// Step of onAdd: publishes the interfaces of node's subtree with root as their owner.
   static void publishInterfaces(SimComponent* node, SimComponent* root);
   /// Step of onAdd: every component below node is registered with root; false at the first refusal.
   static bool registerSubtree(SimComponent* node, SimComponent* root);
   static void unregisterSubtree(SimComponent* node);
   /// Deletes (or destroys) the components of the list, emptying it.
   void releaseComponents();
   /// Why component cannot join this one, or null when it can.
   const char* refusalToAdd(SimComponent* component) const;

   static bool setIsTemplateField(ConsoleObject* object, const char* data);

   SimComponent* mParentComponent = nullptr; ///< the component whose list holds this one
   /// The components whose directories hold interfaces this one owns, to clean when it goes.
   Vector<SimObjectPtr<SimComponent>> mDirectoriesHoldingMine;
};
