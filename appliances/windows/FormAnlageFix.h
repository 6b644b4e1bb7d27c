#pragma once

#include "appliances/windows/FormAnlage.h"

#include <QList>
#include <QStringList>
#include <functional>

class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class TDBText;
class TZPDBCheckBox;
class TZPDBEdit;
class TZPDBRadioButton;

// One visual-check row: the measurement column and its caption in each regional variant (nullptr:
// the row is not part of that variant).
struct TSichtpruefungZeile
{
    int Nr;
    const char* Spalte;
    const char* Sonst;
    const char* NOe;
    const char* Stmk;
};
extern const TSichtpruefungZeile kSichtpruefungZeilen[16];

// What a fuel kind shows on the appliance pages.
struct TBrennstoffAnsicht
{
    QChar Art;
    int Auswahlliste; // 0: unchanged
    bool Oel, Tank, Gas, Fest;
    const char* TankTitel; // nullptr: unchanged
    const char* TankEinheit;
    const char* NummerText;
    bool OhneKessel;
};
// The look of that kind; nullptr for an unknown kind.
const TBrennstoffAnsicht* BrennstoffAnsicht(const QString& Art);

// Which values of a measurement are above their limits.
struct TAnlageUrteil
{
    bool hA = false;
    bool Verlust = false;
    bool COunverd = false;
    bool COBezug = false;
    bool Russ = false;
};
TAnlageUrteil AnlageUrteil(double hA, double Verlust, double hAN, int Grenzwerttyp, double COunverd, double COBezug,
                           double COGrenz, double Russ, double RussGrenz);

// The appliance window with designed pages, for firms without masks of their own: the flue page, the
// appliance pages, the measurement in the regional variant of the configured region and the defect.
class TFOAnlageFix : public TFOAnlage
{
    Q_OBJECT

public:
    explicit TFOAnlageFix(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOAnlageFix"));
    ~TFOAnlageFix() override;

    void AfterConstruction() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    void BrennstoffChanged(const QString& Art) override;
    void ShowNode(int Ebene, const QVariant& ID) override;

    // "Stmk" (region 7), "NÖ" (1) or "Sonst".
    QString Variante() const { return m_variante; }
    void SetRegion(int Land);
    // The measured values (false) or the visual check (true).
    void ZeigeSichtpruefung(bool Sicht);
    bool SichtpruefungSichtbar() const { return m_sicht; }
    // Part load in every box, or full load.
    void SetTeillast(bool Teillast);
    void SetEinheit(int Einheit);
    void ApplyUrteil(const TAnlageUrteil& Urteil);
    void BerechneUrteil();
    void RundEckig(bool Rund);
    void BerechneRaum();
    void BerechneQuerschnitt();
    void BoegenEingeben();
    void MaengelAnlegen();
    // The address-book entries of the appliance's installer and of the measurement's tester.
    void InstallateurAdresse();
    void PrueferAdresse();

    // The calculators; programs and tests may put in their own (false: cancelled).
    std::function<bool(bool Querschnitt, double& Wert)> Rechner;
    std::function<bool(QString& Text)> BogenDialog;

    // Pages and groups.
    QWidget *TABRauchfang = nullptr, *TABKesseldaten = nullptr, *TABVerbindung = nullptr, *TABAllgemein = nullptr,
            *TABMessung = nullptr, *TABMangel = nullptr;
    QWidget *PAOel = nullptr, *GBTank = nullptr, *GBGas = nullptr, *PAFest = nullptr;
    QGroupBox* GBTankBox = nullptr;
    QLabel *LblTankEinheit = nullptr, *LblTankNummer = nullptr, *LblGasEinheit = nullptr;
    int Auswahlliste() const { return m_auswahlliste; }
    QStackedWidget* Varianten = nullptr;
    QWidget *VarSonst = nullptr, *VarNOe = nullptr, *VarStmk = nullptr;
    QWidget *MessNOeAlt = nullptr, *MessNOe2015 = nullptr, *SichtNOeAlt = nullptr, *SichtNOe2015 = nullptr;
    QLabel *LblNurFest = nullptr, *LblNurOelGas = nullptr;
    QRadioButton *RBRund = nullptr, *RBEckig = nullptr;
    QLabel *LblDurchmesser = nullptr;
    TZPDBEdit *EDDurchmesser1 = nullptr, *EDDurchmesser2 = nullptr;
    TZPDBCheckBox *CBNebenluft = nullptr, *CBExplosion = nullptr;
    QWidget* PAKlappeImFang = nullptr;
    QGroupBox* GBAbbrand = nullptr;
    TZPDBRadioButton* RBUnterdruck = nullptr;
    TZPDBEdit* EDDatum = nullptr;
    TZPDBEdit* EDFangNotiz = nullptr;
    QWidget *PARaum = nullptr, *PAQuerschnitt = nullptr, *PARegelungAuto = nullptr;
    TZPDBRadioButton* RBRegelungAuto = nullptr;
    QLabel *LblGasTyp = nullptr, *LblPartei = nullptr;

    // Every measured-values box: its edits with their full-load field, its load choice and labels.
    struct MessBox
    {
        QString Name;
        QWidget* Box = nullptr;
        QList<TZPDBEdit*> Edits;
        QStringList Vollast;
        QStringList Teillast;
        QRadioButton* RBVollast = nullptr;
        QRadioButton* RBTeillast = nullptr;
        QLabel* LblCO = nullptr;
        QLabel* LblNOx = nullptr;
        QList<TDBText*> Werte;
    };
    const QList<MessBox>& MessBoxen() const { return m_boxen; }
    // The row of a visual-check box by its column, nullptr when the box has none.
    QWidget* SichtZeile(QWidget* Box, const QString& Spalte) const;
    QWidget* SichtBox(const QString& Variante) const;

protected:
    void CalcChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFlue();
    void buildAppliance();
    void buildMessung();
    QWidget* buildMessBox(const QString& Name, bool Stmk, bool Noe2015);
    QWidget* buildSichtBox(const QString& Name, int Spalte, bool Noe2015);
    void updateVisibility();
    void applyVariant();

    QString m_variante = QStringLiteral("Sonst");
    QString m_brennstoff;
    int m_land = 0;
    int m_auswahlliste = 0;
    bool m_sicht = false;
    bool m_teillast = false;
    bool m_settingLoad = false;
    QList<MessBox> m_boxen;
    QHash<QString, QWidget*> m_sichtBoxen;
};

// "Technische Daten": the fixed appliance form on an appliance module of its own.
class TFOAnlageDlg : public TFOAnlageFix
{
    Q_OBJECT

public:
    explicit TFOAnlageDlg(QWidget* owner = nullptr);
    ~TFOAnlageDlg() override;
    TDMAnlage* EigenesModul() const { return m_modul; }

private:
    TDMAnlage* m_modul = nullptr;
};

// Registers "TFOAnlage", "TFOAnlageFix" and "TFOAnlageDlg" with the window factory.
void RegisterApplianceWindows();
