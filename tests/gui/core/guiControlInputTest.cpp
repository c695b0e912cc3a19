// The controls' default input behaviour on small trees: hit tests, the focus chain, the four Tab searches,
// events that climb to the parent, accelerators, commands and the cursor.
#include "../guiTestFixture.h"
#include "gui/core/guiCanvas.h"
#include "support/xvfbServer.h"

#include <vector>

using namespace guitest;

namespace
{
   /// A control that takes the key and gamepad events it is asked to and logs what reaches it.
   class CatchingCtrl : public GuiControl
   {
   public:
      bool catches = false;
      std::vector<std::string> heard;
      bool onKeyDown(const GuiEvent& e) override { return hear("keyDown") || GuiControl::onKeyDown(e); }
      bool onKeyUp(const GuiEvent& e) override { return hear("keyUp") || GuiControl::onKeyUp(e); }
      bool onGamepadAxisLeft(const GuiEvent& e) override { return hear("axisLeft") || GuiControl::onGamepadAxisLeft(e); }
      bool onMouseWheelDown(const GuiEvent& e) override
      {
         return hear("wheelDown") || GuiControl::onMouseWheelDown(e);
      }
      void onMessage(GuiControl* sender, S32 message) override
      {
         heard.push_back(std::string("message ") + sender->getName() + " " + std::to_string(message));
      }

   private:
      bool hear(const char* what)
      {
         heard.push_back(what);
         return catches;
      }
   };

   class InputTest : public GuiTest
   {
   protected:
      void SetUp() override
      {
         GuiTest::SetUp();
         eval("new GuiControlProfile(ModalLook) { modal = 1; };"
              "new GuiControlProfile(FocusLook) { canKeyFocus = 1; };"
              "new GuiControlProfile(TabLook) { tab = 1; };");
      }

      /// The name of a control, or "null".
      static std::string nameOf(GuiControl* control)
      {
         return control ? (control->getName() ? control->getName() : control->getIdString()) : "null";
      }

      static std::string names(const Vector<GuiControl*>& controls)
      {
         std::string text;
         for (GuiControl* c : controls)
            text += (text.empty() ? "" : " ") + nameOf(c);
         return text;
      }

      template <class T>
      T* add(GuiControl* parent, const char* name)
      {
         T* control = new T;
         EXPECT_TRUE(control->registerObjectNamed(name));
         parent->addObject(control);
         return control;
      }
   };
}

TEST_F(InputTest, OnlyModalControlsCatchAPointAndTheFarEdgesAreOutside)
{
   eval("new GuiControl(HitRoot) { extent = \"100 100\";"
        "   new GuiControl(Modal) { profile = ModalLook; position = \"10 10\"; extent = \"50 50\";"
        "      new GuiControl(ModalChild) { profile = ModalLook; position = \"5 5\"; extent = \"10 10\"; }; };"
        "   new GuiControl(Dialog) { position = \"20 20\"; extent = \"30 30\"; };"
        "   new GuiControl(Layered) { profile = ModalLook; position = \"70 70\"; extent = \"20 20\"; };"
        "   new GuiControl(Hidden) { profile = ModalLook; visible = 0; extent = \"100 100\"; };"
        "   new GuiControl(Unhittable) { profile = ModalLook; extent = \"100 100\"; }; };");
   object("Unhittable")->setCanHit(false);
   object("Layered")->setLayer(2);
   GuiControl* root = object("HitRoot");

   const struct
   {
      Point2I point;
      S32 layer;
      const char* hit;
   } cases[] = {
      {{25, 25}, -1, "Modal"},        // the non-modal dialog on top lets it through to the modal control
      {{16, 16}, -1, "ModalChild"},
      {{59, 59}, -1, "Modal"},
      {{60, 59}, -1, "HitRoot"},      // x = position + extent is outside
      {{59, 60}, -1, "HitRoot"},
      {{24, 15}, -1, "ModalChild"},
      {{25, 15}, -1, "Modal"},        // (15, 5) of Modal: right of its child
      {{24, 14}, -1, "Modal"},        // (14, 4) of Modal: above its child
      {{75, 75}, -1, "Layered"},
      {{75, 75}, 2, "Layered"},
      {{75, 75}, 1, "HitRoot"},       // layers above the one asked for are passed over
      {{5, 5}, -1, "HitRoot"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.point.x) + " " + std::to_string(c.point.y) + " layer " + std::to_string(c.layer));
      EXPECT_EQ(nameOf(root->findHitControl(c.point, c.layer)), c.hit);
   }
   EXPECT_EQ(eval("return HitRoot.findHitControl(16, 16);"), object("ModalChild")->getIdString());

   root->setCanHit(false);
   EXPECT_EQ(root->findHitControl(Point2I(5, 5), -1), nullptr);
   EXPECT_EQ(eval("return HitRoot.findHitControl(5, 5);"), "0");
}

