// Shape parts: breaking an instance's node trees into debris pieces, their bounds and their drawing.
#include "ts/shapePart.h"

#include "math/mRandom.h"
#include "ts/tsMesh.h"
#include "ts/tsMeshTriangles.h"

// Cuts one subshape of an instance into heap-allocated parts, then sizes and draws them.
// breakShape finds the root nodes and hands each to breakNode, which recurses down the tree and
// fills parts through addObject. Empty parts are deleted and bounds computed only after the trees
// are walked. A part points straight into the instance's meshObjects, so the instance must outlive
// it and that array must not be reallocated meanwhile.
ShapePart::ShapePart(TSShapeInstance* source)
   : source(source), box(Point3F(0, 0, 0), Point3F(0, 0, 0)), center(0, 0, 0)
{
}

ShapePart::ShapePart(TSShapeInstance* source, S32 objectIndex) : ShapePart(source)
{
   addObject(objectIndex);
}

MRandomR250& ShapePart::random()
{
   // Built on first use and kept between calls, so successive breaks continue one random sequence.
   static MRandomR250 generator;
   return generator;
}

void ShapePart::addObject(S32 objectIndex)
{
   if (objectIndex < 0 || U32(objectIndex) >= source->meshObjects.size())
      return;
   TSShapeInstance::MeshObjectInstance& record = source->meshObjects[objectIndex];
   if (record.visibility >= 0.01f)
      objects.push_back(&record);
}

void ShapePart::breakShape(TSShapeInstance* source, S32 subshape, Vector<ShapePart*>& parts, const F32* shatter,
                           const F32* breakProbabilities, S32 depth)
{
   const TSShape* shape = source->getShape();
   if (subshape >= 0 && U32(subshape) < shape->subshapeNodeStart.size() &&
       U32(subshape) < shape->subshapeNodeCount.size())
   {
      // Every tree of the subshape: its first node is a root, and later roots hold objects too.
      const S64 start = getMax(shape->subshapeNodeStart[subshape], 0);
      // The sum is taken in 64 bits so it cannot overflow, then cut to the node count: start 10,
      // count 5 and 12 nodes visit nodes 10 and 11.
      const S64 end = getMin<S64>(S64(shape->subshapeNodeStart[subshape]) + shape->subshapeNodeCount[subshape],
                                  shape->nodes.size());
      for (S64 n = start; n < end; ++n)
         if (shape->nodes[U32(n)].parentIndex < 0)
            breakNode(source, nullptr, S32(n), parts, shatter, breakProbabilities, depth);
   }

   // Covers the whole vector, including parts the caller had already put there. After an erase the
   // next part sits in slot i, so i stays.
   for (U32 i = 0; i < parts.size();)
   {
      if (parts[i]->objects.empty())
      {
         delete parts[i];
         parts.erase(i);
         continue;
      }
      parts[i]->computeBounds();
      ++i;
   }
}

void ShapePart::breakNode(TSShapeInstance* source, ShapePart* current, S32 node, Vector<ShapePart*>& parts,
                          const F32* shatter, const F32* breakProbabilities, S32 depth)
{
   const TSShape* shape = source->getShape();
   const F32 shatterChance = shatter ? shatter[0] : 1.0f;
   const F32 breakChance = breakProbabilities ? breakProbabilities[0] : 1.0f;
   // The next level takes the next probabilities until depth runs out; below that it keeps these.
   const F32* childShatter = shatter;
   const F32* childBreak = breakProbabilities;
   S32 childDepth = depth;
   // With depth 3 the root uses entry 0, its children entry 1 and everything deeper entry 2. If
   // either array is null, neither pointer moves.
   if (depth > 1 && shatter && breakProbabilities)
   {
      ++childShatter;
      ++childBreak;
      --childDepth;
   }

   const TSShape::Node& record = shape->nodes[node];
   const bool shatters = !shatter || random().randF() < shatterChance;
   if (shatters)
   {
      for (S32 o = record.firstObject; o >= 0; o = shape->objects[o].nextSibling)
         parts.push_back(new ShapePart(source, o));
      // A shattered node leaves no part to join, so a child that does not shatter must open its
      // own.
      for (S32 c = record.firstChild; c >= 0; c = shape->nodes[c].nextSibling)
         breakNode(source, nullptr, c, parts, childShatter, childBreak, childDepth);
      return;
   }

   ShapePart* part = current;
   // The draw precedes the null test, so it is consumed even when a new part is needed anyway;
   // swapping them would change the random numbers later nodes get.
   if (!breakProbabilities || random().randF() < breakChance || !part)
   {
      part = new ShapePart(source);
      parts.push_back(part);
   }
   for (S32 o = record.firstObject; o >= 0; o = shape->objects[o].nextSibling)
      part->addObject(o);
   for (S32 c = record.firstChild; c >= 0; c = shape->nodes[c].nextSibling)
      breakNode(source, part, c, parts, childShatter, childBreak, childDepth);
}

void ShapePart::computeBounds()
{
   // Starts inside out so that the first mesh box replaces both corners.
   box.minExtents.set(1e31f, 1e31f, 1e31f);
   box.maxExtents.set(-1e31f, -1e31f, -1e31f);
   for (const TSShapeInstance::MeshObjectInstance* record : objects)
   {
      TSMesh* mesh = record->getMesh(0);
      if (!mesh)
         continue;
      MatrixF transform(true);
      if (record->nodeIndex >= 0 && record->transforms && U32(record->nodeIndex) < record->transforms->size())
         transform = (*record->transforms)[record->nodeIndex];
      const S32 frame = TSMeshTriangles::clampFrame(*mesh, record->frame, TSMeshTriangles::Positions(*mesh).size());
      Box3F meshBox;
      mesh->computeBounds(transform, meshBox, frame, nullptr, nullptr);
      box.intersect(meshBox);
   }
   center = (box.minExtents + box.maxExtents) * 0.5f;
   // Half the box diagonal: a box 2 units on each side gives about 1.732.
   radius = (box.maxExtents - center).len();
}

void ShapePart::render(S32 od, const TSRenderParams& params)
{
   for (TSShapeInstance::MeshObjectInstance* record : objects)
      record->render(od, source->getMaterialList(), params);
}
