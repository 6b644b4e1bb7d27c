#pragma once

#include "shell/windows/FormBasis.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <functional>

class QSplitter;
class QWidget;
class TDMBasisRechnung;
class TFOTarifExplorer;
class TFOTarifSuche;
class TFRTarifFilterRech;
class TZPBitBtn;
class TZPDBCtrlGrid;
class TZPDBEdit;
class TZPDBLookupCombo;
class TZPDBLookupEdit;
class TZPDBMemo;
class TZPDBText;
class TZPDataSource;
class TZPPageControl;
class TZPXDBGrid;

// A column caption over the line grid: as wide as its column, the user widens or narrows it by dragging
// its right edge and hides it with "Feld verbergen" (width 0).
class TRechnungSpalte : public QLabel
{
    Q_OBJECT

public:
    TRechnungSpalte(const QString& Name, const QString& Caption, const QString& Hint, int Breite,
                    QWidget* Parent);

    int Breite() const { return m_breite; }
    // Width 0 hides the caption.
    void SetBreite(int Breite);

    // A drag of the edge resized the caption; a right click asked for its menu.
    std::function<void(TRechnungSpalte*)> OnResized;
    std::function<void(TRechnungSpalte*, const QPoint& GlobalPos)> OnContextMenu;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_breite;
    int m_dragStart = -1;
    int m_dragBreite = 0;
};

