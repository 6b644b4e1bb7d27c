#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The rules behind the property actions of the object window that need no window: the archive number
// proposed for an owner change, the files of linked documents, the sketch program and its command line,
// and the answers to form and text requests of other windows.
namespace ObjektAktionen {

// The proposal under which the previous owner's customer number is archived: its first nine characters
// followed by "#" (so that it still fits the ten characters of a customer number).
QString BesitzerwechselVorschlag(const QString& Kundennummer);

// The file's name after its last "\" or "/".
QString DateiName(const QString& Pfad);
// A stored document path as a file: the documents folder in front of a relative path. A path with a
// drive (":") or an absolute path is taken as it stands.
QString DokumentDatei(const QString& Pfad, const QString& Dokumentordner);
// The path as it is stored: without the documents folder when the file lies below it.
QString DokumentPfad(const QString& Datei, const QString& Dokumentordner);

// The template of new documents: option 71 in the templates folder of the program settings.
QString DokumentVorlage();
// Creates the new document file from the template. The template is opened first: when it is missing
// or unreadable an ERuVexaError is raised and no file is made. A new name containing ".doc" (in any
// letter case) gets the whole template, any other new file stays empty. The file is written under a
// temporary name and renamed, so a failed copy leaves nothing behind.
void CreateDocumentFile(const QString& Name, const QString& Vorlage);

// The sketch program "SketchVexa.Wpf.exe" in the sibling folder "SketchVexa" of the application
// folder; on Linux it may also be installed without ".exe" or as plain "SketchVexa". Empty when none
// of them exists.
QString SketchProgramFile(const QString& Anwendungsordner);
// The sketch program's arguments: the main program's own first argument alone when it was started with
// one (ProgrammArgumente as QCoreApplication::arguments(), the program itself first), otherwise the
// object number, "-arg1" and the configuration name.
QStringList SketchArguments(const QStringList& ProgrammArgumente, const QString& Objektnummer,
                            const QString& Konfiguration);

// Starts the sketch program of the application folder through the shell with those arguments; false
// when it is not installed or did not start (the shell tells the user why).
bool StartSketchProgram(const QString& Anwendungsordner, const QStringList& ProgrammArgumente,
                        const QString& Objektnummer, const QString& Konfiguration);

// What a form request is answered from: the current records of the window.
struct TFormularDaten
{
    QString Objektnummer;
    // The current appliance's BEZEICHNUNG and the current measurement's DATUM.
    QVariant Feuerstaette;
    QVariant Messdatum;
    // The current party's running number as text and its ID (empty and Null off the parties tab).
    QString Parteinummer;
    QVariant ParteiID;
    // The current sketch's or finding's ID, Null on other tabs.
    QVariant Schluessel;
};
// The array a form request of that kind is answered with; empty for a kind that gets no answer.
QVariantList FormularContext(int Art, const TFormularDaten& Daten);

// The answer to a text request: the fields joined by ";", a Null field as an empty text.
QString TextFallback(const QVariantList& Felder);

} // namespace ObjektAktionen
