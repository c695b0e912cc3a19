// The immediate-mode drawer and its glyph batcher.
#include "gfx/gfxDrawUtil.h"

#include "core/strings/unicode.h"
#include "gfx/frameAllocator.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexLayout.h"
#include "gfx/primBuilder.h"
#include "math/mBox.h"
#include "math/mPolyhedron.h"
#include "math/mSphereMesh.h"
#include "platform/profiler.h"

#include <cmath>
#include <cstring>

namespace
{
   // Draws text, bitmaps, flat shapes and simple solids by building vertices on the CPU, copying
   // them to a volatile buffer with upload and drawing from it straight away; drawBoxCorners goes
   // through PrimBuild instead. Text is first sorted by font sheet in GFXGlyphBatcher, which needs
   // setupFor, then queueChar, then render. Bitmaps, text and rotated squares share the colour
   // mBitmapModulation, and colour codes in a text change it for whatever is drawn next. The 2D
   // calls choose their own state blocks, while the 3D calls take a description from the caller.
   struct VertexPC
   {
      F32 x, y, z;
      U32 color;
   };
   // VertexPC with texture coordinates added; used for glyphs and bitmaps.
   struct VertexPCT
   {
      F32 x, y, z;
      U32 color;
      F32 u, v;
   };
   // upload copies these structs byte for byte and passes their size as the stride, so padding
   // would shift the fields: 3 floats and a colour make 16 bytes, two more floats make 24.
   static_assert(sizeof(VertexPC) == 16 && sizeof(VertexPCT) == 24);

   // Built once, on first use. It is static because upload hands its address to the buffer handle,
   // so the layout must outlive the call.
   const GFXVertexLayout& layoutPC()
   {
      static GFXVertexLayout l = [] {
         GFXVertexLayout v;
         v.initPC();
         return v;
      }();
      return l;
   }
   const GFXVertexLayout& layoutPCT()
   {
      static GFXVertexLayout l = [] {
         GFXVertexLayout v;
         v.initPCT();
         return v;
      }();
      return l;
   }

   U32 pack(const ColorI& c) { return packVertexColor(c); }
   ColorI unpack(U32 v) { return unpackVertexColor(v); }

   /// A volatile buffer holding the vertices, made current; null when the device cannot make one.
   template <class V>
   GFXVertexBuffer* upload(GFXDevice* device, const V* verts, U32 count, const GFXVertexLayout& layout,
                           GFXVertexBufferHandleBase& handle)
   {
      // The handle belongs to the caller so that it is still in scope when the caller issues its
      // draw.
      handle.set(device, count, &layout, sizeof(V), GFXBufferTypeVolatile);
      GFXVertexBuffer* buffer = handle.getPointer();
      if (!buffer)
         return nullptr;
      // A failed lock ends like a failed allocation: the caller gets null and skips its draw.
      void* dst = buffer->lock(0, count);
      if (!dst)
         return nullptr;
      std::memcpy(dst, verts, size_t(count) * sizeof(V));
      buffer->unlock();
      // Callers rely on this and go straight to drawPrimitive, with start vertices counted from
      // the first vertex copied here.
      device->setVertexBuffer(buffer);
      return buffer;
   }

   // Turns p about the coordinate origin, so a shape that should spin in place must be turned
   // before it is moved to its position. For example, (1, 0) turned by 90 degrees becomes (0, 1).
   Point2F rotateZ(const Point2F& p, F32 radians)
   {
      const F32 c = std::cos(radians), s = std::sin(radians);
      return Point2F(p.x * c - p.y * s, p.x * s + p.y * c);
   }

   // Longer texts are split by drawTextN. At six vertices a glyph, one draw needs at most 3996
   // vertices.
   constexpr U32 MaxCharsPerDraw = 666;
}

// --- the glyph batcher -------------------------------------------------------------------------------------

GFXGlyphBatcher::GFXGlyphBatcher(GFXDevice* device) : mDevice(device), mChunker(8096)
{
   GFXStateBlockDesc desc;
   desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
   desc.setCullMode(GFXCullNone);
   // Text neither tests nor writes depth.
   desc.setZReadWrite(false, false);
   desc.samplersDefined = true;
   desc.samplers[0].addressModeU = GFXAddressClamp;
   desc.samplers[0].addressModeV = GFXAddressClamp;
   // An unrotated glyph covers as many pixels as it has texels, so point sampling reproduces the
   // sheet without blending neighbours.
   desc.samplers[0].magFilter = GFXTextureFilterPoint;
   desc.samplers[0].minFilter = GFXTextureFilterPoint;
   // Colour is texture plus vertex colour, while alpha is their product, so the text colour's
   // alpha fades the glyph's shape.
   desc.samplers[0].textureColorOp = GFXTOPAdd;
   desc.samplers[0].alphaOp = GFXTOPModulate;
   desc.samplers[0].alphaArg1 = GFXTATexture;
   desc.samplers[0].alphaArg2 = GFXTADiffuse;
   mBlock = device->createStateBlock(desc);
}

// Starts a new run of at most length characters. The sheet lists live in the chunker's memory, so
// their pointers are dropped together with it, and nothing queued earlier survives.
void GFXGlyphBatcher::setupFor(GFont* font, U32 length)
{
   mSheets.clear();
   mChunker.freeBlocks(true);
   mFont = font;
   mLength = length;
}

