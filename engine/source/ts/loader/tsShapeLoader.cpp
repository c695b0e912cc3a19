/*
 * Drives an import from scene to finished shape and supplies the frame arithmetic the build steps
 * share. buildShape lets the subclass fill subshapes, boundsNode and sequenceList, then runs the
 * steps in a fixed order, because later ones read the lists that earlier ones filled. The shape
 * under construction sits in a member until it is handed to the caller; a failed count check
 * deletes it and returns null. inverseScale, removeScale and completeAxes split scale from
 * rotation, so that a flattened transform still gives an invertible frame.
 */
#include "ts/loader/tsShapeLoader.h"

#include "console/console.h"
#include "math/mMathFn.h"
#include "ts/packedQuat.h"
#include "ts/tsShape.h"

#include <cstdio>

Vector<AppMaterial*> TSShapeLoader::importedMaterials;
String TSShapeLoader::shapePath;

TSShapeLoader::~TSShapeLoader()
{
   nodeRotCache.clear();
   nodeTransCache.clear();
   nodeScaleRotCache.clear();
   nodeScaleCache.clear();

   // The list is static, so it is emptied here to keep the next import from finding deleted
   // materials in it.
   for (AppMaterial* material : importedMaterials)
      delete material;
   importedMaterials.clear();

   delete boundsNode;
   boundsNode = nullptr;

   for (Subshape* subshape : subshapes)
   {
      for (AppNode* root : subshape->rootNodes)
         delete root;
      delete subshape;
   }
   subshapes.clear();

   for (AppSequence* sequence : sequenceList)
      delete sequence;
   sequenceList.clear();
   // nodeList and meshList entries belong to the branch nodes deleted above.
}

void TSShapeLoader::updateProgress(S32 major, const char* message, S32 minorCount, S32 minorIndex)
{
   F32 progress = F32(major) / 10.0f;
   if (minorCount != 0)
   {
      updateStepProgress(progress, message, minorCount, minorIndex);
      return;
   }
   char value[32];
   std::snprintf(value, sizeof(value), "%g", progress);
   Con::executefGlobal3("updateTSShapeLoadProgress", value, message);
}

void TSShapeLoader::updateStepProgress(F32 base, const char* message, S32 count, S32 index)
{
   // A step spans one tenth of the bar: base 0.8 with index 1 and count 4 gives 0.8 + 0.1 / 4 =
   // 0.825, and the text ends in "(2 of 4)". The count must not be zero.
   const F32 progress = base + F32(index) * 0.1f / F32(count);
   char value[32];
   std::snprintf(value, sizeof(value), "%g", progress);
   String text = String::ToString("%s (%d of %d)", message, index + 1, count);
   Con::executefGlobal3("updateTSShapeLoadProgress", value, text.utf8());
}

TSShape* TSShapeLoader::buildShape(const String& path)
{
   shapePath = path;
   shape = new TSShape;
   shape->smallestVisibleSize = 999999.0f;
   shape->smallestVisibleDetail = 0;

   updateProgress(2, "Enumerating scene...");
   enumerateScene();
   if (subshapes.empty())
   {
      delete shape;
      shape = nullptr;
      Con::errorf("Failed to load shape \"%s\", no subshapes found", path.utf8());
      return nullptr;
   }

   generateSubshapes();
   generateObjects();
   // Nodes and objects are counted before generateSequences uses their numbers as index set
   // members; animated materials can be counted once generateMaterialList has found them.
   bool fits = checkIndexedCounts("nodes", S32(shape->nodes.size())) &&
               checkIndexedCounts("objects", S32(shape->objects.size()));
   if (fits)
   {
      generateInitialStates();
      generateSkins();
      generateMaterialList();
      fits = checkIndexedCounts("animated materials", S32(shape->iflMaterials.size())) && generateSequences();
   }
   if (!fits)
   {
      delete shape;
      shape = nullptr;
      return nullptr;
   }
   updateProgress(9, "Initialising shape...");
   alignDetailMeshes();
   finalizeShape();

   TSShape* built = shape;
   shape = nullptr;
   return built;
}

