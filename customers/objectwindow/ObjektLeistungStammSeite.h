#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QMenu;
class QPoint;
class QWidget;
class TFOObjektLeistung;
class TDMObjektLeistung;
class TZPDBComboBox;
class TZPDBGrid;
class TZPDBLookupCombo;
class TZPDataSource;
class TZPDBText;

namespace data {
class DataSet;
}

// The master, info and invoices pages of the object window: the invoice recipient, the billing and
// sweep settings of the year, the free texts, the notes buttons and colour mark of the information box,
// and the invoice list with its actions. The data lie in the property module and its invoice module;
// this part binds, converts between stored values and shown texts, and triggers.
class TObjektLeistungStammSeite : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TObjektLeistungStammSeite)

public:
    explicit TObjektLeistungStammSeite(TFOObjektLeistung* Window);

    // Stored value to shown text and back, per combo.
    static QString ModusText(const QVariant& Wert);
    static QVariant ModusWert(const QString& Text);
    static QString ZahlungsartText(const QVariant& Wert);
    static QVariant ZahlungsartWert(const QString& Text);
    static QString FormularText(const QVariant& Wert);
    static QVariant FormularWert(const QString& Text);
    static const QStringList& ModusTexte();
    static const QStringList& ZahlungsartTexte();
    static const QStringList& FormularTexte();
    // The persons mark of a property: "E" for a separate owner, " R" or "=R" for a separate recipient.
    static QString AdressenText(const QVariant& Besitzer, const QVariant& Bewohner, const QVariant& Empfaenger);
    // The font colour of an invoice list cell; invalid for the window text colour.
    static QColor RechnungFarbe(const QString& Feld, const data::DataSet& Zeile);
    // HK after a click of the spin button, kept within 0 to 12.
    static int HKSchritt(int HK, bool Auf);

    // A route box of the year row: it stores the route's key and shows its short name; the list is read
    // again when the clerk enters or opens the box, so that a route made meanwhile is offered.
    static void RoutenAuswahl(TZPDBLookupCombo* Box, TZPDataSource* Routen);

    // The combos' item lists (the billing kinds come from the default data).
    void InitControls();
    // The order-reference labels by region code.
    void ApplyRegion(int Land);

    void BtnChangePersonClick();
    void BtnChangeObjektClick();
    void DBLocateClick();
    void SBObjektadresseClick();
    void BtnObjektDeaktivierenClick();
    void BtnMailClick();
    void UDHKClick(bool Auf);
    void DBCheckERechnungFieldChanged();
    // Note button n (1 to 5) or 0 for the acknowledged-notes button.
    void SBBemerkungClick(int Nummer);
    // The popup of a note button at Pos of the button; its entry moves all notes (Alle) or only the
    // unacknowledged ones.
    void NotizPopup(QWidget* Knopf, const QPoint& Pos, bool Alle);
    // Moves notes into the property's TEXT: all of them, or only the unacknowledged ones.
    void NotizenZurInfo(bool Alle);
    void UpdateNotizButtons();
    void ShapeColorClick();
    void UpdateShapeColor();
    // The invoice actions.
    void TBRechNeuClick();
    void TBRechErstellenClick();
    void TBRechUebernehmenClick();
    void TBRechAusbuchenClick();
    void TBRechStornierenClick();
    void TBMahnungClick();
    void TBRechAdrClick();
    void StrStatusDblClick();
    // The SEPA mandate of the recipient; afterwards the payment kind follows the IBAN.
    void PASepaDblClick();
    // Option 90, the two-line invoice list, switched.
    void PopRechnungClick();
    // The open amount of an invoice row (0-based) is picked up, and put down on another one: the two
    // invoices are offset against each other. False when the row cannot take it.
    void OffenZiehen(int Zeile);
    bool OffenAblegen(int Zeile);

    QWidget* Control(const QString& Name) const;
    TZPDBComboBox* DBModus = nullptr;
    TZPDBComboBox* DBZahlungsart = nullptr;
    TZPDBComboBox* DBFormular = nullptr;
    TZPDBComboBox* DBVerrechnungsart = nullptr;
    TZPDBGrid* GridAlteRechnung = nullptr;
    QGroupBox* GBBestellung = nullptr;
    // The master page's groups; the upper layers add their rows below the ones of this part.
    QGroupBox* GPEmpfaenger = nullptr;
    QGroupBox* GBVerrechnung = nullptr;
    QGroupBox* GBKehrung = nullptr;
    QWidget* ShapeColor = nullptr;
    QMenu* PopupNotiz = nullptr;

private:
    void buildStamm(QWidget* Page);
    void buildInfo(QWidget* Page);
    void buildRechnung(QWidget* Page);
    void buildInfoBox();
    TDMObjektLeistung* module() const;
    data::DataSet* rechnungen() const;
    bool rechnungDa() const;
    void autoSave();

    TFOObjektLeistung* m_window;
    // The invoice whose open amount is being dragged.
    QVariant m_offenID;
    QVariant m_offenFirma;
    // The button the notes popup was opened on moves all notes.
    bool m_notizAlle = false;
};
