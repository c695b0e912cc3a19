// ParticleEmitter drawing on the recording device: the vertex bytes of billboards, oriented and aligned
// quads against a numpy model, ambient clamping, animation frames, sorting and reversed order, the
// reflection pass reusing the diffuse pass's vertices, and the render instance's fields.
#include "particleTestSupport.h"

#include "gfx/D3D9/d3d9TestDevice.h"
#include "materials/textureTestDevice.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/recording/recordingResources.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexColor.h"
#include "math/mAngAxis.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <cstring>
#include <iomanip>

using namespace particleTest;

namespace
{
   // Hexadecimal floating text holds the float's exact bits, so the Python model starts from the
   // same values as the emitter. Decimal output at the stream's default precision would round
   // them.
   std::string hexf(F32 v)
   {
      std::ostringstream out;
      out << std::hexfloat << double(v);
      return out.str();
   }

   /// A bin that keeps every particle instance offered to it.
   class CollectingBin : public RenderBinManager
   {
   public:
      // Registers for the particle instance type, the same type the render test later compares
      // with each instance's `type`.
      CollectingBin() : RenderBinManager(RenderPassManager::RIT_Particle, 1.0f, 1.0f) {}
      // Copies the instance by value, then answers NotTaken whether or not it kept one. The copy
      // is shallow: its matrix, buffer and texture pointers still refer to data held elsewhere, so
      // a test must read them while the pass and the emitter are alive.
      S32 addElement(RenderInst* inst) override
      {
         if (inst->kind == RenderInstKind::Particle)
            taken.push_back(*static_cast<ParticleRenderInst*>(inst));
         return NotTaken;
      }
      std::vector<ParticleRenderInst> taken;
   };

   // Neither rotation is a multiple of 90 degrees, so rows and columns differ and code that swaps
   // them produces other vertices.
   MatrixF worldMatrix()
   {
      // A rotation about z by 30 degrees, then one about x by -20 degrees, moved by (1, 2, 3).
      MatrixF a, b;
      AngAxisF(Point3F(0, 0, 1), 0.5235988f).setMatrix(&a);
      AngAxisF(Point3F(1, 0, 0), -0.3490659f).setMatrix(&b);
      MatrixF world = a;
      world.mul(b);
      world.setPosition(Point3F(1, 2, 3));
      return world;
   }
}

// Fixture that lets an emitter build real vertex data on a recording device and reads the bytes
// back. A test makes an emitter with emitterWith, overwrites its particles, has it build the
// buffer and then inspects vertexBytes.
class ParticleRenderTest : public ParticleTest
{
protected:
   void SetUp() override
   {
      ParticleTest::SetUp();
      RecordingSession::get().reset();
      device = D3D9TestDevice::createRecording<TextureTestDevice>();
      ASSERT_NE(device, nullptr);
      // The 100 s lifetime keeps particles alive through the ages and time steps the tests use,
      // the largest age being 1500 ms.
      ASSERT_NE(declare<ParticleData>("ParticleData", "PdQuad", "lifetimeMS = 100000;"), nullptr);
   }
   void TearDown() override
   {
      // The base teardown runs while the device still exists, so graphics resources it lets go of
      // can still reach it.
      ParticleTest::TearDown();
      // A failed assertion in SetUp returns early but TearDown still runs, so the device may be
      // null here.
      if (device)
         GFXDevice::destroy();
   }

