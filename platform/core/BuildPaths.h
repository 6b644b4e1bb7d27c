#pragma once
// The source and build folders of the build that made this binary: tests find their fixtures and the
// schema through them, the program its settings defaults. They live in one generated source file only,
// so that no other object file depends on where the tree was cloned and a compiler cache can serve the
// same sources from any other clone.
#include <QString>

namespace ruvexa {

QString BuildSourceDir();
QString BuildBinaryDir();

// A file the build made, named relative to the build folder.
inline QString BuiltFile(const char* pathInBuild)
{
    return BuildBinaryDir() + QLatin1Char('/') + QString::fromUtf8(pathInBuild);
}

} // namespace ruvexa
