/*
 * Shows the person behind a window's record in a group box of data-bound texts and opens a modal
 * dialog to change the address. The constructor only builds the controls around one data source;
 * the data set arrives later, in DataModuleChanged. AfterConstruction and DataModuleChanged both
 * make sure that the dialog exists and is bound, so either may come first. EditPerson hands the
 * dialog the current PID and reloads the block when it closes. Mouse events of the group box and
 * its texts pass through one event filter, which turns them into the address edit, a phone call or
 * a mail.
 */
#include "customers/persons/FormMaskePerson.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPDragButton.h"
#include "customers/persons/DatenPerson.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/master/DatenMasterPerson.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QProcess>
#include <QVBoxLayout>

namespace {

// Names of the program settings read by StartLinkProgram. Each setting holds a command line in
// which #1 stands for the number or the address.
const QString kLinkTelefon = QStringLiteral("LINKTELEFON");
const QString kLinkEmail = QStringLiteral("LINKEMAIL");

TZPDBText* personText(QWidget* parent, const char* name, const char* field, TZPDataSource* source)
{
    auto* text = new TZPDBText(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->SetDataSource(source);
    text->SetDataField(QString::fromLatin1(field));
    return text;
}

} // namespace

TFOMaskePerson::TFOMaskePerson(QWidget* owner, const QString& name) : TFOMaske(owner, name)
{
    // The source has no data set yet; DataModuleChanged connects it, and through it the texts
    // bound to it here.
    m_srPerson = new TZPDataSource(this);
    m_srPerson->setObjectName(QStringLiteral("SRPerson"));

    QWidget* stamm = AddPage(QStringLiteral("TSStamm"), QStringLiteral(" Stammdaten "));
    auto* pageLayout = new QVBoxLayout(stamm);
    m_gpPerson = new QGroupBox(QStringLiteral("Eigentümer "), stamm);
    m_gpPerson->setObjectName(QStringLiteral("GPPerson"));
    m_gpPerson->setToolTip(QStringLiteral("Doppelklicken um Adressdaten zu ändern"));
    pageLayout->addWidget(m_gpPerson);
    pageLayout->addStretch(1);

    auto* grid = new QGridLayout(m_gpPerson);
    m_dbLName1 = personText(m_gpPerson, "DBLName1", "TITELNAME", m_srPerson);
    m_dbLName2 = personText(m_gpPerson, "DBLName2", "NAME2", m_srPerson);
    m_dbLName3 = personText(m_gpPerson, "DBLName3", "NAME3", m_srPerson);
    m_dbLStrasse = personText(m_gpPerson, "DBLStrasse", "ADRESSE", m_srPerson);
    m_dbLPLZ = personText(m_gpPerson, "DBLPLZ", "PLZ", m_srPerson);
    m_dbLOrtsname = personText(m_gpPerson, "DBLOrtsname", "ORT", m_srPerson);
    m_lblTel = new QLabel(QStringLiteral("Tel:"), m_gpPerson);
    m_lblTel->setObjectName(QStringLiteral("LblTel"));
    m_dbLTel1 = personText(m_gpPerson, "DBLTel1", "TEL1", m_srPerson);
    m_dbLTel2 = personText(m_gpPerson, "DBLTel2", "TEL2", m_srPerson);
    m_lbEMail = new QLabel(QStringLiteral("EMail:"), m_gpPerson);
    m_lbEMail->setObjectName(QStringLiteral("LbEMail"));
    m_dbLEmail = personText(m_gpPerson, "DBLEmail", "EMAIL", m_srPerson);
    // The handler leaves the text as it is and uses the moment of fetching it to set the colour.
    // It captures this window, so the destructor has to clear it.
    m_dbLEmail->OnGetText = [this](QObject* sender, QString& text) { DBLEmailGetText(sender, text); };

    m_bemPerson = new TZPBemerkButton(m_gpPerson);
    m_bemPerson->setObjectName(QStringLiteral("BemPerson"));
    m_bemPerson->SetDataSource(m_srPerson);
    m_bemPerson->SetDataField(QStringLiteral("PID"));
    m_bemPerson->SetBemerkungSource(SRNotiz());
    m_bemPerson->SetBemerkungKey(QStringLiteral("DATENSATZ"));
    // The button passes detail before typ, while BemerkungEdit and BemerkungNew take typ before
    // detail: the last two arguments change places in both handlers.
    m_bemPerson->OnEdit = [this](TZPButton* sender, const QVariant& master, const QVariant& detail, int typ) {
        BemerkungEdit(sender, master, typ, detail);
    };
    m_bemPerson->OnNew = [this](TZPButton* sender, const QVariant& master, const QVariant& detail, int typ) {
        BemerkungNew(sender, master, typ, detail);
    };

    m_btnChangePerson = new TZPBitBtn(m_gpPerson);
    m_btnChangePerson->setObjectName(QStringLiteral("BtnChangePerson"));
    m_btnChangePerson->setText(QStringLiteral("..."));
    m_btnChangePerson->setToolTip(QStringLiteral("Kundennummer/Kundendaten ändern"));
    connect(m_btnChangePerson, &QPushButton::clicked, this, [this] { BtnChangePersonClick(); });

    // The grid has five columns: the texts use columns 0 to 2, and the two buttons stand at 3 and
    // 4 beside the first name line.
    grid->addWidget(m_dbLName1, 0, 0, 1, 3);
    grid->addWidget(m_bemPerson, 0, 3);
    grid->addWidget(m_btnChangePerson, 0, 4);
    grid->addWidget(m_dbLName2, 1, 0, 1, 3);
    grid->addWidget(m_dbLName3, 2, 0, 1, 3);
    grid->addWidget(m_dbLStrasse, 3, 0, 1, 3);
    grid->addWidget(m_dbLPLZ, 4, 0);
    grid->addWidget(m_dbLOrtsname, 4, 1, 1, 2);
    grid->addWidget(m_lblTel, 5, 0);
    grid->addWidget(m_dbLTel1, 5, 1);
    grid->addWidget(m_dbLTel2, 5, 2);
    grid->addWidget(m_lbEMail, 6, 0);
    grid->addWidget(m_dbLEmail, 6, 1, 1, 2);

    // Qt sends a mouse event to the child under the mouse first, so each text needs the filter as
    // well as the group box. The two buttons get none and keep their own clicks.
    m_gpPerson->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(m_dbLName1), static_cast<QWidget*>(m_dbLName2),
                       static_cast<QWidget*>(m_dbLName3), static_cast<QWidget*>(m_dbLStrasse),
                       static_cast<QWidget*>(m_dbLPLZ), static_cast<QWidget*>(m_dbLOrtsname),
                       static_cast<QWidget*>(m_lblTel), static_cast<QWidget*>(m_dbLTel1),
                       static_cast<QWidget*>(m_dbLTel2), static_cast<QWidget*>(m_lbEMail),
                       static_cast<QWidget*>(m_dbLEmail)})
        w->installEventFilter(this);
}

