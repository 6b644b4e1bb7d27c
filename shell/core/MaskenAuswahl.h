#pragma once

// The input masks the object window opens for an appliance (bits 2, 4 and 8 for the three configured
// appliance windows), as the appliance explorer's frame last chose them; 2 until it chose.
int MaskenAuswahl();
void SetMaskenAuswahl(int Bits);
