#include "planning/appointments/DialogAufgabe.h"

#include "components/controls/ZPButton.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenLoadAufgabe.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageVater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace {

const QString kAufgabeDatum = QStringLiteral("dd.MM.yyyy");

int arbeitsjahr()
{
    bool ok = false;
    const int jahr = ReadOptionText(1).trimmed().toInt(&ok);
    return ok && jahr > 0 ? jahr : QDate::currentDate().year();
}

QComboBox* liste(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

TDlgAufgabe::TDlgAufgabe(QWidget* owner, const QString& name) : TDLGBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Aufgabe"));
    LbKategorie = new QLabel(QStringLiteral("Kategorie"), PAOben());
    EDKategorie = liste(PAOben(), "EDKategorie");
    EDBezeichnung = liste(PAOben(), "EDBezeichnung");
    LbMitarbeiter = new QLabel(QStringLiteral("Zuständig"), PAOben());
    LbMitarbeiter->setObjectName(QStringLiteral("LbMitarbeiter"));
    EDMitarbeiter = liste(PAOben(), "EDMitarbeiter");
    EDPeriode = new QLineEdit(PAOben());
    EDPeriode->setObjectName(QStringLiteral("EDPeriode"));
    EDPeriode->setValidator(new QIntValidator(0, 999, EDPeriode));
    EDPeriode->setToolTip(QStringLiteral("Periode in Monaten"));
    EDPeriode->setMaximumWidth(60);
    LbFaellig = new QLabel(QStringLiteral("Fällig bis:"), PAOben());
    LbFaellig->setObjectName(QStringLiteral("LbFaellig"));
    EDFaellig = new QLineEdit(PAOben());
    EDFaellig->setObjectName(QStringLiteral("EDFaellig"));
    EDFaellig->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    EDFaellig->setMaximumWidth(110);
    auto* grid = new QGridLayout(PAOben());
    grid->addWidget(LbKategorie, 0, 0);
    grid->addWidget(EDKategorie, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), PAOben()), 1, 0);
    grid->addWidget(EDBezeichnung, 1, 1, 1, 3);
    grid->addWidget(LbMitarbeiter, 2, 0);
    grid->addWidget(EDMitarbeiter, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Periode:"), PAOben()), 3, 0);
    grid->addWidget(EDPeriode, 3, 1);
    grid->addWidget(LbFaellig, 3, 2, Qt::AlignRight);
    grid->addWidget(EDFaellig, 3, 3);
    grid->setColumnStretch(1, 1);
    SetDatum(QDate(arbeitsjahr(), 12, 31));
    LoadListen();
    EDKategorie->setEditText(QStringLiteral("Evidenz"));
    resize(420, 200);
}

TDlgAufgabe::~TDlgAufgabe() = default;

bool TDlgAufgabe::LoadListen()
{
    try {
        // The loader lives only while the lists are read.
        std::unique_ptr<TDMLoadAufgabe> loader(::CreateDataModule<TDMLoadAufgabe>(nullptr));
        QStringList texte;
        QVariantList ids;
        loader->LoadTermintypen(texte, ids);
        for (int i = 0; i < texte.size(); ++i)
            EDKategorie->addItem(texte.at(i), ids.value(i));
        loader->LoadBezeichnungen(texte, ids);
        for (int i = 0; i < texte.size(); ++i)
            EDBezeichnung->addItem(texte.at(i), ids.value(i));
        QStringList mitarbeiter;
        loader->LoadMitarbeiter(mitarbeiter);
        EDMitarbeiter->addItems(mitarbeiter);
        EDBezeichnung->setEditText(QString());
        EDMitarbeiter->setEditText(QString());
        return true;
    } catch (const std::exception& e) {
        ShowError(e);
        return false;
    }
}

void TDlgAufgabe::SetDatum(const QDate& Datum)
{
    EDFaellig->setText(Datum.isValid() ? Datum.toString(kAufgabeDatum) : QString());
}

int TDlgAufgabe::GetKategorie()
{
    const QString text = EDKategorie->currentText();
    const int i = EDKategorie->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0) {
        MessageDlg(QStringLiteral("Kategorie nicht vorhanden"), TMsgDlgType::Warning, mbOK);
        return 0;
    }
    return EDKategorie->itemData(i).toInt();
}

