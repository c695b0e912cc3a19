// The GUI editor's snapping of a proposed move against an outside computation of the rules (python):
// grid rounding, guides, control edges and centres, ties, and the keys that switch control snapping off
// per axis.
#include "guiEditCtrlTestFixture.h"

#include <sstream>

using namespace guitest;

namespace
{
   // Each case describes one proposed move and goes two ways: as a line of JSON to a reference
   // script, and through the live editor, whose answer is written in the same text form. The two
   // answers are then compared line by line, so the order of the cases, the order in which
   // controls are created and the output format must agree on both sides. A second test checks two
   // cases against literal results, without the reference.
   struct SnapCase
   {
      // Only labels a failure; it is not sent to the reference.
      const char* what;
      // A grid of 0 means none. The sensitivity is the snapping distance in pixels.
      S32 grid, sens;
      bool edges, centers, controls, guides;
      // The letters may be combined, and the empty string means no key is held.
      const char* mods; ///< a alt, c ctrl, s shift
      RectI sel;
      // The move proposed before snapping, and the cursor position, which can decide between
      // candidates at the same distance.
      Point2I delta, mouse;
      // Vertical guides are x positions and horizontal guides are y positions.
      std::vector<S32> vguides, hguides;
      // Names and rectangles in creation order, which matters when two hits are equally good.
      std::vector<std::pair<std::string, RectI>> others;
   };

   // Builds one JSON object without a line break, since the reference gets one case per line.
   // Names and modifier letters go in unescaped, so they must not contain quotes or backslashes.
   std::string json(const SnapCase& c)
   {
      auto rect = [](const RectI& r) {
         return "[" + std::to_string(r.point.x) + "," + std::to_string(r.point.y) + "," + std::to_string(r.extent.x) +
                "," + std::to_string(r.extent.y) + "]";
      };
      auto list = [](const std::vector<S32>& v) {
         std::string out = "[";
         for (size_t i = 0; i < v.size(); ++i)
            out += (i ? "," : "") + std::to_string(v[i]);
         return out + "]";
      };
      std::string controls = "[";
      for (size_t i = 0; i < c.others.size(); ++i)
         controls += std::string(i ? "," : "") + "[\"" + c.others[i].first + "\"," + rect(c.others[i].second) + "]";
      // The moved control is listed last, just as run() creates it last. The comma is left out
      // when there are no others, because JSON allows no leading comma.
      controls += std::string(c.others.empty() ? "" : ",") + "[\"Sel\"," + rect(c.sel) + "]]";
      auto b = [](bool v) { return v ? "true" : "false"; };
      return std::string("{\"grid\":") + std::to_string(c.grid) + ",\"sens\":" + std::to_string(c.sens) +
             ",\"edges\":" + b(c.edges) + ",\"centers\":" + b(c.centers) + ",\"controls_snap\":" + b(c.controls) +
             ",\"guides\":" + b(c.guides) + ",\"mods\":\"" + c.mods + "\",\"sel\":" + rect(c.sel) + ",\"delta\":[" +
             std::to_string(c.delta.x) + "," + std::to_string(c.delta.y) + "],\"mouse\":[" +
             std::to_string(c.mouse.x) + "," + std::to_string(c.mouse.y) + "],\"vguides\":" + list(c.vguides) +
             ",\"hguides\":" + list(c.hguides) + ",\"controls\":" + controls + "}";
   }

