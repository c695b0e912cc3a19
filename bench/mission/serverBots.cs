// Start-up script of the server tick bench (run by missionBench.py from a copy of the game directory):
// a dedicated server on the outpost with $Bench::bots AI characters pacing to and fro on the valley floor
// west of the spawn point, away from the lake, the house and the crates. Once they have landed, the server
// runs its ticks back to back and times them.

$Bench::bots = 16;
for (%i = 1; %i < $Game::argc; %i++)
   if ($Game::argv[%i] $= "-bots")
      $Bench::bots = $Game::argv[%i + 1];

// main.cs knows no -bots option: hide it and its value from main.cs's own reading of the arguments.
if ($Game::argc > 2 && $Game::argv[$Game::argc - 2] $= "-bots")
   $Game::argc -= 2;

exec("main.cs");

function OutpostCharacter::onReachDestination(%data, %bot)
{
   %bot.leg = !%bot.leg;
   %bot.setMoveDestination(%bot.leg ? %bot.to : %bot.from);
}

// A bot held up (by a neighbour, or while it falls to the ground at the start) turns back and goes on.
function OutpostCharacter::onMoveStuck(%data, %bot)
{
   OutpostCharacter::onReachDestination(%data, %bot);
}

// Each bot paces its own lane, 4 m from the next, 20 m east and back; they drop in from above the ground.
function benchAddBots(%count)
{
   for (%i = 0; %i < %count; %i++)
   {
      %x = -45;
      %y = -62 + 4 * %i;
      %bot = new AIPlayer()
      {
         dataBlock = OutpostCharacter;
         position = %x SPC %y SPC 40;
      };
      MissionCleanup.add(%bot);
      %bot.from = %x SPC %y SPC 0;
      %bot.to = (%x + 20) SPC %y SPC 0;
      %bot.leg = 1;
      %bot.setMoveDestination(%bot.to);
   }
   schedule(4000, 0, benchReportWalking);
}

function benchReportWalking()
{
   if (MissionCleanup.getCount() == 0)
      echo("bench: bots walking (none)");
   else
      echo("bench: bots walking (the first at " @ MissionCleanup.getObject(0).getPosition() @ ")");
   benchTimeTicks();
}

// From here every frame advances the simulation by $Bench::ticksPerFrame ticks, as fast as the server can
// run them; a window of $Bench::framesPerWindow frames is timed in real milliseconds (the clock's unit,
// hence windows of a thousand ticks), $Bench::windows of them, printed on one "bench: window ms" line.
$Bench::ticksPerFrame = 32;
$Bench::framesPerWindow = 32;
$Bench::windows = 20;

function benchTimeTicks()
{
   $timeAdvance = 32 * $Bench::ticksPerFrame;
   $Bench::times = "";
   $Bench::last = getRealTime();
   schedule($timeAdvance * $Bench::framesPerWindow, 0, benchWindow, 1);
}

function benchWindow(%n)
{
   %now = getRealTime();
   $Bench::times = $Bench::times SPC (%now - $Bench::last);
   $Bench::last = %now;
   if (%n < $Bench::windows)
   {
      schedule($timeAdvance * $Bench::framesPerWindow, 0, benchWindow, %n + 1);
      return;
   }
   echo("bench: ticks per window " @ $Bench::ticksPerFrame * $Bench::framesPerWindow);
   echo("bench: window ms" @ $Bench::times);
   quit();
}

if ($Game::failure $= "")
   benchAddBots($Bench::bots);
