// Interior: one detail level of an interior file, or the geometry of one of its moving parts: a building
// of convex BSP geometry whose empty space is cut into zones joined by portals, with its surfaces and
// lightmaps, collision hulls with their prepared feature strings, and optional static meshes.
//
// Plain data filled once by read, which checks every count and reference in it; the queries on it (zones
// of points and boxes, portal traversal, ray casts, hull searches) rely on that and never re-check.
#pragma once

#include "core/color.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "interior/interiorVertex.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"
#include "math/mSphere.h"
#include "platform/types.h"

class AbstractPolyList;
class BaseMatInstance;
class FeatureSet;
class GBitmap;
class GFXVertexLayout;
class OptimizedPolyList;
class ProcessedMaterial;
struct FeatureData;
struct SceneDrawData;
class InteriorInstance;
class InteriorLMManager;
class InteriorStaticMesh;
class InteriorSubObject;
class MaterialList;
class SceneState;
class Stream;
struct MeshRenderInst;
struct RayInfo;

/// What render submission asks of one traversal: which interior zones are seen.
struct ZoneVisQuery
{
   SceneState* state = nullptr;
   U32 firstZone = 0;    ///< scene zone of interior zone 1; 0 when the instance has no zones
   S32 outsideZone = -1; ///< the scene zone that stands for interior zone 0

   bool isZoneVisible(U32 zone) const;
};

class Interior
{
public:
   /// Record versions read; files of later versions are refused.
   static constexpr U32 MaxVersion = 14;
   /// The top bit of a 16-bit plane reference: the plane is used turned around.
   static constexpr U32 PlaneFlipBit = 0x8000;
   static constexpr U32 PlaneIndexMask = 0x7FFF;
   /// Bit 31 of a surface reference: the low bits index the null surfaces.
   static constexpr U32 NullSurfaceBit = 0x80000000u;
   /// Surfaces the lighting considers (seen from outside) have this bit in their flags.
   static constexpr U32 SurfaceOutsideVisible = 0x10;
   /// The zone id of an empty leaf that belongs to no zone.
   static constexpr U32 NoZone = 0x0FFF;
   /// Points a portal winding may have: the clipper's buffer less the one point a clip can add.
   static constexpr U32 MaxPortalWindingPoints = 127;
   /// The hull grid: bins per axis over the level's bounds in x and y.
   static constexpr U32 NumBinsPerAxis = 16;

   struct BSPNode
   {
      U16 planeIndex = 0;
      U32 front = 0; ///< child references, encoded by the level's version (isBSPLeaf and the like)
      U32 back = 0;
      /// 0 = not computed, 0x8000 + zone when the whole subtree lies in that zone, 0xFFFF all solid.
      U16 zoneOfSubtree = 0;
   };

   struct BSPSolidLeaf
   {
      U32 refStart = 0; ///< into solidLeafSurfaceRefs
      U16 refCount = 0;
   };

   struct WindingRange
   {
      U32 windingStart = 0;
      U32 windingCount = 0;
   };

   /// Texture coordinates of a point: s = sPlane . (x, y, z, 1), t likewise.
   struct TexGen
   {
      PlaneF sPlane;
      PlaneF tPlane;
   };

   struct Zone
   {
      U16 portalStart = 0; ///< into zonePortals
      U16 portalCount = 0;
      U32 surfaceStart = 0; ///< into zoneSurfaces
      U32 planeStart = 0;   ///< into zonePlanes (built at load)
      U16 surfaceCount = 0;
      U16 planeCount = 0;
      U32 staticMeshStart = 0; ///< into zoneStaticMeshes
      U32 staticMeshCount = 0;
      U16 flags = 0;
      U16 index = 0; ///< the zone's own index
   };

   struct Portal
   {
      U16 planeIndex = 0;
      U16 rangeCount = 0;
      U32 rangeStart = 0; ///< into windingRanges
      U16 frontZone = 0;
      U16 backZone = 0;
   };