   class EditorSnapTest : public EditorTest
   {
   protected:
      /// What the editor makes of the case, in the python script's form.
      std::string run(const SnapCase& c)
      {
         // Deletes child 0 until none is left, so that controls of the previous case can neither
         // attract the move nor clash by name.
         eval("while (Edited.getCount()) Edited.getObject(0).delete(); Editor.clearSelection();");
         for (const auto& other : c.others)
            add(other.first, "Edited", other.second.point.x, other.second.point.y, other.second.extent.x,
                other.second.extent.y);
         add("Sel", "Edited", c.sel.point.x, c.sel.point.y, c.sel.extent.x, c.sel.extent.y);
         // Sets every snapping option for each case, because the same editor serves all of them
         // and would otherwise keep values from the case before. The flags go to script as 0 or 1.
         eval("Editor.addSelection(Sel.getId()); Editor.setSnapToGrid(" + std::to_string(c.grid) +
              "); Editor.snapSensitivity = " + std::to_string(c.sens) + "; Editor.snapToEdges = " +
              std::to_string(c.edges) + "; Editor.snapToCenters = " + std::to_string(c.centers) +
              "; Editor.snapToControls = " + std::to_string(c.controls) + "; Editor.snapToGuides = " +
              std::to_string(c.guides) + ";");
         GuiEditCtrl* e = editor();
         // getGuides() hands out the editor's own lists, index 0 for vertical and 1 for horizontal
         // guides; emptying them first drops the guides of the previous case.
         e->getGuides(0) = Vector<S32>();
         e->getGuides(1) = Vector<S32>();
         for (S32 g : c.vguides)
            e->getGuides(0).push_back(g);
         for (S32 g : c.hguides)
            e->getGuides(1).push_back(g);

         // The event is built by hand and passed straight to computeSnap(), so no real drag takes
         // place and only the cursor point and the modifiers are filled in.
         GuiEvent event;
         event.mousePoint = c.mouse;
         const std::string mods = c.mods;
         if (mods.find('a') != std::string::npos)
            event.modifier |= InputModifier::LeftAlt;
         if (mods.find('c') != std::string::npos)
            event.modifier |= InputModifier::LeftCtrl;
         if (mods.find('s') != std::string::npos)
            event.modifier |= InputModifier::LeftShift;
         // computeSnap() changes the move in place, so it works on a copy and the case stays as it
         // was.
         Point2I delta = c.delta;
         e->computeSnap(event, e->getSelectionBounds(), delta);

         std::ostringstream out;
         out << delta.x << " " << delta.y;
         for (S32 axis = 0; axis < 2; ++axis)
         {
            // Axis 0 holds the snap in x and axis 1 the one in y. An unsnapped axis prints a dash;
            // otherwise come the line's position, the alignment number and the target's name,
            // where a null target stands for a guide.
            const GuiEditCtrl::SnapState& s = e->getSnap(axis);
            out << " " << "xy"[axis] << ":";
            if (!s.snapped)
               out << "-";
            else
               out << s.offset << "/" << s.alignment << "/"
                   << (s.target ? std::string(s.target->getName()) : std::string("guide"));
         }
         // The candidate hits belong to a single computation and must not be left over for the
         // next one.
         EXPECT_TRUE(e->getSnap(0).hits.empty() && e->getSnap(1).hits.empty()) << "hits are emptied";
         return out.str();
      }
   };
}

