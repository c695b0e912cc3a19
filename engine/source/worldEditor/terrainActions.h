// The terrain editor's actions: each takes a set of grid points (the brush or the selection) and changes
// the editor's selection or the terrain's heights and materials, recording every point it changes for undo.
#pragma once

#include "gui/editor/guiFilterCtrl.h"
#include "util/noise2d.h"
#include "worldEditor/mouseEvent3D.h"
#include "worldEditor/terrainSelection.h"

// Declares a family of editing operations that share one entry point, process, which receives the
// points to work on, the mouse event and the phase of the stroke. The editor holds one long-lived
// object per operation, so what an action must remember between phases, such as a drag plane or a
// noise table, sits in its own fields. Operations without state of their own are stamped out by a
// macro and differ only in name and in the body of process. A point is handed to record before its
// values change, since record stores the values it finds at that moment.
class TerrainEditor;

class TerrainAction
{
public:
   // A press sends Begin, a move to another grid point or a timer tick sends Update, and the
   // release sends End. Process stands outside a stroke: it is the one-shot call from the editor's
   // processAction, with a default-built event.
   enum Type : S32
   {
      Begin = 0,
      Update = 1,
      End = 2,
      Process = 3,
   };

   // The editor pointer is borrowed. The editor creates the actions with itself as argument and
   // deletes them in its destructor, so an action does not outlive it.
   explicit TerrainAction(TerrainEditor* editor) : mTerrainEditor(editor) {}
   virtual ~TerrainAction() = default;
   virtual const char* getName() const = 0;
   virtual void process(Selection* sel, const MouseEvent3D& event, bool selChanged, Type type) = 0;
   // The editor copies this answer when the action is chosen and uses it to decide whether the
   // brush is drawn and the cursor hidden over terrain. It is asked at selection time, so an
   // override may also do one-time work there.
   virtual bool useMouseBrush() { return true; }

protected:
   /// Adds the point, with its values now, to the stroke's undo selection (the first record stays).
   void record(const GridInfo& info);
   TerrainEditor* mTerrainEditor;
};

// Declares a stateless action with the inherited constructor; its process must still be defined
// elsewhere. The name string is the key by which lookupAction finds it, so it must be unique among
// the actions.
#define TERRAIN_ACTION(Class, Name)                                                                                \
   class Class : public TerrainAction                                                                              \
   {                                                                                                               \
   public:                                                                                                         \
      using TerrainAction::TerrainAction;                                                                          \
      const char* getName() const override { return Name; }                                                        \
      void process(Selection* sel, const MouseEvent3D& event, bool selChanged, Type type) override;                \
   };

TERRAIN_ACTION(SelectAction, "select")
TERRAIN_ACTION(DeselectAction, "deselect")
TERRAIN_ACTION(PaintMaterialAction, "paintMaterial")
TERRAIN_ACTION(ClearMaterialsAction, "clearMaterials")
TERRAIN_ACTION(RaiseHeightAction, "raiseHeight")
TERRAIN_ACTION(LowerHeightAction, "lowerHeight")
TERRAIN_ACTION(SetHeightAction, "setHeight")
TERRAIN_ACTION(SetEmptyAction, "setEmpty")
TERRAIN_ACTION(ClearEmptyAction, "clearEmpty")
TERRAIN_ACTION(ScaleHeightAction, "scaleHeight")
TERRAIN_ACTION(FlattenHeightAction, "flattenHeight")
TERRAIN_ACTION(SmoothHeightAction, "smoothHeight")
#undef TERRAIN_ACTION

class ClearAction : public TerrainAction
{
public:
   using TerrainAction::TerrainAction;
   const char* getName() const override { return "clear"; }
   void process(Selection*, const MouseEvent3D&, bool, Type) override {}
   /// Choosing the action empties the selection at once.
   bool useMouseBrush() override;
};

class SoftSelectAction : public TerrainAction
{
public:
   using TerrainAction::TerrainAction;
   const char* getName() const override { return "softSelect"; }
   void process(Selection* sel, const MouseEvent3D& event, bool selChanged, Type type) override;

private:
   Filter mFilter;
};

class OutlineSelectAction : public TerrainAction
{
public:
   using TerrainAction::TerrainAction;
   const char* getName() const override { return "outlineSelect"; }
   void process(Selection* sel, const MouseEvent3D& event, bool selChanged, Type type) override;
   bool useMouseBrush() override { return false; }

private:
   MouseEvent3D mLastEvent;
};

class BrushAdjustHeightAction : public TerrainAction
{
public:
   using TerrainAction::TerrainAction;
   const char* getName() const override { return "brushAdjustHeight"; }
   void process(Selection* sel, const MouseEvent3D& event, bool selChanged, Type type) override;

private:
   // The plane is kept from Begin for the later phases of the same drag. The defaults describe a
   // level plane through height zero with z as up.
   Point3F mPlaneNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mPlaneD = 0.0f;
   Point3F mTerrainUpVector = Point3F(0.0f, 0.0f, 1.0f);
   F32 mPreviousZ = 0.0f;
   /// The Begin's mouse ray hit the terrain: without a plane the drag changes nothing.
   bool mHasPlane = false;
};

// Inherits the plane state and the drag handling of its base, but reports no mouse brush, so the
// editor draws none while it is chosen.
class AdjustHeightAction : public BrushAdjustHeightAction
{
public:
   using BrushAdjustHeightAction::BrushAdjustHeightAction;
   const char* getName() const override { return "adjustHeight"; }
   void process(Selection* sel, const MouseEvent3D& event, bool selChanged, Type type) override;
   bool useMouseBrush() override { return false; }
};

class PaintNoiseAction : public TerrainAction
{
public:
   explicit PaintNoiseAction(TerrainEditor* editor);
   const char* getName() const override { return "paintNoise"; }
   void process(Selection* sel, const MouseEvent3D& event, bool selChanged, Type type) override;

   // Side length of the noise table, fixed at compile time so that code indexing the table can
   // share it.
   static constexpr U32 NoiseSize = 256;
   const Vector<F32>& getNoise() const { return mNoiseData; }
   F32 getScale() const { return mScale; }
   F32 getMaxNoise() const { return mMaxNoise; }

private:
   void renewNoise(S32 seed);
   Noise2D mNoise;
   Vector<F32> mNoiseData;
   F32 mMinNoise = 0.0f;
   F32 mMaxNoise = 0.0f;
   F32 mScale = 0.0f;
};
