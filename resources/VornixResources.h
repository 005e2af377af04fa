#pragma once

// Registers the compiled-in usage text and about picture; safe to call any number of times.
void InitVornixResources();
