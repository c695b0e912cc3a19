// Component objects: the component list, publishing interfaces up the tree, registering and removing whole
// trees, and their text form.
#include "console/components/simComponent.h"

#include "console/consoleTypes.h"
#include "core/stream/stream.h"

// Keeps components in a tree: each holder lists its components, and each component points back to
// its direct holder through mParentComponent. mOwner is a second link, set to the holder on adding
// and to the root of the tree on registration; interfaces climb along it. Registering an object
// publishes the interfaces of its whole tree, then registers every component below it. Removing it
// unregisters them and deletes them. Each list has its own lock, which addComponent and
// removeComponent let go while callbacks run, so they check everything again afterwards.
IMPLEMENT_CO_NETOBJECT_V1(SimComponent);

namespace
{
   void writeIndent(Stream& stream, U32 tabStop)
   {
      for (U32 i = 0; i < tabStop; ++i)
         stream.writeText("   ");
   }

   const char* nameOrEmpty(SimObject* object)
   {
      return object->getName() ? object->getName() : "";
   }

   /// Holds a component lock for a scope, when it could be taken.
   class ComponentLock
   {
   public:
      // A null mutex counts as not taken, and the destructor then unlocks nothing. Callers that
      // must not go on without the lock ask taken().
      explicit ComponentLock(Mutex* mutex) : mMutex(mutex), mTaken(mutex && mutex->lock(true)) {}
      ~ComponentLock()
      {
         if (mTaken)
            mMutex->unlock();
      }
      ComponentLock(const ComponentLock&) = delete;
      ComponentLock& operator=(const ComponentLock&) = delete;
      bool taken() const { return mTaken; }

   private:
      Mutex* mMutex;
      bool mTaken;
   };
}

SimComponent::SimComponent() : mComponentLock(Mutex::create())
{
   mEnabled = true;
   mNSLinkMask = LinkClassName | LinkSuperClassName;
}

SimComponent::~SimComponent()
{
   // For an object that went through onRemove the list is already empty here; this call serves
   // objects that were never registered.
   releaseComponents();
   if (SimComponent* parent = mParentComponent)
   {
      ComponentLock lock(parent->mComponentLock);
      // A component deleted on its own takes itself out of its holder's list, so the holder is not
      // left with a dangling pointer.
      parent->mComponentList.remove(this);
      mParentComponent = nullptr;
   }
   // The directories above must not keep pointers to interfaces that go with this component.
   for (SimObjectPtr<SimComponent>& holder : mDirectoriesHoldingMine)
      if (!holder.isNull())
         holder->mInterfaceCache.removeOwner(this);
   // The lock goes last, since releaseComponents above still takes it.
   delete mComponentLock;
}

void SimComponent::initPersistFields()
{
   addGroup("Component");
   addProtectedField("Template", TypeBool, Offset(mTemplate, SimComponent), &setIsTemplateField,
                     &defaultProtectedGetFn, 1, nullptr,
                     "Places the object in a component set for later use in new levels.");
   endGroup("Component");
   Parent::initPersistFields();
}

bool SimComponent::setIsTemplateField(ConsoleObject* object, const char* data)
{
   // The text is parsed and stored here through setIsTemplate, so false tells the field code that
   // there is nothing left to store.
   static_cast<SimComponent*>(object)->setIsTemplate(stringToBool(data));
   return false;
}

// --- the component list ----------------------------------------------------------------------------------

const char* SimComponent::refusalToAdd(SimComponent* component) const
{
   // Walking up the holders of this component finds the newcomer when it would contain itself.
   for (const SimComponent* holder = this; holder; holder = holder->mParentComponent)
      if (holder == component)
         return "it would become a component of itself";
   // A component held elsewhere must be removed there before it can be added here, so it never
   // stands in two lists. This object as the holder is no reason to refuse.
   if (component->mParentComponent && component->mParentComponent != this)
      return "it belongs to another component";
   return nullptr;
}

