// DecalRoad: fields and console variables, the road editor's node operations, the delayed rebuild, the
// terrain change signal, the "Node" lines, the ghost update and the life cycle.
#include "environment/decalRoad.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "core/stream/stream.h"
#include "core/stringTable.h"
#include "environment/environmentApply.h"
#include "environment/serverSet.h"
#include "environment/splineNodeLines.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "math/mathUtils.h"
#include "platform/platformString.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"
#include "terrain/terrData.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>

// Keeps a road as a list of nodes with widths, edited on the server and rebuilt on each client
// from the ghosted nodes. An edit changes the list, regenerates the edges at once and leaves the
// vertices and the ghost bits to a delayed event, so a burst of edits costs one update. The
// event's mask becomes flags in packUpdate, and unpackUpdate answers them by calling generateEdges
// and captureVerts itself. Terrain changes take the same event on the server, while the client
// only collects the changed area until the server's flag arrives. Saved roads carry their nodes as
// separate "node" lines.
IMPLEMENT_CO_NETOBJECT_V1(DecalRoad);

bool DecalRoad::smEditorOpen = false;
bool DecalRoad::smWireframe = true;
bool DecalRoad::smShowBatches = false;
bool DecalRoad::smDiscardAll = false;
bool DecalRoad::smShowSpline = true;
bool DecalRoad::smShowRoad = true;
// Milliseconds an edit waits before its update event runs.
S32 DecalRoad::smUpdateDelay = 500;

namespace
{
   constexpr U32 EditBits = DecalRoad::NodesMask | DecalRoad::EdgesMask | DecalRoad::VertsMask;

   // An inside-out box, its minimum above its maximum, so isValidBox fails until the first terrain
   // change replaces it.
   Box3F emptyRect() { return Box3F(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX); }

   /// Bits still to read: a count the packet cannot hold is a broken packet, not nodes to read.
   U32 bitsLeft(const BitStream* stream)
   {
      // The comparison comes first because the subtraction is unsigned: a position past the end
      // would otherwise give a huge count.
      return stream->getMaxReadBitNum() > stream->getCurPos() ? stream->getMaxReadBitNum() - stream->getCurPos() : 0;
   }
}

//-----------------------------------------------------------------------------
// The update event

void DecalRoadUpdateEvent::process(SimObject* object)
{
   auto* road = dynamic_cast<DecalRoad*>(object);
   if (!road)
      return;
   // The bits are set even on a road that is not yet added; only the geometry work below waits for
   // that.
   road->setMaskBits(mask);
   if (!road->isProperlyAdded())
      return;
   // Only a terrain change needs new edges here. The node, break angle and texture length setters
   // have regenerated them before posting the event.
   if (mask & DecalRoad::TerrainMask)
      road->generateEdges();
   if (mask & DecalRoad::VertsMask)
      road->captureVerts();
}

//-----------------------------------------------------------------------------
// Construction and fields

DecalRoad::DecalRoad() : mTerrainUpdateRect(emptyRect())
{
   mTypeMask |= StaticObjectType | StaticTSObjectType | StaticRenderedObjectType;
   // Like every environment object, always in scope: each client builds its own geometry.
   mNetFlags |= Ghostable | ScopeAlways;
}

DecalRoad::~DecalRoad()
{
   mPB = nullptr;
   mVB = nullptr;
   mMaterial = nullptr;
   // onRemove has normally deleted the instance and nulled the pointer, which makes this a
   // harmless second delete; it matters for a road destroyed without being removed.
   delete mMatInst;
   mMatInst = nullptr;
}

void DecalRoad::initPersistFields()
{
   addGroup("DecalRoad");
   addField("material", TypeMaterialName, Offset(mMaterialName, DecalRoad));
   // The protected setters store the value themselves and return false, so the console does not
   // write the raw text over it.
   addProtectedField("textureLength", TypeF32, Offset(mTextureLength, DecalRoad), &setTextureLengthField,
                     &defaultProtectedGetFn);
   addProtectedField("breakAngle", TypeF32, Offset(mBreakAngle, DecalRoad), &setBreakAngleField,
                     &defaultProtectedGetFn, 1, nullptr,
                     "Angle in degrees - DecalRoad will subdivided the spline if its curve is greater than this "
                     "threshold.");
   addField("renderPriority", TypeS32, Offset(mRenderPriority, DecalRoad), 1, nullptr,
            "DecalRoad(s) are rendered in descending renderPriority order");
   endGroup("DecalRoad");
   addGroup("Internal");
   // Assigning this field appends a node, so a file can repeat it once for each node; reading it
   // gives an empty string.
   addProtectedField("node", TypeString, Offset(mNodeField, DecalRoad), &addNodeFromField, &emptyNodeField);
   endGroup("Internal");
   Parent::initPersistFields();
}

