// What the shape constructor's console methods share: the bound-shape check, name lookups that report what
// they cannot find under the method's name, numbers read from script text, and recording a call.
#pragma once

#include "console/console.h"
#include "math/mMatrix.h"
#include "ts/tsShapeConstructor.h"

#include <cstdlib>

namespace ShapeConstructorCalls
{
   /// The bound shape, or null after printing "TSShapeConstructor::<method>() - shape not loaded".
   inline TSShape* boundShape(TSShapeConstructor* constructor, const char* method)
   {
      if (!constructor->shape)
         Con::errorf("TSShapeConstructor::%s() - shape not loaded", method);
      return constructor->shape;
   }

   /// The node named so, -1 (after "<called>: Could not find node '<name>'") when there is none.
   inline S32 findNode(const TSShape* shape, const char* called, const char* name)
   {
      const S32 node = shape->findNode(name);
      if (node < 0)
         Con::errorf("%s: Could not find node '%s'", called, name);
      return node;
   }

   inline S32 findObject(const TSShape* shape, const char* called, const char* name)
   {
      const S32 object = shape->findObject(name);
      if (object < 0)
         Con::errorf("%s: Could not find object '%s'", called, name);
      return object;
   }

   inline S32 findSequence(const TSShape* shape, const char* called, const char* name)
   {
      const S32 seq = shape->findSequence(name);
      if (seq < 0)
         Con::errorf("%s: Could not find sequence named '%s'", called, name);
      return seq;
   }

   inline TSMesh* findMesh(const TSShape* shape, const char* called, const char* name)
   {
      TSMesh* mesh = shape->findMesh(name);
      if (!mesh)
         Con::errorf("%s: Could not find mesh '%s'", called, name);
      return mesh;
   }

   /// A method's hold on the sequence its first argument names: the bound shape (null when none is bound)
   /// and the sequence's index (-1 when there is none of that name); true when both are there. Either
   /// failure has been reported.
   struct SequenceCall
   {
      TSShape* shape = nullptr;
      S32 index = -1;

      explicit operator bool() const { return index >= 0; }
      TSShape::Sequence& seq() const { return shape->sequences[index]; }
   };

   inline SequenceCall sequenceCall(TSShapeConstructor* constructor, const char* method, const char** argv)
   {
      SequenceCall call;
      call.shape = boundShape(constructor, method);
      if (call.shape)
         call.index = findSequence(call.shape, argv[0], argv[2]);
      return call;
   }

   /// Script numbers: base 10, text that is no number reads as 0.
   inline S32 toInt(const char* text)
   {
      return S32(std::strtol(text, nullptr, 10));
   }
   inline F32 toFloat(const char* text)
   {
      return F32(std::strtod(text, nullptr));
   }

   /// Records the call (argv as the console passes it: name, object, then the script arguments).
   inline void record(TSShapeConstructor* constructor, S32 argc, const char** argv)
   {
      constructor->changeCommands.add(argv[0], argc - 2, argv + 2);
   }

   /// A matrix of a rotation and a position.
   inline MatrixF transformOf(const QuatF& rotation, const Point3F& position)
   {
      MatrixF m;
      rotation.setMatrix(&m);
      m.setPosition(position);
      return m;
   }
}
