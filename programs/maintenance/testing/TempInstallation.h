#pragma once

// A built maintenance program in a temporary installation made by rvdefaultconfig (the embedded default
// configuration "Standard"), run as the main program starts it. Header-only, for the programs' tests.
#include "admin/liveupdate/ComponentTable.h"
#include "foundation/system/FileRoutines.h"
#include "platform/core/BuildPaths.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace maintenance::testing {

class TempInstallation
{
public:
    QTemporaryDir dir;

    // Configures the installation (configure: false leaves the folder empty) and copies the program in.
    bool make(const QString& builtProgram, bool configure = true)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("prog")));
        QDir().mkpath(dir.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (configure &&
            run(ruvexa::BuiltFile(RVDEFAULTCONFIG),
                {QStringLiteral("--program-dir"), dir.filePath(QStringLiteral("prog")),
                 QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("home/.local/share/Ruvexa")),
                 QStringLiteral("--rvcreatedb"), ruvexa::BuiltFile(RVCREATEDB)}) != 0)
            return false;
        m_program = dir.filePath(QStringLiteral("prog/")) + QFileInfo(builtProgram).fileName();
        return QFile::copy(builtProgram, m_program) &&
               QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString program() const { return m_program; }
    // The version the update client reads for component Nr when this installation's program folder is
    // the application folder (ComponentVersion's look-up).
    QString componentVersion(int Nr) const
    {
        return GetFileVersionText(
            ProgramFileIn(dir.filePath(QStringLiteral("prog/")), ComponentFileName(Nr)));
    }
    QString dataFile(const QString& name) const
    {
        return dir.filePath(QStringLiteral("home/.local/share/Ruvexa/")) + name;
    }

    // Runs exe in the installation's environment; the exit code, -1 on a time-out, -2 on a crash.
    int run(const QString& exe, const QStringList& args, QString* err = nullptr,
            const QString& screenshot = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = dir.path();
        env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/home/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/home/.local/share"));
        env.insert(QStringLiteral("RUVEXA_MACHINE_CONFIG"), root + QStringLiteral("/machine"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!screenshot.isEmpty()) env.insert(QStringLiteral("RUVEXA_SCREENSHOT"), screenshot);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, args);
        if (!p.waitForFinished(180000)) {
            p.kill();
            return -1;
        }
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }

private:
    QString m_program;
};

} // namespace maintenance::testing
