// The device's immediate-mode drawing utility: text through the glyph batcher, bitmaps, 2D rectangles
// and lines, and simple 3D shapes, each built in a volatile vertex buffer and drawn at once.
#pragma once

#include "core/color.h"
#include "core/dataChunker.h"
#include "gfx/gfxStateBlock.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

#include <vector>

class GFont;
class GFXDevice;
class GFXTextureObject;
class Box3F;
struct Polyhedron;

/// Queues a string's glyphs per font sheet so that the whole string costs one draw per sheet.
class GFXGlyphBatcher
{
public:
   explicit GFXGlyphBatcher(GFXDevice* device);

   /// Starts a string of at most length glyphs in the font.
   void setupFor(GFont* font, U32 length);
   /// Queues the glyph of c at pen x (relative to the string's start) in the packed colour.
   void queueChar(UTF16 c, F32 penX, U32 color);
   /// Draws every queued glyph with the string starting at offset, turned by rotation degrees.
   void render(const Point2F& offset, F32 rotation);

private:
   struct Entry
   {
      UTF16 c;
      F32 x;
      U32 color;
   };
   struct SheetList
   {
      U32 count;
      U32 startVertex;
      Entry entries[1];
   };

   GFXDevice* mDevice;
   DataChunker mChunker;
   std::vector<SheetList*> mSheets;
   GFont* mFont = nullptr;
   U32 mLength = 0;
   GFXStateBlockRef mBlock;
};

class GFXDrawer
{
public:
   explicit GFXDrawer(GFXDevice* device);
   ~GFXDrawer();

   // --- colours
   void setBitmapModulation(const ColorI& color);
   void clearBitmapModulation();
   ColorI getBitmapModulation() const;
   void setSavedTextColour(const ColorI& color);

   // --- text: each returns the pen x after the text
   U32 drawTextN(GFont* font, const Point2I& start, const UTF16* text, U32 n, const ColorI* colorTable = nullptr,
                 U32 maxColorIndex = 9, F32 rotation = 0.0f);
   U32 drawText(GFont* font, const Point2I& start, const UTF16* text, const ColorI* colorTable = nullptr,
                U32 maxColorIndex = 9, F32 rotation = 0.0f);
   U32 drawTextN(GFont* font, const Point2I& start, const UTF8* text, U32 n, const ColorI* colorTable = nullptr,
                 U32 maxColorIndex = 9, F32 rotation = 0.0f);
   U32 drawText(GFont* font, const Point2I& start, const UTF8* text, const ColorI* colorTable = nullptr,
                U32 maxColorIndex = 9, F32 rotation = 0.0f);

   // --- bitmaps: flip bit 1 mirrors horizontally, bit 2 vertically
   void drawBitmapStretchSR(GFXTextureObject* texture, const RectF& dest, const RectF& source, U32 flip = 0,
                            GFXTextureFilterType filter = GFXTextureFilterPoint, bool wrap = true);
   void drawBitmapStretchSR(GFXTextureObject* texture, const RectI& dest, const RectI& source, U32 flip = 0,
                            GFXTextureFilterType filter = GFXTextureFilterPoint, bool wrap = true);
   void drawBitmap(GFXTextureObject* texture, const Point2F& position, U32 flip = 0,
                   GFXTextureFilterType filter = GFXTextureFilterPoint, bool wrap = true);
   void drawBitmap(GFXTextureObject* texture, const Point2I& position, U32 flip = 0,
                   GFXTextureFilterType filter = GFXTextureFilterPoint, bool wrap = true);
   void drawBitmapStretch(GFXTextureObject* texture, const RectI& dest, U32 flip = 0,
                          GFXTextureFilterType filter = GFXTextureFilterPoint, bool wrap = true);
   void drawBitmapSR(GFXTextureObject* texture, const Point2I& position, const RectI& source, U32 flip = 0,
                     GFXTextureFilterType filter = GFXTextureFilterPoint, bool wrap = true);

