#pragma once

// Registers the compiled-in usage text, about picture and Qt translation; safe to call any number
// of times.
void InitVornixResources();
