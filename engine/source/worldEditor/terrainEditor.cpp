// The terrain editor: terrains, grid access with deferred rebuilds, brush parameters, the mouse and the
// 30 ms repeat, strokes with undo, drawing, and the console face.
#include "worldEditor/terrainEditor.h"

#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"
#include "core/stringTable.h"
#include "math/mathTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexLayout.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiCursor.h"
#include "platform/platformString.h"
#include "terrain/terrData.h"
#include "terrain/terrFile.h"
#include "util/undo.h"
#include "worldEditor/terrainActions.h"
#include "worldEditor/terrainUndo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// Ties mouse input, script calls and a timer to the terrain actions and carries their edits to the
// terrains. A press opens an undo selection and starts a chain of timed ticks; press, drag, tick
// and release all call process on the current action with the brush, and the release closes the
// undo selection and submits it if it holds points. Height edits reach the terrain at once, but
// the rebuild waits: edits widen one shared dirty rectangle, which renderScene flushes before it
// draws. The terrains edited are server objects, and the client counterpart of the active one is
// refreshed during the flush. The console methods at the end are thin wrappers that parse
// arguments and call the same members as the mouse code.
IMPLEMENT_CONOBJECT(TerrainEditor);

namespace
{
   const char* const DefaultFilter = "1.000000 0.833333 0.666667 0.500000 0.333333 0.166667 0.000000";

   /// The event posted at each press, and again every 30 ms while the press lasts.
   class TerrainProcessActionEvent : public SimEvent
   {
   public:
      // The sequence number ties the event to one press. Press and release both advance the
      // editor's counter, so an event still queued from an earlier stroke no longer matches and
      // needs no cancelling.
      explicit TerrainProcessActionEvent(S32 sequence) : mSequence(sequence) {}
      void process(SimObject* object) override
      {
         if (TerrainEditor* editor = dynamic_cast<TerrainEditor*>(object))
            editor->processActionTick(mSequence);
      }

   private:
      S32 mSequence;
   };

   /// The segment from start to end cast against the terrain in its object space: the hit fraction or -1.
   F32 castAgainst(TerrainBlock* terrain, const Point3F& start, const Point3F& end)
   {
      // Both ends are copied because mulP transforms in place. The world transform takes them into
      // the terrain's own space; the hit fraction is the same in both spaces, so fractions from
      // different terrains can be compared directly.
      Point3F s = start, e = end;
      terrain->getWorldTransform().mulP(s);
      terrain->getWorldTransform().mulP(e);
      RayInfo info;
      if (!terrain->castRayInObjectSpace(s, e, &info, false))
         return -1.0f;
      return info.t;
   }
}

TerrainEditor::TerrainEditor()
{
   mSoftSelectFilter = StringTable::insert(DefaultFilter);
   mSoftSelectDefaultFilter = StringTable::insert(DefaultFilter);
   // The brush must exist from here on: the size, pressure, softness and mouse code use it without
   // a null test.
   mBrush = std::make_unique<BoxBrush>(this);
   // The order of these lines sets the indices that getActionName takes, and the first entry is
   // the starting action. The list owns its raw pointers.
   mActions.push_back(new SelectAction(this));
   mActions.push_back(new DeselectAction(this));
   mActions.push_back(new ClearAction(this));
   mActions.push_back(new SoftSelectAction(this));
   mActions.push_back(new OutlineSelectAction(this));
   mActions.push_back(new PaintMaterialAction(this));
   mActions.push_back(new ClearMaterialsAction(this));
   mActions.push_back(new RaiseHeightAction(this));
   mActions.push_back(new LowerHeightAction(this));
   mActions.push_back(new SetHeightAction(this));
   mActions.push_back(new SetEmptyAction(this));
   mActions.push_back(new ClearEmptyAction(this));
   mActions.push_back(new ScaleHeightAction(this));
   mActions.push_back(new BrushAdjustHeightAction(this));
   mActions.push_back(new AdjustHeightAction(this));
   mActions.push_back(new FlattenHeightAction(this));
   mActions.push_back(new SmoothHeightAction(this));
   mActions.push_back(new PaintNoiseAction(this));
   mCurrentAction = mActions[0];
   mInAction = mCurrentAction->useMouseBrush();
}

TerrainEditor::~TerrainEditor()
{
   for (TerrainAction* action : mActions)
      delete action;
}

void TerrainEditor::initPersistFields()
{
   // Script writes these members through their offsets and not through the setters below. A new
   // maxBrushSize, for instance, does not shrink the present brush; it takes effect at the next
   // setBrushSize.
   addGroup("Misc");
   addField("isDirty", TypeBool, Offset(mIsDirty, TerrainEditor));
   addField("isMissionDirty", TypeBool, Offset(mIsMissionDirty, TerrainEditor));
   addField("renderBorder", TypeBool, Offset(mRenderBorder, TerrainEditor));
   addField("borderHeight", TypeF32, Offset(mBorderHeight, TerrainEditor));
   addField("borderFillColor", TypeColorI, Offset(mBorderFillColor, TerrainEditor));
   addField("borderFrameColor", TypeColorI, Offset(mBorderFrameColor, TerrainEditor));
   addField("borderLineMode", TypeBool, Offset(mBorderLineMode, TerrainEditor));
   addField("selectionHidden", TypeBool, Offset(mSelectionHidden, TerrainEditor));
   addField("renderVertexSelection", TypeBool, Offset(mRenderVertexSelection, TerrainEditor));
   addField("renderSolidBrush", TypeBool, Offset(mRenderSolidBrush, TerrainEditor));
   addField("processUsesBrush", TypeBool, Offset(mProcessUsesBrush, TerrainEditor));
   addField("maxBrushSize", TypePoint2I, Offset(mMaxBrushSize, TerrainEditor));
   addField("adjustHeightVal", TypeF32, Offset(mAdjustHeightVal, TerrainEditor));
   addField("setHeightVal", TypeF32, Offset(mSetHeightVal, TerrainEditor));
   addField("scaleVal", TypeF32, Offset(mScaleVal, TerrainEditor));
   addField("smoothFactor", TypeF32, Offset(mSmoothFactor, TerrainEditor));
   addField("noiseFactor", TypeF32, Offset(mNoiseFactor, TerrainEditor));
   addField("materialGroup", TypeS32, Offset(mMaterialGroup, TerrainEditor));
   addField("softSelectRadius", TypeF32, Offset(mSoftSelectRadius, TerrainEditor));
   addField("softSelectFilter", TypeString, Offset(mSoftSelectFilter, TerrainEditor));
   addField("softSelectDefaultFilter", TypeString, Offset(mSoftSelectDefaultFilter, TerrainEditor));
   addField("adjustHeightMouseScale", TypeF32, Offset(mAdjustHeightMouseScale, TerrainEditor));
   addField("paintIndex", TypeS32, Offset(mPaintIndex, TerrainEditor));
   endGroup("Misc");
   Parent::initPersistFields();
}