// "Rechnung": the editing window of every document made of a header and priced lines (invoices, offers,
// work orders, invoice templates), bound to a module of the invoice base family. It edits the header
// texts and the lines, shows the totals and carries the tool bar whose invoice buttons the derived
// windows give their actions.
class TFOBasisRechnung : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOBasisRechnung(QWidget* owner = nullptr,
                              const QString& name = QStringLiteral("FOBasisRechnung"));
    ~TFOBasisRechnung() override;

    void AfterConstruction() override;

    // --- protocol, in slot order
    void DataModuleChanged() override;
    void RefreshData() override;
    void WindowDeactivated() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    // No new document from this window.
    void NewRecord() override;
    void CancelChanges() override;
    void SaveChanges() override;
    void InsertLine() override;
    // Lines are edited in place.
    void EditLine() override;
    void DeleteLine() override;
    // The data sources and buttons of the shown page.
    virtual void UpdatePage();

    // The bound module when it is of the invoice base family.
    TDMBasisRechnung* Rechnung() const;

    // "Person ändern" over the header's customer address: OK posts, Abbruch cancels.
    void EditRechnungsPerson();
    // F12 and "Tarif / Artikel suchen": the chosen tariff becomes a new line.
    void TarifSuchen();
    void ArtikelExplorer();
    void NeuerArtikel();
    void FormatierterZusatztext();
    void Nummerieren();
    void ZeileVerschieben(bool NachOben);
    // A double click on "Preise brutto".
    void BruttoUmschalten();

    // --- column layout of the line grid
    // Each line edit takes its caption's place, the detail memo spans all columns, and the purchase
    // totals show only while a purchase column does.
    void ArrangeColumns();
    void HideColumn(TRechnungSpalte* Spalte);
    void ShowAllColumns();
    TRechnungSpalte* Spalte(const QString& Name) const;
    // A further column after the others: caption "Lbl" + Stem over the line edit "DB" + Stem on Field.
    TRechnungSpalte* AddSpalte(const QString& Stem, const QString& Caption, const QString& Hint,
                               const QString& Field, int Breite);
    const QList<TRechnungSpalte*>& Spalten() const { return m_spalten; }
    // The line edit below a caption: "DB" + the caption's name without "Lbl".
    QWidget* ZeilenEdit(const TRechnungSpalte* Spalte) const;
    // The caption last right-clicked (nullptr: none).
    TRechnungSpalte* RightClickedSpalte() const { return m_rightClicked; }
    void SetRightClickedSpalte(TRechnungSpalte* Spalte) { m_rightClicked = Spalte; }
    // Row height and count by "Zusatztexte zu den Leistungen anzeigen".
    void FitRows();

    // "(" + text + "%)", nothing for "0".
    static QString DBProzText(const QString& Text);

    // --- controls
    TZPDataSource* SRMaster = nullptr;
    TZPDataSource* SRLeistAbr = nullptr;
    TZPDataSource* SRTarif = nullptr;
    TZPDataSource* SRKontoName = nullptr;
    TZPDataSource* SREingabe = nullptr;
    // The bookings of the derived invoice windows (TABuchung of their module).
    TZPDataSource* SRBuchung = nullptr;

    TZPBitBtn* BtnNeu = nullptr;
    TZPBitBtn* BtnBezeichnung = nullptr;
    TZPBitBtn* BtnLoeschen = nullptr;
    TZPBitBtn* BtnZeileNeu = nullptr;
    TZPBitBtn* BtnZeileLoeschen = nullptr;
    TZPBitBtn* BtnNachUnten = nullptr;
    TZPBitBtn* BtnNachOben = nullptr;
    TZPBitBtn* BtnNummerieren = nullptr;
    TZPBitBtn* BtnAdresse = nullptr;
    TZPBitBtn* BtnUebernehmen = nullptr;
    TZPBitBtn* BtnAusbuchen = nullptr;
    TZPBitBtn* BtnMahnen = nullptr;
    TZPBitBtn* BtnStorno = nullptr;
    TZPBitBtn* BtnBuchungStorno = nullptr;
    TZPBitBtn* BtnBuchen = nullptr;
    TZPBitBtn* BtnZusatztexte = nullptr;
    TZPBitBtn* BtnFormatText = nullptr;
    TZPBitBtn* BtnExplorer = nullptr;
    TZPBitBtn* BtnTarifSuche = nullptr;
    TZPBitBtn* BtnNeuArtikel = nullptr;
    TZPBitBtn* BtnSchliessen = nullptr;
    QLabel* LblPreiseBrutto = nullptr;
    TFRTarifFilterRech* FRTarifFilter = nullptr;

    QSplitter* Splitter = nullptr;
    TZPXDBGrid* GridAuswahl = nullptr;
    TZPPageControl* PageControl = nullptr;
    QWidget* TSAbrechnung = nullptr;
    QWidget* TSTexte = nullptr;
    QWidget* TSEinzelpositionen = nullptr;
    QWidget* TSBuchungen = nullptr;

    TZPDBMemo* DBText = nullptr;
    TZPDBMemo* DBFusstext = nullptr;
    TZPDBMemo* DBBeitext = nullptr;
    TZPDBLookupCombo* DBErtragsgruppe = nullptr;

    QWidget* PASpalten = nullptr;
    TZPDBCtrlGrid* GridLeistAbr = nullptr;
    TZPDBMemo* DBDetailtext = nullptr;
    QWidget* PARechnungstext = nullptr;
    TZPDBMemo* DBRechnungstext = nullptr;
    TZPDBLookupCombo* FCTarifNr = nullptr;
    TZPDBLookupEdit* FCTarifName = nullptr;
    TZPDBLookupCombo* FCKonto = nullptr;

    QWidget* PANetto = nullptr;
    QWidget* PABrutto = nullptr;
    QWidget* PAEinkauf = nullptr;
    QWidget* PADB = nullptr;
    TZPDBText* DBNetto = nullptr;
    TZPDBText* DBBrutto = nullptr;
    TZPDBText* DBEKSumme = nullptr;
    TZPDBText* DBDBBeitrag = nullptr;
    TZPDBText* DBDBProz = nullptr;

    TFOTarifSuche* TarifSuche() const { return m_tarifSuche; }
    // Nullptr until the user first opens it.
    TFOTarifExplorer* Explorer() const;
    QWidget* RichEdit() const { return m_richEdit; }

protected:
    // The buttons and the line grid that only one page offers, by the page in front; opens nothing.
    void SeitenKnoepfe();

    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void FormClose(TCloseAction& Action) override;
    void FormStorageAfterRestorePlacement() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void buildToolBar(class QVBoxLayout* Layout);
    void buildTexte();
    void buildEinzelpositionen();
    void buildBottom(class QVBoxLayout* Layout);
    void placeSpalten();
    TRechnungSpalte* neueSpalte(const QString& Stem, const QString& Caption, const QString& Hint,
                                const QString& Field, int Breite, bool ReadOnly);
    void feldBetreten(QWidget* Edit);
    void spaltenMenu(TRechnungSpalte* Spalte, const QPoint& GlobalPos);
    void storeValues();
    // Runs a step of the module and shows what it raises.
    void guarded(const std::function<void()>& Step);

    QList<TRechnungSpalte*> m_spalten;
    QPointer<TRechnungSpalte> m_rightClicked;
    TFOTarifSuche* m_tarifSuche = nullptr;
    QPointer<TFOTarifExplorer> m_explorer;
    QPointer<QWidget> m_richEdit;
};
