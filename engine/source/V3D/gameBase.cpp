// GameBase and GameBaseData: datablocks, process-list membership, the controlling connection, ghost
// updates and priority, and the liquid and zone query.
#include "V3D/gameBase.h"

#include "V3D/gameConnection.h"
#include "V3D/gameProcess.h"
#include "V3D/physicalZone.h"
#include "console/console.h"
#include "core/crc.h"
#include "core/stream/bitStream.h"
#include "environment/waterObject.h"
#include "platform/profiler.h"

#include <cstring>

// Ties a simulated object to its datablock, its process list, its controlling connection and its
// ghosts. On the server, onAdd applies the stored datablock and then joins the server list; a
// ghost joins the client list and takes its datablock from unpackUpdate. Setters mark mask bits,
// packUpdate writes the groups those bits name, and unpackUpdate must read them in exactly the
// same order. The liquid and zone query stands apart: it works only on the LiquidZoneQuery handed
// to it.
IMPLEMENT_CO_DATABLOCK_V1(GameBaseData);
IMPLEMENT_CO_NETOBJECT_V1(GameBase);

ConsoleDataBlockPtrType(TypeGameBaseDataPtr, GameBaseData)

//-----------------------------------------------------------------------------
// GameBaseData

void GameBaseData::initPersistFields()
{
   addField("category", TypeCaseString, Offset(category, GameBaseData));
   Parent::initPersistFields();
}

bool GameBaseData::onAdd()
{
   return Parent::onAdd();
}

void GameBaseData::packData(BitStream* stream)
{
   Parent::packData(stream);
}

void GameBaseData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   mReceived = true;
}

bool GameBaseData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;
   // Clears the mark unpackData set. A failed parent preload returns earlier and leaves the mark
   // as it was.
   mReceived = false;
   return true;
}

//-----------------------------------------------------------------------------
// GameBase: lifetime

namespace
{
   /// Datablock ids travel in the bits this range needs.
   constexpr U32 DataBlockIdFirst = 3;
   // The range 3 to 1026 holds 1024 ids, which fit in 10 bits. Both sides must use the same
   // bounds, since they decide how many bits are written and read.
   constexpr U32 DataBlockIdLast = 1026;
   constexpr U32 OrderGUIDBits = 16;
}

GameBase::GameBase()
{
   mNetFlags |= Ghostable;
   mTypeMask |= GameBaseObjectType;
}

GameBase::~GameBase()
{
   // Also covers an object destroyed without going through onRemove, which would otherwise leave
   // its list linked to freed memory.
   plUnlink();
}

void GameBase::initPersistFields()
{
   addGroup("Misc");
   addField("nameTag", TypeCaseString, Offset(mNameTag, GameBase), "Name of the precipitation box.");
   addProtectedField("dataBlock", TypeGameBaseDataPtr, Offset(mDataBlock, GameBase), &setDataBlockProperty,
                     &defaultProtectedGetFn, 1, nullptr, "Script datablock used for game objects.");
   endGroup("Misc");
   Parent::initPersistFields();
}

bool GameBase::setDataBlockProperty(ConsoleObject* object, const char* data)
{
   GameBase* self = static_cast<GameBase*>(object);
   // An empty value and an unknown name both log an error, but the first returns true and the
   // second false.
   if (!data || !data[0])
   {
      Con::errorf("Attempted to set a NULL datablock");
      return true;
   }
   GameBaseData* dataBlock = nullptr;
   if (Sim::findObject(data, dataBlock))
      return self->setDataBlock(dataBlock);
   Con::errorf("Could not find data block \"%s\"", data);
   return false;
}

ProcessList& GameBase::getOwningProcessList() const
{
   if (isGhost())
      return ClientProcessList::get();
   return ServerProcessList::get();
}

bool GameBase::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isGhost())
   {
      ClientProcessList::get().addObject(this);
      return true;
   }
   // setDataBlock only stored the pointer while the object was unregistered, so its effects happen
   // now. A refusal fails the add before the object reaches the process list; having no datablock
   // at all does not.
   if (mDataBlock && !onNewDataBlock(mDataBlock))
      return false;
   ServerProcessList::get().addObject(this);
   return true;
}

void GameBase::onRemove()
{
   // Leaves the process list first, so the object cannot be ticked while the parent takes it
   // apart.
   plUnlink();
   Parent::onRemove();
}

