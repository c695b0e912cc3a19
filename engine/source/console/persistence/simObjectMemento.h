// SimObjectMemento: an object captured as its script text, kept in memory and re-created later by
// evaluating that text. The editors keep mementos for undo. A memento has no link to the object it
// captured; saving again replaces what it held.
#pragma once

#include "core/util/str.h"
#include "platform/platform.h"

class SimObject;

class SimObjectMemento
{
public:
   SimObjectMemento() = default;
   virtual ~SimObjectMemento();
   SimObjectMemento(const SimObjectMemento&) = delete;
   SimObjectMemento& operator=(const SimObjectMemento&) = delete;

   /// Captures the object's text form (without its name, which is kept aside) and its name.
   void save(SimObject* object);
   /// Re-creates the captured object under its old name, or that name with a number when it is taken.
   /// A datablock is redefined in place. Null when nothing was saved or the text makes no object.
   SimObject* restore() const;

   /// The captured text (null before the first save) and the name the object had.
   const char* getState() const { return mState; }
   const String& getObjectName() const { return mObjectName; }
   bool isDatablock() const { return mIsDatablock; }

private:
   char* mState = nullptr;
   String mObjectName;
   bool mIsDatablock = false;
};