bool TerrainEditor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The cursor is required: without it the object refuses to register, because mDefaultCursor is
   // what on3DMouseUp puts back after a stroke.
   if (!Sim::findObject("EditorArrowCursor", mDefaultCursor))
   {
      Con::errorf("TerrainEditor::onAdd: failed to load cursor");
      return false;
   }
   // Without a graphics device the editor still registers. mStateBlock then stays empty, and the
   // drawing code tests it before use.
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXStateBlockDesc desc;
      desc.setZReadWrite(false, true);
      desc.setCullMode(GFXCullNone);
      desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendDestAlpha);
      mStateBlock = device->createStateBlock(desc);
   }
   return true;
}

void TerrainEditor::onDeleteNotify(SimObject* object)
{
   Parent::onDeleteNotify(object);
   if (mActiveTerrain && object == mActiveTerrain)
      mActiveTerrain = nullptr;
}

// --- terrains -----------------------------------------------------------------------------------------------

void TerrainEditor::attachTerrain(TerrainBlock* terrain)
{
   // Only server terrains are edited. The flush finds the client counterpart through
   // getClientObject, so a client block here would break that pairing.
   if (terrain->isClientObject())
   {
      Con::errorf("TerrainEditor::attach: cannot attach to client TerrainBlock");
      return;
   }
   // Attaching makes the terrain active at once, even one attached before, and without the
   // onActiveTerrainChange callback that setActiveTerrain gives. The search keeps the list free of
   // duplicates, on which detachTerrain relies.
   mActiveTerrain = terrain;
   if (std::find(mTerrainBlocks.begin(), mTerrainBlocks.end(), terrain) == mTerrainBlocks.end())
      mTerrainBlocks.push_back(terrain);
}

void TerrainEditor::attachTerrain(const char* name)
{
   SimSet* missionGroup = nullptr;
   if (!Sim::findObject("MissionGroup", missionGroup))
   {
      Con::errorf("TerrainEditor::attach: no mission group found");
      return;
   }
   Vector<TerrainBlock*> found;
   // A null or empty name means all terrain blocks the iterator meets in the mission group. They
   // are gathered first and attached afterwards, so the last one found ends up active. An unknown
   // name logs an error and leaves the attachments as they were.
   if (!name || !name[0])
   {
      for (SimSetIterator it(missionGroup); *it; ++it)
         if (TerrainBlock* terrain = dynamic_cast<TerrainBlock*>(*it))
            found.push_back(terrain);
   }
   else if (TerrainBlock* terrain = dynamic_cast<TerrainBlock*>(Sim::findObject(name)))
      found.push_back(terrain);
   else
      Con::errorf("TerrainEditor::attach: failed to attach to object '%s'", name);
   for (TerrainBlock* terrain : found)
      attachTerrain(terrain);
}

void TerrainEditor::detachTerrain(TerrainBlock* block)
{
   // The active pointer and the brush let go of the block before it leaves the list. The brush is
   // emptied even when it lay on another terrain.
   if (mActiveTerrain == block)
      mActiveTerrain = nullptr;
   if (mBrush && mBrush->getTerrain() == block)
      mBrush->setTerrain(nullptr);
   if (mBrush)
      mBrush->reset();
   for (U32 i = 0; i < mTerrainBlocks.size(); ++i)
      if (mTerrainBlocks[i] == block)
      {
         // The last entry fills the gap, so removal is cheap but the list order changes. One match
         // is enough because attachTerrain admits a block once.
         mTerrainBlocks[i] = mTerrainBlocks.last();
         mTerrainBlocks.pop_back();
         break;
      }
}

void TerrainEditor::setActiveTerrain(TerrainBlock* terrain)
{
   // Setting the same terrain again is silent. This matters because on3DMouseMove calls here on
   // mouse moves, and script should hear of real changes only. A null terrain is accepted, but
   // without a callback.
   if (terrain == mActiveTerrain)
      return;
   mActiveTerrain = terrain;
   if (terrain)
      Con::executef3(this, "onActiveTerrainChange", terrain->getIdString());
}

// --- grid access --------------------------------------------------------------------------------------------

Point2I TerrainEditor::worldToGrid(const Point3F& wPos, TerrainBlock* terrain)
{
   if (!terrain)
      return Point2I(0, 0);
   Point3F p = wPos;
   terrain->getWorldTransform().mulP(p);
   const F32 s = terrain->getSquareSize();
   // Adding half a square before the floor rounds to the nearest grid point. With squares of 2
   // units, x = 2.9 gives 3.9 / 2 = 1.95, so 1, and x = 3.1 gives 2.05, so 2. The floor matters
   // below zero: x = -1.1 gives -0.05 and becomes -1, where a plain cast would give 0.
   return Point2I(S32(std::floor((p.x + s * 0.5f) / s)), S32(std::floor((p.y + s * 0.5f) / s)));
}

bool TerrainEditor::worldToGrid(const Point3F& wPos, GridPoint& gPoint)
{
   // A terrain already set in gPoint is kept; otherwise the one below is looked up and stored
   // there. The cast starts 0.05 higher so that a point lying exactly on the surface still hits
   // it. When nothing is found, gridPos is left untouched.
   if (!gPoint.terrain)
      gPoint.terrain = findTerrainBelow(wPos + Point3F(0.0f, 0.0f, 0.05f));
   if (!gPoint.terrain)
      return false;
   gPoint.gridPos = worldToGrid(wPos, gPoint.terrain);
   return true;
}

bool TerrainEditor::gridToWorld(const GridPoint& gPoint, Point3F& wPos)
{
   // The terrain must be set, as it is dereferenced without a test. The height comes from the file
   // in terrain space, so the origin's z is added to reach the world. The result is true on every
   // path.
   TerrainBlock* terrain = gPoint.terrain;
   const Point3F origin = terrain->getTransform().getPosition();
   const F32 s = terrain->getSquareSize();
   wPos.set(s * F32(gPoint.gridPos.x) + origin.x, s * F32(gPoint.gridPos.y) + origin.y,
            getGridHeight(gPoint) + origin.z);
   return true;
}