void GameBase::inspectPostApply()
{
   Parent::inspectPostApply();
   setMaskBits(ExtendedInfoMask);
}

//-----------------------------------------------------------------------------
// Datablock

bool GameBase::setDataBlock(GameBaseData* dataBlock)
{
   // Client objects do not take this path: a ghost gets its datablock through onNewDataBlock even
   // before it is registered.
   if (isServerObject() && !isProperlyAdded())
   {
      mDataBlock = dataBlock;
      return true;
   }
   if (dataBlock != mDataBlock)
      return onNewDataBlock(dataBlock);
   return true;
}

bool GameBase::onNewDataBlock(GameBaseData* dataBlock)
{
   // The pointer is stored before it is tested, so a null argument clears the current datablock as
   // well as returning false.
   mDataBlock = dataBlock;
   if (!mDataBlock)
      return false;
   setMaskBits(DataBlockMask);
   return true;
}

void GameBase::scriptOnAdd()
{
   // The callback runs on the datablock, with the object's id as its argument, so one script
   // function serves all objects that share the datablock.
   if (!isGhost() && mDataBlock)
      Con::executef3(mDataBlock, "onAdd", getIdString());
}

void GameBase::scriptOnNewDataBlock()
{
   if (!isGhost() && mDataBlock)
      Con::executef3(mDataBlock, "onNewDataBlock", getIdString());
}

void GameBase::scriptOnRemove()
{
   if (!isGhost() && mDataBlock)
      Con::executef3(mDataBlock, "onRemove", getIdString());
}

//-----------------------------------------------------------------------------
// Ticking

void GameBase::processTick(const Move*) {}
void GameBase::interpolateTick(F32) {}
void GameBase::advanceTime(F32) {}
void GameBase::preprocessMove(Move*) {}
void GameBase::notifyPotentialEnter(GameBase*) {}

void GameBase::processAfter(GameBase* object)
{
   if (mAfterObject != object)
      mAfterObject = object;
   // Breaks a cycle of two: if A waits for B and B is now told to follow A, A's link is cleared
   // and B's stands. Longer chains are not examined.
   if (object && object->mAfterObject == this)
      object->mAfterObject = nullptr;
   // The order of the list depends on these links, so it has to be sorted out again.
   getOwningProcessList().setDirty();
}

void GameBase::clearProcessAfter()
{
   mAfterObject = nullptr;
}

//-----------------------------------------------------------------------------
// The controlling connection

void GameBase::setControllingClient(GameConnection* connection)
{
   if (isClientObject())
   {
      // The old connection is reported before the new one and before the member changes, so a
      // script called here still finds the old controller in place. Passing the same connection
      // again repeats both calls.
      if (mControllingClient)
         Con::executef3(this, "setControl", "0");
      if (connection)
         Con::executef3(this, "setControl", "1");
   }
   mControllingClient = connection;
   setMaskBits(ControlMask);
}

void GameBase::writePacketData(GameConnection*, BitStream*) {}
void GameBase::readPacketData(GameConnection*, BitStream*) {}

U32 GameBase::getPacketDataChecksum(GameConnection* connection)
{
   // One buffer for every object. The last byte written can hold bits the writer never set, which must be
   // clear for the CRC, so the bytes written are cleared again afterwards.
   static U8 buffer[BitStream::MaxPacketDataSize];
   BitStream stream(buffer, S32(sizeof(buffer)));
   // The virtual writer decides what is covered, so a subclass that overrides writePacketData
   // changes its checksum with it. As the buffer is shared, this must not run on two threads at
   // once or be called again from inside a writer.
   writePacketData(connection, &stream);
   const U32 written = stream.getPosition();
   const U32 crc = calculateCRC(buffer, S32(written), 0xFFFFFFFFu);
   std::memset(buffer, 0, written);
   return crc;
}

void GameBase::getCameraTransform(F32*, MatrixF* mat)
{
   mat->identity();
}

//-----------------------------------------------------------------------------
// Networking

