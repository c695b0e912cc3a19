// Sky: the older sky object. A textured box around the camera from a material list file, up to three
// scrolling cloud layers inside it and a fog-coloured band that hides the horizon; it also owns the
// level's wind, which it copies into the particles' shared wind.
#pragma once

#include "core/color.h"
#include "environment/skyCloudLayer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "materials/materialList.h"
#include "math/mPlane.h"
#include "sceneGraph/sceneObject.h"

struct ObjectRenderInst;
class BaseMatInstance;
class SceneState;

/// The sky's material list: an empty name stands for a face or layer left without texture.
class SkyMaterialList : public MaterialList
{
public:
   SkyMaterialList() { mEmptyNamesAllowed = true; }
};

class Sky : public SceneObject
{
   typedef SceneObject Parent;

public:
   enum SkyMasks : U32
   {
      SkyInitMask = 1,
      SkyStormMask = 2,
      SkyWindMask = 4,
      SkyCloudsShownMask = 8,
      SkyGlowMask = 16,
   };

   static constexpr U32 MaxCloudLayers = 3;
   static constexpr U32 FaceCount = 6;
   /// Band ring points: θ = k π/8 for k = 0 … 16, the last closing the ring.
   static constexpr U32 BandRingPoints = 17;
   static constexpr U32 CapPoints = 8;

   Sky();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// Reads the material list and gives the box faces and the cloud layers their textures.
   bool loadDml();
   /// Stores the wind here and in the particles' shared wind; a server object also marks it for clients.
   void setWindVelocity(const Point3F& wind);
   /// solidColorBytes from SkySolidColor, while the object is in a scene graph.
   void updateSolidColor();
   /// Rebuilds the box geometry and the three cloud layers from the fields.
   void rebuildClouds();
   /// Draws the box, the clouds and the band around the current world matrix.
   void drawSky(SceneState* state);

   static void initPersistFields();
   static void consoleInit();
   DECLARE_CONOBJECT(Sky);

   // --- the three preferences
   static bool smCloudsOn;
   static S32 smNumCloudLayers;
   static bool smSkyOn;

   // --- persistent fields
   String materialList;
   F32 cloudHeightPer[MaxCloudLayers] = {0.0f, 0.0f, 0.0f};
   F32 cloudSpeed1 = 0.0001f;
   F32 cloudSpeed2 = 0.0002f;
   F32 cloudSpeed3 = 0.0003f;
   Point3F windVelocity = Point3F(1.0f, 0.0f, 0.0f);
   ColorF SkySolidColor = ColorF(0.0f, 1.0f, 0.0f, 0.0f);
   bool useSkyTextures = true;
   bool renderBottomTexture = false;
   bool noRenderBans = false;
   F32 renderBanOffsetHeight = 50.0f;
   bool skyGlow = false;
   ColorF skyGlowColor = ColorF(0.0f, 0.0f, 0.0f, 1.0f);

   // --- state
   GFXTexHandle skyBoxTextures[FaceCount];
   SkyCloudLayer clouds[MaxCloudLayers];
   S32 cloudLayerCount = 0;
   SkyMaterialList materials;
   bool cloudsShown = true;
   S32 stormRequest = 0;
   F32 stormDuration = 0.0f;
   U8 solidColorBytes[3] = {0, 0, 0};

   // --- drawing state
   F32 lastVisibleDistance = -1.0f;
   Point2F windDirection = Point2F(0.0f, 0.0f);
   F32 boxWidth = 0.0f;
   Point3F topRing[5];
   Point3F bottomRing[5];
   Point2F faceTexCoords[4];
   Point3F corner;
   Point3F topCentre;
   Point3F horizonPoint;
   F32 horizonHeight = 0.0f;
   GFXStateBlockRef clearStateBlock;
   GFXStateBlockRef boxStateBlock;
   GFXStateBlockRef bandStateBlock;

   /// The rings of the band for the two heights: ring 0 at h0, ring 1 at h1, and the cap quarter.
   struct BandRings
   {
      Point3F ring0[BandRingPoints];
      Point3F ring1[BandRingPoints];
      Point3F cap[CapPoints];
   };
   BandRings computeBandRings(F32 h0, F32 h1) const;
   /// Rebuilds the box from the visible distance (1000 without a client scene graph).
   void buildBoxGeometry();
   /// The four planes the cloud layers are clipped with for the cut height.
   void cloudClipPlanes(F32 cutHeight, PlaneF planes[4]) const;
   /// The speed of a cloud layer's texture scroll.
   F32 layerSpeed(U32 layer) const;

   /// The render delegate: the far-plane clear in the fog colour, then drawSky around the camera.
   void renderObject(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);

private:
   void createStateBlocks();
   void drawBox(F32 cutHeight, F32 second);
   void drawBand(const BandRings& rings, F32 h0, const ColorI& fog, F32 a0, F32 a1);

   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
