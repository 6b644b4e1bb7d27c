/*
 * Offers two jobs around the test database: building it from the live data, or taking one year's
 * appointment planning back from it. The radio buttons choose the job and "Starten" runs it
 * through the window's data module, which reports its progress lines to the memo. The constructor
 * has to attach that module before Module() is used. Inside the test database the start button is
 * off, which blocks both jobs.
 */
#include "admin/FormTestdatenbank.h"

#include "admin/DatenTestdatenbank.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/UpDown.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// These limits serve both the up-down control and the check in importPlanning, which is needed
// because the year can also be typed into the edit.
constexpr int kFirstYear = 2020;
constexpr int kLastYear = 2100;

const char* const kTestdatenbankText[] = {
    "Mit diesem Programmteil kann aus den bestehenden Daten eine Testdatenbank",
    "erstellt, bzw. eine vorhandene Testdatenbank erneuert werden.",
    "Sollte die Testdatenbank bereits vorhanden sein, wird sie damit überschrieben.",
    "",
    "Die Testdatenbank kann beispielsweise dazu verwendet werden, die Terminplanung",
    "für das nächste Jahr vorzubereiten. Die Terminplanung kann dann in die aktuelle Datenbank",
    "übernommen werden.",
};

} // namespace

// Builds the controls, puts them into a consistent first state, and then attaches the data module
// and its progress callback. The memo shows the explanation until the first start clears it.
TFOTestdatenbank::TFOTestdatenbank(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Testdatenbank verwalten"));
    auto* main = new QVBoxLayout(this);

    Memo2 = new TZPMemo(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    for (const char* line : kTestdatenbankText)
        Memo2->appendPlainText(QString::fromUtf8(line));
    main->addWidget(Memo2, 1);

    auto* choice = new QGroupBox(this);
    choice->setObjectName(QStringLiteral("RGAuswahl"));
    auto* choiceLayout = new QHBoxLayout(choice);
    auto* radios = new QVBoxLayout;
    RBTestAnlegen = new QRadioButton(QStringLiteral("Testdatenbank anlegen bzw. erneuern"), choice);
    RBTestAnlegen->setObjectName(QStringLiteral("RBTestAnlegen"));
    RBTestAnlegen->setToolTip(QStringLiteral(
        "Legt eine neue Testdatenbank an. Eine bestehende Testdatenbank wird dabei überschrieben!"));
    RBTerminplanung = new QRadioButton(QStringLiteral("Terminplanung aus Testdatenbank übernehmen"), choice);
    RBTerminplanung->setObjectName(QStringLiteral("RBTerminplanung"));
    RBTerminplanung->setToolTip(QStringLiteral("Übernimmt die Terminplanung aus der Testdatenbank"));
    radios->addWidget(RBTestAnlegen);
    radios->addWidget(RBTerminplanung);
    choiceLayout->addLayout(radios);

    PAJahr = new QWidget(choice);
    PAJahr->setObjectName(QStringLiteral("PAJahr"));
    auto* yearLayout = new QHBoxLayout(PAJahr);
    yearLayout->setContentsMargins(0, 0, 0, 0);
    LblJahr = new QLabel(QStringLiteral("Für Jahr:"), PAJahr);
    LblJahr->setObjectName(QStringLiteral("LblJahr"));
    EDJahr = new QLineEdit(PAJahr);
    EDJahr->setObjectName(QStringLiteral("EDJahr"));
    EDJahr->setMaxLength(4);
    EDJahr->setToolTip(QStringLiteral("Jahr, für das die Terminplanung übernommen werden soll"));
    // Wide enough for five digits plus 12 pixels, one digit more than the field accepts, so that
    // four digits fit with the frame.
    EDJahr->setMaximumWidth(EDJahr->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    UDJahr = new TUpDown(PAJahr);
    UDJahr->setObjectName(QStringLiteral("UDJahr"));
    UDJahr->SetAssociate(EDJahr);
    UDJahr->SetRange(kFirstYear, kLastYear);
    // Proposes the coming year, the usual case for planning ahead; importPlanning asks a sharper
    // question for the current year.
    UDJahr->SetPosition(QDate::currentDate().year() + 1);
    yearLayout->addWidget(LblJahr);
    yearLayout->addWidget(EDJahr);
    yearLayout->addWidget(UDJahr);
    choiceLayout->addWidget(PAJahr);
    choiceLayout->addStretch(1);

    BtnStart = new TZPBitBtn(choice);
    BtnStart->setObjectName(QStringLiteral("BtnStart"));
    BtnStart->SetKind(TZPBitBtnKind::bkOK);
    // The click runs a job and must not close the window. This comes after SetKind so that the
    // kind cannot bring a closing result back.
    BtnStart->SetModalResult(mrNone);
    BtnStart->setText(QStringLiteral("Starten"));
    choiceLayout->addWidget(BtnStart);
    main->addWidget(choice);

    RBTestAnlegen->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand; without it the year
    // panel would be visible although the first choice does not use it.
    RBTestAnlegenClick();
    connect(RBTestAnlegen, &QAbstractButton::clicked, this, [this] { RBTestAnlegenClick(); });
    connect(RBTerminplanung, &QAbstractButton::clicked, this, [this] { RBTestAnlegenClick(); });
    connect(BtnStart, &QAbstractButton::clicked, this, [this] { BtnStartClick(); });
    // The module must be set before the next line, because Module() gets it from GetDataModule().
    SetDataModule(::CreateDataModule<TDMTestdatenbank>(this));
    // The jobs run inside the click handler, so the memo is repainted directly for each line;
    // otherwise the text would appear only at the end.
    Module()->OnProgress = [this](quint8, const QString& line) {
        Memo2->appendPlainText(line);
        Memo2->repaint();
    };
    resize(780, 420);
}

TFOTestdatenbank::~TFOTestdatenbank() = default;

// Gives nullptr when no module is set or it has another type. The callers here use the result
// without a test and rely on the module attached in the constructor.
TDMTestdatenbank* TFOTestdatenbank::Module() const
{
    return qobject_cast<TDMTestdatenbank*>(GetDataModule());
}

// Compares the database setting and not the open connection. The search for "TestDB" heeds case
// and covers the whole text, so a folder of that name counts as well as a file name.
void TFOTestdatenbank::AfterConstruction()
{
    TFOBasisMain::AfterConstruction();
    // The test database is made only from the live one: inside it "Starten" stays off.
    const bool inTestDatabase =
        GetProgramSettingStr(QStringLiteral("DATENBANK")).contains(QLatin1String("TestDB"));
    BtnStart->setEnabled(!inTestDatabase);
    if (inTestDatabase)
        MessageDlg(
            QStringLiteral("Sie befinden sich bereits in der Testdatenbank.\r\nDie Testdatenbank kann nur "
                           "von der Hauptdatenbank aus angelegt werden."),
            TMsgDlgType::Information, mbOK);
}

// Serves both radio buttons: it reads the current choice instead of the sender, so the year panel
// shows just for the planning import.
void TFOTestdatenbank::RBTestAnlegenClick()
{
    PAJahr->setVisible(RBTerminplanung->isChecked());
}

// Clears the explanation or the last log, then runs the chosen job. Exceptions derived from
// std::exception end here in an error box, so the jobs need no handling of their own and the
// window stays usable.
void TFOTestdatenbank::BtnStartClick()
{
    Memo2->clear();
    try {
        if (RBTestAnlegen->isChecked())
            createTestDatabase();
        else
            importPlanning();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Overwrites an existing test database, hence the question first. A false result from the module
// leads to the error box; an exception goes on to BtnStartClick.
void TFOTestdatenbank::createTestDatabase()
{
    if (MessageDlg(
            QStringLiteral("Es wird damit aus der aktuellen Datenbank eine Testdatenbank erstellt.\r\n"
                           "Achtung: Eine eventuell vorhandene Testdatenbank wird damit überschrieben!"),
            TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    if (Module()->CreateTestDatabase())
        MessageDlg(QStringLiteral("Die Testdatenbank kann nun verwendet werden.\r\nDazu Ruvexa neu starten!"),
                   TMsgDlgType::Information, mbOK);
    else
        MessageDlg(QStringLiteral("Fehler beim Anelgen der Testdatenbank!"), TMsgDlgType::Error, mbOK);
}

// Narrows the year down step by step: it must be a number, lie in the allowed range and not be in
// the past. With the limits above, "20a" fails as a number and "2019" fails the range. The current
// year and later years then get different questions, and the module starts only after the answer.
void TFOTestdatenbank::importPlanning()
{
    bool number = false;
    const int year = EDJahr->text().trimmed().toInt(&number);
    if (!number || year < kFirstYear || year > kLastYear) {
        MessageDlg(
            QStringLiteral("Bitte ein Jahr zwischen %1 und %2 angeben!").arg(kFirstYear).arg(kLastYear),
            TMsgDlgType::Error, mbOK);
        return;
    }
    const int current = QDate::currentDate().year();
    if (year < current) {
        MessageDlg(QStringLiteral("Termine können nicht für vergangene Jahre übernommen werden!"),
                   TMsgDlgType::Error, mbOK);
        return;
    }
    // The current year affects planning already in use, so this question also offers "No", and
    // anything but OK stops the import. The question for later years stops on cancel.
    if (year == current) {
        if (MessageDlg(
                QStringLiteral("ACHTUNG: Es sollen Termine für das laufende Jahr übernommen werden!\r\n"
                               "Damit wird die gesamte Terminplanung zurückgesetzt!\r\nSind sie sicher?"),
                TMsgDlgType::Confirmation, mbNo | mbOK | mbCancel) != mrOk)
            return;
    } else if (MessageDlg(
                   QStringLiteral("Die Terminplanung soll aus der Testdatenbank übernommen werden!\r\n"
                                  "Eine eventuell bereits bestehende Terminplanung wird zurückgesetzt!\r\n"
                                  "Damit der Vorgang erfolgreich wird, sollte Ruvexa auf allen anderen "
                                  "Computern im Netzwerk beendet werden!\r\nFortfahren?"),
                   TMsgDlgType::Confirmation, mbOK | mbCancel) == mrCancel) {
        return;
    }
    Module()->ImportPlanning(year);
}

void RegisterTestdatenbankWindow()
{
    RegisterWindowClass(QStringLiteral("TFOTestdatenbank"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOTestdatenbank>(owner);
    });
}