bool SimComponent::addComponent(SimComponent* component)
{
   if (!component)
      return false;
   {
      // The inner scope releases the lock before onComponentAdd runs, so the callback can work
      // with this object's list.
      ComponentLock lock(mComponentLock);
      if (!lock.taken())
         return false;
      // Adding a component twice succeeds without a second entry or a second callback.
      if (mComponentList.contains(component))
         return true;
   }
   if (const char* why = refusalToAdd(component))
   {
      Con::errorf("SimComponent::addComponent - %s(%d) cannot be added to %s(%d): %s", nameOrEmpty(component),
                  S32(component->getId()), nameOrEmpty(this), S32(getId()), why);
      return false;
   }

   // The component's answer is a script call, which may delete either object or add the component
   // elsewhere; the list is checked again afterwards.
   SimObjectPtr<SimComponent> self(this);
   // These references turn null when their object is deleted, which the plain pointers would not
   // show.
   SimObjectPtr<SimComponent> held(component);
   // A component can refuse its holder by returning false; neither the list nor its links have
   // been touched by then.
   if (!component->onComponentAdd(this))
      return false;
   if (self.isNull() || held.isNull())
      return false;

   ComponentLock lock(mComponentLock);
   if (!lock.taken())
      return false;
   // The callback may itself have added the component here; that counts as success, and a second
   // entry would break the rule of one entry per component.
   if (mComponentList.contains(component))
      return true;
   if (refusalToAdd(component))
      return false;
   // Both links name the direct holder for now. Registration later points mOwner at the root,
   // while mParentComponent stays with the holder.
   component->mOwner = this;
   component->mParentComponent = this;
   mComponentList.push_back(component);
   return true;
}

bool SimComponent::removeComponent(SimComponent* component)
{
   if (!component)
      return false;
   {
      ComponentLock lock(mComponentLock);
      if (!lock.taken() || !mComponentList.contains(component))
         return false;
   }

   SimObjectPtr<SimComponent> self(this);
   SimObjectPtr<SimComponent> held(component);
   // The callback runs while the component is still in the list and linked to this object, so its
   // script can still look at both.
   component->onComponentRemove(this);
   // A component deleted meanwhile has left the list by itself; a deleted holder took it along.
   if (self.isNull() || held.isNull())
      return true;

   ComponentLock lock(mComponentLock);
   // The links are cleared only if this call took the component out. If the callback had already
   // removed it, it may belong to another holder by now, and clearing would cut it off from that
   // one.
   if (mComponentList.remove(component))
   {
      component->mOwner = nullptr;
      component->mParentComponent = nullptr;
   }
   return true;
}

// Lets the components go without deleting them and without calling onComponentRemove. With the
// parent link cleared, refusalToAdd lets another holder take them.
bool SimComponent::clearComponents()
{
   ComponentLock lock(mComponentLock);
   for (SimComponent* component : mComponentList)
      component->mParentComponent = nullptr;
   mComponentList.clear();
   return true;
}

// Deletes the components, unlike clearComponents. The list is emptied from the front rather than
// iterated, because deleting one component may change the list.
void SimComponent::releaseComponents()
{
   ComponentLock lock(mComponentLock);
   while (!mComponentList.empty())
   {
      SimComponent* component = mComponentList.first();
      mComponentList.erase(U32(0));
      // Without this the component's destructor would go back to this object's lock and list while
      // they are in use here.
      component->mParentComponent = nullptr;
      // A registered component goes through deleteObject, so that its onRemove runs; one never
      // registered is deleted directly. One already removed is on its way out and is left alone.
      if (component->isProperlyAdded())
         component->deleteObject();
      else if (!component->isRemoved())
         delete component;
   }
}

bool SimComponent::onComponentAdd(SimComponent* target)
{
   // An object that is not registered has no script methods to tell.
   if (isProperlyAdded())
   {
      // The longest 32-bit value, "-2147483648", takes 12 bytes with its terminator, so 16 are
      // enough.
      char idText[16];
      dSprintf(idText, sizeof(idText), "%d", target ? S32(target->getId()) : 0);
      // The script method's result is not used: a script cannot refuse the holder, only an
      // override of this method can.
      Con::executef3(this, "onComponentAdd", idText);
   }
   return true;
}

void SimComponent::onComponentRemove(SimComponent* target)
{
   if (isProperlyAdded())
   {
      char idText[16];
      dSprintf(idText, sizeof(idText), "%d", target ? S32(target->getId()) : 0);
      Con::executef3(this, "onComponentRemove", idText);
   }
}

bool SimComponent::onComponentRegister(SimComponent* owner)
{
   // During registration the owner passed in is the root of the tree, not the direct holder.
   mOwner = owner;
   return true;
}

void SimComponent::onComponentUnRegister()
{
   mOwner = nullptr;
}

// --- interfaces ------------------------------------------------------------------------------------------

bool SimComponent::getInterfaces(ComponentInterfaceList* list, const char* type, const char* name,
                                 const SimComponent* owner, bool notOwner)
{
   // Only this component's own directory is searched. The list may be null when the caller just
   // wants to know whether a match exists.
   return mInterfaceCache.enumerate(list, type, name, owner, notOwner) > 0;
}

