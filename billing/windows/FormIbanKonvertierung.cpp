#include "billing/windows/FormIbanKonvertierung.h"

#include "billing/windows/DatenSepaKonvertierung.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/system/ShellRoutines.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kIbanDateiFilter = QStringLiteral("Textdatei (*.txt);;Alle (*.*)");

TZPGridColumn ibanSpalte(const char* field, const char* title, int width)
{
    TZPGridColumn c;
    c.FieldName = QString::fromLatin1(field);
    c.Title = QString::fromUtf8(title);
    c.Width = width;
    return c;
}

} // namespace

TFOIbanKonvertierung::TFOIbanKonvertierung(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Hilfsprogramm zur IBAN-Konvertierung"));
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);

    // "Datei für Bank erstellen"
    auto* seite1 = new QWidget(PageControl);
    seite1->setObjectName(QStringLiteral("TSAnfrage"));
    auto* l1 = new QVBoxLayout(seite1);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Zu ändernde BLZ:"), seite1));
    EDBlz = new QLineEdit(seite1);
    EDBlz->setObjectName(QStringLiteral("EDBlz"));
    EDBlz->setToolTip(QStringLiteral("Bankleitzahl, die geändert wird."));
    EDBlz->setInputMask(QStringLiteral("00000;_"));
    EDBlz->setMaximumWidth(EDBlz->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 24);
    kopf->addWidget(EDBlz);
    BtnKundenLaden = new QPushButton(QStringLiteral("Kunden laden"), seite1);
    BtnKundenLaden->setObjectName(QStringLiteral("BtnKundenLaden"));
    kopf->addWidget(BtnKundenLaden);
    kopf->addStretch(1);
    l1->addLayout(kopf);
    GRKunden = new TZPDBGrid(seite1);
    GRKunden->setObjectName(QStringLiteral("GRKunden"));
    GRKunden->SetColumns({ibanSpalte("KUNDE", "Kunde", 80), ibanSpalte("NAME", "Name", 200),
                          ibanSpalte("IBAN", "IBAN", 170), ibanSpalte("BIC", "BIC", 100),
                          ibanSpalte("STRASSE", "Straße", 150), ibanSpalte("HAUSNR", "Hausnr.", 60),
                          ibanSpalte("PLZ", "PLZ", 50), ibanSpalte("ORT", "Ort", 120),
                          ibanSpalte("STAAT", "Staat", 40), ibanSpalte("AKTIV", "Aktiv", 40)});
    l1->addWidget(GRKunden, 1);
    auto* fuss = new QHBoxLayout;
    fuss->addWidget(new QLabel(QStringLiteral("An Bank"), seite1));
    EDBank = new QLineEdit(seite1);
    EDBank->setObjectName(QStringLiteral("EDBank"));
    EDBank->setToolTip(QStringLiteral("Name der Bank an die die Datei gesendet wird"));
    EDBank->setMaxLength(38);
    fuss->addWidget(EDBank, 1);
    BtnDateiErstellen = new QPushButton(QStringLiteral("Datei erstellen"), seite1);
    BtnDateiErstellen->setObjectName(QStringLiteral("BtnDateiErstellen"));
    fuss->addWidget(BtnDateiErstellen);
    l1->addLayout(fuss);
    MEHinweis = new QPlainTextEdit(seite1);
    MEHinweis->setObjectName(QStringLiteral("MEHinweis"));
    MEHinweis->setReadOnly(true);
    MEHinweis->setMaximumHeight(MEHinweis->fontMetrics().lineSpacing() * 9 + 12);
    MEHinweis->hide();
    l1->addWidget(MEHinweis);
    PageControl->addTab(seite1, QStringLiteral("Datei für Bank erstellen"));

    // "Antwortdatei einlesen"
    auto* seite2 = new QWidget(PageControl);
    seite2->setObjectName(QStringLiteral("TSAntwort"));
    auto* l2 = new QVBoxLayout(seite2);
    auto* leiste = new QHBoxLayout;
    BtnDateiEinlesen = new QPushButton(QStringLiteral("Datei einlesen"), seite2);
    BtnDateiEinlesen->setObjectName(QStringLiteral("BtnDateiEinlesen"));
    leiste->addWidget(BtnDateiEinlesen);
    CBOk = new QCheckBox(QStringLiteral("OK anzeigen"), seite2);
    CBOk->setObjectName(QStringLiteral("CBOk"));
    CBOk->setToolTip(QStringLiteral("Zeigt alle korrekten Datensätze an"));
    CBOk->setChecked(true);
    CBFehler = new QCheckBox(QStringLiteral("Fehler anzeigen"), seite2);
    CBFehler->setObjectName(QStringLiteral("CBFehler"));
    CBFehler->setToolTip(QStringLiteral("Zeigt alle fehlerhaften Konten an"));
    CBFehler->setChecked(true);
    BtnDrucken = new QPushButton(QStringLiteral("Ergebnis drucken"), seite2);
    BtnDrucken->setObjectName(QStringLiteral("BtnDrucken"));
    TBSuche = new QToolButton(seite2);
    TBSuche->setObjectName(QStringLiteral("TBSuche"));
    TBSuche->setText(QStringLiteral("Suchen"));
    TBSuche->setToolTip(QStringLiteral("Sucht das Objekt (F11)"));
    TBSuche->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
    TBSuche->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    leiste->addWidget(CBOk);
    leiste->addWidget(CBFehler);
    leiste->addWidget(BtnDrucken);
    leiste->addStretch(1);
    leiste->addWidget(TBSuche);
    for (QWidget* w :
         {static_cast<QWidget*>(CBOk), static_cast<QWidget*>(CBFehler), static_cast<QWidget*>(BtnDrucken)})
        w->hide();
    l2->addLayout(leiste);
    GRListe = new TZPDBGrid(seite2);
    GRListe->setObjectName(QStringLiteral("GRListe"));
    GRListe->SetColumns({ibanSpalte("KUNDE", "Kunde", 80), ibanSpalte("Name", "Name", 200),
                         ibanSpalte("BICAlt", "BIC alt", 100), ibanSpalte("IBANAlt", "IBAN alt", 170),
                         ibanSpalte("BIC", "BIC", 100), ibanSpalte("IBAN", "IBAN", 170),
                         ibanSpalte("Status", "Status", 50), ibanSpalte("Meldung", "Meldung", 200)});
    l2->addWidget(GRListe, 1);
    PageControl->addTab(seite2, QStringLiteral("Antwortdatei einlesen"));

    auto guarded = [this](void (TFOIbanKonvertierung::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                ShowError(e);
            }
        };
    };
    connect(BtnKundenLaden, &QPushButton::clicked, this, guarded(&TFOIbanKonvertierung::BtnKundenLadenClick));
    connect(BtnDateiErstellen, &QPushButton::clicked, this,
            guarded(&TFOIbanKonvertierung::BtnDateiErstellenClick));
    connect(BtnDateiEinlesen, &QPushButton::clicked, this,
            guarded(&TFOIbanKonvertierung::BtnDateiEinlesenClick));
    connect(CBOk, &QCheckBox::clicked, this, guarded(&TFOIbanKonvertierung::FilterClick));
    connect(CBFehler, &QCheckBox::clicked, this, guarded(&TFOIbanKonvertierung::FilterClick));
    connect(BtnDrucken, &QPushButton::clicked, this, guarded(&TFOIbanKonvertierung::BtnDruckenClick));
    connect(TBSuche, &QToolButton::clicked, this, guarded(&TFOIbanKonvertierung::SucheKunde));
    GRListe->OnDblClick = [this] {
        try {
            SucheKunde();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    };
    resize(900, 560);
}

