// Start-up script of the mission frame bench (run by missionBench.py from a copy of the game directory):
// plays the outpost as a newcomer does, then times every frame of the fly-by from the client's side.
// $Bench::warmupMs after the world shows, it records the real time between successive frames for
// $Bench::spanMs, prints them on one "bench: frame ms" line with the engine's frame rate and quits.

// A window without focus under Xvfb must not sleep between frames.
$Pref::backgroundSleepTime = 1;
$Pref::timeManagerProcessInterval = 1;

exec("main.cs");

$Bench::warmupMs = 3000;
$Bench::spanMs = 12000;

function onPlaying()
{
   echo("bench: playing");
   schedule($Bench::warmupMs, 0, benchStartTiming);
}

function benchStartTiming()
{
   $Bench::times = "";
   $Bench::last = getRealTime();
   $Bench::end = $Bench::last + $Bench::spanMs;
   schedule(1, 0, benchFrame);
}

// A one-millisecond event comes back once a frame: every frame on llvmpipe takes longer than that.
function benchFrame()
{
   %now = getRealTime();
   $Bench::times = $Bench::times SPC (%now - $Bench::last);
   $Bench::last = %now;
   if (%now < $Bench::end)
   {
      schedule(1, 0, benchFrame);
      return;
   }
   // The engine's own smoothed frame rate, beside the script's count.
   echo("bench: engine fps " @ $fps::real);
   echo("bench: frame ms" @ $Bench::times);
   quit();
}
