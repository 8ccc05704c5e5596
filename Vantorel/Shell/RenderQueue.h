#pragma once

// The queue moved to the kit, since the result screens share it; this keeps
// the shell's remaining includer building until it names the kit's header.
#include <Vantorel/Kit/RenderQueue.h>
