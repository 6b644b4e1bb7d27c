#pragma once

#include "shell/loadlist/FormBasisLoadDetailObjekte.h"

#include <QDate>
#include <QVariant>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDBField;
class TDMGeselle;
class TFOOptionenGeselle;
class TUpDown;
class TZPDateEdit;
class TZPDBGrid;
class TZPDBText;
class TZPLookupEdit;
class TZPTimeComboBox;

// "Erledigte Arbeit eintragen": a day's objects recorded one by one (or selected rows at once) as done,
// not done or refused, with the day, time and employee of the work, the services and tasks it covered
// and the months of each service's schedule. What the three kinds write, and what the window shows,
// are options kept in the window's form storage.
class TFOBasisGeselle : public TFOBasisLoadDetailObjekte
{
    Q_OBJECT

public:
    explicit TFOBasisGeselle(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("FOBasisGeselle"));
    ~TFOBasisGeselle() override;

    // The missing-day warning.
    static const QString kKeinKehrtag;

    TZPBitBtn* BtnKassa = nullptr;
    TZPBitBtn* BtnAddLeistung = nullptr;
    TZPBitBtn* BtnDelLeistung = nullptr;
    QLabel* LbListenNr = nullptr;
    QComboBox* CBListenNr = nullptr;
    TZPDateEdit* EDFilterDatum = nullptr;
    QCheckBox* CBDatumFilter = nullptr;
    QLineEdit* EDFilterMitarbeiter = nullptr;
    QCheckBox* CBFilterMitarbeiter = nullptr;
    TZPDBText* LblTitelname = nullptr;
    TZPDBText* LblName2 = nullptr;
    TZPDBText* LblAdresse = nullptr;
    QPushButton* BtnEdit = nullptr;
    QPlainTextEdit* EDMemo = nullptr;
    QFrame* PAWork = nullptr;
    QFrame* PAWorkLeistung = nullptr;
    TZPDBGrid* GridLeistung = nullptr;
    QFrame* PAWorkEvidenz = nullptr;
    TZPDBGrid* GridEvidenz = nullptr;
    QLabel* LblKehrung = nullptr;
    QLineEdit* EDErledigt = nullptr;
    TUpDown* UDDatum = nullptr;
    QLabel* LblNext = nullptr;
    QLineEdit* EDPlan = nullptr;
    TZPLookupEdit* EDMitarbeiter = nullptr;
    TUpDown* UDMitarbeiter = nullptr;
    TZPTimeComboBox* EDTime = nullptr;
    QCheckBox* CBNichtFaellig = nullptr;
    QFrame* PAK = nullptr;
    QFrame* PAColK = nullptr;
    QFrame* PANK = nullptr;
    QFrame* PAColNK = nullptr;
    QLabel* LblNKTarif = nullptr;
    QFrame* PAV = nullptr;
    QFrame* PAColV = nullptr;
    QLabel* LblVTarif = nullptr;
    TZPBitBtn* BtnMonatLinks = nullptr;
    TZPBitBtn* BtnMonatRechts = nullptr;
    TDBField* DBUhrzeit = nullptr;
    TDBField* DBFreitext = nullptr;

    // Window state.
    bool WarnungGezeigt = false;
    QString LetzterMitarbeiter;
    QDate LetztesKehrdatum;

    void AfterConstruction() override;
    void DataModuleChanged() override;
    void SaveChanges() override;
    void ObjektScrolled() override;
    void RefreshMitarbeiter() override;
    void CheckEingabe(int Kind) override;
    QList<QPair<QString, QString>> ObjektColumns() const override;

    TDMGeselle* GetGeselleModule() const;

    // The stored options.
    QString KennungErledigt() const;
    QString KennungNichtErledigt() const;
    QString KennungVerweigert() const;
    // A stored flag; a value that cannot be read counts as off.
    bool StoredFlag(const QString& Name) const;
    QString StoredText(const QString& Name) const;
    void SetStored(const QString& Name, const QVariant& Value);

    void ApplyOptions();
    // One day forward or back from EDErledigt in the working year.
    void StepTag(bool Vorwaerts);
    // A quarter of an hour: Richtung 1 forward, 0 back (the sense of the day step).
    void StepUhrzeit(int Richtung);
    void FillListenNr();
    // The day of EDErledigt in the working year; invalid when it forms no date.
    QDate ErledigtDatum() const;

    // Handlers.
    void SBOptionenClick();
    void PAColKMouseDown(QFrame* Sender);
    void CBFilterChange() override;
    void TBDatLadenClick() override;
    void BtnExternLadenClick() override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    void BtnKassaClick();
    void BtnAddLeistungClick();
    void BtnDelLeistungClick();
    void BtnMonatRechtsClick(QObject* Sender);
    void UDDatumTopClick();
    void UDDatumBottomClick();
    void EDErledigtChange();
    void EDMitarbeiterChange();
    void EDTimeExit();
    void EDMemoExit();
    void BtnEditClick();
    void CBNichtFaelligClick();
    void DBUhrzeitFieldChanged();
    void GridLeistungPaintColumnCell(int Column, QColor& Background, QColor& Font);
    void FRGridGridMasterPaintColumnCell(int Column, QColor& Background, QColor& Font);
    void SichtbareSpaltenfestlegen1Click();
    void SichtbareSpaltenfestlegen2Click();

    // The options window, shown modally; tests put in their own.
    std::function<void(TFOOptionenGeselle& Dialog)> ShowOptionen;
    // The month-code picker under a colour field: false when it was not closed with OK.
    std::function<bool(QFrame* Field, QString& Code)> SelectKennung;

protected:
    bool PreviewKey(int Key, Qt::KeyboardModifiers Shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormStorageAfterRestorePlacement() override;

private:
    void saveStoredValues();
    void setFarbfeld(QFrame* Feld, const QString& Code);
    QString tagMonat(const QDate& Tag) const;
    data::DataSet* objekte() const;
};