   struct Surface
   {
      U32 windingStart = 0; ///< the surface's points as a triangle strip
      U16 planeIndex = 0;   ///< a plane reference (PlaneFlipBit)
      U16 textureIndex = 0; ///< into materialList
      U32 texGenIndex = 0;  ///< into texGens
      U16 lightRefCount = 0;
      U8 flags = 0;
      U32 windingCount = 0;
      /// Bit k keeps the k-th point of the strip in polygon order (getSurfacePolygon); the others are
      /// collinear points of the strip.
      U32 fanBits = 0;
      U32 lightRefStart = 0;
      U32 lmOffsetX = 0; ///< the surface's texel rectangle in its lightmap, borders not included
      U32 lmOffsetY = 0;
      U32 lmSizeX = 0;
      U32 lmSizeY = 0;
      bool trailingFlag = false;

      // Made when the level is prepared for drawing.
      Point3F tangent = Point3F(0.0f, 0.0f, 0.0f);
      Point3F binormal = Point3F(0.0f, 0.0f, 0.0f);
      Point3F normal = Point3F(0.0f, 0.0f, 0.0f);
      Point3F planeNormal = Point3F(0.0f, 0.0f, 0.0f);
      /// The surface's own triangles in the level's buffers (the main ones, or the reflective ones).
      GFXPrimitive primitive;
   };

   struct NullSurface
   {
      U32 windingStart = 0;
      U16 planeIndex = 0;
      U8 flags = 0;
      U32 windingCount = 0;
   };

   struct Hull
   {
      F32 minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f, minZ = 0.0f, maxZ = 0.0f;
      U32 pointStart = 0;   ///< into hullPoints and hullEmitOffsets
      U32 surfaceStart = 0; ///< into hullSurfaceRefs
      U32 planeStart = 0;   ///< into hullPlanes
      U16 pointCount = 0;
      U16 surfaceCount = 0;
      U32 polyPlaneStart = 0; ///< into polyListPlaneRefs
      U32 polyPointStart = 0; ///< into polyListPointRefs
      U32 polyByteStart = 0;  ///< into polyListBytes: the hull's poly-list string
      U16 searchTag = 0;      ///< the last hull search that looked at the hull
      bool staticMesh = false;
   };

   struct HullBin
   {
      U32 start = 0; ///< into hullBinIndices
      U32 count = 0;
   };

   struct LightAnim
   {
      U32 nameOffset = 0;
      U32 firstState = 0;
      U16 stateCount = 0;
      U16 flags = 0;
      U32 period = 0;
   };

   struct LightAnimState
   {
      U8 red = 0, green = 0, blue = 0;
      U32 time = 0;
      U32 firstData = 0;
      U16 dataCount = 0;
   };

   struct LightAnimData
   {
      U32 surface = 0;
      U32 map = 0;
      U16 state = 0;
   };

   /// Indices into normals, -1 for none; the middle one is the vertex normal.
   struct NormalFrame
   {
      S32 index[3] = {-1, -1, -1};
   };

   /// Four words kept as read.
   struct AuxRecord
   {
      U32 word[4] = {0, 0, 0, 0};
   };

   /// One kind of hull (the ordinary ones, or the vehicles') with the lists its strings and points
   /// index.
   struct HullSet
   {
      const Vector<Hull>& hulls;
      const Vector<Point3F>& points;
      const Vector<U32>& hullPoints;
      const Vector<U32>& emitOffsets;
      const Vector<U8>& emitBytes;
      const Vector<U16>& polyPlaneRefs;
      const Vector<U32>& polyPointRefs;
      const Vector<U8>& polyBytes;
   };
   HullSet ordinaryHulls() const
   {
      return {hulls,        points, hullPoints, hullEmitOffsets, hullEmitBytes, polyListPlaneRefs, polyListPointRefs,
              polyListBytes};
   }
   HullSet vehicleHullSet() const
   {
      return {vehicleHulls,
              vehiclePoints,
              vehicleHullPoints,
              vehicleHullEmitOffsets,
              vehicleHullEmitBytes,
              vehiclePolyListPlaneRefs,
              vehiclePolyListPointRefs,
              vehiclePolyListBytes};
   }

   /// The vertex of the level's buffers.
   typedef InteriorVertex Vertex;