F32 GameBase::getUpdatePriority(CameraScopeQuery* camInfo, U32, S32 updateSkips)
{
   Point3F offset = getWorldBox().getCenter() - camInfo->pos;
   F32 distance = offset.len();
   // A camera exactly at the box centre would otherwise cause a division by zero just below.
   if (distance == 0.0f)
      distance = 0.001f;
   const Point3F direction = offset / distance;

   // Falls evenly from 1 at the camera to 0 at the visible distance: 100 units away with 500
   // visible gives 0.8. With a visible distance of zero the comparison fails first, so nothing is
   // divided by it.
   const F32 distanceTerm = distance < camInfo->visibleDistance ? 1.0f - distance / camInfo->visibleDistance : 0.0f;
   // Both vectors have unit length if the orientation does, so their dot product is the cosine of
   // the angle between them, and a larger cosine means nearer the centre of the view.
   const F32 viewTerm = mDot(camInfo->orientation, direction) > camInfo->cosFov ? 1.0f : 0.0f;

   const Point3F velocity = getVelocity();
   F32 velocityTerm = 0.0f;
   const F32 reach = camInfo->fov * camInfo->visibleDistance;
   // A camera without a field of view or visible distance sees no motion across its view.
   if (viewTerm != 0.0f && reach > 0.0f)
   {
      Point3F across;
      mCross(camInfo->orientation, velocity, &across);
      // The cross product keeps only the motion across the view direction. The field of view
      // cancels out, leaving speed over visible distance: 50 units a second across a visible
      // distance of 500 gives 0.1.
      velocityTerm = across.len() * camInfo->fov / reach;
      if (velocityTerm > 1.0f)
         velocityTerm = 1.0f;
   }

   F32 interestTerm = 0.0f;
   const U32 mask = getTypeMask();
   // The first matching type decides, so an object carrying several of these bits gets the
   // interest of the earliest test.
   if (mask & PlayerObjectType)
      interestTerm = 0.75f;
   else if (mask & ProjectileObjectType)
   {
      // The direction runs from camera to object, so a negative dot product means the projectile
      // is closing in. The term has no upper limit: closing at 10 units a second gives 0.3 + 2.0 =
      // 2.3.
      const F32 approach = -mDot(velocity, direction);
      interestTerm = approach > 0.0f ? 0.3f + 0.2f * approach : 0.3f;
   }
   else if (mask & ItemObjectType)
      interestTerm = 0.25f;

   // Each skipped update adds 0.1, so an object passed over for long enough rises above its
   // rivals. A motionless player in view at 100 of 500 units, skipped 4 times, scores 1.0 + 0.32 +
   // 0 + 0.4 + 0.15 = 1.87.
   return 1.0f * viewTerm + 0.4f * distanceTerm + 0.4f * velocityTerm + 0.2f * (F32(updateSkips) * 0.5f) +
          0.2f * interestTerm;
}

U32 GameBase::packUpdate(NetConnection*, U32 mask, BitStream* stream)
{
   if (stream->writeFlag((mask & ScaleMask) != 0))
   {
      stream->write(mObjScale.x);
      stream->write(mObjScale.y);
      stream->write(mObjScale.z);
   }
   // Only ids of the datablock range fit the field; any other would name some other datablock.
   const bool sendDataBlock = mDataBlock && SimDataBlock::isDataBlockId(mDataBlock->getId());
   // The order guid is nested in this group and travels only along with a datablock.
   if (stream->writeFlag((mask & DataBlockMask) && sendDataBlock))
   {
      stream->writeRangedU32(mDataBlock->getId(), DataBlockIdFirst, DataBlockIdLast);
      if (stream->writeFlag((mNetFlags & NetOrdered) != 0))
         stream->writeInt(S32(mOrderGUID), OrderGUIDBits);
   }
   // With no controlling client nothing is written, so the receiver keeps the id it read last.
   if (stream->writeFlag((mask & ControlMask) && mControllingClient))
      stream->write(U32(mControllingClient->getId()));
   // No bits are handed back for a later update; subclasses add their own to this result.
   return 0;
}

void GameBase::unpackUpdate(NetConnection*, BitStream* stream)
{
   if (stream->readFlag())
   {
      Point3F scale;
      stream->read(&scale.x);
      stream->read(&scale.y);
      stream->read(&scale.z);
      setScale(scale);
   }
   if (stream->readFlag())
   {
      const U32 id = stream->readRangedU32(DataBlockIdFirst, DataBlockIdLast);
      if (stream->readFlag())
         mOrderGUID = U32(stream->readInt(OrderGUIDBits));
      GameBaseData* dataBlock = nullptr;
      // The id must name a GameBaseData already known to this client. Otherwise the connection
      // gets an error and the read stops, leaving the control group unread.
      if (!Sim::findObject(SimObjectId(id), dataBlock) || !setDataBlock(dataBlock))
      {
         NetConnection::setLastError("Invalid packet GameBase::unpackUpdate()");
         return;
      }
   }
   if (stream->readFlag())
      stream->read(&mControllingClientId);
}