bool TSShapeLoader::addSceneRoot(AppNode* node)
{
   if (node->isBounds())
   {
      if (boundsNode)
      {
         Con::warnf("More than one bounds node found");
         return false;
      }
      boundsNode = node;
      // The bounds node is kept out of the subshapes, so its meshes never reach meshList; they are
      // sampled here to give computeBounds points to read.
      for (S32 i = 0; i < node->getMeshCount(); ++i)
      {
         AppMesh* mesh = node->getMesh(i);
         mesh->sampleGeometry(0.0f, mesh->getTransform(0.0f));
      }
      return true;
   }
   if (node->isSequence())
      return false;

   if (subshapes.empty())
      subshapes.push_back(new Subshape);
   subshapes.last()->rootNodes.push_back(node);
   return true;
}

void TSShapeLoader::computeBounds(Box3F& box)
{
   // The box starts inside out, so that the first point sets both corners. Without points it stays
   // that way, which finalizeShape tests for.
   const F32 big = 3.4028235e38f;
   box.minExtents.set(big, big, big);
   box.maxExtents.set(-big, -big, -big);

   if (boundsNode && boundsNode->getMeshCount() > 0)
   {
      for (S32 i = 0; i < boundsNode->getMeshCount(); ++i)
         for (const Point3F& p : boundsNode->getMesh(i)->points)
            box.extend(p);
      return;
   }
   for (AppMesh* mesh : meshList)
   {
      if (!mesh)
         continue;
      MatrixF transform = mesh->getTransform(0.0f);
      removeScale(transform);
      for (const Point3F& p : mesh->points)
      {
         Point3F moved;
         transform.mulP(p, &moved);
         box.extend(moved);
      }
   }
}

Point3F TSShapeLoader::inverseScale(const MatrixF& matrix)
{
   Point3F inverse;
   for (S32 axis = 0; axis < 3; ++axis)
   {
      const F32 length = matrix.getColumn3F(axis).len();
      (&inverse.x)[axis] = length != 0.0f ? 1.0f / length : 0.0f;
   }
   return inverse;
}

void TSShapeLoader::completeAxes(MatrixF& matrix)
{
   Point3F axes[3];
   S32 zeroCount = 0;
   S32 kept = 0;
   S32 lost = 0;
   for (S32 a = 0; a < 3; ++a)
   {
      axes[a] = matrix.getColumn3F(a);
      // The squared length is compared, so an axis shorter than 0.000001 counts as lost.
      if (axes[a].lenSquared() < 1e-12f)
      {
         ++zeroCount;
         lost = a;
      }
      else
         kept = a;
   }
   if (zeroCount == 0)
      return;

   if (zeroCount == 3)
   {
      axes[0].set(1.0f, 0.0f, 0.0f);
      axes[1].set(0.0f, 1.0f, 0.0f);
      axes[2].set(0.0f, 0.0f, 1.0f);
   }
   else if (zeroCount == 1)
   {
      // x = y cross z, y = z cross x, z = x cross y.
      Point3F completed = mCross(axes[(lost + 1) % 3], axes[(lost + 2) % 3]);
      // The two remaining axes may still carry scale, so their cross product need not have unit
      // length.
      completed.normalizeSafe();
      axes[lost] = completed;
   }
   else
   {
      // One axis left: the two after it (in x, y, z order) are perpendicular unit axes, the first of
      // them built from the world axis least in line with it.
      Point3F along = axes[kept];
      along.normalize();
      const F32 dots[3] = {mFabs(along.x), mFabs(along.y), mFabs(along.z)};
      // With z kept as (0, 0, 1), world x is chosen; next becomes (0, 1, 0) and fills x, and (-1,
      // 0, 0) fills y, so x cross y is z again. The least component of a unit vector is at most
      // 0.58, so the cross product cannot vanish.
      const S32 least = dots[0] <= dots[1] && dots[0] <= dots[2] ? 0 : (dots[1] <= dots[2] ? 1 : 2);
      Point3F world(0.0f, 0.0f, 0.0f);
      (&world.x)[least] = 1.0f;
      Point3F next = mCross(along, world);
      next.normalize();
      axes[(kept + 1) % 3] = next;
      axes[(kept + 2) % 3] = mCross(along, next);
   }
   for (S32 a = 0; a < 3; ++a)
      matrix.setColumn(a, axes[a]);
}

void TSShapeLoader::removeScale(MatrixF& matrix)
{
   matrix.scale(inverseScale(matrix));
}

bool TSShapeLoader::rotationsEqual(const QuatF& a, const QuatF& b)
{
   // Differences too small to survive packing count as equal, since the stored keys could not show
   // them.
   return PackedQuat(a) == PackedQuat(b);
}
