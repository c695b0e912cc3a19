// Sampler: the key list, the frame cadence, the CSV backend and the script functions that drive them.
#include "util/sampler.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/util/str.h"

namespace
{
   // Keeps a list of named keys and hands the values recorded for enabled keys to a backend, which
   // turns them into CSV lines. beginSampling opens the file; from then on the main loop brackets
   // its frames with beginFrame and endFrame, sample calls overwrite a key's pending value, and
   // endFrame writes a line once gFrameCounter has reached the frequency. The state is shared
   // through the variables below, where gBackend is set exactly while gSampling is true. Keys must
   // be enabled before sampling starts, because the columns are fixed at that moment.
   struct SampleKey
   {
      bool enabled = false;
      String name;
   };

   Vector<SampleKey>& keys()
   {
      // Built on the first call, so keys can be registered even while other static objects are
      // still being constructed.
      static Vector<SampleKey> list;
      return list;
   }

   S32 gFrequency = 1; // $Sampler::frequency
   U32 gFrameCounter = 0;
   bool gSampling = false;
   ISamplerBackend* gBackend = nullptr;

   // At or past the frequency: a frequency lowered below the frame count while sampling takes effect at
   // the next frame instead of waiting for the count to wrap.
   bool atSampleFrame()
   {
      // A frequency of 0 or less writes no lines; it is ruled out before the cast, which would
      // turn -1 into a huge count.
      return gBackend && gFrequency > 0 && gFrameCounter >= U32(gFrequency);
   }

   ISamplerBackend* enabledBackend(U32 key)
   {
      // Ids start at 1, so 0 can stand for no key and id 3 is found at index 2.
      if (!gSampling || !gBackend || key == 0 || key > U32(keys().size()))
         return nullptr;
      return keys()[key - 1].enabled ? gBackend : nullptr;
   }
}

// ------------------------------------------------------------------------------------------------------------
// CSVSamplerBackend

CSVSamplerBackend::~CSVSamplerBackend()
{
   mStream.close();
   clearValues();
}

bool CSVSamplerBackend::init(const char* location)
{
   if (!mStream.open(location, FileStream::Write))
   {
      Con::errorf("CSVSamplerBackend::init -- could not open '%s' for writing", location);
      return false;
   }
   Con::printf("CSVSamplerBackend::init -- writing samples to '%s'", location);

   bool first = true;
   for (U32 i = 0; i < U32(keys().size()); ++i)
   {
      if (!keys()[i].enabled)
         continue;
      if (!first)
         writeText(",");
      writeText(keys()[i].name.utf8());
      first = false;

      // Entries are added in header order, so the values endFrame writes line up under their
      // names. With keys 1 and 3 enabled, the entries hold ids 1 and 3, and samples for key 2 find
      // no entry.
      Entry entry;
      entry.key = i + 1;
      mEntries.push_back(entry);
   }
   writeText("\n");
   return true;
}

CSVSamplerBackend::Entry* CSVSamplerBackend::findEntry(U32 key)
{
   for (Entry& entry : mEntries)
      if (entry.key == key)
         return &entry;
   return nullptr;
}

void CSVSamplerBackend::sample(U32 key, const char* value)
{
   if (Entry* entry = findEntry(key))
   {
      // A key may be sampled several times before a line is written; the earlier copy is released
      // and the last value wins.
      dFree(entry->text);
      entry->text = dStrdup(value ? value : "");
      entry->type = ValueType::String;
      entry->hasValue = true;
   }
}

void CSVSamplerBackend::sample(U32 key, F32 value)
{
   if (Entry* entry = findEntry(key))
   {
      entry->f = value;
      // The type tells endFrame which member is current. A text left from an earlier string sample
      // stays owned by the entry until clearValues frees it.
      entry->type = ValueType::F32;
      entry->hasValue = true;
   }
}

void CSVSamplerBackend::sample(U32 key, S32 value)
{
   if (Entry* entry = findEntry(key))
   {
      entry->i = value;
      entry->type = ValueType::S32;
      entry->hasValue = true;
   }
}

void CSVSamplerBackend::sample(U32 key, bool value)
{
   if (Entry* entry = findEntry(key))
   {
      entry->b = value;
      entry->type = ValueType::Bool;
      entry->hasValue = true;
   }
}

void CSVSamplerBackend::endFrame()
{
   for (U32 i = 0; i < U32(mEntries.size()); ++i)
   {
      // The comma comes before the check for a value, so a key without one still takes up its
      // column, as in 1,,true.
      if (i)
         writeText(",");
      const Entry& entry = mEntries[i];
      if (!entry.hasValue)
         continue;
      // The longest text is the largest negative float under "%f": a sign, 39 digits, a point and
      // 6 decimals, 47 characters.
      char number[64];
      switch (entry.type)
      {
         case ValueType::Bool:
            writeText(entry.b ? "true" : "false");
            break;
         case ValueType::S32:
            dSprintf(number, sizeof(number), "%d", entry.i);
            writeText(number);
            break;
         case ValueType::F32:
            dSprintf(number, sizeof(number), "%f", entry.f);
            writeText(number);
            break;
         case ValueType::String:
         {
            // A quote inside the text is doubled, so that spreadsheets read the field back as it was.
            writeText("\"");
            const char* text = entry.text ? entry.text : "";
            // Writes the text in runs between quotes: a"b goes out as a, then two quotes, then b.
            // When the text ends in a quote, run lands on the terminator and the loop stops.
            for (const char* run = text; *run;)
            {
               const char* quote = dStrchr(run, '"');
               const U32 length = quote ? U32(quote - run) : dStrlen(run);
               mStream.writeBytes(length, run);
               if (!quote)
                  break;
               writeText("\"\"");
               run = quote + 1;
            }
            writeText("\"");
            break;
         }
      }
   }
   writeText("\n");
   // Emptied after each line, so a key that is not sampled again leaves a blank cell instead of
   // repeating its old value.
   clearValues();
}

