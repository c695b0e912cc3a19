// Render instances: the small plain records every drawing object fills during scene traversal and hands to
// the render pass manager, which offers them to its bins.
//
// Records live in the pass's per-frame allocator (RenderPassManager::allocInst) and are never destroyed one
// by one, so they hold only raw pointers and values. Every kind begins with the RenderInst head; `type` is
// the case-insensitive hash of a type name (RenderPassManager::RIT_*), and bins compare hashes, never text.
#pragma once

#include "core/util/delegate.h"
#include "gfx/gfxStructs.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"
#include "platform/platform.h"

#include <type_traits>

class BaseMatInstance;
class GFXCubemap;
class GFXPrimitiveBuffer;
class GFXPrimitiveBufferHandle;
class GFXTextureObject;
class GFXVertexBuffer;
class GFXVertexBufferHandleBase;
class GFXOcclusionQuery;
class LightInfo;
class MatrixF;
class SceneState;
class TerrainCellMaterial;
class TSLastDetail;
struct ObjectRenderInst;

/// Lights a mesh or terrain instance carries: those the light manager chose, the rest null.
constexpr U32 RenderInstMaxLights = 8;

/// Which record a RenderInst begins: type names are chosen by scripts and producers, so a bin checks the
/// record itself before it reads one as its own kind.
enum class RenderInstKind : U8
{
   Any,
   Object,
   Mesh,
   Particle,
   Occluder,
   Terrain,
   Imposter,
};

struct RenderInst
{
   RenderInstKind kind = RenderInstKind::Any;
   U32 type = 0;
   /// Drawn back to front by the translucent bin.
   bool translucent = false;
   /// Squared distance from the camera to the object's world box (0 inside it).
   F32 sortDistSq = 0.0f;
   /// First sort key: a mesh's material id, a particle system's texture id.
   U32 primaryKey = 0;
   /// Second sort key: a mesh's vertex buffer id (under lightmapping, the lightmap's).
   U32 secondaryKey = 0;

   void clear() { *this = RenderInst(); }
};

/// The call an object that draws itself answers: (instance, scene state, override material or null).
typedef Delegate<void(ObjectRenderInst*, SceneState*, BaseMatInstance*)> ObjectRenderDelegate;

struct ObjectRenderInst : RenderInst
{
   ObjectRenderInst() { kind = RenderInstKind::Object; }

   ObjectRenderDelegate renderDelegate;

   void clear() { *this = ObjectRenderInst(); }
};

struct MeshRenderInst : RenderInst
{
   MeshRenderInst() { kind = RenderInstKind::Mesh; }

   GFXVertexBufferHandleBase* vertexBuffer = nullptr;
   GFXPrimitiveBufferHandle* primitiveBuffer = nullptr;
   /// Drawn directly when set; else record primitiveIndex of primitiveBuffer is drawn.
   GFXPrimitive* primitive = nullptr;
   U32 primitiveIndex = 0;
   /// Null: drawn without a material (fixed state, miscTexture on stage 0).
   BaseMatInstance* matInst = nullptr;
   const MatrixF* objectToWorld = nullptr;
   const MatrixF* worldToCamera = nullptr;
   const MatrixF* projection = nullptr;
   /// For material-less translucent meshes: blend source factor in the high nibble, destination in the low.
   U8 blendKey = 0;
   /// 1 opaque; below 1 fades the mesh (such meshes are also marked translucent).
   F32 visibility = 1.0f;
   /// Opaque value handed to the material in the scene draw data.
   void* userValue = nullptr;
   /// A second opaque value of the producer's, carried unchanged (shapes pass their render words here).
   U32 userWord = 0;
   LightInfo* lights[RenderInstMaxLights] = {};
   GFXTextureObject* lightmap = nullptr;
   GFXTextureObject* backBufferTexture = nullptr;
   GFXTextureObject* reflectionTexture = nullptr;
   GFXTextureObject* miscTexture = nullptr;
   GFXCubemap* cubemap = nullptr;
   /// Drawn with the reflection of its own plane (reflectionTexture).
   bool reflective = false;