bool SimComponent::registerCachedInterface(const char* type, const char* name, SimComponent* interfaceOwner,
                                           ComponentInterface* iface)
{
   Vector<SimComponent*> visited;
   // The entry goes into this component's directory and into that of every owner above it. Called
   // on a component whose owner is the root, it fills two directories, so a search at the root
   // finds it too.
   for (SimComponent* directory = this; directory; directory = directory->mOwner)
   {
      // Owners that moved between trees could in principle point at each other.
      if (visited.contains(directory))
         break;
      visited.push_back(directory);
      // A directory that already has the entry ends the walk with false; the directories below it
      // keep what they were given.
      if (!directory->mInterfaceCache.add(type, name, interfaceOwner, iface))
         return false;
      if (interfaceOwner)
      {
         // Each directory is remembered once, however many interfaces it holds, because the
         // destructor's removeOwner call drops all of this owner's entries together.
         bool known = false;
         for (const SimObjectPtr<SimComponent>& holder : interfaceOwner->mDirectoriesHoldingMine)
            known = known || holder == directory;
         if (!known)
            interfaceOwner->mDirectoriesHoldingMine.push_back(directory);
      }
      if (iface)
         iface->setOwner(interfaceOwner);
   }
   return true;
}

// --- registration ----------------------------------------------------------------------------------------

bool SimComponent::processArguments(S32 argc, const char** argv)
{
   // An unknown name is logged and skipped, and a refused component is reported by addComponent;
   // neither stops the remaining arguments or changes the result.
   for (S32 i = 0; i < argc; ++i)
   {
      SimComponent* component = nullptr;
      if (Sim::findObject(argv[i], component))
         addComponent(component);
      else
         Con::printf("SimComponent::processArguments - Invalid Component Object \"%s\"", argv[i]);
   }
   return true;
}

void SimComponent::publishInterfaces(SimComponent* node, SimComponent* root)
{
   node->registerInterfaces(root);
   ComponentLock lock(node->mComponentLock);
   for (U32 i = 0; i < node->mComponentList.size(); ++i)
   {
      SimComponent* child = node->mComponentList[i];
      // The owner is set just for this call, so that an interface the child registers on itself
      // also climbs to the root's directory. The lasting owner comes later, from
      // onComponentRegister.
      child->mOwner = root;
      child->registerInterfaces(root);
      child->mOwner = nullptr;
      publishInterfaces(child, root);
   }
}

bool SimComponent::registerSubtree(SimComponent* node, SimComponent* root)
{
   ComponentLock lock(node->mComponentLock);
   for (U32 i = 0; i < node->mComponentList.size(); ++i)
   {
      SimComponent* child = node->mComponentList[i];
      // A component is registered before its own components. The first one to return false ends
      // the whole walk, and that false becomes the result of onAdd.
      if (!child->onComponentRegister(root) || !registerSubtree(child, root))
         return false;
   }
   return true;
}

void SimComponent::unregisterSubtree(SimComponent* node)
{
   ComponentLock lock(node->mComponentLock);
   for (U32 i = 0; i < node->mComponentList.size(); ++i)
   {
      SimComponent* child = node->mComponentList[i];
      // Clears the owner of each component but leaves the lists and parent links as they are;
      // taking the tree apart is left to releaseComponents.
      child->onComponentUnRegister();
      unregisterSubtree(child);
   }
}

bool SimComponent::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Publishing for the whole tree comes before any onComponentRegister, so a component can look
   // up another's interfaces there, whatever their order in the tree.
   publishInterfaces(this, this);
   return registerSubtree(this, this);
}

void SimComponent::onRemove()
{
   // The components are unregistered while the tree is still whole, and deleted before the parent
   // class removes this object.
   unregisterSubtree(this);
   releaseComponents();
   Parent::onRemove();
}

// --- text form -------------------------------------------------------------------------------------------

bool SimComponent::writeField(StringTableEntry fieldName, const char* value)
{
   // The tree sets the owner itself when components are added and registered, so the field is left
   // out of the written text.
   if (dStricmp(fieldName, "owner") == 0)
      return false;
   return Parent::writeField(fieldName, value);
}