void DecalRoad::consoleInit()
{
   Con::addVariable("DecalRoad::EditorOpen", TypeBool, &smEditorOpen);
   Con::addVariable("DecalRoad::wireframe", TypeBool, &smWireframe);
   Con::addVariable("DecalRoad::showBatches", TypeBool, &smShowBatches);
   Con::addVariable("DecalRoad::discardAll", TypeBool, &smDiscardAll);
   Con::addVariable("DecalRoad::showSpline", TypeBool, &smShowSpline);
   Con::addVariable("DecalRoad::showRoad", TypeBool, &smShowRoad);
   Con::addVariable("DecalRoad::updateDelay", TypeS32, &smUpdateDelay);
}

bool DecalRoad::setTextureLengthField(ConsoleObject* object, const char* data)
{
   static_cast<DecalRoad*>(object)->setTextureLength(F32(dAtof(data ? data : "")));
   return false;
}

bool DecalRoad::setBreakAngleField(ConsoleObject* object, const char* data)
{
   auto* road = static_cast<DecalRoad*>(object);
   road->mBreakAngle = F32(dAtof(data ? data : ""));
   road->generateEdges();
   // PropertiesMask carries the new angle to the clients, and the other two bits make them rebuild
   // with it.
   road->scheduleUpdate(PropertiesMask | EdgesMask | VertsMask, U32(smUpdateDelay), true);
   return false;
}

bool DecalRoad::addNodeFromField(ConsoleObject* object, const char* data)
{
   Point3F pos;
   F32 width = 0.0f;
   // All four numbers must parse, or no node is added. The raw add skips the rebuild, which onAdd
   // does once for the whole list when a road is loaded.
   if (data && std::sscanf(data, "%f %f %f %f", &pos.x, &pos.y, &pos.z, &width) == 4)
      static_cast<DecalRoad*>(object)->addNodeRaw(pos, width);
   return false;
}

const char* DecalRoad::emptyNodeField(ConsoleObject*, const char*) { return ""; }

void DecalRoad::onStaticModified(const char* slotName, const char* newValue)
{
   Parent::onStaticModified(slotName, newValue);
   // The plain field has already stored the number, so this parses the text again and holds it at
   // 1 or more: "-5" and text without a number both give 1.
   if (slotName && dStricmp(slotName, "renderPriority") == 0)
      mRenderPriority = std::max(1, S32(std::strtol(newValue ? newValue : "", nullptr, 10)));
}

void DecalRoad::inspectPostApply()
{
   Parent::inspectPostApply();
   setMaskBits(PropertiesMask);
}

bool DecalRoad::writeField(StringTableEntry fieldName, const char* value)
{
   // String table entries are unique, so comparing pointers is enough. The field is left out here
   // because it reads as empty; writeFields writes the real nodes.
   if (fieldName == StringTable::insert("node"))
      return false;
   return Parent::writeField(fieldName, value);
}

void DecalRoad::writeFields(Stream& stream, U32 tabStop)
{
   Parent::writeFields(stream, tabStop);
   stream.writeText("\r\n");
   for (const DecalRoadNode& node : mNodes)
   {
      // Even the largest float prints as 47 characters with its sign and six decimals, so four of
      // them, three spaces and the terminator need 192 bytes.
      char numbers[256];
      dSprintf(numbers, sizeof(numbers), "%f %f %f %f", node.position.x, node.position.y, node.position.z,
               node.width);
      SplineNodeLines::write(stream, tabStop, numbers);
   }
}

//-----------------------------------------------------------------------------
// Life