// Files one glyph under its font sheet, at penX relative to the start of the run. Needs a
// preceding setupFor, which supplies the font and the capacity.
void GFXGlyphBatcher::queueChar(UTF16 c, F32 penX, U32 color)
{
   const PlatformFont::CharInfo& info = mFont->getCharInfo(c);
   const U32 sheet = U32(info.sheetIndex);
   // The signed index is tested as well, because a negative one is meaningless once converted to
   // U32. Such glyphs, and those on a sheet the font does not have, are skipped.
   if (info.sheetIndex < 0 || sheet >= mFont->getNumSheets())
      return;
   if (sheet >= mSheets.size())
      mSheets.resize(sheet + 1, nullptr);
   // A reference to the slot, so that the allocation below is stored in mSheets itself.
   SheetList*& list = mSheets[sheet];
   if (!list)
   {
      // One block holds the header and room for the whole run, since all of its glyphs may lie on
      // the same sheet. The list therefore never has to grow.
      list = static_cast<SheetList*>(mChunker.alloc(S32(sizeof(SheetList) + sizeof(Entry) * mLength)));
      // The chunker returns raw memory and no constructor runs, so both fields are set by hand.
      list->count = 0;
      list->startVertex = 0;
   }
   if (list->count < mLength)
      list->entries[list->count++] = Entry{c, penX, color};
}

// Works in two passes: the first writes the quads of every sheet into one array and notes where
// each sheet begins, the second draws each sheet's range with its own texture. The queue is left
// as it is; setupFor clears it.
void GFXGlyphBatcher::render(const Point2F& offset, F32 rotation)
{
   if (mLength == 0 || !mFont)
      return;
   // This state is set before the check for an empty run, so a run without visible glyphs still
   // changes the device's state block, shaders and textures.
   mDevice->setStateBlock(mBlock);
   mDevice->disableShaders();
   for (U32 i = 0; i < mDevice->getNumSamplers(); ++i)
      mDevice->setTexture(i, nullptr);

   // Slots of sheets that the run did not touch are null.
   U32 total = 0;
   for (SheetList* list : mSheets)
      total += list ? list->count : 0;
   if (total == 0)
      return;

   const F32 radians = rotation * F32(M_PI) / 180.0f;
   const F32 f = mDevice->getPixelCenterOffset();
   const F32 baseline = F32(mFont->getBaseline());
   // Two triangles per glyph, six vertices without an index buffer.
   FrameTemp<VertexPCT> verts(total * 6);
   U32 n = 0;
   for (U32 s = 0; s < mSheets.size(); ++s)
   {
      SheetList* list = mSheets[s];
      if (!list)
         continue;
      // Sheets follow one another in the array: if the first holds 3 glyphs it takes vertices 0 to
      // 17 and the next starts at 18.
      list->startVertex = n;
      GFXTexHandle sheet = mFont->getSheet(s);
      // The nominal sheet size stands in when the sheet has no texture, so the divisions below
      // have a usable divisor.
      const F32 W = sheet ? F32(sheet->getWidth()) : F32(GFont::TextureSheetSize);
      const F32 H = sheet ? F32(sheet->getHeight()) : F32(GFont::TextureSheetSize);
      for (U32 g = 0; g < list->count; ++g)
      {
         const Entry& e = list->entries[g];
         const PlatformFont::CharInfo& info = mFont->getCharInfo(e.c);
         // originX moves the glyph right of the pen and originY is measured up from the baseline.
         // With offset.y 100, baseline 12, originY 9 and no pixel offset, the top lies at 103.
         const F32 left = offset.x + e.x + F32(info.originX) - f;
         const F32 top = offset.y + baseline - F32(info.originY) - f;
         const F32 right = left + F32(info.width);
         const F32 bottom = top + F32(info.height);
         // Texels become fractions of the sheet: a glyph 8 wide at sheetX 64 on a sheet 256 wide
         // spans 0.25 to 0.28125.
         const F32 uL = F32(info.sheetX) / W, uR = F32(info.sheetX + info.width) / W;
         const F32 vT = F32(info.sheetY) / H, vB = F32(info.sheetY + info.height) / H;
         // The two triangles share the diagonal from top left to bottom right. us and vs list the
         // texture coordinates in this same corner order, so the three arrays must change
         // together.
         const Point2F corners[6] = {{left, top}, {left, bottom}, {right, bottom}, {right, bottom}, {right, top}, {left, top}};
         const F32 us[6] = {uL, uL, uR, uR, uR, uL};
         const F32 vs[6] = {vT, vB, vB, vB, vT, vT};
         for (U32 k = 0; k < 6; ++k)
         {
            // The corners already include the offset, so the turn is about the coordinate origin
            // and not the start of the text.
            const Point2F p = rotation != 0.0f ? rotateZ(corners[k], radians) : corners[k];
            verts[n++] = VertexPCT{p.x, p.y, 0.0f, e.color, us[k], vs[k]};
         }
      }
   }
   GFXVertexBufferHandleBase handle;
   if (!upload(mDevice, verts.address(), n, layoutPCT(), handle))
      return;
   // The texture changes from sheet to sheet, so each sheet in use takes one draw call.
   for (U32 s = 0; s < mSheets.size(); ++s)
   {
      SheetList* list = mSheets[s];
      if (!list || !list->count)
         continue;
      mDevice->useGenericShaders(3);
      GFXTexHandle sheet = mFont->getSheet(s);
      mDevice->setTexture(0, sheet.getPointer());
      // Two triangles per glyph, starting where the first pass put this sheet.
      mDevice->drawPrimitive(GFXTriangleList, list->startVertex, list->count * 2);
   }
}

// --- the drawer ---------------------------------------------------------------------------------------------

