#pragma once

#include "foundation/master/DatenVaterMaster.h"
#include "shell/windows/FormBasisMain.h"
#include "shell/windows/FrameBasis.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TZPBitBtn;
class TZPDataSet;
class TZPDataSource;
class TZPLookupEdit;
class TZPPageControl;
class TZPTransaction;

// The active reports by name, offered to the lookups of "Reports einstellen". A type filter other than
// 0 offers only the reports of that TYP.
class TDMSetReports : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMSetReports)

public:
    explicit TDMSetReports(QObject* owner = nullptr);
    ~TDMSetReports() override;

    TZPTransaction* Trans = nullptr;

    int TypFilter() const { return m_typFilter; }
    void SetTypFilter(int Typ);
    void TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept);
    void GetNewNummer(QVariant& Nummer) override;

private:
    int m_typFilter = 0;
};

// One menu point's additional reports: a lookup "Zusätzlicher Report:", "Report hinzufügen",
// "Report entfernen" and the sorted list of the names. OnChange follows every use of the buttons.
class TFRReportEinstellen : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRReportEinstellen(QWidget* owner = nullptr,
                                 const QString& name = QStringLiteral("FRReportEinstellen"));

    void SetLookupSource(TZPDataSource* Source);
    // Appends the lookup's text unless the list holds it.
    void BtnAddClick();
    // Removes every selected name.
    void BtnDelClick();
    QStringList Names() const;
    void SetNames(const QStringList& Names);

    TZPLookupEdit* EDReport() const { return m_edReport; }
    QListWidget* LBReports() const { return m_lbReports; }
    TZPBitBtn* BtnAdd() const { return m_btnAdd; }
    TZPBitBtn* BtnDel() const { return m_btnDel; }

    std::function<void(TFRReportEinstellen* Frame)> OnChange;

private:
    TZPLookupEdit* m_edReport;
    QListWidget* m_lbReports;
    TZPBitBtn* m_btnAdd;
    TZPBitBtn* m_btnDel;
};

// A print function of the program: the page and label of its input, its numbered option, and whether
// a "Kein Logo" box beside it runs the report without its background (the name stored with "*").
// Plain texts are edits of their own, no report lookups.
struct TReportFunktion
{
    const char* Page;
    const char* Label;
    int Option;
    const char* OptionName;
    bool KeinLogo;
    bool PlainText;
};
const QList<TReportFunktion>& ReportFunktionen();

// "Reports einstellen": which stored report each print function runs (its option), the reports of
// the form selection (option 240) and the additional reports of five menus (sections "MENU-..." of the
// program ini, which the main window reads at start).
//
// Options are stored one by one as the user edits them, in the options registry and in the table
// OPTIONS of the window's own transaction, committed when the window goes.
class TFOReports : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOReports(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOReports"));
    ~TFOReports() override;

    void InitControls() override;
    void FormClose(TCloseAction& Action) override;

    // Fills every control from the options, the reports and the program ini.
    void LoadControls();
    // Stores the print function whose control changed (nothing while loading).
    void EDKehrbuchChange(QObject* Sender);
    // The form selection: adds the selected available reports, removes the selected chosen ones.
    void BtnAddClick();
    void BtnEntfClick();
    void PageControlChange();
    // Rebuilds option 240 from the chosen reports and stores it.
    void StoreFormularauswahl();
    // Writes the five menu sections; false after the error box.
    bool WriteIni();

    TDMSetReports* Module() const { return m_module; }
    TZPPageControl* PageControl() const { return m_pages; }
    TZPLookupEdit* Lookup(int Option) const;
    QLineEdit* PlainEdit(int Option) const;
    QCheckBox* KeinLogo(int Option) const;
    QListWidget* LBVerfuegbar() const { return m_lbVerfuegbar; }
    QListWidget* LBAuswahl() const { return m_lbAuswahl; }
    TZPBitBtn* BtnFormAdd() const { return m_btnFormAdd; }
    TZPBitBtn* BtnFormEntf() const { return m_btnFormEntf; }
    // The frames of "Rechnungen", "Buchung", "FIBU", "Listen" and "Diverses".
    const QList<TFRReportEinstellen*>& Frames() const { return m_frames; }
    TZPDataSet* TAOptionen() const { return m_taOptionen; }
    TZPTransaction* Trans() const { return m_trans; }
    bool RestartNeeded() const { return m_restartNeeded; }

private:
    struct Control
    {
        const TReportFunktion* Funktion;
        TZPLookupEdit* Lookup = nullptr;
        QLineEdit* Edit = nullptr;
        QCheckBox* Box = nullptr;
    };
    QWidget* buildPage(const QString& Page);
    QWidget* buildFormularauswahl();
    void storeOption(int Option, const QString& Value);
    QString iniFileName() const;
    void readIni();

    TDMSetReports* m_module = nullptr;
    TZPTransaction* m_trans = nullptr;
    TZPDataSet* m_taOptionen = nullptr;
    TZPPageControl* m_pages = nullptr;
    QList<Control> m_controls;
    QList<TFRReportEinstellen*> m_frames;
    QListWidget* m_lbVerfuegbar = nullptr;
    QListWidget* m_lbAuswahl = nullptr;
    TZPBitBtn* m_btnFormAdd = nullptr;
    TZPBitBtn* m_btnFormEntf = nullptr;
    bool m_loading = true;
    bool m_restartNeeded = false;
};

// Makes the window known to the window factory as "TFOReports".
void RegisterReportWindows();
