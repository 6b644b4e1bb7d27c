#pragma once

// A script of the schema folder run on a database through the database update window's runner, as an
// administrator runs it with "SQL-Skript ausführen"; true when it ran through.
#include "admin/FormCheckDBVersion.h"
#include "database/testing/SchemaTestDatabase.h"

#include <QDir>
#include <QString>

inline bool RunSchemaScript(const QString& DatabasePath, const QString& File)
{
    TFOCheckDBVersion window;
    return window.ExecuteUpdateScript(DatabasePath, QStringLiteral("NoSave"), true,
                                      QDir(schema::testing::SchemaTestDatabase::schemaDir()).filePath(File));
}
