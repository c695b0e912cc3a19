// The GUI's drawing on llvmpipe: frames of small vertex-coloured quads, batch after batch through one
// volatile vertex buffer (no-overwrite locks, a discard when it is full), through the Direct3D 9-shaped
// layer's OpenGL back end, beside a plain OpenGL program that streams the same vertices the same way.
// Both draw headless into an 800 x 600 target; each prints frames per second, and the table the ratio.
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/opengl/glContext.h"
#include "gfx/D3D9/opengl/glD3D9.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
   constexpr UINT Width = 800;
   constexpr UINT Height = 600;
   // Must stay a multiple of QuadsPerBatch, because the frame loops copy a full batch at each
   // step. Now 12,000 vertices make exactly 80 batches of 150.
   constexpr U32 QuadsPerFrame = 2000;
   constexpr U32 QuadsPerBatch = 25; // a GUI control's worth
   // Holds 109 whole batches (16,350 vertices), more than one frame's 80, so the refill from the
   // start falls at a different place from frame to frame.
   constexpr U32 PoolVertices = 16384;
   constexpr U32 Frames = 120;

   // Sixteen bytes, with the colour at offset 12. Both programs repeat these offsets in their
   // vertex layouts, so a change here has to be made there too.
   struct Vertex
   {
      F32 x, y, z;
      U32 colour;
   };

   /// The same quads every run: a grid of 20 x 100 cells, each two triangles of one colour.
   std::vector<Vertex> makeVertices()
   {
      std::vector<Vertex> vertices;
      for (U32 q = 0; q < QuadsPerFrame; ++q)
      {
         // Quad 41 falls in column 1, row 1, with its corner at (20, 12). Quads are 18 x 10
         // pixels, which leaves a gap of 2 pixels each way.
         const F32 x = F32(q % 40) * 20.0f, y = F32(q / 40) * 12.0f;
         // The product wraps at 32 bits and the shift leaves 24 bits of colour under a full alpha:
         // quad 1 gets 0xFF9E3779.
         const U32 colour = 0xFF000000u | (q * 2654435761u >> 8);
         const Vertex quad[6] = {{x, y, 0, colour}, {x + 18, y, 0, colour},      {x + 18, y + 10, 0, colour},
                                 {x, y, 0, colour}, {x + 18, y + 10, 0, colour}, {x, y + 10, 0, colour}};
         vertices.insert(vertices.end(), quad, quad + 6);
      }
      return vertices;
   }

   double seconds(std::chrono::steady_clock::time_point start)
   {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   }

   // Returns frames per second, or 0.0 when the device cannot be created, which main takes as a
   // missing context.
   double runDirect3D(const std::vector<Vertex>& vertices)
   {
      IDirect3D9* d3d = createOpenGLD3D9(D3D_SDK_VERSION);
      if (!d3d)
         return 0.0;
      D3DPRESENT_PARAMETERS params = {};
      params.BackBufferWidth = Width;
      params.BackBufferHeight = Height;
      params.BackBufferFormat = D3DFMT_X8R8G8B8;
      params.Windowed = 1;
      params.SwapEffect = D3DSWAPEFFECT_DISCARD;
      IDirect3DDevice9* device = nullptr;
      if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device) !=
          D3D_OK)
         return 0.0;
      const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          D3DDECL_END};
      IDirect3DVertexDeclaration9* decl = nullptr;
      device->CreateVertexDeclaration(layout, &decl);
      IDirect3DVertexBuffer9* pool = nullptr;
      // D3DUSAGE_DYNAMIC is what permits the no-overwrite and discard locks used below.
      device->CreateVertexBuffer(PoolVertices * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                 D3DPOOL_DEFAULT, &pool, nullptr);
      D3DMATRIX projection = {};
      // Maps pixels to clip space with y pointing down: x = 800 gives 800 * 2 / 800 - 1 = 1, and y
      // = 600 gives -1. The plain program's vertex shader does the same sum.
      projection.m[0][0] = 2.0f / Width;
      projection.m[1][1] = -2.0f / Height;
      projection.m[2][2] = 1.0f;
      projection.m[3][0] = -1.0f;
      projection.m[3][1] = 1.0f;
      projection.m[3][3] = 1.0f;
      device->SetTransform(D3DTS_PROJECTION, &projection);
      // Lighting is on by default in Direct3D 9 and would replace the plain vertex colours, as
      // these vertices carry no normals.
      device->SetRenderState(D3DRS_LIGHTING, 0);
      device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      device->SetRenderState(D3DRS_ZENABLE, 0);
      // Stage 0 passes the diffuse colour straight through, since no texture is bound.
      device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
      device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
      device->SetVertexDeclaration(decl);
      device->SetStreamSource(0, pool, 0, sizeof(Vertex));
      IDirect3DQuery9* fence = nullptr;
      device->CreateQuery(D3DQUERYTYPE_EVENT, &fence);

      // Next free vertex in the pool. It lives outside the lambda, so filling goes on from one
      // frame to the next.
      U32 fill = 0;
      const U32 batchVertices = QuadsPerBatch * 6;
      auto frame = [&]()
      {
         device->BeginScene();
         device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
         for (U32 first = 0; first < vertices.size(); first += batchVertices)
         {
            // No-overwrite promises to leave alone the vertices that earlier draws may still be
            // reading, so the lock need not wait for them.
            DWORD flags = D3DLOCK_NOOVERWRITE;
            // After 109 batches, 16,350 + 150 passes 16,384. The discard then gives fresh contents
            // to write to, while pending draws keep the old ones.
            if (fill + batchVertices > PoolVertices)
            {
               fill = 0;
               flags = D3DLOCK_DISCARD;
            }
            void* data = nullptr;
            pool->Lock(fill * sizeof(Vertex), batchVertices * sizeof(Vertex), &data, flags);
            std::memcpy(data, &vertices[first], batchVertices * sizeof(Vertex));
            pool->Unlock();
            // Draws from the place just filled, two triangles a quad; fill may move on only after
            // this.
            device->DrawPrimitive(D3DPT_TRIANGLELIST, fill, QuadsPerBatch * 2);
            fill += batchVertices;
         }
         device->EndScene();
         device->Present(nullptr, nullptr, nullptr, nullptr);
      };
      auto finish = [&]()
      {
         fence->Issue(D3DISSUE_END);
         // S_FALSE means the work ahead of the fence is still pending. The flush flag pushes it
         // out, so the wait can end.
         while (fence->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE)
         {
         }
      };
      // One untimed frame takes the first-use costs, and waiting for it starts the clock with
      // nothing queued.
      frame();
      finish();
      const auto start = std::chrono::steady_clock::now();
      for (U32 i = 0; i < Frames; ++i)
         frame();
      // Drawing is queued, so the clock may be read only after the last frame has really been
      // completed.
      finish();
      const double fps = Frames / seconds(start);
      fence->Release();
      pool->Release();
      decl->Release();
      device->Release();
      d3d->Release();
      return fps;
   }

   GLuint compile(GLenum type, const char* text)
   {
      GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &text, nullptr);
      glCompileShader(shader);
      return shader;
   }

   // The yardstick: the same vertices, batch size, pool size and refill rule as runDirect3D,
   // written directly in OpenGL. A change to the streaming in one has to be matched in the other,
   // or the ratio compares different work.
   double runPlainOpenGL(const std::vector<Vertex>& vertices)
   {
      std::string why;
      std::unique_ptr<GLContext> context = GLContext::create(0, &why);
      if (!context)
         return 0.0;
      // The gl calls below act on the current context, so this has to come before the first of
      // them.
      context->makeCurrent();
      GLuint colour = 0, framebuffer = 0;
      glCreateRenderbuffers(1, &colour);
      glNamedRenderbufferStorage(colour, GL_RGBA8, Width, Height);
      glCreateFramebuffers(1, &framebuffer);
      glNamedFramebufferRenderbuffer(framebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glViewport(0, 0, Width, Height);
      // Dithering is on by default in OpenGL.
      glDisable(GL_DITHER);
      // 400 and 300 are half of Width and Height, written out in the shader text; they have to
      // change with those constants.
      const char* vs = "#version 450 core\n"
                       "layout(location = 0) in vec3 position;\n"
                       "layout(location = 1) in vec4 colour;\n"
                       "out vec4 vColour;\n"
                       "void main() { gl_Position = vec4(position.x / 400.0 - 1.0, 1.0 - position.y / 300.0, "
                       "position.z, 1.0); vColour = colour; }\n";
      const char* fs =
         "#version 450 core\nin vec4 vColour;\nout vec4 outColour;\nvoid main() { outColour = vColour; }\n";
      GLuint program = glCreateProgram();
      glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
      glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
      glLinkProgram(program);
      glUseProgram(program);
      GLuint buffer = 0, vao = 0;
      glCreateBuffers(1, &buffer);
      glNamedBufferData(buffer, PoolVertices * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
      glCreateVertexArrays(1, &vao);
      glEnableVertexArrayAttrib(vao, 0);
      glEnableVertexArrayAttrib(vao, 1);
      glVertexArrayAttribFormat(vao, 0, 3, GL_FLOAT, GL_FALSE, 0);
      // The colour is packed as 0xAARRGGBB, which lies in memory as B, G, R, A on a little-endian
      // machine. GL_BGRA puts the channels back in order, and is only allowed with normalized
      // values.
      glVertexArrayAttribFormat(vao, 1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 12);
      glVertexArrayAttribBinding(vao, 0, 0);
      glVertexArrayAttribBinding(vao, 1, 0);
      glVertexArrayVertexBuffer(vao, 0, buffer, 0, sizeof(Vertex));
      glBindVertexArray(vao);

      U32 fill = 0;
      const U32 batchVertices = QuadsPerBatch * 6;
      auto frame = [&]()
      {
         // Close to the other program's clear colour, 0x20 or 32 of 255 in each channel.
         glClearColor(0.125f, 0.125f, 0.125f, 1.0f);
         glClear(GL_COLOR_BUFFER_BIT);
         for (U32 first = 0; first < vertices.size(); first += batchVertices)
         {
            // The unsynchronized bit is the counterpart of the no-overwrite lock: the driver does
            // not wait, so the range must not be in use by a pending draw.
            GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
            if (fill + batchVertices > PoolVertices)
            {
               fill = 0;
               // Giving the buffer new storage of the same size is the counterpart of the discard
               // lock. Without it, the unsynchronized writes could reach vertices that are still
               // being drawn.
               glNamedBufferData(buffer, PoolVertices * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
            }
            void* data = glMapNamedBufferRange(buffer, fill * sizeof(Vertex), batchVertices * sizeof(Vertex), access);
            std::memcpy(data, &vertices[first], batchVertices * sizeof(Vertex));
            glUnmapNamedBuffer(buffer);
            glDrawArrays(GL_TRIANGLES, GLint(fill), GLsizei(batchVertices));
            fill += batchVertices;
         }
         // There is no swap chain here, so a flush ends the frame where the other program calls
         // Present.
         glFlush();
      };
      frame();
      glFinish();
      const auto start = std::chrono::steady_clock::now();
      for (U32 i = 0; i < Frames; ++i)
         frame();
      // Plays the part of the fence in runDirect3D: the time includes the drawing still queued.
      glFinish();
      const double fps = Frames / seconds(start);
      glDeleteVertexArrays(1, &vao);
      glDeleteBuffers(1, &buffer);
      glDeleteProgram(program);
      glDeleteFramebuffers(1, &framebuffer);
      glDeleteRenderbuffers(1, &colour);
      return fps;
   }
}

int main()
{
   // The two programs take turns, five runs each, so that the machine's other load weighs on both alike; the
   // medians are compared.
   const std::vector<Vertex> vertices = makeVertices();
   std::vector<double> ours, plain;
   for (U32 run = 0; run < 5; ++run)
   {
      ours.push_back(runDirect3D(vertices));
      plain.push_back(runPlainOpenGL(vertices));
   }
   std::sort(ours.begin(), ours.end());
   std::sort(plain.begin(), plain.end());
   // After sorting, a failed run's 0.0 is at the front, so one failure among the five is enough to
   // stop before a ratio is printed.
   if (ours.front() <= 0.0 || plain.front() <= 0.0)
   {
      std::fprintf(stderr, "bench_openglGui: no OpenGL context on this machine\n");
      return 1;
   }
   const double oursMedian = ours[ours.size() / 2], plainMedian = plain[plain.size() / 2];
   std::printf("\n== GUI-like volatile-buffer frames on llvmpipe (%u quads in batches of %u, %ux%u, %u frames, "
               "medians of 5)\n",
               QuadsPerFrame, QuadsPerBatch, Width, Height, Frames);
   std::printf("%-36s %10s\n", "program", "frames/s");
   std::printf("%-36s %10.1f\n", "Direct3D 9 layer on OpenGL", oursMedian);
   std::printf("%-36s %10.1f\n", "plain OpenGL, same vertices", plainMedian);
   std::printf("%-36s %10.2f\n", "ratio (layer / plain)", oursMedian / plainMedian);
   return 0;
}
