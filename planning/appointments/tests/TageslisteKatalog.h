#pragma once

// The report catalogue as the planning windows' print buttons reach it: it writes down which reports it
// was asked to start and hands out a day-list wizard that writes down what it is preset with.
#include "shell/interfaces/IReportHandler.h"
#include "shell/wizards/WizzardVater.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <stdexcept>

class TageslisteWizard : public TWIZVater
{
public:
    using TWIZVater::TWIZVater;
    void PresetSelection(const QString& Employee, const QDate& Date) override
    {
        mitarbeiter = Employee;
        datum = Date;
    }
    QString mitarbeiter;
    QDate datum;
};

class TageslisteKatalog : public IReportHandler
{
public:
    TFieldArrayList& GetParams() override { throw std::runtime_error("unused"); }
    void GetReportNames(QList<std::pair<QString, int>>&, const QString&) override {}
    TWIZVater* RunReportByName(const QString& Name) override
    {
        gestartet << Name;
        wizard = new TageslisteWizard();
        return wizard;
    }
    TWIZVater* StartReport(int, bool) override { return nullptr; }
    TWIZVater* StartReportFor(const QString&, TDMModuleVater*) override { return nullptr; }
    void LoadReportTo(const QString&, IReportTemplateConsumer*) override {}
    void PreviewReport(const QString&, bool) override {}
    void PrintReport(const QString&, bool) override {}
    void RestorePrintout(const QString&) override {}
    void ShowOptions() override {}
    void ShowReportOptions(const QString&) override {}
    void ImportReportOptions(const QString&, int) override {}
    void SetPreviewMode(int) override {}
    QStringList gestartet;
    QPointer<TageslisteWizard> wizard;
};