void CSVSamplerBackend::writeText(const char* text)
{
   mStream.writeBytes(dStrlen(text), text);
}

void CSVSamplerBackend::clearValues()
{
   for (Entry& entry : mEntries)
   {
      dFree(entry.text);
      entry.text = nullptr;
      entry.hasValue = false;
   }
}

// ------------------------------------------------------------------------------------------------------------
// The sampler

void Sampler::init()
{
   Con::addVariable("Sampler::frequency", TypeS32, &gFrequency);
}

void Sampler::destroy()
{
   delete gBackend;
   gBackend = nullptr;
   gSampling = false;
}

void Sampler::reset()
{
   // The backend goes first because its entries refer to ids of the list being cleared; ids handed
   // out before a reset no longer hold.
   destroy();
   keys().clear();
   gFrameCounter = 0;
}

void Sampler::beginFrame()
{
   ++gFrameCounter;
   if (atSampleFrame())
      gBackend->beginFrame();
}

void Sampler::endFrame()
{
   if (atSampleFrame())
   {
      gBackend->endFrame();
      // The count restarts only after a line. At frequency 3, counts 1 and 2 write nothing and 3
      // writes the latest value each key received over all three frames.
      gFrameCounter = 0;
   }
}

void Sampler::beginSampling(const char* location, const char* backendName)
{
   // Stopping comes before the other checks, so an unknown backend name or a file that cannot be
   // opened also ends the running session.
   if (gSampling)
      stopSampling();

   if (dStricmp(backendName, "CSV") != 0)
   {
      Con::errorf("beginSampling -- No backend called '%s'", backendName);
      return;
   }

   CSVSamplerBackend* backend = new CSVSamplerBackend;
   if (!backend->init(location))
   {
      delete backend;
      return;
   }
   // The backend is published only once init has succeeded; until then sample calls find none.
   gBackend = backend;
   gFrameCounter = 0;
   gSampling = true;
}

void Sampler::stopSampling()
{
   if (!gSampling)
      return;
   delete gBackend;
   gBackend = nullptr;
   gSampling = false;
}

bool Sampler::isSampling()
{
   return gSampling;
}

bool Sampler::matchesPattern(const char* name, const char* pattern)
{
   const char* n = name;
   const char* p = pattern;
   while (*n && *p)
   {
      if (dTolower(*n) == dTolower(*p))
      {
         ++n;
         ++p;
         continue;
      }
      if (*p != '*')
         return false;
      while (*p == '*')
         ++p;
      while (*n && *n != '/')
         ++n;
   }
   return !*p || (*p == '*' && p != pattern);
}

void Sampler::enableKeys(const char* pattern, bool state)
{
   if (gSampling)
   {
      Con::errorf("Sampler::enableKeys -- cannot change key states while sampling");
      return;
   }
   for (SampleKey& key : keys())
      if (matchesPattern(key.name.utf8(), pattern))
      {
         key.enabled = state;
         Con::printf("Sampler::enableKeys -- %s %s", state ? "enabling" : "disabling", key.name.utf8());
      }
}

U32 Sampler::registerKey(const char* name)
{
   // Names are compared without case, and new keys go to the end, so an id stays valid until
   // reset.
   for (U32 i = 0; i < U32(keys().size()); ++i)
      if (keys()[i].name.equal(name, String::NoCase))
         return i + 1;
   SampleKey key;
   key.name = name;
   keys().push_back(key);
   return U32(keys().size());
}

U32 Sampler::getKeyCount()
{
   return U32(keys().size());
}

const char* Sampler::getKeyName(U32 key)
{
   return key && key <= U32(keys().size()) ? keys()[key - 1].name.utf8() : "";
}

bool Sampler::isKeyEnabled(U32 key)
{
   return key && key <= U32(keys().size()) && keys()[key - 1].enabled;
}

void Sampler::sample(U32 key, bool value)
{
   if (ISamplerBackend* backend = enabledBackend(key))
      backend->sample(key, value);
}

void Sampler::sample(U32 key, S32 value)
{
   if (ISamplerBackend* backend = enabledBackend(key))
      backend->sample(key, value);
}

void Sampler::sample(U32 key, F32 value)
{
   if (ISamplerBackend* backend = enabledBackend(key))
      backend->sample(key, value);
}

void Sampler::sample(U32 key, const char* value)
{
   if (ISamplerBackend* backend = enabledBackend(key))
      backend->sample(key, value);
}

// ------------------------------------------------------------------------------------------------------------
// Script functions

ConsoleFunction(beginSampling, void, 2, 3, "(location, [backend]) -")
{
   Sampler::beginSampling(argv[1], argc > 2 ? argv[2] : "CSV");
}

ConsoleFunction(stopSampling, void, 1, 1, "() - ")
{
   Sampler::stopSampling();
}

ConsoleFunction(enableSamples, void, 2, 3, "(pattern, [state]) -")
{
   Sampler::enableKeys(argv[1], argc > 2 ? stringToBool(argv[2]) : true);
}