GFXDrawer::GFXDrawer(GFXDevice* device)
   : mDevice(device), mBitmapModulation(pack(ColorI(255, 255, 255, 255))),
     mTextAnchorColor(pack(ColorI(255, 255, 255, 255)))
{
   // Pictures blend over what lies under them by their alpha times the modulation's. They lie on the
   // screen, over whatever a 3D view drew there, so its depth neither hides them nor takes theirs.
   GFXStateBlockDesc desc;
   // One description is altered step by step to make the four sampler variants. Each
   // createStateBlock takes the values as they stand at that moment, so the order of the changes
   // matters: wrap linear, clamp linear, clamp point, wrap point.
   desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
   desc.setZReadWrite(false, false);
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerStateDesc::getWrapLinear();
   mWrapLinearSB = device->createStateBlock(desc);
   desc.samplers[0].addressModeU = desc.samplers[0].addressModeV = desc.samplers[0].addressModeW = GFXAddressClamp;
   mClampLinearSB = device->createStateBlock(desc);
   desc.samplers[0].minFilter = desc.samplers[0].magFilter = desc.samplers[0].mipFilter = GFXTextureFilterPoint;
   mClampPointSB = device->createStateBlock(desc);
   desc.samplers[0].addressModeU = desc.samplers[0].addressModeV = desc.samplers[0].addressModeW = GFXAddressWrap;
   mWrapPointSB = device->createStateBlock(desc);
   // Flat shapes are seen from either side: a line's quad turns one way or the other with its direction,
   // and under the default culling of counter-clockwise triangles every 2D line would vanish.
   // Their colour's alpha blends them over what is drawn (an opaque colour covers it exactly).
   GFXStateBlockDesc shapes;
   shapes.setCullMode(GFXCullNone);
   shapes.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
   // Keeps the description's default depth settings; drawLine uses it through drawColoredStrip, as
   // its points carry a z.
   mDefaultSB = device->createStateBlock(shapes);
   // Shapes in screen coordinates lie over the 3D views as pictures do.
   shapes.setZReadWrite(false, false);
   mScreenShapeSB = device->createStateBlock(shapes);
   mFontRenderBatcher = new GFXGlyphBatcher(device);
}

GFXDrawer::~GFXDrawer()
{
   // The batcher is owned here, created in the constructor.
   delete mFontRenderBatcher;
}

U32 GFXDrawer::packed(const ColorI& color) const { return pack(color); }

void GFXDrawer::setBitmapModulation(const ColorI& color) { mBitmapModulation = pack(color); }
void GFXDrawer::clearBitmapModulation() { mBitmapModulation = pack(ColorI(255, 255, 255, 255)); }
ColorI GFXDrawer::getBitmapModulation() const { return unpack(mBitmapModulation); }
// Sets the colour that the codes 15 and 17 inside a text return to.
void GFXDrawer::setSavedTextColour(const ColorI& color) { mTextAnchorColor = pack(color); }

// Draws up to n characters, stopping early at a zero, and returns the x at which following text
// would continue. Control codes change the colour or move the pen without drawing a glyph. Colour
// changes stay in mBitmapModulation after the call.
U32 GFXDrawer::drawTextN(GFont* font, const Point2I& start, const UTF16* text, U32 n, const ColorI* colorTable,
                         U32 maxColorIndex, F32 rotation)
{
   PROFILE_SCOPE(GFXDevice_drawTextN);
   if (n == 0 || !font || !text)
      return U32(start.x);
   // Splits a long text: 1500 characters become runs of 666, 666 and 168. Each run starts where
   // the one before ended and inherits its colour. Rotated runs still join up, because render
   // turns them all about the same origin.
   if (n > MaxCharsPerDraw)
   {
      const U32 x = drawTextN(font, start, text, MaxCharsPerDraw, colorTable, maxColorIndex, rotation);
      // The cast back to S32 restores an x left of zero that the unsigned return type had wrapped.
      return drawTextN(font, Point2I(S32(x), start.y), text + MaxCharsPerDraw, n - MaxCharsPerDraw, colorTable,
                       maxColorIndex, rotation);
   }
   mFontRenderBatcher->setupFor(font, n);
   S32 pen = 0;
   for (U32 i = 0; i < n && text[i]; ++i)
   {
      const UTF16 c = text[i];
      S32 colorIndex = -1;
      // Ten codes select table entries 0 to 9: 1 to 7 give 0 to 6, then 11, 12 and 14 give 7, 8
      // and 9. The gaps leave out tab, newline and carriage return.
      switch (c)
      {
      case 1: case 2: case 3: case 4: case 5: case 6: case 7: colorIndex = S32(c) - 1; break;
      case 11: colorIndex = 7; break;
      case 12: colorIndex = 8; break;
      case 14: colorIndex = 9; break;
      default: break;
      }
      if (colorIndex >= 0)
      {
         // maxColorIndex is itself a valid index. A code beyond it, or one used without a table,
         // is swallowed: the colour stays and no width is added.
         if (colorTable && U32(colorIndex) <= maxColorIndex)
            mBitmapModulation = pack(colorTable[colorIndex]);
         continue;
      }
      // A tab moves the pen by three spaces from where it is, not to a fixed stop: with a space 4
      // wide it adds 12.
      if (c == 9)
      {
         pen += font->getCharInfo(' ').advance * 3;
         continue;
      }
      // Returns to the saved colour. A text can save with 16, switch colour, and come back with 15
      // or 17.
      if (c == 15 || c == 17)
      {
         mBitmapModulation = mTextAnchorColor;
         continue;
      }
      if (c == 16)
      {
         mTextAnchorColor = mBitmapModulation;
         continue;
      }
      // A character the font lacks takes no room at all.
      if (!font->hasChar(c))
         continue;
      const PlatformFont::CharInfo& info = font->getCharInfo(c);
      // A glyph without area, as a space may be, is not queued but still advances the pen.
      if (info.width && info.height)
         mFontRenderBatcher->queueChar(c, F32(pen), mBitmapModulation);
      pen += font->getCharInfo(c).advance;
   }
   mFontRenderBatcher->render(Point2F(F32(start.x), F32(start.y)), rotation);
   return U32(start.x + pen);
}

// Counts up to the terminator first; a null text counts as empty and returns start.x.
U32 GFXDrawer::drawText(GFont* font, const Point2I& start, const UTF16* text, const ColorI* colorTable,
                        U32 maxColorIndex, F32 rotation)
{
   U32 n = 0;
   while (text && text[n])
      ++n;
   return drawTextN(font, start, text, n, colorTable, maxColorIndex, rotation);
}

