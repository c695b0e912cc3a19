// Post effects drawing real pixels on the OpenGL back end, against frames python computes: a picture
// painted into the frame by an effect without a target and inverted after the diffuse pass through
// "$backBuffer"; a half-size "$outTex" read by a child as "$inTex"; "$backBuffer" and a "#name" target of
// another effect mixed; a constant set from script scaling the output; and a render format token whose
// copy effect fills its target, whose resolve effect draws it back, and whose name makes the bins drawn
// between its state bins readable.
#include "gfx/bitmap/gBitmap.h"
#include "postFxFixture.h"
#include "sceneGraph/renderInstance/renderFormatToken.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <map>

using namespace postFxTest;

namespace
{
   const char* const Pixels = SKELMORE_TEST_SOURCE_DIR "/sceneGraph/postFx/postFxPixels.py";

   class PostEffectPixelTest : public PostFxTest
   {
   protected:
      static constexpr U32 PictureWidth = 32;
      static constexpr U32 PictureHeight = 24;

      bool useOpenGL() const override { return true; }
      /// The window matches the picture, so that a frame painted with it is the picture texel for texel.
      Point2I windowSize() const override { return Point2I(PictureWidth, PictureHeight); }

      void SetUp() override
      {
         PostFxTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is the OpenGL one";
         ASSERT_TRUE(mDir.made());
         mPicture = mDir / "picture.png";
         const ToolResult python = runTool(
            {"/usr/bin/python3", Pixels, mPicture, std::to_string(PictureWidth), std::to_string(PictureHeight)});
         ASSERT_EQ(python.exitCode, 0);
         std::istringstream lines(python.output);
         for (std::string line; std::getline(lines, line);)
         {
            const size_t colon = line.find(": ");
            std::vector<U8>& bytes = mExpected[line.substr(0, colon)];
            for (size_t i = colon + 2; i + 1 < line.size(); i += 2)
               bytes.push_back(U8(std::stoi(line.substr(i, 2), nullptr, 16)));
         }
         ASSERT_EQ(mExpected["picture"].size(), size_t(PictureWidth * PictureHeight * 3));
      }

      /// The RGB bytes of a texture, read back through a bitmap.
      static std::vector<U8> rgbOf(GFXTextureObject* texture)
      {
         std::vector<U8> rgb;
         if (!texture)
            return rgb;
         GBitmap back(texture->getWidth(), texture->getHeight(), false, GFXFormatR8G8B8A8);
         if (!texture->copyToBmp(&back))
            return rgb;
         for (U32 y = 0; y < back.getHeight(); ++y)
            for (U32 x = 0; x < back.getWidth(); ++x)
            {
               ColorI c;
               back.getColor(x, y, c);
               rgb.insert(rgb.end(), {c.red, c.green, c.blue});
            }
         return rgb;
      }

      /// The RGB bytes of the window's back buffer (the device holds it as blue, green, red, alpha). Read
      /// from the swap chain, not the bound target: the device binds a changed target only at its next draw.
      std::vector<U8> backBufferRgb()
      {
         IDirect3DSurface9* surface = nullptr;
         if (device->getDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface) != D3D_OK || !surface)
            return {};
         D3DSURFACE_DESC desc = {};
         surface->GetDesc(&desc);
         IDirect3DTexture9* copy = nullptr;
         std::vector<U8> rgb;
         if (device->getDevice()->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                nullptr) == D3D_OK)
         {
            IDirect3DSurface9* to = nullptr;
            copy->GetSurfaceLevel(0, &to);
            D3DLOCKED_RECT locked = {};
            if (device->getDevice()->GetRenderTargetData(surface, to) == D3D_OK &&
                to->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
            {
               for (UINT y = 0; y < desc.Height; ++y)
               {
                  const U8* row = static_cast<const U8*>(locked.pBits) + size_t(y) * U32(locked.Pitch);
                  for (UINT x = 0; x < desc.Width; ++x)
                     rgb.insert(rgb.end(), {row[x * 4 + 2], row[x * 4 + 1], row[x * 4]});
               }
               to->UnlockRect();
            }
            to->Release();
            copy->Release();
         }
         surface->Release();
         return rgb;
      }

