#pragma once
// The folder for a user's lock files, sockets and other run-time files: the session's runtime folder
// when there is one of the user's own, else a folder "ruvexa-<uid>" in the temp folder. Anybody can
// make that name in the shared temp folder first: it is used only when it is a real folder (no link)
// that belongs to the user, and it is made private (mode 0700); otherwise a fresh private folder is made
// for this run.
#include <QString>

QString UserRuntimeFolder();
