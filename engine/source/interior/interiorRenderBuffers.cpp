// Interior drawing, prepared once per detail level: materials mapped, surface tangent frames, every
// drawable surface baked into one vertex and one index buffer in batches per zone, the reflective surfaces
// in buffers of their own, and the material instances readied for the vertex layout.
#include "interior/interior.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "interior/interiorLMManager.h"
#include "interior/interiorStaticMesh.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialList.h"
#include "materials/materialManager.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "ts/tsMaterialList.h"
#include "gfx/gfxVertexTypes.h"

#include <algorithm>
#include <set>

namespace
{
   // isSpecialMaterialName compares whole names with these, ignoring case: "null" matches, "NULL2"
   // does not.
   const char* const SpecialMaterialNames[] = {"NULL", "ORIGIN", "TRIGGER", "FORCEFIELD", "EMITTER"};

   /// The mapping's length test: a vector whose squared components are all small keeps its length.
   void normalizeUnlessTiny(Point3F& v)
   {
      // Each component is tested alone, against a size of 0.01. A vector (0.009, 0.009, 0.009) is
      // left as it is although its length is about 0.016, and a zero vector is not divided by its
      // length.
      if (v.x * v.x > 0.0001f || v.y * v.y > 0.0001f || v.z * v.z > 0.0001f)
         v.normalize();
   }

   // One triangle corner before vertices are shared: an index into points and the normal found for
   // that winding position.
   struct Corner
   {
      U32 point;
      Point3F normal;
   };
}

/// The lists one set of buffers grows from, and where the batch being built began. Indices count from
/// baseVertex, which moves on only when a batch would reach past what 16-bit indices address.
struct Interior::BufferBuild
{
   Vector<Vertex> vertices;
   Vector<U16> indices;
   Vector<GFXPrimitive> primitives;
   // Both starts mark where the current batch begins in the lists; storeRenderNode moves them to
   // the ends once the batch is stored.
   U32 nodeIndexStart = 0;
   U32 nodeVertexStart = 0;
   U32 baseVertex = 0;

   bool nodeHasTriangles() const { return indices.size() > nodeIndexStart; }
   /// The primitive of indices [from, end) drawn from baseVertex.
   GFXPrimitive primitiveFrom(U32 from, U32 vertexFrom) const
   {
      // With 6 indices since from, this gives 2 triangles. The vertex count covers what was
      // appended since vertexFrom, and minIndex, like the indices, is relative to baseVertex.
      GFXPrimitive p;
      p.type = GFXTriangleList;
      p.startVertex = baseVertex;
      p.startIndex = from;
      p.numPrimitives = (indices.size() - from) / 3;
      p.numVertices = vertices.size() - vertexFrom;
      // An empty range has no smallest element, and reading through the end iterator would be
      // undefined.
      if (indices.size() > from)
         p.minIndex = *std::min_element(indices.begin() + from, indices.end());
      return p;
   }
};

bool Interior::isSpecialMaterialName(const String& name)
{
   for (const char* special : SpecialMaterialNames)
      if (name.equal(special, String::NoCase))
         return true;
   return false;
}

const GFXVertexLayout* Interior::getVertexLayout()
{
   return getVertexLayoutPNTBT2();
}

S32 Interior::getMaterialCount(const Interior* detail)
{
   // -1 tells a missing detail from a detail without a material list, which has 0.
   if (!detail)
      return -1;
   return detail->materialList ? S32(detail->materialList->size()) : 0;
}

String Interior::getMaterialName(S32 index) const
{
   // The sign is tested before the cast, since a negative index would turn into a huge unsigned
   // one. A bad index gives an empty name, not an error.
   if (!materialList || index < 0 || U32(index) >= materialList->size())
      return String();
   return materialList->getMaterialName(U32(index));
}

// --- preparation ------------------------------------------------------------------------------------------

