// MeshRoad: fields and the "Node" lines, the node operations of the editor, the console methods, the
// transform that carries the nodes, the life cycle and the ghost update.
#include "environment/meshRoad.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "core/stream/stream.h"
#include "environment/serverSet.h"
#include "environment/splineNodeEdit.h"
#include "environment/splineNodeLines.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "math/mathUtils.h"
#include "physics/physicsPlugin.h"
#include "platform/platformAssert.h"
#include "platform/platformString.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"

#include <cstdlib>

// Keeps a road's node list as the source of its geometry and carries it between editor, saved file
// and network ghosts. Nodes are stored in world space; editing them raises mask bits, and
// regenerate places the object at the first node and builds the slices from there. The server
// packs nodes, properties and a rebuild request as three flagged blocks, and the ghost reads them
// in the same order, rebuilding last. Updates that arrive before the ghost is added only store
// data, since onAdd loads the materials and rebuilds.
IMPLEMENT_CO_NETOBJECT_V1(MeshRoad);

bool MeshRoad::smEditorOpen = false;
bool MeshRoad::smWireframe = true;
bool MeshRoad::smShowBatches = false;
bool MeshRoad::smShowSpline = true;
bool MeshRoad::smShowRoad = true;

namespace
{
   // Bits 4 and 8, together 12: ghosts receive the new nodes and are told to rebuild from them.
   constexpr U32 NodesAndRegen = MeshRoad::NodesMask | MeshRoad::RegenMask;

   /// Widths and depths: a NaN fails both comparisons and takes the minimum.
   F32 clampNodeSize(F32 value)
   {
      if (!(value >= MeshRoad::MinNodeSize))
         return MeshRoad::MinNodeSize;
      // So 0.1 becomes 0.25, 80 becomes 50 and 3 stays 3.
      return value > MeshRoad::MaxNodeSize ? MeshRoad::MaxNodeSize : value;
   }
}

//-----------------------------------------------------------------------------
// Construction and fields

MeshRoad::MeshRoad()
{
   mTypeMask |= StaticObjectType | StaticTSObjectType | StaticRenderedObjectType;
   mNetFlags |= Ghostable;
   // Lives as long as the object, not just while it is added: onRemove empties the list but leaves
   // this head for a later onAdd.
   mConvexList = new Convex;
}

MeshRoad::~MeshRoad()
{
   delete mConvexList;
   mConvexList = nullptr;
   // After onRemove these pointers are already null and deleting them does nothing.
   for (BaseMatInstance*& inst : mMatInsts)
   {
      delete inst;
      inst = nullptr;
   }
}

void MeshRoad::initPersistFields()
{
   addGroup("MeshRoad");
   addField("topMaterial", TypeMaterialName, Offset(mMaterialNames[Top], MeshRoad), "Material for the upper surface of the road.");
   addField("bottomMaterial", TypeMaterialName, Offset(mMaterialNames[Bottom], MeshRoad), "Material for the bottom surface of the road.");
   addField("sideMaterial", TypeMaterialName, Offset(mMaterialNames[Side], MeshRoad), "Material for the side surface of the road.");
   addField("textureLength", TypeF32, Offset(mTextureLength, MeshRoad), "The length in meters of textures mapped to the MeshRoad.");
   addField("breakAngle", TypeF32, Offset(mBreakAngle, MeshRoad),
            "Angle in degrees - MeshRoad will subdivide the spline if its curve is greater than this threshold.");
   addField("widthSubdivisions", TypeS32, Offset(mWidthSubdivisions, MeshRoad),
            "Subdivide segments widthwise this many times when generating vertices.");
   endGroup("MeshRoad");
   addGroup("Internal");
   // A write goes to addNodeFromField, so repeating this field in a saved object appends one node
   // per line instead of overwriting a value.
   addProtectedField("Node", TypeString, Offset(mNodeField, MeshRoad), &addNodeFromField, &defaultProtectedGetFn, 1,
                     nullptr, "Do not modify, for internal use.");
   endGroup("Internal");
   Parent::initPersistFields();
}