      /// Compares every pixel, one step of rounding allowed.
      static void expectFrame(const std::vector<U8>& actual, const std::vector<U8>& expected, U32 width,
                              const char* what)
      {
         SCOPED_TRACE(what);
         ASSERT_EQ(actual.size(), expected.size());
         U32 wrong = 0;
         for (size_t i = 0; i < actual.size(); ++i)
            if (std::abs(int(actual[i]) - int(expected[i])) > 1 && ++wrong <= 6)
               ADD_FAILURE() << "texel (" << (i / 3) % width << ", " << i / 3 / width << ") channel " << i % 3 << " is "
                             << int(actual[i]) << ", python says " << int(expected[i]);
         EXPECT_EQ(wrong, 0u);
      }

      /// One frame: the window cleared, the diffuse pass's post-render point, then the frame's end.
      void frame()
      {
         beginFrame();
         device->clear(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
         std::unique_ptr<SceneState> state = sceneState(SceneState::DiffusePass);
         SceneGraph::getPostRenderSignal().trigger(&mGraph, state.get());
      }

      /// Declares an effect with the point-sampling state block.
      void declare(const char* name, const std::string& fields)
      {
         Con::evaluate((std::string("new PostEffect(") + name +
                        ") { stateBlock = PfxTestState; requirements = \"None\"; " + fields + " };")
                          .c_str());
         ASSERT_NE(effect(name), nullptr) << name;
      }

      TempDir mDir{"postFx"};
      std::string mPicture;
      std::map<std::string, std::vector<U8>> mExpected;
   };
}

TEST_F(PostEffectPixelTest, AnAfterDiffuseEffectInvertsTheFramePaintedByAnEffectWithoutTarget)
{
   declare("Paint", "shader = \"PfxTest_copy\"; texture[0] = \"" + mPicture +
                       "\"; renderPriority = 10;"
                       " isEnabled = true;");
   frame();
   expectFrame(backBufferRgb(), mExpected["picture"], PictureWidth, "painted into the current target");
   endFrame();

   declare("Invert", "shader = \"PfxTest_invert\"; texture[0] = \"$backBuffer\"; isEnabled = true;");
   frame();
   expectFrame(backBufferRgb(), mExpected["inverse"], PictureWidth, "the frame inverted");
   endFrame();
}

TEST_F(PostEffectPixelTest, AHalfSizeOutputIsTheChildsInputAndAConstantScalesAnother)
{
   Con::evaluate(
      ("new PostEffect(Half) { stateBlock = PfxTestState; requirements = \"None\"; shader = \"PfxTest_copy\";"
       "  texture[0] = \"" +
       mPicture +
       "\"; target = \"$outTex\"; targetScale = \"0.5 0.5\"; isEnabled = true;"
       "  new PostEffect(HalfReader) { stateBlock = PfxTestState; shader = \"PfxTest_copy\";"
       "    texture[0] = \"$inTex\"; target = \"#halfRead\"; };"
       "};")
         .c_str());
   declare("Scaled",
           "shader = \"PfxTest_scale\"; texture[0] = \"" + mPicture + "\"; target = \"#scaled\"; isEnabled = true;");
   Con::evaluate("Scaled.setShaderConst(\"$colorScale\", \"0.5 0.25 1 1\");");
   frame();
   endFrame();

   PostEffect* reader = effect("HalfReader");
   ASSERT_NE(reader->getTargetTex(), nullptr);
   EXPECT_EQ(reader->getTargetTex()->getWidth(), PictureWidth / 2);
   EXPECT_EQ(reader->getTargetTex()->getHeight(), PictureHeight / 2);
   expectFrame(rgbOf(reader->getTargetTex()), mExpected["half"], PictureWidth / 2, "half size, read by the child");
   expectFrame(rgbOf(effect("Scaled")->getTargetTex()), mExpected["scaled"], PictureWidth, "scaled by the constant");
}

TEST_F(PostEffectPixelTest, TheBackBufferAndANamedTargetOfAnotherEffectAreMixed)
{
   // The frame holds the inverse; the named target the picture; the mix takes red and blue from the first.
   declare("InvertInto", "shader = \"PfxTest_invert\"; texture[0] = \"" + mPicture +
                            "\"; renderPriority = 10;"
                            " isEnabled = true;");
   declare("Original", "shader = \"PfxTest_copy\"; texture[0] = \"" + mPicture +
                          "\"; target = \"#original\";"
                          " renderPriority = 5; isEnabled = true;");
   declare("Mix", "shader = \"PfxTest_twoInputs\"; texture[0] = \"$backBuffer\"; texture[1] = \"#original\";"
                  " target = \"#mixed\"; isEnabled = true;");
   frame();
   endFrame();
   expectFrame(rgbOf(effect("Mix")->getTargetTex()), mExpected["mixed"], PictureWidth, "back buffer and #original");
}

