// Rich text layout: one reflow of 1 MB of plain text (words in paragraphs) 600 pixels wide in DejaVu Sans
// at 16 (a 16-pixel cell: ascent plus descent), against Pango (through its FreeType font map) laying out
// the same text in the same face, size and width with word wrapping. The "lines" counter of each says how
// many lines it made.
#include "console/console.h"
#include "console/objects/sim.h"
#include "gui/controls/guiMLTextCtrl.h"

#include <benchmark/benchmark.h>
#include <pango/pangoft2.h>

#include <random>
#include <string>

namespace
{
   constexpr size_t kTextBytes = 1u << 20;
   constexpr int kWidth = 600;
   constexpr int kPixelSize = 16;

   /// Words of 1 to 10 letters, a paragraph break after about every hundredth word.
   const std::string& text()
   {
      static const std::string made = [] {
         std::mt19937 random(68);
         std::string out;
         out.reserve(kTextBytes + 16);
         while (out.size() < kTextBytes)
         {
            for (U32 n = random() % 10 + 1; n > 0; --n)
               out += char('a' + random() % 26);
            out += (random() % 100 == 0) ? '\n' : ' ';
         }
         out.resize(kTextBytes);
         return out;
      }();
      return made;
   }

   GuiMLTextCtrl* control()
   {
      static GuiMLTextCtrl* made = [] {
         Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 16; };"
                       "new GuiControlProfile(GuiTooltipProfile) { fontType = \"DejaVu Sans\"; fontSize = 16; };"
                       "new GuiControlProfile(BenchMLProfile) { fontType = \"DejaVu Sans\"; fontSize = 16; };"
                       "new GuiMLTextCtrl(BenchML) { profile = BenchMLProfile; extent = \"600 16\"; };");
         return dynamic_cast<GuiMLTextCtrl*>(Sim::findObject("BenchML"));
      }();
      return made;
   }
}

static void BM_MLText_Reflow1MB(benchmark::State& state)
{
   GuiMLTextCtrl* ml = control();
   if (!ml)
   {
      state.SkipWithError("no rich text control");
      return;
   }
   ml->setText(text().c_str());
   U32 lines = 0;
   for (auto _ : state)
   {
      ml->markDirty();
      ml->reflow();
      lines = 0;
      for (auto* line = ml->getLines(); line; line = line->next)
         ++lines;
   }
   state.counters["lines"] = double(lines);
   state.SetBytesProcessed(S64(state.iterations()) * S64(kTextBytes));
}
BENCHMARK(BM_MLText_Reflow1MB)->Unit(benchmark::kMillisecond);

static void BM_Pango_Layout1MB(benchmark::State& state)
{
   PangoFontMap* map = pango_ft2_font_map_new();
   pango_ft2_font_map_set_resolution(PANGO_FT2_FONT_MAP(map), 72, 72);
   PangoContext* context = pango_font_map_create_context(map);
   PangoFontDescription* face = pango_font_description_from_string("DejaVu Sans");
   // The engine's size is the cell height; Pango's is the em: scale the em until ascent plus descent is
   // the same cell.
   pango_font_description_set_absolute_size(face, kPixelSize * PANGO_SCALE);
   if (PangoFont* font = pango_font_map_load_font(map, context, face))
   {
      PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
      const int cell = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
      if (cell > 0)
         pango_font_description_set_absolute_size(face, double(kPixelSize) * kPixelSize * PANGO_SCALE * PANGO_SCALE / cell);
      pango_font_metrics_unref(metrics);
      g_object_unref(font);
   }
   int lines = 0;
   for (auto _ : state)
   {
      PangoLayout* layout = pango_layout_new(context);
      pango_layout_set_font_description(layout, face);
      pango_layout_set_width(layout, kWidth * PANGO_SCALE);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
      pango_layout_set_text(layout, text().data(), int(text().size()));
      lines = pango_layout_get_line_count(layout);
      g_object_unref(layout);
   }
   pango_font_description_free(face);
   g_object_unref(context);
   g_object_unref(map);
   state.counters["lines"] = double(lines);
   state.SetBytesProcessed(S64(state.iterations()) * S64(kTextBytes));
}
BENCHMARK(BM_Pango_Layout1MB)->Unit(benchmark::kMillisecond);
