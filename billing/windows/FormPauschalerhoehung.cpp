#include "billing/windows/FormPauschalerhoehung.h"

#include "billing/windows/DatenPauschalerhoehung.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/data/GermanFormat.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <optional>

TFOPauschalerhoehung::TFOPauschalerhoehung(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Pauschalerhöhung durchführen"));
    auto* layout = new QVBoxLayout(this);
    // A window of fixed size: its content decides it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* art = new QHBoxLayout;
    RBErhoehung = new QRadioButton(QStringLiteral("Erhöhung"), this);
    RBErhoehung->setObjectName(QStringLiteral("RBErhoehung"));
    RBErhoehung->setChecked(true);
    RBSenkung = new QRadioButton(QStringLiteral("Senkung     um"), this);
    RBSenkung->setObjectName(QStringLiteral("RBSenkung"));
    EDProzent = new TZPFloatEdit(this);
    EDProzent->setObjectName(QStringLiteral("EDProzent"));
    EDProzent->SetDisplayMode(TDisplayMode::dmPercent);
    EDProzent->SetScale(3);
    EDProzent->SetValue(0);
    EDProzent->setMinimumWidth(EDProzent->fontMetrics().horizontalAdvance(QStringLiteral("0.000,000 %")) +
                               16);
    auto* richtung = new QVBoxLayout;
    richtung->addWidget(RBErhoehung);
    richtung->addWidget(RBSenkung);
    art->addLayout(richtung);
    art->addWidget(EDProzent, 0, Qt::AlignBottom);
    art->addStretch(1);
    layout->addLayout(art);

    RBRunden = new QGroupBox(QStringLiteral("Runden auf "), this);
    RBRunden->setObjectName(QStringLiteral("RBRunden"));
    m_rundung = new QButtonGroup(RBRunden);
    auto* runden = new QVBoxLayout(RBRunden);
    const char* const rundungen[] = {"Runden auf 10 Cent", "Runden auf 1 Euro", "Abrunden auf 10 Cent",
                                     "Abrunden auf 1 Euro", "Nicht runden"};
    for (int i = 0; i < 5; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(rundungen[i]), RBRunden);
        rb->setObjectName(QStringLiteral("RBRunden%1").arg(i));
        m_rundung->addButton(rb, i);
        runden->addWidget(rb);
    }
    SetRundungsArt(int(TPauschalRundung::Runden10Cent));
    layout->addWidget(RBRunden);

    auto* auswahl = new QGridLayout;
    CBObjekt = new QCheckBox(QStringLiteral("Objektpauschalen erhöhen"), this);
    CBObjekt->setObjectName(QStringLiteral("CBObjekt"));
    CBObjekt->setChecked(true);
    CBLeistung = new QCheckBox(QStringLiteral("Leistungspauschalen erhöhen"), this);
    CBLeistung->setObjectName(QStringLiteral("CBLeistung"));
    CBLeistung->setChecked(true);
    EDJahr = new QSpinBox(this);
    EDJahr->setObjectName(QStringLiteral("EDJahr"));
    EDJahr->setRange(1900, 2999);
    auto* jahrLabel = new QLabel(QStringLiteral("Jahr:"), this);
    jahrLabel->setBuddy(EDJahr);
    auswahl->addWidget(CBObjekt, 0, 0, 1, 3);
    auswahl->addWidget(CBLeistung, 1, 0);
    auswahl->addWidget(jahrLabel, 1, 1, Qt::AlignRight);
    auswahl->addWidget(EDJahr, 1, 2);
    auto* summeLabel = new QLabel(QStringLiteral("Pauschalsumme:"), this);
    LblSumme = new QLabel(this);
    LblSumme->setObjectName(QStringLiteral("LblSumme"));
    LblSumme->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auswahl->addWidget(summeLabel, 2, 0);
    auswahl->addWidget(LblSumme, 2, 1, 1, 2);
    layout->addLayout(auswahl);

    auto* knoepfe = new QHBoxLayout;
    BtnOK = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-ok-apply")),
                            QStringLiteral("Durchführen"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnSave =
        new QPushButton(QIcon::fromTheme(QStringLiteral("document-save")), QStringLiteral("Speichern"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setToolTip(QStringLiteral("Änderungen speichern"));
    BtnSave->setEnabled(false);
    BtnCancel =
        new QPushButton(QIcon::fromTheme(QStringLiteral("window-close")), QStringLiteral("Schliessen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setToolTip(QStringLiteral("Fenster schließen"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnOK);
    knoepfe->addWidget(BtnSave);
    knoepfe->addWidget(BtnCancel);
    layout->addLayout(knoepfe);

    connect(BtnOK, &QPushButton::clicked, this, &TFOPauschalerhoehung::BtnOKClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFOPauschalerhoehung::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFOPauschalerhoehung::BtnCancelClick);
    connect(CBLeistung, &QCheckBox::clicked, this, &TFOPauschalerhoehung::CBLeistungClick);
    connect(EDJahr, &QSpinBox::editingFinished, this, &TFOPauschalerhoehung::ZeigeSumme);
}

TFOPauschalerhoehung::~TFOPauschalerhoehung() = default;

TDMPauschalerhoehung* TFOPauschalerhoehung::Module() const
{
    return qobject_cast<TDMPauschalerhoehung*>(GetDataModule());
}

int TFOPauschalerhoehung::RundungsArt() const
{
    return m_rundung->checkedId();
}

void TFOPauschalerhoehung::SetRundungsArt(int Art)
{
    if (QAbstractButton* rb = m_rundung->button(Art)) rb->setChecked(true);
}

void TFOPauschalerhoehung::InitControls()
{
    TFOBasisMain::InitControls();
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMPauschalerhoehung>(this));
}

void TFOPauschalerhoehung::AfterConstruction()
{
    TFOBasisMain::AfterConstruction();
    const int jahr = GetWorkingYear();
    EDJahr->setValue(jahr > 0 ? jahr : ProgramNow().date().year());
    CBLeistungClick();
    ZeigeSumme();
}

void TFOPauschalerhoehung::UpdateControls()
{
    TFOBasisMain::UpdateControls();
    TWindowModule* module = GetDataModule();
    BtnSave->setEnabled(module && module->UpdatesPending());
}

void TFOPauschalerhoehung::ZeigeSumme()
{
    TDMPauschalerhoehung* dm = Module();
    if (!dm) return;
    try {
        LblSumme->setText(data::FloatToStrCurrency(dm->Pauschalsumme(EDJahr->value()) * 1.2));
    } catch (const std::exception& e) {
        LblSumme->clear();
        ShowError(e);
    }
}

void TFOPauschalerhoehung::BtnOKClick()
{
    TDMPauschalerhoehung* dm = Module();
    if (!dm || EDProzent->Empty() || EDProzent->Value() == 0) return;
    const bool erhoehung = RBErhoehung->isChecked();
    const int rundung = RundungsArt();
    const int jahr = EDJahr->value();
    const double prozent = EDProzent->Value();
    bool gelaufen = false;
    std::optional<ERuVexaError> fehler;
    {
        TBusyCursor busy;
        try {
            if (CBObjekt->isChecked()) {
                dm->UpdateObjektPauschalen(erhoehung, rundung, jahr, prozent);
                gelaufen = true;
            }
            if (CBLeistung->isChecked()) {
                dm->UpdateLeistungsPauschalen(erhoehung, rundung, jahr, prozent);
                gelaufen = true;
            }
        } catch (const ERuVexaError& e) {
            fehler.emplace(e.message());
        }
    }
    if (fehler) {
        // What ran before the error waits in the transaction: the user saves or undoes it.
        UpdateControls();
        ZeigeSumme();
        ShowError(*fehler);
        return;
    }
    if (!gelaufen || !dm->UpdatesPending()) return;
    BtnSave->setEnabled(true);
    ShowMessageDlg(QStringLiteral("Pauschalerhöhung wurde korrekt durchgeführt."), TMsgDlgType::Information,
                   mbOK);
    ZeigeSumme();
}

void TFOPauschalerhoehung::BtnSaveClick()
{
    SaveChanges();
    UpdateControls();
    ZeigeSumme();
}

void TFOPauschalerhoehung::BtnCancelClick()
{
    close();
}

void TFOPauschalerhoehung::CBLeistungClick()
{
    EDJahr->setEnabled(CBLeistung->isChecked());
}

void TFOPauschalerhoehung::FormCloseQuery(bool& CanClose)
{
    TWindowModule* module = GetDataModule();
    if (!module) return;
    if (!module->UpdatesPending()) {
        module->PrepareClose();
        return;
    }
    CanClose = true;
    int answer = ShowMessageDlg(QStringLiteral("Änderungen nicht gespeichert!\n\rJetzt speichern ?"),
                                TMsgDlgType::Information, mbYes | mbNo | mbCancel);
    if (answer == mrCancel)
        answer = ShowMessageDlg(
            QStringLiteral("Daten müssen vorher gespeichert werden.\n\rWollen Sie jetzt speichern?"),
            TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
    if (answer != mrCancel) module->PrepareClose();
    if (answer == mrYes) {
        SaveChanges();
        if (!LastSaveSucceeded()) CanClose = false;
    } else if (answer == mrNo) {
        CancelChanges();
        // The undo asks once more; kept changes would be committed with the module when the window goes.
        if (module->UpdatesPending()) CanClose = false;
    } else {
        CanClose = false;
    }
    UpdateControls();
    CanCloseAll = CanCloseAll && CanClose;
}

void RegisterPauschalerhoehungWindow()
{
    RegisterWindowClass(QStringLiteral("TFOPauschalerhoehung"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOPauschalerhoehung>(owner);
    });
}