   /// The lightmap index that stands for none (as the eight-bit lists of the files say it).
   static constexpr U32 NoLightMap = 0xFF;
   /// Vertices one draw of 16-bit indices reaches from its start vertex.
   static constexpr U32 MaxDrawVertices = 0x10000;

   /// One batch: consecutive surfaces of a zone with one material and one lightmap, one draw.
   struct RenderNode
   {
      bool exterior = true; ///< seen from outside (surface flag 0x10)
      U16 baseTexIndex = 0; ///< into materialList
      U32 lightMapIndex = NoLightMap;
      S32 primInfoIndex = -1; ///< into the primitive buffer's records
      BaseMatInstance* matInst = nullptr;
   };

   /// One planar-reflective surface, drawn with the reflection of its plane.
   struct ReflectRenderNode
   {
      bool exterior = true;
      S32 reflectPlaneIndex = -1; ///< into reflectPlanes
      S32 primInfoIndex = -1;
      U32 lightMapIndex = NoLightMap;
      BaseMatInstance* matInst = nullptr;
   };

   /// The names of surfaces that are never drawn: they mark volumes of the editor's (compared without
   /// regard to case).
   static bool isSpecialMaterialName(const String& name);

   Interior();
   ~Interior();
   Interior(const Interior&) = delete;
   Interior& operator=(const Interior&) = delete;

   // --- reading ----------------------------------------------------------------------------------------
   /// Reads one detail level or moving part into this empty interior and runs the fix-ups; false, with
   /// what it could keep deleted by the owner, when the record is cut short, of a later version, or holds
   /// a count or reference that does not fit.
   bool read(Stream& stream);
   /// Reads the vehicle-collision block into this (already read) level; false when it is of a later
   /// version, cut short, or refers outside itself (the lists are then left empty).
   bool readVehicleCollision(Stream& stream);

   // --- BSP and zones ----------------------------------------------------------------------------------
   /// The plane of a plane reference, turned around for PlaneFlipBit.
   PlaneF getPlane(U32 planeRef) const
   {
      PlaneF plane = planes[planeRef & PlaneIndexMask];
      if (planeRef & PlaneFlipBit)
         plane.invert();
      return plane;
   }
   /// The surface's plane facing the way the surface does, or false when its index is past the planes.
   bool getSurfacePlane(const Surface& surface, PlaneF& plane) const;
   bool isBSPLeaf(U32 ref) const { return ref & (version >= 14 ? 0x80000u : 0x8000u); }
   bool isBSPSolidLeaf(U32 ref) const { return isBSPLeaf(ref) && (ref & (version >= 14 ? 0x40000u : 0x4000u)); }
   bool isBSPEmptyLeaf(U32 ref) const { return isBSPLeaf(ref) && !isBSPSolidLeaf(ref); }
   /// A leaf's index: its solid leaf, or the zone of an empty leaf.
   U32 getBSPLeafIndex(U32 ref) const { return ref & (version >= 14 ? 0xFFFFu : 0x3FFFu); }

   /// The zone holding a point (interior space); -1 in solid space and for the leaves of no zone.
   S32 getZoneForPoint(const Point3F& point) const;
   /// The interior zones (ids from 1) the box placed by transform touches, each once, into zones (which
   /// must hold one entry per zone). True when it touches the outside, or no zone at all.
   bool getZonesForBox(const Box3F& box, const MatrixF& transform, U16* zones, U32* numZones) const;

   // --- zone traversal ---------------------------------------------------------------------------------
   /// Decides which zones the camera sees through the portals from startZone and writes them into the
   /// scene state's zone states of the instance's zones (interior zone z >= 1 is scene zone firstZone +
   /// z - 1). Answers whether the outside is seen through the interior.
   bool prepZoneRendering(SceneState* state, S32 outsideZoneIndex, S32 startZone, U32 firstZone,
                          const MatrixF& renderTransform, const Point3F& scale, bool modifyBaseState, bool wholeFrustum,
                          bool flipClipPlanes);
   /// The portal walk of prepZoneRendering on the traversal context it set up: start zone -1 sees every
   /// zone whole; with flipClipPlanes the side planes are turned around for a mirrored view.
   void traverseZones(S32 startZone, bool flipClipPlanes);
   /// flags[z] is set for every zone seen from the point (interior space) through the portals from
   /// startZone, with windings clipped exactly; answers the flag of zone 0. flags holds one per zone.
   bool getZonesVisibleFromPoint(S32 startZone, const Point3F& point, U8* flags) const;
   /// The zones an instance's render submission draws, from the scene state its traversal filled.
   static ZoneVisQuery buildZoneVisQuery(const InteriorInstance* instance, SceneState* state);

