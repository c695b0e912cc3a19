// DecalInstance: one placed decal, a plain record that its level's decal file allocates from a pool of
// its own; the manager fills in its geometry when it is clipped onto the world.
#pragma once

#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class DecalData;
class GFXTexHandle;
class SceneState;
struct DecalVertex;

class DecalInstance
{
public:
   enum Flags : U8
   {
      PermanentDecal = 1, ///< does not age
      SaveDecal = 2,      ///< written to the level's decal file
      ClipDecal = 4,      ///< its geometry has to be clipped before it is drawn
      CustomDecal = 8,    ///< managed by its owner: not clipped or removed by the manager
   };

   virtual ~DecalInstance() = default;

   DecalData* data = nullptr;
   Point3F position;
   Point3F normal;
   /// The decal's x axis in the surface plane.
   Point3F tangent;
   /// Rotation about the normal the tangent was made with (kept for editing).
   F32 rotAroundNormal = 0.0f;
   /// Edge of the decal's square: the datablock's size times the placement scale.
   F32 size = 1.0f;
   /// Simulation time in milliseconds it was created or loaded.
   U32 createTime = 0;
   /// 1 when created; lowered as it fades out.
   F32 visibility = 1.0f;
   /// Index into the datablock's texture rectangles.
   U32 textureRectIdx = 0;
   /// Clipped geometry (one storage block: the indices follow the vertices); null until clipped.
   DecalVertex* verts = nullptr;
   U16* indices = nullptr;
   U32 vertCount = 0;
   U32 indxCount = 0;
   U8 flags = 0;
   /// 0: the datablock's renderPriority applies.
   U8 renderPriority = 0;
   /// Index in the manager's decal table; -1 when not in it.
   S32 id = -1;
   /// A texture drawn in place of the material's own (not owned); null for none.
   GFXTexHandle* customTex = nullptr;

   /// Writes the decal's frame into `mat`: columns tangent, normal × tangent, normal; translation the
   /// position. The fourth row is left as it is (pass an identity matrix).
   void getWorldMatrix(MatrixF* mat) const;
   /// How large the decal appears in the view of the state, in pixels.
   virtual F32 calcPixelSize(const SceneState* state) const;
   /// The pixel size below which the decal is not drawn, for a viewport of that many pixels.
   F32 calcEndPixRadius(const Point2I& viewportExtent) const;
};
