// Menus on an engine window: command ids, the item limit, accelerators typed into the window (xdotool),
// greyed items, submenus' accelerators leaving with their menu, and context menus at the cursor.
#include "windowTestSupport.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "platform/menus/popupMenu.h"
#include "platformWin32/menus/winMenus.h"
#include "platformWin32/winModalStandIn.h"
#include "windowManager/platformWindowOwner.h"
#include "windowManager/win32/winDispatch.h"

#include <vector>

using namespace windowTest;

namespace
{
   /// A canvas that lends the test's window.
   class TestCanvas : public SimObject, public PlatformWindowOwner
   {
   public:
      explicit TestCanvas(PlatformWindow* window) : mWindow(window) {}
      // Scripts pass this object as $canvas; the menu code can get from it to the window through
      // this override.
      PlatformWindow* getPlatformWindow() override { return mWindow; }

   private:
      // Borrowed: deleting the canvas leaves the window to the fixture's base.
      PlatformWindow* mWindow;
   };

   // At file scope because the console consumer is a plain function, with no object to store into.
   std::vector<std::string> sErrors;
   // Keeps errors only, so warnings and ordinary output do not disturb the counts. Each line is
   // copied into a string.
   void collectErrors(U32 level, const char* line)
   {
      if (level == ConsoleLogEntry::Error)
         sErrors.push_back(line);
   }

   class Menus : public WindowTest
   {
   protected:
      void SetUp() override
      {
         WindowTest::SetUp();
         // A skip in the base's SetUp only returns from that function, so it has to be asked about
         // here before a window is made.
         if (IsSkipped())
            return;
         mWindow = makeWindow(320, 240);
         ASSERT_NE(mWindow, nullptr);
         mCanvas = new TestCanvas(mWindow);
         ASSERT_TRUE(mCanvas->registerObject());
         Con::setVariable("$canvas", mCanvas->getIdString());
         // Runs for menus created with class = TestMenu. It leaves the position and the text,
         // joined by a tab, in $selected, where the tests read which item was chosen.
         Con::evaluate("function TestMenu::onSelectItem(%this, %pos, %text) { $selected = %pos TAB %text; "
                       "return true; }");
         Con::setVariable("$selected", "");
         ModalStandIn::reset();
         sErrors.clear();
         Con::addConsumer(collectErrors);
      }
      void TearDown() override
      {
         // Unhooked first, so errors from the clean-up scripts are not collected.
         Con::removeConsumer(collectErrors);
         // Covers bar and menu0 to menu2 only; a test that uses another name must delete that
         // object itself. The isObject checks let tests create just some of them.
         Con::evaluate("if (isObject(bar)) bar.delete(); for (%i = 0; %i < 3; %i++) if (isObject(\"menu\" @ %i)) "
                       "(\"menu\" @ %i).delete();");
         // Still null when SetUp was skipped or stopped early. The canvas goes before the base's
         // tear-down, while the window it points to has not yet been handed back.
         if (mCanvas)
            mCanvas->deleteObject();
         ModalStandIn::reset();
         WindowTest::TearDown();
      }

      // Script results come back as text, which is why the tests compare ids with std::to_string
      // and counts with quoted numbers.
      std::string eval(const std::string& script) { return Con::evaluate(script.c_str()); }
      // Gives null both for an unknown name and for an object that is not a PopupMenu.
      PopupMenu* menu(const char* name) { return dynamic_cast<PopupMenu*>(Sim::findObject(name)); }

      Win32Window* mWindow = nullptr;
      TestCanvas* mCanvas = nullptr;
   };
}

