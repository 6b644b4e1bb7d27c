#pragma once

#include <functional>

// Beep(frequency, milliseconds): a tone of that pitch for that long, as Windows sounds it.
//
// Linux has no portable way to sound a chosen pitch: Qt only rings the desktop's bell. So this rings
// the bell once and waits the given time, blocking like the original, and ignores the frequency; two
// beeps of different pitch sound alike. Tests replace the sound with a recorder (SetBeepFunction).
void Beep(int Frequency, int Milliseconds);

using BeepFunction = std::function<void(int Frequency, int Milliseconds)>;
// Replaces the sound; an empty function brings the bell back.
void SetBeepFunction(BeepFunction Function);
