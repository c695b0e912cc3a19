// The object side of a script's «new» and «datablock» blocks: what the interpreter's CreateObject and
// AddObject instructions do to objects. CreateObject makes (or, for datablocks and singletons, reuses)
// the object under construction; the interpreter then assigns the block's fields to it; AddObject
// registers it, preloads a datablock and places the object in its group.
#pragma once

#include "console/objects/sim.h"

class SimObject;

/// One declaration «new Class(name : parent, arguments) { ... }» as CreateObject sees it.
struct ObjectDeclaration
{
   const char* className = "";
   const char* objectName = "";   ///< "" for an unnamed object
   const char* parentName = "";   ///< the object whose fields are copied; "" for none
   bool isDatablock = false;      ///< a «datablock» block
   bool isInternal = false;       ///< the name is an internal name («new Class([name])»)
   bool isSingleton = false;      ///< a «singleton» block: an existing object of that name and class is reused
   S32 line = 0;                  ///< the declaration's line, for messages and the object's record
   const char* fileName = nullptr; ///< the running code block's file name
   S32 argc = 0;                  ///< the creation arguments after the name
   const char** argv = nullptr;
};

namespace Sim
{
   /// CreateObject: the object under construction, or null after printing why the declaration failed
   /// (the interpreter then jumps to the block's fail position). A reused object is already registered.
   SimObject* createDeclaredObject(const ObjectDeclaration& declaration);

   /// AddObject: registers the object unless it is registered already, preloads a datablock and places
   /// the object: outermost objects (placeAtRoot) in the group $instantGroup names or in RootGroup,
   /// nested ones in the enclosing group, or the enclosing set with RootGroup as their group. False after
   /// printing why, with the object deleted.
   bool addDeclaredObject(SimObject* object, bool placeAtRoot, SimObjectId enclosingId);
}