TEST_F(Menus, ItemsTakeTheMenusCommandIdsInOrder)
{
   eval("new PopupMenu(menu0) { class = TestMenu; }; new PopupMenu(menu1) { class = TestMenu; };");
   const U32 first = menu("menu0")->getMenuId();
   EXPECT_EQ(menu("menu1")->getMenuId(), first + 1); // one process-wide counter, from 0
   // Command ids are the menu's id times 100, plus a number from 1. For menu id 3 the items are
   // 301, 302 and so on, and the next menu's first is 401, which is base + 101 below.
   const S32 base = S32(first * 100);
   EXPECT_EQ(eval("return menu0.insertItem(0, \"Open\");"), std::to_string(base + 1));
   EXPECT_EQ(eval("return menu0.insertItem(1, \"Save\");"), std::to_string(base + 2));
   EXPECT_EQ(eval("return menu0.insertItem(2);"), std::to_string(base + 3)); // a separator
   EXPECT_EQ(eval("return menu0.insertSubMenu(3, \"Recent\", menu1);"), std::to_string(base + 4));
   // menu1 already hangs in menu0, so a second insertion is refused, as is an unknown menu on the
   // next line. Neither adds to the count, which stays at 4.
   EXPECT_EQ(eval("return menu0.insertSubMenu(4, \"Again\", menu1);"), "-1");
   EXPECT_EQ(eval("return menu0.insertSubMenu(4, \"Nothing\", noSuchMenu);"), "-1");
   EXPECT_EQ(eval("return menu0.getItemCount();"), "4");
   EXPECT_EQ(eval("return menu1.insertItem(0, \"level1.mis\");"), std::to_string(base + 101));
   EXPECT_TRUE(menu("menu0")->ownsCommand(U32(base + 101))); // through its submenu
   // Ownership is looked up downwards only: a submenu does not answer for its parent's items.
   EXPECT_FALSE(menu("menu1")->ownsCommand(U32(base + 1)));
}

TEST_F(Menus, TheHundredthItemIsRefused)
{
   eval("new PopupMenu(menu0);");
   const S32 base = S32(menu("menu0")->getMenuId() * 100);
   // Position 100 is past the end each time, yet the item is accepted. The 99 ids fill base + 1 to
   // base + 99; one more would be base + 100, where the next menu's block begins.
   for (int i = 1; i <= 99; ++i)
      ASSERT_EQ(eval("return menu0.insertItem(100, \"Item\");"), std::to_string(base + i));
   // Emptied so that the count below is of the refusal alone.
   sErrors.clear();
   EXPECT_EQ(eval("return menu0.insertItem(100, \"One too many\");"), "-1");
   EXPECT_EQ(eval("return menu0.getItemCount();"), "99");
   EXPECT_EQ(sErrors.size(), 1u);
   eval("new PopupMenu(menu1);");
   // A submenu takes up an item's place, so the full menu refuses it too.
   EXPECT_EQ(eval("return menu0.insertSubMenu(0, \"Sub\", menu1);"), "-1");
}

TEST_F(Menus, AnAcceleratorTypedIntoTheWindowSelectsItsItem)
{
   // The key is sent without naming a window, so it goes to whichever one has the focus.
   ASSERT_TRUE(focus(mWindow));
   eval("new PopupMenu(menu0) { class = TestMenu; };");
   eval("menu0.insertItem(0, \"Open\", \"ctrl o\"); menu0.insertItem(1, \"Save\", \"ctrl s\");");
   eval("menu0.attachToMenuBar($canvas, 0, \"File\");");
   // The accelerators are on the window once the menu is attached to its bar, one for each of the
   // two items.
   ASSERT_EQ(mWindow->getAccelerators().size(), 2u);
   xtool("xdotool", {"key", "--delay", "5", "ctrl+s"});
   ASSERT_TRUE(pumpUntil([] { return *Con::getVariable("$selected") != 0; }));
   // The item's text includes its accelerator after a tab, so the string holds position 1, then
   // "Save", then "ctrl s".
   EXPECT_EQ(std::string(Con::getVariable("$selected")), "1\tSave\tctrl s");
   EXPECT_FALSE(isMenuActive());

   Con::setVariable("$selected", "");
   xtool("xdotool", {"key", "--delay", "5", "s"}); // without Ctrl: an ordinary key
   // There is no event to wait for when nothing should happen, so the queue is pumped for a fixed
   // time before checking.
   pumpFor(200);
   EXPECT_EQ(std::string(Con::getVariable("$selected")), "");

   eval("menu0.removeFromMenuBar();");
   EXPECT_TRUE(mWindow->getAccelerators().empty());
   xtool("xdotool", {"key", "--delay", "5", "ctrl+s"});
   pumpFor(200);
   EXPECT_EQ(std::string(Con::getVariable("$selected")), "");
}

