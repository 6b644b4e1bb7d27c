#pragma once

#include <QString>
#include <functional>

// The numbered program options and the global busy switch as the lower libraries reach them. The
// options registry (a shell module) installs the reader when it is loaded; data modules read the few
// options they need by number without knowing the registry.

// The reader gives an option's value as text (GetOptionStr of the registry); null uninstalls it.
void SetOptionReader(std::function<QString(int Number)> reader);
// The option's text; empty while no reader is installed or when the reader fails.
QString ReadOption(int Number);

// The global busy switch: on while a data module runs a long operation (SetBusy of the data modules).
// While it is on the options registry ignores option changes and wizards offer only their cancel button.
void SetGlobalBusy(bool on);
bool IsGlobalBusy();