F32 TerrainEditor::getGridHeight(const GridPoint& gPoint)
{
   // Without a terrain or file the height reads as 0, which a caller cannot tell from real ground
   // at height 0. The same goes for the layer index 0 in getGridMaterial.
   TerrainFile* file = gPoint.terrain ? gPoint.terrain->getFile() : nullptr;
   if (!file)
      return 0.0f;
   return TerrainFile::fromFixedHeight(file->getHeight(gPoint.gridPos.x, gPoint.gridPos.y));
}

U8 TerrainEditor::getGridMaterial(const GridPoint& gPoint)
{
   TerrainFile* file = gPoint.terrain ? gPoint.terrain->getFile() : nullptr;
   return file ? file->getLayerIndex(gPoint.gridPos.x, gPoint.gridPos.y) : 0;
}

void TerrainEditor::growDirtyRect(const Point2I& p)
{
   // Widens the rectangle just enough to hold the point. After a reset, (5, 7) gives min (5, 7)
   // and max (5, 7); adding (2, 9) gives min (2, 7) and max (5, 9). The maximum restarts from 0,
   // so grid positions are taken to be non-negative.
   mDirtyMin.x = std::min(mDirtyMin.x, p.x);
   mDirtyMin.y = std::min(mDirtyMin.y, p.y);
   mDirtyMax.x = std::max(mDirtyMax.x, p.x);
   mDirtyMax.y = std::max(mDirtyMax.y, p.y);
}

void TerrainEditor::setGridHeight(const GridInfo& info, F32 height)
{
   // The height is stored at once and only the rebuild is put off. mHeightsChanged is not set
   // here, so the caller must see to it, or flushDeferredUpdates will pass over the widened
   // rectangle.
   TerrainBlock* terrain = info.mGridPoint.terrain;
   if (!terrain || !terrain->getFile())
      return;
   growDirtyRect(info.mGridPoint.gridPos);
   // The file keeps 16 bits of height x 32: beyond them a height would wrap, a peak becoming a pit.
   const F32 highest = 65535.0f / 32.0f;
   // The upper limit is 65535 / 32 = 2047.96875. A request for 3000 is stored as that limit, and
   // one for -5 as 0.
   terrain->storeHeight(info.mGridPoint.gridPos, std::clamp(height, 0.0f, highest));
}

void TerrainEditor::setGridMaterial(const GridInfo& info, U8 material)
{
   TerrainBlock* terrain = info.mGridPoint.terrain;
   TerrainFile* file = terrain ? terrain->getFile() : nullptr;
   if (!file)
      return;
   const U8 old = file->getLayerIndex(info.mGridPoint.gridPos.x, info.mGridPoint.gridPos.y);
   // Only a step into or out of index 255 counts as a change to the grid. Going from 3 to 255, or
   // back, widens the rectangle and asks for a height flush; going from 3 to 5 just stores the
   // index and leaves marking to the caller.
   if ((old == 255) != (material == 255))
   {
      growDirtyRect(info.mGridPoint.gridPos);
      mHeightsChanged = true;
   }
   file->setLayerIndex(info.mGridPoint.gridPos.x, info.mGridPoint.gridPos.y, material);
}

void TerrainEditor::setGridInfo(const GridInfo& info)
{
   // Writes both values of a record back to its point, whatever they are now. Marking the heights
   // as changed is again left to the caller, except where the material setter does it.
   setGridHeight(info, info.mHeight);
   setGridMaterial(info, info.mMaterial);
}

void TerrainEditor::collectGridInfos(const GridPoint& gPoint, Vector<GridInfo>& infos)
{
   if (!gPoint.terrain || !gPoint.terrain->getFile())
      return;
   // The point itself comes first in infos, followed by matching points on other attached
   // terrains. Entries are appended, so what the caller had already gathered stays.
   GridInfo info;
   info.mGridPoint = gPoint;
   info.mMaterial = getGridMaterial(gPoint);
   info.mHeight = getGridHeight(gPoint);
   infos.push_back(info);

   Point3F world;
   gridToWorld(gPoint, world);
   for (TerrainBlock* other : mTerrainBlocks)
   {
      if (other == gPoint.terrain || !other->getFile())
         continue;
      GridInfo overlap;
      overlap.mGridPoint.terrain = other;
      // The neighbour is found through world space, because the same grid position means a
      // different place on each terrain. It is the other terrain's nearest grid point and may lie
      // a little to the side.
      overlap.mGridPoint.gridPos = worldToGrid(world, other);
      Point3F otherWorld;
      gridToWorld(overlap.mGridPoint, otherWorld);
      // Terrains stacked far above or below are not part of the same surface. With this point at
      // height 100, a neighbour at 103.5 is collected and one at 104.5 is not.
      if (std::fabs(otherWorld.z - world.z) > 4.0f)
         continue;
      overlap.mMaterial = getGridMaterial(overlap.mGridPoint);
      overlap.mHeight = getGridHeight(overlap.mGridPoint);
      infos.push_back(overlap);
   }
}

TerrainBlock* TerrainEditor::castDown(const Point3F& start, const Point3F& end, Point3F* hitPoint)
{
   TerrainBlock* best = nullptr;
   // Hit fractions end at 1, so 2 is beaten by any hit. Of several terrains on the segment, the
   // one with the smallest fraction wins, which is the hit nearest to start.
   F32 bestT = 2.0f;
   for (TerrainBlock* terrain : mTerrainBlocks)
   {
      const F32 t = castAgainst(terrain, start, end);
      if (t >= 0.0f && t < bestT)
      {
         bestT = t;
         best = terrain;
      }
   }
   // hitPoint is written only on a hit and may be null. For a segment from z = 50 down to z =
   // -950, a fraction of 0.03 puts the hit at z = 20.
   if (best && hitPoint)
      *hitPoint = start + (end - start) * bestT;
   return best;
}

TerrainBlock* TerrainEditor::findTerrainBelow(const Point3F& wPos)
{
   // Looks 1000 units straight down. A terrain farther below is not found, and neither is one
   // whose surface lies above the point.
   return castDown(wPos, wPos - Point3F(0.0f, 0.0f, 1000.0f), nullptr);
}

TerrainBlock* TerrainEditor::pickTerrain(const MouseEvent3D& event, Point3F& hitPoint)
{
   // The reach is 1000 times the length of event.vec, so terrain beyond that counts as a miss.
   return castDown(event.pos, event.pos + event.vec * 1000.0f, &hitPoint);
}

