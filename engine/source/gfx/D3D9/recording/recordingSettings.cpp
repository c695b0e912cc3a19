// The recording adapter's defaults and the settings file that changes them.
#include "gfx/D3D9/recording/recordingSettings.h"

#include "console/console.h"
#include "core/volume.h"
#include "gfx/D3D9/d3d9Names.h"
#include "platform/platformMemory.h"

#include <cstdlib>
#include <sstream>

namespace
{
   // Splits on runs of whitespace, so a blank value gives an empty list rather than one empty
   // word.
   std::vector<std::string> words(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      std::string word;
      while (in >> word)
         out.push_back(word);
      return out;
   }

   // Strips the carriage return too, because getline removes only the newline and a file with CRLF
   // line ends would otherwise leave one on every value.
   std::string trimmed(const std::string& text)
   {
      const size_t first = text.find_first_not_of(" \t\r");
      if (first == std::string::npos)
         return std::string();
      const size_t last = text.find_last_not_of(" \t\r");
      return text.substr(first, last - first + 1);
   }

   // Takes the whole text or nothing: trailing characters such as the "k" in "64k" fail, and out
   // is then left untouched.
   bool number(const std::string& text, U32* out)
   {
      if (text.empty())
         return false;
      char* end = nullptr;
      // Base 0 lets the prefix choose the radix: "0x10" is 16, and a leading zero means octal, so
      // "010" is 8.
      const unsigned long value = std::strtoul(text.c_str(), &end, 0);
      if (*end != 0)
         return false;
      *out = U32(value);
      return true;
   }

   bool version(const std::string& text, U32* major, U32* minor)
   {
      const size_t dot = text.find('.');
      return dot != std::string::npos && number(text.substr(0, dot), major) && number(text.substr(dot + 1), minor);
   }

   /// "1024x768@60"
   bool mode(const std::string& text, D3DFORMAT format, D3DDISPLAYMODE* out)
   {
      // For "1024x768@60" x is 4 and at is 8, so the height is the 3 characters from position 5.
      // The test below rejects an '@' before the 'x', which would make that length wrap.
      const size_t x = text.find('x'), at = text.find('@');
      if (x == std::string::npos || at == std::string::npos || at < x)
         return false;
      out->Format = format;
      return number(text.substr(0, x), &out->Width) && number(text.substr(x + 1, at - x - 1), &out->Height) &&
             number(text.substr(at + 1), &out->RefreshRate);
   }

   // The only names accepted after "formats."; a new use must be added here as well as in the
   // constructor's defaults, or apply turns its line down.
   const char* const sUses[] = {"texture", "rendertarget", "depthstencil", "dynamic", "autogenmipmap", "blend",
                                "filter"};
}

RecordingSettings::RecordingSettings()
{
   auto set = [](std::initializer_list<D3DFORMAT> list) { return std::set<D3DFORMAT>(list); };
   const std::set<D3DFORMAT> colour = set({D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                                           D3DFMT_A1R5G5B5, D3DFMT_A2R10G10B10, D3DFMT_G16R16,
                                           D3DFMT_A16B16G16R16, D3DFMT_R16F, D3DFMT_G16R16F,
                                           D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_A32B32G32R32F});
   // Everything in the colour set can be sampled as well; the formats added below are texture-only
   // and stay out of the render target set.
   std::set<D3DFORMAT> texture = colour;
   for (D3DFORMAT f : {D3DFMT_A8, D3DFMT_L8, D3DFMT_L16, D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4,
                       D3DFMT_DXT5})
      texture.insert(f);
   formats["texture"] = texture;
   formats["rendertarget"] = colour;
   formats["depthstencil"] = set({D3DFMT_D16, D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24FS8});
   formats["dynamic"] = texture;
   formats["autogenmipmap"] = set({D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A8, D3DFMT_L8});
   formats["blend"] = set({D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A16B16G16R16F});
   formats["filter"] = texture;

   modes[D3DFMT_R5G6B5] = {{640, 480, 60, D3DFMT_R5G6B5}, {800, 600, 60, D3DFMT_R5G6B5}};
   modes[D3DFMT_X8R8G8B8] = {{640, 480, 60, D3DFMT_X8R8G8B8},
                             {800, 600, 60, D3DFMT_X8R8G8B8},
                             {1024, 768, 60, D3DFMT_X8R8G8B8},
                             {1280, 1024, 60, D3DFMT_X8R8G8B8}};
   nonMaskableQualityLevels[D3DFMT_X8R8G8B8] = 4;
   nonMaskableQualityLevels[D3DFMT_R5G6B5] = 2;
   // Starts with every operation from D3DTOP_DISABLE up to, but not including, D3DTOP_END__
   // switched on; a "caps.textureOps" line replaces the whole mask.
   textureOpCaps = 0;
   for (U32 op = D3DTOP_DISABLE; op < D3DTOP_END__; ++op)
      textureOpCaps |= D3DTEXOPCAPS_OF(D3DTEXTUREOP(op));
}