   /// One zone's result of the last traversal: whether it is seen, through which part of the frustum
   /// (frustum units at the near plane) and which pixels.
   struct ZoneRenderInfo
   {
      bool render = false;
      F64 frustum[4] = {0.0, 0.0, 0.0, 0.0}; ///< left, right, bottom, top
      RectI viewport;
   };
   /// The zones of the last traversal (one per zone of the level that ran it).
   static const Vector<ZoneRenderInfo>& getZoneRenderList();

   // --- collision --------------------------------------------------------------------------------------
   /// The polygon of a surface's strip: at most 32 point indices (fan bits past 31 count as clear).
   void getSurfacePolygon(U32 surfaceIndex, U32* pointIndices, U32& count) const;
   /// The segment (interior space) against the solid space of the tree: the first solid it reaches.
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) const;
   /// Appends the hulls whose boxes meet the box (interior space), each once; true when any was found.
   bool getIntersectingHulls(const Box3F& box, U16* hulls, U32* numHulls);
   bool getIntersectingVehicleHulls(const Box3F& box, U16* hulls, U32* numHulls) const;
   /// The surfaces of the hulls inside a world box, brought into interior space by the transform and
   /// scale; true when the list holds anything afterwards.
   bool buildPolyList(AbstractPolyList* list, const Box3F& box, const MatrixF& worldToObject, const Point3F& scale);

   // --- drawing ----------------------------------------------------------------------------------------
   /// Maps the materials, builds the buffers and batches, registers the lightmaps and makes the state
   /// blocks, once; path is the interior file, whose directory holds the textures. True.
   bool prepForRendering(const char* path);
   /// Submits the render instances of the zones the instance's traversal found visible to the scene
   /// state's render pass.
   void prepBatchRender(InteriorInstance* instance, SceneState* state, const MatrixF* worldToCamera);
   /// The tangent frame of every surface from its texture mapping.
   void computeSurfaceTangents();
   /// The main buffers and zoneRenderNodes; nothing when the vertex buffer exists.
   void buildRenderBuffers();
   /// The buffers, planes and nodes of the planar-reflective surfaces.
   void buildReflectBuffers();
   /// Gives inner batches instances of their own where outer batches use the same one.
   void splitExteriorMaterials();
   /// Readies the nodes' material instances for the vertex layout; sets hasTranslucency.
   void initMatInstances();
   /// The vertex normal of a surface at a winding position: its plane's before record version 11.
   Point3F getVertexNormal(U32 surfaceIndex, U32 windingPosition) const;
   /// The material count; -1 for a null level.
   static S32 getMaterialCount(const Interior* detail);
   /// The material name at an index; empty outside the list.
   String getMaterialName(S32 index) const;
   /// The steps a changed material reruns: tangents, buffers, split, reflections, instances.
   void rebuildRenderData();
   /// The feature hook of lightmapped batches: lightmaps in, tone maps out.
   static void addLightmapFeatures(ProcessedMaterial* material, U32 stage, FeatureData& data,
                                   const FeatureSet& requested);
   /// The vertex layout of the level's buffers.
   static const GFXVertexLayout* getVertexLayout();

   // --- debug views and export -------------------------------------------------------------------------
   /// The debug render modes: 0 draws normally, 1 to 16 the views debugRender draws.
   static S32 getRenderMode();
   static void setRenderMode(S32 mode);
   static bool isFocusedDebug();
   static void setFocusedDebug(bool focused);
   /// Draws the level in the selected debug mode, its visible zones those of the query.
   void debugRender(const ZoneVisQuery& query, GFXTexHandle& lightMapScratch, InteriorInstance* instance,
                    const MatrixF& modelViewProjection);
   /// The scene data of a debug draw.
   static SceneDrawData setupDebugSceneData(InteriorInstance* instance, SceneState* state);
   /// The level's surfaces, zone by zone, as polygons of the list; the transform and scale (when given)
   /// place them, and the list's own are put back after.
   void exportToPolyList(OptimizedPolyList* list, const MatrixF* transform = nullptr,
                         const Point3F* scale = nullptr) const;

   // --- the records --------------------------------------------------------------------------------------
   U32 trailerValue = 0;
   /// Per surface, its zone index minus one; -1 for zone 0 and for surfaces no zone lists.
   Vector<S32> surfaceZones;
   MaterialList* materialList = nullptr; ///< owned
   U32 version = 0;
   U32 detailNumber = 0;
   U32 minPixelSize = 0;
   Box3F boundingBox;
   SphereF boundingSphere;
   Vector<PlaneF> planes;
   Vector<Point3F> points;
   Vector<U8> pointFlags;
   Vector<Point3F> normals;
   Vector<NormalFrame> normalFrames;
   Vector<U32> normalFrameRefs;
   ColorF ambientColor;
   ColorF alarmAmbientColor;
   Vector<BSPNode> bspNodes;
   Vector<BSPSolidLeaf> bspSolidLeaves;
   Vector<U32> windings;
   Vector<TexGen> texGens;
   Vector<TexGen> lightMapTexGens; ///< one per surface
   Vector<WindingRange> windingRanges;
   Vector<Surface> surfaces;
   Vector<NullSurface> nullSurfaces;
   Vector<U32> solidLeafSurfaceRefs;
   Vector<AuxRecord> auxRecords;
   Vector<Zone> zones;
   Vector<U16> zonePlanes;
   Vector<U16> zoneSurfaces;
   Vector<U16> zonePortals;
   Vector<Portal> portals;
   Vector<U32> zoneStaticMeshes;
   Vector<InteriorSubObject*> subObjects; ///< owned; entries may be null
   bool alarmLit = false;
   U32 storedCount = 0;
   Vector<GBitmap*> lightMaps; ///< owned
   Vector<bool> lightMapKeepFlags;
   Vector<U32> lightMapIndices;      ///< per surface, its lightmap in normal lighting
   Vector<U32> alarmLightMapIndices; ///< per surface, its lightmap in alarm lighting
   U32 unflaggedLightAnimCount = 0;
   Vector<LightAnim> lightAnims;
   Vector<LightAnimState> lightAnimStates;
   Vector<LightAnimData> lightAnimData;
   Vector<U8> lightAnimBytes;
   Vector<U8> lightAnimNames;
   Vector<Hull> hulls;
   Vector<U8> hullEmitBytes;
   Vector<U32> hullPoints;
   Vector<U32> hullEmitOffsets;
   Vector<U32> hullSurfaceRefs;
   Vector<U16> hullPlanes;
   Vector<U16> polyListPlaneRefs;
   Vector<U32> polyListPointRefs;
   Vector<U8> polyListBytes;
   HullBin hullBins[NumBinsPerAxis * NumBinsPerAxis];
   Vector<U16> hullBinIndices;
   U32 hullBinMode = 0;

   // The simplified hulls vehicles collide with (detail level 0 only).
   Vector<Hull> vehicleHulls;
   Vector<U8> vehicleHullEmitBytes;
   Vector<U32> vehicleHullPoints;
   Vector<U32> vehicleHullEmitOffsets;
   Vector<U32> vehicleHullSurfaceRefs;
   Vector<U16> vehicleHullPlanes;
   Vector<U16> vehiclePolyListPlaneRefs;
   Vector<U32> vehiclePolyListPointRefs;
   Vector<U8> vehiclePolyListBytes;
   Vector<Point3F> vehiclePoints;
   Vector<NullSurface> vehicleNullSurfaces;
   Vector<PlaneF> vehiclePlanes;
   Vector<U32> vehicleWindings;
   Vector<WindingRange> vehicleWindingRanges;

   Vector<InteriorStaticMesh*> staticMeshes; ///< owned

   // --- run-time ---------------------------------------------------------------------------------------
   /// The tag of the last hull search (0 before the first).
   U16 hullSearchTag = 0;
   /// The detail's entry in the interior lightmap manager; -1 while it has none.
   S32 lightMapHandle = -1;
   /// The manager that holds the entry (the one installed when the level was prepared).
   InteriorLMManager* lightMapManager = nullptr;
   /// Texels around each surface's rectangle that are lit with it.
   U32 lightMapBorderSize = 0;

   U32 getSurfaceCount() const { return surfaces.size(); }

   // Drawing state: empty until prepForRendering.
   bool renderPrepared = false;
   bool hasTranslucency = false;
   Vector<Vector<RenderNode>> zoneRenderNodes;         ///< one list per zone
   Vector<Vector<ReflectRenderNode>> zoneReflectNodes; ///< one list per zone
   Vector<PlaneF> reflectPlanes;
   GFXVertexBufferHandleBase vertexBuffer;
   GFXPrimitiveBufferHandle primitiveBuffer;
   GFXVertexBufferHandleBase reflectVertexBuffer;
   GFXPrimitiveBufferHandle reflectPrimitiveBuffer;
   Vector<BaseMatInstance*> clonedMatInstances; ///< owned
   /// (a) default, (b) no culling, (c) one modulated stage, (d) two, (e) three with linear filtering.
   GFXStateBlockRef stateBlocks[5];
   // The debug views' own, made when first drawn.
   GFXTexHandle blankTexture;
   GFXShaderRef debugShader;
   GFXShaderConstBufferRef debugShaderConsts;
   GFXShaderConstHandle* debugShaderColor = nullptr;
   GFXShaderConstHandle* debugShaderModelViewProj = nullptr;
   bool debugShaderLooked = false;