   void clear() { *this = MeshRenderInst(); }
};

struct ParticleRenderInst : RenderInst
{
   ParticleRenderInst() { kind = RenderInstKind::Particle; }

   /// Off-screen states the particle bin moves a system through.
   enum OffscreenState : S32
   {
      FullResolution = 0,
      WantsOffscreen = 1,
      DrawnOffscreen = 2,
      Compositing = 3,
      Finished = 4,
   };

   GFXVertexBufferHandleBase* vertexBuffer = nullptr;
   GFXPrimitiveBufferHandle* primitiveBuffer = nullptr;
   U32 count = 0;
   const MatrixF* modelViewProj = nullptr;
   U8 blendStyle = 0;
   /// Written by the particle bin.
   U8 targetIndex = 0;
   S32 offscreenState = FullResolution;
   F32 softnessDistance = 0.0f;
   /// The model-view-projection times the unit-box-to-particle-box transform.
   const MatrixF* bbModelViewProj = nullptr;
   /// Centre and largest extent of the system's world box.
   Point3F wsPosition = Point3F(0.0f, 0.0f, 0.0f);
   F32 size = 0.0f;
   GFXTextureObject** diffuseTexture = nullptr;

   void clear() { *this = ParticleRenderInst(); }
};

struct OccluderRenderInst : RenderInst
{
   OccluderRenderInst() { kind = RenderInstKind::Occluder; }

   Point3F scale = Point3F(0.0f, 0.0f, 0.0f);
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   const MatrixF* orientation = nullptr;
   GFXOcclusionQuery* query = nullptr;
   /// Tested without depth when set.
   GFXOcclusionQuery* query2 = nullptr;
   /// A sphere when true, else a box.
   bool isSphere = false;

   void clear() { *this = OccluderRenderInst(); }
};

struct TerrainRenderInst : RenderInst
{
   TerrainRenderInst() { kind = RenderInstKind::Terrain; }

   GFXVertexBuffer* vertexBuffer = nullptr;
   GFXPrimitiveBuffer* primitiveBuffer = nullptr;
   GFXPrimitive prim;
   /// What a material override is offered in place of the cell material.
   BaseMatInstance* mat = nullptr;
   const MatrixF* objectToWorld = nullptr;
   TerrainCellMaterial* cellMat = nullptr;
   LightInfo* lights[RenderInstMaxLights] = {};

   void clear() { *this = TerrainRenderInst(); }
};

/// One billboard of a distant shape: the imposter bin draws it as a camera-facing quad showing the view of
/// its detail's atlas that the camera's angle picks. primaryKey is the detail's sort key.
struct ImposterRenderInst : RenderInst
{
   ImposterRenderInst() { kind = RenderInstKind::Imposter; }

   TSLastDetail* detail = nullptr;
   /// World position of the object's bounds centre.
   Point3F center = Point3F(0.0f, 0.0f, 0.0f);
   /// Rotation of the object's world matrix.
   QuatF orientation = QuatF(0.0f, 0.0f, 0.0f, 0.0f);
   F32 scale = 0.0f;
   /// scale times the detail's radius.
   F32 halfSize = 0.0f;
   /// Fade handed in by the shape.
   F32 alpha = 0.0f;

   void clear() { *this = ImposterRenderInst(); }
};

static_assert(std::is_trivially_destructible_v<ObjectRenderInst> && std::is_trivially_destructible_v<MeshRenderInst> &&
                 std::is_trivially_destructible_v<ParticleRenderInst> &&
                 std::is_trivially_destructible_v<OccluderRenderInst> &&
                 std::is_trivially_destructible_v<TerrainRenderInst> &&
                 std::is_trivially_destructible_v<ImposterRenderInst>,
              "render instances are freed with their allocator's chunks, never destroyed");