// Works line by line as "key = value" on top of the current settings, so keys that are not
// mentioned keep their values and a later line overrides an earlier one. A bad line is warned
// about and makes the result false, but the lines after it are still applied. Null text counts as
// empty and succeeds.
bool RecordingSettings::apply(const char* text)
{
   bool allTaken = true;
   std::istringstream lines(text ? text : "");
   std::string line;
   U32 lineNumber = 0;
   while (std::getline(lines, line))
   {
      // Counted before blank and comment lines are skipped, so the number in the warning matches
      // the file.
      ++lineNumber;
      // A '#' starts a comment anywhere on the line, so no value can contain one.
      const size_t hash = line.find('#');
      if (hash != std::string::npos)
         line.erase(hash);
      line = trimmed(line);
      if (line.empty())
         continue;
      const size_t equals = line.find('=');
      const std::string key = trimmed(equals == std::string::npos ? line : line.substr(0, equals));
      const std::string value = equals == std::string::npos ? std::string() : trimmed(line.substr(equals + 1));
      const std::vector<std::string> list = words(value);

      // A line without '=' is not taken from the start; the empty first branch of the chain below
      // then keeps its text from being matched as a key, and it goes straight to the warning.
      bool taken = equals != std::string::npos;
      U32 n = 0;
      // Parses into n first, so a bad number leaves the field at its former value.
      auto numberInto = [&](DWORD& field) {
         if (number(value, &n))
            field = n;
         else
            taken = false;
      };
      auto flagInto = [&](bool& field) {
         if (number(value, &n))
            field = n != 0;
         else
            taken = false;
      };
      // The list replaces the former set instead of adding to it, and an empty value leaves no
      // formats at all. An unknown name marks the line as not understood, yet the known names
      // beside it are still inserted.
      auto formatList = [&](std::set<D3DFORMAT>& field) {
         field.clear();
         for (const std::string& name : list)
         {
            D3DFORMAT format;
            if (D3D9Names::formatFromName(name.c_str(), &format))
               field.insert(format);
            else
               taken = false;
         }
      };

      if (!taken)
      {
      }
      else if (key == "adapter.count")
         numberInto(adapterCount);
      else if (key == "adapter.description")
         description = value;
      else if (key == "adapter.driver")
         driver = value;
      else if (key == "adapter.vendorId")
         numberInto(vendorId);
      else if (key == "adapter.deviceId")
         numberInto(deviceId);
      else if (key == "adapter.driverVersion")
      {
         std::string parts = value;
         for (char& c : parts)
            if (c == '.')
               c = ' ';
         const std::vector<std::string> fields = words(parts);
         taken = fields.size() == 4;
         for (U32 i = 0; taken && i < 4; ++i)
            taken = number(fields[i], &driverVersion[i]) && driverVersion[i] <= 0xFFFF;
      }
      else if (key == "caps.pixelShader")
         taken = version(value, &pixelShaderMajor, &pixelShaderMinor);
      else if (key == "caps.vertexShader")
         taken = version(value, &vertexShaderMajor, &vertexShaderMinor);
      else if (key == "caps.maxSimultaneousTextures")
         numberInto(maxSimultaneousTextures);
      else if (key == "caps.maxTextureBlendStages")
         numberInto(maxTextureBlendStages);
      else if (key == "caps.numSimultaneousRTs")
         numberInto(numSimultaneousRTs);
      else if (key == "caps.autoGenMipmaps")
         flagInto(autoGenMipmaps);
      else if (key == "caps.tempRegisterArg")
         flagInto(tempRegisterArg);
      else if (key == "caps.maxTextureWidth")
         numberInto(maxTextureWidth);
      else if (key == "caps.maxTextureHeight")
         numberInto(maxTextureHeight);
      else if (key == "caps.maxVertexShaderConst")
         numberInto(maxVertexShaderConst);
      else if (key == "surfaces.pitchPadding")
         numberInto(pitchPadding);
      else if (key == "caps.textureOps")
      {
         textureOpCaps = 0;
         for (const std::string& name : list)
         {
            D3DTEXTUREOP op;
            if (D3D9Names::textureOpFromName(name.c_str(), &op))
               textureOpCaps |= D3DTEXOPCAPS_OF(op);
            else
               taken = false;
         }
      }
      else if (key == "display")
      {
         D3DFORMAT format;
         // Expects the mode and then the format name, separated by whitespace. The size check
         // comes first so that list[1] exists when it is read.
         taken = list.size() == 2 && D3D9Names::formatFromName(list[1].c_str(), &format) &&
                 mode(list[0], format, &display);
      }
      else if (key.rfind("modes.", 0) == 0)
      {
         D3DFORMAT format;
         // Skips the 6 characters of "modes." to reach the format name.
         if (!D3D9Names::formatFromName(key.c_str() + 6, &format))
            taken = false;
         else
         {
            // Indexing creates the entry, so a format without default modes can be given some; for
            // one that has them, the line replaces the whole list.
            std::vector<D3DDISPLAYMODE>& list_ = modes[format];
            list_.clear();
            for (const std::string& word : list)
            {
               D3DDISPLAYMODE m;
               if (mode(word, format, &m))
                  list_.push_back(m);
               else
                  taken = false;
            }
         }
      }
      else if (key.rfind("formats.", 0) == 0)
      {
         // The use is checked against sUses before formats is indexed, so a misspelt one is
         // reported instead of adding an entry under the wrong name.
         const std::string use = key.substr(8);
         taken = false;
         for (const char* known : sUses)
            if (use == known)
               taken = true;
         if (taken)
            formatList(formats[use]);
      }
      else if (key == "multisample.samples")
      {
         sampleCounts.clear();
         for (const std::string& word : list)
         {
            // Counts from 2 to 16 are kept; 1 or 17 is left out and the line reported, while valid
            // counts on the same line stay.
            if (number(word, &n) && n >= 2 && n <= 16)
               sampleCounts.insert(n);
            else
               taken = false;
         }
      }
      else if (key.rfind("multisample.", 0) == 0)
      {
         // The exact key "multisample.samples" has to be tested before this prefix, or "samples"
         // would be looked up as a format name.
         D3DFORMAT format;
         if (D3D9Names::formatFromName(key.c_str() + 12, &format) && number(value, &n))
            nonMaskableQualityLevels[format] = n;
         else
            taken = false;
      }
      else if (key == "queries.event")
         flagInto(eventQueries);
      else if (key == "queries.occlusion")
         flagInto(occlusionQueries);
      else if (key == "queries.pendingPolls")
      {
         if (number(value, &n))
            pendingPolls = n;
         else
            taken = false;
      }
      else if (key == "queries.occlusionPixels")
      {
         if (number(value, &n))
            occlusionPixels = n;
         else
            taken = false;
      }
      else
         taken = false;

      if (!taken)
      {
         // Prints the line as it stands after the comment and outer whitespace were removed.
         Con::warnf("RecordingSettings - line %u not understood: %s", lineNumber, line.c_str());
         allTaken = false;
      }
   }
   return allTaken;
}

