// The "sfx" console functions on the null device: making and keeping the device, device lists, the
// volumes, factors and distance model, and the errors of bad arguments.

echo("devices: " @ strreplace(strreplace(sfxGetAvailableDevices(), "\t", "|"), "\n", "; "));
echo("no device: '" @ sfxGetDeviceInfo() @ "'");

echo("create: " @ sfxCreateDevice("Null", "SFX baseline device", false, 16));
echo("info: " @ strreplace(sfxGetDeviceInfo(), "\t", "|"));
// The device that is open, asked for again (letter case aside): true, and no second "created" line.
echo("again: " @ sfxCreateDevice("null", "sfx BASELINE device", "0", 4));
echo("info: " @ strreplace(sfxGetDeviceInfo(), "\t", "|"));
echo("hardware: " @ sfxCreateDevice("Null", "SFX baseline device", "TRUE", 4));
echo("info: " @ strreplace(sfxGetDeviceInfo(), "\t", "|"));
echo("unknown provider: " @ sfxCreateDevice("NoSuchSound", "", false, 4));
echo("info: " @ strreplace(sfxGetDeviceInfo(), "\t", "|"));
echo("unknown device: " @ sfxCreateDevice("Null", "No such device", false, 4));
echo("after failure: '" @ sfxGetDeviceInfo() @ "'");
echo("default device: " @ sfxCreateDevice("Null", "", false, 0));
sfxDeleteDevice();
sfxDeleteDevice();
echo("deleted: '" @ sfxGetDeviceInfo() @ "'");

echo("channel 31: " @ sfxSetChannelVolume(31, 0.25) SPC sfxGetChannelVolume(31));
echo("clamped: " @ sfxSetChannelVolume(0, 4) SPC sfxGetChannelVolume(0));
echo("channel 32: " @ sfxSetChannelVolume(32, 0.5));
echo("get 32: " @ sfxGetChannelVolume(32));
echo("set -1: " @ sfxSetChannelVolume(-1, 0.5));
sfxSetMasterVolume(-3);
echo("master: " @ sfxGetMasterVolume());
sfxSetMasterVolume(0.5);
echo("master: " @ sfxGetMasterVolume());

echo("model: " @ sfxGetDistanceModel());
sfxSetDistanceModel("LOGARITHMIC");
echo("model: " @ sfxGetDistanceModel());
sfxSetDistanceModel("inverse");
echo("model kept: " @ sfxGetDistanceModel());

sfxSetDopplerFactor(-1);
sfxSetRolloffFactor(-0.5);
echo("factors: " @ sfxGetDopplerFactor() SPC sfxGetRolloffFactor());
sfxSetDopplerFactor(0);
sfxSetRolloffFactor(2.5);
echo("factors: " @ sfxGetDopplerFactor() SPC sfxGetRolloffFactor());

echo("statistics: " @ $SFX::numSources SPC $SFX::numPlaying SPC $SFX::numCulled SPC $SFX::numVoices);

sfxStopAll(-1);
sfxStopAll(32);
sfxStopAll();
sfxStopAll(31);
sfxStop(999999);
sfxDumpSources();
%source = new SFXSource();
echo("new source: '" @ %source @ "'");