TFOMaskePerson::~TFOMaskePerson()
{
    // The base frees the data module after this part is gone; its data sets then tell the e-mail text,
    // which must not call back into this part any more.
    m_dbLEmail->OnGetText = nullptr;
    // The dialog goes while the data module it was bound to still exists. If it has already been
    // destroyed, the QPointer is null and the delete does nothing.
    delete m_personDialog.data();
}

void TFOMaskePerson::EnsurePersonDialog()
{
    // The factory is virtual: it runs once the descendant is complete, not in this constructor.
    if (m_dialogCreated) return;
    // The flag and not the pointer records the attempt, and it is set before the factory runs: a
    // factory that returns null is not asked again, and a nested call returns at once.
    m_dialogCreated = true;
    m_personDialog = CreatePersonDialog();
}

// Null until AfterConstruction or DataModuleChanged has run, and also when the factory returned
// null or the dialog was destroyed.
TEINPersonBezeichnung* TFOMaskePerson::PersonDialog() const
{
    return m_personDialog.data();
}

TEINPersonBezeichnung* TFOMaskePerson::CreatePersonDialog()
{
    return new TEINPersonBezeichnung(this);
}

// Does nothing while the dialog or a TDMMasterPerson is still absent, so it can be called at any
// stage and again after each module change. The person module and the number line are checked
// separately: one is bound even when the other is not there.
void TFOMaskePerson::BindPersonDialog()
{
    if (!m_personDialog) return;
    auto* module = qobject_cast<TDMMasterPerson*>(GetDataModule());
    if (!module) return;
    if (auto* person = qobject_cast<TDMPerson*>(module->PersonModule())) m_personDialog->SetPersonModule(person);
    if (m_personDialog->FRNummer) m_personDialog->FRNummer->SetDataModule(module);
}

void TFOMaskePerson::AfterConstruction()
{
    TFOMaske::AfterConstruction();
    EnsurePersonDialog();
    BindPersonDialog();
}

void TFOMaskePerson::DataModuleChanged()
{
    TFOMaske::DataModuleChanged();
    EnsurePersonDialog();
    TWindowModule* module = GetDataModule();
    // inherits compares Qt class names up the base classes, so descendants of TDMMasterPerson pass
    // too. For another module, or none, the source and the dialog keep what they had.
    if (module && module->inherits("TDMMasterPerson")) {
        m_srPerson->SetDataSet(ModuleDataSet(module, QStringLiteral("TAMaster")));
        BindPersonDialog();
    }
}

bool TFOMaskePerson::AcceptNewRecord()
{
    // The number may be edited here because the record is new; the change button passes false and
    // keeps it locked.
    return EditPerson(true);
}

bool TFOMaskePerson::EditPerson(bool NummerEditable)
{
    if (!m_personDialog) return false;
    data::DataSet* ds = m_srPerson->DataSet();
    // Without a data set or a PID field the dialog still opens, with an empty QVariant as the
    // person.
    data::Field* pid = ds ? ds->FindField(QStringLiteral("PID")) : nullptr;
    m_personDialog->SetPerson(pid ? pid->Value() : QVariant(), QStringLiteral("Nummer"), NummerEditable);
    const int result = m_personDialog->ShowModal();
    // The reload does not depend on the result: after a cancel the block is read again too, and
    // the method still returns false.
    if (ds && ds->Active()) ds->Refresh();
    return result == mrOk;
}