void MeshRoad::consoleInit()
{
   Con::addVariable("MeshRoad::EditorOpen", TypeBool, &smEditorOpen);
   Con::addVariable("MeshRoad::wireframe", TypeBool, &smWireframe);
   Con::addVariable("MeshRoad::showBatches", TypeBool, &smShowBatches);
   Con::addVariable("MeshRoad::showSpline", TypeBool, &smShowSpline);
   Con::addVariable("MeshRoad::showRoad", TypeBool, &smShowRoad);
}

// Uses the raw add because a rebuild per line would be wasted while an object loads; onAdd builds
// once at the end. Text that readNode rejects adds no node. Returning false keeps the text out of
// the field's own slot.
bool MeshRoad::addNodeFromField(ConsoleObject* object, const char* data)
{
   Point3F pos, normal;
   F32 width = 0.0f, depth = 0.0f;
   if (SplineNodeLines::readNode(data, pos, width, depth, normal))
      static_cast<MeshRoad*>(object)->addNodeRaw(pos, width, depth, normal);
   return false;
}

void MeshRoad::onStaticModified(const char* slotName, const char* newValue)
{
   Parent::onStaticModified(slotName, newValue);
   // Raises only the rebuild request; the angle itself travels with the properties block, which
   // inspectPostApply marks.
   if (slotName && dStricmp(slotName, "breakAngle") == 0)
      setMaskBits(RegenMask);
}

void MeshRoad::inspectPostApply()
{
   Parent::inspectPostApply();
   setMaskBits(PropertiesMask);
}

// Holds back the single "Node" field, because writeFields writes one such line for each node.
bool MeshRoad::writeField(StringTableEntry fieldName, const char* value)
{
   if (fieldName && dStricmp(fieldName, "node") == 0)
      return false;
   return Parent::writeField(fieldName, value);
}

void MeshRoad::writeFields(Stream& stream, U32 tabStop)
{
   Parent::writeFields(stream, tabStop);
   stream.writeText("\r\n");
   for (const MeshRoadNode& node : mNodes)
      SplineNodeLines::writeNode(stream, tabStop, SplineNodeLines::Numbers::Shortest, node.position, node.width,
                                 node.depth, node.normal);
}

//-----------------------------------------------------------------------------
// Life

bool MeshRoad::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Bounds, world box and render transform are set up before the object enters the scene.
   setGlobalBounds();
   resetWorldBox();
   setRenderTransform(mObjToWorld);
   addToScene();
   // Only the server's object joins the set, and only the client's needs material instances.
   if (isServerObject())
   {
      if (SimSet* set = getServerSet())
         set->addObject(this);
   }
   else
      initMaterial();
   // Nodes read from the file or the first update were stored without a build, so the geometry is
   // made here; a road without nodes stays empty.
   regenerate();
   return true;
}

void MeshRoad::onRemove()
{
   delete mPhysicsRep;
   mPhysicsRep = nullptr;
   // mConvexes holds plain pointers to the pieces, so it is cleared together with the list.
   mConvexList->nukeList();
   mConvexes.clear();
   for (BaseMatInstance*& inst : mMatInsts)
   {
      delete inst;
      inst = nullptr;
   }
   removeFromScene();
   Parent::onRemove();
}

SimSet* MeshRoad::getServerSet() { return findOrMakeServerSet("ServerMeshRoadSet"); }

void MeshRoad::setTransform(const MatrixF& mat)
{
   // The nodes move with the object: out of its old placement, into the new one.
   for (MeshRoadNode& node : mNodes)
   {
      // Has to run before Parent::setTransform replaces the old placement. Moving an unrotated
      // road from x = 10 to x = 15 takes a node at x = 10 to 0 in object space and then to 15.
      getWorldTransform().mulP(node.position);
      mat.mulP(node.position);
   }
   Parent::setTransform(mat);
   if (mPhysicsRep)
      mPhysicsRep->setTransform(mat);
   // Puts the object back at node 0 without rotation; the turn given by mat survives in the node
   // positions.
   regenerate();
   setMaskBits(NodesAndRegen);
}

