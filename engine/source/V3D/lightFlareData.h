// LightFlareData: the datablock of a lens flare, up to ten textured quads laid along the line from the
// light's screen position through the screen centre; and LightFlareState, what each flare owner keeps so
// that visibility, fades and the flare's buffers carry over from frame to frame.
#pragma once

#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"
#include "core/color.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class GFXOcclusionQuery;
class LightInfo;
class SceneState;
struct GFXVertexPCT;

struct LightFlareState
{
   LightFlareState() = default;
   ~LightFlareState();
   LightFlareState(const LightFlareState&) = delete;
   LightFlareState& operator=(const LightFlareState&) = delete;

   /// The owner's size factor.
   F32 scale = 1.0f;
   /// The owner's unanimated brightness.
   F32 fullBrightness = 1.0f;
   /// The light's transform; its translation is the light position.
   MatrixF lightMat = MatrixF(true);
   LightInfo* lightInfo = nullptr;
   /// Used instead of the datablock's occlusion radius for vector lights.
   F32 worldRadius = -1.0f;
   /// Simulation time (ms) of the last visibility change.
   U32 visChangedTime = 0;
   bool visible = false;
   /// The last occlusion fade.
   F32 occlusion = -1.0f;
   GFXVertexBufferHandleBase vertBuffer;
   GFXOcclusionQuery* occlusionQuery = nullptr;
   GFXOcclusionQuery* fullPixelQuery = nullptr;
};

class LightFlareData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   static constexpr U32 MaxElements = 10;
   /// How long a light that became visible takes to grow to full size, and a hidden one to shrink (ms).
   static constexpr U32 FadeInTime = 125;
   static constexpr U32 FadeOutTime = 20;
   /// What the flare's ray cast stops at.
   static const U32 OcclusionMask;

   LightFlareData();

   F32 overallScale = 1.0f;
   F32 occlusionRadius = 0.5f;
   bool flareEnabled = true;
   String flareTexture;
   RectF elementRect[MaxElements];
   F32 elementDist[MaxElements];
   F32 elementScale[MaxElements];
   ColorF elementTint[MaxElements];
   bool elementRotate[MaxElements];
   bool elementUseLightColor[MaxElements];

   /// What the quads of one pass are made from.
   struct Frame
   {
      /// The light's projected window position (x, y in pixels).
      Point3F screenPos = Point3F(0.0f, 0.0f, 0.0f);
      RectI viewport = RectI(0, 0, 1, 1);
      Point3F lightPos = Point3F(0.0f, 0.0f, 0.0f);
      Point3F cameraPos = Point3F(0.0f, 0.0f, 0.0f);
      bool vectorLight = false;
      F32 lightBrightness = 1.0f;
      ColorF lightColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      /// The owner's state: its size factor, full brightness, visibility and the occlusion fade of the
      /// pass before.
      F32 scale = 1.0f;
      F32 fullBrightness = 1.0f;
      bool visible = true;
      F32 occlusion = 1.0f;
      /// This pass's occlusion fade, and the ms since the visibility last changed.
      F32 occlusionFade = 1.0f;
      U32 visDelta = 0;
      /// How many elements to draw (at most the element count).
      U32 count = 0;
      /// The texture's size in texels; 1 x 1 without a texture.
      Point2I textureSize = Point2I(1, 1);
   };

   /// Builds and submits the flare of one scene pass.
   void prepRender(SceneState* state, LightFlareState* flareState);
   /// Fills four vertices per element of the frame's count: positions in clip space, colours in the
   /// device's order, texture coordinates.
   void fillVertices(const Frame& frame, GFXVertexPCT* out) const;

   U32 getElementCount() const { return mElementCount; }
   const GFXTexHandle& getTexture() const { return mFlareTexture; }
   const GFXPrimitiveBufferHandle& getIndexBuffer() const { return mFlareIndexBuffer; }

   static void initPersistFields();
   bool preload(bool server, String& errorStr) override;
   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   /// A count of more than the ten elements, or a texture name outside the game's files, is a packet error.
   void unpackData(BitStream* stream) override;

   DECLARE_CONOBJECT(LightFlareData);

private:
   /// Counts the elements, builds the index buffer and, on a client, loads the texture.
   void prepare(bool server);

   U32 mElementCount = 0;
   /// The side of the last preload; a datablock never preloaded is a script's, the server's.
   bool mPreparedOnServer = true;
   GFXTexHandle mFlareTexture;
   /// What the particle bin reads the texture through.
   GFXTextureObject* mDrawTexture = nullptr;
   GFXPrimitiveBufferHandle mFlareIndexBuffer;
};

DefineConsoleType(TypeLightFlareDataPtr, LightFlareData*)