bool Interior::prepForRendering(const char* path)
{
   // A second call does nothing and ignores its path. To build the buffers again, use
   // rebuildRenderData.
   if (renderPrepared)
      return true;

   // What remains is the folder of the given path, where the textures of the level and of its
   // static meshes are looked for.
   Varnok::Path directory(path ? path : "");
   directory.setFileName("");
   directory.setExtension("");
   if (materialList)
   {
      // The editor's volumes draw nothing: blank names get no material, and come back afterwards.
      const Vector<String> names = materialList->getMaterialNameList();
      // The names were copied above, so blanking them in the list does not lose them.
      for (U32 i = 0; i < names.size(); ++i)
         if (isSpecialMaterialName(names[i]))
            materialList->setMaterialName(i, String());
      materialList->loadTextures(directory.getFullPath());
      materialList->mapAllMaterials();
      // The names must be back before the buffers are built: storeRenderNode asks for them to tell
      // an editor volume from a material that failed to map.
      for (U32 i = 0; i < names.size(); ++i)
         materialList->setMaterialName(i, names[i]);
   }
   for (InteriorStaticMesh* mesh : staticMeshes)
      if (mesh && mesh->materialList)
         mesh->materialList->loadTextures(directory.getFullPath());

   // The order matters. Vertices copy the surface tangents, splitting needs the finished render
   // nodes, and initMatInstances comes last so that it also reaches the clones and the reflective
   // nodes.
   computeSurfaceTangents();
   buildRenderBuffers();
   splitExteriorMaterials();
   buildReflectBuffers();
   initMatInstances();

   // addInterior takes lightMapHandle by reference, and the manager writes to that variable again
   // when entries move or go. The count is taken before the call, which may take over the bitmaps.
   lightMapManager = InteriorLMManager::get();
   lightMapManager->addInterior(lightMapHandle, lightMaps.size(), this);

   for (InteriorStaticMesh* mesh : staticMeshes)
      if (mesh)
         mesh->prepareMaterials(directory.getFullPath().utf8());

   createStateBlocks();
   renderPrepared = true;
   return true;
}

void Interior::createStateBlocks()
{
   // Old blocks are released first, so without a device the slots are null rather than left from
   // an earlier device.
   for (GFXStateBlockRef& block : stateBlocks)
      block = nullptr;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // One description is changed step by step, so each block keeps the settings made for those
   // before it. Block 3, for example, has the modulate setting of sampler 0 from block 2 as well
   // as its own for sampler 1. Moving a line changes all later blocks.
   GFXStateBlockDesc desc;
   stateBlocks[0] = device->createStateBlock(desc);
   desc.setCullMode(GFXCullNone);
   stateBlocks[1] = device->createStateBlock(desc);
   desc.setCullMode(GFXCullCCW);
   desc.samplersDefined = true;
   desc.samplers[0].textureColorOp = GFXTOPModulate;
   stateBlocks[2] = device->createStateBlock(desc);
   desc.samplers[1].textureColorOp = GFXTOPModulate;
   stateBlocks[3] = device->createStateBlock(desc);
   desc.samplers[2].textureColorOp = GFXTOPModulate;
   desc.samplers[0].magFilter = GFXTextureFilterLinear;
   desc.samplers[0].minFilter = GFXTextureFilterLinear;
   stateBlocks[4] = device->createStateBlock(desc);
}

void Interior::rebuildRenderData()
{
   // The vertex buffer has to be released first: buildRenderBuffers returns at once while one
   // exists, and the node lists would stay empty.
   vertexBuffer = nullptr;
   primitiveBuffer = nullptr;
   reflectVertexBuffer = nullptr;
   reflectPrimitiveBuffer = nullptr;
   zoneRenderNodes.clear();
   zoneReflectNodes.clear();
   reflectPlanes.clear();
   // The render nodes that pointed at the clones were cleared just above, and buildRenderBuffers
   // takes the shared instances from the material list again, so deleting the clones leaves no
   // node pointing at them.
   for (BaseMatInstance* clone : clonedMatInstances)
      delete clone;
   clonedMatInstances.clear();
   computeSurfaceTangents();
   buildRenderBuffers();
   splitExteriorMaterials();
   buildReflectBuffers();
   initMatInstances();
}

// --- tangents ---------------------------------------------------------------------------------------------