TEST_F(EditorSnapTest, ProposedMovesSnapAsTheRulesComputedApartSay)
{
   // Placed for near misses of one pixel against a selection at (99, 50), 20 × 20: A's left edge
   // is at 100 against 99, and B's vertical centre is at 49 + 10 = 59 against 50 + 10 = 60.
   const RectI A(100, 200, 30, 30), B(300, 49, 20, 20);
   // The first two rows switch controls and guides off, so only the grid acts: with a step of 10,
   // 13 + 5 = 18 goes down to 10, a final move of -3. The last row keeps a guide and a control
   // within reach but switches both kinds off, so the proposed move must come through unchanged.
   const std::vector<SnapCase> cases = {
      {"grid rounds toward zero", 10, 2, true, true, false, false, "", RectI(13, 13, 20, 20), {5, -1}, {0, 0}},
      {"grid below zero", 10, 2, true, true, false, false, "", RectI(3, 3, 20, 20), {-8, -8}, {0, 0}},
      {"guide beats a control on a tie", 0, 2, true, true, true, true, "", RectI(99, 50, 20, 20), {0, 0},
       {105, 60}, {100}, {}, {{"A", A}, {"B", B}}},
      {"alt ctrl: controls on y only", 0, 2, true, true, true, true, "ac", RectI(99, 50, 20, 20), {0, 0},
       {105, 60}, {100}, {}, {{"A", A}, {"B", B}}},
      {"alt shift: controls on x only", 0, 2, true, true, true, true, "as", RectI(99, 50, 20, 20), {0, 0},
       {105, 60}, {}, {}, {{"A", A}, {"B", B}}},
      {"alt ctrl, no guide", 0, 2, true, true, true, true, "ac", RectI(99, 50, 20, 20), {0, 0}, {105, 60}, {},
       {}, {{"A", A}, {"B", B}}},
      {"all three keys: no control snapping", 0, 2, true, true, true, true, "acs", RectI(99, 50, 20, 20), {0, 0},
       {105, 60}, {100}, {}, {{"A", A}, {"B", B}}},
      {"equal distances: the earlier hit", 0, 4, true, true, true, false, "", RectI(100, 150, 20, 20), {0, 0},
       {100, 150}, {}, {}, {{"C1", RectI(67, 10, 30, 20)}, {"C2", RectI(103, 10, 20, 20)}}},
      {"a right edge in the left strip", 0, 3, true, false, true, false, "", RectI(50, 50, 20, 20), {3, 0},
       {60, 60}, {}, {}, {{"L", RectI(20, 100, 35, 10)}}},
      {"maximum edge", 0, 3, true, true, true, false, "", RectI(50, 50, 20, 20), {0, 0}, {75, 60}, {}, {},
       {{"E", RectI(72, 0, 10, 10)}}},
      {"centres only", 0, 5, false, true, true, true, "", RectI(141, 200, 20, 20), {2, 0}, {150, 210}, {}, {},
       {{"D", RectI(135, 20, 40, 40)}, {"F", RectI(10, 205, 10, 10)}}},
      {"edges only skip centres", 0, 5, true, false, true, true, "", RectI(141, 200, 20, 20), {2, 0}, {150, 210},
       {}, {}, {{"D", RectI(135, 20, 40, 40)}, {"F", RectI(10, 205, 10, 10)}}},
      {"guides near corners and centre", 0, 3, true, true, false, true, "", RectI(40, 40, 30, 30), {10, 12},
       {66, 60}, {52, 84, 66}, {80, 65}, {}},
      {"grid then controls", 8, 4, true, true, true, true, "", RectI(17, 17, 16, 16), {5, 9}, {30, 30}, {}, {24},
       {{"G", RectI(0, 39, 60, 12)}, {"H", RectI(45, 0, 4, 4)}}},
      {"strip clipped at the edge", 0, 6, true, true, true, false, "", RectI(2, 2, 20, 20), {-1, -1}, {3, 3}, {},
       {}, {{"Corner", RectI(0, 0, 4, 4)}}},
      {"snapping off", 0, 6, true, true, false, false, "", RectI(2, 2, 20, 20), {-1, -1}, {3, 3}, {1}, {1},
       {{"Corner", RectI(0, 0, 4, 4)}}},
   };
   std::string input;
   for (const SnapCase& c : cases)
      input += json(c) + "\n";
   // One run of the script answers all the cases together, one output line for each input line.
   const ToolResult reference = runTool({pythonPath(), sourcePath("gui/editor/snapReference.py")}, input);
   // Stops here if the script failed, since its output would then be an error text rather than
   // answers to compare.
   ASSERT_EQ(reference.exitCode, 0) << reference.output;
   std::istringstream expected(reference.output);
   for (const SnapCase& c : cases)
   {
      std::string want;
      // If the reference prints too few lines, want stays empty; run() never returns an empty
      // string, so the case fails instead of passing unnoticed.
      std::getline(expected, want);
      EXPECT_EQ(run(c), want) << c.what;
   }
}

TEST_F(EditorSnapTest, TheGuideWinsATieAndAltShiftLeavesXToControls)
{
   // Two of the table's rows spelled out, so that a fault shared with the reference still shows.
   const RectI A(100, 200, 30, 30), B(300, 49, 20, 20);
   SnapCase tie{"", 0, 2, true, true, true, true, "", RectI(99, 50, 20, 20), {0, 0}, {105, 60}, {100}, {},
                {{"A", A}, {"B", B}}};
   // In x both the guide and A's left edge at 100 are one pixel from 99; the guide wins, and the
   // move becomes 1. In y B's top at 49 and its centre at 59 both ask for -1, and the mouse at y
   // 60 is 1 pixel from the centre but 11 from the top.
   EXPECT_EQ(run(tie), "1 -1 x:100/0/guide y:59/1/B") << "the centre lies closer to the mouse than the top";
   tie.mods = "as";
   // Without the guide, x is free to snap to A's left edge at the same 100. Alt and Shift keep
   // controls out of y, so the y move stays 0 although B is still within reach.
   tie.vguides = {};
   EXPECT_EQ(run(tie), "1 0 x:100/0/A y:-");
}
