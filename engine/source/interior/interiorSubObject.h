// InteriorSubObject: a scene object that belongs to an interior's geometry and acts for it in the scene
// graph (a mirror is the only kind). An interior's detail levels keep the sub-objects read with them,
// without an owner; an instance takes bound copies through clone.
//
// Interior files store them as a keyed stream: a U32 key naming the kind, then the kind's body.
#pragma once

#include "sceneGraph/sceneObject.h"

class InteriorInstance;
class Stream;

class InteriorSubObject : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// The stream key of the mirror.
   static constexpr U32 MirrorSubObjectKey = 1;

   /// The stream key of the kind.
   virtual U32 getSubObjectKey() const = 0;
   /// Reads the body after the key; the base reads nothing.
   virtual bool readBody(Stream& stream);
   virtual bool writeBody(Stream& stream) const;
   virtual bool isDetailDependent() const = 0;
   /// The interior zone the sub-object stands in.
   virtual U32 getZone() const = 0;
   /// The owner moved or changed scale.
   virtual void noteTransformChange() {}
   /// A new sub-object like this one, bound to the owner; the caller owns it.
   virtual InteriorSubObject* clone(InteriorInstance* owner) const = 0;

   /// One item of the sub-object stream: the new sub-object, or null for a key of no known kind (with a
   /// console error) or a body that does not read.
   static InteriorSubObject* readFromStream(Stream& stream);
   /// Writes the key, then the body.
   bool writeToStream(Stream& stream) const;

   InteriorInstance* owner = nullptr; ///< null in the copies an interior keeps
};