void SimComponent::write(Stream& stream, U32 tabStop, U32 flags)
{
   // A busy lock does not stop the write.
   const bool locked = mComponentLock && mComponentLock->lock(false);

   // An unselected component writes nothing of its own but still passes the call on, at the same
   // indent. If A is not selected and its component B is, B appears where A would have stood.
   if ((flags & SelectedOnly) && !isSelected())
   {
      for (SimComponent* component : mComponentList)
         component->write(stream, tabStop, flags);
   }
   else
   {
      writeIndent(stream, tabStop);
      // An object without a name gives empty parentheses, as in "new SimComponent() {".
      stream.writeText(String::ToString("new %s(%s) {\r\n", getClassName(), nameOrEmpty(this)).utf8());
      writeFields(stream, tabStop + 1);
      if (!mComponentList.empty())
      {
         stream.writeText("\r\n");
         writeIndent(stream, tabStop + 1);
         stream.writeText(
            "// Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or SimSet.\r\n\r\n");
         for (SimComponent* component : mComponentList)
            component->write(stream, tabStop + 1, flags);
      }
      writeIndent(stream, tabStop);
      stream.writeText("};\r\n");
   }

   // Unlocks only what was locked above, as the write may have gone ahead without the lock.
   if (locked)
      mComponentLock->unlock();
}

// --- console methods -------------------------------------------------------------------------------------

ConsoleMethod(SimComponent, addComponents, bool, 3, 64,
              "%obj.addComponents( %compObjName, %compObjName2, ... );\n"
              "@param compObjName The name or id of a component to add; further components may follow.\n"
              "@return Always true.")
{
   // A component's onComponentAdd may delete this object: the rest is not added then.
   SimObjectHold hold(object);
   // Slots 0 and 1 hold the method name and the object, so the component names start at 2. The
   // hold is asked before each round, since object must not be used once it is deleted.
   for (S32 i = 2; i < argc && !hold.deleted(); ++i)
   {
      SimComponent* component = nullptr;
      if (Sim::findObject(argv[i], component))
         object->addComponent(component);
      else
         Con::printf("SimComponent::addComponents - Invalid Component Object \"%s\"", argv[i]);
   }
   return true;
}

ConsoleMethod(SimComponent, removeComponents, bool, 3, 64,
              "%obj.removeComponents( %compObjName, %compObjName2, ... );\n"
              "@param compObjName The name or id of a component to remove; further components may follow.\n"
              "@return Always true.")
{
   // A component's onComponentRemove may delete this object: the rest is not removed then.
   SimObjectHold hold(object);
   // Names start at slot 2 here too, and a name that finds nothing is logged without ending the
   // loop.
   for (S32 i = 2; i < argc && !hold.deleted(); ++i)
   {
      SimComponent* component = nullptr;
      if (Sim::findObject(argv[i], component))
         object->removeComponent(component);
      else
         Con::printf("SimComponent::removeComponents - Invalid Component Object \"%s\"", argv[i]);
   }
   return true;
}

ConsoleMethod(SimComponent, getComponentCount, S32, 2, 2,
              "() Get the current component count\n"
              "@return The number of components in this component's list.")
{
   return S32(object->getComponentCount());
}

ConsoleMethod(SimComponent, getComponent, S32, 3, 3,
              "(idx) Get the component corresponding to the given index.\n"
              "@param idx An index from 0 to getComponentCount() - 1.\n"
              "@return The component's id, or 0 for an index out of range.")
{
   const S32 index = dAtoi(argv[2]);
   // A negative index is caught before the conversion, which would turn -1 into 4294967295.
   SimComponent* component = index >= 0 ? object->getComponent(U32(index)) : nullptr;
   if (!component)
   {
      Con::errorf("SimComponent::getComponent - Invalid index %d", index);
      return 0;
   }
   return S32(component->getId());
}

ConsoleMethod(SimComponent, setEnabled, void, 3, 3,
              "(enabled) Sets or unsets the enabled flag\n"
              "@param enabled Whether the component is enabled.")
{
   // A disabled component stays in its holder's list, but DynamicConsoleMethodComponent passes it
   // over when forwarding calls.
   object->setEnabled(stringToBool(argv[2]));
}

ConsoleMethod(SimComponent, isEnabled, bool, 2, 2,
              "() Check whether SimComponent is currently enabled\n"
              "@return The enabled flag.")
{
   return object->isEnabled();
}

ConsoleMethod(SimComponent, setIsTemplate, void, 3, 3,
              "(template) Sets or unsets the template flag\n"
              "@param template Whether the component is a template.")
{
   // Sets the same flag as the "Template" field, with the same reading of the text.
   object->setIsTemplate(stringToBool(argv[2]));
}

ConsoleMethod(SimComponent, getIsTemplate, bool, 2, 2,
              "() Check whether SimComponent is currently a template\n"
              "@return The template flag.")
{
   return object->getIsTemplate();
}