TFOIbanKonvertierung::~TFOIbanKonvertierung()
{
    // The grids must not follow data sets that go with the module.
    GRKunden->SetDataSource(nullptr);
    GRListe->SetDataSource(nullptr);
}

void TFOIbanKonvertierung::InitControls()
{
    TFOBasisMain::InitControls();
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMSepaKonvertierung>(this));
}

void TFOIbanKonvertierung::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    m_module = qobject_cast<TDMSepaKonvertierung*>(GetDataModule());
    if (!m_module) return;
    GRKunden->SetDataSource(m_module->SRMaster);
    GRListe->SetDataSource(m_module->SRListe);
}

void TFOIbanKonvertierung::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F11 && PageControl->currentIndex() == 1) {
        try {
            SucheKunde();
        } catch (const std::exception& e) {
            ShowError(e);
        }
        return;
    }
    TFOBasisMain::FormKeyDown(Key, Shift);
}

void TFOIbanKonvertierung::BtnKundenLadenClick()
{
    if (m_module) m_module->LadeKunden(EDBlz->text());
}

void TFOIbanKonvertierung::BtnDateiErstellenClick()
{
    if (!m_module) return;
    const QString datei = OnSaveFileName
                              ? OnSaveFileName(this)
                              : QFileDialog::getSaveFileName(this, QStringLiteral("Datei erstellen"),
                                                             QString(), kIbanDateiFilter);
    if (datei.isEmpty()) return;
    if (!m_module->SchreibeAnfrage(datei, EDBank->text())) return;
    MEHinweis->setPlainText(
        QStringList{QStringLiteral("Die Datei \"%1\" wurde nun erstellt.").arg(datei),
                    QStringLiteral("Bitte senden sie diese Datei an den Kundenbetreuer ihrer Bank."),
                    QString(), QStringLiteral("Vorgangsweise:"),
                    QStringLiteral("Der Ordner mit der erstellten Datei wurde automatisch geöffnet."),
                    QStringLiteral("Klicken sie mit der rechten Maustaste auf die Datei und wählen sie "
                                   "\"Senden an\" - \"Email-Empfänger\"."),
                    QStringLiteral("Es wird eine Email mit der Datei als Anhang geöffnet. Geben sie nun die "
                                   "Emailadresse des Kundenbetreuers"),
                    QStringLiteral("an und schicken sie die Datei mit der Bitte um SEPA-Konvertierung.")}
            .join(u'\n'));
    MEHinweis->show();
    if (OnShowFile)
        OnShowFile(datei);
    else
        ShowFileInExplorer(datei);
    ShowMessageDlg(
        QStringLiteral("Datei wurde erstellt. Beachten sie die Hinweise zur Weiterleitung an die Bank!"),
        TMsgDlgType::Information, mbOK);
}

