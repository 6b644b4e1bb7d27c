/*
 * Works out paths, argument lists and answer arrays for actions on a property, as free functions
 * that keep no state between calls. DokumentDatei puts the documents folder in front of a path and
 * DokumentPfad takes it off again. DokumentVorlage yields the template path in the form
 * CreateDocumentFile accepts. StartSketchProgram joins the program lookup with the argument rule.
 * A document that cannot be made raises an exception, while an absent sketch program is only
 * reported as false.
 */
#include "customers/objects/ObjektAktionen.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/system/ShellRoutines.h"
#include "foundation/texts/ProgramValues.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace ObjektAktionen {

namespace {

QString mitTrenner(const QString& Ordner)
{
    // An empty folder stays empty, since a lone "/" would turn a relative path into one from the
    // root.
    if (Ordner.isEmpty() || Ordner.endsWith(u'/') || Ordner.endsWith(u'\\')) return Ordner;
    return Ordner + u'/';
}

[[noreturn]] void dateiFehler(const QString& Datei)
{
    throw ERuVexaError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(Datei));
}

} // namespace

QString BesitzerwechselVorschlag(const QString& Kundennummer)
{
    // "1234567890" gives "123456789#", a shorter "123" gives "123#".
    return Kundennummer.left(9) + u'#';
}

QString DateiName(const QString& Pfad)
{
    // The later of the two separators counts, so mixed paths work. With neither, both searches
    // give -1 and the whole text is the name.
    const qsizetype schnitt = std::max(Pfad.lastIndexOf(u'\\'), Pfad.lastIndexOf(u'/'));
    return Pfad.mid(schnitt + 1);
}

QString DokumentDatei(const QString& Pfad, const QString& Dokumentordner)
{
    // The stored rule is "no drive, then relative"; here a path from the root is absolute as well.
    if (Pfad.contains(u':') || Pfad.startsWith(u'/') || Pfad.startsWith(u'\\')) return Pfad;
    return mitTrenner(Dokumentordner) + Pfad;
}

QString DokumentPfad(const QString& Datei, const QString& Dokumentordner)
{
    const QString ordner = mitTrenner(Dokumentordner);
    // The separator at the end of ordner keeps "/docs2/a.doc" from matching "/docs". The size test
    // keeps the bare folder from becoming an empty path.
    if (!ordner.isEmpty() && Datei.startsWith(ordner, Qt::CaseInsensitive) && Datei.size() > ordner.size())
        return Datei.mid(ordner.size());
    return Datei;
}

QString DokumentVorlage()
{
    // With an empty option the result is the bare folder, which CreateDocumentFile refuses because
    // it is not a file.
    return mitTrenner(GetProgramSettingStr(QStringLiteral("VORLAGEN"))) + ReadOptionText(71).trimmed();
}

void CreateDocumentFile(const QString& Name, const QString& Vorlage)
{
    QFile vorlage(Vorlage);
    if (Vorlage.isEmpty() || !QFileInfo(Vorlage).isFile() || !vorlage.open(QIODevice::ReadOnly)) dateiFehler(Vorlage);
    QSaveFile neu(Name);
    if (!neu.open(QIODevice::WriteOnly)) dateiFehler(Name);
    if (Name.contains(QLatin1String(".doc"), Qt::CaseInsensitive)) {
        const QByteArray inhalt = vorlage.readAll();
        // readAll has no failure result of its own, so the error state is asked as well. A short
        // write also counts as failure.
        if (vorlage.error() != QFileDevice::NoError || neu.write(inhalt) != inhalt.size()) {
            neu.cancelWriting();
            dateiFehler(Name);
        }
    }
    if (!neu.commit()) dateiFehler(Name);
}

QString SketchProgramFile(const QString& Anwendungsordner)
{
    // "/opt/vexa/bin" leads to "/opt/vexa/SketchVexa/"; cleanPath drops a trailing slash, so it is
    // added afterwards.
    const QString ordner =
        QDir::cleanPath(mitTrenner(Anwendungsordner) + QStringLiteral("../SketchVexa")) + u'/';
    // The companion-program rule finds "SketchVexa.Wpf.exe" also without its ".exe".
    for (const char* name : {"SketchVexa.Wpf.exe", "SketchVexa.exe"}) {
        const QString datei = ProgramFileIn(ordner, QString::fromLatin1(name));
        if (QFileInfo(datei).isFile()) return datei;
    }
    return {};
}

QStringList SketchArguments(const QStringList& ProgrammArgumente, const QString& Objektnummer,
                            const QString& Konfiguration)
{
    // The list starts with the program itself, so {"vexa", "K12"} passes on just "K12" and drops
    // object number and configuration.
    if (ProgrammArgumente.size() > 1) return {ProgrammArgumente.at(1)};
    return {Objektnummer, QStringLiteral("-arg1"), Konfiguration};
}

bool StartSketchProgram(const QString& Anwendungsordner, const QStringList& ProgrammArgumente,
                        const QString& Objektnummer, const QString& Konfiguration)
{
    const QString programm = SketchProgramFile(Anwendungsordner);
    if (programm.isEmpty()) return false;
    return ShellOpenFile(programm, SketchArguments(ProgrammArgumente, Objektnummer, Konfiguration));
}

QVariantList FormularContext(int Art, const TFormularDaten& Daten)
{
    // Each answer starts with its kind, and its length depends on the kind; the empty texts hold
    // their places in the array.
    switch (Art) {
    case 1: return {1, Daten.Objektnummer, Daten.Feuerstaette, Daten.ParteiID, Daten.Messdatum};
    case 2: return {2, Daten.Objektnummer, Daten.Parteinummer, QString()};
    case 3: return {3, Daten.Objektnummer, Daten.Parteinummer, QString(), QString()};
    case 5: return {5, Daten.Objektnummer, Daten.Schluessel};
    default: return {};
    }
}

QString TextFallback(const QVariantList& Felder)
{
    QStringList texte;
    texte.reserve(Felder.size());
    // Null fields keep their position: "a", Null, 3 becomes "a;;3".
    for (const QVariant& feld : Felder) texte << (feld.isNull() ? QString() : feld.toString());
    return texte.join(u';');
}

} // namespace ObjektAktionen