bool MeshRoad::collideBox(const Point3F& start, const Point3F& end, RayInfo* info)
{
   Con::warnf("MeshRoad::collideBox() - not yet implemented!");
   return Parent::collideBox(start, end, info);
}

void MeshRoad::regenerate()
{
   if (mNodes.empty())
      return;
   MatrixF mat(true);
   mat.setPosition(mNodes[0].position);
   // Calls the parent's version because the road's own setTransform would shift the nodes and call
   // regenerate again.
   Parent::setTransform(mat);
   generateSlices();
}

void MeshRoad::setMetersPerSegment(F32 meters)
{
   if (meters < MinMetersPerSegment)
   {
      Con::warnf("MeshRoad::setMetersPerSegment, specified meters (%g) is below the min meters (%g), NOT SET!", meters,
                 MinMetersPerSegment);
      return;
   }
   regenerate();
   setMaskBits(PropertiesMask | RegenMask);
}

void MeshRoad::updatePhysicsRep()
{
   // Drops the old body first, so none remains that was made for earlier geometry, whatever the
   // console answers.
   delete mPhysicsRep;
   mPhysicsRep = nullptr;
   // Asked through the console, as a plug-in would answer there; a missing function counts as absent.
   const bool present =
      Con::isFunction("physicsPluginPresent") && stringToBool(Con::executefGlobal1("physicsPluginPresent"));
   if (!present)
      return;
   // No physics plug-in of this build makes bodies for roads: the road collides through its own pieces.
}

//-----------------------------------------------------------------------------
// Nodes

S32 MeshRoad::addNodeRaw(const Point3F& pos, F32 width, F32 depth, const Point3F& normal)
{
   if (mNodes.size() >= MaxNodes)
   {
      logWarning(this, "MeshRoad::addNode, a road holds at most %u nodes; the node is not added", MaxNodes);
      return -1;
   }
   mNodes.push_back(MeshRoadNode{pos, width, depth, normal});
   setMaskBits(NodesAndRegen);
   return S32(mNodes.size() - 1);
}

// Raises no mask bits, unlike addNodeRaw, so a direct caller must mark the change and rebuild
// itself.
S32 MeshRoad::insertNodeRaw(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, S32 idx)
{
   if (mNodes.size() >= MaxNodes)
   {
      logWarning(this, "MeshRoad::insertNode, a road holds at most %u nodes; the node is not added", MaxNodes);
      return -1;
   }
   const MeshRoadNode node{pos, width, depth, normal};
   if (idx == -1)
   {
      mNodes.push_back(node);
      return S32(mNodes.size() - 1);
   }
   // An index equal to the size is allowed and appends: with three nodes, 3 works while 4 returns
   // -1.
   if (idx < 0 || U32(idx) > mNodes.size())
      return -1;
   mNodes.insert(U32(idx), node);
   return idx;
}

S32 MeshRoad::addNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal)
{
   return SplineNodeEdit::rebuildIfAdded(*this, addNodeRaw(pos, width, depth, normal), NodesAndRegen);
}

// Hands over the new index, or -1 on failure, along with the bits that insertNodeRaw leaves
// unraised.
S32 MeshRoad::insertNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, S32 idx)
{
   return SplineNodeEdit::rebuildIfAdded(*this, insertNodeRaw(pos, width, depth, normal, idx), NodesAndRegen);
}

// Replaces the whole node and stores both sizes as given; the clamp applies in setNodeWidth and
// setNodeDepth.
void MeshRoad::setNode(const Point3F& pos, F32 width, F32 depth, const Point3F& normal, U32 idx)
{
   SplineNodeEdit::change(*this, mNodes, idx, NodesAndRegen,
                          [&](MeshRoadNode& node) { node = MeshRoadNode{pos, width, depth, normal}; });
}

