// TurretData: the turret's limits, speeds and activation time, their network form, and the shape with
// its two turning nodes.
#include "V3D/turret.h"

#include "console/consoleTypes.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"
#include "ts/tsShape.h"
#include "ts/tsShapeResource.h"

// The datablock holds the limits as the script entered them, sends them to clients and looks up
// the shape's turning nodes. Each turret converts the values to radians and ticks for itself, and
// uses the node indices that preload stores here.
IMPLEMENT_CO_DATABLOCK_V1(TurretData);

void TurretData::initPersistFields()
{
   Parent::initPersistFields();
   // Nothing is checked on entry; setTurretOptions applies the limits when a turret takes the
   // values.
   addField("activateTime", TypeF32, Offset(activateTime, TurretData));
   addField("maxPitchSpeed", TypeF32, Offset(maxPitchSpeed, TurretData));
   addField("maxYawSpeed", TypeF32, Offset(maxYawSpeed, TurretData));
   addField("minPitch", TypeF32, Offset(minPitch, TurretData));
   addField("maxPitch", TypeF32, Offset(maxPitch, TurretData));
   addField("minYaw", TypeF32, Offset(minYaw, TurretData));
   addField("maxYaw", TypeF32, Offset(maxYaw, TurretData));
}

void TurretData::packData(BitStream* stream)
{
   Parent::packData(stream);
   // unpackData has to read these in exactly this order, since the stream carries no field names.
   stream->write(maxPitchSpeed);
   stream->write(maxYawSpeed);
   stream->write(activateTime);
   stream->write(minPitch);
   stream->write(maxPitch);
   stream->write(minYaw);
   stream->write(maxYaw);
}

void TurretData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->read(&maxPitchSpeed);
   stream->read(&maxYawSpeed);
   stream->read(&activateTime);
   stream->read(&minPitch);
   stream->read(&maxPitch);
   stream->read(&minYaw);
   stream->read(&maxYaw);
}

bool TurretData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // Without a shape file the preload still succeeds, and both node indices stay -1.
   if (shapeFile[0])
   {
      turretShape = ResourceManager::get().load(Varnok::Path(shapeFile));
      if (!turretShape.isValid())
      {
         errorStr = String::ToString("TankData: Couldn't load shape \"%s\"", shapeFile);
         return false;
      }
      // The server skips the materials. On a client, missing ones fail the preload only if files
      // were downloaded; otherwise the turret loads without them.
      if (!server && !turretShape->preloadMaterialList(turretShape.getPath()) &&
          NetConnection::smFilesWereDownloaded)
         return false;
      // A missing node gives -1, and the turret then skips that node when posing.
      turretNode = turretShape->findNode("codeTurret");
      weaponNode = turretShape->findNode("codeWeapon");
   }
   return true;
}