TEST_F(InputTest, FindHitControlsFlags)
{
   eval("new GuiControl(Box) { extent = \"100 100\";"
        "   new GuiControl(A) { position = \"10 10\"; extent = \"20 20\";"
        "      new GuiControl(AA) { position = \"2 2\"; extent = \"5 5\"; }; };"
        "   new GuiControl(B) { position = \"50 50\"; extent = \"20 20\";"
        "      new GuiControl(BB) { position = \"1 1\"; extent = \"5 5\"; }; }; };");
   object("B")->setCanHit(false);
   GuiControl* box = object("Box");

   const RectI all(0, 0, 100, 100);
   // A control counts as hit by its children only when one of them reported itself: a container whose
   // grandchildren were hit is itself reported.
   const struct
   {
      const char* name;
      RectI rect;
      U32 flags;
      const char* hits;
   } cases[] = {
      {"plain", all, 0, "BB AA Box"},
      {"plain over part of a grandchild", {0, 0, 13, 13}, 0, "AA Box"},
      {"full box: part of a control is not enough", {0, 0, 13, 13}, GuiControl::HIT_FullBoxOnly, ""},
      {"full box around one container", {0, 0, 31, 31}, GuiControl::HIT_FullBoxOnly, "AA"},
      {"full box counts what cannot be hit", {-1, -1, 102, 102}, GuiControl::HIT_FullBoxOnly, "BB AA Box"},
      {"stop at a hit control", all, GuiControl::HIT_ParentPreventsChildHit, "BB A"},
      {"with the parents", all, GuiControl::HIT_AddParentHits, "BB AA A Box"},
      {"skipping what cannot be hit", all, GuiControl::HIT_NoCanHitNoRecurse, "AA Box"},
      {"nothing under the rectangle", {80, 5, 10, 10}, 0, "Box"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      Vector<GuiControl*> hits;
      box->findHitControls(c.rect, hits, c.flags, -1, 0);
      EXPECT_EQ(names(hits), c.hits);
   }
   EXPECT_EQ(eval("return Box.findHitControls(0, 0, 100, 100);"),
             std::to_string(object("BB")->getId()) + " " + std::to_string(object("AA")->getId()) + " " +
                std::to_string(box->getId()));

   // A plain container and one child: the child, not the container, unless the parents are asked for.
   eval("new GuiControl(Pair) { extent = \"50 50\"; new GuiControl(Only) { extent = \"10 10\"; }; };");
   for (const auto& [flags, hits] : {std::pair<U32, const char*>{0, "Only"}, {GuiControl::HIT_AddParentHits, "Only Pair"}})
   {
      Vector<GuiControl*> found;
      object("Pair")->findHitControls(RectI(0, 0, 50, 50), found, flags, -1, 0);
      EXPECT_EQ(names(found), hits);
   }
}

TEST_F(InputTest, TheFocusIsRecordedUpTheChainAndClearedWhileTheLinksPointAtIt)
{
   eval("function FocusLog::onGainFirstResponder(%this) { $focusLog = $focusLog SPC \"gain:\" @ %this.getName(); }"
        "function FocusLog::onLoseFirstResponder(%this) { $focusLog = $focusLog SPC \"lose:\" @ %this.getName(); }"
        "$focusLog = \"\";"
        "new GuiCanvas(FocusCanvas) {"
        "   new GuiControl(Dialog) { new GuiControl(Edit) { profile = FocusLook; class = FocusLog; };"
        "      new GuiControl(Label) { class = FocusLog; }; };"
        "   new GuiControl(Other) { new GuiControl(OtherEdit) { profile = FocusLook; class = FocusLog; }; }; };");
   auto log = [] {
      std::string text = Con::getVariable("$focusLog");
      Con::setVariable("$focusLog", "");
      return text.empty() ? text : text.substr(1);
   };
   GuiControl* canvas = object("FocusCanvas");
   GuiControl* dialog = object("Dialog");
   GuiControl* edit = object("Edit");
   ASSERT_TRUE(canvas && dialog && edit && edit->isAwake());
   EXPECT_EQ(eval("return Edit.getFirstResponder();"), "-1");

   eval("Edit.setFirstResponder();");
   EXPECT_EQ(dialog->getFirstResponder(), edit);
   EXPECT_EQ(canvas->getFirstResponder(), edit);
   EXPECT_EQ(eval("return Edit.isFirstResponder();"), "1");
   EXPECT_EQ(eval("return Dialog.getFirstResponder();"), edit->getIdString());
   EXPECT_EQ(log(), "gain:Edit");

   // A control whose profile refuses key focus changes nothing and hears nothing.
   eval("Label.setFirstResponder();");
   EXPECT_EQ(canvas->getFirstResponder(), edit);
   EXPECT_EQ(log(), "");

   // Another control takes the focus: the canvas tells the old one; Dialog still records Edit.
   eval("OtherEdit.setFirstResponder();");
   EXPECT_EQ(log(), "lose:Edit gain:OtherEdit");
   EXPECT_EQ(canvas->getFirstResponder(), object("OtherEdit"));
   EXPECT_EQ(dialog->getFirstResponder(), edit);

   // Clearing climbs only while the links point at the control.
   eval("Edit.clearFirstResponder(true);");
   EXPECT_EQ(dialog->getFirstResponder(), nullptr);
   EXPECT_EQ(canvas->getFirstResponder(), object("OtherEdit"));
   EXPECT_EQ(log(), "lose:Edit");
   eval("OtherEdit.clearFirstResponder();");
   EXPECT_EQ(canvas->getFirstResponder(), nullptr);
   EXPECT_EQ(log(), "") << "no notice without notify";
   eval("Edit.clearFirstResponder(true);");
   EXPECT_EQ(log(), "") << "nothing to clear, nothing to tell";

   // Hidden or inactive controls give the focus up; a hidden one cannot take it.
   eval("Edit.makeFirstResponder(true); Edit.setActive(false);");
   EXPECT_EQ(canvas->getFirstResponder(), nullptr);
   eval("Edit.setVisible(false); Edit.makeFirstResponder(true);");
   EXPECT_EQ(canvas->getFirstResponder(), nullptr);
   log();

   // A deleted control leaves no record behind on any ancestor.
   eval("Edit.setVisible(true); Edit.setFirstResponder(); OtherEdit.setFirstResponder(); Edit.delete();");
   EXPECT_EQ(dialog->getFirstResponder(), nullptr);
}

TEST_F(InputTest, TheFourTabSearchesGoInPreOrder)
{
   eval("new GuiControl(TabRoot) {"
        "   new GuiControl(A) { profile = TabLook; new GuiControl(A1) { profile = TabLook; };"
        "      new GuiControl(A2) { new GuiControl(A21) { profile = TabLook; }; }; };"
        "   new GuiControl(Hidden) { profile = TabLook; visible = 0; };"
        "   new GuiControl(C) { profile = TabLook; new GuiControl(C1) { profile = TabLook; visible = 0; }; };"
        "   new GuiControl(D) { profile = TabLook; }; };");
   GuiControl* root = object("TabRoot");
   root->awaken();
   for (const char* active : {"A", "A1", "A21", "Hidden", "C", "C1"})
      object(active)->setActive(true);
   auto named = [&](const char* name) { return name ? object(name) : nullptr; };

   EXPECT_EQ(nameOf(root->findFirstTabable()), "A1") << "a container's stops come before its own";
   EXPECT_EQ(nameOf(root->findLastTabable()), "D");

   const struct
   {
      const char* from;
      const char* next;
      const char* prev;
   } steps[] = {
      {"A", "A1", nullptr},
      {"A1", "A21", "A"},
      {"A21", "C", "A1"},
      {"C", nullptr, "A21"}, // D takes no Tab while inactive: C is the last stop
      {"D", nullptr, "C"},
   };
   for (const auto& s : steps)
   {
      SCOPED_TRACE(s.from);
      EXPECT_EQ(nameOf(root->findNextTabable(named(s.from))), s.next ? s.next : "null");
      EXPECT_EQ(nameOf(root->findPrevTabable(named(s.from))), s.prev ? s.prev : "null");
   }

   // The search records its result on the way back up.
   root->findNextTabable(object("A1"));
   EXPECT_EQ(root->getFirstResponder(), object("A21"));
   EXPECT_EQ(object("A")->getFirstResponder(), object("A21"));
}

TEST_F(InputTest, UnhandledEventsClimbAndComeBackFalse)
{
   eval("new GuiControl(EventRoot);");
   GuiControl* root = object("EventRoot");
   auto* catcher = add<CatchingCtrl>(root, "Catcher");
   auto* middle = add<CatchingCtrl>(catcher, "Middle");
   auto* leaf = add<CatchingCtrl>(middle, "Leaf");
   root->awaken();
   GuiEvent event;

   EXPECT_FALSE(leaf->onKeyDown(event)) << "nobody takes it";
   EXPECT_EQ(catcher->heard, std::vector<std::string>({"keyDown"}));
   EXPECT_EQ(middle->heard, std::vector<std::string>({"keyDown"}));

   catcher->catches = true;
   const struct
   {
      const char* name;
      bool (GuiControl::*handler)(const GuiEvent&);
      const char* heard;
   } routes[] = {
      {"key down", &GuiControl::onKeyDown, "keyDown"},
      {"key repeat as a key down", &GuiControl::onKeyRepeat, "keyDown"},
      {"key up", &GuiControl::onKeyUp, "keyUp"},
      {"gamepad button down as a key down", &GuiControl::onGamepadButtonDown, "keyDown"},
      {"gamepad button up as a key up", &GuiControl::onGamepadButtonUp, "keyUp"},
      {"gamepad axis", &GuiControl::onGamepadAxisLeft, "axisLeft"},
      {"wheel", &GuiControl::onMouseWheelDown, "wheelDown"},
   };
   for (const auto& r : routes)
   {
      SCOPED_TRACE(r.name);
      catcher->heard.clear();
      EXPECT_TRUE((leaf->*r.handler)(event));
      EXPECT_EQ(catcher->heard, std::vector<std::string>({r.heard}));
   }

   // A wheel over a control that cannot be seen is swallowed: it reaches nobody.
   catcher->heard.clear();
   middle->heard.clear();
   middle->setVisible(false);
   EXPECT_TRUE(middle->onMouseWheelDown(event));
   EXPECT_TRUE(catcher->heard.empty());
   EXPECT_EQ(middle->heard, std::vector<std::string>({"wheelDown"}));
   EXPECT_FALSE(root->onMouseWheelUp(event)) << "the top has no parent to pass it to";

   // Messages reach every sibling but the sender.
   auto* sibling = add<CatchingCtrl>(root, "Sibling");
   catcher->heard.clear();
   leaf->messageSiblings(5);
   EXPECT_TRUE(middle->heard.size() == 1 && catcher->heard.empty());
   sibling->messageSiblings(7);
   EXPECT_EQ(catcher->heard, std::vector<std::string>({"message Sibling 7"}));
}

TEST_F(InputTest, CommandsAcceleratorsAndTheCursor)
{
   // Key names are read through the keyboard layout of the window system.
   SKELMORE_REQUIRE_XVFB();
   eval("new GuiCanvas(KeyCanvas) {"
        "   new GuiControl(Saver) { accelerator = \"ctrl s\"; command = \"$ran = $ThisControl;\"; };"
        "   new GuiControl(Quitter) { class = Quitter; accelerator = \"shift-alt q\"; new GuiControl(Silent) { accelerator = \"ctrl\"; }; };"
        "   new GuiControl(Garbled) { accelerator = \"ctrl nosuchkey\"; }; };"
        "function Quitter::onAction(%this) { $quit = %this.getName(); }");
   auto* canvas = object<GuiCanvas>("KeyCanvas");
   ASSERT_NE(canvas, nullptr);
   canvas->buildAcceleratorMap();
   std::vector<std::string> entries;
   for (const GuiCanvas::AccKeyMap& entry : canvas->getAcceleratorMap())
      entries.push_back(nameOf(entry.ctrl) + " " + std::to_string(entry.keyCode) + " " +
                        std::to_string(entry.modifier));
   // "ctrl" alone names the control key itself; a key name the table lacks registers nothing.
   EXPECT_EQ(entries, std::vector<std::string>({"Saver 51 12", "Quitter 49 51", "Silent 4 0"}));

   // A press acts only while the control is active: the command with $ThisControl, else onAction.
   GuiControl* saver = object("Saver");
   saver->acceleratorKeyPress(0);
   EXPECT_STREQ(Con::getVariable("$ran"), "");
   saver->setActive(true);
   saver->acceleratorKeyPress(0);
   EXPECT_STREQ(Con::getVariable("$ran"), saver->getIdString());
   object("Quitter")->setActive(true);
   object("Quitter")->acceleratorKeyPress(0);
   EXPECT_STREQ(Con::getVariable("$quit"), "Quitter");

   // A mouse press runs the command of a visible, awake control.
   Con::setVariable("$ran", "");
   GuiEvent event;
   saver->setVisible(false);
   saver->onMouseDown(event);
   EXPECT_STREQ(Con::getVariable("$ran"), "");
   saver->setVisible(true);
   saver->onMouseDown(event);
   EXPECT_STREQ(Con::getVariable("$ran"), saver->getIdString());

   // A shape another control pushed is taken back by the default, unless this control holds the mouse.
   GuiCursor* cursor = nullptr;
   bool show = true;
   canvas->setCursorShape(6);
   saver->mouseLock();
   EXPECT_TRUE(saver->isMouseLocked());
   saver->getCursor(cursor, show, event);
   EXPECT_EQ(canvas->getCursorShape(), 6);
   saver->mouseUnlock();
   saver->getCursor(cursor, show, event);
   EXPECT_EQ(canvas->getCursorShape(), -1);
   EXPECT_TRUE(cursor == nullptr && show);
}
