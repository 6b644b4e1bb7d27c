#pragma once

// The global busy switch: on while a data module runs a long operation (TDMModuleVater::SetBusy).
// While it is on the options registry ignores option changes and wizards offer only their cancel
// button. Main thread only.
void SetGlobalBusy(bool on);
bool IsGlobalBusy();
