#include "appliances/data/FlueProgramLauncher.h"

#include "appliances/data/DatenAnlage.h"
#include "appliances/data/DatenEtuAufruf.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>

#include <memory>

namespace {

const char* const kAladinKey = "SOFTWARE\\Kesa\\aladin\\";
const char* const kAladinDefault = "c:\\Programme\\aladin\\aladin.exe";
const char* const kEuroKAMKey = "SOFTWARE\\HSETU\\EuroKAMFuturaVoll\\";
const char* const kEuroKAMDefault = "C:\\Program Files\\HSETU\\EuroKAM_Futura\\EuroKAM Futura.exe";
const QString kAladinExport = QStringLiteral("AladinExport.ini");

// The registered program when a program of that name exists (on Linux with or without ".exe").
QString flueProgram(RegistryRoot root, const char* key, const char* value, const char* def)
{
    const QString path = QString::fromStdString(Registry::readString(root, key, value, def));
    if (path.isEmpty()) return QString();
    const QFileInfo info(path);
    const QString file = ProgramFileIn(info.path() + u'/', info.fileName());
    return QFileInfo(file).isFile() ? file : QString();
}

QString flueFolder(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder;
    return folder + u'/';
}

bool flueHasRow(data::DataSet* ds)
{
    return ds && ds->Active() && !ds->IsEmpty();
}

void flueValue(QStringList& lines, const char* name, const QString& value)
{
    lines << QString::fromLatin1(name) + QStringLiteral(" = ") + value;
}

// The nine address lines; street, postcode and place may come from another row.
void flueAdresse(QStringList& lines, const char* section, const data::DataSet* person,
                 const data::DataSet* adresse)
{
    lines << QString::fromLatin1(section);
    flueValue(lines, "Name1", NamedText(person, "ANREDE"));
    flueValue(lines, "Name2", NamedText(person, "TITELNAME"));
    flueValue(lines, "Zusatz", NamedText(person, "NAME2"));
    flueValue(lines, "Strasse", NamedText(adresse, "ADRESSE"));
    flueValue(lines, "PLZ", NamedText(adresse, "PLZ"));
    flueValue(lines, "Ort", NamedText(adresse, "ORT"));
    flueValue(lines, "Telefon", NamedText(person, "TEL1"));
    flueValue(lines, "Telefax", NamedText(person, "FAX"));
    flueValue(lines, "eMail", NamedText(person, "EMAIL"));
}

} // namespace

TFlueProgramLauncher::TFlueProgramLauncher(IAddOnWindow& Window) : m_window(Window)
{
    setObjectName(QStringLiteral("FlueProgramLauncher"));
}

TFlueProgramLauncher::~TFlueProgramLauncher() = default;

QString TFlueProgramLauncher::FindAladin()
{
    const QString machine = flueProgram(RegistryRoot::LocalMachine, kAladinKey, "ProgExe", kAladinDefault);
    return machine.isEmpty() ? flueProgram(RegistryRoot::CurrentUser, kAladinKey, "ProgExe", kAladinDefault)
                             : machine;
}

QString TFlueProgramLauncher::FindEuroKAM()
{
    return flueProgram(RegistryRoot::CurrentUser, kEuroKAMKey, "ExePath", kEuroKAMDefault);
}

QString TFlueProgramLauncher::AladinProjektName(const QString& Nummer, const QDate& Datum)
{
    // The property number becomes a file name first: a "/" in it must not lead out of the folder.
    return RemoveChar(MakeValidFileName(Nummer + u'_' + Datum.toString(QStringLiteral("dd.MM.yyyy"))), u'.') +
           QStringLiteral(".alp");
}

QString TFlueProgramLauncher::TempFolder()
{
    const QString temp = GetProgramSettingStr(QStringLiteral("TEMP"));
    if (temp.isEmpty() || temp == QLatin1String("/") || temp == QLatin1String("\\")) return GetProgramPath();
    return flueFolder(temp);
}

QString TFlueProgramLauncher::DateienFolder()
{
    return flueFolder(GetProgramSettingStr(QStringLiteral("DATEIEN")));
}

bool TFlueProgramLauncher::SetupAladinButton(QAbstractButton* Button)
{
    const QString program = FindAladin();
    if (program.isEmpty()) return false;
    Button->setVisible(true);
    m_window.AddOnProgram(Button) = {program, QStringLiteral("RUVEXA \"") + TempFolder() + kAladinExport +
                                                  QStringLiteral("\" %1")};
    Button->disconnect(this);
    connect(Button, &QAbstractButton::clicked, this,
            [this, Button] { guardedClick(Button, &TFlueProgramLauncher::CallAladin); });
    Button->setToolTip(QStringLiteral("KESA aladin - Fangquerschnittsberechnung starten"));
    Button->setIcon(m_window.AddOnImage(0));
    return true;
}

