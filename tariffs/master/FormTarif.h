#pragma once

#include "customers/persons/FormMaskePerson.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDBLeistungsZeile;
class TDMTarif;
class TFRKommaFilter;
class TFRTarifgruppe;
class TFOTarifExplorer;
class TFORichEdit;
class TZPAppStorage;
class TZPDBCheckBox;
class TZPDBComboBox;
class TZPDBEdit;
class TZPXDBGrid;

// "Tarif / Artikelverwaltung": the tariffs with their designations, billing and planning settings and
// the dated prices per price class, whose columns follow the tariff's default type. The list can be
// narrowed by filter numbers, groups, activation and sorted by number or group. A plain tariff has no
// person of its own: the owner block stays hidden and there is no address dialog.
class TFOTarif : public TFOMaskePerson
{
    Q_OBJECT

public:
    explicit TFOTarif(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOTarif"));
    ~TFOTarif() override;

    // The tariff search of F12; returns the chosen tariff number or an empty text. By default the
    // modal "Suche nach Artikel / Tarif". Replaceable for tests.
    using SearchFunction = std::function<QString(QWidget* Parent)>;
    static void SetSearchFunction(SearchFunction Function);

    virtual TDMTarif* CreateTarifModule();
    void AfterConstruction() override;
    void InitControls() override;
    void DataModuleChanged() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void NewRecord() override;
    void InsertLine() override;
    void DeleteLine() override;
    void UpdateControls() override;
    void WindowDeactivated() override;
    bool AcceptNewRecord() override;
    TEINPersonBezeichnung* CreatePersonDialog() override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void FormCloseQuery(bool& CanClose) override;
    void ZPSourceMessage(TZPMessage& Mess) override;

    // The price captions, grid columns and suffix of the default type.
    void ApplyTariftyp(int Tariftyp);
    // The grid's hint over a column (0-based).
    QString GridHint(int Column) const;
    // The floating editor over the price grid's cell: the price-class lookup in "Preisklasse", the type
    // list in "Tariftyp", the date editor in "Datum" (0-based grid column).
    void PreisZelle(int Column);
    // Handlers.
    void Suche();
    void CBAktivClick();
    void SortChange();
    void BtnAddFilterClick();
    void BtnAddGruppeClick();
    void LblBruttoDblClick();
    void BtnPreiseKopierenClick();

    TDMTarif* Tarif() const { return m_dm; }
    TFRKommaFilter* FRFilterNr() const { return m_frFilterNr; }
    TFRTarifgruppe* FRTarifgruppe() const { return m_frTarifgruppe; }
    QCheckBox* CBAktiv() const { return m_cbAktiv; }
    QRadioButton* RBTarifnummer() const { return m_rbTarifnummer; }
    QRadioButton* RBTarifgruppe() const { return m_rbTarifgruppe; }
    QPushButton* BtnAddFilter() const { return m_btnAddFilter; }
    QPushButton* BtnAddGruppe() const { return m_btnAddGruppe; }
    QWidget* TSTarifstamm() const { return m_tsTarifstamm; }
    QWidget* TSPreise() const { return m_tsPreise; }
    QComboBox* CBTariftyp() const { return m_cbTariftyp; }
    QLabel* LblPreis(int Column) const { return m_lblPreis.at(std::size_t(Column)); }
    QLabel* LblBrutto() const { return m_lblBrutto; }
    QLabel* LblClipboard() const { return m_lblClipboard; }
    TZPXDBGrid* GridPreise() const { return m_gridPreise; }
    TZPDBCheckBox* CBVonRechts() const { return m_cbVonRechts; }
    TZPDBEdit* EDTarifNr() const { return m_edTarifNr; }
    QWidget* PARoute() const { return m_paRoute; }
    TZPDataSource* SRPreise() const { return m_srPreise; }
    QWidget* EDPreisklasse() const { return m_edPreisklasse; }
    QComboBox* CBPreisTyp() const { return m_cbPreisTyp; }
    QWidget* EDPreisDatum() const { return m_edPreisDatum; }
    // Where the price grid's column widths are kept for the user.
    TZPAppStorage* PreisStorage() const { return m_preisStorage; }
    static QString PreisLayoutSection() { return QStringLiteral("Ruvexa\\TarifPreise"); }

protected:
    QGroupBox* GPFilter() const { return m_gpFilter; }
    // The upper row of groups of the page "Tarifstamm".
    QHBoxLayout* StammOben() const { return m_stammOben; }
    QWidget* AddDBEdit(QWidget* Page, class QFormLayout* Form, const QString& Caption, const char* Field,
                       const QString& Hint = QString());
    TZPDBCheckBox* AddDBCheck(QWidget* Page, const QString& Caption, const char* Field, const QString& Hint = QString());
    // A field that holds the key of a row of one of the module's lists, shown by that row's text.
    QWidget* AddDBLookup(QWidget* Page, class QFormLayout* Form, const QString& Caption, const char* Field,
                         const char* ListName, const char* KeyField, const char* LookupField,
                         const QString& Hint = QString());
    // A field chosen from a fixed list of texts; the caller decides how a text is stored.
    TZPDBComboBox* AddDBAuswahl(QWidget* Page, class QFormLayout* Form, const QString& Caption,
                                const char* Field, const QStringList& Items);
    // A field offered the entries of a pick list (EINGABE of that type).
    QWidget* AddDBEingabe(QWidget* Page, class QFormLayout* Form, const QString& Caption, const char* Field, int Typ,
                          const QString& Hint = QString());
    // The list sources: bound to the module's lists of those names when the module comes.
    QList<QPair<TZPDataSource*, QString>> m_listSources;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    TDMTarif* m_dm = nullptr;

private:
    void buildFilter();
    void buildTarifstamm();
    void buildPreise();
    void masterChanged();
    void showBrutto();
    // The widths the user gave the price grid's columns, by field, taken from the screen.
    void keepPreisBreiten();

    QGroupBox* m_gpFilter = nullptr;
    TFRKommaFilter* m_frFilterNr = nullptr;
    TFRTarifgruppe* m_frTarifgruppe = nullptr;
    QCheckBox* m_cbAktiv = nullptr;
    QRadioButton* m_rbTarifnummer = nullptr;
    QRadioButton* m_rbTarifgruppe = nullptr;
    QPushButton* m_btnAddFilter = nullptr;
    QPushButton* m_btnAddGruppe = nullptr;
    QWidget* m_tsTarifstamm = nullptr;
    QHBoxLayout* m_stammOben = nullptr;
    QWidget* m_tsPreise = nullptr;
    TZPDBEdit* m_edTarifNr = nullptr;
    TDBLeistungsZeile* m_dbSchema = nullptr;
    QWidget* m_paRoute = nullptr;
    QComboBox* m_cbTariftyp = nullptr;
    std::array<QLabel*, 11> m_lblPreis{};
    QLabel* m_lblBrutto = nullptr;
    QLabel* m_lblClipboard = nullptr;
    TZPXDBGrid* m_gridPreise = nullptr;
    TZPDBCheckBox* m_cbVonRechts = nullptr;
    TZPDataSource* m_srPreise = nullptr;
    TZPDataSource* m_srPreisklasse = nullptr;
    QWidget* m_edPreisklasse = nullptr;
    QComboBox* m_cbPreisTyp = nullptr;
    QWidget* m_edPreisDatum = nullptr;
    TZPAppStorage* m_preisStorage = nullptr;
    QHash<QString, int> m_preisBreiten;
    // The module whose price rows keep the grid's order when they reload.
    QPointer<TDMTarif> m_preiseSortiert;
    QMetaObject::Connection m_masterConnection;
    QList<int> m_typCodes;
    int m_tariftyp = -1;
    QString m_lastTarif;
    bool m_updating = false;
};

// "Tarifverwaltung / Artikelverwaltung": the tariff window with the supplier and article pages, the
// service filter and the article explorer.
class TFOTarifArtikel : public TFOTarif
{
    Q_OBJECT

public:
    explicit TFOTarifArtikel(QWidget* owner = nullptr);
    ~TFOTarifArtikel() override;

