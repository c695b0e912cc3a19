// The main loop: start-up in module order, the frame, the simulation step of each time event, and
// shutdown in module order.
#include "app/mainLoop.h"

#include "app/badWordFilter.h"
#include "app/net/demoNetInterface.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"
#include "console/remote/telnetConsole.h"
#include "console/remote/telnetDebugger.h"
#include "core/stream/fileStream.h"
#include "core/stringTable.h"
#include "core/iTickable.h"
#include "core/util/journal/process.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxTextureManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/basic/basicLightManager.h"
#include "platform/platformAlerts.h"
#include "platform/platformAssert.h"
#include "platform/platformCPU.h"
#include "platform/platformFileIO.h"
#include "platform/platformInit.h"
#include "platform/platformNet.h"
#include "platform/platformPaths.h"
#include "platform/platformRedBook.h"
#include "platform/platformServices.h"
#include "platform/platformTime.h"
#include "platform/platformVolume.h"
#include "platform/profiler.h"
#include "platform/threads/threadPool.h"
#include "platform/timeManager.h"
#include "sfx/sfxSystem.h"
#include "sim/actionMap.h"
#include "sim/netInterface.h"
#include "sim/netStringTable.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/shaderGen.h"
#include "sim/processList.h"
#include "ts/tsShapeInstance.h"
#include "util/fpsTracker.h"
#include "util/sampler.h"
#include "V3D/gameConnection.h"
#include "V3D/gameFrameworkHooks.h"
#include "windowManager/platformWindowMgr.h"

namespace
{
   bool sRestartRequested = false;
   TimeManager* sTimeManager = nullptr;
   bool sLastFocus = false;

   // The main loop's console variables.
   F32 sTimeScale = 1.0f;
   S32 sTimeAdvance = 0;
   S32 sFrameSkip = 0;
   const char* sMasterServerAddress = "";

   constexpr U32 PathBufferSize = 1024;

   // Reads a whole file of the virtual file system into a new zero-terminated buffer (freed with
   // dFree); null when it cannot be opened.
   char* readScript(const String& path)
   {
      FileStream* stream = FileStream::createAndOpen(path, FileStream::Read);
      if (!stream)
         return nullptr;
      const U32 size = stream->getStreamSize();
      char* text = nullptr;
      if (size < U32_MAX)
      {
         text = static_cast<char*>(dMalloc(size + 1));
         if (text)
         {
            dMemset(text, 0, size + 1);
            stream->readBytes(size, text);
         }
      }
      delete stream;
      return text;
   }
}

void StandardMainLoop::setRestart(bool restart)
{
   sRestartRequested = restart;
}

bool StandardMainLoop::requiresRestart()
{
   return sRestartRequested;
}

// --- start-up ---------------------------------------------------------------------------------------------

void StandardMainLoop::initCore()
{
   Platform::setFpuControlDefault();
   PlatformAssert::create();

   if (!Net::init() &&
       PlatformAssert::processAssert(PlatformAssert::Fatal_ISV, "engine/source/app/mainLoop", __LINE__,
                                     "StandardMainLoop::initCore - could not initialize networking!"))
      dDebugBreak();

   FrameAllocator::init(FrameAllocator::DefaultSize);

   StringTable::create();
   // The light classes ask every light manager for its fields while the console registers them.
   AdvancedLightManager::createInstance();
   Con::init();

   TimeManager::registerPreferences();

   NetStringTable::create();

   TelnetConsole::create();
   TelnetDebugger::create();

   Platform::initProcessor();
   Platform::initMath(0);

   Platform::init();

   // Registering again only renews the bindings.
   TimeManager::registerPreferences();

   SFXSystem::init();

   GFXDevice::initConsole();
   GFXTextureManager::init();
   TSShapeInstance::consoleInit();
   // The generator must be listening before the first device is initialised.
   ShaderGenHLSL::registerInitializer(ShaderGen::instance());
   // The lighting modes exist from start-up so that scripts can choose one by name.
   BasicLightManager::getInstance();
   // The engine run as a program draws real pixels; a script or a preference may still ask for the
   // recording device.
   if (!*Con::getVariable("$pref::Video::D3D9Backend"))
      Con::setVariable("$pref::Video::D3D9Backend", "opengl");

   Con::addVariable("timeScale", TypeF32, &sTimeScale);
   Con::addVariable("timeAdvance", TypeS32, &sTimeAdvance);
   Con::addVariable("frameSkip", TypeS32, &sFrameSkip);
   Con::setVariable("defaultGame", "scripts");
   Con::addVariable("_forceAllMainThread", TypeBool, &ThreadPool::smForceAllMainThread);

   Con::setIntVariable("$MROk", 1);
   Con::setIntVariable("$MRCancel", 2);
   Con::setIntVariable("$MRRetry", 3);
   Con::setIntVariable("$MRDontSave", 4);
   Con::addVariable("MasterServerAddress", TypeString, &sMasterServerAddress);

   Sim::init();

   ActionMap* globalMap = new ActionMap;
   if (globalMap->registerObjectNamed("GlobalActionMap"))
      Sim::getActiveActionMapSet()->pushObject(globalMap);
   else
      delete globalMap;

   BadWordFilter::create();

   sTimeManager = new TimeManager;
   sTimeManager->timeEvent().notify(&StandardMainLoop::onTimeTick, 0.5f);

   Process::init();

   Sampler::init();

   DemoNetInterface::create();
   NetInterface::attachToSocketLayer();
}