TEST_F(Menus, AGreyedItemCannotBeSelected)
{
   eval("new PopupMenu(menu0) { class = TestMenu; };");
   // insertItem returns the command id as text; handleSelect takes that id, not the position.
   const U32 id = U32(dAtoi(eval("return menu0.insertItem(0, \"Cut\");").c_str()));
   eval("menu0.enableItem(0, false);");
   EXPECT_FALSE(menu("menu0")->handleSelect(id, nullptr));
   EXPECT_EQ(std::string(Con::getVariable("$selected")), "");
   eval("menu0.enableItem(0, true);");
   EXPECT_TRUE(menu("menu0")->handleSelect(id, nullptr));
   EXPECT_EQ(std::string(Con::getVariable("$selected")), "0\tCut");
   // The id still lies within this menu's hundred (base + 51), but no item carries it.
   EXPECT_FALSE(menu("menu0")->handleSelect(id + 50, nullptr)); // no such item
}

TEST_F(Menus, RemovingAMenuFromTheBarTakesItsSubmenusAcceleratorsAlong)
{
   eval("new PopupMenu(menu0); new PopupMenu(menu1);");
   eval("menu1.insertItem(0, \"Undo\", \"ctrl z\"); menu1.insertItem(1, \"Redo\", \"ctrl y\");");
   // Only menu0 is attached to the bar. Its own accelerator and the two of its submenu make the
   // three counted below.
   eval("menu0.insertItem(0, \"Quit\", \"ctrl q\"); menu0.insertSubMenu(1, \"Edit\", menu1);");
   eval("menu0.attachToMenuBar($canvas, 0, \"File\");");
   EXPECT_EQ(mWindow->getAccelerators().size(), 3u);
   auto* bar = static_cast<WinMenus::Menu*>(mWindow->getMenuBar());
   ASSERT_NE(bar, nullptr);
   ASSERT_EQ(bar->items.size(), 1u);
   EXPECT_EQ(bar->items[0].text, "File");
   // An entry on the bar carries the menu's own id, not a command id from the hundred.
   EXPECT_EQ(bar->items[0].id, menu("menu0")->getMenuId());
   eval("menu0.removeFromMenuBar();");
   EXPECT_TRUE(mWindow->getAccelerators().empty());
   // The same bar is read again: it outlives its last menu and is merely empty.
   EXPECT_TRUE(bar->items.empty());
}

TEST_F(Menus, AMenuBarPutsItsMenusOnTheWindowInOrder)
{
   eval("new PopupMenu(menu0) { barTitle = \"File\"; }; new PopupMenu(menu1) { barTitle = \"Edit\"; };"
        "new PopupMenu(menu2) { barTitle = \"View\"; };");
   eval("new MenuBar(bar); bar.add(menu0); bar.add(menu1); bar.attachToCanvas($canvas, 0);");
   // Fetches the bar afresh at each call and gives an empty list if there is none, so the last
   // check holds whether the bar was emptied or taken off.
   auto titles = [this] {
      std::vector<std::string> names;
      if (auto* bar = static_cast<WinMenus::Menu*>(mWindow->getMenuBar()))
         for (const WinMenus::Item& item : bar->items)
            names.push_back(item.text);
      return names;
   };
   EXPECT_EQ(titles(), (std::vector<std::string>{"File", "Edit"}));
   // The bar is already attached, so this insertion and the removal after it must show on the
   // window without attaching again.
   eval("bar.insert(menu2, 0);");
   EXPECT_EQ(titles(), (std::vector<std::string>{"View", "File", "Edit"}));
   eval("bar.remove(menu0);");
   EXPECT_EQ(titles(), (std::vector<std::string>{"View", "Edit"}));
   eval("bar.removeFromCanvas();");
   EXPECT_TRUE(titles().empty());
}