// Here n counts bytes. The text is converted to UTF-16 and passed to the overload above.
U32 GFXDrawer::drawTextN(GFont* font, const Point2I& start, const UTF8* text, U32 n, const ColorI* colorTable,
                         U32 maxColorIndex, F32 rotation)
{
   if (n == 0 || !text)
      return U32(start.x);
   // UTF-16 needs no more units than UTF-8 needs bytes, so n + 1 leaves room for the terminator.
   FrameTemp<UTF16> buffer(n + 1);
   convertUTF8toUTF16N(text, n, buffer, n + 1);
   // Counted anew because multi-byte characters shrink: a letter of two bytes becomes one unit.
   U32 length = 0;
   while (length < n && buffer[length])
      ++length;
   return drawTextN(font, start, buffer.address(), length, colorTable, maxColorIndex, rotation);
}

U32 GFXDrawer::drawText(GFont* font, const Point2I& start, const UTF8* text, const ColorI* colorTable,
                        U32 maxColorIndex, F32 rotation)
{
   return drawTextN(font, start, text, text ? U32(std::strlen(text)) : 0, colorTable, maxColorIndex, rotation);
}

// --- bitmaps ------------------------------------------------------------------------------------------------

void GFXDrawer::drawBitmapStretchSR(GFXTextureObject* texture, const RectF& dest, const RectF& source, U32 flip,
                                    GFXTextureFilterType filter, bool wrap)
{
   if (!texture)
      return;
   const F32 tw = F32(texture->getWidth()), th = F32(texture->getHeight());
   // Guards the divisions below against an empty texture.
   if (tw <= 0 || th <= 0)
      return;
   // The source rectangle is in texels: in a texture 256 wide, x 64 with width 128 gives 0.25 to
   // 0.75. A source reaching past the texture gives values outside 0 to 1, where wrap decides
   // between repeating and clamping.
   F32 uL = source.point.x / tw, uR = (source.point.x + source.extent.x) / tw;
   F32 vT = source.point.y / th, vB = (source.point.y + source.extent.y) / th;
   // Bit 1 mirrors left to right and bit 2 top to bottom. Swapping texture coordinates instead of
   // corners keeps the triangles' winding.
   if (flip & 1)
      std::swap(uL, uR);
   if (flip & 2)
      std::swap(vT, vB);
   const F32 f = mDevice->getPixelCenterOffset();
   const F32 left = dest.point.x - f, top = dest.point.y - f;
   const F32 right = dest.point.x + dest.extent.x - f, bottom = dest.point.y + dest.extent.y - f;
   const VertexPCT verts[4] = {{left, top, 0, mBitmapModulation, uL, vT},
                               {right, top, 0, mBitmapModulation, uR, vT},
                               {left, bottom, 0, mBitmapModulation, uL, vB},
                               {right, bottom, 0, mBitmapModulation, uR, vB}};
   GFXVertexBufferHandleBase handle;
   if (!upload(mDevice, verts, 4, layoutPCT(), handle))
      return;
   // A filter other than point or linear falls back to clamped point sampling, whatever wrap says.
   GFXStateBlock* block = mClampPointSB;
   if (filter == GFXTextureFilterPoint)
      block = wrap ? mWrapPointSB : mClampPointSB;
   else if (filter == GFXTextureFilterLinear)
      block = wrap ? mWrapLinearSB : mClampLinearSB;
   mDevice->setStateBlock(block);
   mDevice->setTexture(0, texture);
   mDevice->useGenericShaders(2);
   mDevice->drawPrimitive(GFXTriangleStrip, 0, 2);
}

void GFXDrawer::drawBitmapStretchSR(GFXTextureObject* texture, const RectI& dest, const RectI& source, U32 flip,
                                    GFXTextureFilterType filter, bool wrap)
{
   drawBitmapStretchSR(texture,
                       RectF(Point2F(F32(dest.point.x), F32(dest.point.y)), Point2F(F32(dest.extent.x), F32(dest.extent.y))),
                       RectF(Point2F(F32(source.point.x), F32(source.point.y)),
                             Point2F(F32(source.extent.x), F32(source.extent.y))),
                       flip, filter, wrap);
}

// The position is cut to whole pixels towards zero: 10.7 becomes 10 and -0.5 becomes 0.
void GFXDrawer::drawBitmap(GFXTextureObject* texture, const Point2F& position, U32 flip, GFXTextureFilterType filter,
                           bool wrap)
{
   drawBitmap(texture, Point2I(S32(position.x), S32(position.y)), flip, filter, wrap);
}

// Draws the whole texture at one pixel per texel.
void GFXDrawer::drawBitmap(GFXTextureObject* texture, const Point2I& position, U32 flip, GFXTextureFilterType filter,
                           bool wrap)
{
   if (!texture)
      return;
   const Point2I size(S32(texture->getWidth()), S32(texture->getHeight()));
   drawBitmapStretchSR(texture, RectI(position, size), RectI(Point2I(0, 0), size), flip, filter, wrap);
}

void GFXDrawer::drawBitmapStretch(GFXTextureObject* texture, const RectI& dest, U32 flip, GFXTextureFilterType filter,
                                  bool wrap)
{
   if (!texture)
      return;
   drawBitmapStretchSR(texture, dest, RectI(Point2I(0, 0), Point2I(S32(texture->getWidth()), S32(texture->getHeight()))),
                       flip, filter, wrap);
}

// The destination takes the source's extent, so the cut-out part is not scaled.
void GFXDrawer::drawBitmapSR(GFXTextureObject* texture, const Point2I& position, const RectI& source, U32 flip,
                             GFXTextureFilterType filter, bool wrap)
{
   drawBitmapStretchSR(texture, RectI(position, source.extent), source, flip, filter, wrap);
}

// --- 2D shapes ----------------------------------------------------------------------------------------------

void GFXDrawer::drawColoredStrip(const Point3F* corners, U32 count, U32 primitives, const ColorI& color,
                                 GFXPrimitiveType type, bool genericShaders)
{
   // The caller must keep count and primitives in step with type: a strip of n vertices holds n -
   // 2 triangles.
   std::vector<VertexPC> verts(count);
   const U32 c = pack(color);
   for (U32 i = 0; i < count; ++i)
      verts[i] = VertexPC{corners[i].x, corners[i].y, corners[i].z, c};
   GFXVertexBufferHandleBase handle;
   if (!upload(mDevice, verts.data(), count, layoutPC(), handle))
      return;
   // The flag picks state and shader together: true gives screen shapes without depth and the
   // generic shader, false gives the block with default depth settings and leaves the current
   // shader in place.
   mDevice->setStateBlock(genericShaders ? mScreenShapeSB : mDefaultSB);
   if (genericShaders)
      mDevice->useGenericShaders(0);
   mDevice->drawPrimitive(type, 0, primitives);
}

