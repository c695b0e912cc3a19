// The post-effect visualiser on a recording canvas: how its windows are laid out and filled, which
// textures its image controls show, when the content control is pushed and popped, closing windows, and
// effects or windows that go away while it watches them.
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "postFxFixture.h"
#include "recordingGui.h"
#include "sceneGraph/postFx/postEffectVis.h"

using namespace postFxTest;

namespace
{
   // Fixture for the visualiser tests. PostEffectVis::get() returns one shared visualiser, so
   // whatever a test opens outlives that test unless TearDown clears it. mGui installs itself as
   // the GUI toolkit when the fixture is constructed and puts the previous toolkit back when it is
   // destroyed, so it is in place for the whole of SetUp, the test body and TearDown.
   class PostEffectVisTest : public PostFxTest
   {
   protected:
      void SetUp() override
      {
         PostFxTest::SetUp();
         // A skip in the base SetUp returns from that function alone, so it has to be asked about
         // here. Going on would make a canvas for a test that never runs.
         if (IsSkipped())
            return;
         mCanvas = mGui.makeCanvas();
      }
      void TearDown() override
      {
         // Teardown goes from the watcher to the watched: the visualiser lets go of its windows
         // first, then the content control is deleted along with the windows grouped in it, then
         // the canvas, and last the base class deletes the effects and the device.
         PostEffectVis::get().clear();
         if (SimObject* content = Sim::findObject("PfxVisContent"))
            content->deleteObject();
         // Null when SetUp was skipped, since TearDown still runs then.
         if (mCanvas)
            mCanvas->deleteObject();
         PostFxTest::TearDown();
      }

      static PostEffectVis& vis() { return PostEffectVis::get(); }
      // Index 0 is the target window and index n + 1 belongs to texture[n], so texture[3] is
      // window 4. The result is null when the effect has no such window, because the cast in ctrl
      // passes null through.
      static RecordingGuiCtrl* window(PostEffect* fx, U32 index)
      {
         return RecordingGui::ctrl(vis().getWindow(fx, index));
      }
      static RecordingGuiCtrl* image(PostEffect* fx, U32 index)
      {
         return RecordingGui::ctrl(vis().getImage(fx, index));
      }
      // A missing window yields a marker text instead of a null pointer, so a caption check fails
      // with a readable mismatch rather than a crash.
      static std::string caption(SimObject* window)
      {
         return window ? window->getDataField(StringTable::insert("text"), nullptr) : "<no window>";
      }

      // Makes a named effect through script and looks it up again by that name; the result is null
      // if the script failed, so callers check it. The shader and state block it names come from
      // the base SetUp. The caller's fields are placed last, so they override a default set before
      // them, as the on-demand test does with renderTime.
      static PostEffect* declare(const char* name, const std::string& fields)
      {
         Con::evaluate((std::string("new PostEffect(") + name +
                        ") { shader = \"PfxTest_copy\"; stateBlock = PfxTestState; requirements = \"None\"; "
                        "renderTime = \"PFXAfterDiffuse\"; " +
                        fields + " };")
                          .c_str());
         return effect(name);
      }

      // Runs one frame the way the scene graph would: the post-render signal for a diffuse pass,
      // fired between beginScene and endScene, makes the enabled PFXAfterDiffuse effects draw. The
      // bare beginFrame and endFrame pairs in the tests below leave the signal out, so these
      // effects do not draw in them.
      void frame()
      {
         beginFrame();
         std::unique_ptr<SceneState> state = sceneState(SceneState::DiffusePass);
         SceneGraph::getPostRenderSignal().trigger(&mGraph, state.get());
         endFrame();
      }

      RecordingGui mGui;
      RecordingGuiCtrl* mCanvas = nullptr;
   };
}

