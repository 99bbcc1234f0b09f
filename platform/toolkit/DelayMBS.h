#pragma once

// Pauses for `time` seconds on the event loop's clock; no event is handled
// meanwhile. NaN and negative times do not pause.
void DelayMBS(double time);