QVariant TDlgAufgabe::GetFaellig() const
{
    const QString text = EDFaellig->text().trimmed();
    if (text.isEmpty()) return {};
    const QDate d = QDate::fromString(text, kAufgabeDatum);
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant TDlgAufgabe::GetMitarbeiter() const
{
    const QString text = EDMitarbeiter->currentText().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(text.left(1));
}

QVariant TDlgAufgabe::GetPeriode() const
{
    bool ok = false;
    const int monate = EDPeriode->text().trimmed().toInt(&ok);
    return ok ? QVariant(monate) : QVariant();
}

void TDlgAufgabe::BtnSpeichernClick()
{
    const QString text = EDFaellig->text().trimmed();
    if (!text.isEmpty() && !QDate::fromString(text, kAufgabeDatum).isValid()) {
        MessageDlg(QStringLiteral("Bitte ein gültiges Datum (TT.MM.JJJJ) angeben."), TMsgDlgType::Error,
                   mbOK);
        EDFaellig->setFocus();
        return;
    }
    TDLGBasis::BtnSpeichernClick();
}

int TDlgAufgabe::RunModal()
{
    setWindowModality(Qt::ApplicationModal);
    SetModalResult(0);
    CenterOnScreen(this);
    return ShowAndWait();
}

bool TDlgAufgabe::Execute(QVariantList& Werte)
{
    if (RunModal() != mrOk) return false;
    Werte = {EDBezeichnung->currentText(), GetKategorie(), GetPeriode(), GetFaellig(), GetMitarbeiter()};
    return true;
}

// ---- TDlgAufgabeAnl

TDlgAufgabeAnl::TDlgAufgabeAnl(QWidget* owner) : TDlgAufgabe(owner, QStringLiteral("DlgAufgabeAnl"))
{
    setWindowTitle(QStringLiteral("Neue Sonderarbeit/Aufgabe anlegen"));
    CBDurchgefuehrt = new QCheckBox(QStringLiteral("Durchgeführt am:"), PAOben());
    CBDurchgefuehrt->setObjectName(QStringLiteral("CBDurchgefuehrt"));
    if (auto* grid = qobject_cast<QGridLayout*>(PAOben()->layout()))
        grid->addWidget(CBDurchgefuehrt, 4, 2, 1, 2);
    connect(CBDurchgefuehrt, &QCheckBox::toggled, this, [this] { CBDurchgefuehrtClick(); });
    CBDurchgefuehrt->setChecked(true);
    CBDurchgefuehrtClick();
    SetDatum(QDate::currentDate());
}

TDlgAufgabeAnl::~TDlgAufgabeAnl() = default;

void TDlgAufgabeAnl::CBDurchgefuehrtClick()
{
    const bool durchgefuehrt = CBDurchgefuehrt->isChecked();
    LbFaellig->setText(durchgefuehrt ? QStringLiteral("Durchgeführt am:") : QStringLiteral("Fällig bis:"));
    LbMitarbeiter->setText(durchgefuehrt ? QStringLiteral("Durchgeführt von") : QStringLiteral("Zuständig"));
}

void TDlgAufgabeAnl::SetKategorien(const QStringList& Namen)
{
    // The caller's names replace the list; a name the database list knows keeps its type ID.
    QHash<QString, QVariant> ids;
    for (int i = 0; i < EDKategorie->count(); ++i)
        ids.insert(EDKategorie->itemText(i), EDKategorie->itemData(i));
    const QString text = EDKategorie->currentText();
    EDKategorie->clear();
    for (const QString& name : Namen)
        EDKategorie->addItem(name, ids.value(name));
    EDKategorie->setEditText(text);
}

void TDlgAufgabeAnl::SetBezeichnung(const QString& Text)
{
    EDBezeichnung->setEditText(Text);
}

void TDlgAufgabeAnl::SetKategorie(const QString& Name)
{
    const int i = EDKategorie->findText(Name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i >= 0) EDKategorie->setCurrentIndex(i);
    EDKategorie->setEditText(Name);
}

void TDlgAufgabeAnl::SetPeriode(const QVariant& Monate)
{
    EDPeriode->setText(Monate.isNull() || !Monate.isValid() ? QString() : QString::number(Monate.toInt()));
}

void TDlgAufgabeAnl::SetDurchgefuehrt(bool Value)
{
    CBDurchgefuehrt->setChecked(Value);
}

int TDlgAufgabeAnl::Execute()
{
    return RunModal();
}

QString TDlgAufgabeAnl::Bezeichnung() const
{
    return EDBezeichnung->currentText();
}

QString TDlgAufgabeAnl::Kategorie() const
{
    return EDKategorie->currentText();
}

QVariant TDlgAufgabeAnl::Datum() const
{
    return GetFaellig();
}

QVariant TDlgAufgabeAnl::Periode() const
{
    return GetPeriode();
}

QString TDlgAufgabeAnl::Mitarbeiter() const
{
    return GetMitarbeiter().toString();
}

bool TDlgAufgabeAnl::Durchgefuehrt() const
{
    return CBDurchgefuehrt->isChecked();
}

void RegisterAufgabeDialoge()
{
    RegisterNeighbour<IWerteDialog>(QStringLiteral("TDlgAufgabe"), [](QWidget* parent) -> IWerteDialog* {
        return TFOVater::CreateForm<TDlgAufgabe>(parent);
    });
    RegisterWindowClass(QStringLiteral("TDlgAufgabeAnl"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TDlgAufgabeAnl>(owner);
    });
}