void Interior::computeSurfaceTangents()
{
   // Finds the directions in which s and t grow, from the first three winding points. With w1 at
   // the origin, w0 = (1,0,0), w2 = (0,1,0), s = x/2 and t = y/2, q is 0.25, the tangent (2,0,0)
   // and the binormal (0,2,0); normalized, their cross product is (0,0,1).
   for (Surface& surface : surfaces)
   {
      PlaneF plane(0.0f, 0.0f, 1.0f, 0.0f);
      getSurfacePlane(surface, plane);
      const Point3F n = plane.getNormal();
      surface.tangent.set(0.0f, 0.0f, 0.0f);
      surface.binormal.set(0.0f, 0.0f, 0.0f);
      surface.normal.set(0.0f, 0.0f, 0.0f);
      // Set before the early exit below, so a surface with too few points still has its plane
      // normal.
      surface.planeNormal = n;
      // A surface of fewer than three points has no mapping to follow: its frame stays zero.
      if (surface.windingCount < 3)
         continue;

      const TexGen& texGen = texGens[surface.texGenIndex];
      const Point3F& w0 = points[windings[surface.windingStart]];
      const Point3F& w1 = points[windings[surface.windingStart + 1]];
      const Point3F& w2 = points[windings[surface.windingStart + 2]];
      const Point3F e1 = w0 - w1, e2 = w2 - w1;
      // These are differences of two distances to the same plane, so the plane's offset cancels
      // out and just the slope of the mapping counts.
      const F32 du1 = texGen.sPlane.distToPlane(w0) - texGen.sPlane.distToPlane(w1);
      const F32 dv1 = texGen.tPlane.distToPlane(w0) - texGen.tPlane.distToPlane(w1);
      const F32 du2 = texGen.sPlane.distToPlane(w2) - texGen.sPlane.distToPlane(w1);
      const F32 dv2 = texGen.tPlane.distToPlane(w2) - texGen.tPlane.distToPlane(w1);
      const F32 q = du1 * dv2 - dv1 * du2;
      // q is zero when the three points lie on one line in texture space. Dividing would then give
      // no usable direction, so tangent, binormal and their cross product stay zero.
      if (mFabs(q) > 1e-12f)
      {
         surface.tangent = (e1 * dv2 - e2 * dv1) / q;
         surface.binormal = (e2 * du1 - e1 * du2) / q;
      }
      normalizeUnlessTiny(surface.tangent);
      normalizeUnlessTiny(surface.binormal);
      surface.normal = mCross(surface.tangent, surface.binormal);
      // A mirrored mapping makes the cross product point to the back; it is turned to the side of
      // the plane normal.
      if (mDot(surface.normal, n) < 0.0f)
         surface.normal = -surface.normal;
   }
}

// --- vertices ---------------------------------------------------------------------------------------------

Point3F Interior::getVertexNormal(U32 surfaceIndex, U32 windingPosition) const
{
   const Surface& surface = surfaces[surfaceIndex];
   // Files before version 11 carry no normal tables, so each corner takes the flat normal of the
   // surface plane.
   if (version < 11)
   {
      PlaneF plane(0.0f, 0.0f, 1.0f, 0.0f);
      getSurfacePlane(surface, plane);
      return plane.getNormal();
   }
   // A file may list fewer frame references than windings: a missing one is no normal.
   const U64 ref = U64(surface.windingStart) + windingPosition;
   // References run parallel to windings: a surface starting at winding 40 uses reference 42 for
   // its third point. The sum is 64-bit so that it cannot wrap past this test.
   if (ref >= normalFrameRefs.size())
      return Point3F(0.0f, 0.0f, 0.0f);
   // The frame's second index picks the normal. A negative one means there is none and gives a
   // zero vector.
   const S32 index = normalFrames[normalFrameRefs[U32(ref)]].index[1];
   return index < 0 ? Point3F(0.0f, 0.0f, 0.0f) : normals[index];
}