void TFOIbanKonvertierung::BtnDateiEinlesenClick()
{
    if (!m_module) return;
    const QString datei = OnOpenFileName
                              ? OnOpenFileName(this)
                              : QFileDialog::getOpenFileName(this, QStringLiteral("Datei einlesen"),
                                                             QString(), kIbanDateiFilter);
    if (datei.isEmpty()) return;
    m_module->LeseAntwort(datei);
    for (QWidget* w :
         {static_cast<QWidget*>(CBOk), static_cast<QWidget*>(CBFehler), static_cast<QWidget*>(BtnDrucken)})
        w->show();
    FilterClick();
    ShowMessageDlg(QStringLiteral("Datei wurde fertig eingelesen. Beachten sie die Hinweise!"),
                   TMsgDlgType::Information, mbOK);
}

void TFOIbanKonvertierung::FilterClick()
{
    if (m_module) m_module->SetListFilter(CBOk->isChecked(), CBFehler->isChecked());
}

void TFOIbanKonvertierung::BtnDruckenClick()
{
    GRListe->ShowPrintPreview();
}

void TFOIbanKonvertierung::SucheKunde()
{
    if (!m_module || !m_module->TAListe->Active() || m_module->TAListe->IsEmpty()) return;
    const QString kunde = NamedText(m_module->TAListe, "KUNDE");
    if (kunde.isEmpty()) return;
    SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("KUNDE"), kunde}, this);
}

void RegisterIbanKonvertierungWindow()
{
    RegisterWindowClass(QStringLiteral("TFOIbanKonvertierung"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOIbanKonvertierung>(owner);
    });
}