bool TFlueProgramLauncher::SetupEuroKAMButton(QAbstractButton* Button)
{
    const QString program = FindEuroKAM();
    if (program.isEmpty()) return false;
    Button->setVisible(true);
    m_window.AddOnProgram(Button) = {program, QString()};
    Button->disconnect(this);
    connect(Button, &QAbstractButton::clicked, this,
            [this, Button] { guardedClick(Button, &TFlueProgramLauncher::CallEuroKAM); });
    Button->setToolTip(QStringLiteral("EuroKAM-Futura - Fangquerschnittsberechnung starten"));
    Button->setEnabled(true);
    Button->setIcon(m_window.AddOnImage(1));
    return true;
}

void TFlueProgramLauncher::guardedClick(QAbstractButton* Button,
                                        void (TFlueProgramLauncher::*Call)(QAbstractButton*))
{
    try {
        (this->*Call)(Button);
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
    }
}

QStringList TFlueProgramLauncher::BuildAladinExport()
{
    data::DataSet* objekt = m_window.AddOnObjekt();
    if (objekt && !objekt->Active()) objekt->Open();
    if (!flueHasRow(objekt)) objekt = nullptr;
    QStringList lines;
    flueAdresse(lines, "[Adresse2]", objekt, objekt);
    data::DataSet* partei = m_window.AddOnPartei();
    data::DataSet* kunde = m_window.AddOnKunde();
    if (flueHasRow(partei) && !NamedText(partei, "TITELNAME").isEmpty())
        flueAdresse(lines, "[Adresse1]", partei, objekt);
    else if (kunde && kunde->Active())
        flueAdresse(lines, "[Adresse1]", kunde, kunde);
    if (data::DataSet* firma = m_window.AddOnFirma(); firma && firma->Active())
        flueAdresse(lines, "[Adresse4]", firma, firma);
    lines << QStringLiteral("[Abgasanlage]");
    flueValue(lines, "GeoOrt", NamedText(objekt, "ORT"));
    flueValue(lines, "Region", QStringLiteral("2"));
    flueValue(lines, "Konzeption", QStringLiteral("1"));
    if (auto* anlage = qobject_cast<TDMAnlage*>(m_window.AddOnAnlage()))
        anlage->WriteAladinFeuerstaetten(lines);
    return lines;
}

void TFlueProgramLauncher::CallAladin(QAbstractButton* Button)
{
    const QStringList lines = BuildAladinExport();
    SaveTextToFile(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), TempFolder() + kAladinExport);

    data::DataSet* objekt = m_window.AddOnObjekt();
    const QString projekt =
        DateienFolder() + AladinProjektName(NamedText(objekt, "NUMMER"), QDate::currentDate());
    const TAddOnProgram entry = m_window.AddOnProgram(Button);
    // The template is a Windows command line; its words become the arguments, and the project file
    // goes into its place as it is, so no text of it is ever parsed.
    QStringList arguments = QProcess::splitCommand(entry.Parameters);
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%1"), projekt);
    if (!ShellOpenFile(entry.Program, arguments)) return;

    if (data::DataSet* dokumente = m_window.AddOnDokumente()) {
        if (!dokumente->Active()) dokumente->Open();
        dokumente->Append();
        SetNamed(dokumente, "PFAD", projekt);
        SetNamed(dokumente, "TITEL", QStringLiteral("Fangberechnung Aladin"));
        dokumente->Post();
    }
}

void TFlueProgramLauncher::CallEuroKAM(QAbstractButton* Button)
{
    const auto etu = std::make_unique<TDMEtuAufruf>(m_window.AddOnOwner());
    data::DataSet* objekt = m_window.AddOnObjekt();
    if (objekt && !objekt->Active()) objekt->Open();
    const QString folder =
        GetObjektDir(DateienFolder(), NamedText(objekt, "NUMMER")) + QStringLiteral("EuroKAM/");
    QDir().mkpath(folder);
    etu->SetProjektPfad(folder);
    etu->SRObjekt->SetDataSet(objekt);
    etu->SRKunde->SetDataSet(m_window.AddOnKunde());
    etu->SRBewohner->SetDataSet(m_window.AddOnBewohner());
    if (auto* anlage = qobject_cast<TDMAnlage*>(m_window.AddOnAnlage())) {
        etu->SRFang->SetDataSet(anlage->TAFang);
        etu->SRFeuer->SetDataSet(anlage->TAFeuer);
    }
    etu->StartEuroKAM(m_window.AddOnProgram(Button).Program);
}

void RegisterFlueProgramLauncher()
{
    RegisterFlueCalculationPrograms([](IAddOnWindow& Window) -> std::unique_ptr<IFlueCalculationPrograms> {
        return std::make_unique<TFlueProgramLauncher>(Window);
    });
}
