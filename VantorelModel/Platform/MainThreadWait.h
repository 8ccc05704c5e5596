#pragma once

#include <VantorelCore/Support/MainExecutor.h>

#include <stop_token>

namespace vantorel {

// Runs `task` on the main thread and blocks the calling thread (never the
// main thread itself) until it has run. Returns without it having run when
// the executor drops the task unrun, as it does when it shuts down, so a
// worker never hangs on a main thread that is gone; and returns at once on
// a stop, the task perhaps still to run, so that a main thread ending the
// application can wait for the worker.
void runOnMainAndWait(MainExecutor& main, MainExecutor::Task task, std::stop_token stop = {});

} // namespace vantorel
