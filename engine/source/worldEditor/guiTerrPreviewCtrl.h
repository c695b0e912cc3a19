// GuiTerrPreviewCtrl: a small overview of the terrain editor's active terrain around the game camera. Script
// keeps a root and an origin on it; each frame it outlines the terrain's tiles and centres and shows the
// camera's heading. Script sees both points with y negated.
#pragma once

#include "console/objects/simObject.h"
#include "gfx/gfxStateBlock.h"
#include "gui/core/guiControl.h"
#include "math/mPoint2.h"

class TerrainBlock;
#include "worldEditor/terrainEditor.h"

#include <initializer_list>

class GuiTerrPreviewCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiTerrPreviewCtrl();

   bool onAdd() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   void reset();
   /// Adds the origin to the root and clears the origin.
   void setRoot();
   /// The points as script sees them (y negated).
   Point2F getRoot() const { return Point2F(mRoot.x, -mRoot.y); }
   Point2F getOrigin() const { return Point2F(mOrigin.x, -mOrigin.y); }
   void setRootPoint(const Point2F& root) { mRoot.set(root.x, -root.y); }
   void setOrigin(const Point2F& origin) { mOrigin.set(origin.x, -origin.y); }

   F32 getWorldSize() const { return mWorldSize; }
   /// The side of a terrain in world units: its square size times its squares per side.
   static F32 worldSizeOf(TerrainBlock* terrain);
   /// Each coordinate brought into [0, size] by whole sizes (a value equal to the size stays).
   static Point2F wrap(Point2F point, F32 size);
   /// The points as "%g %g" pairs in a console buffer of the size (a longer text is cut there).
   static const char* textOfPoints(std::initializer_list<Point2F> points, U32 size);
   /// Reads "root_x root_y origin_x origin_y"; values the text does not give keep what they were.
   static void valueOfText(const char* text, Point2F& root, Point2F& origin);
   /// Where a world point lies on the control, relative to the camera (before the draw origin is added).
   Point2F screenPosition(const Point2F& world) const;

   DECLARE_CONOBJECT(GuiTerrPreviewCtrl);
   DECLARE_CATEGORY("Gui Editor");

protected:
   /// The terrain the terrain editor edits, or null.
   virtual TerrainBlock* getActiveTerrain() const;

private:
   void drawTerrainMarks(const Point2I& origin);
   void drawHeading(const Point2I& origin, const Point2F& heading);

   Point2F mRoot = Point2F(0.0f, 0.0f);
   Point2F mOrigin = Point2F(0.0f, 0.0f);
   Point2F mCentreOffset = Point2F(1024.0f, 1024.0f);
   F32 mWorldSize = 2048.0f;
   Point2F mCamera = Point2F(0.0f, 0.0f);
   Point2F mHeading = Point2F(0.0f, 1.0f);
   SimObjectPtr<TerrainEditor> mTerrainEditor;
   GFXStateBlockRef mSamplerState;
   GFXStateBlockRef mPlainState;
};
