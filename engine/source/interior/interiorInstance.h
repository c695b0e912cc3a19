// InteriorInstance: one interior file placed in the world. It loads the file as a shared resource (a
// client checks its copy against the server's checksum first), acts as the zone manager of the building's
// zones, picks a detail level by projected size, runs the zone traversal and hands the visible batches to
// the level's drawing, answers collision through detail level 0, keeps the plane reflectors of the
// building's mirror-like surfaces and bound copies of its levels' mirrors (offered to the scene traversal as
// portals where their zones are seen), and is ghosted to clients.
//
// Its own entry in the interior lightmap manager (one per detail level, all at the same index) gives it
// lightmaps of its own once relit.
#pragma once

#include "core/resource.h"
#include "interior/interiorResource.h"
#include "sceneGraph/reflectorDesc.h"
#include "sceneGraph/sceneObject.h"

class BaseMatInstance;
class GBitmap;
class InteriorSubObject;
class PlaneReflector;
class SFXEnvironment;
class SFXProfile;
class SceneState;
struct ObjectRenderInst;

class InteriorInstance : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// The state groups of a ghost update.
   enum UpdateMasks : U32
   {
      InitMask = 1u << 0,
      TransformMask = 1u << 1,
      AlarmMask = 1u << 2,
      SkinBaseMask = 1u << 11,
      AudioMask = 1u << 12,
   };

   /// Zone ids a box query writes at most.
   static constexpr U32 MaxZonesPerQuery = 128;
   /// Sound datablock ids travel in the bits this range needs.
   static constexpr U32 AudioIdFirst = 3;
   static constexpr U32 AudioIdLast = 1026;

   InteriorInstance();
   ~InteriorInstance() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPreApply() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   void setTransform(const MatrixF& mat) override;
   bool onSceneAdd(SceneGraph* graph) override;
   void onSceneRemove() override;
   bool getOverlappingZones(SceneObject* object, U32* zones, U32* numZones) override;
   U32 getPointZone(const Point3F& point) override;
   bool scopeObject(const Point3F& rootPosition, F32 rootDistance, bool* zoneScopeState) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   void buildConvex(const Box3F& box, Convex* convex) override;

   /// The scene state's call for a queued batch: the level submits its render instances. worldToCamera
   /// is the render pass's view as the traversal queued it.
   virtual void prepBatchRender(U32 detail, SceneState* state, const MatrixF* worldToCamera);
   /// The debug views' render instance: draws the chosen level in the selected mode.
   void renderObject(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);

   /// The detail level to draw: forced, or the first whose minimum pixel size the projected size exceeds.
   U32 getDetailLevel(SceneState* state, const Point3F& cameraPosition);
   /// The level forced by script: a client object takes it, a server object passes it to its ghost.
   void setDetailLevel(S32 level);
   S32 getForcedDetailLevel() const { return forcedDetailLevel; }
   /// Alarm lighting, when detail level 0 has it.
   void setAlarmMode(bool alarm);
   bool getAlarmState() const { return alarmState; }
   void setSkinBase(const char* name);
   const char* getSkinBase() const { return skinBase; }
   /// Names a new file: releases the old interior, then loads the new one when added. False always, so
   /// that the field system stores nothing itself.
   bool setInteriorFile(const char* name);
   const char* getModelFile() const { return interiorFile; }
   /// Swaps the material of one detail level's entry named mapTo, here and in the client counterpart.
   void changeMaterial(const String& mapTo, const String& fromMaterial, const String& toMaterial);
   /// Writes detail level 0 as a COLLADA document beside the interior file.
   void exportToCollada(bool bakeTransform);
   /// The path of that document: the file's directory, the object's name (else the file's), with
   /// bakeTransform the CRC of the placement appended.
   String getColladaExportPath(bool bakeTransform) const;
   /// Reads the lightmaps of the file again, per loaded detail level (the levels both copies have); the
   /// caller owns the bitmaps. False when the file does not read.
   bool readLightmaps(Vector<Vector<GBitmap*>>& out) const;

   /// The loaded resource, else the one lent by setResource; null while there is none.
   InteriorResource* getResource() const
   {
      InteriorResource* loaded = interiorRes.getPointer();
      return loaded ? loaded : mLentResource;
   }
   /// Lends a resource built in memory (not owned, not loaded from a file): the object then answers
   /// for it as for a loaded one until a file is loaded.
   void setResource(InteriorResource* resource) { mLentResource = resource; }
   /// True when the resource is loaded and holds at least one detail level.
   bool isResourceLoaded() const { return getResource() && getResource()->getNumDetailLevels() > 0; }
   U32 getNumDetailLevels() const { return getResource() ? getResource()->getNumDetailLevels() : 0; }
   Interior* getDetailLevel(U32 index) const { return getResource() ? getResource()->getDetailLevel(index) : nullptr; }
   /// The reflector of a reflective plane of detail level 0; null past them.
   PlaneReflector* getReflector(S32 index) const;
   U32 getReflectorCount() const { return reflectors.size(); }
   ReflectorDesc& getReflectorDesc() { return reflectorDesc; }
   /// The detail levels' sub-objects bound to this instance (its mirrors), in level order.
   U32 getSubObjectCount() const { return subObjects.size(); }
   InteriorSubObject* getSubObject(U32 index) const
   {
      return index < subObjects.size() ? subObjects[index].object : nullptr;
   }

   /// This instance's entry in the lightmap manager (0 is a detail's base); -1 without one.
   S32 getLightMapInstanceIndex() const { return lightMapInstanceIndex; }
   U32 getLMHandle() const { return U32(lightMapInstanceIndex); }
   void setLMHandle(U32 handle) { lightMapInstanceIndex = S32(handle); }
   /// The CRC of the interior file, which ties cached lighting to it.
   U32 getCRC() const { return interiorCrc; }
   void setCRC(U32 crc) { interiorCrc = crc; }
   U32 getInteriorFileHash() const { return interiorFileHash; }
   bool getShowTerrainInside() const { return showTerrainInside; }
   bool getSmoothLighting() const { return smoothLighting; }
   SFXProfile* getSFXProfile() const { return sfxProfile; }
   SFXEnvironment* getSFXEnvironment() const { return sfxEnvironment; }
   Convex* getConvexList() const { return convexList; }

   static void initPersistFields();
   static void consoleInit();
   DECLARE_CONOBJECT(InteriorInstance);

