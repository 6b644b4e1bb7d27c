#pragma once

#include "appliances/data/DatenMessdatenImportPicker.h"

#include <memory>

// The program's reader of measurement files: reads the file of the interface and hands its records to
// the import module (CSV rows first find, and for layout 5 create, their appliance).
class TMessdatenImportLeser : public IMessdatenLeser
{
public:
    TMessdatenImportLeser();
    ~TMessdatenImportLeser() override;
    void ReadImportFile(TDMMessdatenImport& Module, int Typ, const QString& Datei) override;

    // The file's bytes; a German error when it cannot be read.
    static QByteArray ReadFileBytes(const QString& Datei);

private:
    class Sink;
};
