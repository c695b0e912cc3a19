// switch compares numbers, switch$ compares texts without regard to case; "or" joins cases.

function numberName(%n)
{
   switch (%n)
   {
      case 1:
         return "one";
      case 2 or 3:
         return "two or three";
      case 4.5:
         return "four and a half";
      default:
         return "many";
   }
}
for (%i = 0; %i < 6; %i++)
   echo(%i @ ": " @ numberName(%i));
echo("4.5: " @ numberName(4.5));
echo("\"2\": " @ numberName("2"));

function colorCode(%name)
{
   switch$ (%name)
   {
      case "red":
         return 1;
      case "Green" or "lime":
         return 2;
      case "":
         return "empty";
   }
   return "unknown";
}
echo("red " @ colorCode("red") @ ", RED " @ colorCode("RED") @ ", lime " @ colorCode("LIME") @ ", green " @
     colorCode("green"));
echo("blue " @ colorCode("blue") @ ", empty " @ colorCode(""));

// Only the first matching case runs; there is no fall-through.
switch (2)
{
   case 2:
      echo("first case two");
   case 2:
      echo("second case two");
   default:
      echo("default");
}

// A switch inside a loop: break leaves the loop.
%seen = "";
for (%i = 0; %i < 10; %i++)
{
   switch (%i)
   {
      case 3:
         break;
      default:
         %seen = %seen @ %i;
   }
}
echo("seen " @ %seen);
