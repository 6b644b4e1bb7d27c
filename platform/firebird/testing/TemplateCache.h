#pragma once

#include <QString>
#include <functional>

namespace fb::testing {

// A database file built once and then copied for every test that needs a fresh one: creating a
// database costs about a second, copying it a few milliseconds. Templates live under the build
// folder; test programs run in parallel, so a lock file keeps a second process from building the
// same template and the file appears under its name only when it is complete. Templates are written
// without forced writes: test databases need no crash safety, and the copies inherit the setting.
//
// `name` identifies the template (include a hash of whatever it is built from); older files whose
// names start with `family` are removed when a new one is built. `build` creates the database file
// at the path it is given.
QString cachedTemplate(const QString& family, const QString& name,
                       const std::function<void(const QString& path)>& build);

// Copies the template to `target` (owner read/write only) and throws fb::Error when it cannot.
void copyTemplate(const QString& templatePath, const QString& target);

} // namespace fb::testing
