/*
 * Builds a complete small installation in a temporary folder and records what the engine shows, so
 * that the installer's tests touch neither the real registry nor real program folders. SetUp
 * redirects state that belongs to the whole process (program path, registry roots, program
 * settings, the message box function), and TearDown has to undo each of these before the next test
 * builds its own folder. Files are reached by paths relative to that folder, and proven() signs
 * packages with the key whose public half the installation holds. RecordingWindow stands in for
 * the form and turns each call into a text that tests compare whole.
 */
#pragma once

#include "admin/liveupdate/tests/SigningKey.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "platform/office/testing/OfficeFixtures.h"
#include "platform/registry/Registry.h"
#include "programs/rvliveupdate/IInstallWindow.h"
#include "shell/core/ApplicationPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rvliveupdate::testing {

// A zip archive in memory with the given entries (name, contents).
inline QByteArray zipOf(const QList<QPair<QString, QByteArray>>& entries)
{
    return office::testing::ZipOf(entries);
}

// Records what the engine shows, one text per call.
class RecordingWindow : public IInstallWindow
{
public:
    void SetStepState(int Step, bool Working, bool Ok) override
    {
        // Working wins over Ok, so (2, true, true) is recorded as "Step 2 Working"; with both
        // false the text is "Step 2 Fehler".
        calls << QStringLiteral("Step %1 %2")
                     .arg(Step)
                     .arg(Working ? s("Working")
                          : Ok    ? s("OK")
                                  : s("Fehler"));
    }
    void ShowPending(int Nr, bool Enabled) override
    {
        calls << QStringLiteral("Pending %1 %2").arg(Nr).arg(Enabled ? 1 : 0);
    }
    void ShowProgress(int Nr, const QString& FileName, int Percent, const QString& Text) override
    {
        // Kept apart from calls, so that tests can compare the step and pending texts exactly
        // without the progress in between. An empty file name leaves two blanks in a row, as in "0
        // 0 Entpacken beendet".
        progress << QStringLiteral("%1 %2 %3 %4").arg(Nr).arg(FileName).arg(Percent).arg(Text);
    }
    QStringList calls;
    QStringList progress;
};

// An installation in a temporary folder: program and application folder "prog/" with "Application.ini",
// one configuration in a machine registry of its own, a user registry of its own, the program ini's
// folders (templates, temp, safety copies), the public key of the update server's signing key and
// recorded message boxes.
class InstallationFolders : public ::testing::Test
{
public:
    void SetUp() override
    {
        ClearApplicationPaths();
        QDir().mkpath(path("prog/Temp"));
        for (const char* sub : {"vorlagen", "temp", "sicherung"})
            QDir().mkpath(path(sub));
        SetProgramPath(path("prog") + QLatin1Char('/'));
        // Both roots are redirected before the first key is opened below; otherwise the
        // configuration would be written to the machine's own registry.
        Registry::setRootFolder(RegistryRoot::LocalMachine, path("machine").toStdString());
        Registry::setRootFolder(RegistryRoot::CurrentUser, path("user").toStdString());
        writeFile("prog/UpdateKey.pem", key.publicPem());
        writeFile("prog/Application.ini",
                  "[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        Registry reg(RegistryRoot::LocalMachine);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\Config\\Test", true));
        reg.WriteString("IniPath", (path("prog") + QLatin1Char('/')).toStdString());
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\ProgData", true));
        reg.WriteString("ProgPath", (path("data") + QLatin1Char('/')).toStdString());
        QDir().mkpath(path("data"));
        SetProgramSetting(s("VORLAGEN"), path("vorlagen") + u'/');
        SetProgramSetting(s("TEMP"), path("temp") + u'/');
        SetProgramSetting(s("SICHERUNG"), path("sicherung"));
        // A box that offers Yes gets the test's answer and any other box gets OK, so no test waits
        // for a user. The function captures this fixture, which is why TearDown removes it first.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int buttons) {
            boxes << text;
            return (buttons & mbYes) ? answer : int(mrOk);
        });
    }
    void TearDown() override
    {
        SetMessageDlgFunction(nullptr);
        // BLOBDATA is reset too, although SetUp does not set it, so that a value set during a test
        // does not reach the next one.
        for (const char* key : {"VORLAGEN", "TEMP", "SICHERUNG", "BLOBDATA"})
            SetProgramSetting(s(key), QVariant());
        ClearApplicationPaths();
        SetProgramPath(QString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }
    QString path(const char* relative) const { return dir.filePath(QString::fromUtf8(relative)); }
    void writeFile(const char* relative, const QByteArray& data) const { writeAt(path(relative), data); }
    static void writeAt(const QString& file, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QByteArray readAt(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened reads as "<fehlt>", which keeps a missing file distinct
        // from an empty one in comparisons.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }

    // The proof the download would store with the data as component nr in the version.
    TUpdateProof proven(int nr, const QString& version, const QByteArray& data) const
    {
        return liveupdate::testing::ProofFor(key, QStringLiteral("files/LiveUpdate3/Paket.zip"), data, nr,
                                             version);
    }

    QTemporaryDir dir;
    // Its public half is written to "prog/UpdateKey.pem" in SetUp, so a proof made with this key
    // holds in this installation and one made with another key does not.
    liveupdate::testing::SigningKey key;
    QStringList boxes;
    // Questions are answered No unless a test says otherwise.
    int answer = mrNo;
};

} // namespace rvliveupdate::testing