bool DecalRoad::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Drops any transform the fields brought in, so object space and world space are the same for a
   // road.
   setTransform(MatrixF(true));
   if (isServerObject())
   {
      setGlobalBounds();
      resetWorldBox();
   }
   setRenderTransform(mObjToWorld);
   addToScene();
   if (isServerObject())
      if (SimSet* set = getServerSet())
         set->addObject(this);
   TerrainBlock::terrainChangedSignal().notify(this, &DecalRoad::onTerrainChanged, 0.5f);
   // The material comes before the first geometry, and only on the client.
   if (isClientObject())
      initMaterial();
   generateEdges();
   captureVerts();
   return true;
}

void DecalRoad::onRemove()
{
   delete mMatInst;
   mMatInst = nullptr;
   // Without this the terrain signal would go on calling a road that has left the simulation.
   TerrainBlock::terrainChangedSignal().remove(this, &DecalRoad::onTerrainChanged);
   removeFromScene();
   Parent::onRemove();
}

SimSet* DecalRoad::getServerSet()
{
   return findOrMakeServerSet("ServerDecalRoadSet");
}

// Applied to values straight from the stream, which bypass setTextureLength. The negated
// comparison also replaces a texture length that is not a number.
void DecalRoad::clampProperties()
{
   // Zero would divide the texture's v and take a batch number modulo zero.
   if (!(mTextureLength >= MinTextureLength))
      mTextureLength = MinTextureLength;
   if (mSegmentsPerBatch < 1)
      mSegmentsPerBatch = 1;
}

//-----------------------------------------------------------------------------
// Nodes

S32 DecalRoad::addNodeRaw(const Point3F& position, F32 width)
{
   // Changes the list and nothing else; addNode adds the rebuild. The result is the new node's
   // index, or -1 when the road is full.
   if (mNodes.size() >= MaxNodes)
   {
      logWarning(this, "DecalRoad::addNode, a road holds at most %u nodes; the node is not added", MaxNodes);
      return -1;
   }
   mNodes.push_back(DecalRoadNode{position, width});
   return S32(mNodes.size() - 1);
}

S32 DecalRoad::insertNodeRaw(const Point3F& position, F32 width, S32 index)
{
   if (index == -1)
      return addNodeRaw(position, width);
   // An index equal to the node count is allowed and appends; anything beyond it, or below -1, is
   // refused.
   if (index < 0 || U32(index) > mNodes.size())
      return -1;
   if (mNodes.size() >= MaxNodes)
   {
      logWarning(this, "DecalRoad::insertNode, a road holds at most %u nodes; the node is not added", MaxNodes);
      return -1;
   }
   mNodes.insert(U32(index), DecalRoadNode{position, width});
   return index;
}

S32 DecalRoad::addNode(const Point3F& position, F32 width)
{
   const S32 index = addNodeRaw(position, width);
   if (index < 0)
      return index;
   // The edges are renewed at once, so containsPoint sees the new node straight away. The vertices
   // and the ghosts wait for the event.
   generateEdges();
   scheduleUpdate(EditBits, U32(smUpdateDelay), true);
   return index;
}

S32 DecalRoad::insertNode(const Point3F& position, F32 width, S32 index)
{
   const S32 result = insertNodeRaw(position, width, index);
   if (result < 0)
      return result;
   generateEdges();
   scheduleUpdate(EditBits, U32(smUpdateDelay), true);
   return result;
}

void DecalRoad::setNodePosition(U32 index, const Point3F& position)
{
   if (index >= mNodes.size())
      return;
   mNodes[index].position = position;
   generateEdges();
   scheduleUpdate(EditBits, U32(smUpdateDelay), true);
}

void DecalRoad::setNodeWidth(U32 index, F32 width)
{
   if (index >= mNodes.size())
      return;
   mNodes[index].width = width;
   generateEdges();
   scheduleUpdate(EditBits, U32(smUpdateDelay), true);
}

void DecalRoad::deleteNode(U32 index)
{
   if (index >= mNodes.size())
      return;
   // The nodes after this one move down by one, so indices held by a caller must be adjusted.
   mNodes.erase(index);
   generateEdges();
   scheduleUpdate(EditBits, U32(smUpdateDelay), true);
}