bool StandardMainLoop::runStartupScript(S32 argc, const char** argv)
{
   if (argc < 0 || !argv)
      argc = 0;

   PlatformWindowManager* windowManager = PlatformWindowManager::get();
   if (argc > 0)
      windowManager->processCmdLineArgs(argc, argv);

   Process::handleCommandLine(argc, argv);

   Con::setIntVariable("Game::argc", argc);
   for (S32 i = 0; i < argc; ++i)
   {
      char name[32];
      dSprintf(name, sizeof(name), "Game::argv%d", i);
      Con::setVariable(name, argv[i] ? argv[i] : "");
   }

   Platform::mountLogicalDrives();
   Platform::mountGameRoot();

   Varnok::FS::SetCwd("game:/");
   Platform::setCurrentDirectory(Platform::getMainDotCsDir());

   // Packs are found beside the start-up script, so its directory is the current one while they are.
   const StringTableEntry startDir = Platform::getCurrentDirectory();
   if (argc > 1 && argv[1] && argv[1][0])
   {
      char named[PathBufferSize];
      Platform::expandToFullPath(argv[1], named, sizeof(named), startDir);
      if (Platform::isFile(named))
      {
         if (char* slash = dStrrchr(named, '/'))
            slash[slash == named ? 1 : 0] = 0;
         Platform::setCurrentDirectory(named);
      }
   }
   Platform::openPackFiles();

   // argv[1] when it names a file that opens, else "main.cs" beside the executable. A host path is read
   // through the host's volume.
   const char* scriptName = "main.cs";
   char* script = nullptr;
   if (argc > 1 && argv[1] && argv[1][0])
   {
      script = readScript(Platform::FS::getVirtualPath(argv[1]));
      if (script)
         scriptName = argv[1];
   }
   if (!script)
      script = readScript(scriptName);
   if (!script)
   {
      char message[PathBufferSize];
      dSprintf(message, sizeof(message), "Failed to open \"%s\".", "main.cs");
      Platform::AlertOK("Error", message);
      return false;
   }

   // The script's directory becomes the start-up script directory and the process's current directory.
   char fullPath[PathBufferSize];
   Platform::expandToFullPath(scriptName, fullPath, sizeof(fullPath), startDir);
   if (char* slash = dStrrchr(fullPath, '/'))
      slash[slash == fullPath ? 1 : 0] = 0;
   Platform::setMainDotCsDir(fullPath);
   Platform::setCurrentDirectory(fullPath);

   Con::evaluate(script, false, Platform::FS::getVirtualPath(scriptName).utf8());
   dFree(script);
   return true;
}

// --- the frame --------------------------------------------------------------------------------------------

S32 StandardMainLoop::clampInterval(S32 ms)
{
   if (ms > 200)
      return 200;
   if (ms <= 1)
      return 1;
   return ms;
}

void StandardMainLoop::noteWindowFocus(bool focused)
{
   if (focused == sLastFocus)
      return;
   Con::printf("Window focus status changed: focus: %d", focused ? 1 : 0);
   Con::executefGlobal1("disableInput");
   if (!focused)
      Con::printf("  Using background sleep time: %u", U32(TimeManager::getBackgroundSleepTimePref()));
   sLastFocus = focused;
}

