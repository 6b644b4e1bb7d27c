#pragma once
// Local dates and times (every date a dialect-1 database hands over is turned into local time) ask the C
// library for the time zone; without TZ set, the library reads the zone file again for every value.
// This names the system's zone file once for the whole process, so that it is read once. A TZ that is
// set already is kept.
void UseProcessTimeZone();