Point3F DecalRoad::getNodePosition(U32 index) const
{
   return index < mNodes.size() ? mNodes[index].position : Point3F(0.0f, 0.0f, 0.0f);
}

// A width of -1 tells the caller that there is no such node.
F32 DecalRoad::getNodeWidth(U32 index) const { return index < mNodes.size() ? mNodes[index].width : -1.0f; }

bool DecalRoad::getClosestNode(const Point3F& point, U32& index) const
{
   // Leaves index untouched, so callers must check the result before using it.
   if (mNodes.empty())
      return false;
   F32 best = FLT_MAX;
   for (U32 i = 0; i < mNodes.size(); ++i)
   {
      const F32 dist = (mNodes[i].position - point).len();
      // The strict comparison keeps the lower index when two nodes are equally near.
      if (dist < best)
      {
         best = dist;
         index = i;
      }
   }
   return true;
}

bool DecalRoad::containsPoint(const Point3F& point, U32* nodeIndex) const
{
   const Point2F p(point.x, point.y);
   // Written as i + 1 < size because size - 1 would wrap around for a road without edges.
   for (U32 i = 0; i + 1 < mEdges.size(); ++i)
   {
      const DecalRoadEdge& e = mEdges[i];
      const DecalRoadEdge& n = mEdges[i + 1];
      // The corners go round the quad, left, right, next right, next left; listing both left
      // points first would cross the outline. Heights are ignored, so the test is made from above.
      const Point2F quad[4] = {Point2F(e.leftPoint.x, e.leftPoint.y), Point2F(e.rightPoint.x, e.rightPoint.y),
                               Point2F(n.rightPoint.x, n.rightPoint.y), Point2F(n.leftPoint.x, n.leftPoint.y)};
      if (MathUtils::pointInPolygon(quad, 4, p))
      {
         if (nodeIndex)
            *nodeIndex = U32(e.parentNode);
         return true;
      }
   }
   return false;
}

void DecalRoad::setTextureLength(F32 meters)
{
   // Clamped before the comparison, so repeating a value below the minimum counts as no change and
   // posts nothing.
   meters = std::max(meters, MinTextureLength);
   if (meters == mTextureLength)
      return;
   mTextureLength = meters;
   generateEdges();
   scheduleUpdate(PropertiesMask | VertsMask, U32(smUpdateDelay), true);
}

// Does at once what the editing methods put off: the geometry is rebuilt here and the ghost bits
// are set without an event.
void DecalRoad::regenerate()
{
   generateEdges();
   captureVerts();
   setMaskBits(EditBits);
}

void DecalRoad::scheduleUpdate(U32 mask, U32 delayMs, bool restartTimer)
{
   // mLastEvent may be used only while its event is pending, because the simulation deletes an
   // event once it has run.
   if (mUpdateEventId != -1 && Sim::isEventPending(U32(mUpdateEventId)))
   {
      if (!restartTimer)
      {
         // The pending event keeps its time and takes on the extra bits.
         mLastEvent->mask |= mask;
         return;
      }
      // The old bits must be copied before the cancel, which frees the event. With a delay of 500,
      // edits at 0 and 300 ms end in one event at 800 ms that carries both masks.
      mask |= mLastEvent->mask;
      Sim::cancelEvent(U32(mUpdateEventId));
   }
   mLastEvent = new DecalRoadUpdateEvent(mask, delayMs);
   mUpdateEventId = S32(Sim::postEvent(this, mLastEvent, Sim::getCurrentTime() + delayMs));
}

//-----------------------------------------------------------------------------
// Terrain changes

void DecalRoad::onTerrainChanged(U32, TerrainBlock* terrain, const Point2I& min, const Point2I& max)
{
   if (!terrain)
      return;
   // Each side listens only to terrain of its own side, since both can live in one process. The
   // client just notes the area; its rebuild waits for the TerrainMask flag.
   if (isClientObject() && terrain->isClientObject())
   {
      const Point3F at = terrain->getPosition();
      const F32 s = terrain->getSquareSize();
      // Grid squares become world units: with squares of 2 and the terrain at x = -100, columns 3
      // to 5 cover x from -94 to -90. The z range is open, so height never rules a road out.
      const Box3F changed(at.x + F32(min.x) * s, at.y + F32(min.y) * s, -FLT_MAX, at.x + F32(max.x) * s,
                          at.y + F32(max.y) * s, FLT_MAX);
      if (mTerrainUpdateRect.isValidBox())
         mTerrainUpdateRect.intersect(changed);
      else
         mTerrainUpdateRect = changed;
   }
   else if (isServerObject() && terrain->isServerObject())
      scheduleUpdate(TerrainMask, U32(smUpdateDelay), true);
}