void TerrainEditor::flushHeightUpdates(bool updateMaterials)
{
   // With an empty rectangle no terrain is touched, yet the state below is still reset.
   if (!dirtyRectEmpty())
   {
      TerrainBlock* activeClient =
         mActiveTerrain ? dynamic_cast<TerrainBlock*>(mActiveTerrain->getClientObject()) : nullptr;
      // The rectangle carries no terrain, so it is applied to all attached blocks in their own
      // grid coordinates. On the client side only the counterpart of the active terrain is
      // updated.
      for (TerrainBlock* terrain : mTerrainBlocks)
      {
         if (updateMaterials && activeClient)
            activeClient->refreshLayers(mDirtyMin, mDirtyMax);
         terrain->updateGrid(mDirtyMin, mDirtyMax, false);
         if (activeClient)
            activeClient->updateGrid(mDirtyMin, mDirtyMax, false);
      }
   }
   // The minimum restarts at the largest value and the maximum at 0, so the next point given to
   // growDirtyRect sets both corners.
   mDirtyMin.set(S32_MAX, S32_MAX);
   mDirtyMax.set(0, 0);
   mHeightsChanged = false;
}

void TerrainEditor::flushMaterialUpdates()
{
   // Without an active terrain or a client counterpart no layers are refreshed, and the pending
   // rectangle is dropped all the same.
   if (!dirtyRectEmpty() && mActiveTerrain)
      if (TerrainBlock* client = dynamic_cast<TerrainBlock*>(mActiveTerrain->getClientObject()))
         client->refreshLayers(mDirtyMin, mDirtyMax);
   mDirtyMin.set(S32_MAX, S32_MAX);
   mDirtyMax.set(0, 0);
   mMaterialsChanged = false;
}

void TerrainEditor::flushDeferredUpdates()
{
   // Heights and materials share one rectangle, and a flush clears it, so a height flush must take
   // pending material work along. mMaterialsChanged stays set after that branch; if nothing new is
   // edited, the next call finds the rectangle empty and merely clears the flag.
   if (mHeightsChanged)
      flushHeightUpdates(mMaterialsChanged);
   else if (mMaterialsChanged)
      flushMaterialUpdates();
}

// --- brush --------------------------------------------------------------------------------------------------

void TerrainEditor::setBrushType(const char* type)
{
   // This test respects case while the ones below ignore it, so a name that differs from the
   // current one only in case builds a fresh brush of the same kind. An unknown type returns
   // before the assignment and keeps the present brush.
   if (mBrush && dStrcmp(mBrush->getName(), type) == 0)
      return;
   std::unique_ptr<Brush> made;
   if (dStricmp(type, "box") == 0)
      made = std::make_unique<BoxBrush>(this);
   else if (dStricmp(type, "ellipse") == 0)
      made = std::make_unique<EllipseBrush>(this);
   else if (dStricmp(type, "selection") == 0)
      made = std::make_unique<SelectionBrush>(this);
   else
      return;
   // The old brush is destroyed here. A pointer taken earlier from getCurrentBrush must not be
   // kept across this call.
   mBrush = std::move(made);
   mBrushChanged = true;
}

const char* TerrainEditor::getBrushType() const
{
   return mBrush ? mBrush->getName() : "";
}

void TerrainEditor::setBrushSize(S32 w, S32 h)
{
   // The lower bound is applied last, so a size is at least 1 even if mMaxBrushSize was set to 0
   // from script. With a maximum of 40 by 40, a request for 50 by 0 becomes 40 by 1.
   w = std::max(std::min(w, mMaxBrushSize.x), 1);
   h = std::max(std::min(h, mMaxBrushSize.y), 1);
   if (Point2I(w, h) == mBrushSize)
      return;
   mBrushSize.set(w, h);
   mBrushChanged = true;
   mBrush->setSize(mBrushSize);
   // A brush that is on no terrain has no points to gather; it keeps the new size for later.
   if (mBrush->getTerrain())
      mBrush->rebuild();
}

namespace
{
   F32 clampBrushParameter(F32 value)
   {
      // Holds pressure and softness between 0.01 and 1. Zero is not reachable: both 0 and -0.3
      // come out as 0.01.
      if (value > 1.0f)
         return 1.0f;
      return value <= 0.01f ? 0.01f : value;
   }
}

void TerrainEditor::setBrushPressure(F32 pressure)
{
   // Clamping comes before the comparison, so pushing against a limit, say wheel steps at full
   // pressure, neither rebuilds the brush nor raises the changed flag.
   pressure = clampBrushParameter(pressure);
   if (pressure == mBrushPressure)
      return;
   mBrushPressure = pressure;
   mBrushChanged = true;
   if (mBrush->getTerrain())
      mBrush->rebuild();
}

void TerrainEditor::setBrushSoftness(F32 softness)
{
   softness = clampBrushParameter(softness);
   if (softness == mBrushSoftness)
      return;
   mBrushSoftness = softness;
   mBrushChanged = true;
   if (mBrush->getTerrain())
      mBrush->rebuild();
}

F32 TerrainEditor::setSlopeLimitMinAngle(F32 angle)
{
   // The two limits bound each other, so the minimum cannot pass the maximum. With limits 10 and
   // 45, asking for a minimum of 60 gives 45; to move the whole range up, raise the maximum first.
   // The return value tells the caller what was kept.
   mSlopeMinAngle = std::clamp(angle, 0.0f, mSlopeMaxAngle);
   return mSlopeMinAngle;
}

F32 TerrainEditor::setSlopeLimitMaxAngle(F32 angle)
{
   // The counterpart of the minimum: with a minimum of 10, asking for 5 gives 10, and 120 gives
   // 90.
   mSlopeMaxAngle = std::clamp(angle, mSlopeMinAngle, 90.0f);
   return mSlopeMaxAngle;
}

// --- actions ------------------------------------------------------------------------------------------------

const char* TerrainEditor::getActionName(S32 index) const
{
   // An index outside the list yields an empty name. The sign is tested before the cast to
   // unsigned.
   return index >= 0 && index < getActionCount() ? mActions[U32(index)]->getName() : "";
}

TerrainAction* TerrainEditor::lookupAction(const char* name) const
{
   // The comparison ignores case, and the first match in list order wins.
   for (TerrainAction* action : mActions)
      if (dStricmp(action->getName(), name) == 0)
         return action;
   return nullptr;
}

void TerrainEditor::setAction(const char* name)
{
   // An unknown name is ignored and the current action stays. useMouseBrush is called on each
   // choice, even of the action already chosen, because for the clear action that call is what
   // empties the selection.
   if (TerrainAction* action = lookupAction(name))
   {
      mCurrentAction = action;
      mInAction = action->useMouseBrush();
   }
}

