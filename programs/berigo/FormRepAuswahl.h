#pragma once

#include "components/controls/ZPFormVorlage.h"

#include <exception>
#include <functional>

class QCloseEvent;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;
class TDMREPAuswahlBerigo;
class TZPDataSource;
class TZPDBMemo;
class TZPDBNodeJunction;
class TZPDBNodeLink;
class TZPDBText;
class TZPDBTreeView;
class TZPMessageSource;
struct TZPMessage;

namespace data {
class DataSet;
}

// The report generator's window over the catalogue: report types and their templates as a tree, the
// current template's author, date, generation and description, and the buttons that save, discard,
// run, preview, show the options of, copy, design and redesign the background of the current template.
// Every change waits in the catalogue's transaction until "Speichern".
class TFORepAuswahl : public TZPForm
{
    Q_OBJECT
    Q_DISABLE_COPY(TFORepAuswahl)

public:
    // module: made by the caller (tests); null: the window makes its own. Either way the window frees it.
    explicit TFORepAuswahl(QWidget* owner = nullptr, TDMREPAuswahlBerigo* module = nullptr);
    ~TFORepAuswahl() override;

    TDMREPAuswahlBerigo* Module() const { return m_module; }

    TZPDBTreeView* TreeView = nullptr;
    TZPDBNodeLink* NDMaster = nullptr;
    TZPDBNodeLink* NDReport = nullptr;
    TZPDBNodeJunction* ZPDBNodeJunction1 = nullptr;
    TZPDataSource* SRMaster = nullptr;
    TZPDataSource* SRReport = nullptr;
    TZPMessageSource* ZPSource = nullptr;
    QStatusBar* StatusBar = nullptr;
    QWidget* PARechts = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* LblTitel = nullptr;
    QLabel* LblVersion = nullptr;
    TZPDBText* DBErstelltVon = nullptr;
    TZPDBText* DBDatum = nullptr;
    TZPDBText* DBFrVersion = nullptr;
    TZPDBMemo* DBBeschreibung = nullptr;
    QPushButton* BtnRollback = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnAuswahl = nullptr;
    QPushButton* BtnPreview = nullptr;
    QPushButton* BtnOpt = nullptr;
    QPushButton* BtnKopieren = nullptr;
    QPushButton* BtnLogo = nullptr;
    QPushButton* BtnChange = nullptr;

    // The text of the status bar.
    QString StatusText() const;
    void SetStatusText(const QString& Text);

    // --- the window's commands; an error reaches the error display, the tree and data sets stay
    void Verwerfen();
    void Speichern();
    void Auswahl();
    void Voransicht();
    void Optionen();
    void Kopieren();
    void Logo();
    void Aendern();

    // The current template's key: the record of the report data set, which follows the tree.
    int CurrentId() const;

    void ZPSourceMessage(TZPMessage& Mess);

protected:
    // Runs a command; an exception goes to the program's error display instead of leaving the window.
    void Run(const std::function<void()>& Command);
    // The right-hand panel's layout, where the main window adds its own controls.
    QVBoxLayout* PanelLayout() const { return m_panelLayout; }
    // The panel's button grid, which the main window extends.
    class QGridLayout* ButtonGrid() const { return m_buttons; }
    // The window's outer layout, which takes the main window's menu bar.
    QVBoxLayout* MainLayout() const { return m_mainLayout; }

    void closeEvent(QCloseEvent* event) override;
    // Escape closes through the close question, not past it.
    void reject() override;

private:
    void NDReportAfterInsertNode(TZPDBNodeLink* Link, data::DataSet* DataSet);
    void NDReportGetImageIndex(TZPDBNodeLink* Link, data::DataSet* DataSet, int& SelectedIndex,
                               int& ImageIndex);
    void TreeViewSelectionChanged(QObject* Sender, QTreeWidgetItem* Node);
    void TreeViewDblClick(QTreeWidgetItem* Node);
    void PostReport();
    // The catalogue's save or undo; a failure leaves no tree update open.
    void SaveOrUndo(bool Save);

    TDMREPAuswahlBerigo* m_module = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QVBoxLayout* m_panelLayout = nullptr;
    class QGridLayout* m_buttons = nullptr;
    // A save or undo of the bus holds the tree's rebuild from its first message to its last.
    bool m_saveUpdate = false;
};
