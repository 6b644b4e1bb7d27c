#pragma once
// The program as a clerk meets it, inside the test process: a new installation made by the default
// configuration in a temporary folder (program folder, machine and user registry, data folder with its
// new database), the program's registrations and its container started as the program starts it, so
// that a test drives the real main window and the windows it opens.
//
// Message boxes do not block: each is recorded and answered with `answer` (a question) or OK.
#include "programs/ruvexa/tests/ClerkHands.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/registry/Registry.h"
#include "programs/ruvexa/RuvexaClasses.h"
#include "shell/app/TCTRuvexa.h"
#include "shell/app/TMF.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

class InstalledProgram
{
public:
    // Makes the installation; Start() starts the program on it.
    InstalledProgram()
    {
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "RUVEXA_MACHINE_CONFIG"})
            m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", path("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("home/.config").toUtf8());
        qputenv("XDG_DATA_HOME", path("home/.local/share").toUtf8());
        qputenv("XDG_RUNTIME_DIR", path("runtime").toUtf8());
        qputenv("RUVEXA_MACHINE_CONFIG", path("machine").toUtf8());
        // the user chose the federal state before: the first-start question stays away
        Registry user(RegistryRoot::CurrentUser);
        if (user.OpenKey("\\Software\\Ruvexa\\Version\\2.0", true)) user.WriteString("Land", "0");

        // the files an installation puts beside the program, and its report templates in "Reports"
        for (const QString& file : QString::fromUtf8(RUVEXA_PROGRAM_FILES).split(u'|', Qt::SkipEmptyParts))
            QFile::copy(ruvexa::BuiltFile(file.toUtf8().constData()),
                        path("prog") + u'/' + QFileInfo(file).fileName());
        for (const QString& file : QString::fromUtf8(RUVEXA_REPORT_TEMPLATES).split(u'|', Qt::SkipEmptyParts))
            QFile::copy(ruvexa::BuiltFile(file.toUtf8().constData()),
                        path("prog/Reports") + u'/' + QFileInfo(file).fileName());

        QProcess config;
        config.start(ruvexa::BuiltFile(RVDEFAULTCONFIG),
                     {"--program-dir", path("prog"), "--data-dir", path("home/.local/share/Ruvexa"),
                      "--rvcreatedb", ruvexa::BuiltFile(RVCREATEDB)});
        m_configured = config.waitForFinished(180000) && config.exitStatus() == QProcess::NormalExit &&
                       config.exitCode() == 0;
        if (!m_configured)
            m_configError = QString::fromUtf8(config.readAllStandardError() + config.readAllStandardOutput());
        SetProgramPath(path("prog"));
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int buttons) {
            boxes << text;
            if (buttons & (mbYes | mbNo)) return answer;
            return int(mrOk);
        });
    }

    ~InstalledProgram()
    {
        if (auto* window = MainWindow()) window->EndWithoutUser();
        m_container.reset();
        QApplication::processEvents();
        SetMessageDlgFunction(nullptr);
        ClearApplicationPaths();
        ClearOptions();
        ClearConnectionGlobals();
        ResetApplicationTerminated();
        SetProgramPath(QString());
        for (const auto& [name, value, wasSet] : m_saved)
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
    }

    // Starts the container as the program does; false (with the boxes shown) when no main window came.
    bool Start()
    {
        if (!m_configured) return false;
        RegisterRuvexaClasses();
        m_container = std::make_unique<TCTRuvexa>(nullptr, QStringList{QStringLiteral("Ruvexa")});
        m_container->Start();
        if (auto* window = MainWindow()) {
            window->show();
            return true;
        }
        return false;
    }

    // Puts a program of the build beside the main program, as an installation has it ("Berigo" ...): a
    // copy, since a program finds its installation's files beside its own real path.
    bool installProgram(const QString& name)
    {
        const QString built = QFileInfo(ruvexa::BuiltFile(RUVEXA_PROGRAM)).absolutePath() + u'/' + name;
        const QString installed = path("prog") + u'/' + name;
        return QFileInfo::exists(installed) || QFile::copy(built, installed);
    }

    TMF* MainWindow() const { return m_container ? qobject_cast<TMF*>(m_container->MainWindow()) : nullptr; }
    QString ConfigError() const { return m_configError; }

    // Opens the window of a menu item as the clerk does: through the item's action. Null, with a test
    // failure naming the boxes shown, when no such window came.
    QWidget* openFromMenu(const char* item, const char* windowClass)
    {
        QAction* action = MainWindow()->MenuItem(QString::fromLatin1(item));
        if (!action) {
            ADD_FAILURE() << "no menu item " << item;
            return nullptr;
        }
        action->trigger();
        QWidget* window = MainWindow()->FindOpenWindow(QString::fromLatin1(windowClass));
        if (!window) {
            ADD_FAILURE() << item << " opened no " << windowClass << ": " << boxes.join(u'\n').toStdString();
            return nullptr;
        }
        clerk::bringToFront(window);
        return window;
    }

    // One value read from the database through the program's own connection, after its commits.
    static QVariant stored(const QString& sql)
    {
        fb::Database& db = TDMDBConnect::Global()->DB();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.prepare(sql);
        st.execute();
        const QVariant value = st.fetch() ? st.value(0) : QVariant();
        st.close();
        tr.commit();
        return value;
    }
    // A path below the installation's temporary folder, made when missing.
    QString path(const QString& relative) const
    {
        QDir().mkpath(m_dir.filePath(relative));
        return m_dir.filePath(relative);
    }

    QStringList boxes;
    int answer = mrNo;

private:
    struct SavedVariable
    {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QTemporaryDir m_dir;
    std::vector<SavedVariable> m_saved;
    bool m_configured = false;
    QString m_configError;
    std::unique_ptr<TCTRuvexa> m_container;
};