void TerrainEditor::resetSelWeights(bool clear)
{
   if (!clear)
   {
      // Without clear, all points stay; they become ordinary points of full weight.
      for (GridInfo& info : mDefaultSel)
      {
         info.mPrimarySelect = false;
         info.mWeight = 1.0f;
      }
      return;
   }
   // With clear, only the primary points survive, again at weight 1. They are copied out first
   // because reset empties the selection they are read from, and adding them again rebuilds it
   // from scratch.
   Vector<GridInfo> survivors;
   for (const GridInfo& info : mDefaultSel)
      if (info.mPrimarySelect)
      {
         survivors.push_back(info);
         survivors.last().mWeight = 1.0f;
      }
   mDefaultSel.reset();
   for (const GridInfo& info : survivors)
      mDefaultSel.add(info);
}

void TerrainEditor::beginUndoSel()
{
   // Any undo selection still open is discarded here, so finishUndoSel must run before the next
   // stroke begins if its changes are to be undoable.
   mUndoSel = std::make_unique<Selection>();
   mUndoSel->mKeyTerrain = true;
}

void TerrainEditor::finishUndoSel()
{
   // A stroke that recorded no point leaves no undo step. release hands ownership to submitUndo,
   // after which the reset finds nothing to delete.
   if (mUndoSel && !mUndoSel->empty())
      submitUndo(mUndoSel.release());
   mUndoSel.reset();
}

void TerrainEditor::submitUndo(Selection* sel)
{
   UndoManager* manager = nullptr;
   // Takes ownership of sel in either case. Without a manager it is deleted here, so the edits
   // stay on the terrain but cannot be undone and mIsDirty is not set; otherwise the undo action
   // receives it.
   if (!Sim::findObject("EUndoManager", manager))
   {
      Con::errorf("TerrainEditor::submitUndo() - EUndoManager not found!");
      delete sel;
      return;
   }
   manager->addAction(new TerrainEditorUndoAction(this, sel));
   mIsDirty = true;
}

void TerrainEditor::processAction(const char* name)
{
   if (!mActiveTerrain)
   {
      Con::errorf("TerrainEditor::%s: not attached to a terrain block!", "processAction");
      return;
   }
   TerrainAction* action = mCurrentAction;
   if (name && name[0])
   {
      action = lookupAction(name);
      if (!action)
      {
         Con::errorf("TerrainEditor::cProcessAction: invalid action name '%s'.", name);
         return;
      }
   }
   // With the brush as source, the selection may be empty. Without it, an empty selection means no
   // work, so the call ends before an undo selection is opened.
   if (mCurrentSel->empty() && !mProcessUsesBrush)
      return;
   beginUndoSel();
   Selection* sel = mProcessUsesBrush ? static_cast<Selection*>(mBrush.get()) : mCurrentSel;
   // The action runs between beginUndoSel and finishUndoSel, so the whole call becomes one undo
   // step. The event is default-built and carries no real mouse position; an action may not rely
   // on it in the Process phase.
   action->process(sel, MouseEvent3D(), true, TerrainAction::Process);
   finishUndoSel();
}

void TerrainEditor::processActionTick(S32 sequence)
{
   // A tick from a finished or earlier press ends here and posts no successor, which is how the
   // chain stops.
   if (sequence != mMouseDownSeq)
      return;
   // Posts the next tick, then works on the brush as it lies. Holding the button still therefore
   // keeps raising or painting, and selChanged is false because the brush has not moved since the
   // last call.
   Sim::postEvent(this, new TerrainProcessActionEvent(mMouseDownSeq), Sim::getCurrentTime() + 30);
   mCurrentAction->process(mBrush.get(), getLast3DEvent(), false, TerrainAction::Update);
}

// --- the mouse ----------------------------------------------------------------------------------------------

void TerrainEditor::moveBrush(TerrainBlock* terrain, const Point3F& hit)
{
   // mMousePos is the reference for the next drag event, which compares its grid point with the
   // new one.
   mMousePos = hit;
   mBrush->setTerrain(terrain);
   mBrush->setPosition(hit);
}

void TerrainEditor::on3DMouseMove(const MouseEvent3D& event)
{
   if (mTerrainBlocks.empty())
      return;
   Point3F hit;
   TerrainBlock* terrain = pickTerrain(event, hit);
   if (!terrain)
   {
      // Off the terrain the brush is emptied, so nothing is drawn, and the normal cursor comes
      // back.
      mBrush->reset();
      mCursorVisible = true;
      return;
   }
   // Hovering makes the terrain under the mouse active, except while painting materials. There the
   // active terrain holds until a click, since the chosen material belongs to its layers.
   if (dStrcmp(mCurrentAction->getName(), "paintMaterial") != 0)
      setActiveTerrain(terrain);
   if (mInAction)
      mCursorVisible = false;
   // The brush goes onto the active terrain, which during material painting may differ from the
   // one that was hit.
   moveBrush(mActiveTerrain, hit);
}

void TerrainEditor::on3DMouseDown(const MouseEvent3D& event)
{
   if (mTerrainBlocks.empty())
      return;
   if (dStrcmp(mCurrentAction->getName(), "paintMaterial") == 0)
   {
      Point3F hit;
      TerrainBlock* terrain = pickTerrain(event, hit);
      if (!terrain)
         return;
      // The first click on another terrain only switches to it. No lock is taken, so the drag and
      // release that follow return early and no undo step arises; painting starts with the next
      // press.
      if (terrain != mActiveTerrain)
      {
         setActiveTerrain(terrain);
         moveBrush(terrain, hit);
         return;
      }
   }
   mBrushFrozen = false;
   mouseLock();
   // The counter moves before the tick is posted, so the new event carries the number of this
   // press. The undo selection must be open before Begin runs, because the action may record
   // points in that phase.
   ++mMouseDownSeq;
   beginUndoSel();
   mCurrentAction->process(mBrush.get(), event, true, TerrainAction::Begin);
   Sim::postEvent(this, new TerrainProcessActionEvent(mMouseDownSeq), Sim::getCurrentTime() + 30);
}

void TerrainEditor::on3DMouseDragged(const MouseEvent3D& event)
{
   // The lock shows that a press started a stroke here. A frozen brush stays where it is, so
   // dragging does not move it, though timer ticks go on.
   if (mTerrainBlocks.empty() || !isMouseLocked() || mBrushFrozen)
      return;
   Point3F hit;
   TerrainBlock* terrain = pickTerrain(event, hit);
   if (!terrain)
   {
      // Leaving the terrain does not end the stroke. The ticks go on with an empty brush, and the
      // drag resumes once the mouse is over terrain again.
      mBrush->reset();
      return;
   }
   GridPoint oldGrid, newGrid;
   // This reads the previous mMousePos, so it must come before that field is overwritten below.
   worldToGrid(mMousePos, oldGrid);
   worldToGrid(hit, newGrid);
   mMousePos = hit;
   mBrush->setPosition(hit);
   // The action runs only when the mouse reaches another grid point. With squares of 2 units, a
   // move from x = 3.1 to 4.9 stays at grid 2 and only places the brush; reaching 5.1 gives grid 3
   // and an Update.
   if (oldGrid.gridPos != newGrid.gridPos)
      mCurrentAction->process(mBrush.get(), event, true, TerrainAction::Update);
}

