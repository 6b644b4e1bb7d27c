#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class TFRSelectLeistungColor;
class TZPDataSource;

// "VexaGeselle - Optionen": what recording done, not done and refused writes (the month codes and a
// sweep attempt service with its tariff) and what the recording window shows.
class TFOOptionenGeselle : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOOptionenGeselle)

public:
    explicit TFOOptionenGeselle(QWidget* owner = nullptr);
    ~TFOOptionenGeselle() override;

    TZPDataSource* SRTarif = nullptr;
    TFRSelectLeistungColor* FRColorErledigt = nullptr;
    TFRSelectLeistungColor* FRColorNichtErledigt = nullptr;
    TFRSelectLeistungColor* FRColorVerweigert = nullptr;
    QCheckBox* CBExtraNichtErledigt = nullptr;
    QCheckBox* CBExtraVerweigert = nullptr;
    QCheckBox* CBLeistungen = nullptr;
    QCheckBox* CBSonderarbeiten = nullptr;
    QCheckBox* CBNachkehrtermin = nullptr;
    QCheckBox* CBLockMonat = nullptr;
    QCheckBox* CBOhneTermin = nullptr;
    QPushButton* BtnOK = nullptr;

    // While the controls are preset, ticking an attempt box asks for no tariff.
    void BeginVoreinstellung() { ++m_voreinstellung; }
    void EndVoreinstellung() { --m_voreinstellung; }
    // Ticked: the tariff picker on SRTarif, the box captioned with the chosen tariff; unticked: the plain
    // caption.
    void CBExtraNichtErledigtClick(QCheckBox* Sender);
    // The tariff in the caption of an attempt box: the text between "(" and ")", empty without.
    static QString TarifAusCaption(const QString& Caption);
    static QString CaptionMitTarif(const QString& Tarif);
    // The tariff the tariff list stands on.
    QString AktuellerTarif() const;

    // The tariff picker "Tarif auswählen": the tariff it shows when closed. Tests put in their own.
    std::function<QString(TFOOptionenGeselle& Owner)> TarifDialog;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_voreinstellung = 0;
};