   /// An emitter of the body's datablock holding `count` particles, newest first.
   ParticleEmitter* emitterWith(const std::string& name, const std::string& body, S32 count)
   {
      ParticleEmitterData* data =
         declare<ParticleEmitterData>("ParticleEmitterData", name, "particles = \"PdQuad\"; " + body);
      // ASSERT macros need a function returning void, so this one records the failure and returns
      // null. Callers assert on the result before using it.
      EXPECT_NE(data, nullptr);
      if (!data)
         return nullptr;
      String error;
      EXPECT_TRUE(data->preload(false, error));
      ParticleEmitter* emitter = makeEmitter(data);
      emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 1), 1.0f, Point3F(0, 0, 0), count);
      return emitter;
   }

   // Follows the emitter's handle down to the recorder's stored bytes. The emitter must have built
   // its buffer first, through copyToVB or renderObject. The result is a copy, so it can be
   // compared with a later state, and it is empty when the buffer is missing or of another kind.
   static std::vector<U8> vertexBytes(const ParticleEmitter* emitter)
   {
      auto* buffer = dynamic_cast<GFXD3D9VertexBuffer*>(emitter->getVertexBuffer().getPointer());
      auto* recorded = buffer ? dynamic_cast<RecordingVertexBuffer*>(buffer->vb) : nullptr;
      EXPECT_NE(recorded, nullptr);
      return recorded ? recorded->store.bytes : std::vector<U8>();
   }

   // Writes one line of input for the quad model: the kind, then 44 values read by position. They
   // are 16 for the matrix, 3 for the camera, 4 for ambient, the factor, the velocity flag, 12 for
   // four vectors, 4 for colour, then size, age and spin. A change in this order needs the same
   // change in effects/particleQuads.py.
   static std::string request(const char* kind, const MatrixF& world, const Point3F& cam, const ColorF& ambient,
                              const ParticleEmitterData& data, const Particle& p)
   {
      std::ostringstream out;
      out << kind;
      for (F32 v : world.m)
         out << " " << hexf(v);
      out << " " << hexf(cam.x) << " " << hexf(cam.y) << " " << hexf(cam.z);
      out << " " << hexf(ambient.red) << " " << hexf(ambient.green) << " " << hexf(ambient.blue) << " "
          << hexf(ambient.alpha) << " " << hexf(data.ambientFactor) << " " << (data.orientOnVelocity ? 1 : 0);
      for (const Point3F* v : {&data.alignDirection, &p.pos, &p.vel, &p.orientDir})
         out << " " << hexf(v->x) << " " << hexf(v->y) << " " << hexf(v->z);
      out << " " << hexf(p.color.red) << " " << hexf(p.color.green) << " " << hexf(p.color.blue) << " "
          << hexf(p.color.alpha) << " " << hexf(p.size) << " " << p.currentAge << " " << hexf(p.spinSpeed);
      return out.str();
   }

   /// Compares each quad's bytes with the model: positions within a few ulps, colour and texture exactly.
   static void expectQuads(const std::vector<U8>& got, const std::vector<std::string>& expectedHex)
   {
      // A quad is 96 bytes, four vertices of 24: position in bytes 0 to 11, packed colour in 12 to
      // 15, texture coordinates in 16 to 23. The buffer may be longer than the expected quads;
      // bytes past them are not compared.
      for (size_t q = 0; q < expectedHex.size(); ++q)
      {
         const std::vector<U8> want = reference::unhex(expectedHex[q]);
         ASSERT_EQ(want.size(), 96u);
         ASSERT_GE(got.size(), (q + 1) * 96);
         for (size_t v = 0; v < 4; ++v)
         {
            // Quad 1, vertex 2 starts at byte 96 + 48 = 144.
            const U8* g = &got[q * 96 + v * 24];
            const U8* w = &want[v * 24];
            for (size_t k = 0; k < 3; ++k)
            {
               F32 gf, wf;
               std::memcpy(&gf, g + k * 4, 4);
               std::memcpy(&wf, w + k * 4, 4);
               // The tolerance has an absolute and a relative part: 1e-5 near zero, and 5e-5 for a
               // coordinate of 4.
               EXPECT_NEAR(gf, wf, 1e-5f + std::fabs(wf) * 1e-5f) << "quad " << q << " vertex " << v << " axis " << k;
            }
            EXPECT_EQ(std::vector<U8>(g + 12, g + 24), std::vector<U8>(w + 12, w + 24))
               << "quad " << q << " vertex " << v << " colour and texture";
         }
      }
   }

   // Not owned through this pointer: TearDown destroys the device with GFXDevice::destroy.
   D3D9TestDevice* device = nullptr;
};