void TerrainEditor::on3DMouseUp(const MouseEvent3D& event)
{
   if (mTerrainBlocks.empty() || !isMouseLocked())
      return;
   mouseUnlock();
   // Advancing the counter retires the tick that is still queued, so it cannot edit after the undo
   // selection is closed.
   ++mMouseDownSeq;
   // End runs before finishUndoSel, so points changed in this last phase still belong to the
   // stroke's undo step.
   mCurrentAction->process(mBrush.get(), event, false, TerrainAction::End);
   mCurrentCursor = mDefaultCursor;
   finishUndoSel();
}

void TerrainEditor::on3DMouseWheelUp(const MouseEvent3D& event)
{
   // Each mask covers two bits, so either of the two is enough. The combined case is tested first,
   // as the single tests would otherwise catch it.
   const bool shift = (event.modifier & 0x03) != 0, ctrl = (event.modifier & 0x0C) != 0;
   if (ctrl && shift)
      setBrushPressure(mBrushPressure + 0.1f);
   else if (shift)
      setBrushSoftness(mBrushSoftness - 0.05f);
   else if (ctrl)
      setBrushSize(mBrushSize.x + 1, mBrushSize.y + 1);
}

void TerrainEditor::on3DMouseWheelDown(const MouseEvent3D& event)
{
   // Undoes the steps of on3DMouseWheelUp. The setters hold the limits, so a 1 by 1 brush stays 1
   // by 1.
   const bool shift = (event.modifier & 0x03) != 0, ctrl = (event.modifier & 0x0C) != 0;
   if (ctrl && shift)
      setBrushPressure(mBrushPressure - 0.1f);
   else if (shift)
      setBrushSoftness(mBrushSoftness + 0.05f);
   else if (ctrl)
      setBrushSize(mBrushSize.x - 1, mBrushSize.y - 1);
}

void TerrainEditor::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent&)
{
   cursor = mCurrentCursor;
   showCursor = mCursorVisible;
}

// --- the GUI and drawing ------------------------------------------------------------------------------------

String TerrainEditor::guiInfoText() const
{
   char text[256];
   // The order is a contract with the onGuiUpdate script: brush point count, lowest, average and
   // highest brush height, then selection point count and its average height, separated by spaces.
   // The text is cut off at the buffer's end if it does not fit.
   std::snprintf(text, sizeof(text), "%d %g %g %g %d %g", S32(mBrush->size()), mBrush->getMinHeight(),
                 mBrush->getAvgHeight(), mBrush->getMaxHeight(), S32(mDefaultSel.size()),
                 mDefaultSel.getAvgHeight());
   return String(text);
}

void TerrainEditor::updateGuiInfo()
{
   const String text = guiInfoText();
   Con::executef3(this, "onGuiUpdate", text.utf8());
   // Without the script method the flag stays set, so the change is reported once a handler
   // exists. It is cleared before the call, so a change the handler itself makes to the brush is
   // reported next time.
   if (mBrushChanged && isMethod("onBrushChanged"))
   {
      mBrushChanged = false;
      Con::executef2(this, "onBrushChanged");
   }
}

namespace
{
   /// A square corner as the vertex buffer holds it: position and packed colour.
   struct SquareVertex
   {
      Point3F point;
      U32 colour;
   };
   // Twelve bytes of position and four of colour. The buffer is filled through this struct but
   // read through the layout, so any padding would shift the vertices that follow.
   static_assert(sizeof(SquareVertex) == 16, "the position-colour layout is 16 bytes");

   const GFXVertexLayout* squareLayout()
   {
      // Built once, on first use. The static storage keeps the pointer valid for as long as any
      // buffer refers to it.
      static const GFXVertexLayout layout = [] {
         GFXVertexLayout l;
         l.initPC();
         return l;
      }();
      return &layout;
   }
}

void TerrainEditor::drawSquares(const Vector<OutlineVertex>& verts, S32 items, bool filled, bool framed)
{
   GFXDevice* device = GFXDevice::get();
   // verts must hold five vertices per item, the fifth repeating the first. The loops below index
   // by that rule and do not check the length.
   if (!device || items <= 0 || (!filled && !framed))
      return;
   // All squares go into one volatile buffer; a selection larger than the device's dynamic buffer is drawn
   // in as many fills of it as it needs, whole squares each.
   const U32 perFill = std::max<U32>(device->getMaxDynamicVerts() / 5, 1);
   // If the device allows 10000 dynamic vertices, a fill holds 2000 squares, so 4500 squares take
   // fills of 2000, 2000 and 500. The minimum of 1 above keeps the step from being zero.
   for (U32 first = 0; first < U32(items); first += perFill)
   {
      const U32 squares = std::min<U32>(U32(items) - first, perFill);
      const U32 count = squares * 5;
      GFXVertexBufferHandleBase buffer;
      buffer.set(device, count, squareLayout(), sizeof(SquareVertex), GFXBufferTypeVolatile);
      auto* dst = buffer ? static_cast<SquareVertex*>(buffer->lock(0, count)) : nullptr;
      // If the buffer cannot be made or locked, the remaining squares are left out; the fills
      // already drawn stay.
      if (!dst)
         return;
      for (U32 v = 0; v < count; ++v)
      {
         const OutlineVertex& vertex = verts[first * 5 + v];
         dst[v] = SquareVertex{vertex.point, packVertexColor(vertex.color.toColorI())};
      }
      buffer->unlock();
      device->setVertexBuffer(buffer);
      device->useGenericShaders(0);
      if (mStateBlock)
         device->setStateBlock(mStateBlock);
      for (U32 square = 0; square < squares; ++square)
      {
         // The five vertices form a fan of three triangles, the last without area because the
         // final vertex repeats the first. The same repetition closes the frame: four line
         // segments go once round the square.
         if (filled)
            device->drawPrimitive(GFXTriangleFan, square * 5, 3);
         if (framed)
            device->drawPrimitive(GFXLineStrip, square * 5, 4);
      }
   }
}

