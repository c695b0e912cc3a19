// Text: glyph rasterising, font cache files and string drawing, each beside a plain program doing the same
// work straight on FreeType or OpenGL. DejaVu Sans throughout; drawing runs on llvmpipe under a private Xvfb.
//  - glyphs: the platform font and GFont loading ~470 characters (ASCII, Latin-1, Latin Extended-A, Greek,
//    Cyrillic) into sheets, on the null device and on the OpenGL back end, beside FT_Load_Char with
//    FT_LOAD_RENDER copying each image into a buffer (same face file, same pixel size). Opening the face is
//    left out of both.
//  - cache files: GFont::read of the ".uft" that font wrote, beside opening the face and rendering every one
//    of its glyphs afresh through FreeType.
//  - drawing: frames of 100 strings (10 or 80 characters) through GFXDrawer::drawText, one present per frame,
//    beside a plain OpenGL loop that builds the same quads (six vertices a glyph, one draw per string) from the
//    same glyph records into a streaming buffer of the same size, samples the same sheet and presents the same
//    way. The peer places pixel centres where Direct3D 9 does (the quads' half-pixel offset lands each texel
//    on one pixel); the last frames of both are compared and the pixels that differ counted.
// Medians of five runs, the engine and the peer taking turns.
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/D3D9/opengl/glContext.h"
#include "gfx/D3D9/opengl/glHeaders.h"
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/frameAllocator.h"
#include "gfx/gFont.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTarget.h"
#include "platform/platformCPU.h"
#include "platform/platformVolume.h"
#include "platformWin32/winFont.h"
#include "support/xvfbServer.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"
#include "windowManager/win32/x11Display.h"

