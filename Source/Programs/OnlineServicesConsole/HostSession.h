// One session of the console host, from start-up to quit.
//
// Start-up: the standard-output device joins the log system; GEngineIni becomes
// the options' settings file, which is loaded at once (a file that cannot be
// read, or a malformed line, gives the settings cache's error lines and the
// session goes on); the host's console words join the console chain; the
// service object (FConsoleServices) is made and initialised.
//
// Frames, at the options' frame rate, each with DeltaSeconds = 1 / frame rate:
//
//   take at most one line: the next --exec line, else the next line of
//   standard input (read on a thread of its own), else none
//     -> run it on the console (RunConsoleLine); a line of standard input too
//        long to keep (FInputLineReader::MaxLineBytes) is not run, the frame
//        prints "Input line of N bytes is longer than the limit of M bytes;
//        it is skipped" instead
//     -> RunCoreFrame(DeltaSeconds): game-thread tasks, then the core ticker,
//        which ticks the service object
//     -> "Quit" was run?  end
//     -> sleep until the next frame is due
//
// A frame that finds standard input ended (and no --exec line left) ends the
// session as "Quit" does, after the frame of the last line. So what a line
// queues has started before the next line is read.
//
// Shut-down: the service object is destroyed (Destroy) and released, the input
// thread is stopped, the console words leave the chain and the device leaves
// the log system.
//
// The result is the process's exit code: 1 when an automation test run failed
// or named no test, else 0. Call on the game thread, once at a time.
#pragma once

#include "Core/CoreTypes.h"

struct FHostOptions;

int32 RunHostSession(const FHostOptions& Options);