bool StandardMainLoop::runFrame()
{
   if (sTimeManager)
   {
      sTimeManager->setBackgroundInterval(clampInterval(TimeManager::getBackgroundSleepTimePref()));
      sTimeManager->setForegroundInterval(clampInterval(TimeManager::getProcessIntervalPref()));

      PlatformWindowManager* windowManager = PlatformWindowManager::get();
      bool background = false;
      if (windowManager->getFirstWindow())
      {
         const bool focused = windowManager->getFocusedWindow() != nullptr;
         noteWindowFocus(focused);
         background = !focused && !Platform::isWebDeployment();
      }
      sTimeManager->setBackground(background);
   }

   PROFILE_SCOPE(MainLoop);
   Sampler::beginFrame();

   const bool keepRunning = Process::processEvents();

   ThreadPool::processMainThreadWorkItems();

   Sampler::endFrame();
   return keepRunning;
}

StandardMainLoop::TimeStep StandardMainLoop::computeTimeStep(S32 elapsedMs, F32 timeScale, S32 timeAdvance)
{
   TimeStep step;
   step.elapsedMs = U32(elapsedMs < 0 ? 0 : (elapsedMs > MaxElapsedMs ? MaxElapsedMs : elapsedMs));
   if (timeAdvance != 0)
   {
      step.simDelta = U32(timeAdvance < 0 ? 0 : timeAdvance);
      return step;
   }
   // Scaled in double precision so that no scale (however large or odd) overflows the conversion.
   const F64 scaled = F64(step.elapsedMs) * F64(timeScale);
   if (!(scaled > 0.0))
      step.simDelta = 0;
   else if (scaled >= F64(U32_MAX))
      step.simDelta = U32_MAX;
   else
      step.simDelta = U32(scaled);
   return step;
}

void StandardMainLoop::onTimeTick(S32 elapsedMs)
{
   PROFILE_SCOPE(ProcessTimeEvent);
   const TimeStep step = computeTimeStep(elapsedMs, sTimeScale, sTimeAdvance);

   Platform::advanceTime(step.elapsedMs);

   bool serverTicked;
   {
      PROFILE_SCOPE(ServerProcess);
      serverTicked = ProcessList::getServerProcessList().advanceTime(step.simDelta);
   }
   if (serverTicked)
   {
      PROFILE_SCOPE(ServerNetProcess);
      if (NetInterface* net = NetInterface::get())
         net->processServer();
   }

   {
      PROFILE_SCOPE(SimAdvanceTime);
      Sim::advanceTime(step.simDelta);
   }

   bool clientTicked;
   {
      PROFILE_SCOPE(ClientProcess);
      clientTicked = ProcessList::getClientProcessList().advanceTime(step.simDelta);
      ITickable::advanceTime(step.simDelta);
      // The listener follows the control object's camera while the game connection yields one.
      if (SFXSystem* sound = SFXSystem::getSingleton())
      {
         MatrixF cameraTransform;
         Point3F cameraVelocity(0.0f, 0.0f, 0.0f);
         if (GameFramework::getControlCamera(cameraTransform, cameraVelocity))
         {
            sound->getListener().setTransform(cameraTransform);
            sound->getListener().setVelocity(cameraVelocity);
         }
         sound->_update();
      }
      if (GameConnection* connection = GameConnection::getConnectionToServer())
         connection->checkLag();
   }
   if (clientTicked)
   {
      PROFILE_SCOPE(ClientNetProcess);
      if (NetInterface* net = NetInterface::get())
         net->processClient();
   }

   if (NetInterface* net = NetInterface::get())
      net->processConnections();
   gFPS.update();

   Con::setFloatVariable("Sim::Time", F32(Platform::getVirtualMilliseconds()) / 1000.0f);
}

// --- shutdown ---------------------------------------------------------------------------------------------

void StandardMainLoop::teardown()
{
   delete sTimeManager;
   sTimeManager = nullptr;

   if (Con::isFunction("onPreExit"))
      Con::executefGlobal1("onPreExit");
   if (Con::isFunction("onExit"))
      Con::executefGlobal1("onExit");

   BadWordFilter::destroy();
   SFXSystem::destroy();
   // Its bins and buffers go while the simulation and the device they belong to are still there.
   AdvancedLightManager::destroyInstance();
   GFXInit::cleanup();
   Sim::shutdown();
   Process::shutdown();
   ThreadPool::GLOBAL().shutdown();
   RedBook::destroy();
   Platform::shutdown();
   // Platform::shutdown has ended the device already; this call only makes sure.
   GFXDevice::destroy();
   TelnetDebugger::destroy();
   TelnetConsole::destroy();
   NetStringTable::destroy();
   Con::shutdown();
   StringTable::destroy();

   FrameAllocator::destroy();

   Net::shutdown();
   Sampler::destroy();
   PlatformAssert::destroy();
}
