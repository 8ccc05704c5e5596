#pragma once

#include <VantorelCore/Support/MainExecutor.h>

namespace vantorel {

// Runs `task` on the main thread and blocks the calling thread (never the
// main thread itself) until it has run. Returns without it having run when
// the executor drops the task unrun, as it does when it shuts down, so a
// worker never hangs on a main thread that is gone.
void runOnMainAndWait(MainExecutor& main, MainExecutor::Task task);

} // namespace vantorel
