// ShapePart: a piece of a broken shape instance, flying off as debris: some of the instance's mesh
// objects, drawn with its node transforms and materials. The instance is shared by all its parts and not
// owned by them; the part owns only its object list.
#pragma once

#include "core/util/tVector.h"
#include "math/mBox.h"
#include "math/mPoint3.h"
#include "ts/tsShapeInstance.h"

class MRandomR250;
class TSRenderParams;

class ShapePart
{
public:
   /// An empty part of source.
   explicit ShapePart(TSShapeInstance* source);
   /// A part holding one object of source, or empty when that object is hidden (visibility below 0.01).
   ShapePart(TSShapeInstance* source, S32 objectIndex);

   /// Appends the parts of one subshape to parts, walking its node trees from each root. At each node a
   /// draw against the shatter probability (one per depth, the last reused below depth levels) decides
   /// whether the node's objects fly apart, each alone; if not, a draw against the break probability
   /// decides whether they leave the part of the parent node for a new one. Without a shatter array every
   /// object shatters. Parts left empty are dropped; the rest get their bounds.
   static void breakShape(TSShapeInstance* source, S32 subshape, Vector<ShapePart*>& parts, const F32* shatter,
                          const F32* breakProbabilities, S32 depth);

   /// box, center and radius from the objects' detail-0 meshes at their current node transforms and frames.
   void computeBounds();
   /// Draws every object at object detail od with the source's materials.
   void render(S32 od, const TSRenderParams& params);

   /// The generator the breaks draw from, reserved for them.
   static MRandomR250& random();

   TSShapeInstance* source;
   Box3F box;
   Point3F center;
   F32 radius = 0.0f;
   /// The object detail the part is drawn at; -1 draws nothing.
   S32 currentObjectDetail = 0;
   Vector<TSShapeInstance::MeshObjectInstance*> objects;

private:
   static void breakNode(TSShapeInstance* source, ShapePart* current, S32 node, Vector<ShapePart*>& parts,
                         const F32* shatter, const F32* breakProbabilities, S32 depth);
   /// Adds the object unless it is hidden.
   void addObject(S32 objectIndex);
};