void GFXDrawer::drawRect(const Point2F& ul, const Point2F& lr, const ColorI& color)
{
   const F32 a = 0.5f - mDevice->getPixelCenterOffset();
   // Each inner corner comes before its outer one, so that the strip's triangles turn clockwise on the
   // screen as the filled rectangle's do and survive the default culling of counter-clockwise ones.
   const Point3F v[10] = {{ul.x + a + 0.5f, ul.y + a + 0.5f, 0}, {ul.x + a - 0.5f, ul.y + a - 0.5f, 0},
                          {lr.x - 0.5f, ul.y + a + 0.5f, 0},     {lr.x + 0.5f, ul.y + a - 0.5f, 0},
                          {lr.x - 0.5f, lr.y - 0.5f, 0},         {lr.x + 0.5f, lr.y + 0.5f, 0},
                          {ul.x + a + 0.5f, lr.y - 0.5f, 0},     {ul.x + a - 0.5f, lr.y + 0.5f, 0},
                          {ul.x + a + 0.5f, ul.y + a + 0.5f, 0}, {ul.x + a - 0.5f, ul.y + a - 0.5f, 0}};
   // Five pairs of points, the last repeating the first to close the ring, give two triangles for
   // each of the four sides.
   drawColoredStrip(v, 10, 8, color, GFXTriangleStrip, true);
}

// The lower right corner is inclusive, hence the 1 taken off: x 10 with width 10 ends at 19.
void GFXDrawer::drawRect(const RectI& r, const ColorI& color)
{
   drawRect(Point2I(r.point.x, r.point.y), Point2I(r.point.x + r.extent.x - 1, r.point.y + r.extent.y - 1), color);
}

void GFXDrawer::drawRect(const Point2I& ul, const Point2I& lr, const ColorI& color)
{
   drawRect(Point2F(F32(ul.x), F32(ul.y)), Point2F(F32(lr.x), F32(lr.y)), color);
}

// Takes inclusive corners and reaches the same outer edges as drawRect, so an outline with the
// same corners lies on the fill's border.
void GFXDrawer::drawRectFill(const Point2F& ul, const Point2F& lr, const ColorI& color)
{
   const F32 a = 0.5f - mDevice->getPixelCenterOffset();
   const Point3F v[4] = {{ul.x - 0.5f + a, ul.y - 0.5f + a, 0},
                         {lr.x + 0.5f, ul.y - 0.5f + a, 0},
                         {ul.x - 0.5f + a, lr.y + 0.5f, 0},
                         {lr.x + 0.5f, lr.y + 0.5f, 0}};
   drawColoredStrip(v, 4, 2, color, GFXTriangleStrip, true);
}

// Converts to inclusive corners as drawRect does.
void GFXDrawer::drawRectFill(const RectI& r, const ColorI& color)
{
   drawRectFill(Point2I(r.point.x, r.point.y), Point2I(r.point.x + r.extent.x - 1, r.point.y + r.extent.y - 1),
                color);
}

void GFXDrawer::drawRectFill(const Point2I& ul, const Point2I& lr, const ColorI& color)
{
   drawRectFill(Point2F(F32(ul.x), F32(ul.y)), Point2F(F32(lr.x), F32(lr.y)), color);
}

// size is the length of a side and angle is in degrees. The colour is the current bitmap
// modulation, as no colour is passed.
void GFXDrawer::drawRotatedSquare(const Point2F& center, F32 size, F32 angle)
{
   const F32 h = size / 2;
   Point2F corners[4] = {{-h, -h}, {-h, h}, {h, -h}, {h, h}};
   Point3F v[4];
   for (U32 i = 0; i < 4; ++i)
   {
      // Turned while still centred on the origin and moved afterwards, so the square spins about
      // its own centre.
      const Point2F p = angle != 0.0f ? rotateZ(corners[i], angle * F32(M_PI) / 180.0f) : corners[i];
      v[i] = Point3F(p.x + center.x, p.y + center.y, 0);
   }
   drawColoredStrip(v, 4, 2, unpack(mBitmapModulation), GFXTriangleStrip, true);
}

void GFXDrawer::drawLine(F32 x1, F32 y1, F32 z1, F32 x2, F32 y2, F32 z2, const ColorI& color)
{
   // Used when both ends share x and y, where there is no direction to normalise; a point becomes
   // a quad 0.2 by 1.
   Point2F side(0.0f, 0.5f), along(0.1f, 0.0f);
   if (x1 != x2 || y1 != y2)
   {
      // side is the direction turned by a quarter, so it stands at right angles to along.
      side = Point2F(y1 - y2, x2 - x1);
      along = Point2F(x2 - x1, y2 - y1);
      const F32 ls = std::sqrt(side.x * side.x + side.y * side.y);
      const F32 la = std::sqrt(along.x * along.x + along.y * along.y);
      side = Point2F(side.x * 0.5f / ls, side.y * 0.5f / ls);
      along = Point2F(along.x * 0.1f / la, along.y * 0.1f / la);
   }
   const Point2F s(x1 - along.x, y1 - along.y), e(x2 + along.x, y2 + along.y);
   const Point3F v[4] = {{s.x + side.x, s.y + side.y, z1},
                         {e.x + side.x, e.y + side.y, z2},
                         {s.x - side.x, s.y - side.y, z1},
                         {e.x - side.x, e.y - side.y, z2}};
   drawColoredStrip(v, 4, 2, color, GFXTriangleStrip, false);
}

