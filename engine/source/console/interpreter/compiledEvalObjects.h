// The object-creation half of the interpreter: what the instructions CreateObject, AddObject and
// SetObjectInternal do with the object model (class registry, registration, names and groups).
//
// The interpreter keeps the declaration's stacks (creation stack, integer stack) and its jumps; these
// functions only create, register, place and find objects, and report each failure on the console.
#pragma once

#include "core/stringTable.h"

class CodeBlock;
class SimObject;

namespace CompiledEvalObjects
{
   /// CreateObject of a declaration whose argument vector is argv: argv[1] the class name, argv[2] the
   /// object name, argv[3...] the constructor arguments. *object receives the new (or reused) object. False
   /// when the declaration fails (the caller jumps to its fail position); *object is then null.
   bool createObject(CodeBlock* block, StringTableEntry parentName, bool isDatablock, bool isInternal,
                     bool isSingleton, U32 line, U32 argc, const char** argv, SimObject** object);

   /// AddObject: registers the object under construction (unless it already is) and places it.
   /// enclosingId is the integer on top of the interpreter's stack (a child's enclosing object). On success
   /// *id receives the object's id. False when registration or preloading failed, or when the object's
   /// script deleted it meanwhile: the object is gone (the caller jumps to the fail position).
   bool addObject(SimObject* object, bool placeAtRoot, S64 enclosingId, U32* id);

   /// SetObjectInternal: the id of the member of object (a set) with that internal name, searching nested
   /// sets when recursive; 0 when there is none, when object is null, or (with an error naming ip) when
   /// object is not a set.
   U32 findInternalChild(CodeBlock* block, U32 ip, SimObject* object, const char* internalName, bool recursive);

   /// Deletes an object under construction that was never registered (its script was stopped).
   void abandon(SimObject* object);
}