    TDMTarif* CreateTarifModule() override;
    void DataModuleChanged() override;
    void UpdateControls() override;
    // The person button: the supplier's address-book entry, or a new one for a tariff without supplier;
    // true when the dialog closed with OK.
    bool EditPerson(bool NummerEditable) override;
    // "Adressbucheintrag bearbeiten".
    TEINPersonBezeichnung* CreatePersonDialog() override;

    void CBLeistungClick();
    void BtnExplorerClick();
    // "Formatierter Zusatztext": the rich-text window on TEXT of the tariff.
    void FormatierterText();
    // "RTF-Formatierung entfernen": TEXT stored again as plain text (a blank appended) and posted.
    void FormatierungEntfernen();
    TFORichEdit* RichEdit();

    QCheckBox* CBLeistung() const { return m_cbLeistung; }
    QPushButton* BtnExplorer() const { return m_btnExplorer; }
    QComboBox* CBKatArt() const { return m_cbKatArt; }
    QWidget* TSLieferant() const { return m_tsLieferant; }
    QWidget* TSArtikel() const { return m_tsArtikel; }
    QPushButton* BtnNeuerLieferant() const { return m_btnNeuerLieferant; }
    TFOTarifExplorer* Explorer() const;

private:
    QCheckBox* m_cbLeistung = nullptr;
    QPushButton* m_btnExplorer = nullptr;
    QWidget* m_tsLieferant = nullptr;
    QWidget* m_tsArtikel = nullptr;
    QWidget* m_paLager = nullptr;
    QPushButton* m_btnNeuerLieferant = nullptr;
    QComboBox* m_cbKatArt = nullptr;
    QVariant m_rabattLieferant;
    bool m_rabattGesetzt = false;
    QPointer<TFOTarifExplorer> m_explorer;
    QPointer<TFORichEdit> m_richEdit;
    QPushButton* m_btnFormatText = nullptr;
    QPushButton* m_btnPlainText = nullptr;
};

void RegisterTFOTarifArtikel();