// Each case builds three quads in C++ and has the Python model compute the same three from the
// same particle state, so the two implementations check each other.
TEST_F(ParticleRenderTest, QuadsOfEachBuilderAgainstTheModel)
{
   const MatrixF world = worldMatrix();
   const Point3F cam(4.0f, -6.0f, 2.5f);
   const ColorF ambient(0.8f, 0.8f, 0.8f, 1.0f);
   struct BuilderCase
   {
      const char* name;
      const char* body;
      const char* kind;
   };
   // The kind must match the builder that the body's flags select, because the model is told which
   // one to use and does not work it out from the flags.
   const std::vector<BuilderCase> cases = {
      {"PeBillboard", "", "billboard"},
      {"PeBillboardAmbient", "ambientFactor = 2;", "billboard"},
      {"PeBillboardHalf", "ambientFactor = 0.5;", "billboard"},
      {"PeOrientedVel", "orientParticles = true;", "oriented"},
      {"PeOrientedAmbient", "orientParticles = true; ambientFactor = 2;", "oriented"},
      {"PeOrientedDir", "orientParticles = true; orientOnVelocity = false;", "oriented"},
      {"PeAligned", "alignParticles = true; alignDirection = \"0.3 0.4 0.5\";", "aligned"},
      {"PeAlignedUp", "alignParticles = true; alignDirection = \"0.1 0.95 0\"; ambientFactor = 1;", "aligned"},
   };
   for (const BuilderCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      ParticleEmitter* emitter = emitterWith(c.name, c.body, 3);
      ASSERT_NE(emitter, nullptr);
      // Known states: sizes, ages, spins and half-bright colours (so ambient products stay visible).
      S32 i = 0;
      // Each particle gets different values, so a mixed-up field or particle shows. For i = 2 the
      // position is (1, -1, 1), velocity (3, -2, 1), size 2.75, age 390 ms and spin 60; for i = 0
      // the spin is -30, which covers negative rotation.
      for (Particle* p = emitter->getFirstParticle(); p; p = p->next, ++i)
      {
         p->pos.set(0.5f * F32(i), 1.0f - F32(i), 0.25f * F32(i * i));
         p->vel.set(1.0f + F32(i), -2.0f, 0.5f * F32(i));
         p->orientDir.set(0.0f, F32(i) * 0.6f, 0.8f);
         p->orientDir.normalize();
         p->color.set(0.5f, 0.25f + 0.1f * F32(i), 0.75f, 0.5f);
         p->size = 0.75f + F32(i);
         p->currentAge = 130u * U32(i + 1);
         p->spinSpeed = 45.0f * F32(i) - 30.0f;
      }
      // The particle at rest stretches along nothing: a quad of no area at its place.
      if (std::string(c.name) == "PeOrientedVel")
         emitter->getFirstParticle()->vel.set(0, 0, 0);

      // copyToVB is given only the camera and the ambient colour, so the world matrix has to be on
      // the device before the call.
      device->setWorldMatrix(world);
      emitter->copyToVB(cam, ambient);

      // Requests follow the particle list, newest first. None of these cases sorts or reverses, so
      // line n of the model's answer belongs to quad n in the buffer.
      std::string requests;
      for (const Particle* p = emitter->getFirstParticle(); p; p = p->next)
         requests += request(c.kind, world, cam, ambient, *emitter->getDataBlock(), *p) + "\n";
      const std::vector<std::string> expected = reference::run("effects/particleQuads.py", requests);
      ASSERT_EQ(expected.size(), 3u);
      expectQuads(vertexBytes(emitter), expected);
   }
}

TEST_F(ParticleRenderTest, AmbientFactorZeroGivesTheExactColourAndTwoClampsBillboardsOnly)
{
   const ColorF ambient(0.8f, 0.8f, 0.8f, 1.0f);
   struct ColourCase
   {
      const char* name;
      const char* body;
      // Channels are scaled by 255 and rounded, so 0.25 gives 63.75 and then 64. In the oriented
      // case red is 0.5 * 1.6 = 0.8, or 204, green 0.25 * 1.6 = 0.4, or 102, and alpha 0.5 * 2 =
      // 1, or 255.
      ColorI expected;
   };
   // Particle colour (0.5, 0.25, 1, 0.5): billboards take amb = (1.6, 1.6, 1.6, 2) clamped to 1; oriented
   // quads multiply by 0.8 and 2 unclamped (the blue channel then saturates in the byte).
   const std::vector<ColourCase> cases = {
      {"PeFactor0", "", ColorI(128, 64, 255, 128)},
      {"PeFactor2", "ambientFactor = 2;", ColorI(128, 64, 255, 128)},
      {"PeOriented2", "orientParticles = true; ambientFactor = 2;", ColorI(204, 102, 255, 255)},
   };
   for (const ColourCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      ParticleEmitter* emitter = emitterWith(c.name, c.body, 1);
      ASSERT_NE(emitter, nullptr);
      emitter->getFirstParticle()->color.set(0.5f, 0.25f, 1.0f, 0.5f);
      emitter->getFirstParticle()->vel.set(0, 1, 0);
      emitter->copyToVB(Point3F(0, -10, 0), ambient);
      const std::vector<U8> bytes = vertexBytes(emitter);
      ASSERT_GE(bytes.size(), 24u);
      U32 color = 0;
      std::memcpy(&color, &bytes[12], 4);
      // Packing the expected colour with the engine's own function keeps the table in plain RGBA,
      // whatever the channel order in the vertex.
      EXPECT_EQ(color, packVertexColor(c.expected));
   }
}