TEST_F(PostEffectVisTest, WindowsAreLaidOutCascadedWithACheckerboardBehindTheImage)
{
   PostEffect* fx = declare("Laid", "texture[1] = \"$inTex\"; texture[3] = \"$backBuffer\";");
   ASSERT_NE(fx, nullptr);
   vis().open(fx);

   SimObject* content = Sim::findObject("PfxVisContent");
   ASSERT_NE(content, nullptr);
   RecordingGuiCtrl* box = RecordingGui::ctrl(content);
   EXPECT_EQ(box->kind, GuiToolkit::Control);
   EXPECT_EQ(box->extent, Point2I(1024, 768));
   EXPECT_STREQ(content->getDataField(StringTable::insert("profile"), nullptr), "GuiModelessDialogProfile");
   EXPECT_STREQ(content->getDataField(StringTable::insert("noCursor"), nullptr), "1");
   // Three windows are opened by the one call, yet a single push is logged.
   EXPECT_EQ(mGui.log, std::vector<std::string>{"push PfxVisContent on Canvas at 100"})
      << "made and pushed once, not pushed again while awake";

   // The offset follows the window's place (target, input 0..3), present or not.
   const struct
   {
      U32 index;
      bool present;
   } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, true}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.index);
      RecordingGuiCtrl* w = window(fx, c.index);
      ASSERT_EQ(w != nullptr, c.present);
      if (!w)
         continue;
      // Window 2 sits at 50 + 15 * 2 = 80 although window 1 is absent; a count of the windows
      // actually made would put it at 65.
      const S32 offset = 50 + 15 * S32(c.index);
      EXPECT_EQ(w->kind, GuiToolkit::Window);
      EXPECT_EQ(w->position, Point2I(offset, offset));
      EXPECT_EQ(w->extent, Point2I(347, 209));
      EXPECT_EQ(w->minExtent, Point2I(150, 100));
      EXPECT_TRUE(w->isProperlyAdded());
      EXPECT_EQ(w->getGroup(), content);
      for (const char* flag : {"resizeWidth", "resizeHeight", "canMove", "canClose", "canMinimize", "canMaximize"})
         EXPECT_STREQ(w->getDataField(StringTable::insert(flag), nullptr), "1") << flag;
      EXPECT_STREQ(w->getDataField(StringTable::insert("EdgeSnap"), nullptr), "0");
      EXPECT_STREQ(w->getDataField(StringTable::insert("closeCommand"), nullptr),
                   "PfxVis::onWindowClosed( $ThisControl );");
      // Both bitmaps fill the window inside its frame: 3 + 341 + 3 = 347 across, and 23 + 181 + 5
      // = 209 down, with the 23 at the top.
      ASSERT_EQ(w->size(), 2u);
      auto* checker = RecordingGui::ctrl(w->at(0));
      EXPECT_EQ(checker->bitmap, "core/art/gui/images/transp_grid");
      EXPECT_STREQ(checker->getDataField(StringTable::insert("wrap"), nullptr), "1");
      EXPECT_EQ(RecordingGui::ctrl(w->at(1)), image(fx, c.index)) << "the image drawn over the checkerboard";
      for (SimObject* child : *w)
      {
         EXPECT_EQ(RecordingGui::ctrl(child)->kind, GuiToolkit::Bitmap);
         EXPECT_EQ(RecordingGui::ctrl(child)->position, Point2I(3, 23));
         EXPECT_EQ(RecordingGui::ctrl(child)->extent, Point2I(341, 181));
      }
   }
}