#include <X11/Xlib.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
   constexpr const char* Face = "DejaVu Sans";
   constexpr U32 Runs = 5;
   constexpr S32 Width = 800;
   constexpr S32 Height = 600;
   constexpr U32 StringsPerFrame = 100;
   constexpr U32 Frames = 60;
   constexpr U32 PoolVertices = 16384; // the engine's volatile vertex pool

   const std::string Dir = "/tmp/skelmore-bench-text";

   double seconds(std::chrono::steady_clock::time_point since)
   {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
   }

   double median(std::vector<double> values)
   {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
   }

   /// Times one call.
   double timed(const std::function<void()>& work)
   {
      const auto start = std::chrono::steady_clock::now();
      work();
      return seconds(start);
   }

   std::vector<UTF16> characters()
   {
      std::vector<UTF16> chars;
      auto range = [&](U32 first, U32 last) {
         for (U32 c = first; c <= last; ++c)
            chars.push_back(UTF16(c));
      };
      range(0x20, 0x7E);   // printable ASCII
      range(0xA1, 0xFF);   // Latin-1
      range(0x100, 0x17F); // Latin Extended-A
      range(0x391, 0x3A1); // Greek capitals (0x3A2 is unassigned)
      range(0x3A3, 0x3A9);
      range(0x3B1, 0x3C9); // Greek small
      range(0x400, 0x45F); // Cyrillic
      return chars;
   }

   // --- FreeType on its own ---------------------------------------------------------------------------------

   /// A face opened the way the platform font opens it: the em scaled so that ascent plus descent is the
   /// cell height asked for.
   struct PlainFace
   {
      FT_Library library = nullptr;
      FT_Face face = nullptr;

      PlainFace(const std::string& file, U32 size)
      {
         FT_Init_FreeType(&library);
         if (FT_New_Face(library, file.c_str(), 0, &face) != 0)
         {
            face = nullptr;
            return;
         }
         const S32 ascender = face->ascender;
         const S32 descender = face->descender < 0 ? -face->descender : face->descender;
         const S32 extent = ascender + descender > 0 ? ascender + descender : face->units_per_EM;
         FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(double(size) * 64.0 * face->units_per_EM / extent)), 72, 72);
      }
      ~PlainFace()
      {
         if (face)
            FT_Done_Face(face);
         FT_Done_FreeType(library);
      }
      PlainFace(const PlainFace&) = delete;
      PlainFace& operator=(const PlainFace&) = delete;

      /// Renders every character into its own buffer; the bytes of pixels written.
      size_t render(const std::vector<UTF16>& chars, std::vector<std::vector<U8>>& images)
      {
         size_t bytes = 0;
         images.resize(chars.size());
         for (size_t i = 0; i < chars.size(); ++i)
         {
            if (FT_Load_Char(face, chars[i], FT_LOAD_RENDER) != 0)
               continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            images[i].resize(size_t(bitmap.width) * bitmap.rows);
            for (U32 y = 0; y < bitmap.rows; ++y)
               std::memcpy(images[i].data() + size_t(y) * bitmap.width, bitmap.buffer + ptrdiff_t(y) * bitmap.pitch,
                           bitmap.width);
            bytes += images[i].size();
         }
         return bytes;
      }
   };

   std::string faceFile(U32 size)
   {
      PlatformFont* font = PlatformFont::create(Face, size, 0);
      const std::string file = font ? static_cast<WinFont*>(font)->getFilePath() : std::string();
      delete font;
      return file;
   }

   // --- glyph rasterising and cache files ---------------------------------------------------------------

   struct GlyphFigures
   {
      double engine, peer;
   };

   /// Loads every character into a new font, timed from the first glyph to the last; the font writes its
   /// cache file when it goes.
   double loadGlyphs(U32 size, const std::vector<UTF16>& chars)
   {
      PlatformFont* platform = PlatformFont::create(Face, size, 0);
      if (!platform)
         return 0.0;
      const String path = GFont::getCacheFilePath(Dir.c_str(), Face, size, 0);
      Resource<GFont> font = GFont::makeFont(platform, Varnok::Path(path), Face, size, 0);
      return timed([&] {
         for (UTF16 c : chars)
            font->loadCharInfo(c);
      });
   }

   GlyphFigures glyphBench(U32 size, const std::vector<UTF16>& chars, const std::string& file)
   {
      std::vector<double> engine, peer;
      for (U32 run = 0; run < Runs; ++run)
      {
         engine.push_back(loadGlyphs(size, chars));
         PlainFace face(file, size);
         std::vector<std::vector<U8>> images;
         peer.push_back(timed([&] { face.render(chars, images); }));
      }
      return {chars.size() / median(engine), chars.size() / median(peer)};
   }

   /// The cache file read into a new font, or (with check) the number of glyphs it held.
   double readCacheFile(const String& path, U32* glyphs = nullptr)
   {
      GFont* font = new GFont;
      bool ok = false;
      const double took = timed([&] {
         FileStream* stream = FileStream::createAndOpen(path, FileStream::Read);
         ok = stream && font->read(*stream);
         delete stream;
      });
      if (glyphs)
         *glyphs = ok ? font->getNumGlyphs() : 0;
      delete font;
      return ok ? took : 0.0;
   }

   GlyphFigures cacheBench(U32 size, const std::vector<UTF16>& chars, const std::string& file)
   {
      const String path = GFont::getCacheFilePath(Dir.c_str(), Face, size, 0);
      std::vector<double> engine, peer;
      for (U32 run = 0; run < Runs; ++run)
      {
         engine.push_back(readCacheFile(path));
         peer.push_back(timed([&] {
            PlainFace face(file, size);
            std::vector<std::vector<U8>> images;
            face.render(chars, images);
         }));
      }
      return {1.0 / median(engine), 1.0 / median(peer)};
   }

   // --- drawing -------------------------------------------------------------------------------------------

   /// The strings of one frame: windows onto a sentence, each starting a few characters further on.
   std::vector<std::string> frameStrings(U32 length)
   {
      const std::string text = "The quick brown fox jumps over the lazy dog; PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS! "
                               "0123456789 (sphinx of black quartz, judge my vow) ";
      std::vector<std::string> strings;
      for (U32 i = 0; i < StringsPerFrame; ++i)
      {
         std::string s;
         for (U32 k = 0; k < length; ++k)
            s += text[(i * 7 + k) % text.size()];
         strings.push_back(s);
      }
      return strings;
   }

   Point2I stringPosition(U32 i, U32 length)
   {
      // Short strings in five columns, long ones in one; rows step down the frame and wrap.
      const U32 columns = length <= 10 ? 5 : 1;
      return Point2I(S32(4 + (i % columns) * 150), S32(((i / columns) * 23) % (Height - 20)));
   }

   struct Vertex
   {
      F32 x, y, z;
      U32 color;
      F32 u, v;
   };

   /// The frame as the device holds it, rows top first, four bytes a pixel (B, G, R, A).
   std::vector<U8> readEngineFrame(IDirect3DDevice9* device)
   {
      IDirect3DSurface9* target = nullptr;
      if (device->GetRenderTarget(0, &target) != D3D_OK)
         return {};
      D3DSURFACE_DESC desc;
      target->GetDesc(&desc);
      IDirect3DTexture9* copy = nullptr;
      std::vector<U8> pixels;
      if (device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr) == D3D_OK)
      {
         IDirect3DSurface9* surface = nullptr;
         copy->GetSurfaceLevel(0, &surface);
         D3DLOCKED_RECT locked = {};
         if (device->GetRenderTargetData(target, surface) == D3D_OK &&
             surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
         {
            for (UINT y = 0; y < desc.Height; ++y)
            {
               const U8* row = static_cast<const U8*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
               pixels.insert(pixels.end(), row, row + desc.Width * 4);
            }
            surface->UnlockRect();
         }
         surface->Release();
         copy->Release();
      }
      target->Release();
      return pixels;
   }

   class EngineDrawing
   {
   public:
      EngineDrawing(GFXDevice* device, PlatformWindow* window, GFont* font)
         : mDevice(device), mWindow(window), mFont(font)
      {
      }

      void frame(const std::vector<std::string>& strings, U32 length)
      {
         GFXWindowTarget* target = mWindow->getGFXTarget();
         mDevice->setActiveRenderTarget(target);
         mDevice->beginScene();
         mDevice->clear(GFXClearTarget, ColorI(32, 32, 32, 255), 1.0f, 0);
         mDevice->setClipRect(RectI(0, 0, Width, Height));
         GFXDrawer* drawer = mDevice->getDrawer();
         drawer->setBitmapModulation(ColorI(240, 220, 120, 255));
         for (U32 i = 0; i < strings.size(); ++i)
            drawer->drawText(mFont, stringPosition(i, length), strings[i].c_str());
         mDevice->endScene();
         target->present();
      }

      double framesPerSecond(const std::vector<std::string>& strings, U32 length)
      {
         frame(strings, length);
         glFinish();
         const auto start = std::chrono::steady_clock::now();
         for (U32 f = 0; f < Frames; ++f)
            frame(strings, length);
         glFinish();
         return Frames / seconds(start);
      }

   private:
      GFXDevice* mDevice;
      PlatformWindow* mWindow;
      GFont* mFont;
   };

   GLuint compile(GLenum type, const char* text)
   {
      GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      return shader;
   }

   /// The same glyph quads straight through OpenGL, into a frame buffer of its own that is presented to a
   /// window of its own.
   class PlainDrawing
   {
   public:
      explicit PlainDrawing(GFont* font) : mFont(font)
      {
         Display* display = X11::getDisplay();
         mWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, Width, Height, 0, 0, 0);
         XMapWindow(display, mWindow);
         XSync(display, False);
         std::string why;
         mContext = GLContext::create(mWindow, &why);
         if (!mContext)
         {
            std::fprintf(stderr, "textBench: no OpenGL context for the plain program: %s\n", why.c_str());
            return;
         }
         mContext->makeCurrent();
         glCreateRenderbuffers(1, &mColour);
         glNamedRenderbufferStorage(mColour, GL_RGBA8, Width, Height);
         glCreateFramebuffers(1, &mFramebuffer);
         glNamedFramebufferRenderbuffer(mFramebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColour);

         // Pixel coordinates with the half-pixel offset of the quads undone, y down, rows kept top first.
         const char* vs = "#version 450 core\n"
                          "layout(location = 0) in vec3 position;\n"
                          "layout(location = 1) in vec4 colour;\n"
                          "layout(location = 2) in vec2 uv;\n"
                          "out vec4 vColour;\nout vec2 vUV;\n"
                          "void main() { gl_Position = vec4((position.x + 0.5) / 400.0 - 1.0, "
                          "(position.y + 0.5) / 300.0 - 1.0, position.z, 1.0); vColour = colour; vUV = uv; }\n";
         const char* fs = "#version 450 core\n"
                          "layout(binding = 0) uniform sampler2D sheet;\n"
                          "in vec4 vColour;\nin vec2 vUV;\nout vec4 outColour;\n"
                          "void main() { outColour = vec4(vColour.rgb, vColour.a * texture(sheet, vUV).r); }\n";
         mProgram = glCreateProgram();
         glAttachShader(mProgram, compile(GL_VERTEX_SHADER, vs));
         glAttachShader(mProgram, compile(GL_FRAGMENT_SHADER, fs));
         glLinkProgram(mProgram);

         glCreateBuffers(1, &mBuffer);
         glNamedBufferData(mBuffer, PoolVertices * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
         glCreateVertexArrays(1, &mVao);
         for (GLuint a = 0; a < 3; ++a)
         {
            glEnableVertexArrayAttrib(mVao, a);
            glVertexArrayAttribBinding(mVao, a, 0);
         }
         glVertexArrayAttribFormat(mVao, 0, 3, GL_FLOAT, GL_FALSE, 0);
         glVertexArrayAttribFormat(mVao, 1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 12);
         glVertexArrayAttribFormat(mVao, 2, 2, GL_FLOAT, GL_FALSE, 16);
         glVertexArrayVertexBuffer(mVao, 0, mBuffer, 0, sizeof(Vertex));

         // The font's sheets, from the images it keeps.
         for (U32 s = 0; s < font->getNumSheets(); ++s)
         {
            GFXTexHandle sheet = font->getSheet(s);
            GBitmap* bitmap = sheet ? sheet->getBitmap() : nullptr;
            GLuint texture = 0;
            glCreateTextures(GL_TEXTURE_2D, 1, &texture);
            glTextureStorage2D(texture, 1, GL_R8, GFont::TextureSheetSize, GFont::TextureSheetSize);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (bitmap)
               glTextureSubImage2D(texture, 0, 0, 0, GFont::TextureSheetSize, GFont::TextureSheetSize, GL_RED,
                                   GL_UNSIGNED_BYTE, bitmap->getBits(0));
            glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTextureParameteri(texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTextureParameteri(texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            mSheets.push_back(texture);
         }
      }

      ~PlainDrawing()
      {
         if (mContext)
         {
            mContext->makeCurrent();
            glDeleteTextures(GLsizei(mSheets.size()), mSheets.data());
            glDeleteVertexArrays(1, &mVao);
            glDeleteBuffers(1, &mBuffer);
            glDeleteProgram(mProgram);
            glDeleteFramebuffers(1, &mFramebuffer);
            glDeleteRenderbuffers(1, &mColour);
            mContext.reset();
         }
         XDestroyWindow(X11::getDisplay(), mWindow);
         XSync(X11::getDisplay(), False);
      }
      PlainDrawing(const PlainDrawing&) = delete;
      PlainDrawing& operator=(const PlainDrawing&) = delete;

      bool ready() const { return mContext != nullptr; }

      void frame(const std::vector<std::string>& strings, U32 length)
      {
         mContext->makeCurrent();
         glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
         glViewport(0, 0, Width, Height);
         glDisable(GL_DITHER);
         glClearColor(32 / 255.0f, 32 / 255.0f, 32 / 255.0f, 1.0f);
         glClear(GL_COLOR_BUFFER_BIT);
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         glUseProgram(mProgram);
         glBindVertexArray(mVao);
         const U32 colour = 0xFFF0DC78u;
         const F32 baseline = F32(mFont->getBaseline());
         for (U32 i = 0; i < strings.size(); ++i)
         {
            // One quad a glyph with pixels, as two triangles, pen advancing by each glyph's advance.
            const Point2I at = stringPosition(i, length);
            mVertices.clear();
            S32 pen = 0;
            S32 sheet = -1;
            for (unsigned char ch : strings[i])
            {
               const PlatformFont::CharInfo& info = mFont->getCharInfo(UTF16(ch));
               if (info.width && info.height && info.sheetIndex >= 0)
               {
                  sheet = info.sheetIndex;
                  const F32 left = F32(at.x + pen + info.originX) - 0.5f;
                  const F32 top = F32(at.y) + baseline - F32(info.originY) - 0.5f;
                  const F32 right = left + F32(info.width), bottom = top + F32(info.height);
                  const F32 uL = F32(info.sheetX) / 256.0f, uR = F32(info.sheetX + info.width) / 256.0f;
                  const F32 vT = F32(info.sheetY) / 256.0f, vB = F32(info.sheetY + info.height) / 256.0f;
                  const Vertex quad[6] = {{left, top, 0, colour, uL, vT},     {left, bottom, 0, colour, uL, vB},
                                          {right, bottom, 0, colour, uR, vB}, {right, bottom, 0, colour, uR, vB},
                                          {right, top, 0, colour, uR, vT},    {left, top, 0, colour, uL, vT}};
                  mVertices.insert(mVertices.end(), quad, quad + 6);
               }
               pen += info.advance;
            }
            const U32 count = U32(mVertices.size());
            if (count == 0)
               continue;
            if (mFill + count > PoolVertices)
            {
               mFill = 0;
               glNamedBufferData(mBuffer, PoolVertices * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
            }
            void* data = glMapNamedBufferRange(mBuffer, mFill * sizeof(Vertex), count * sizeof(Vertex),
                                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                                                  GL_MAP_UNSYNCHRONIZED_BIT);
            std::memcpy(data, mVertices.data(), count * sizeof(Vertex));
            glUnmapNamedBuffer(mBuffer);
            glBindTextureUnit(0, mSheets[U32(sheet)]);
            glDrawArrays(GL_TRIANGLES, GLint(mFill), GLsizei(count));
            mFill += count;
         }
         mContext->presentToWindow(mWindow, &PlainDrawing::blit, this);
      }

      double framesPerSecond(const std::vector<std::string>& strings, U32 length)
      {
         frame(strings, length);
         glFinish();
         const auto start = std::chrono::steady_clock::now();
         for (U32 f = 0; f < Frames; ++f)
            frame(strings, length);
         glFinish();
         return Frames / seconds(start);
      }

      /// The frame buffer, rows top first, as B, G, R, A.
      std::vector<U8> read()
      {
         mContext->makeCurrent();
         std::vector<U8> pixels(size_t(Width) * Height * 4);
         glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
         glPixelStorei(GL_PACK_ALIGNMENT, 1);
         glReadPixels(0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
         return pixels;
      }

   private:
      static void blit(void* data, S32 width, S32 height)
      {
         const PlainDrawing& self = *static_cast<const PlainDrawing*>(data);
         glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
         glBlitNamedFramebuffer(self.mFramebuffer, 0, 0, 0, Width, Height, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                                GL_NEAREST);
      }

      GFont* mFont;
      unsigned long mWindow = 0;
      std::unique_ptr<GLContext> mContext;
      GLuint mColour = 0, mFramebuffer = 0, mProgram = 0, mBuffer = 0, mVao = 0;
      std::vector<GLuint> mSheets;
      std::vector<Vertex> mVertices;
      U32 mFill = 0;
   };

   /// How many pixels differ between the two frames, and by at most how much in any channel.
   std::pair<U32, U32> compareFrames(const std::vector<U8>& a, const std::vector<U8>& b)
   {
      if (a.size() != b.size())
         return {~0u, ~0u};
      U32 differing = 0, worst = 0;
      for (size_t p = 0; p < a.size(); p += 4)
      {
         U32 most = 0;
         for (size_t k = 0; k < 3; ++k)
            most = std::max<U32>(most, U32(std::abs(int(a[p + k]) - int(b[p + k]))));
         differing += most != 0;
         worst = std::max(worst, most);
      }
      return {differing, worst};
   }
}

int main()
{
   setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
   std::string why;
   if (!XvfbServer::start(&why))
   {
      std::fprintf(stderr, "textBench: %s\n", why.c_str());
      return 1;
   }
   FrameAllocator::init();
   Con::init();
   Platform::initProcessor();
   Sim::init();
   Varnok::FS::Mount(Platform::FS::HostRootName, Platform::FS::createNativeFS("/"));
   Varnok::FS::SetFullPathRoot(Platform::FS::HostRootName);
   std::filesystem::remove_all(Dir);
   std::filesystem::create_directories(Dir);

   const std::vector<UTF16> chars = characters();
   const U32 sizes[2] = {16, 32};
   std::string files[2];
   for (U32 i = 0; i < 2; ++i)
   {
      files[i] = faceFile(sizes[i]);
      if (files[i].empty())
      {
         std::fprintf(stderr, "textBench: no %s on this machine (fonts-dejavu-core)\n", Face);
         return 1;
      }
   }

   // The null device first: the fonts' own work without a texture upload.
   GlyphFigures nullGlyphs[2], nullCache[2];
   GFXNullDevice::createInstance(0);
   for (U32 i = 0; i < 2; ++i)
   {
      nullGlyphs[i] = glyphBench(sizes[i], chars, files[i]);
      nullCache[i] = cacheBench(sizes[i], chars, files[i]);
   }
   GFXDevice::destroy();

   Con::setVariable("$pref::Video::D3D9Backend", "opengl");
   Con::setVariable("$pref::Video::disableVerticalSync", "1");
   GFXPCD3D9Device* device = static_cast<GFXPCD3D9Device*>(GFXPCD3D9Device::createInstance(0));
   GFXDisplayMode mode;
   mode.width = Width;
   mode.height = Height;
   PlatformWindow* window = device ? PlatformWindowManager::get()->createWindow(device, mode) : nullptr;
   if (!window || !device->getDevice())
   {
      std::fprintf(stderr, "textBench: no OpenGL device on this machine\n");
      return 1;
   }
   GlyphFigures glGlyphs[2], glCache[2];
   for (U32 i = 0; i < 2; ++i)
   {
      glGlyphs[i] = glyphBench(sizes[i], chars, files[i]);
      glCache[i] = cacheBench(sizes[i], chars, files[i]);
   }
   U32 cachedGlyphs = 0;
   readCacheFile(GFont::getCacheFilePath(Dir.c_str(), Face, 16, 0), &cachedGlyphs);

   std::printf("\n== Glyph rasterising: %zu characters of %s (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic), "
               "medians of %u\n",
               chars.size(), Face, Runs);
   std::printf("%-52s %5s %12s %12s %7s\n", "engine (platform font + GFont)", "px", "glyphs/s", "FreeType/s", "ratio");
   for (U32 i = 0; i < 2; ++i)
      std::printf("%-52s %5u %12.0f %12.0f %7.2f\n", "  on the null device (no sheet upload)", sizes[i],
                  nullGlyphs[i].engine, nullGlyphs[i].peer, nullGlyphs[i].engine / nullGlyphs[i].peer);
   for (U32 i = 0; i < 2; ++i)
      std::printf("%-52s %5u %12.0f %12.0f %7.2f\n", "  on the OpenGL back end (llvmpipe)", sizes[i],
                  glGlyphs[i].engine, glGlyphs[i].peer, glGlyphs[i].engine / glGlyphs[i].peer);
   std::printf("peer: FT_Load_Char(FT_LOAD_RENDER) into a buffer, same face file and pixel size\n");

   std::printf("\n== Font cache files: GFont::read of the .uft (%u glyphs at 16 px) beside opening the face and "
               "rendering every glyph afresh, medians of %u\n",
               cachedGlyphs, Runs);
   std::printf("%-52s %5s %12s %12s %7s\n", "engine (GFont::read)", "px", "fonts/s", "FreeType/s", "ratio");
   for (U32 i = 0; i < 2; ++i)
      std::printf("%-52s %5u %12.1f %12.1f %7.2f\n", "  on the null device", sizes[i], nullCache[i].engine,
                  nullCache[i].peer, nullCache[i].engine / nullCache[i].peer);
   for (U32 i = 0; i < 2; ++i)
      std::printf("%-52s %5u %12.1f %12.1f %7.2f\n", "  on the OpenGL back end (llvmpipe)", sizes[i], glCache[i].engine,
                  glCache[i].peer, glCache[i].engine / glCache[i].peer);

   // Drawing: the 16-pixel font, read from its cache file with every character of the strings in it.
   Resource<GFont> font = GFont::create(Face, 16, Dir.c_str(), 0);
   if (font.isNull())
   {
      std::fprintf(stderr, "textBench: the font cannot be made\n");
      return 1;
   }
   EngineDrawing engine(device, window, font);
   PlainDrawing plain(font);
   if (!plain.ready())
      return 1;
   std::printf("\n== Text drawing on llvmpipe: %u strings a frame, one present a frame, %dx%d, %u frames, "
               "medians of %u\n",
               StringsPerFrame, Width, Height, Frames, Runs);
   std::printf("%-10s %14s %14s %7s   %s\n", "chars", "engine str/s", "plain str/s", "ratio", "frames compared");
   for (U32 length : {10u, 80u})
   {
      const std::vector<std::string> strings = frameStrings(length);
      std::vector<double> ours, theirs;
      for (U32 run = 0; run < Runs; ++run)
      {
         ours.push_back(engine.framesPerSecond(strings, length) * StringsPerFrame);
         theirs.push_back(plain.framesPerSecond(strings, length) * StringsPerFrame);
      }
      const auto [differing, worst] = compareFrames(readEngineFrame(device->getDevice()), plain.read());
      std::printf("%-10u %14.0f %14.0f %7.2f   %u pixels differ (at most %u)\n", length, median(ours),
                  median(theirs), median(ours) / median(theirs), differing, worst);
   }

   font = Resource<GFont>();
   delete window;
   GFXDevice::destroy();
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return 0;
}