TEST_F(Menus, AContextMenuOpensAtTheCursorAndRunsTheChoice)
{
   eval("new PopupMenu(menu0) { class = TestMenu; isPopup = true; };");
   eval("menu0.insertItem(0, \"Copy\"); menu0.insertItem(1, \"Paste\");");
   xtool("xdotool", {"mousemove", "--sync", "--window", idOf(mWindow), "40", "30"});
   pump();
   Point2I cursor;
   mWindow->getCursorPosition(cursor);

   // Must be queued before showPopup, which has the answer by the time it returns: $selected is
   // checked with no pumping between. The 1 is a position, so it picks "Paste".
   ModalStandIn::queueChoice(1);
   eval("menu0.showPopup($canvas);");
   EXPECT_EQ(std::string(Con::getVariable("$selected")), "1\tPaste");
   auto requests = ModalStandIn::getRequests();
   ASSERT_EQ(requests.size(), 1u);
   EXPECT_EQ(requests[0].kind, ModalStandIn::Kind::PopupMenu);
   EXPECT_EQ(requests[0].x, cursor.x);
   EXPECT_EQ(requests[0].y, cursor.y);
   EXPECT_EQ(requests[0].items, (std::vector<std::string>{"Copy", "Paste"}));
   EXPECT_FALSE(isMenuActive());

   Con::setVariable("$selected", "");
   eval("menu0.showPopup($canvas, 10, 20);"); // nothing queued: dismissed
   EXPECT_EQ(std::string(Con::getVariable("$selected")), "");
   requests = ModalStandIn::getRequests();
   // Requests add up until a reset, so the second popup is at index 1.
   ASSERT_EQ(requests.size(), 2u);
   // Coordinates given to showPopup are relative to the window, while the request holds screen
   // positions; hence the conversion before comparing.
   const Point2I screen = mWindow->clientToScreen(Point2I(10, 20));
   EXPECT_EQ(requests[1].x, screen.x);
   EXPECT_EQ(requests[1].y, screen.y);

   sErrors.clear();
   eval("menu0.showPopup(noSuchCanvas);");
   // Without a canvas no popup is requested, so the count stays at 2.
   EXPECT_EQ(ModalStandIn::getRequests().size(), 2u);
}

TEST_F(Menus, AMenuHearsItsQueuesAndPassesEveryMessageOn)
{
   // The menu answers false from script, yet the listener registered before it still hears each message.
   eval("function TestMenu::onMessageReceived(%this, %queue, %a, %b) { $heard = $heard @ %queue @ \"|\" @ %a "
        "@ \"|\" @ %b @ \";\"; return false; }"
        "function MenuQueueTail::onMessageReceived(%this, %queue, %event, %data) { $tail = $tail @ %event @ \";\";"
        " return true; }"
        "function MenuQueueTail::onMessageObjectReceived(%this, %queue, %msg) { $tail = $tail @ \"object;\";"
        " return true; }");
   // tail defines separate handlers for plain messages and message objects, so $tail tells the two
   // kinds apart.
   eval("$heard = \"\"; $tail = \"\"; new ScriptMsgListener(tail) { class = MenuQueueTail; };"
        "new PopupMenu(menu0) { class = TestMenu; };");
   ASSERT_EQ(eval("return registerMessageListener(\"MenuQueue\", tail);"), "1");
   ASSERT_EQ(eval("return registerMessageListener(\"MenuQueue\", menu0);"), "1");

   EXPECT_EQ(eval("return dispatchMessage(\"MenuQueue\", \"open\", \"level1.mis\");"), "1");
   // The added reference keeps the message alive after its dispatch; freeReference at the end of
   // the test gives it back.
   const std::string messageId = eval("%m = new Message(); %m.addReference(); return %m.getId();");
   EXPECT_EQ(eval("return dispatchMessageObject(\"MenuQueue\", " + messageId + ");"), "1");
   // The menu hears a message object through the same handler as a plain message, with the
   // object's id in place of the event and nothing as data.
   EXPECT_EQ(std::string(Con::getVariable("$heard")), "MenuQueue|open|level1.mis;MenuQueue|" + messageId + "|;");
   EXPECT_EQ(std::string(Con::getVariable("$tail")), "open;object;");

   // A deleted menu leaves its queues.
   eval("menu0.delete();");
   // Only $heard is cleared, so $tail below still starts with its earlier entries and gains
   // "close;".
   Con::setVariable("$heard", "");
   eval("dispatchMessage(\"MenuQueue\", \"close\", \"\");");
   EXPECT_EQ(std::string(Con::getVariable("$heard")), "");
   EXPECT_EQ(std::string(Con::getVariable("$tail")), "open;object;close;");
   eval("tail.delete(); " + messageId + ".freeReference();");
}