void Interior::buildVertex(const Point3F& point, const Point3F& normal, U32 surfaceIndex, Vertex& out) const
{
   const Surface& surface = surfaces[surfaceIndex];
   const TexGen& texGen = texGens[surface.texGenIndex];
   const TexGen& lightMapTexGen = lightMapTexGens[surfaceIndex];
   out.position = point;
   out.normal = normal;
   // A texture coordinate is the signed distance of the point to the s or t plane, so the same two
   // planes serve the whole surface.
   out.texCoord.set(texGen.sPlane.distToPlane(point), texGen.tPlane.distToPlane(point));
   out.lmTexCoord.set(lightMapTexGen.sPlane.distToPlane(point), lightMapTexGen.tPlane.distToPlane(point));
   // The part along the normal is taken out, as the corner normal may lean away from the surface.
   // With normal (0,0,1), a tangent (0.6,0,0.8) becomes (0.6,0,0) and then (1,0,0).
   out.tangent = surface.tangent - normal * mDot(normal, surface.tangent);
   out.tangent.normalize();
   out.binormal = mCross(normal, out.tangent);
   // The cross product fixes the line but not the sign. Following the surface's binormal keeps
   // mirrored mappings mirrored.
   if (mDot(out.binormal, surface.binormal) < 0.0f)
      out.binormal = -out.binormal;
}

// Turns the winding, stored as a triangle strip, into a triangle list. Five points give (0,1,2),
// (2,1,3) and (2,3,4); the second of each pair is reordered so that it faces the same way. The
// caller must have made sure that the surface fits the current batch.
void Interior::addSurfaceTriangles(U32 surfaceIndex, BufferBuild& build) const
{
   Surface& surface = const_cast<Surface&>(surfaces[surfaceIndex]);
   const U32 count = surface.windingCount;
   Vector<Corner> corners;
   for (U32 k = 2; k < count; k += 2)
   {
      const U32 strip[4] = {k - 2, k - 1, k, k + 1};
      for (U32 c : {strip[0], strip[1], strip[2]})
         corners.push_back({windings[surface.windingStart + c], getVertexNormal(surfaceIndex, c)});
      if (k + 1 < count)
         for (U32 c : {strip[2], strip[1], strip[3]})
            corners.push_back({windings[surface.windingStart + c], getVertexNormal(surfaceIndex, c)});
   }

   // Vertices are shared within the surface only, each point taking the normal of its first corner.
   Vector<U32> firstSeen;
   const U32 base = build.vertices.size();
   const U32 startIndex = build.indices.size();
   for (const Corner& corner : corners)
   {
      // A position in firstSeen is also the vertex's offset from base, because both lists grow
      // together. The search is linear over the distinct points of this one surface.
      U32 at = 0;
      while (at < firstSeen.size() && firstSeen[at] != corner.point)
         ++at;
      if (at == firstSeen.size())
      {
         firstSeen.push_back(corner.point);
         build.vertices.increment();
         buildVertex(points[corner.point], corner.normal, surfaceIndex, build.vertices.last());
      }
      // Indices count from baseVertex, not from the start of the buffer: base 70000, offset 2 and
      // baseVertex 69000 give 1002, which fits 16 bits where 70002 would not.
      build.indices.push_back(U16(base + at - build.baseVertex));
   }
   // The surface keeps a primitive for itself alone, besides the batch primitive that covers it;
   // the const_cast is there for this write.
   surface.primitive = build.primitiveFrom(startIndex, base);
}

/// The distinct points of a surface's strip: the vertices it adds.
static U32 surfaceVertexCount(const Interior& interior, const Interior::Surface& surface)
{
   // Fewer than three points make no triangle, and addSurfaceTriangles then adds no vertex either.
   if (surface.windingCount < 3)
      return 0;
   // From three points on, the strip uses every winding position, so the number of distinct points
   // equals the vertices added. The batch limit is tested with this number beforehand, so the two
   // functions must agree.
   std::set<U32> distinct(interior.windings.begin() + surface.windingStart,
                          interior.windings.begin() + surface.windingStart + surface.windingCount);
   return distinct.size();
}

bool Interior::isReflectiveSurface(U32 surfaceIndex) const
{
   // A level without a material list thus has no reflective surfaces, which lets
   // buildReflectBuffers use the list without testing it.
   if (!materialList)
      return false;
   BaseMatInstance* instance = materialList->getMaterialInst(surfaces[surfaceIndex].textureIndex);
   Material* material = instance ? instance->getMaterial() : nullptr;
   return material && material->mPlanarReflection;
}

