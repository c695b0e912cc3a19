// The per-frame cost of many playing 3D sources on openal-soft (its null output): the sound system's voice
// assignment (sort by loudness at the listener, voices to the loudest) and the device update, against a
// plain program that sets the same sources' gains and positions on OpenAL directly. Every source moves
// each frame. Medians of five runs of 500 frames.
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/frameAllocator.h"
#include "platform/threads/threadPool.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestStreams.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
   constexpr int Frames = 500;
   constexpr int Runs = 5;

   double now()
   {
      return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
   }

   double median(std::vector<double> values)
   {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
   }

   /// Where source i is in frame f: on a ring round the listener that turns a little every frame.
   void placeOf(int i, int f, float& x, float& y, float& z)
   {
      const float angle = float(i) * 0.37f + float(f) * 0.01f;
      const float radius = 2.0f + float(i % 17);
      x = radius * std::cos(angle);
      y = radius * std::sin(angle);
      z = 0.0f;
   }

   /// Microseconds per frame through the sound system.
   double engineFrames(int count)
   {
      SFXSystem* system = SFXSystem::getSingleton();
      SFXDescription description;
      description.mIs3D = true;
      description.mIsLooping = true;
      description.mReferenceDistance = 1.0f;
      description.mMaxDistance = 40.0f;
      // Two seconds of 16-bit mono at 22.05 kHz, shared by every source's own buffer.
      auto samples = MemorySFXStream::countingBytes(22050 * 2 * 2);
      std::vector<SFXSource*> sources;
      for (int i = 0; i < count; ++i)
      {
         SFXStreamRef stream(new MemorySFXStream(samples, SFXFormat(1, 16, 22050)));
         SFXSource* source = system->createSourceFromStream(stream, &description);
         if (!source)
            break;
         source->play(0.0f);
         sources.push_back(source);
      }
      std::vector<double> runs;
      for (int run = 0; run < Runs; ++run)
      {
         const double start = now();
         for (int f = 0; f < Frames; ++f)
         {
            for (size_t i = 0; i < sources.size(); ++i)
            {
               MatrixF transform;
               Point3F p;
               placeOf(int(i), f, p.x, p.y, p.z);
               transform.setColumn(3, p);
               sources[i]->setTransform(transform);
            }
            system->assignVoices();
            system->getDevice()->update(&system->getListener());
         }
         runs.push_back((now() - start) / Frames);
      }
      std::printf("   (engine: %zu sources, %d voices)\n", sources.size(), system->getNumVoices());
      for (SFXSource* source : sources)
         source->deleteObject();
      return median(runs);
   }

   /// Microseconds per frame setting gains and positions on OpenAL directly.
   double plainFrames(int count)
   {
      ALCdevice* device = alcOpenDevice(nullptr);
      ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
      if (!context)
         return -1;
      alcMakeContextCurrent(context);
      std::vector<short> pcm(22050 * 2, 0);
      ALuint buffer = 0;
      alGenBuffers(1, &buffer);
      alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(short)), 22050);
      std::vector<ALuint> sources(size_t(count), 0);
      alGenSources(count, sources.data());
      for (ALuint source : sources)
      {
         alSourcei(source, AL_BUFFER, ALint(buffer));
         alSourcei(source, AL_LOOPING, AL_TRUE);
         alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
         alSourcef(source, AL_MAX_DISTANCE, 40.0f);
         alSourcePlay(source);
      }
      std::vector<double> runs;
      for (int run = 0; run < Runs; ++run)
      {
         const double start = now();
         for (int f = 0; f < Frames; ++f)
            for (int i = 0; i < count; ++i)
            {
               float x, y, z;
               placeOf(i, f, x, y, z);
               alSourcef(sources[size_t(i)], AL_GAIN, 1.0f);
               alSource3f(sources[size_t(i)], AL_POSITION, x, z, -y);
            }
         runs.push_back((now() - start) / Frames);
      }
      alDeleteSources(count, sources.data());
      alDeleteBuffers(1, &buffer);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
      alcCloseDevice(device);
      return median(runs);
   }
}

int main()
{
   // openal-soft's silent output, with room for every source.
   const std::string conf = "/tmp/skelmore-bench-openal.conf";
   std::ofstream(conf) << "[general]\ndrivers = null\nsources = 256\n";
   setenv("ALSOFT_CONF", conf.c_str(), 1);
   setenv("ALSOFT_DRIVERS", "null", 1);

   FrameAllocator::init();
   Con::init();
   Sim::init();
   SFXSystem::init();
   std::printf("== 3D sources per frame on openal-soft's null output: voice assignment and device update against\n"
               "   plain OpenAL calls setting the same gains and positions (microseconds per frame, medians of %d x %d)\n",
               Runs, Frames);
   std::printf("%-10s %14s %14s %10s\n", "sources", "engine us", "plain us", "ratio");
   SFXProvider* provider = SFXProvider::findProvider("OpenAL");
   if (!provider || provider->getDeviceInfo().empty())
   {
      std::printf("OpenAL is not available\n");
      return 1;
   }
   const String deviceName = provider->getDeviceInfo()[0]->name;
   for (int count : {64, 256})
   {
      if (!SFXSystem::getSingleton()->createDevice("OpenAL", deviceName, false, count, true))
      {
         std::printf("the OpenAL device could not be made\n");
         return 1;
      }
      const double engine = engineFrames(count);
      SFXSystem::getSingleton()->deleteDevice();
      const double plain = plainFrames(count);
      std::printf("%-10d %14.1f %14.1f %10.2f\n", count, engine, plain, plain > 0 ? engine / plain : 0.0);
   }
   SFXSystem::destroy();
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   std::remove(conf.c_str());
   return 0;
}
