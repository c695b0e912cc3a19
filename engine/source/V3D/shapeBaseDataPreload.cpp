// ShapeBaseData's preload: the received datablock ids resolved, the shape and the debris shape loaded, the
// shape file checked against the server's, and the details, nodes, objects and sequences the object uses
// looked up once for every object of the datablock.
#include "V3D/shapeBase.h"

#include "V3D/debris.h"
#include "V3D/effects/explosion.h"
#include "console/console.h"
#include "core/resourceManager.h"
#include "core/volume.h"
#include "sceneGraph/reflectorDesc.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsShapeResource.h"

#include <algorithm>

const char* const ShapeBaseData::HitBoxNames[NumHitBoxes] = {
   "HB_Head",      "HB_Neck",  "HB_TorsoA",   "HB_TorsoB",    "HB_Lhand",  "HB_Lforearm",
   "HB_Lupperarm", "HB_Rhand", "HB_Rforearm", "HB_Rupperarm", "HB_Pelvis", "HB_Lthigh",
   "HB_Lcalf",     "HB_LFoot", "HB_Rthigh",   "HB_Rcalf",     "HB_RFoot",
};

namespace
{
   bool startsWith(const String& name, const char* prefix)
   {
      return dStrnicmp(name.utf8(), prefix, dStrlen(prefix)) == 0;
   }

   /// Loads the textures of a client's shape. A list that does not load counts as an error only once
   /// files came from the server: then the missing ones were to be among them.
   void preloadMaterials(Resource<TSShape>& shape, bool& shapeError)
   {
      if (!shape->preloadMaterialList(shape.getPath()) && NetConnection::smFilesWereDownloaded)
         shapeError = true;
   }
} // namespace

bool ShapeBaseData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   bool shapeError = false;

   if (!server)
   {
      // A bad explosion id leaves the datablock usable without that explosion.
      if (!explosion && explosionId != 0 && !Sim::findObject(explosionId, explosion))
         Con::errorf("ShapeBaseData::preload: Invalid packet, bad datablockId(explosion): 0x%x", explosionId);
      if (!underwaterExplosion && underwaterExplosionId != 0 &&
          !Sim::findObject(underwaterExplosionId, underwaterExplosion))
         Con::errorf("ShapeBaseData::preload: Invalid packet, bad datablockId(underwaterExplosion): 0x%x",
                     underwaterExplosionId);
      if (!debris && debrisId != 0)
         Sim::findObject(debrisId, debris);

      if (debrisShapeName[0] && !debrisShape.isValid())
      {
         debrisShape = ResourceManager::get().load(Varnok::Path(debrisShapeName));
         if (!debrisShape.isValid())
         {
            errorStr = String::ToString("ShapeBaseData::load: Couldn't load shape \"%s\"", debrisShapeName);
            return false;
         }
         preloadMaterials(debrisShape, shapeError);
         // An instance with materials brings the debris textures in now rather than at the blow-up.
         delete new TSShapeInstance(debrisShape, true);
      }
   }

   if (shapeFile[0])
   {
      shape = ResourceManager::get().load(Varnok::Path(shapeFile));
      if (!shape.isValid())
      {
         errorStr = String::ToString("ShapeBaseData: Couldn't load shape \"%s\"", shapeFile);
         return false;
      }
      if (!server)
         preloadMaterials(shape, shapeError);

      if (computeCRC)
      {
         Con::printf("Validation required for shape: %s", shapeFile);
         Varnok::FS::FileNodeRef file = Varnok::FS::GetFileNode(shape.getPath());
         if (!file)
            return false;
         if (server)
            shapeCRC = file->getChecksum();
         else if (shapeCRC != file->getChecksum())
         {
            errorStr = String::ToString("Shape \"%s\" does not match version on server.", shapeFile);
            return false;
         }
      }
      lookUpShape();
   }

   if (!server && !cubeReflectorDesc.isEmpty())
      reflectorDesc = dynamic_cast<ReflectorDesc*>(Sim::findObject(cubeReflectorDesc.utf8()));

   return !shapeError;
}

void ShapeBaseData::lookUpShape()
{
   TSShape* ts = shape.getPointer();
   collisionDetails.clear();
   collisionBounds.clear();
   LOSDetails.clear();

   for (S32 i = 0; i < S32(ts->details.size()); i++)
   {
      if (!startsWith(ts->getName(ts->details[i].nameIndex), "collision-"))
         continue;
      collisionDetails.push_back(i);
      const S32 number = S32(collisionDetails.size()) - 1;

      Box3F bounds;
      ts->computeBounds(i, bounds);
      ts->buildDetailHull(i);
      if (!ts->bounds.isContained(bounds))
      {
         Con::warnf("Warning: shape %s collision detail %d (Collision-%d) bounds exceed that of shape.", shapeFile,
                    number, i);
         bounds = ts->bounds;
      }
      else if (!bounds.isValidBox())
      {
         Con::errorf("Error: shape %s-collision detail %d (Collision-%d) bounds box invalid!", shapeFile, number, i);
         bounds = ts->bounds;
      }
      collisionBounds.push_back(bounds);

      const S32 los = ts->findDetail(String::ToString("LOS-%d", i + 9));
      LOSDetails.push_back(los != -1 ? los : i);
   }

   // Line-of-sight details no collision detail claimed follow the matched ones.
   for (S32 i = 0; i < S32(ts->details.size()); i++)
      if (startsWith(ts->getName(ts->details[i].nameIndex), "LOS-") &&
          std::find(LOSDetails.begin(), LOSDetails.end(), i) == LOSDetails.end())
         LOSDetails.push_back(i);

   for (S32 i = 0; i < NumHitBoxes; i++)
      HBIndex[i] = ts->findObject(HitBoxNames[i]);

   debrisDetail = ts->findDetail("Debris-17");
   eyeNode = ts->findNode("eye");
   cameraNode = ts->findNode("cam");
   if (cameraNode == -1)
      cameraNode = eyeNode;
   for (S32 i = 0; i < NumMountPoints; i++)
      mountPointNode[i] = ts->findNode(String::ToString("mount%d", i));
   mountPointNode[AIRepairNode] = ts->findNode("AIRepairNode");

   hulkSequence = ts->findSequence("Visibility");
   damageSequence = ts->findSequence("Damage");

   const F32 halfDepth = ts->bounds.len_y() / 2.0f;
   if (halfDepth > cameraMaxDist)
      cameraMaxDist = halfDepth;
}