// Closes the batch: appends its primitive, ties the node to it and moves the starts on. The list
// gets a copy, so the caller may go on with the same node.
void Interior::storeRenderNode(RenderNode& node, BufferBuild& build, Vector<RenderNode>& list) const
{
   // A batch whose surfaces all had too few or too many points has nothing to draw; it gets no
   // node and no message.
   if (!build.nodeHasTriangles())
      return;
   if (!node.matInst)
   {
      const String name = getMaterialName(node.baseTexIndex);
      // Editor volumes had blank names while materials were mapped, so a missing instance is
      // expected for them and not reported.
      if (!isSpecialMaterialName(name))
         Con::errorf("material unmapped: %s", name.utf8());
      node.matInst = MaterialManager::get()->getWarningMatInstance();
   }
   build.primitives.push_back(build.primitiveFrom(build.nodeIndexStart, build.nodeVertexStart));
   // The index counts primitives over all zones, and fillBuffers copies them in this order, so it
   // is valid for mPrimitiveArray too.
   node.primInfoIndex = S32(build.primitives.size()) - 1;
   build.nodeIndexStart = build.indices.size();
   build.nodeVertexStart = build.vertices.size();
   list.push_back(node);
}

/// Makes the pair of static buffers and copies the lists in; nothing without a device.
static void fillBuffers(const Vector<Interior::Vertex>& vertices, const Vector<U16>& indices,
                        const Vector<GFXPrimitive>& primitives, GFXVertexBufferHandleBase& vertexBuffer,
                        GFXPrimitiveBufferHandle& primitiveBuffer)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || vertices.empty())
      return;
   vertexBuffer.set(device, vertices.size(), Interior::getVertexLayout(), sizeof(Interior::Vertex),
                    GFXBufferTypeStatic);
   void* vertexOut = vertexBuffer.isNull() ? nullptr : vertexBuffer->lock(0, vertices.size());
   // Without a lock the handle is dropped again. A vertex buffer that was not filled would
   // otherwise count as built and make buildRenderBuffers return early.
   if (!vertexOut)
   {
      vertexBuffer = nullptr;
      return;
   }
   dMemcpy(vertexOut, vertices.address(), vertices.size() * sizeof(Interior::Vertex));
   vertexBuffer->unlock();

   primitiveBuffer.set(device, indices.size(), primitives.size(), GFXBufferTypeStatic);
   U16* indexOut = primitiveBuffer.isNull() ? nullptr : primitiveBuffer->lock(0, indices.size());
   if (!indexOut)
   {
      primitiveBuffer = nullptr;
      return;
   }
   if (!indices.empty())
      dMemcpy(indexOut, indices.address(), indices.size() * sizeof(U16));
   for (U32 p = 0; p < primitives.size(); ++p)
      primitiveBuffer->mPrimitiveArray[p] = primitives[p];
   primitiveBuffer->unlock();
}

/// Whether the surface fits one draw at all, with a warning when it does not.
static bool fitsOneDraw(U32 surfaceIndex, U32 vertexCount)
{
   if (vertexCount <= Interior::MaxDrawVertices)
      return true;
   Con::warnf("Interior: surface %u has %u points, more than one draw reaches; it is not drawn", surfaceIndex,
              vertexCount);
   return false;
}