void MeshRoad::setNodePosition(U32 idx, const Point3F& pos)
{
   SplineNodeEdit::change(*this, mNodes, idx, NodesAndRegen,
                          [&](MeshRoadNode& node) { node.position = pos; });
}

void MeshRoad::setNodeNormal(U32 idx, const Point3F& normal)
{
   SplineNodeEdit::change(*this, mNodes, idx, NodesAndRegen,
                          [&](MeshRoadNode& node) { node.normal = normal; });
}

void MeshRoad::setNodeWidth(U32 idx, F32 width)
{
   SplineNodeEdit::change(*this, mNodes, idx, NodesAndRegen,
                          [&](MeshRoadNode& node) { node.width = clampNodeSize(width); });
}

// Marks the properties block as well, so transform, materials and texture settings are sent along
// with the nodes.
void MeshRoad::setNodeDepth(U32 idx, F32 depth)
{
   SplineNodeEdit::change(*this, mNodes, idx, PropertiesMask | NodesAndRegen,
                          [&](MeshRoadNode& node) { node.depth = clampNodeSize(depth); });
}

void MeshRoad::deleteNode(U32 idx) { SplineNodeEdit::erase(*this, mNodes, idx, NodesAndRegen); }

// Returns a reference into the vector, which adding or deleting nodes can invalidate.
const MeshRoadNode& MeshRoad::getNode(U32 idx) const
{
   AssertFatal(idx < mNodes.size(), "MeshRoad::getNode - node index out of range");
   return mNodes[idx];
}

// A bad index gives the origin, which a real node may also occupy; compare with getNodeCount to
// tell them apart.
Point3F MeshRoad::getNodePosition(U32 idx) const
{
   return idx < mNodes.size() ? mNodes[idx].position : Point3F(0.0f, 0.0f, 0.0f);
}

Point3F MeshRoad::getNodeNormal(U32 idx) const
{
   return idx < mNodes.size() ? mNodes[idx].normal : Point3F(0.0f, 0.0f, 0.0f);
}

// The -1 for a bad index lies below any clamped size, the smallest being 0.25.
F32 MeshRoad::getNodeWidth(U32 idx) const { return idx < mNodes.size() ? mNodes[idx].width : -1.0f; }

F32 MeshRoad::getNodeDepth(U32 idx) const { return idx < mNodes.size() ? mNodes[idx].depth : -1.0f; }

MatrixF MeshRoad::getNodeTransform(U32 idx) const
{
   if (idx >= mNodes.size())
      return MatrixF(true);
   // Forward points to the next node, and the last node reuses the span before it. With three
   // nodes, nodes 1 and 2 both take node 2 minus node 1; a lone node takes a perpendicular of its
   // normal.
   Point3F forward;
   if (idx + 1 < mNodes.size())
      forward = mNodes[idx + 1].position - mNodes[idx].position;
   else if (idx >= 1)
      forward = mNodes[idx].position - mNodes[idx - 1].position;
   else
      forward = MathUtils::perpendicularVector(mNodes[idx].normal);
   return MeshRoadFrame::fromForward(forward, mNodes[idx].normal, mNodes[idx].position);
}

//-----------------------------------------------------------------------------
// Ghost update

U32 MeshRoad::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & NodesMask))
   {
      // MaxNodes is 65535, the largest count 16 bits can hold, so the count is never cut off.
      stream->writeInt(S32(mNodes.size()), 16);
      // unpackUpdate reads these eight floats in the same order; a change here needs the same
      // change there.
      for (const MeshRoadNode& node : mNodes)
         for (F32 value : {node.position.x, node.position.y, node.position.z, node.width, node.depth, node.normal.x,
                           node.normal.y, node.normal.z})
            stream->write(value);
   }
   if (stream->writeFlag(mask & PropertiesMask))
   {
      stream->writeAffineTransform(mObjToWorld);
      for (const String& name : mMaterialNames)
         stream->writeString(name.utf8());
      stream->write(mTextureLength);
      stream->write(mBreakAngle);
      stream->write(U32(mWidthSubdivisions));
   }
   // Written last, so the ghost already holds the new nodes and settings when it rebuilds.
   stream->writeFlag(mask & RegenMask);
   return retMask;
}

