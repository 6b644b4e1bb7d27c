#pragma once

#include "foundation/modules/TDMBasis.h"

#include <QByteArray>
#include <QString>

class TZPDataSource;
class TZPFileLog;

// The exchange with the flue calculation program EuroKAM Futura for one click: the project file of
// the current flue (XML in ISO-8859-15) and the XML control text the program gets as its one
// argument. A flue whose project the program already knows (its key stored in the flue or found in
// the project file) is opened by its key and no file is written; otherwise the project file is written
// and logged in "ETUProjects.txt", from which the document write-back later takes the project's key.
//
// The caller binds the five data sources to its own data sets (property row, flues, appliances,
// occupants, customer) before StartEuroKAM.
class TDMEtuAufruf : public TDMBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMEtuAufruf)

public:
    // Opens the exchange log in the temporary folder of the application paths; when it cannot be
    // written the user is told so once (the export goes on without it).
    explicit TDMEtuAufruf(QObject* owner = nullptr);
    ~TDMEtuAufruf() override;

    TZPDataSource* SRObjekt = nullptr;
    TZPDataSource* SRFang = nullptr;
    TZPDataSource* SRFeuer = nullptr;
    TZPDataSource* SRBewohner = nullptr;
    TZPDataSource* SRKunde = nullptr;
    TZPFileLog* ZPFileLog = nullptr;

    // The folder of the project files (a trailing "/" is added).
    void SetProjektPfad(const QString& Folder);
    const QString& ProjektPfad() const { return m_projektPfad; }

    // Writes the project file when the program does not know the flue's project yet and starts the
    // program with the control text. False when the program did not start (the German shell message
    // has been shown then).
    bool StartEuroKAM(const QString& Program);

    // "EuroKAM_" + the flue's designation as a file name + ".XML" in the project folder.
    QString GetProjektDatei() const;
    // The control text of a new project for the project file.
    QString GetNewCommand(const QString& ProjektDatei) const;
    static QString GetOpenCommand(const QString& ProjektKey);
    // The project file of the current rows, declared and encoded as ISO-8859-15; a character the code
    // page lacks is a character reference.
    QByteArray BuildProjektXml() const;

    // The program's codes of the appliance's fuel and fan.
    static QString BrennstoffCode(const QString& Brennstoffart, const QString& Brennstofftyp);
    static QString GeblaseCode(const QString& Brennstoffart, const QString& Brennertyp);
    // The value of a named line of a STRINGFELD text, written "name:\tvalue" by the string-field
    // controls or "name=value"; empty when the name is absent.
    static QString GetStringFeld(const QString& Text, const QString& Name);
    // The XML text in ISO-8859-15 bytes, characters outside it as "&#...;".
    static QByteArray EncodeIso885915(const QString& Xml);

private:
    void logProjektDatei(const QString& ProjektDatei);
    void showLogError();

    QString m_projektPfad;
    bool m_logErrorShown = false;
};