TEST_F(ParticleRenderTest, AnimatedFramesPickTheirTableEntry)
{
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdAnim",
                                   "animateTexture = true; animTexTiling = \"4 2\"; animTexFrames = \"0-6 5\";"
                                   "framesPerSec = 10; lifetimeMS = 100000;"),
             nullptr);
   ParticleEmitterData* data =
      declare<ParticleEmitterData>("ParticleEmitterData", "PeAnim", "particles = \"PdAnim\";");
   ASSERT_NE(data, nullptr);
   ParticleData* anim = nullptr;
   Sim::findObject("PdAnim", anim);
   String error;
   ASSERT_TRUE(anim->preload(false, error));
   ASSERT_TRUE(data->preload(false, error));
   // The list "0-6 5" expands to 0, 1, 2, 3, 4, 5, 6, 5. Its last entry differs from its index, so
   // taking the frame number directly as a tile would pick tile 7 and fail below.
   ASSERT_EQ(anim->numFrames, 8u);
   ParticleEmitter* emitter = makeEmitter(data);
   emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 1), 1.0f, Point3F(0, 0, 0), 1);
   // 1500 ms at 10 frames a second is frame 15, entry 15 mod 8 = 7: tile 5, corners 6, 11, 12, 7.
   emitter->getFirstParticle()->currentAge = 1500;
   emitter->copyToVB(Point3F(0, -10, 0), ColorF(0, 0, 0, 1));
   const std::vector<U8> bytes = vertexBytes(emitter);
   ASSERT_GE(bytes.size(), 96u);
   // A 4 by 2 tiling has 5 corners per row. Tile 5 is column 1 of row 1, so its first corner is 1
   // * 5 + 1 = 6, its neighbour 7, and those on the next row 11 and 12.
   const U32 corners[4] = {6, 11, 12, 7};
   for (U32 v = 0; v < 4; ++v)
   {
      Point2F uv;
      std::memcpy(&uv, &bytes[v * 24 + 16], 8);
      EXPECT_EQ(uv, anim->animTexUVs[corners[v]]) << v;
   }
}

TEST_F(ParticleRenderTest, SortingFarToNearAndReversedOrder)
{
   const MatrixF world = worldMatrix();
   // Depth is measured along the matrix's second row. A rotation's row has unit length, so a
   // particle placed at row1 * 3 has depth 3; the translation adds the same amount to each and
   // leaves the order alone.
   const Point3F row1(world.m[4], world.m[5], world.m[6]);
   struct OrderCase
   {
      const char* name;
      const char* body;
   };
   for (const OrderCase& c : {OrderCase{"PeSorted", "sortParticles = true;"},
                              OrderCase{"PeReversed", "reverseOrder = true;"}, OrderCase{"PePlain", ""}})
   {
      SCOPED_TRACE(c.name);
      ParticleEmitter* emitter = emitterWith(c.name, c.body, 3);
      ASSERT_NE(emitter, nullptr);
      // Newest first: depths along row 1 of 1, 3, 2 (made exact by placing them along that row).
      const F32 depths[3] = {1.0f, 3.0f, 2.0f};
      std::vector<Point3F> positions;
      S32 i = 0;
      for (Particle* p = emitter->getFirstParticle(); p; p = p->next, ++i)
      {
         p->pos = row1 * depths[i];
         positions.push_back(p->pos);
      }
      device->setWorldMatrix(world);
      emitter->copyToVB(Point3F(0, 0, 0), ColorF(0, 0, 0, 1));
      const std::vector<U8> bytes = vertexBytes(emitter);
      ASSERT_GE(bytes.size(), 3u * 96u);
      std::vector<Point3F> centres;
      for (U32 q = 0; q < 3; ++q)
      {
         // A billboard is symmetric about its particle, so the mean of its four corners gives the
         // particle's position back.
         Point3F sum(0, 0, 0);
         for (U32 v = 0; v < 4; ++v)
         {
            Point3F corner;
            std::memcpy(&corner, &bytes[q * 96 + v * 24], 12);
            sum += corner;
         }
         centres.push_back(sum * 0.25f);
      }
      // Turns each quad's centre into the index of the particle it came from. Positions lie 1
      // apart, so the 1e-4 tolerance matches one at most; a centre that matches none leaves the
      // list short and the comparison fails.
      std::vector<S32> order;
      for (const Point3F& centre : centres)
         for (S32 k = 0; k < 3; ++k)
            if ((centre - positions[k]).len() < 1e-4f)
               order.push_back(k);
      const std::string name = c.name;
      // Depths 1, 3, 2 sorted far to near give indices 1, 2, 0. Reversed order is simply the list
      // backwards, regardless of depth.
      const std::vector<S32> expected = name == "PeSorted" ? std::vector<S32>{1, 2, 0}
                                        : name == "PeReversed" ? std::vector<S32>{2, 1, 0}
                                                               : std::vector<S32>{0, 1, 2};
      EXPECT_EQ(order, expected);
   }
}

