#pragma once

// The text helpers moved to the kit, since every screen shares them; this
// keeps the shell's remaining includers building until they name the kit's
// header.
#include <Vantorel/Kit/PlainText.h>
