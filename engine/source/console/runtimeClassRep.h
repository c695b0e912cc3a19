// RuntimeClassRep: the record of a class that is registered with the console on demand instead of at
// start-up, and can be unregistered again. Until it is registered, the class cannot be created by name.
//
// The class declares DECLARE_RUNTIME_CONOBJECT(Class) in its body and IMPLEMENT_RUNTIME_CONOBJECT(Class) in
// its source file, then calls Class::dynRTClassRep.consoleRegister() / consoleUnRegister().
#pragma once

#include "console/consoleObject.h"
#include "console/consoleInternal.h"

template <class T>
class RuntimeClassRep : public AbstractClassRep
{
public:
   RuntimeClassRep(const char* name, AbstractClassRep* parent)
   {
      mClassName = name;
      parentClass = parent;
   }

   ConsoleObject* create() const override { return new T; }

   bool isRegistered() const { return mRegistered; }

   /// Puts the record on the class list (unless it is there), links the class's namespace under its
   /// parent's and declares the class's fields.
   void consoleRegister()
   {
      bool listed = false;
      for (AbstractClassRep* walk = getClassList(); walk; walk = walk->getNextClass())
         listed = listed || walk == this;
      if (!listed)
         registerClassRep(this);

      mNamespace = Con::lookupNamespace(StringTable::insert(mClassName));
      mNamespace->mClassRep = this;
      if (parentClass)
         Con::classLinkNamespaces(parentClass->getNameSpace(), mNamespace);

      FieldList& scratch = tempFieldList();
      scratch.clear();
      T::initPersistFields();
      mFieldList = scratch;
      scratch.clear();
      mRegistered = true;
   }

   /// Takes the record off the class list: the class can no longer be created by name.
   void consoleUnRegister()
   {
      removeClassRep(this);
      mRegistered = false;
   }

private:
   bool mRegistered = false;
};

#define DECLARE_RUNTIME_CONOBJECT(className)                                                                     \
   static RuntimeClassRep<className> dynRTClassRep;                                                              \
   static AbstractClassRep* getParentStaticClassRep();                                                           \
   static AbstractClassRep* getStaticClassRep();                                                                 \
   AbstractClassRep* getClassRep() const override

#define IMPLEMENT_RUNTIME_CONOBJECT(className)                                                                   \
   AbstractClassRep* className::getClassRep() const { return &className::dynRTClassRep; }                       \
   AbstractClassRep* className::getStaticClassRep() { return &dynRTClassRep; }                                  \
   AbstractClassRep* className::getParentStaticClassRep() { return Parent::getStaticClassRep(); }              \
   RuntimeClassRep<className> className::dynRTClassRep(#className, className::getParentStaticClassRep())