void Interior::buildRenderBuffers()
{
   // Existing buffers are kept; rebuildRenderData releases them before it calls this.
   if (!vertexBuffer.isNull())
      return;
   zoneRenderNodes.clear();
   BufferBuild build;
   for (const Zone& zone : zones)
   {
      Vector<RenderNode> list;
      RenderNode node;
      bool first = true;
      for (U32 k = 0; k < zone.surfaceCount; ++k)
      {
         const U32 surfaceIndex = zoneSurfaces[zone.surfaceStart + k];
         // Reflective surfaces belong to buildReflectBuffers. Skipping them here does not end the
         // current batch.
         if (isReflectiveSurface(surfaceIndex))
            continue;
         const Surface& surface = surfaces[surfaceIndex];
         const U32 lightMap = lightMapIndices[surfaceIndex];
         BaseMatInstance* instance = materialList ? materialList->getMaterialInst(surface.textureIndex) : nullptr;
         // The zone's first surface that is not reflective opens the first batch; before it there
         // is nothing to store.
         if (first)
         {
            node.baseTexIndex = surface.textureIndex;
            node.matInst = instance;
            node.lightMapIndex = lightMap;
            first = false;
         }
         else if (surface.textureIndex != node.baseTexIndex || lightMap != node.lightMapIndex)
         {
            // A change of texture or lightmap ends the batch, since one node carries one material
            // instance and one lightmap. Surfaces are taken in the zone's order, not sorted.
            storeRenderNode(node, build, list);
            RenderNode next;
            if (surface.textureIndex != node.baseTexIndex)
            {
               next.baseTexIndex = surface.textureIndex;
               next.matInst = instance;
            }
            else
            {
               next.baseTexIndex = 0;
               next.matInst = node.matInst;
            }
            next.lightMapIndex = lightMap;
            node = next;
         }
         node.exterior = (surface.flags & SurfaceOutsideVisible) != 0;

         const U32 added = surfaceVertexCount(*this, surface);
         if (!fitsOneDraw(surfaceIndex, added))
         {
            // An empty primitive replaces what an earlier build may have left, so the surface does
            // not refer to a range of other buffers.
            const_cast<Surface&>(surface).primitive = GFXPrimitive();
            continue;
         }
         if (build.vertices.size() + added - build.baseVertex > MaxDrawVertices)
         {
            // The batch goes on as a second draw whose indices count from its own first vertex.
            storeRenderNode(node, build, list);
            // The stored copy has its own primitive. This node keeps its material and lightmap for
            // the second draw and gets a new index when that one is stored.
            node.primInfoIndex = -1;
            // Moving the base to the end makes the next index 0 again. It is moved after the
            // store, because the finished primitive still needs the old base.
            build.baseVertex = build.vertices.size();
            build.nodeVertexStart = build.vertices.size();
         }
         addSurfaceTriangles(surfaceIndex, build);
      }
      // The last batch of the zone is still open here, as the loop stores one just when the next
      // begins.
      storeRenderNode(node, build, list);
      // Pushed even when empty, so that a zone's number is also its position in zoneRenderNodes.
      zoneRenderNodes.push_back(list);
   }
   fillBuffers(build.vertices, build.indices, build.primitives, vertexBuffer, primitiveBuffer);
}

void Interior::buildReflectBuffers()
{
   zoneReflectNodes.clear();
   reflectPlanes.clear();
   BufferBuild build;
   for (const Zone& zone : zones)
   {
      Vector<ReflectRenderNode> list;
      for (U32 k = 0; k < zone.surfaceCount; ++k)
      {
         const U32 surfaceIndex = zoneSurfaces[zone.surfaceStart + k];
         if (!isReflectiveSurface(surfaceIndex))
            continue;
         const Surface& surface = surfaces[surfaceIndex];
         PlaneF plane(0.0f, 0.0f, 1.0f, 0.0f);
         getSurfacePlane(surface, plane);
         S32 planeIndex = -1;
         // Surfaces in nearly the same plane share one entry, so the loop stops at the first plane
         // close enough. The normals may differ by about 2.5 degrees and the distances by less
         // than 0.001.
         for (U32 p = 0; p < reflectPlanes.size() && planeIndex < 0; ++p)
            if (mFabs(mDot(reflectPlanes[p].getNormal(), plane.getNormal())) > 0.999f &&
                mFabs(reflectPlanes[p].d - plane.d) < 0.001f)
               planeIndex = S32(p);
         if (planeIndex < 0)
         {
            reflectPlanes.push_back(plane);
            planeIndex = S32(reflectPlanes.size()) - 1;
         }

         const U32 added = surfaceVertexCount(*this, surface);
         if (!fitsOneDraw(surfaceIndex, added))
            continue;
         // No batch has to be closed here, because each reflective surface is a draw of its own;
         // moving the base is enough.
         if (build.vertices.size() + added - build.baseVertex > MaxDrawVertices)
            build.baseVertex = build.vertices.size();
         // storeRenderNode is not used for these nodes, so the starts are set by hand before each
         // surface.
         build.nodeIndexStart = build.indices.size();
         build.nodeVertexStart = build.vertices.size();
         addSurfaceTriangles(surfaceIndex, build);
         build.primitives.push_back(build.primitiveFrom(build.nodeIndexStart, build.nodeVertexStart));

         ReflectRenderNode node;
         node.exterior = (surface.flags & SurfaceOutsideVisible) != 0;
         node.reflectPlaneIndex = planeIndex;
         node.primInfoIndex = S32(build.primitives.size()) - 1;
         node.lightMapIndex = lightMapIndices[surfaceIndex];
         node.matInst = materialList->getMaterialInst(surface.textureIndex);
         list.push_back(node);
      }
      // One list per zone here too, so both node lists can be indexed by the same zone number.
      zoneReflectNodes.push_back(list);
   }
   if (!reflectPlanes.empty())
      fillBuffers(build.vertices, build.indices, build.primitives, reflectVertexBuffer, reflectPrimitiveBuffer);
}