void GFXDrawer::drawLine(const Point3F& a, const Point3F& b, const ColorI& color)
{
   drawLine(a.x, a.y, a.z, b.x, b.y, b.z, color);
}

void GFXDrawer::drawLine(const Point2I& a, const Point2I& b, const ColorI& color)
{
   drawLine(F32(a.x), F32(a.y), 0.0f, F32(b.x), F32(b.y), 0.0f, color);
}

void GFXDrawer::drawLine(F32 x1, F32 y1, F32 x2, F32 y2, const ColorI& color)
{
   drawLine(x1, y1, 0.0f, x2, y2, 0.0f, color);
}

// --- 3D shapes ----------------------------------------------------------------------------------------------

void GFXDrawer::drawColored(const std::vector<Point3F>& points, const ColorI& color, GFXPrimitiveType type,
                            const std::vector<std::pair<U32, U32>>& draws, U32 kind)
{
   // With no points there is nothing to upload, and address and count would be meaningless.
   if (points.empty())
      return;
   std::vector<VertexPC> verts(points.size());
   const U32 c = pack(color);
   for (size_t i = 0; i < points.size(); ++i)
      verts[i] = VertexPC{points[i].x, points[i].y, points[i].z, c};
   GFXVertexBufferHandleBase handle;
   if (!upload(mDevice, verts.data(), U32(verts.size()), layoutPC(), handle))
      return;
   mDevice->useGenericShaders(kind);
   // Each pair is a start vertex and a primitive count, so several strips or fans can share one
   // buffer.
   for (const auto& d : draws)
      mDevice->drawPrimitive(type, d.first, d.second);
}

void GFXDrawer::drawTriangle(const GFXStateBlockDesc& desc, const Point3F& a, const Point3F& b, const Point3F& c,
                             const ColorI& color, const MatrixF* xfm)
{
   mDevice->setStateBlockByDesc(desc);
   std::vector<Point3F> p = {a, b, c};
   if (xfm)
      for (Point3F& q : p)
         xfm->mulP(q);
   // Wireframe is drawn as real lines: repeating the first point lets a strip of 3 lines close the
   // triangle.
   if (desc.fillMode == GFXFillWireframe)
   {
      p.push_back(p[0]);
      drawColored(p, color, GFXLineStrip, {{0, 3}});
   }
   else
      drawColored(p, color, GFXTriangleList, {{0, 1}});
}

namespace
{
   // The unit cube's corners and its six faces as corner indexes, in the order they are drawn.
   const Point3F kCubeCorners[8] = {{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f},
                                    {-0.5f, 0.5f, 0.5f},   {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f},
                                    {0.5f, 0.5f, -0.5f},   {0.5f, 0.5f, 0.5f}};
   const U32 kCubeFaces[6][4] = {{0, 2, 6, 4}, {0, 1, 3, 2}, {0, 4, 5, 1}, {7, 5, 4, 6}, {7, 6, 2, 3}, {7, 3, 1, 5}};
   // For each cube corner, the polyhedron point at the same place of a box built by Polyhedron::buildFromBox,
   // whose corners go round the bottom face (min, +y, +x+y, +x) and then round the top.
   const U32 kPolyhedronCorner[8] = {0, 4, 1, 5, 3, 7, 2, 6};
}

// The unit cube is scaled by size, passed through xfm and moved by position, in that order, so
// position is not turned by xfm. A size of 2 puts the corners at -1 and 1 before the transform.
void GFXDrawer::drawCube(const GFXStateBlockDesc& desc, const Point3F& size, const Point3F& position,
                         const ColorI& color, const MatrixF* xfm)
{
   mDevice->setStateBlockByDesc(desc);
   const bool wire = desc.fillMode == GFXFillWireframe;
   Point3F corners[8];
   for (U32 i = 0; i < 8; ++i)
   {
      Point3F p(kCubeCorners[i].x * size.x, kCubeCorners[i].y * size.y, kCubeCorners[i].z * size.z);
      if (xfm)
      {
         // The wire form takes the whole transform; the solid form only its rotation and scale.
         if (wire)
            xfm->mulP(p);
         else
            xfm->mulV(p);
      }
      corners[i] = Point3F(p.x + position.x, p.y + position.y, p.z + position.z);
   }
   drawBoxFaces(corners, wire, color);
}

// Treats the first eight points as the corners of a box in the order buildFromBox gives them.
// Further points are ignored, and with fewer than eight nothing is drawn.
void GFXDrawer::drawPolyhedron(const GFXStateBlockDesc& desc, const Polyhedron& poly, const ColorI& color,
                               const MatrixF* xfm)
{
   if (poly.points.size() < 8)
      return;
   mDevice->setStateBlockByDesc(desc);
   const bool wire = desc.fillMode == GFXFillWireframe;
   Point3F corners[8];
   for (U32 i = 0; i < 8; ++i)
   {
      // Reorders to the cube's numbering so that drawBoxFaces serves both shapes: cube corner 1,
      // the minimum corner raised in z, is polyhedron point 4.
      corners[i] = poly.points[kPolyhedronCorner[i]];
      // As with the cube: the wire form takes the whole transform, the solid form only its 3 x 3 part.
      if (xfm)
      {
         if (wire)
            xfm->mulP(corners[i]);
         else
            xfm->mulV(corners[i]);
      }
   }
   drawBoxFaces(corners, wire, color);
}

// Expects corners in the order of kCubeCorners and the state block already set by the caller.
void GFXDrawer::drawBoxFaces(const Point3F (&corners)[8], bool wire, const ColorI& color)
{
   std::vector<Point3F> points;
   if (wire)
   {
      std::vector<std::pair<U32, U32>> draws;
      for (U32 f = 0; f < 6; ++f)
      {
         // The start is noted before the face's points are added, giving 0, 5, 10 and so on.
         draws.push_back({U32(points.size()), 4});
         // The fifth point wraps round to the first, closing the face's outline with 4 lines.
         for (U32 k = 0; k < 5; ++k)
            points.push_back(corners[kCubeFaces[f][k % 4]]);
      }
      drawColored(points, color, GFXLineStrip, draws);
      return;
   }
   for (U32 f = 0; f < 6; ++f)
   {
      const U32* q = kCubeFaces[f];
      // Splits the quad along the diagonal from 0 to 2. Both halves keep the face's winding, so
      // culling treats them alike; six faces give 36 vertices, or 12 triangles.
      for (U32 k : {0u, 1u, 2u, 0u, 2u, 3u})
         points.push_back(corners[q[k]]);
   }
   drawColored(points, color, GFXTriangleList, {{0, 12}});
}