void MeshRoad::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
   {
      const U32 count = U32(stream->readInt(16));
      // Eight floats a node: a count the packet cannot hold is a broken packet, not nodes to read.
      const U32 bitsLeft =
         stream->getMaxReadBitNum() > stream->getCurPos() ? stream->getMaxReadBitNum() - stream->getCurPos() : 0;
      // Ten nodes need 10 x 8 x 32 = 2560 bits. The check comes before the clear, so a refused
      // packet leaves the present nodes untouched.
      if (U64(count) * 8 * 32 > bitsLeft)
      {
         NetConnection::setLastError("Invalid packet MeshRoad::unpackUpdate()");
         return;
      }
      mNodes.clear();
      for (U32 i = 0; i < count; ++i)
      {
         MeshRoadNode node;
         for (F32* value : {&node.position.x, &node.position.y, &node.position.z, &node.width, &node.depth,
                            &node.normal.x, &node.normal.y, &node.normal.z})
            stream->read(value);
         // The raw add avoids a rebuild after each node; the flag at the end of the update asks
         // for one.
         addNodeRaw(node.position, node.width, node.depth, node.normal);
      }
   }
   if (stream->readFlag())
   {
      MatrixF mat(true);
      stream->readAffineTransform(&mat);
      // The nodes arrive in world space, so the road's own setTransform, which would move them
      // again, is bypassed.
      Parent::setTransform(mat);
      for (U32 k = 0; k < PartCount; ++k)
      {
         char name[256];
         stream->readString(name);
         mMaterialNames[k] = name;
         Material* found = dynamic_cast<Material*>(Sim::findObject(name));
         if (found)
            mMaterials[k] = found;
         else
            Con::printf("MeshRoad::unpackUpdate, failed to find Material of name %s!", name);
      }
      // On the first update the object is not yet added, and onAdd loads the materials instead.
      if (isProperlyAdded())
         initMaterial();
      stream->read(&mTextureLength);
      stream->read(&mBreakAngle);
      U32 subdivisions = 0;
      stream->read(&subdivisions);
      mWidthSubdivisions = S32(subdivisions);
   }
   // The flag is read first in the condition, so its bit leaves the stream whether or not a
   // rebuild follows.
   if (stream->readFlag() && isProperlyAdded())
      regenerate();
}

//-----------------------------------------------------------------------------
// Console methods

ConsoleMethod(MeshRoad, regenerate, void, 2, 2, "setRegenFlag()")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   object->regenerate();
   // The call above rebuilds this object only; the bit makes the ghosts do the same.
   object->setMaskBits(MeshRoad::RegenMask);
}

ConsoleMethod(MeshRoad, setMetersPerSegment, void, 3, 3, "setMetersPerSegment( F32 meters )")
{
   VARNOK_UNUSED(argc);
   // The text is read as a whole number: "1.9" becomes 1 and is accepted, "0.9" becomes 0 and is
   // refused with a warning.
   object->setMetersPerSegment(F32(dAtoi(argv[2])));
}

ConsoleMethod(MeshRoad, setNodeDepth, void, 4, 4, "setNodeDepth( U32 idx, F32 meters )")
{
   VARNOK_UNUSED(argc);
   // A negative index wraps to a huge unsigned one, -1 to 4294967295, and so counts as out of
   // range.
   object->setNodeDepth(U32(dAtoi(argv[2])), dAtof(argv[3]));
}

ConsoleMethod(MeshRoad, postApply, void, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   // Marks the properties block for sending, so script changes to fields reach the ghosts.
   object->inspectPostApply();
}