// --- material instances -----------------------------------------------------------------------------------

void Interior::splitExteriorMaterials()
{
   // Finds instances used by both exterior and interior nodes. The exterior nodes keep the
   // original and the interior ones get a clone, so the two groups can hold different instance
   // state. It needs the lists of buildRenderBuffers, and the clones need initMatInstances
   // afterwards.
   std::set<BaseMatInstance*> outer, inner;
   for (const Vector<RenderNode>& list : zoneRenderNodes)
      for (const RenderNode& node : list)
         if (node.matInst)
            (node.exterior ? outer : inner).insert(node.matInst);
   for (BaseMatInstance* shared : outer)
   {
      // Instances used on one side alone need no clone. One without a material cannot make one and
      // stays shared.
      Material* material = inner.count(shared) ? shared->getMaterial() : nullptr;
      if (!material)
         continue;
      BaseMatInstance* clone = material->createMatInstance();
      if (!clone)
         continue;
      // This list is what rebuildRenderData deletes the clones from; the nodes merely point at
      // them.
      clonedMatInstances.push_back(clone);
      for (Vector<RenderNode>& list : zoneRenderNodes)
         for (RenderNode& node : list)
            if (!node.exterior && node.matInst == shared)
               node.matInst = clone;
   }
}

void Interior::addLightmapFeatures(ProcessedMaterial*, U32, FeatureData& data, const FeatureSet& requested)
{
   // When the lightmap was not requested, the features stay as they are, tone map included.
   // Otherwise the lightmap takes the tone map's place.
   if (!requested.hasFeature(MFT_LightMap))
      return;
   data.features.addFeature(MFT_LightMap);
   data.features.removeFeature(MFT_ToneMap);
}

void Interior::initMatInstances()
{
   hasTranslucency = false;
   MaterialManager* manager = MaterialManager::get();
   const FeatureSet& features = manager->getDefaultFeatures();
   auto translucent = [](BaseMatInstance* instance)
   {
      const Material* material = instance->getMaterial();
      // A translucent material that writes depth does not count here.
      return material && material->mTranslucent && !material->mTranslucentZWrite;
   };
   for (Vector<RenderNode>& list : zoneRenderNodes)
      for (RenderNode& node : list)
      {
         if (!node.matInst)
            continue;
         // The delegate has to be in place before init, which is given the features to work with.
         // It sits on the instance, so nodes sharing that instance share it as well.
         if (node.lightMapIndex != NoLightMap)
            node.matInst->getFeaturesDelegate() = BaseMatInstance::MatFeaturesDelegate(&Interior::addLightmapFeatures);
         node.matInst->init(features, getVertexLayout());
         hasTranslucency = hasTranslucency || translucent(node.matInst);
      }
   for (Vector<ReflectRenderNode>& list : zoneReflectNodes)
      for (ReflectRenderNode& node : list)
      {
         if (!node.matInst)
            continue;
         // Reflective nodes go through init as well, but no lightmap delegate is installed for
         // them here. Their materials can also set hasTranslucency, which stays true once one is
         // found.
         node.matInst->init(features, getVertexLayout());
         hasTranslucency = hasTranslucency || translucent(node.matInst);
      }
}
