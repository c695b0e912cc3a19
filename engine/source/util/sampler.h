// Sampler: records named values once every few frames into a file (comma-separated, one line per sample),
// so that runs can be compared in a spreadsheet. Scripts choose which keys are recorded and where.
//
// Code that wants a value sampled registers a key once (its id is its place in the key list plus 1) and
// records a value for it every frame; a record is a no-op unless the key is enabled and sampling is on.
// Key states change only while not sampling. Main thread only.
#pragma once

#include "core/stream/fileStream.h"
#include "core/util/tVector.h"
#include "platform/types.h"

/// Where sampled values go. The sampler owns the one current backend.
class ISamplerBackend
{
public:
   virtual ~ISamplerBackend() = default;
   /// Prepares writing to location; false when that is not possible.
   virtual bool init(const char* location) = 0;
   virtual void beginFrame() = 0;
   virtual void endFrame() = 0;
   virtual void sample(U32 key, const char* value) = 0;
   virtual void sample(U32 key, F32 value) = 0;
   virtual void sample(U32 key, S32 value) = 0;
   virtual void sample(U32 key, bool value) = 0;
};

/// The "CSV" backend: a header line of the enabled keys' names, then one line of values per sample line.
class CSVSamplerBackend : public ISamplerBackend
{
public:
   CSVSamplerBackend() = default;
   ~CSVSamplerBackend() override;
   CSVSamplerBackend(const CSVSamplerBackend&) = delete;
   CSVSamplerBackend& operator=(const CSVSamplerBackend&) = delete;

   bool init(const char* location) override;
   void beginFrame() override {}
   void endFrame() override;
   void sample(U32 key, const char* value) override;
   void sample(U32 key, F32 value) override;
   void sample(U32 key, S32 value) override;
   void sample(U32 key, bool value) override;

private:
   enum class ValueType
   {
      Bool,
      S32,
      F32,
      String,
   };

   /// The value of one enabled key in the line being built.
   struct Entry
   {
      U32 key = 0;
      ValueType type = ValueType::String;
      bool hasValue = false;
      bool b = false;
      S32 i = 0;
      F32 f = 0.0f;
      char* text = nullptr; ///< owned copy
   };

   Entry* findEntry(U32 key);
   void writeText(const char* text);
   void clearValues();

   FileStream mStream;
   Vector<Entry> mEntries;
};

namespace Sampler
{
   /// Binds $Sampler::frequency (frames per sample line, default 1).
   void init();
   /// Deletes the backend (shutdown).
   void destroy();
   /// The main loop's hooks around each frame.
   void beginFrame();
   void endFrame();

   /// Starts sampling to location through the named backend ("CSV", any letter case), stopping any
   /// sampling in progress first. Failures print an error and leave the sampler not sampling.
   void beginSampling(const char* location, const char* backendName = "CSV");
   void stopSampling();
   bool isSampling();

   /// Enables or disables every key whose name matches the pattern (refused while sampling).
   void enableKeys(const char* pattern, bool state = true);
   /// The key-name pattern rule: equal characters (ignoring case) advance; "*" skips up to the next "/";
   /// a pattern that is used up matches every name that begins with it.
   bool matchesPattern(const char* name, const char* pattern);

   /// Adds a key (disabled) and returns its id; a name already in the list gives that key's id.
   U32 registerKey(const char* name);
   U32 getKeyCount();
   const char* getKeyName(U32 key);
   bool isKeyEnabled(U32 key);

   /// Records a value for a key; nothing unless the key is enabled and sampling is on.
   void sample(U32 key, bool value);
   void sample(U32 key, S32 value);
   void sample(U32 key, F32 value);
   void sample(U32 key, const char* value);

   /// Empties the key list and drops the backend; for tests.
   void reset();
}