TEST_F(PostEffectVisTest, ImagesShowTheTexturesOfTheDrawAndAreClearedAtTheNextFrame)
{
   // The scale gives First a target of 320 * 0.5 by 240 * 0.25, which is the 160x60 in the
   // captions below. The checks on $inTex and #First also depend on First running before Second
   // within the frame.
   PostEffect* first =
      declare("First", "target = \"#First\"; targetScale = \"0.5 0.25\"; texture[0] = \"$backBuffer\";");
   PostEffect* second = declare("Second", "renderPriority = 0; texture[0] = \"$inTex\"; texture[1] = \"#First\";");
   ASSERT_TRUE(first && second);
   first->enable();
   second->enable();
   vis().open(first);
   vis().open(second);

   frame();
   GFXTextureObject* firstOut = first->getTargetTex();
   ASSERT_NE(firstOut, nullptr);
   EXPECT_EQ(image(first, 0)->texture.getPointer(), firstOut);
   // A caption is built from the effect's name and id, the slot, the texture's name and, once a
   // texture has been seen, its size.
   EXPECT_EQ(caption(window(first, 0)), "First[" + std::to_string(first->getId()) + "] target - #First [ 160x60 ]");
   EXPECT_EQ(image(first, 1)->texture.getPointer(), first->getActiveTexture(0));
   EXPECT_EQ(caption(window(first, 1)),
             "First[" + std::to_string(first->getId()) + "] input0 - $backBuffer [ 320x240 ]");

   // Without a target of its own the effect drew into the current one: its window shows a copy of that.
   const std::string id = std::to_string(second->getId());
   ASSERT_NE(image(second, 0)->texture.getPointer(), nullptr);
   EXPECT_EQ(image(second, 0)->texture->getWidth(), 320u);
   // The two spaces after the dash are where the target's name would stand; Second has none.
   EXPECT_EQ(caption(window(second, 0)), "Second[" + id + "] target -  [ 320x240 ]");
   EXPECT_EQ(image(second, 1)->texture.getPointer(), firstOut) << "the previous effect's output is $inTex";
   EXPECT_EQ(caption(window(second, 1)), "Second[" + id + "] input0 - $inTex [ 160x60 ]");
   EXPECT_EQ(image(second, 2)->texture.getPointer(), firstOut);
   EXPECT_EQ(caption(window(second, 2)), "Second[" + id + "] input1 - #First [ 160x60 ]");

   second->disable();
   // No post-render signal is sent here, so beginning and ending the scene is enough to clear the
   // windows of an effect that did not draw.
   beginFrame();
   endFrame();
   for (U32 w : {0u, 1u, 2u})
   {
      // Each bitmap setter of the recording toolkit empties what the other one set, so a null
      // texture together with an empty path means that the control shows nothing at all.
      EXPECT_EQ(image(second, w)->texture.getPointer(), nullptr) << w;
      EXPECT_EQ(image(second, w)->bitmap, "") << w;
   }
   EXPECT_EQ(caption(window(second, 0)), "Second[" + id + "] target [NOT ENABLED]");
   EXPECT_EQ(caption(window(second, 2)), "Second[" + id + "] input1 - #First [NOT ENABLED]");
}

TEST_F(PostEffectVisTest, OnDemandEffectsKeepTheirLastImageAcrossFrames)
{
   // The effect is never enabled here. It draws because its target is asked for, which may happen
   // in some frames and not in others.
   PostEffect* fx = declare("OnDemand", "renderTime = \"PFXTexGenOnDemand\"; target = \"#OnDemand\";");
   ASSERT_NE(fx, nullptr);
   vis().open(fx);
   beginFrame();
   ASSERT_NE(fx->getTargetTexture(0), nullptr); // asking for the texture renders it
   endFrame();
   const std::string shown = caption(window(fx, 0));
   EXPECT_NE(shown.find("[ 320x240 ]"), std::string::npos) << shown;
   // The same empty frame clears the images of an ordinary effect in the test above; here both the
   // caption and the texture have to stay.
   beginFrame();
   endFrame();
   EXPECT_EQ(caption(window(fx, 0)), shown);
   EXPECT_NE(image(fx, 0)->texture.getPointer(), nullptr);
}

TEST_F(PostEffectVisTest, HiddenContentIsNotUpdatedAndShowAndHideActOnlyOnAChange)
{
   PostEffect* fx = declare("Toggled", "");
   ASSERT_NE(fx, nullptr);
   fx->enable();
   vis().open(fx);
   // The second hide finds the content already popped and must not pop it again; the log below
   // holds one pop for the two calls, and likewise one push for the two calls of show.
   Con::evaluate("PfxVis::hide(); PfxVis::hide();");
   frame();
   // The caption is still the one given when the window was opened. The effect is enabled and drew
   // in this frame, but the hidden visualiser took no notice of it.
   EXPECT_EQ(caption(window(fx, 0)), "Toggled[" + std::to_string(fx->getId()) + "] target [NOT ENABLED]")
      << "a hidden visualiser leaves its windows alone";
   Con::evaluate("PfxVis::show(); PfxVis::show();");
   frame();
   EXPECT_NE(caption(window(fx, 0)).find("target -  [ 320x240 ]"), std::string::npos);
   EXPECT_EQ(mGui.log, (std::vector<std::string>{"push PfxVisContent on Canvas at 100", "pop PfxVisContent from Canvas",
                                                 "push PfxVisContent on Canvas at 100"}));

   // Opening while hidden shows the content again.
   Con::evaluate("PfxVis::hide(); PfxVis::open(Toggled);");
   // The awake flag is set by pushDialog and cleared by popDialog, so it shows that open pushed
   // the content again after the hide.
   EXPECT_TRUE(RecordingGui::ctrl(Sim::findObject("PfxVisContent"))->awake);
}

