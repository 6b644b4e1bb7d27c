#pragma once

#include "foundation/texts/ProgramValues.h"

#include <QHash>
#include <QVariant>

// Installs option values, a federal state and a documents folder for one test and restores the start
// state afterwards.
class ProgramValuesScope
{
public:
    ProgramValuesScope()
    {
        SetOptionTextReader([this](int number) { return options.value(number).toString(); });
        SetFederalStateReader([this] { return federalState; });
        SetDocumentFolderReader([this] { return documentFolder; });
    }
    ~ProgramValuesScope()
    {
        SetOptionTextReader({});
        SetFederalStateReader({});
        SetDocumentFolderReader({});
    }
    ProgramValuesScope(const ProgramValuesScope&) = delete;
    ProgramValuesScope& operator=(const ProgramValuesScope&) = delete;

    QHash<int, QVariant> options;
    int federalState = 0;
    QString documentFolder;
};