TEST_F(ParticleRenderTest, TheRenderInstanceAndTheReflectionPass)
{
   ParticleData* particle = nullptr;
   Sim::findObject("PdQuad", particle);
   ParticleEmitter* emitter = emitterWith("PeInst", "blendStyle = SUBTRACTIVE; highResOnly = false; softnessDistance = 3;", 4);
   ASSERT_NE(emitter, nullptr);
   emitter->advanceTime(0.01f); // leaves the box as the burst made it
   // This 100 ms stretch adds one particle to the burst's four, hence the instance count of 5
   // below.
   emitter->emitParticles(Point3F(2, 0, 0), Point3F(2, 0, 0), Point3F(0, 0, 1), Point3F(0, 0, 0), 100);

   SceneGraph graph(true);
   RenderPassManager* pass = new RenderPassManager;
   CollectingBin* bin = new CollectingBin;
   pass->addManager(bin);
   graph.pushRenderPass(pass);
   // Takes the pass off the graph and then deletes it, also when an assertion leaves the test
   // early. It is declared after the graph, so it is destroyed first, while the graph can still be
   // popped.
   struct PassGuard
   {
      SceneGraph& graph;
      RenderPassManager* pass;
      ~PassGuard()
      {
         graph.popRenderPass();
         pass->deleteObject();
      }
   } guard{graph, pass};

   MatrixF proj(true), view(true);
   // Scale and translation do not commute, so a wrong multiplication order shows: projection times
   // view moves z by -5 * 0.25 = -1.25, the other way round by -5.
   proj.scale(Point3F(0.5f, 0.5f, 0.25f));
   view.setPosition(Point3F(0, 0, -5));
   device->setProjectionMatrix(proj);
   device->setViewMatrix(view);
   device->setWorldMatrix(worldMatrix());

   MatrixF camera(true);
   camera.setPosition(Point3F(0, -10, 1));
   Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 100.0f, camera);
   SceneState diffuse(nullptr, &graph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, 64, 64), true, false);
   emitter->renderObject(&diffuse, ColorF(0.2f, 0.2f, 0.2f, 1.0f));
   const std::vector<U8> afterDiffuse = vertexBytes(emitter);
   // Counts vertex and index buffer locks by name in the recorded calls, leaving out unlocks and
   // the LockRect of textures. Taking the calls also empties the log, so each count covers only
   // what happened since the last.
   auto countLocks = [] {
      U32 locks = 0;
      for (const std::string& call : RecordingSession::get().takeCalls())
         if (call.find("Lock") != std::string::npos && call.find("Unlock") == std::string::npos &&
             call.find("LockRect") == std::string::npos)
            locks++;
      return locks;
   };
   // Result dropped on purpose: this clears the diffuse pass's calls so that the next count
   // belongs to the reflection pass alone.
   countLocks();

   // A reflection pass keeps what the diffuse pass built, even after the particles moved.
   for (Particle* p = emitter->getFirstParticle(); p; p = p->next)
      p->pos += Point3F(10, 0, 0);
   SceneState reflect(nullptr, &graph, SceneState::ReflectPass, 0, frustum, RectI(0, 0, 64, 64), true, false);
   emitter->renderObject(&reflect, ColorF(0.2f, 0.2f, 0.2f, 1.0f));
   EXPECT_EQ(countLocks(), 0u);
   // The particles moved by 10 along x in between, so a rebuild would have changed these bytes.
   EXPECT_EQ(vertexBytes(emitter), afterDiffuse);

   // One instance from each pass: the reflection pass still submits its draw although it locks no
   // buffer.
   ASSERT_EQ(bin->taken.size(), 2u);
   // A reference into the bin's vector. The next renderObject appends to that vector and may move
   // its storage, so `ri` must not be read after it; the later checks index the vector afresh.
   const ParticleRenderInst& ri = bin->taken[0];
   const ParticleEmitterData* data = emitter->getDataBlock();
   EXPECT_EQ(ri.type, RenderPassManager::RIT_Particle.getHashCaseInsensitive());
   EXPECT_TRUE(ri.translucent);
   EXPECT_EQ(ri.count, 5u);
   EXPECT_EQ(ri.blendStyle, U8(ParticleEmitterData::BlendSubtractive));
   EXPECT_EQ(ri.offscreenState, ParticleRenderInst::WantsOffscreen);
   EXPECT_EQ(ri.softnessDistance, 3.0f);
   // Addresses are compared, not contents: the instance points at the emitter's own handle and the
   // datablock's index buffer, so both must outlive the instance.
   EXPECT_EQ(ri.vertexBuffer, &emitter->getVertexBuffer());
   EXPECT_EQ(ri.primitiveBuffer, &data->primBuff);
   // The distance is squared and taken from the camera at (0, -10, 1) to the nearest point of the
   // world box, not to its centre.
   EXPECT_EQ(ri.sortDistSq, emitter->getWorldBox().getSqDistanceToPoint(Point3F(0, -10, 1)));
   EXPECT_EQ(ri.wsPosition, emitter->getWorldBox().getCenter());
   const Point3F extent = emitter->getWorldBox().getExtents();
   EXPECT_EQ(ri.size, std::max({extent.x, extent.y, extent.z}));

   MatrixF mvp = proj;
   mvp.mul(view);
   mvp.mul(worldMatrix());
   ASSERT_NE(ri.modelViewProj, nullptr);
   for (U32 k = 0; k < 16; ++k)
      EXPECT_FLOAT_EQ(ri.modelViewProj->m[k], mvp.m[k]) << k;
   MatrixF box = emitter->getBBoxTransform();
   // The box matrix is placed at the last emission point before it is multiplied in, on the right,
   // so it applies ahead of world, view and projection.
   box.setPosition(emitter->getLastPosition());
   MatrixF boxMvp = mvp;
   boxMvp.mul(box);
   ASSERT_NE(ri.bbModelViewProj, nullptr);
   for (U32 k = 0; k < 16; ++k)
      EXPECT_FLOAT_EQ(ri.bbModelViewProj->m[k], boxMvp.m[k]) << k;
   // No texture anywhere: the key is the vertex buffer handle, the texture slot empty.
   ASSERT_NE(ri.diffuseTexture, nullptr);
   EXPECT_EQ(*ri.diffuseTexture, nullptr);
   EXPECT_NE(ri.primaryKey, 0u);

   // A datablock texture wins over the particles' own.
   GFXTexHandle emitterTexture(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "emitter texture", 1, 0);
   GFXTexHandle particleTexture(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "particle texture", 1, 0);
   ASSERT_TRUE(emitterTexture.isValid() && particleTexture.isValid());
   // Only the particle has a texture at this point, which shows the fallback; the emitter's
   // datablock gets its own afterwards and must then replace it.
   particle->textureHandle = particleTexture;
   SceneState second(nullptr, &graph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, 64, 64), true, false);
   emitter->renderObject(&second, ColorF(0, 0, 0, 1));
   ASSERT_EQ(bin->taken.size(), 3u);
   EXPECT_EQ(*bin->taken[2].diffuseTexture, particleTexture.getPointer());
   emitter->getDataBlock()->textureHandle = emitterTexture;
   SceneState third(nullptr, &graph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, 64, 64), true, false);
   emitter->renderObject(&third, ColorF(0, 0, 0, 1));
   ASSERT_EQ(bin->taken.size(), 4u);
   EXPECT_EQ(*bin->taken[3].diffuseTexture, emitterTexture.getPointer());
   // The datablocks are still registered when the test body ends, so their handles are cleared
   // here rather than left holding the textures.
   particle->textureHandle = nullptr;
   emitter->getDataBlock()->textureHandle = nullptr;
}
