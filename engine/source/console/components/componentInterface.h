// Component interfaces: the small service directory of component trees. A component publishes named,
// typed interfaces; the other components of its tree find them by type and name patterns instead of
// knowing each other's classes.
#pragma once

#include "console/objects/simObject.h"

class SimComponent;

/// An interface a component publishes. Its owner is the component that registered it, held by an object
/// reference, so that the interface turns invalid when that component is deleted.
class ComponentInterface
{
public:
   ComponentInterface() = default;
   virtual ~ComponentInterface();
   ComponentInterface(const ComponentInterface&) = delete;
   ComponentInterface& operator=(const ComponentInterface&) = delete;

   virtual bool isValid() const;

   SimComponent* getOwner() const;
   void setOwner(SimComponent* owner);

private:
   SimObjectPtr<SimComponent> mOwner;
};

typedef Vector<ComponentInterface*> ComponentInterfaceList;

/// The interfaces published in one component's tree, in the order they were published.
class ComponentInterfaceCache
{
public:
   virtual ~ComponentInterfaceCache() = default;

   /// Refuses (false) an entry with the same type, name and owner as one already there.
   virtual bool add(const char* type, const char* name, const SimComponent* owner, ComponentInterface* iface);
   virtual void clear();
   /// The number of entries matching: owner (null for any; with notOwner any other), and type and name
   /// wildcard patterns ('*', '?'; ignoring case; null for any). Matches are appended to list when given.
   virtual U32 enumerate(ComponentInterfaceList* list, const char* type, const char* name,
                         const SimComponent* owner, bool notOwner = false) const;

   /// Drops every entry of that owner (the owner is going away and its interfaces with it).
   void removeOwner(const SimComponent* owner);
   U32 size() const { return mEntries.size(); }

private:
   struct Entry
   {
      ComponentInterface* iface;
      StringTableEntry type;
      StringTableEntry name;
      const SimComponent* owner;
   };

   Vector<Entry> mEntries;
};