//-----------------------------------------------------------------------------
// The liquid and zone query

void GameBase::queryLiquidAndZones(SceneObject* found, void* key)
{
   LiquidZoneQuery* query = static_cast<LiquidZoneQuery*>(key);
   // The type bits choose the branch, and water is tested first, so an object with both bits
   // counts as water only.
   if (found->getTypeMask() & WaterObjectType)
   {
      PROFILE_SCOPE(waterFind);
      const WaterObject* water = dynamic_cast<const WaterObject*>(found);
      if (!water)
         return;
      // Flow and surface height are sampled at the bottom centre of the box: corners (0, 0, 0) and
      // (2, 2, 4) give (1, 1, 0).
      const Point3F point((query->box.minExtents.x + query->box.maxExtents.x) * 0.5f,
                          (query->box.minExtents.y + query->box.maxExtents.y) * 0.5f, query->box.minExtents.z);
      const F32 coverage = water->getWaterCoverage(query->box);
      if (coverage == 0.0f)
         return;
      query->appliedForce += water->getFlow(point);
      // The flow above adds up over all the water met, while these values come from one body only.
      // On equal coverage the later one wins, so the order in which the container reports objects
      // can matter.
      if (coverage >= query->waterCoverage)
      {
         query->waterCoverage = coverage;
         query->liquidType = water->getLiquidType();
         query->waterViscosity = water->getViscosity();
         query->waterDensity = water->getDensity();
         query->waterHeight = water->getSurfaceHeight(Point2F(point.x, point.y));
         query->waterObject = found;
      }
   }
   else if (found->getTypeMask() & PhysicalZoneObjectType)
   {
      PROFILE_SCOPE(physicalZoneFind);
      const PhysicalZone* zone = dynamic_cast<const PhysicalZone*>(found);
      if (!zone || !zone->isActive())
         return;
      const Box3F& zoneBox = zone->getWorldBox();
      const Box3F& box = query->box;
      // The comparisons include equality, so boxes that only touch count as overlapping.
      const bool overlaps = zoneBox.maxExtents.x >= box.minExtents.x && zoneBox.minExtents.x <= box.maxExtents.x &&
                            zoneBox.maxExtents.y >= box.minExtents.y && zoneBox.minExtents.y <= box.maxExtents.y &&
                            zoneBox.maxExtents.z >= box.minExtents.z && zoneBox.minExtents.z <= box.maxExtents.z;
      if (!overlaps)
         return;
      // Gravity factors multiply, so two zones of 0.5 leave a quarter, whereas forces add. This is
      // why the caller must start the scale at 1.
      query->gravityScale *= zone->getGravityMod();
      query->appliedForce += zone->getForce();
   }
}

//-----------------------------------------------------------------------------
// Console methods

ConsoleMethod(GameBase, getDataBlock, S32, 2, 2, "()Return the datablock this GameBase is using.")
{
   return object->getDataBlock() ? S32(object->getDataBlock()->getId()) : 0;
}

ConsoleMethod(GameBase, setDataBlock, bool, 3, 3, "(DataBlock db)Assign this GameBase to use the specified datablock.")
{
   GameBaseData* data = nullptr;
   if (Sim::findObject(argv[2], data))
      return object->setDataBlock(data);
   Con::errorf("Could not find data block \"%s\"", argv[2]);
   return false;
}

namespace
{
   Point3F parsePoint(const char* text)
   {
      // Starting from zero gives numbers absent from the text a defined value: "5 6" becomes (5,
      // 6, 0).
      Point3F point(0.0f, 0.0f, 0.0f);
      dSscanf(text, "%g %g %g", &point.x, &point.y, &point.z);
      return point;
   }
}

ConsoleMethod(GameBase, applyImpulse, bool, 4, 4, "(Point3F Pos, VectorF vel)")
{
   // Script arguments start at index 2, after the method's name and the object. The result is true
   // whatever the impulse did.
   object->applyImpulse(parsePoint(argv[2]), parsePoint(argv[3]));
   return true;
}

ConsoleMethod(GameBase, applyRadialImpulse, void, 5, 5, "(Point3F origin, F32 radius, F32 magnitude)")
{
   object->applyRadialImpulse(parsePoint(argv[2]), dAtof(argv[3]), dAtof(argv[4]));
}
