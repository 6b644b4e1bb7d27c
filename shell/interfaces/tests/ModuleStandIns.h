#pragma once

// Stand-ins with the class names of the master-data and report module chains, which the window bases
// recognise by name (QObject::inherits), for the shell's tests. The real modules live in higher
// subsystems.

#include "foundation/modules/IMasterEditModule.h"
#include "foundation/modules/TDMModuleVater.h"
#include "shell/interfaces/ShellParts.h"

class TDMVaterMaster : public TDMModuleVater
{
    Q_OBJECT
public:
    using TDMModuleVater::TDMModuleVater;
};

class TDMMaster : public TDMVaterMaster
{
    Q_OBJECT
public:
    using TDMVaterMaster::TDMVaterMaster;
};

// Hands out the notes module its owner gives it.
class TDMMasterEdit : public TDMMaster, public IMasterEditModule
{
    Q_OBJECT
public:
    using TDMMaster::TDMMaster;
    TDMModuleVater* GetNoteModule() override { return NoteModule; }
    TDMModuleVater* NoteModule = nullptr;
};

// The object pool's module.
class TDMPool : public TDMVaterMaster
{
    Q_OBJECT
public:
    using TDMVaterMaster::TDMVaterMaster;
};

// The report data module base.
class TDMFR : public TDMModuleVater
{
    Q_OBJECT
public:
    using TDMModuleVater::TDMModuleVater;
};

// The object report module: writes down the day lists asked for.
class TDMFRObjekt : public TDMFR, public ITageslisteModule
{
    Q_OBJECT
public:
    using TDMFR::TDMFR;
    void LoadTagesliste(const QString& Mitarbeiter, const QDate& Datum) override
    {
        Tageslisten << qMakePair(Mitarbeiter, Datum);
    }
    QList<QPair<QString, QDate>> Tageslisten;
};
