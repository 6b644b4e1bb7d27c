#pragma once

// True while a control's refused exit waits for its message (see zpcontrols::GuardExitStep): the key
// that moved the focus away (F2, F4 ...) must not go on to store, or the same refusal would come again
// in a second box.
bool ExitRefusalPending();
