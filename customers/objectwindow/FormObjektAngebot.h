#pragma once

#include "customers/objectwindow/FormObjekt.h"

class QFrame;
class IAngebotAktionen;
class IAuftragAktionen;
class ITourAktionen;
class TDMObjektAngebot;
class TObjektAngebotSeite;
class TObjektAuftragSeite;
class TObjektTourSeite;

// The object window the program creates for "Objekte": the property layer plus the tabs "Angebot",
// "Aufträge" and "Touren" over the offer, order and tour modules of the property module. Offers and
// orders themselves (numbering, status, conversion into orders and invoices) are those modules'
// business; this layer shows their lists, switches them by its data-source bits (22 offers, 23 orders,
// 31 the tour list) and calls them from its buttons and the line operations. Without a module (its
// subsystem not built) the tab stays empty and its buttons do nothing.
//
// The list kind of the special-work frame ("Fixtermintyp") is stored with the window placement.
class TFOObjektAngebot : public TFOObjekt
{
    Q_OBJECT

public:
    enum TAngebotSourceBit
    {
        bitAngebot = 22,
        bitAuftrag = 23,
        bitTouren = 31
    };
    // Masks of the three tabs.
    static constexpr quint32 kMaskAngebot = 0x00780000u;
    static constexpr quint32 kMaskAuftrag = 0x00B80000u;
    static constexpr quint32 kMaskTouren = 0x80080031u;

    explicit TFOObjektAngebot(QWidget* owner = nullptr,
                              const QString& name = QStringLiteral("FOObjektAngebot"));
    ~TFOObjektAngebot() override;

    // The window's module when it is the offers layer's module, else nullptr.
    TDMObjektAngebot* GetAngebotModule() const;
    // The sub-modules behind their interfaces; nullptr while absent.
    IAngebotAktionen* Angebote() const;
    IAuftragAktionen* Auftraege() const;
    ITourAktionen* Touren() const;

    TWindowModule* CreateDataModule() override;
    void AfterConstruction() override;
    void DataModuleChanged() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void InsertLine() override;
    void EditLine() override;
    void DeleteLine() override;
    void UpdateControls() override;
    void ActivateDataSources(quint32 Mask) override;
    void CopyRecord() override;
    void PasteRecord() override;
    void ZPSourceMessage(TZPMessage& Mess) override;

    // Offer and order buttons.
    void BtnAngebotNeuClick();
    void BTNAAdresseClick();
    void BTNAAuftragClick();
    void BtnARechnungClick();
    void BtnAStornoClick();
    void BtnMitRechVerrClick();
    void BTNANichtVerrechnenClick();
    // BtnAngebotCopy: the copy of the active tab, then the paste button is enabled.
    void BtnCopyClick();
    // The order button of the special-work frame's task: its order, or a new one for the task's
    // appointment.
    void FRInputEvidenzBtnAuftragClick();
    // Tour buttons.
    void BtnTermineAktualisierenClick();
    void BtnTourKehrmonateClick();
    void BtnTourCopyClick();
    void BtnTourPasteClick();
    // The watcher on the current order's ID.
    void DBFFangIdFieldChanged();
    // The property changed: the list of one tour's properties closes.
    void DBCheckStateFieldChanged();

    // The list kind of the special-work frame (1 "Periodische Aufgaben", 2 "Fixtermine", 3
    // "Durchgeführte Arbeiten"), read from its buttons RBEA, RBEP, RBED; 1 when none is chosen.
    int Fixtermintyp() const;
    void SetFixtermintyp(int Typ);

    QWidget* TSAngebot() const { return m_tsAngebot; }
    QWidget* TSAuftrag() const { return m_tsAuftrag; }
    QWidget* TSTouren() const { return m_tsTouren; }
    TObjektAngebotSeite* AngebotSeite() const { return m_angebot; }
    TObjektAuftragSeite* AuftragSeite() const { return m_auftrag; }
    TObjektTourSeite* TourSeite() const { return m_tour; }
    QFrame* PAAngebotSymbols() const { return m_paAngebotSymbols; }
    QFrame* PAAngebotCopyPaste() const { return m_paAngebotCopyPaste; }
    QFrame* PATourButtons() const { return m_paTourButtons; }

protected:
    void FormStorageAfterRestorePlacement() override;

private:
    void buildPanels();
    void connectTaskFrame();
    void saveFixtermintyp();
    void pageChanged();
    QWidget* zuordnenButton();
    QWidget* aktiveSeite() const;
    QString objektText(const char* Feld) const;
    data::DataSet* aktuelleListe() const;

    QWidget* m_tsAngebot = nullptr;
    QWidget* m_tsAuftrag = nullptr;
    QWidget* m_tsTouren = nullptr;
    TObjektAngebotSeite* m_angebot = nullptr;
    TObjektAuftragSeite* m_auftrag = nullptr;
    TObjektTourSeite* m_tour = nullptr;
    QFrame* m_paAngebotSymbols = nullptr;
    QFrame* m_paAngebotCopyPaste = nullptr;
    QFrame* m_paTourButtons = nullptr;
    // Whether the tour list is open (bit 31 of the last mask).
    bool m_tourenOffen = false;
};

// "Objekte" and its tool-bar button open this window.
void RegisterObjektAngebotWindow();