void TerrainEditor::renderSelection(const Selection& sel, const ColorF& full, const ColorF& none, bool filled,
                                    bool framed)
{
   Vector<OutlineVertex> verts;
   // The list gets its full size up front, since the loop writes by index.
   verts.setSize(sel.size() * 5);
   for (U32 i = 0; i < sel.size(); ++i)
   {
      const GridInfo& info = sel[i];
      // A solid selection takes the none colour; a solid brush takes the full one.
      const ColorF colour = mRenderSolidBrush ? none : weightColour(info.mWeight, full, none, false);
      // A point is drawn as the square that starts at it and runs one step along x and y. Each
      // corner takes its own ground height, so the square follows the slope.
      const Point2I offsets[5] = {Point2I(0, 0), Point2I(1, 0), Point2I(1, 1), Point2I(0, 1), Point2I(0, 0)};
      for (U32 c = 0; c < 5; ++c)
      {
         GridPoint corner = info.mGridPoint;
         corner.gridPos += offsets[c];
         Point3F wPos;
         gridToWorld(corner, wPos);
         verts[i * 5 + c] = OutlineVertex{wPos, colour};
      }
   }
   drawSquares(verts, S32(sel.size()), filled, framed);
}

void TerrainEditor::renderBrush(const Brush& brush, const ColorF& full, const ColorF& none)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   if (brush.size() == 1)
   {
      // A one-point brush has no squares: it is drawn as a cross through its point.
      const GridInfo& info = brush[0];
      const ColorF centre = weightColour(info.mWeight, full, none, mRenderSolidBrush);
      auto corner = [&](S32 dx, S32 dy) {
         GridPoint p = info.mGridPoint;
         p.gridPos += Point2I(dx, dy);
         Point3F wPos;
         gridToWorld(p, wPos);
         return wPos;
      };
      if (mStateBlock)
         device->setStateBlock(mStateBlock);
      // Each strip is an elbow through the centre: (-1, 0) to (0, 0) to (0, 1), and (1, 0) to (0,
      // 0) to (0, -1). Together they make a four-armed cross whose colour fades from the weight
      // colour to none at the tips.
      const Point2I arms[2][2] = {{Point2I(-1, 0), Point2I(0, 1)}, {Point2I(1, 0), Point2I(0, -1)}};
      for (const auto& arm : arms)
      {
         PrimBuild::begin(GFXLineStrip, 3);
         PrimBuild::color(none);
         PrimBuild::vertex3fv(corner(arm[0].x, arm[0].y));
         PrimBuild::color(centre);
         PrimBuild::vertex3fv(corner(0, 0));
         PrimBuild::color(none);
         PrimBuild::vertex3fv(corner(arm[1].x, arm[1].y));
         PrimBuild::end();
      }
      return;
   }
   Vector<OutlineVertex> verts;
   S32 vertsPerItem = 0, primsPerItem = 0, items = 0;
   // The brush reports its vertices per item, but drawSquares counts five for each regardless, so
   // a brush's render must emit closed squares of five vertices.
   brush.render(verts, vertsPerItem, primsPerItem, items, full, none, full, none);
   drawSquares(verts, items, false, true);
}

void TerrainEditor::renderScene(const RectI&)
{
   // Flushing first puts this frame's edits on screen, and many edits between two frames cost one
   // rebuild. It comes before the test for terrains, so pending state is cleared even when none
   // are attached.
   flushDeferredUpdates();
   if (mTerrainBlocks.empty())
      return;
   const ColorF red(1, 0, 0, 1), green(0, 1, 0, 1);
   if (!mSelectionHidden)
      renderSelection(mDefaultSel, red, green, true, false);
   if (mInAction && !mBrush->empty())
      renderBrush(*mBrush, green, red);
}

// --- console methods ----------------------------------------------------------------------------------------

namespace
{
   bool notAttached(TerrainEditor* editor, const char* method)
   {
      // Returns true when there is no active terrain, after logging under the given method name,
      // so a caller can test and leave in one line.
      if (editor->getActiveTerrain())
         return false;
      Con::errorf("TerrainEditor::%s: not attached to a terrain block!", method);
      return true;
   }
}

ConsoleMethod(TerrainEditor, attachTerrain, void, 2, 3, "(TerrainBlock terrain)")
{
   // The script arguments start at argv[2], as the first two entries are the method name and the
   // object. Leaving the name out attaches the terrains of the mission group.
   object->attachTerrain(argc > 2 ? argv[2] : "");
}

ConsoleMethod(TerrainEditor, setBrushType, void, 3, 3, "(string type)One of box, ellipse, selection.")
{
   VARNOK_UNUSED(argc);
   object->setBrushType(argv[2]);
}

ConsoleMethod(TerrainEditor, getBrushType, const char*, 2, 2, "()")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   return object->getBrushType();
}

ConsoleMethod(TerrainEditor, setBrushSize, void, 3, 4, "(int w [, int h])")
{
   const S32 w = dAtoi(argv[2]);
   // A single number makes a square brush.
   object->setBrushSize(w, argc > 3 ? dAtoi(argv[3]) : w);
}

ConsoleMethod(TerrainEditor, getBrushSize, const char*, 2, 2, "()")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   // Two 32-bit integers take at most 11 characters each, so with the space and the terminator 24
   // of the 32 bytes are used.
   char* result = Con::getReturnBuffer(32);
   std::snprintf(result, 32, "%d %d", object->getBrushSize().x, object->getBrushSize().y);
   return result;
}

ConsoleMethod(TerrainEditor, setBrushPressure, void, 3, 3, "(float pressure)")
{
   VARNOK_UNUSED(argc);
   object->setBrushPressure(dAtof(argv[2]));
}

ConsoleMethod(TerrainEditor, getBrushPressure, F32, 2, 2, "()")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   return object->getBrushPressure();
}

ConsoleMethod(TerrainEditor, setBrushSoftness, void, 3, 3, "(float softness)")
{
   VARNOK_UNUSED(argc);
   object->setBrushSoftness(dAtof(argv[2]));
}

ConsoleMethod(TerrainEditor, getBrushSoftness, F32, 2, 2, "()")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   return object->getBrushSoftness();
}

ConsoleMethod(TerrainEditor, getBrushPos, const char*, 2, 2, "Returns a Point2I.")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   const Point2I pos = object->getCurrentBrush()->getPosition().gridPos;
   char* result = Con::getReturnBuffer(32);
   std::snprintf(result, 32, "%d %d", pos.x, pos.y);
   return result;
}

ConsoleMethod(TerrainEditor, setBrushPos, void, 3, 4, "(int x, int y)")
{
   // Accepts one string "x y" or two separate arguments. Numbers that cannot be read from the
   // string stay 0.
   Point2I pos(0, 0);
   if (argc == 3)
      std::sscanf(argv[2], "%d %d", &pos.x, &pos.y);
   else
      pos.set(dAtoi(argv[2]), dAtoi(argv[3]));
   object->getCurrentBrush()->setPosition(pos);
}

