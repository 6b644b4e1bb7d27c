#pragma once

#include "reports/engine/TDMREPAuswahl.h"
#include "shell/interfaces/IStatistikKatalog.h"

#include <QStringList>
#include <functional>

class TFOParameter;
class TZPStringContainer;

// The catalogue of the statistics window ("Statistik und Auswertungen"): the active reports of the
// statistics type (TYP 1500), previewed at once since it never builds a selection wizard and stores no
// printouts, and the queries of the file "Statistik.sql" in the application folder.
//
// "Statistik.sql" is a text of sections "[Name]" up to the next ";", each a title, "#" and a SELECT,
// or only the SELECT. The parameters of a SELECT are asked in the window "Parameter" by their names:
// "Jahr" as a number preset with the working year, "JN..." as yes/no, "ZL..." as a number, any other
// as a text. What the user types reaches the server as parameter values only, never as SQL text.
class TDMREPAuswahlStatistik : public TDMREPAuswahl, public IStatistikKatalog
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMREPAuswahlStatistik)

public:
    explicit TDMREPAuswahlStatistik(QObject* owner = nullptr);
    ~TDMREPAuswahlStatistik() override;

    void AfterConstruction() override;

    // The chosen query, on the catalogue's transaction.
    TZPDataSet* TAMaster = nullptr;
    TZPStringContainer* SQLMaster = nullptr;

    // Loads "Statistik.sql" again; a file that cannot be read gives a warning and an empty list.
    void LoadStatistik();
    void OpenStatistik(const QString& Name) override;
    // False (Text unchanged) when no statistics report has that name.
    bool GetBeschreibung(const QString& Name, QString& Text);
    void GetStatistikTitel(const QString& Name, QString& Title);
    void GetStatistikNames(QStringList& List);

    // The reports' own rules: only the class registry builds modules, no wizards, no printouts.
    TReportModuleCreator GetModuleClass(int DmTyp) override;
    TReportWizardCreator GetWizardClass(int WizardTyp) override;
    void StorePrintout(TDMREPEngineBasis* engine) override;

    // IStatistikKatalog
    QObject* ModuleObject() override { return this; }
    QStringList GetReportNames() override;
    QStringList GetStatistikNames() override;
    QString GetBeschreibung(const QString& Name) override;
    QString GetStatistikTitel(const QString& Name) override;
    void PreviewByName(const QString& Name) override { TDMREPAuswahlBasis::PreviewByName(Name); }
    data::DataSet* QueryDataSet() override;

    // Shows the parameter window and returns its modal result; tests answer instead.
    static void SetParameterDialogRunner(std::function<int(TFOParameter& Dialog)> Runner);

private:
    // Opens TAMaster; false after the error box.
    bool openMaster();
    // Asks the parameters of TAMaster's statement; true when the user confirmed.
    bool AskParams(const QString& Statement);
};

// "Statistik.sql" as text lines: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QStringList StatistikFileLines(const QByteArray& Bytes);
// A section of the file: the trimmed text before the first "#" as its title (empty without "#") and
// the rest as its statement (the whole text without "#").
struct TStatistikQuery
{
    QString Title;
    QString Statement;
};
TStatistikQuery SplitStatistikSection(const QString& Text);
// The parameters of a statement in the order they are used, a name as often as it is used.
QStringList StatistikStatementParams(const QString& Sql);

// Makes the catalogue known to the statistics window under "TDMREPAuswahlStatistik".
void RegisterStatistikKatalog();