protected:
   /// Binds the resource and sets the instance up for it; false with the errors the load reports.
   bool loadInterior();
   /// Drops the convex pieces, the lightmap entries, the reflectors and the bound sub-objects.
   void releaseInterior();
   /// Binds a copy of every sub-object of every detail level to this instance, placed where it stands.
   void bindSubObjects();
   void deleteSubObjects();
   /// Offers the scene state a portal for each bound sub-object of the drawn level whose zone it sees:
   /// the far side begins at the camera taken through the portal.
   void addSubObjectPortals(SceneState* state, U32 detail);

   Convex* convexList;
   StringTableEntry interiorFile;
   U32 interiorFileHash = 0;
   Resource<InteriorResource> interiorRes;
   StringTableEntry skinBase;
   bool showTerrainInside = false;
   bool smoothLighting = false;
   SFXProfile* sfxProfile = nullptr;
   SFXEnvironment* sfxEnvironment = nullptr;
   S32 forcedDetailLevel = -1;
   U32 interiorCrc = 0;
   S32 lightMapInstanceIndex = -1;
   bool alarmState = false;
   Vector<PlaneReflector*> reflectors; ///< owned
   ReflectorDesc reflectorDesc;

   /// A sub-object of a detail level bound to this instance; a detail-dependent one acts only while its
   /// level is drawn.
   struct BoundSubObject
   {
      U32 detail;
      InteriorSubObject* object; ///< owned
   };
   Vector<BoundSubObject> subObjects;

private:
   static bool setInteriorFileField(ConsoleObject* object, const char* data);
   static const char* getInteriorFileField(ConsoleObject* object, const char* data);
   /// The box query's answer for another object in world space.
   bool zonesOfObject(SceneObject* object, U32* zones, U32* numZones);
   /// The pixel scale of detail selection: from the rendered zones' frustums, else the state's own.
   F32 pixelScale(SceneState* state) const;

   InteriorResource* mLentResource = nullptr;
   SFXProfile* mInspectedProfile = nullptr;
   SFXEnvironment* mInspectedEnvironment = nullptr;
};