ConsoleMethod(TerrainEditor, setAction, void, 3, 3, "(string action_name)")
{
   VARNOK_UNUSED(argc);
   object->setAction(argv[2]);
}

ConsoleMethod(TerrainEditor, getActionName, const char*, 3, 3, "(int num)")
{
   VARNOK_UNUSED(argc);
   return object->getActionName(dAtoi(argv[2]));
}

ConsoleMethod(TerrainEditor, getNumActions, S32, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   return object->getActionCount();
}

ConsoleMethod(TerrainEditor, getCurrentAction, const char*, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   return object->getCurrentAction()->getName();
}

ConsoleMethod(TerrainEditor, resetSelWeights, void, 3, 3, "(bool clear)")
{
   VARNOK_UNUSED(argc);
   // True for the word in any case or for a non-zero number. Other words, "yes" among them, read
   // as 0 and mean false.
   object->resetSelWeights(dStricmp(argv[2], "true") == 0 || dAtoi(argv[2]) != 0);
}

ConsoleMethod(TerrainEditor, clearSelection, void, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   object->getCurrentSel()->reset();
}

ConsoleMethod(TerrainEditor, processAction, void, 2, 3, "(string action=NULL)")
{
   object->processAction(argc > 2 ? argv[2] : "");
}

ConsoleMethod(TerrainEditor, getActiveTerrain, S32, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   TerrainBlock* terrain = object->getActiveTerrain();
   return terrain ? S32(terrain->getId()) : 0;
}

ConsoleMethod(TerrainEditor, getNumTextures, S32, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   if (notAttached(object, "getNumTextures"))
      return 0;
   U32 count = 0;
   // Adds up the layers of all attached terrains, so a material used on two of them counts twice.
   // getMaterialCount looks at the active terrain alone.
   for (TerrainBlock* terrain : object->getAttachedTerrains())
      count += terrain->layerMaterialCount();
   return S32(count);
}

ConsoleMethod(TerrainEditor, markEmptySquares, void, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   notAttached(object, "markEmptySquares");
}

ConsoleMethod(TerrainEditor, mirrorTerrain, void, 3, 3, "")
{
   VARNOK_UNUSED(argc);
   (void)dAtoi(argv[2]);
   notAttached(object, "mirrorTerrain");
}

ConsoleMethod(TerrainEditor, setTerraformOverlay, void, 3, 3,
              "(bool overlayEnable) - sets the terraformer current heightmap to draw as an overlay over the current terrain.")
{
   VARNOK_UNUSED(object);
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
}

ConsoleMethod(TerrainEditor, updateMaterial, bool, 4, 4, "( int index, string matName )\nChanges the material name at the index.")
{
   VARNOK_UNUSED(argc);
   TerrainBlock* terrain = object->getActiveTerrain();
   if (!terrain)
      return false;
   const S32 index = dAtoi(argv[2]);
   // The index must name an existing layer; this method replaces and does not append. The dirty
   // flag is set only once the change is made.
   if (index < 0 || U32(index) >= terrain->layerMaterialCount())
      return false;
   terrain->replaceLayerMaterial(U32(index), argv[3]);
   object->mIsDirty = true;
   return true;
}

ConsoleMethod(TerrainEditor, addMaterial, S32, 3, 3, "( string matName )\nAdds a new material.")
{
   VARNOK_UNUSED(argc);
   TerrainBlock* terrain = object->getActiveTerrain();
   if (!terrain)
      return 0;
   terrain->appendLayerMaterial(argv[2]);
   object->mIsDirty = true;
   // The result is a success flag, 1 or 0, and not the index of the new layer.
   return 1;
}

ConsoleMethod(TerrainEditor, getMaterialCount, S32, 2, 2, "Returns the current material count.")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   TerrainBlock* terrain = object->getActiveTerrain();
   return terrain ? S32(terrain->layerMaterialCount()) : 0;
}

ConsoleMethod(TerrainEditor, getMaterials, const char*, 2, 2, "() gets the list of current terrain materials.")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   TerrainBlock* terrain = object->getActiveTerrain();
   if (!terrain)
      return "";
   // Sized to the names, however many and long they are.
   std::string text;
   for (U32 i = 0; i < terrain->layerMaterialCount(); ++i)
   {
      // Each name ends with a newline, the last included. A missing name still gives an empty
      // line, so a line's position matches its layer index.
      const char* name = terrain->layerMaterialName(i);
      text += name ? name : "";
      text += '\n';
   }
   // The local string is gone on return, so the result has to travel in the console's own buffer.
   return Con::getReturnBuffer(text.c_str());
}

ConsoleMethod(TerrainEditor, getTerrainUnderWorldPoint, S32, 3, 5,
              "(x/y/z) Gets the terrain block that is located under the given world point.\n"
              "@param x/y/z The world coordinates (floating point values) you wish to query at. These can be formatted "
              "as either a string (\"x y z\") or separately as (x, y, z)\n"
              "@return Returns the ID of the requested terrain block (0 if not found).\n\n")
{
   Point3F pos;
   if (argc == 3)
      std::sscanf(argv[2], "%f %f %f", &pos.x, &pos.y, &pos.z);
   else if (argc == 5)
      pos.set(dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]));
   else
   {
      // The declared range of 3 to 5 lets through a call with two coordinates, which makes four
      // arguments; it is turned away here.
      Con::errorf("TerrainEditor.getTerrainUnderWorldPoint(): Invalid argument count! Valid arguments are either "
                  "\"x y z\" or x,y,z\n");
      return 0;
   }
   // The point is used as given, without the small lift that worldToGrid adds, and the search
   // covers 1000 units downwards.
   TerrainBlock* terrain = object->findTerrainBelow(pos);
   return terrain ? S32(terrain->getId()) : 0;
}

ConsoleMethod(TerrainEditor, getSlopeLimitMinAngle, F32, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   return object->getSlopeLimitMinAngle();
}

ConsoleMethod(TerrainEditor, setSlopeLimitMinAngle, F32, 3, 3, "")
{
   VARNOK_UNUSED(argc);
   // Hands back the angle actually kept, which differs from the request when the other limit cut
   // it off.
   return object->setSlopeLimitMinAngle(dAtof(argv[2]));
}

ConsoleMethod(TerrainEditor, getSlopeLimitMaxAngle, F32, 2, 2, "")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   return object->getSlopeLimitMaxAngle();
}

ConsoleMethod(TerrainEditor, setSlopeLimitMaxAngle, F32, 3, 3, "")
{
   VARNOK_UNUSED(argc);
   return object->setSlopeLimitMaxAngle(dAtof(argv[2]));
}