// False means either that the file could not be read, with the settings unchanged, or that apply
// rejected at least one line, with the others in force.
bool RecordingSettings::load(const char* path)
{
   void* data = nullptr;
   U32 size = 0;
   if (!Varnok::FS::ReadFile(Varnok::Path(path), data, size, true))
   {
      Con::warnf("RecordingSettings - cannot read '%s'", path);
      return false;
   }
   // apply reads the data as a C string, so it relies on a terminating zero rather than on size.
   // It copies the text into its own stream, which lets the buffer be freed right after.
   const bool ok = apply(data ? static_cast<const char*>(data) : "");
   dFree(data);
   return ok;
}

// Built afresh from the fields on each call, so a changed setting shows in the next result.
D3DCAPS9 RecordingSettings::caps(UINT adapter, D3DDEVTYPE type) const
{
   // Zeroes the structure first, so each capability not filled in below reads as 0, that is,
   // unsupported.
   D3DCAPS9 caps = {};
   caps.DeviceType = type;
   caps.AdapterOrdinal = adapter;
   caps.Caps2 = autoGenMipmaps ? DWORD(D3DCAPS2_CANAUTOGENMIPMAP) : DWORD(0);
   caps.PrimitiveMiscCaps = tempRegisterArg ? DWORD(D3DPMISCCAPS_TSSARGTEMP) : DWORD(0);
   caps.TextureOpCaps = textureOpCaps;
   caps.MaxTextureWidth = maxTextureWidth;
   caps.MaxTextureHeight = maxTextureHeight;
   caps.MaxTextureBlendStages = maxTextureBlendStages;
   caps.MaxSimultaneousTextures = maxSimultaneousTextures;
   caps.VertexShaderVersion = D3DVS_VERSION(vertexShaderMajor, vertexShaderMinor);
   caps.MaxVertexShaderConst = maxVertexShaderConst;
   caps.PixelShaderVersion = D3DPS_VERSION(pixelShaderMajor, pixelShaderMinor);
   caps.NumSimultaneousRTs = numSimultaneousRTs;
   return caps;
}