private:
   bool readSurface(Stream& stream, Surface& surface, TexGen& lightMapTexGen, bool alternateLayout);
   static bool readLightMapTexGen(Stream& stream, TexGen& texGen);

   // Post-load fix-ups.
   void buildZonePlanes();
   void computeSubtreeZones();
   void buildSurfaceZones();
   /// Null when every reference lies inside the list it names and the BSP is a tree; else what does not.
   const char* checkReferences() const;
   const char* checkVehicleReferences() const;
   void clearVehicleCollision();

   // Building the buffers (interiorRenderBuffers.cpp).
   struct BufferBuild;
   bool isReflectiveSurface(U32 surfaceIndex) const;
   void addSurfaceTriangles(U32 surfaceIndex, BufferBuild& build) const;
   void storeRenderNode(RenderNode& node, BufferBuild& build, Vector<RenderNode>& list) const;
   void buildVertex(const Point3F& point, const Point3F& normal, U32 surfaceIndex, Vertex& out) const;
   void createStateBlocks();

   // Submitting (interiorRenderSubmit.cpp).
   void submitRenderNode(const RenderNode& node, const MeshRenderInst& templateInst, InteriorInstance* instance,
                         SceneState* state) const;
   void submitReflectNode(const ReflectRenderNode& node, const MeshRenderInst& templateInst,
                          InteriorInstance* instance, SceneState* state) const;

   // The debug views (interiorDebug.cpp).
   void debugColorSetup();
   void debugShadeColor(const ColorF& color);
   void debugDrawSurface(U32 surfaceIndex);
   void debugDrawNode(const RenderNode& node);
   void debugDrawSurfaceOutline(U32 surfaceIndex) const;
   void debugDrawOutlines(const ZoneVisQuery& query) const;
   void debugDrawFlags(const ZoneVisQuery& query, U32 flag, const ColorF& color);
   void debugDrawLightmaps(const ZoneVisQuery& query, GFXTexHandle& scratch, InteriorInstance* instance,
                           bool withTextures);
   void debugDrawNullSurfaces(const Vector<NullSurface>& list, const Vector<U32>& windingList,
                              const Vector<Point3F>& pointList) const;
};