void GFXDrawer::drawCube(const GFXStateBlockDesc& desc, const Box3F& box, const ColorI& color, const MatrixF* xfm)
{
   const Point3F size(box.maxExtents.x - box.minExtents.x, box.maxExtents.y - box.minExtents.y,
                      box.maxExtents.z - box.minExtents.z);
   const Point3F center((box.minExtents.x + box.maxExtents.x) / 2, (box.minExtents.y + box.maxExtents.y) / 2,
                        (box.minExtents.z + box.maxExtents.z) / 2);
   // The box centre goes in as the position, so xfm's rotation turns the box about its own centre.
   drawCube(desc, size, center, color, xfm);
}

void GFXDrawer::drawQuadXY(const GFXStateBlockDesc& desc, const Point3F& center, const Point2F& size,
                           const ColorI& color)
{
   mDevice->setStateBlockByDesc(desc);
   const F32 hx = size.x / 2, hy = size.y / 2;
   // The corners run round the quad so that the fan's two triangles cover it. desc's cull mode
   // decides from which side it is visible.
   drawColored({{center.x - hx, center.y - hy, center.z},
                {center.x - hx, center.y + hy, center.z},
                {center.x + hx, center.y + hy, center.z},
                {center.x + hx, center.y - hy, center.z}},
               color, GFXTriangleFan, {{0, 2}});
}

void GFXDrawer::drawGrid(const GFXStateBlockDesc& desc, const Point3F& center, const Point2F& size,
                         const Point2F& step, const ColorI& color)
{
   // The rounded number of steps plus one, as lines stand at both ends: size 10 with step 2 gives
   // 6 lines. A step of zero or less gives 0 and so draws nothing.
   const U32 nx = step.x > 0 ? U32(std::floor(size.x / step.x + 0.5f + 1)) : 0;
   const U32 ny = step.y > 0 ? U32(std::floor(size.y / step.y + 0.5f + 1)) : 0;
   if (nx <= 1 || ny <= 1)
      return;
   mDevice->setStateBlockByDesc(desc);
   // The first line snaps to the nearest multiple of step, so the lines stay put while the centre
   // drifts by small amounts. With size 10 and step 2, centres 3 and 3.5 both start at -2.
   const F32 x0 = std::floor((center.x - size.x / 2) / step.x + 0.5f) * step.x;
   const F32 y0 = std::floor((center.y - size.y / 2) / step.y + 0.5f) * step.y;
   // The lines' ends use the exact bounds, which are not snapped.
   const F32 xMin = center.x - size.x / 2, xMax = center.x + size.x / 2;
   const F32 yMin = center.y - size.y / 2, yMax = center.y + size.y / 2;
   std::vector<Point3F> points;
   for (U32 i = 0; i < nx; ++i)
   {
      const F32 x = x0 + F32(i) * step.x;
      points.push_back({x, yMin, center.z});
      points.push_back({x, yMax, center.z});
   }
   for (U32 i = 0; i < ny; ++i)
   {
      const F32 y = y0 + F32(i) * step.y;
      points.push_back({xMin, y, center.z});
      points.push_back({xMax, y, center.z});
   }
   drawColored(points, color, GFXLineList, {{0, nx + ny}});
}

void GFXDrawer::drawBoxCorners(const GFXStateBlockDesc& desc, const Point3F& size, const Point3F& position,
                               const MatrixF& xfm, const ColorI& color)
{
   mDevice->setStateBlockByDesc(desc);
   PrimBuild::color(color);
   // Must equal the vertices sent below: 8 corners, 3 axes and 2 ends make 48.
   PrimBuild::begin(GFXLineList, 48);
   for (const Point3F& corner : kCubeCorners)
      for (U32 axis = 0; axis < 3; ++axis)
      {
         // Indexing from x relies on x, y and z lying next to one another. A coordinate of 0.5
         // becomes 0.4, so the stub is a tenth of the edge.
         Point3F toward = corner;
         (&toward.x)[axis] *= 0.8f; // a short stub along the edge towards the neighbouring corner
         const Point3F* ends[2] = {&corner, &toward};
         for (const Point3F* p : ends)
         {
            Point3F q(p->x * size.x, p->y * size.y, p->z * size.z);
            // mulV leaves out the translation, which is added on the next line from elements 3, 7
            // and 11 together with position.
            xfm.mulV(q);
            PrimBuild::vertex3f(q.x + xfm.m[3] + position.x, q.y + xfm.m[7] + position.y, q.z + xfm.m[11] + position.z);
         }
      }
   PrimBuild::end(true);
}

