// WinEPak: the scrambled pack-file archive (".sto" files beside the start-up script), whose files the
// native file system serves before the disk's. The start-up opens it once. Pack files are not supported
// yet in this build: opening finds no archive.
#pragma once

/// Builds the process-wide archive from the pack files found; true when at least one was loaded.
bool WinEPak();