//-----------------------------------------------------------------------------
// Ghost update

U32 DecalRoad::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & NodesMask))
   {
      stream->writeInt(S32(mNodes.size()), 16);
      for (const DecalRoadNode& node : mNodes)
      {
         stream->write(node.position.x);
         stream->write(node.position.y);
         stream->write(node.position.z);
         stream->write(node.width);
      }
   }
   if (stream->writeFlag(mask & PropertiesMask))
   {
      stream->write(mMaterialName);
      stream->write(mBreakAngle);
      stream->write(mSegmentsPerBatch);
      stream->write(mTextureLength);
      stream->write(U32(mRenderPriority));
   }
   // These three flags carry no data; they only tell the client which geometry to rebuild.
   stream->writeFlag(mask & EdgesMask);
   stream->writeFlag(mask & VertsMask);
   stream->writeFlag(mask & TerrainMask);
   return retMask;
}

void DecalRoad::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
   {
      const U32 count = U32(stream->readInt(16));
      // A node takes four 32-bit floats, 128 bits, so a count of 10 needs 1280 bits still unread.
      // The check comes before the clear, so a broken packet leaves the old nodes in place.
      if (U64(count) * 4 * 32 > bitsLeft(stream))
      {
         NetConnection::setLastError("Invalid packet DecalRoad::unpackUpdate()");
         return;
      }
      mNodes.clear();
      mNodes.reserve(count);
      for (U32 i = 0; i < count; ++i)
      {
         DecalRoadNode node;
         stream->read(&node.position.x);
         stream->read(&node.position.y);
         stream->read(&node.position.z);
         stream->read(&node.width);
         // The raw add avoids a rebuild and an event for each node; the flags further on rebuild
         // once, after the whole list is in.
         addNodeRaw(node.position, node.width);
      }
   }
   if (stream->readFlag())
   {
      String name;
      stream->read(name);
      // The lookup runs only when the name changes. If it fails, mMaterial keeps its earlier
      // value.
      if (!(name == mMaterialName))
      {
         mMaterialName = name;
         Material* found = dynamic_cast<Material*>(Sim::findObject(name.utf8()));
         if (!found)
            Con::printf("DecalRoad::unpackUpdate, failed to find Material of name %s!", name.utf8());
         else
         {
            mMaterial = found;
            // Before the road is added there is nothing to refresh, as onAdd calls initMaterial
            // itself.
            if (isProperlyAdded())
               initMaterial();
         }
      }
      stream->read(&mBreakAngle);
      stream->read(&mSegmentsPerBatch);
      stream->read(&mTextureLength);
      // Sent as a U32 and cast back, which returns the same signed number.
      U32 priority = 0;
      stream->read(&priority);
      mRenderPriority = S32(priority);
      clampProperties();
   }
   // The flag is read first in each of these tests so that its bit is consumed even when the road
   // is not added; swapping the operands would shift everything read afterwards.
   if (stream->readFlag() && isProperlyAdded())
      generateEdges();
   if (stream->readFlag() && isProperlyAdded())
      captureVerts();
   // Only a road whose box meets the collected terrain area is rebuilt. The area is emptied after
   // a rebuild and otherwise goes on collecting.
   if (stream->readFlag() && isProperlyAdded() && mTerrainUpdateRect.isOverlapped(getWorldBox()))
   {
      generateEdges();
      captureVerts();
      mTerrainUpdateRect = emptyRect();
   }
}

//-----------------------------------------------------------------------------
// Console methods

ConsoleMethod(DecalRoad, regenerate, void, 2, 2, "setRegenFlag()")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   object->regenerate();
}

ConsoleMethod(DecalRoad, postApply, void, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   applyEnvironmentChanges(object);
}