namespace
{
   /// A frame whose z axis runs from base along the axis: x and y scaled by radius, z by the axis length.
   MatrixF axisFrame(const Point3F& base, const Point3F& tip, F32 radius)
   {
      Point3F z(tip.x - base.x, tip.y - base.y, tip.z - base.z);
      const F32 length = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
      // When base and tip coincide, a default axis avoids dividing by zero; the third column is
      // then scaled to zero length.
      if (length > 0)
         z = Point3F(z.x / length, z.y / length, z.z / length);
      else
         z = Point3F(0, 0, 1);
      // Any direction not along z gives the other two axes.
      const Point3F helper = std::fabs(z.z) < 0.9f ? Point3F(0, 0, 1) : Point3F(1, 0, 0);
      // The cross product of helper and z. It cannot vanish, because helper is chosen to be well
      // away from parallel to z.
      Point3F x(helper.y * z.z - helper.z * z.y, helper.z * z.x - helper.x * z.z, helper.x * z.y - helper.y * z.x);
      // The cross product is shorter than 1 unless the two are at right angles, so x has to be
      // normalised.
      const F32 lx = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
      x = Point3F(x.x / lx, x.y / lx, x.z / lx);
      // The cross product of z and x, already of length 1. This order makes a right-handed frame,
      // so the shapes are not mirrored and their winding holds.
      const Point3F y(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
      MatrixF m(true);
      m.setColumn(0, Point3F(x.x * radius, x.y * radius, x.z * radius));
      m.setColumn(1, Point3F(y.x * radius, y.y * radius, y.z * radius));
      m.setColumn(2, Point3F(z.x * length, z.y * length, z.z * length));
      m.setPosition(base);
      return m;
   }

   /// The 17 points of a 16-step unit circle at height z, the first repeated at the end.
   void appendCircle(std::vector<Point3F>& points, F32 z)
   {
      for (U32 i = 0; i <= 16; ++i)
      {
         // The remainder gives the last point the angle 0, making it exactly equal to the first,
         // with no gap from rounding.
         const F32 a = F32(i % 16) * 2.0f * F32(M_PI) / 16.0f;
         points.push_back(Point3F(std::cos(a), std::sin(a), z));
      }
   }
}

// Draws the sphere mesh, with or without its halves, through the world matrix.
void GFXDrawer::drawSphere(const GFXStateBlockDesc& desc, F32 radius, const Point3F& center, const ColorI& color,
                           bool drawTop, bool drawBottom, const MatrixF* xfm)
{
   MatrixF m = xfm ? *xfm : MatrixF(true);
   m.scale(radius);
   // Replaces the translation of xfm, so only its rotation and scale affect the sphere.
   m.setPosition(center);
   const SphereMesh::TriangleMesh* mesh = sphereMeshOctahedron.getMesh(2);
   std::vector<Point3F> points;
   for (U32 i = 0; i < mesh->numPolys; ++i)
   {
      const SphereMesh::Triangle& t = mesh->poly[i];
      bool below = false, above = false;
      for (const Point3F& p : t.pnt)
      {
         // The small tolerance keeps points on the equator from counting as either side. The test
         // uses mesh coordinates, so top and bottom turn with xfm.
         below |= p.z < -0.01f;
         above |= p.z > 0.01f;
      }
      if ((drawBottom || !below) && (drawTop || !above))
         for (const Point3F& p : t.pnt)
            points.push_back(p);
   }
   mDevice->setStateBlockByDesc(desc);
   // The push is matched by the pop below, which gives the caller's world matrix back.
   mDevice->pushWorldMatrix();
   mDevice->multWorld(m);
   drawColored(points, color, GFXTriangleList, {{0, U32(points.size() / 3)}});
   mDevice->popWorldMatrix();
}

void GFXDrawer::drawCone(const GFXStateBlockDesc& desc, const Point3F& basePnt, const Point3F& tipPnt, F32 baseRadius,
                         const ColorI& color)
{
   // The tip is vertex 0 at height 1 and the rim follows as vertices 1 to 17; axisFrame stretches
   // this unit cone from basePnt to tipPnt.
   std::vector<Point3F> points{Point3F(0, 0, 1)};
   appendCircle(points, 0.0f);
   mDevice->setStateBlockByDesc(desc);
   mDevice->pushWorldMatrix();
   mDevice->multWorld(axisFrame(basePnt, tipPnt, baseRadius));
   // The side fans out from the tip; the base disc fans from its first rim point.
   drawColored(points, color, GFXTriangleFan, {{0, 16}, {1, 15}}, 2);
   mDevice->popWorldMatrix();
}

void GFXDrawer::drawCylinder(const GFXStateBlockDesc& desc, const Point3F& basePnt, const Point3F& tipPnt, F32 radius,
                             const ColorI& color)
{
   // Vertices 0 to 16 are the bottom rim, 17 to 33 the top rim and 34 to 67 the side.
   std::vector<Point3F> points;
   appendCircle(points, 0.0f);
   appendCircle(points, 1.0f);
   for (U32 i = 0; i <= 16; ++i)
   {
      // Bottom and top points alternate to form the side's strip. Pushing a vector's own element
      // is allowed even when the push reallocates.
      points.push_back(points[i]);
      points.push_back(points[17 + i]);
   }
   mDevice->setStateBlockByDesc(desc);
   mDevice->pushWorldMatrix();
   mDevice->multWorld(axisFrame(basePnt, tipPnt, radius / 2));
   // Each cap is a fan over its 17 rim points (15 triangles close it); a 16th would reach into the next
   // cap's vertices.
   drawColored(points, color, GFXTriangleFan, {{0, 15}, {17, 15}}, 2);
   // The side draws from the buffer that drawColored has just made current, so no other upload may
   // come between. Its 34 vertices give 32 triangles.
   mDevice->drawPrimitive(GFXTriangleStrip, 34, 32);
   mDevice->popWorldMatrix();
}

void GFXDrawer::drawArrow(const GFXStateBlockDesc& desc, const Point3F& start, const Point3F& end, const ColorI& color)
{
   const Point3F v(end.x - start.x, end.y - start.y, end.z - start.z);
   const F32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
   // Without a length there is no direction, and the divisions below would fail.
   if (length <= 0)
      return;
   const Point3F d(v.x / length, v.y / length, v.z / length);
   // The proportions follow the length: for an arrow 10 long, s is 2, the head is 0.6 long and the
   // shaft ends at 9.4, where the cone's base sits.
   const F32 s = 0.2f * length;
   const Point3F headBase(end.x - d.x * 0.3f * s, end.y - d.y * 0.3f * s, end.z - d.z * 0.3f * s);
   const F32 headLength = 0.3f * s;
   drawCone(desc, headBase, end, std::tan(0.4363323f) * headLength / 2, color);
   drawCylinder(desc, start, headBase, 0.025f * s, color);
}