TEST_F(PostEffectVisTest, AClosedWindowIsHiddenForgottenAndDeletedAMillisecondLater)
{
   PostEffect* fx = declare("Closing", "texture[0] = \"$backBuffer\";");
   ASSERT_NE(fx, nullptr);
   fx->enable();
   vis().open(fx);
   // The guarded pointer becomes null when its object is deleted, which lets the test see the
   // moment of deletion without touching freed memory. Window 1 is the one for texture[0].
   SimObjectPtr<SimObject> closed = vis().getWindow(fx, 1);
   ASSERT_FALSE(closed.isNull());

   // The close command names the window through $ThisControl, so the variable has to hold the
   // window's id before the command is evaluated.
   Con::setVariable("$ThisControl", closed->getIdString());
   Con::evaluate(closed->getDataField(StringTable::insert("closeCommand"), nullptr));
   EXPECT_FALSE(RecordingGui::ctrl(closed)->visible);
   EXPECT_EQ(vis().getWindow(fx, 1), nullptr);
   EXPECT_EQ(vis().getImage(fx, 1), nullptr);
   EXPECT_FALSE(closed.isNull()) << "not deleted from inside its own close command";
   frame(); // the effect runs and must not reach the closed window
   // The deletion waits for simulation time to move on, so neither the close command nor the frame
   // above has carried it out.
   Sim::advanceTime(1);
   EXPECT_TRUE(closed.isNull());
   EXPECT_NE(vis().getWindow(fx, 0), nullptr) << "the other window stays";
}

TEST_F(PostEffectVisTest, EffectsAndWindowsThatGoAwayAreSurvived)
{
   PostEffect* gone = declare("Gone", "texture[0] = \"$backBuffer\";");
   PostEffect* kept = declare("Kept", "");
   ASSERT_TRUE(gone && kept);
   kept->enable();
   vis().open(gone);
   vis().open(kept);
   // The effect goes while its two windows are open. From here on gone is a dangling pointer and
   // must not be handed to the visualiser.
   gone->deleteObject();
   frame();
   EXPECT_NE(caption(window(kept, 0)).find("target -  [ 320x240 ]"), std::string::npos);

   // Someone deletes the content control with its windows: the next open makes and pushes a new one.
   Sim::findObject("PfxVisContent")->deleteObject();
   // A frame with no windows left: Kept still draws, and the visualiser must not reach for the
   // deleted controls.
   frame();
   vis().open(kept);
   ASSERT_NE(Sim::findObject("PfxVisContent"), nullptr);
   // One window comes back, the target of Kept, which has no textures; nothing of Gone is made
   // again.
   EXPECT_EQ(RecordingGui::ctrl(Sim::findObject("PfxVisContent"))->size(), 1u);
   frame();
   EXPECT_NE(caption(window(kept, 0)).find("target -  [ 320x240 ]"), std::string::npos);
}

TEST_F(PostEffectVisTest, AnUnnamedEffectIsCaptionedNone)
{
   // With no name to look up, the new object's id is kept in a script variable and the effect is
   // found by that id.
   Con::evaluate("$Test::unnamed = new PostEffect() { requirements = \"None\"; texture[2] = \"$inTex\"; };");
   PostEffect* fx = nullptr;
   ASSERT_TRUE(Sim::findObject(Con::getVariable("$Test::unnamed"), fx));
   vis().open(fx);
   const std::string id = std::to_string(fx->getId());
   EXPECT_EQ(caption(window(fx, 0)), "(none)[" + id + "] target [NOT ENABLED]");
   EXPECT_EQ(caption(window(fx, 3)), "(none)[" + id + "] input2 - $inTex [NOT ENABLED]");
   GFXTexHandle chain;
   beginFrame();
   // Runs the effect directly, without enabling it or going through the manager. The scene must be
   // open for the draw, and the chain texture passed in is empty.
   fx->process(nullptr, chain);
   endFrame();
   // Having run, the effect loses its [NOT ENABLED] mark, but with an empty chain there is no
   // $inTex texture and so no size to show.
   EXPECT_EQ(caption(window(fx, 3)), "(none)[" + id + "] input2 - $inTex");
   fx->deleteObject();
}