namespace
{
   /// A bin between a format token's two state bins that paints the picture into whatever is bound.
   class PaintBin : public RenderBinManager
   {
   public:
      explicit PaintBin(PostEffect* paint)
         : RenderBinManager(RenderPassManager::RIT_Custom, 0.5f, RenderPassManager::NeverAdd), mPaint(paint)
      {
      }
      void render(SceneState* state) override
      {
         GFXTexHandle none;
         mPaint->process(state, none);
      }

   private:
      PostEffect* mPaint;
   };

   class FormatTokenPixelTest : public PostEffectPixelTest
   {
   protected:
      void TearDown() override
      {
         if (mPass)
            mPass->deleteObject();
         mPass = nullptr;
         if (SimObject* token = Sim::findObject("PixTok"))
            token->deleteObject();
         PostEffectPixelTest::TearDown();
      }

      /// A pass of the two state bins of a token declared with the fields, and a middle bin when given.
      RenderFormatToken* tokenPass(const std::string& fields, RenderBinManager* middle)
      {
         Con::evaluate(
            ("new RenderFormatToken(PixTok) { format = \"GFXFormatR8G8B8A8\"; enabled = true; " + fields + " };")
               .c_str());
         auto* token = dynamic_cast<RenderFormatToken*>(Sim::findObject("PixTok"));
         mPass = new RenderPassManager;
         mPass->registerObject();
         for (F32 order : {0.2f, 0.8f})
         {
            auto* bin = new RenderPassStateBin;
            bin->setRenderOrder(order);
            bin->setStateToken(token);
            mPass->addManager(bin);
         }
         if (middle)
            mPass->addManager(middle);
         return token;
      }

      RenderPassManager* mPass = nullptr;
   };
}

TEST_F(FormatTokenPixelTest, TheCopyEffectFillsTheTargetAndTheResolveEffectDrawsItBack)
{
   declare("Paint", "shader = \"PfxTest_copy\"; texture[0] = \"" + mPicture + "\";");
   declare("TokCopy", "shader = \"PfxTest_copy\"; texture[0] = \"$inTex\";");
   declare("TokInvert", "shader = \"PfxTest_invert\"; texture[0] = \"$inTex\";");
   RenderFormatToken* token = tokenPass("copyEffect = TokCopy; resolveEffect = TokInvert;", nullptr);
   ASSERT_NE(token, nullptr);

   beginFrame();
   device->clear(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   std::unique_ptr<SceneState> state = sceneState(SceneState::DiffusePass);
   GFXTexHandle none;
   effect("Paint")->process(state.get(), none);
   mPass->renderPass(state.get());
   endFrame();

   expectFrame(rgbOf(token->getColorTexture()), mExpected["picture"], PictureWidth, "the frame copied in");
   expectFrame(backBufferRgb(), mExpected["inverse"], PictureWidth, "resolved back inverted");
}

TEST_F(FormatTokenPixelTest, BinsBetweenTheStateBinsLandInTheTargetItsNameMakesReadable)
{
   declare("Paint", "shader = \"PfxTest_copy\"; texture[0] = \"" + mPicture + "\";");
   declare("ReadTok", "shader = \"PfxTest_invert\"; texture[0] = \"#PixTok\";");
   RenderFormatToken* token = tokenPass("", new PaintBin(effect("Paint")));
   ASSERT_NE(token, nullptr);

   beginFrame();
   device->clear(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   std::unique_ptr<SceneState> state = sceneState(SceneState::DiffusePass);
   mPass->renderPass(state.get());
   expectFrame(rgbOf(token->getColorTexture()), mExpected["picture"], PictureWidth, "drawn into the token");
   expectFrame(backBufferRgb(), std::vector<U8>(PictureWidth * PictureHeight * 3, 0), PictureWidth,
               "the window untouched");

   // Without a target of its own the reader draws into the window.
   GFXTexHandle none;
   effect("ReadTok")->process(state.get(), none);
   endFrame();
   expectFrame(backBufferRgb(), mExpected["inverse"], PictureWidth, "read as #PixTok");
}