   // --- 2D shapes; rectangles given as RectI or two Point2I include both corners
   void drawRect(const Point2F& upperLeft, const Point2F& lowerRight, const ColorI& color);
   void drawRect(const RectI& rect, const ColorI& color);
   void drawRect(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
   void drawRectFill(const Point2F& upperLeft, const Point2F& lowerRight, const ColorI& color);
   void drawRectFill(const RectI& rect, const ColorI& color);
   void drawRectFill(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
   void drawRotatedSquare(const Point2F& center, F32 size, F32 angle);
   void drawLine(F32 x1, F32 y1, F32 z1, F32 x2, F32 y2, F32 z2, const ColorI& color);
   void drawLine(const Point3F& a, const Point3F& b, const ColorI& color);
   void drawLine(const Point2I& a, const Point2I& b, const ColorI& color);
   void drawLine(F32 x1, F32 y1, F32 x2, F32 y2, const ColorI& color);

   // --- 3D shapes
   void drawTriangle(const GFXStateBlockDesc& desc, const Point3F& a, const Point3F& b, const Point3F& c,
                     const ColorI& color, const MatrixF* xfm = nullptr);
   void drawCube(const GFXStateBlockDesc& desc, const Point3F& size, const Point3F& position, const ColorI& color,
                 const MatrixF* xfm = nullptr);
   void drawCube(const GFXStateBlockDesc& desc, const Box3F& box, const ColorI& color, const MatrixF* xfm = nullptr);
   /// The polyhedron's first eight points as a box's corners, in the order Polyhedron::buildFromBox gives them,
   /// drawn as the cube's faces; nothing when it has fewer.
   void drawPolyhedron(const GFXStateBlockDesc& desc, const Polyhedron& poly, const ColorI& color,
                       const MatrixF* xfm = nullptr);
   void drawQuadXY(const GFXStateBlockDesc& desc, const Point3F& center, const Point2F& size, const ColorI& color);
   void drawGrid(const GFXStateBlockDesc& desc, const Point3F& center, const Point2F& size, const Point2F& step,
                 const ColorI& color);
   void drawSphere(const GFXStateBlockDesc& desc, F32 radius, const Point3F& center, const ColorI& color,
                   bool drawTop = true, bool drawBottom = true, const MatrixF* xfm = nullptr);
   void drawCone(const GFXStateBlockDesc& desc, const Point3F& basePnt, const Point3F& tipPnt, F32 baseRadius,
                 const ColorI& color);
   void drawCylinder(const GFXStateBlockDesc& desc, const Point3F& basePnt, const Point3F& tipPnt, F32 radius,
                     const ColorI& color);
   void drawArrow(const GFXStateBlockDesc& desc, const Point3F& start, const Point3F& end, const ColorI& color);
   void drawBoxCorners(const GFXStateBlockDesc& desc, const Point3F& size, const Point3F& position,
                       const MatrixF& xfm, const ColorI& color);

private:
   U32 packed(const ColorI& color) const;
   void drawColoredStrip(const Point3F* corners, U32 count, U32 primitives, const ColorI& color,
                         GFXPrimitiveType type, bool genericShaders);
   void drawColored(const std::vector<Point3F>& points, const ColorI& color, GFXPrimitiveType type,
                    const std::vector<std::pair<U32, U32>>& draws, U32 kind = 0);
   /// A box's six faces from its eight corners: closed loops when wire, else two triangles each.
   void drawBoxFaces(const Point3F (&corners)[8], bool wire, const ColorI& color);

   GFXDevice* mDevice;
   U32 mBitmapModulation;
   U32 mTextAnchorColor;
   GFXStateBlockRef mClampPointSB;
   GFXStateBlockRef mClampLinearSB;
   GFXStateBlockRef mWrapPointSB;
   GFXStateBlockRef mWrapLinearSB;
   GFXStateBlockRef mDefaultSB; ///< untextured shapes in the current transform, drawn without culling
   GFXStateBlockRef mScreenShapeSB; ///< untextured shapes in screen coordinates: no culling, no depth
   GFXGlyphBatcher* mFontRenderBatcher;
};
