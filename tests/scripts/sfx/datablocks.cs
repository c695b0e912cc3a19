// Sound datablocks and the functions that play them on the null device: profiles and descriptions,
// "sfxPlay", "sfxCreateSource" and "sfxPlayOnce" in each of their forms, the pointer fields' messages.

sfxCreateDevice("Null", "", false, 16);

datablock SFXDescription(TestLoop)
{
   volume = 0.75;
   isLooping = true;
   is3D = true;
   referenceDistance = 2;
   maxDistance = 50;
   channel = 3;
};

datablock SFXProfile(TestBeep)
{
   filename = "./beep.wav";
   description = TestLoop;
   preload = true;
};

echo("description: " @ TestBeep.description);
echo("duration: " @ TestBeep.getSoundDuration());

// The pointer field's messages: one value only, of the field's own class.
TestBeep.setFieldValue("description", "TestBeep");
echo("wrong class: '" @ TestBeep.description @ "'");
TestBeep.setFieldValue("description", "NoSuchThing");
TestBeep.setFieldValue("description", "TestLoop");
echo("restored: " @ TestBeep.description);

// A profile without a description and no "AudioSim" does not register.
datablock SFXProfile(Orphan) { filename = "./beep.wav"; };
echo("orphan: " @ isObject(Orphan));
datablock SFXDescription(AudioSim) { volume = 0.5; };
datablock SFXProfile(Adopted) { filename = "./beep.wav"; };
echo("adopted: " @ Adopted.description);

// sfxPlay with a profile, at the origin or at a position in either form.
%a = sfxPlay(TestBeep);
%b = sfxPlay(TestBeep, "1 2 3");
%c = sfxPlay(TestBeep, 4, 5, 6);
echo("played: " @ (%a > 0) SPC (%b > 0) SPC (%c > 0) SPC %a.getStatus() SPC %a.getChannel());
echo("missing profile: " @ sfxPlay(NoSuchProfile));

// A source made by hand plays through sfxPlay too, and keeps its id.
%source = sfxCreateSource(TestBeep);
echo("created: " @ %source.getStatus() SPC %source.getDuration());
echo("sfxPlay source: " @ (sfxPlay(%source) == %source) SPC %source.getStatus());
%source.delete();

// A description and a file name make a profile of their own that goes with its source.
%d = sfxCreateSource(AudioSim, "sfx/beep.wav");
echo("from description: " @ %d.getStatus() SPC %d.getDuration());
%e = sfxCreateSource(AudioSim, "sfx/beep.wav", 1, 1, 1);
echo("placed: " @ (%e > 0));
%d.delete();
%e.delete();
%f = sfxPlayOnce(AudioSim, "sfx/beep.wav");
echo("play once: " @ %f.getStatus());
%g = sfxPlayOnce(TestBeep, 1, 2, 3);
echo("play once placed: " @ %g.getStatus());
echo("missing description: " @ sfxCreateSource(NoSuchDescription, "sfx/beep.wav"));
echo("missing description: " @ sfxPlayOnce(NoSuchDescription, "sfx/beep.wav"));
echo("missing file: " @ sfxCreateSource(AudioSim, "sfx/nothing.wav"));
echo("sources: " @ $SFX::numSources);

%m = sfxCreateSource(TestBeep);
%m.addMarker("half", 0.25);
%m.setTransform("1 0 0", "0 1 0");
%m.setPosition(-1);
%m.setPosition(0.75);
echo("position: " @ %m.getPosition());
%m.setPosition(0.25);
echo("position: " @ %m.getPosition());
%m.delete();
sfxDumpSources();
sfxStopAll();
echo("after stopAll: " @ %a.getStatus() SPC %f.getStatus());