void TFOMaskePerson::BtnChangePersonClick()
{
    EditPerson(false);
}

void TFOMaskePerson::DBLEmailGetText(QObject* Sender, QString& Text)
{
    Q_UNUSED(Text);
    // The sender's own data source is used, not m_srPerson, so the handler also serves e-mail
    // texts bound to other data sets.
    auto* label = qobject_cast<TDBText*>(Sender);
    if (!label) return;
    data::DataSet* ds = label->DataSource() ? label->DataSource()->DataSet() : nullptr;
    data::Field* permission = ds ? ds->FindField(QStringLiteral("EMAILPERMISSION")) : nullptr;
    // A data set without this column leaves the colour as it was.
    if (!permission) return;
    // NULL and 0 give black, 1 gives red.
    const bool red = !permission->IsNull() && permission->AsInteger() > 0;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, red ? Qt::red : Qt::black);
    label->setPalette(palette);
}

QString TFOMaskePerson::LinkTelefonHelpText()
{
    return QStringLiteral(
        "Um ein Programm per Mausklick zu öffnen, definieren sie in der Ruvexa.ini folgenden Eintrag unter "
        "[Einstellungen]:\n"
        "LINKTELEFON=@<Pfad des Programms> \"#1\"\n"
        "Beispiel:\n"
        "LINKTELEFON=@/usr/bin/gedit \"#1\"");
}

// Returns false only when the setting is empty, which lets the callers fall back. True means that
// the start was requested, not that the program is running.
bool TFOMaskePerson::StartLinkProgram(const QString& setting, const QString& value)
{
    const QString command = GetProgramSettingStr(setting).trimmed();
    if (command.isEmpty()) return false;
    // The setting is split before the record's value goes in: a number or an address is one argument
    // whatever characters it holds, never more program parameters.
    QString program;
    QString parameters;
    SplitCommandLine(command, program, parameters);
    // Quotes around a path with spaces are dropped once the program stands alone. The length test
    // keeps a single quote character, which both starts and ends with a quote, from counting as a
    // pair.
    if (program.size() >= 2 && program.startsWith(u'"') && program.endsWith(u'"'))
        program = program.mid(1, program.size() - 2);
    QStringList arguments = QProcess::splitCommand(parameters);
    // Parameters such as -n "#1" are already split into -n and #1 here; the second then becomes
    // the value, spaces included.
    for (QString& argument : arguments) argument.replace(QStringLiteral("#1"), value);
    ShellOpenFile(program, arguments);
    return true;
}

void TFOMaskePerson::MouseDownTelefon(TDBText* Sender, Qt::KeyboardModifiers Shift)
{
    if (!Sender || !(Shift & Qt::ControlModifier)) return;
    data::Field* field = Sender->Field();
    // The field's stored value comes first; the shown text is used only when the label has no
    // field.
    const QString number = NormalizePhoneNumber(field ? field->AsString() : Sender->text(), QString());
    if (!StartLinkProgram(kLinkTelefon, number))
        ShowMessageDlg(LinkTelefonHelpText(), TMsgDlgType::Information, mbOK);
}

void TFOMaskePerson::MouseDownEmail(TDBText* Sender, Qt::KeyboardModifiers Shift)
{
    if (!Sender || !(Shift & Qt::ControlModifier)) return;
    data::Field* field = Sender->Field();
    const QString address = (field ? field->AsString() : Sender->text()).trimmed();
    // A configured program ends the method here, so the mail program is tried only without the
    // setting.
    if (StartLinkProgram(kLinkEmail, address)) return;
    bool sent = false;
    // An exception from the mail call counts like a false result: both lead to the one message
    // below.
    try {
        sent = SendOutlookMail(address, QString(), QString());
    } catch (const std::exception&) {
        sent = false;
    }
    if (!sent) ShowMessageDlg(QStringLiteral("Mailserver kann nicht geöffnet werden!"), TMsgDlgType::Error, mbOK);
}

bool TFOMaskePerson::eventFilter(QObject* watched, QEvent* event)
{
    // The widget test has to come before the cast, since a filter receives QObjects of any kind.
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == m_gpPerson || (watched->isWidgetType() && m_gpPerson->isAncestorOf(static_cast<QWidget*>(watched))))) {
        BtnChangePersonClick();
        // The double click is consumed here, whereas a press is handled below and still passed on
        // to the base.
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto modifiers = static_cast<QMouseEvent*>(event)->modifiers();
        // Comparing the pointers first makes the cast valid: both phone members are texts of this
        // class family.
        if (watched == m_dbLTel1 || watched == m_dbLTel2) MouseDownTelefon(static_cast<TDBText*>(watched), modifiers);
        else if (watched == m_dbLEmail) MouseDownEmail(m_dbLEmail, modifiers);
    }
    return TFOMaske::eventFilter(watched, event);
}
